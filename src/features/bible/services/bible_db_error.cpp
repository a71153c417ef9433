/*
 * Passes the message to AppError and keeps the kind beside it.
 */
#include "features/bible/services/bible_db_error.h"

namespace orv {

BibleDbError::BibleDbError(Kind kind, const QString &message) : AppError(message), m_kind(kind) {}

} // namespace orv
