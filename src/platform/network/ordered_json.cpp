/*
 * Turns JSON text into CBOR values and back while keeping an object's members in the order of the
 * text. parse() picks a Parser for UTF-8 bytes or UTF-16 units; run() walks the text by recursive
 * descent, its routines moving m_i forward and appending encoded CBOR to m_out, which
 * QCborValue::fromCbor decodes at the end. Containers reserve a head of fixed size that is filled
 * in once their count is known, and open objects share one stack of members so that repeated names
 * can be found at the closing brace. A failing routine records a reason and returns false, which
 * unwinds the whole parse. toText() goes the other way, walking a value recursively.
 */
#include "platform/network/ordered_json.h"

#include <QCborArray>
#include <QCborMap>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <vector>

namespace orv::orderedjson {

namespace {

// The reader writes CBOR as it goes and QCborValue::fromCbor builds the values from it in one
// pass: QCborMap offers no way to append a member without looking its key up first, which would
// make building an object cost the square of its size. Text strings are UTF-8 in CBOR, so a
// key's bytes in the output are also what two keys are compared by.
enum : quint8 {
    // The first five are major types: they fill the top three bits of a head's first byte and
    // leave the low five for a small number or a length code. The other four are complete first
    // bytes.
    kUnsigned = 0 << 5,
    kNegative = 1 << 5,
    kText = 3 << 5,
    kArray = 4 << 5,
    kMap = 5 << 5,
    kFalse = 0xf4,
    kTrue = 0xf5,
    kNull = 0xf6,
    kDouble = 0xfb,
};
// A container's head before its size is known: the 8-byte form, filled in at its end.
constexpr qsizetype kOpenHead = 9;

// Objects up to this size find a repeated name by comparing their names pairwise; larger ones
// through a hash table of them.
constexpr qsizetype kWalkedMembers = 16;

// Offsets rather than pointers, since m_out may move in memory as it grows. The end of a value
// isn't stored: it is the next member's key, or the end of the output for the last one.
struct Member
{
    qsizetype key; // where the name's head starts in the output
    qsizetype value; // where the value starts, which is where the name ends
};

// One parser for both input forms: Char is char for UTF-8 bytes and char16_t for UTF-16 units, and
// if constexpr picks the steps that differ. An instance serves for one text, as run() resets
// neither the position nor the output.
template<typename Char>
class Parser
{
public:
    // Keeps a pointer to the text, not a copy, so the caller's buffer has to last until run()
    // returns.
    Parser(const Char *text, qsizetype size) : m_s(text), m_n(size) {}

    // Accepts exactly one value with optional white space around it. On failure the result is
    // nullopt and error, if given, gets the reason and the offset; on success error isn't touched.
    std::optional<QCborValue> run(QString *error)
    {
        // A starting capacity, not a limit: [] takes two characters of text but a nine-byte head
        // in the output.
        m_out.reserve(m_n + 64);
        skipSpace();
        // A string alone is kept as decoded, without a detour through CBOR.
        const bool rootString = m_i < m_n && at(m_i) == u'"';
        bool ok;
        if (rootString) {
            // decodeString() expects to start behind the opening quote.
            ++m_i;
            ok = decodeString();
        } else {
            ok = value(0);
        }
        // Other text behind the value makes the parse fail after all: 1 2 stops at offset 2, on
        // the second number.
        if (ok) {
            skipSpace();
            if (m_i != m_n)
                ok = fail(QStringLiteral("unexpected text after the value"));
        }
        if (!ok) {
            if (error)
                *error = QStringLiteral("%1 at offset %2").arg(m_error).arg(textOffset(m_i));
            return std::nullopt;
        }
        if (rootString)
            return QCborValue(m_text);
        // All heads are closed by now, so m_out holds one complete CBOR item.
        return QCborValue::fromCbor(m_out);
    }

private:
    static constexpr bool kUtf8 = sizeof(Char) == 1;

    // Offsets in errors count UTF-16 units, as in the decoded text.
    qsizetype textOffset(qsizetype i) const
    {
        // Decoding the bytes before i counts them in UTF-16 units: an é takes two bytes but adds 1
        // to the offset. Only a failed parse pays for this.
        if constexpr (kUtf8)
            return QString::fromUtf8(reinterpret_cast<const char *>(m_s), i).size();
        else
            return i;
    }

