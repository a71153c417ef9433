#pragma once

class QQmlEngine;

namespace orv {

// Readies an engine for the root view: the window icon, the image disk cache for its network loads, and the
// interface language kept in step with the app configuration.
void prepareRootView(QQmlEngine &engine);

// Starts compiling the root view's file and the home shell's on the engine's loader thread, so
// that they are ready when the root view is shown (what is shown, and when, does not change).
void preloadRootView(QQmlEngine &engine);

} // namespace orv
