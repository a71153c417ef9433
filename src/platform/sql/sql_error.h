#pragma once

#include <QString>

#include <stdexcept>

namespace orv {

// A failed SQLite call: the library's message and result code.
class SqlError : public std::runtime_error
{
public:
    SqlError(const QString &message, int code = 0);
    int code() const { return m_code; }

private:
    int m_code;
};

} // namespace orv