    static char32_t unit(Char c)
    {
        // Where char is signed, widening it directly would turn the byte 0xc3 into 0xffffffc3; by
        // way of quint8 it stays 0xc3.
        if constexpr (kUtf8)
            return quint8(c);
        else
            return c;
    }
    // Doesn't check the range; callers compare i with m_n first.
    char32_t at(qsizetype i) const { return unit(m_s[i]); }

    // Returns false so that callers can fail and return in one statement. The first reason is
    // kept.
    bool fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = why;
        return false;
    }

    void skipSpace()
    {
        while (m_i < m_n) {
            const char32_t c = at(m_i);
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                break;
            ++m_i;
        }
    }

    // Moves m_i only on a full match, so an error points to the start of the word. What follows
    // isn't looked at: the x of truex is left for the caller to reject.
    bool literal(const char *word, qsizetype size)
    {
        if (m_n - m_i < size)
            return false;
        for (qsizetype k = 0; k < size; ++k) {
            if (at(m_i + k) != char32_t(word[k]))
                return false;
        }
        m_i += size;
        return true;
    }

    // Output
    void byte(quint8 b) { m_out.append(char(b)); }
    // Writes the shortest form: a number below 24 sits in the first byte itself, while 24 to 27 in
    // its low bits announce 1, 2, 4 or 8 big-endian bytes to follow. A text of 5 bytes gets 0x65,
    // one of 300 bytes 0x79 0x01 0x2c. Names are compared by their encoded bytes, head included,
    // so equal lengths have to give equal heads.
    void head(quint8 major, quint64 v)
    {
        char b[9];
        qsizetype len;
        if (v < 24) {
            b[0] = char(major | v);
            len = 1;
        } else if (v <= 0xff) {
            b[0] = char(major | 24);
            b[1] = char(v);
            len = 2;
        } else if (v <= 0xffff) {
            b[0] = char(major | 25);
            qToBigEndian(quint16(v), b + 1);
            len = 3;
        } else if (v <= 0xffffffffu) {
            b[0] = char(major | 26);
            qToBigEndian(quint32(v), b + 1);
            len = 5;
        } else {
            b[0] = char(major | 27);
            qToBigEndian(quint64(v), b + 1);
            len = 9;
        }
        m_out.append(b, len);
    }
    // Returns the head's offset for closeHead(); the reserved bytes mean nothing until that call.
    qsizetype openHead()
    {
        const qsizetype at = m_out.size();
        m_out.resize(at + kOpenHead);
        return at;
    }
    // Uses length code 27 even for small counts, so nothing written behind the head has to move.
    // An array of two gets 0x9b and then the 2 in eight bytes.
    void closeHead(qsizetype at, quint8 major, quint64 count)
    {
        char *p = m_out.data() + at;
        p[0] = char(major | 27);
        qToBigEndian(count, p + 1);
    }
    void integer(qint64 n)
    {
        // CBOR stores a negative n as -1 - n, which in two's complement is ~n: -5 is stored as 4
        // and becomes the byte 0x24. The smallest qint64 needs no special case this way, while
        // negating it would overflow.
        if (n >= 0)
            head(kUnsigned, quint64(n));
        else
            head(kNegative, ~quint64(n));
    }
    void real(double d)
    {
        char b[9];
        b[0] = char(kDouble);
        quint64 bits;
        // memcpy gives the bit pattern as an integer, which can then be put into big-endian order.
        std::memcpy(&bits, &d, sizeof bits);
        qToBigEndian(bits, b + 1);
        m_out.append(b, 9);
    }

