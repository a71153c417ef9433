#pragma once

#include <QString>

#include <stdexcept>

namespace orv {

// A readable failure of the Bible databases (a missing file, an unusable download address).
class BibleDbError : public std::runtime_error
{
public:
    enum class Kind { Missing, BadAddress, Other };
    BibleDbError(Kind kind, const QString &message);
    Kind kind() const { return m_kind; }
    QString message() const { return QString::fromStdString(what()); }

private:
    Kind m_kind;
};

} // namespace orv
