#pragma once

#include <QString>

#include <stdexcept>

namespace orv {

// A failure of the reading data whose text the screens show as it stands (a missing database,
// an unusable download address).
class ReadDataError : public std::runtime_error
{
public:
    explicit ReadDataError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace orv