    // The first character decides the kind of value. Callers have skipped white space before; on
    // success m_i stands just behind the value and m_out has grown by one complete item.
    bool value(int depth)
    {
        // The root has depth 0, so 256 nested containers can still hold a number, at depth 256,
        // and a value at 257 is refused. This also bounds the recursion through object() and
        // array().
        if (depth > kMaxDepth)
            return fail(QStringLiteral("nested too deeply"));
        if (m_i >= m_n)
            return fail(QStringLiteral("unexpected end"));
        const char32_t c = at(m_i);
        switch (c) {
        case u'{': return object(depth);
        case u'[': return array(depth);
        case u'"': return string();
        case u't':
            if (literal("true", 4)) {
                byte(kTrue);
                return true;
            }
            break;
        case u'f':
            if (literal("false", 5)) {
                byte(kFalse);
                return true;
            }
            break;
        case u'n':
            if (literal("null", 4)) {
                byte(kNull);
                return true;
            }
            break;
        default:
            if (c == u'-' || (c >= u'0' && c <= u'9'))
                return number();
        }
        // Reached by a character that starts no value and by a misspelt word such as tru, in both
        // cases with m_i still on the first character.
        return fail(QStringLiteral("unexpected character"));
    }

    // Names and values go to m_out in turn, their offsets onto m_members. Objects inside a value
    // push their own entries above and remove them when they close, so at the closing brace the
    // entries from first on are this object's alone.
    bool object(int depth)
    {
        ++m_i; // {
        const qsizetype start = openHead();
        const std::size_t first = m_members.size();
        skipSpace();
        // Only here may the object end without a name before the brace; after a comma the loop
        // demands one, so {"a":1,} fails.
        if (m_i < m_n && at(m_i) == u'}') {
            ++m_i;
            closeHead(start, kMap, 0);
            return true;
        }
        for (;;) {
            skipSpace();
            if (m_i >= m_n || at(m_i) != u'"')
                return fail(QStringLiteral("expected a member name"));
            const qsizetype key = m_out.size();
            if (!string())
                return false;
            // Has to happen before value() runs, or the members of a nested object would land
            // below this one on the stack.
            m_members.push_back({key, m_out.size()});
            skipSpace();
            if (m_i >= m_n || at(m_i) != u':')
                return fail(QStringLiteral("expected ':'"));
            ++m_i;
            skipSpace();
            if (!value(depth + 1))
                return false;
            skipSpace();
            if (m_i >= m_n)
                return fail(QStringLiteral("unexpected end"));
            if (at(m_i) == u',') {
                ++m_i;
                continue;
            }
            if (at(m_i) == u'}') {
                ++m_i;
                closeObject(start, first);
                return true;
            }
            return fail(QStringLiteral("expected ',' or '}'"));
        }
    }

    // The view covers the head too, so names of different lengths already differ there. It points
    // into m_out and is valid only until the next write to it.
    QByteArrayView keyBytes(const Member &m) const
    {
        return QByteArrayView(m_out.constData() + m.key, m.value - m.key);
    }

