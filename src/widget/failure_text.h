#pragma once

#include <QString>

#include <exception>

namespace orv {

// The text every screen shows for a failure, after its own lead-in ("搜索失败：", "Download
// failed: ", ...):
//   - an error the application raised with a message of its own (AppError): "Exception: " and
//     the message;
//   - a failure of the network (no connection, a time-out, a refused or cut transfer): the
//     interface text for a connection failure in the current language, with the HTTP status when
//     there is one, since the network layer words its own reports in English;
//   - any other error: its own text.
// GUI thread only (it reads the interface texts).
QString failureText(std::exception_ptr error);
QString failureText(const std::exception &error);

} // namespace orv
