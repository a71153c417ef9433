// Our `text LIKE pattern ESCAPE escape` against SQLite's own on two in-memory connections: on
// valid UTF-8 the answers (1, 0, NULL or the error) must be the same. The input is the three
// texts separated by 0xff bytes (which valid UTF-8 never holds); an input that is not valid
// UTF-8 is still run through ours, for memory faults only, since the two need not agree there.
// Now and then the pattern length limit is lowered, so its check is walked as well.
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sql/sql_like.h"

namespace {

struct Db
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *st = nullptr;
    explicit Db(bool ours)
    {
        if (sqlite3_open(":memory:", &db) != SQLITE_OK)
            abort();
        if (ours)
            orv::installEscapedLike(db);
        if (sqlite3_prepare_v2(db, "SELECT ?2 LIKE ?1 ESCAPE ?3", -1, &st, nullptr) != SQLITE_OK)
            abort();
    }

    // "1", "0", "NULL" or "error: …".
    std::string like(const std::string *args[3], int limit)
    {
        sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, limit);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        for (int i = 0; i < 3; ++i) {
            if (args[i])
                sqlite3_bind_text(st, i + 1, args[i]->data(), int(args[i]->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(st, i + 1);
        }
        std::string out;
        if (sqlite3_step(st) == SQLITE_ROW)
            out = sqlite3_column_type(st, 0) == SQLITE_NULL ? "NULL" : std::to_string(sqlite3_column_int(st, 0));
        else
            out = std::string("error: ") + sqlite3_errmsg(db);
        sqlite3_reset(st);
        return out;
    }
};

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool validUtf8(const std::string &s)
{
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int n = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            n = 1;
            cp = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            n = 2;
            cp = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= n; ++k) {
            if (i + size_t(k) >= s.size())
                return false;
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xc0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3f);
        }
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10ffff
            || (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        i += size_t(n) + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Db sqlite(false), ours(true);
    if (size == 0)
        return 0;
    // The first byte: which of the three are NULL, and whether the limit is lowered.
    const uint8_t flags = data[0];
    std::vector<std::string> parts(1);
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0xff && parts.size() < 3)
            parts.emplace_back();
        else
            parts.back().push_back(char(data[i]));
    }
    while (parts.size() < 3)
        parts.emplace_back(parts.size() == 2 ? "\\" : "");
    const std::string *args[3];
    bool valid = true;
    for (int i = 0; i < 3; ++i) {
        args[i] = (flags >> i) & 1 && (flags & 0x80) ? nullptr : &parts[size_t(i)];
        // SQLite's text ends at a NUL byte for LIKE; both see the same bytes either way.
        if (args[i] && !validUtf8(*args[i]))
            valid = false;
    }
    const int limit = (flags & 0x40) ? 1 + (flags & 0x0f) : 50000;
    const std::string mine = ours.like(args, limit);
    if (!valid)
        return 0;
    const std::string theirs = sqlite.like(args, limit);
    if (mine != theirs) {
        fprintf(stderr, "ours %s, SQLite's %s\n", mine.c_str(), theirs.c_str());
        abort();
    }
    return 0;
}