    // Looks for repeated names, fills in the map's head and takes the object's entries off the
    // stack. Without a repeat the members stay as written; otherwise the map is put together anew
    // from the parts that count.
    void closeObject(qsizetype start, std::size_t first)
    {
        const qsizetype count = qsizetype(m_members.size() - first);
        // Stays valid throughout, as m_members isn't changed before the last line.
        const Member *members = m_members.data() + first;
        // dup[k]: the index of the member k repeats, or k
        std::vector<qsizetype> dup;
        auto repeated = [&](qsizetype k, qsizetype earlier) {
            // Filled in at the first repeat only, so the usual object costs no allocation and an
            // empty dup later means that no name was repeated.
            if (dup.empty()) {
                dup.resize(std::size_t(count));
                for (qsizetype j = 0; j < count; ++j)
                    dup[std::size_t(j)] = j;
            }
            dup[std::size_t(k)] = earlier;
        };
        if (count <= kWalkedMembers) {
            for (qsizetype k = 1; k < count; ++k) {
                const QByteArrayView name = keyBytes(members[k]);
                // Searching from the front finds the first occurrence, so all repeats of a name
                // point to the same member: the names a, b, a, a give 0, 1, 0, 0.
                for (qsizetype j = 0; j < k; ++j) {
                    if (keyBytes(members[j]) == name) {
                        repeated(k, j);
                        break;
                    }
                }
            }
        } else {
            // At least twice as many slots as members, so 17 members get 64. That leaves free
            // slots, without which the search below might not end, and a power of two lets a mask
            // replace the modulo.
            qsizetype tableSize = 32;
            while (tableSize < count * 2)
                tableSize *= 2;
            // Clears what an earlier object left; -1 marks a free slot.
            m_table.assign(std::size_t(tableSize), -1);
            for (qsizetype k = 0; k < count; ++k) {
                const QByteArrayView name = keyBytes(members[k]);
                std::size_t s = qHash(name) & std::size_t(tableSize - 1);
                // A slot taken by another name sends the search to the next one, wrapping round at
                // the end. Only first occurrences are entered, so a match gives the same index as
                // the pairwise search would.
                for (;; s = (s + 1) & std::size_t(tableSize - 1)) {
                    const qsizetype j = m_table[s];
                    if (j < 0) {
                        m_table[s] = k;
                        break;
                    }
                    if (keyBytes(members[j]) == name) {
                        repeated(k, j);
                        break;
                    }
                }
            }
        }
        if (dup.empty()) {
            closeHead(start, kMap, quint64(count));
        } else {
            // A repeated name keeps its first place and takes its last value.
            const qsizetype end = m_out.size();
            // Nothing stands between two members in the output, so a value runs up to the next
            // name.
            auto valueEnd = [&](qsizetype k) { return k + 1 < count ? members[k + 1].key : end; };
            std::vector<qsizetype> last(static_cast<std::size_t>(count));
            for (qsizetype k = 0; k < count; ++k)
                last[std::size_t(k)] = k;
            // Going upwards, a later repeat overwrites an earlier one. For {"a":1,"b":2,"a":3} dup
            // is 0, 1, 0 and last becomes 2, 1, 2, so the loop below writes a with 3 and then b
            // with 2.
            for (qsizetype k = 0; k < count; ++k)
                last[std::size_t(dup[std::size_t(k)])] = k;
            // Built apart from m_out, because the pieces are read from there and the offsets in
            // members must hold until the last one is copied.
            QByteArray rebuilt;
            rebuilt.reserve(end - start);
            // Room for the head, so that closeHead() finds it at start once the copy is back in
            // m_out.
            rebuilt.resize(kOpenHead);
            quint64 kept = 0;
            for (qsizetype k = 0; k < count; ++k) {
                if (dup[std::size_t(k)] != k)
                    continue;
                const Member &m = members[k];
                const Member &v = members[last[std::size_t(k)]];
                rebuilt.append(m_out.constData() + m.key, m.value - m.key);
                rebuilt.append(m_out.constData() + v.value, valueEnd(last[std::size_t(k)]) - v.value);
                ++kept;
            }
            // The object is the last thing in m_out, so cutting at its head removes nothing else.
            // Offsets kept for enclosing objects are no greater than start and stay right.
            m_out.resize(start);
            m_out.append(rebuilt);
            closeHead(start, kMap, kept);
        }
        m_members.resize(first);
    }

    // Follows object() without the names, so a count is all it has to keep. A ']' starts no value,
    // which makes [1,] fail as an unexpected character.
    bool array(int depth)
    {
        ++m_i; // [
        const qsizetype start = openHead();
        quint64 count = 0;
        skipSpace();
        if (m_i < m_n && at(m_i) == u']') {
            ++m_i;
            closeHead(start, kArray, 0);
            return true;
        }
        for (;;) {
            skipSpace();
            if (!value(depth + 1))
                return false;
            ++count;
            skipSpace();
            if (m_i >= m_n)
                return fail(QStringLiteral("unexpected end"));
            if (at(m_i) == u',') {
                ++m_i;
                continue;
            }
            if (at(m_i) == u']') {
                ++m_i;
                closeHead(start, kArray, count);
                return true;
            }
            return fail(QStringLiteral("expected ',' or ']'"));
        }
    }

    int hex4()
    {
        if (m_i + 4 > m_n)
            return -1;
        int v = 0;
        for (int k = 0; k < 4; ++k) {
            const char32_t c = at(m_i + k);
            v <<= 4;
            if (c >= u'0' && c <= u'9')
                v |= int(c - u'0');
            else if (c >= u'a' && c <= u'f')
                v |= int(c - u'a' + 10);
            else if (c >= u'A' && c <= u'F')
                v |= int(c - u'A' + 10);
            else
                return -1;
        }
        m_i += 4;
        return v;
    }

