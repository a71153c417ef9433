#pragma once

#include <QString>

#include <stdexcept>

namespace orv {

// An error this application raises with a message of its own (a missing database, an unusable
// download address), as opposed to one a library or the system reports. Screens show it as
// "Exception: " followed by the message.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace orv
