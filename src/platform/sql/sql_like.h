#pragma once

struct sqlite3;

namespace orv {

// Replaces the connection's `x LIKE p ESCAPE e` (the three-argument like()) with one that gives
// the same answers on well-formed UTF-8 and finds a pattern of the form "%text%" by a byte search
// instead of decoding and comparing every character of every row: the Bible search scans tens of
// thousands of verses with such patterns. The two-argument LIKE stays SQLite's own.
void installEscapedLike(sqlite3 *db);

} // namespace orv