    // Appends the text run [from, to) of the input as UTF-8.
    void appendRun(qsizetype from, qsizetype to)
    {
        if constexpr (kUtf8) {
            m_out.append(reinterpret_cast<const char *>(m_s + from), to - from);
        } else {
            // One byte per unit is right for ASCII only; string() sends any other UTF-16 text to
            // appendUtf8().
            const qsizetype at = m_out.size();
            m_out.resize(at + (to - from));
            char *p = m_out.data() + at;
            for (qsizetype k = from; k < to; ++k)
                p[k - from] = char(m_s[k]);
        }
    }

    // A text string of UTF-16 text; a lone surrogate becomes '?', as QCborStreamWriter writes it.
    void appendUtf8(QStringView text)
    {
        // Three bytes per unit is the most that can be needed: a single unit takes one to three,
        // and a surrogate pair four for its two units. So p can't run past the buffer.
        m_utf8.resize(text.size() * 3);
        char *p = m_utf8.data();
        const qsizetype n = text.size();
        for (qsizetype k = 0; k < n; ++k) {
            char32_t c = text[k].unicode();
            if (c < 0x80) {
                *p++ = char(c);
                continue;
            }
            // Two bytes: é, 0xe9, becomes 0xc3 0xa9.
            if (c < 0x800) {
                *p++ = char(0xc0 | (c >> 6));
                *p++ = char(0x80 | (c & 0x3f));
                continue;
            }
            if (QChar::isSurrogate(c)) {
                // The two units form one character of four bytes: 0xd83d 0xde00 is 0x1f600 and
                // becomes 0xf0 0x9f 0x98 0x80. The ++k takes the second unit, which the loop would
                // otherwise meet as a lone surrogate.
                if (QChar::isHighSurrogate(c) && k + 1 < n && text[k + 1].isLowSurrogate()) {
                    c = QChar::surrogateToUcs4(char16_t(c), text[++k].unicode());
                    *p++ = char(0xf0 | (c >> 18));
                    *p++ = char(0x80 | ((c >> 12) & 0x3f));
                    *p++ = char(0x80 | ((c >> 6) & 0x3f));
                    *p++ = char(0x80 | (c & 0x3f));
                    continue;
                }
                *p++ = '?';
                continue;
            }
            *p++ = char(0xe0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3f));
            *p++ = char(0x80 | (c & 0x3f));
        }
        // The head comes first but needs the size in bytes, which is known only now; hence the
        // detour through m_utf8.
        const qsizetype size = p - m_utf8.constData();
        head(kText, quint64(size));
        m_out.append(m_utf8.constData(), size);
    }

    // A string's head and its UTF-8 bytes. A string without escapes (nearly all of them) is
    // copied from the input as it stands; one with escapes is decoded first.
    bool string()
    {
        ++m_i; // "
        const qsizetype from = m_i;
        // Matters for UTF-16 input only, where the number of units equals the number of UTF-8
        // bytes just as long as the text is ASCII. UTF-8 input can be copied whatever it holds.
        bool ascii = true;
        while (m_i < m_n) {
            const char32_t c = at(m_i);
            if (c == u'"' || c == u'\\' || c < 0x20)
                break;
            if constexpr (!kUtf8)
                ascii = ascii && c < 0x80;
            ++m_i;
        }
        if (m_i < m_n && at(m_i) == u'"') {
            if constexpr (!kUtf8) {
                if (!ascii) {
                    appendUtf8(QStringView(m_s + from, m_i - from));
                    ++m_i;
                    return true;
                }
            }
            head(kText, quint64(m_i - from));
            appendRun(from, m_i);
            ++m_i;
            return true;
        }
        // A backslash, a control character or the end of the text stopped the scan. Nothing has
        // been written yet, so decodeString() can start over behind the quote and report any
        // error.
        m_i = from;
        return escapedString();
    }

    bool escapedString()
    {
        if (!decodeString())
            return false;
        appendUtf8(m_text);
        return true;
    }

