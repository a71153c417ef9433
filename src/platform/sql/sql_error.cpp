/*
 * Stores the message as UTF-8 for what(), beside the result code.
 */
#include "platform/sql/sql_error.h"

namespace orv {

SqlError::SqlError(const QString &message, int code) : std::runtime_error(message.toStdString()), m_code(code) {}

} // namespace orv
