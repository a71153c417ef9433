#pragma once

class QGuiApplication;

namespace orv {

// Brings the application up in its fixed order and runs the event loop.
int runApplication(QGuiApplication &app);

} // namespace orv