    // The string from the current place on, decoded into m_text.
    bool decodeString()
    {
        // The buffer is shared by all strings of the parse, so the previous text has to go.
        m_text.resize(0);
        qsizetype runStart = m_i;
        // Adds the plain text since runStart in one piece. A run of UTF-8 ends at a quote or a
        // backslash, bytes that don't occur inside a longer character, so no character is split
        // between two calls.
        auto flush = [&] {
            if constexpr (kUtf8)
                m_text += QString::fromUtf8(reinterpret_cast<const char *>(m_s) + runStart, m_i - runStart);
            else
                m_text += QStringView(m_s + runStart, m_i - runStart);
        };
        while (m_i < m_n) {
            const char32_t c = at(m_i);
            if (c == u'"') {
                flush();
                ++m_i;
                return true;
            }
            if (c < 0x20)
                return fail(QStringLiteral("control character in a string"));
            if (c != u'\\') {
                ++m_i;
                continue;
            }
            flush();
            ++m_i;
            // A backslash at the very end of the text leads to the error for an unterminated
            // string.
            if (m_i >= m_n)
                break;
            const char32_t e = at(m_i++);
            switch (e) {
            case u'"': m_text += u'"'; break;
            case u'\\': m_text += u'\\'; break;
            case u'/': m_text += u'/'; break;
            case u'b': m_text += u'\b'; break;
            case u'f': m_text += u'\f'; break;
            case u'n': m_text += u'\n'; break;
            case u'r': m_text += u'\r'; break;
            case u't': m_text += u'\t'; break;
            case u'u': {
                const int unit = hex4();
                if (unit < 0)
                    return fail(QStringLiteral("bad \\u escape"));
                // Pairing isn't checked here; a lone surrogate goes into m_text as it is.
                m_text += QChar(char16_t(unit));
                break;
            }
            default: return fail(QStringLiteral("bad escape"));
            }
            // The escape is already in m_text in decoded form, so the next run starts behind it.
            runStart = m_i;
        }
        return fail(QStringLiteral("unterminated string"));
    }

    // Checks the syntax by hand before converting, because QString's conversions also accept forms
    // JSON doesn't have, such as a leading plus sign.
    bool number()
    {
        const qsizetype start = m_i;
        bool integral = true;
        if (at(m_i) == u'-')
            ++m_i;
        // Returns how many digits it passed; 0 means that a required one is missing.
        auto digits = [this] {
            const qsizetype from = m_i;
            while (m_i < m_n && at(m_i) >= u'0' && at(m_i) <= u'9')
                ++m_i;
            return m_i - from;
        };
        // Nothing may follow a leading zero but a fraction or an exponent: in 012 the number ends
        // after the 0 and the caller rejects the 1.
        if (m_i < m_n && at(m_i) == u'0') {
            ++m_i;
        } else if (digits() == 0) {
            return fail(QStringLiteral("bad number"));
        }
        if (m_i < m_n && at(m_i) == u'.') {
            integral = false;
            ++m_i;
            if (digits() == 0)
                return fail(QStringLiteral("bad number"));
        }
        if (m_i < m_n && (at(m_i) == u'e' || at(m_i) == u'E')) {
            integral = false;
            ++m_i;
            if (m_i < m_n && (at(m_i) == u'+' || at(m_i) == u'-'))
                ++m_i;
            if (digits() == 0)
                return fail(QStringLiteral("bad number"));
        }
        const bool negative = at(start) == u'-';
        // The sign isn't a digit, so a minus followed by 18 digits still takes the short way.
        const qsizetype firstDigit = start + (negative ? 1 : 0);
        // Up to 18 digits always fit a qint64.
        if (integral && m_i - firstDigit <= 18) {
            qint64 n = 0;
            for (qsizetype k = firstDigit; k < m_i; ++k)
                n = n * 10 + qint64(at(k) - u'0');
            // -0 becomes the integer 0 here, while -0.0 isn't integral and becomes a double.
            integer(negative ? -n : n);
            return true;
        }
        // The rest as QString reads numbers, the text widened first when it came as UTF-8.
        QString wide;
        // May point into wide, which therefore has to stay alive until the conversions are done.
        QStringView text;
        if constexpr (kUtf8) {
            wide = QString::fromLatin1(reinterpret_cast<const char *>(m_s) + start, m_i - start);
            text = wide;
        } else {
            text = QStringView(m_s + start, m_i - start);
        }
        bool ok = false;
        if (integral) {
            // Some numbers of 19 digits still fit, up to 9223372036854775807. Beyond the range ok
            // is false and the number is read as a double instead, at the cost of exact digits.
            const qint64 n = text.toLongLong(&ok);
            if (ok) {
                integer(n);
                return true;
            }
        }
        const double d = text.toDouble(&ok);
        if (!ok && !std::isinf(d))
            return fail(QStringLiteral("bad number"));
        real(d);
        return true;
    }

