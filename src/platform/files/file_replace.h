#pragma once

#include <QString>

namespace orv::files {

// Moves `from` over `to`, replacing it in one step where the system allows it. On Windows,
// where a file held open elsewhere may refuse to be replaced, it falls back to removing the
// target first. Returns false and fills `error` when the move failed; `from` then stays.
bool replaceFile(const QString &from, const QString &to, QString *error = nullptr);

} // namespace orv::files
