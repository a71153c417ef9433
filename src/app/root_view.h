#pragma once

class QQmlEngine;

namespace orv {

// Readies an engine for the root view: the window icon, the image disk cache for its network loads, and the
// interface language kept in step with the app configuration.
void prepareRootView(QQmlEngine &engine);

} // namespace orv