    const Char *m_s;
    qsizetype m_n;
    // Index of the next unread unit; after a failure, the place the error message names.
    qsizetype m_i = 0;
    QString m_error;
    // The CBOR written so far, with the heads of open containers still blank.
    QByteArray m_out;
    std::vector<Member> m_members; // the open objects' members, innermost last
    std::vector<qsizetype> m_table; // the hash table of a large object's names
    QString m_text; // a string with escapes, decoded
    QByteArray m_utf8; // a string of UTF-16 text, encoded
};

// Appends one value and calls itself for what a container holds. Types without a branch here, such
// as byte arrays, come out as null.
void write(const QCborValue &v, QString &out)
{
    switch (v.type()) {
    case QCborValue::Map: {
        out += u'{';
        bool first = true;
        const QCborMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!first)
                out += u',';
            first = false;
            // Wrapping the name in a value sends it through the String branch, so names get the
            // same quotes and escapes as other text.
            write(QCborValue(it.key().toString()), out);
            out += u':';
            write(it.value(), out);
        }
        out += u'}';
        return;
    }
    case QCborValue::Array: {
        out += u'[';
        bool first = true;
        for (const QCborValue &e : v.toArray()) {
            if (!first)
                out += u',';
            first = false;
            write(e, out);
        }
        out += u']';
        return;
    }
    case QCborValue::String: {
        out += u'"';
        for (QChar c : v.toString()) {
            switch (c.unicode()) {
            case u'"': out += QLatin1String("\\\""); break;
            case u'\\': out += QLatin1String("\\\\"); break;
            case u'\n': out += QLatin1String("\\n"); break;
            case u'\r': out += QLatin1String("\\r"); break;
            case u'\t': out += QLatin1String("\\t"); break;
            default:
                if (c.unicode() < 0x20)
                    out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QChar(u'0'));
                else
                    out += c;
            }
        }
        out += u'"';
        return;
    }
    case QCborValue::Integer: out += QString::number(v.toInteger()); return;
    case QCborValue::Double: {
        const double d = v.toDouble();
        // JSON can't express infinities or NaN. Finite numbers get the fewest digits that read
        // back as the same double; 2.0 comes out as 2, which parse() would read as an integer.
        out += std::isfinite(d) ? QString::number(d, 'g', QLocale::FloatingPointShortest) : QStringLiteral("null");
        return;
    }
    case QCborValue::True: out += QLatin1String("true"); return;
    case QCborValue::False: out += QLatin1String("false"); return;
    default: out += QLatin1String("null"); return;
    }
}

} // namespace

std::optional<QCborValue> parse(QStringView text, QString *error)
{
    return Parser<char16_t>(text.utf16(), text.size()).run(error);
}

std::optional<QCborValue> parse(const QByteArray &utf8, QString *error)
{
    // Has to come first: the parser copies string bytes into the CBOR without checking them.
    if (!utf8.isValidUtf8()) {
        if (error)
            *error = QStringLiteral("not valid UTF-8");
        return std::nullopt;
    }
    QByteArrayView bytes(utf8);
    // As a decoder would, the text starts after a byte order mark.
    if (bytes.startsWith("\xef\xbb\xbf"))
        bytes = bytes.sliced(3);
    // Offsets in errors count from behind the mark.
    return Parser<char>(bytes.data(), bytes.size()).run(error);
}

QString toText(const QCborValue &value)
{
    QString out;
    write(value, out);
    return out;
}

} // namespace orv::orderedjson
