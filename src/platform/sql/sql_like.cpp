#include "platform/sql/sql_like.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

namespace orv {

namespace {

// One character as SQLite reads UTF-8: a lead byte takes every continuation byte after it, and
// a value no well-formed sequence gives reads as U+FFFD. Reading the same way as SQLite keeps
// the answers equal wherever the pattern needs a character-by-character walk.
char32_t readChar(const unsigned char *&p)
{
    char32_t c = *p++;
    if (c < 0xC0)
        return c;
    c = c < 0xE0 ? c & 0x1F : c < 0xF0 ? c & 0x0F : c < 0xF8 ? c & 0x07 : c < 0xFC ? c & 0x03 : c < 0xFE ? c & 0x01 : 0;
    while ((*p & 0xC0) == 0x80)
        c = (c << 6) + (0x3F & *p++);
    if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
        c = 0xFFFD;
    return c;
}

void appendUtf8(std::string &to, char32_t c)
{
    if (c < 0x80) {
        to += char(c);
    } else if (c < 0x800) {
        to += char(0xC0 | (c >> 6));
        to += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        to += char(0xE0 | (c >> 12));
        to += char(0x80 | ((c >> 6) & 0x3F));
        to += char(0x80 | (c & 0x3F));
    } else {
        to += char(0xF0 | (c >> 18));
        to += char(0x80 | ((c >> 12) & 0x3F));
        to += char(0x80 | ((c >> 6) & 0x3F));
        to += char(0x80 | (c & 0x3F));
    }
}

constexpr unsigned char lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// LIKE folds the case of ASCII letters only.
bool sameChar(char32_t a, char32_t b)
{
    return a == b || (a < 0x80 && b < 0x80 && lower(a) == lower(b));
}

struct Token
{
    enum Kind : unsigned char { Literal, One, All, Never } kind;
    char32_t value = 0;
};

// A pattern read once per statement and kept with it while the rows are compared.
struct Pattern
{
    std::string source;
    char32_t escape = 0;
    std::vector<Token> tokens;
    // "%text%": the text's UTF-8 with ASCII letters in lower case, found by a byte search.
    bool substring = false;
    std::string needle;
    bool needleHasLetters = false;

    Pattern(const char *pattern, char32_t esc) : source(pattern), escape(esc)
    {
        const auto *p = reinterpret_cast<const unsigned char *>(pattern);
        while (*p) {
            const char32_t c = readChar(p);
            if (c == escape) {
                // An escape that ends the pattern escapes nothing: the pattern matches no text.
                tokens.push_back(*p ? Token{Token::Literal, readChar(p)} : Token{Token::Never});
            } else if (c == '%') {
                if (tokens.empty() || tokens.back().kind != Token::All)
                    tokens.push_back({Token::All});
            } else if (c == '_') {
                tokens.push_back({Token::One});
            } else {
                tokens.push_back({Token::Literal, c});
            }
        }
        // On well-formed text a byte search finds the same rows as the character walk, unless
        // the text holds U+FFFD: SQLite reads some other characters as that one.
        if (tokens.size() >= 3 && tokens.front().kind == Token::All && tokens.back().kind == Token::All) {
            substring = true;
            for (size_t i = 1; i + 1 < tokens.size(); ++i) {
                if (tokens[i].kind != Token::Literal || tokens[i].value == 0xFFFD) {
                    substring = false;
                    break;
                }
                const char32_t c = tokens[i].value;
                const char32_t folded = c < 0x80 ? lower((unsigned char)c) : c;
                needleHasLetters |= folded >= 'a' && folded <= 'z';
                appendUtf8(needle, folded);
            }
        }
    }

    bool matches(const unsigned char *text) const
    {
        if (substring)
            return find(text);
        return walk(text);
    }

    bool find(const unsigned char *text) const
    {
        const size_t n = std::strlen(reinterpret_cast<const char *>(text));
        const size_t m = needle.size();
        if (m > n)
            return false;
        const auto *want = reinterpret_cast<const unsigned char *>(needle.data());
        if (!needleHasLetters)
            return memmem(text, n, want, m) != nullptr;
        for (size_t i = 0; i + m <= n; ++i) {
            if (lower(text[i]) != want[0])
                continue;
            size_t k = 1;
            while (k < m && lower(text[i + k]) == want[k])
                ++k;
            if (k == m)
                return true;
        }
        return false;
    }

    // The classic wildcard walk: on a mismatch, the last "%" takes one more character.
    bool walk(const unsigned char *text) const
    {
        const size_t n = tokens.size();
        size_t ti = 0;
        const unsigned char *at = text;
        size_t starToken = SIZE_MAX;
        const unsigned char *starAt = nullptr;
        for (;;) {
            if (ti < n && tokens[ti].kind == Token::All) {
                starToken = ++ti;
                starAt = at;
                continue;
            }
            if (!*at) {
                while (ti < n && tokens[ti].kind == Token::All)
                    ++ti;
                return ti == n;
            }
            if (ti < n) {
                const unsigned char *next = at;
                const char32_t c = readChar(next);
                const Token &t = tokens[ti];
                if (t.kind == Token::One || (t.kind == Token::Literal && sameChar(t.value, c))) {
                    ++ti;
                    at = next;
                    continue;
                }
            }
            if (starToken == SIZE_MAX)
                return false;
            readChar(starAt);
            at = starAt;
            ti = starToken;
        }
    }
};

void likeWithEscape(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    if (sqlite3_value_bytes(argv[0]) > sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    const auto *esc = sqlite3_value_text(argv[2]);
    if (!esc)
        return;
    const unsigned char *e = esc;
    const char32_t escape = *e ? readChar(e) : 0;
    if (!*esc || *e) {
        sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        return;
    }
    const auto *pattern = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const auto *text = sqlite3_value_text(argv[1]);
    if (!pattern || !text)
        return;
    auto *compiled = static_cast<Pattern *>(sqlite3_get_auxdata(ctx, 0));
    if (!compiled || compiled->escape != escape || compiled->source != pattern) {
        compiled = new Pattern(pattern, escape);
        sqlite3_set_auxdata(ctx, 0, compiled, [](void *p) { delete static_cast<Pattern *>(p); });
        // SQLite may drop it at once; it is then read again from the argument.
        compiled = static_cast<Pattern *>(sqlite3_get_auxdata(ctx, 0));
        if (!compiled) {
            const Pattern once(pattern, escape);
            sqlite3_result_int(ctx, once.matches(text) ? 1 : 0);
            return;
        }
    }
    sqlite3_result_int(ctx, compiled->matches(text) ? 1 : 0);
}

} // namespace

void installEscapedLike(sqlite3 *db)
{
    sqlite3_create_function_v2(db, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeWithEscape, nullptr,
                               nullptr, nullptr);
}

} // namespace orv
