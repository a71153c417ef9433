/*
 * Reads verse start times, in milliseconds, from either JSON or LRC text.
 * BibleTimestampParser::parse picks the route by the first character: text opening with a bracket
 * or brace goes through JsonReader into a Json tree, which parseJson and parseList search for
 * verses and times. When that yields nothing, or the text opens otherwise, parseVerseLrc scans it
 * line by line. Entries that do not convert are skipped one at a time, while a JSON syntax error
 * rejects the whole JSON reading. Bad input therefore ends in fewer or no starts, not in an error
 * for the caller.
 */
#include "features/bible/utils/bible_timestamp_parser.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace orv {

namespace {

// A JSON reader that keeps what the text says about numbers: "7" is an integer, "7.0" and
// "7e0" are reals. (Qt's reader turns every whole-valued number into an integer.)
struct Json;
using JsonList = std::vector<Json>;
using JsonObject = std::vector<std::pair<QString, Json>>;

// One parsed value. kind tells which of the other fields holds it; list and object are null unless
// kind is List or Object. Copies share the same list or object through the pointers.
struct Json
{
    // Integer and Real stay apart because parseInt accepts 3 as a verse number but not 3.0, while
    // a time may be either.
    enum class Kind { Null, Bool, Integer, Real, Text, List, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    qint64 integer = 0;
    double real = 0;
    QString text;
    std::shared_ptr<JsonList> list;
    std::shared_ptr<JsonObject> object;

    // Gives null both for a missing key and for a value that is not an object. The pointer leads
    // into the shared object, so it is valid while some copy of this Json lives.
    const Json *member(const QString &key) const
    {
        if (kind != Kind::Object)
            return nullptr;
        // Duplicate keys: the last one wins, as most readers do.
        const Json *found = nullptr;
        for (const auto &m : *object)
            if (m.first == key)
                found = &m.second;
        return found;
    }
};

// Recursive descent over the text with a single cursor, m_i. Each reading method starts at the
// cursor and leaves it just past what it consumed. A false return ends the whole reading: the
// cursor is not put back and the partly filled output is dropped by read().
class JsonReader
{
public:
    explicit JsonReader(const QString &text) : m_s(text) {}

    std::optional<Json> read()
    {
        Json v;
        if (!value(v, 0))
            return std::nullopt;
        // Blanks may follow the value, but anything else means the text was not one JSON value.
        // This is what turns away input that merely begins like JSON.
        skipBlanks();
        if (m_i != m_s.size())
            return std::nullopt;
        return v;
    }

private:
    // Bounds the recursion between value, objectValue and listValue, so deeply nested input fails
    // instead of using up the stack. The outermost value has depth 0, so 65 nested lists are read
    // and a value inside the 65th fails.
    static constexpr int kMaxDepth = 64;

    void skipBlanks()
    {
        while (m_i < m_s.size()) {
            const QChar c = m_s.at(m_i);
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
                ++m_i;
            else
                break;
        }
    }

    // Moves the cursor only on a match. Letters directly after the word are left for the caller,
    // which fails on them: "truex" is read as true and then stopped by the "x".
    bool literal(const char *word)
    {
        const QLatin1String w(word);
        if (m_s.mid(m_i, w.size()) != w)
            return false;
        m_i += w.size();
        return true;
    }

    // Chooses the reader from the first character after the blanks. The kind may be set before the
    // word or string is checked, so out means something only when true is returned.
    bool value(Json &out, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        skipBlanks();
        if (m_i >= m_s.size())
            return false;
        const QChar c = m_s.at(m_i);
        if (c == u'{')
            return objectValue(out, depth);
        if (c == u'[')
            return listValue(out, depth);
        if (c == u'"') {
            out.kind = Json::Kind::Text;
            return string(out.text);
        }
        if (c == u't') {
            out.kind = Json::Kind::Bool;
            out.boolean = true;
            return literal("true");
        }
        if (c == u'f') {
            out.kind = Json::Kind::Bool;
            return literal("false");
        }
        if (c == u'n') {
            out.kind = Json::Kind::Null;
            return literal("null");
        }
        // Everything else is tried as a number, which also rejects stray characters, since a
        // number must start with a digit or a minus.
        return number(out);
    }

    // After an element of an object or list: a comma goes on to the next one, the closing mark
    // ends the value (closed), anything else fails.
    bool afterElement(QChar close, bool &closed)
    {
        skipBlanks();
        if (m_i >= m_s.size() || (m_s.at(m_i) != u',' && m_s.at(m_i) != close))
            return false;
        closed = m_s.at(m_i) == close;
        ++m_i;
        return true;
    }

    bool objectValue(Json &out, int depth)
    {
        ++m_i;
        out.kind = Json::Kind::Object;
        out.object = std::make_shared<JsonObject>();
        skipBlanks();
        // The empty object is handled before the loop, because the loop demands a key each time
        // round. That is also why a comma right before the closing brace fails.
        if (m_i < m_s.size() && m_s.at(m_i) == u'}') {
            ++m_i;
            return true;
        }
        for (;;) {
            skipBlanks();
            if (m_i >= m_s.size() || m_s.at(m_i) != u'"')
                return false;
            QString key;
            if (!string(key))
                return false;
            skipBlanks();
            if (m_i >= m_s.size() || m_s.at(m_i) != u':')
                return false;
            ++m_i;
            Json v;
            if (!value(v, depth + 1))
                return false;
            // Duplicate keys are all stored in text order; member() settles which one counts.
            out.object->emplace_back(std::move(key), std::move(v));
            bool closed = false;
            if (!afterElement(u'}', closed))
                return false;
            if (closed)
                return true;
        }
    }

    bool listValue(Json &out, int depth)
    {
        ++m_i;
        out.kind = Json::Kind::List;
        out.list = std::make_shared<JsonList>();
        skipBlanks();
        // As with objects, the empty list needs its own exit: inside the loop a "]" where a value
        // is due fails, so "[1,]" is rejected.
        if (m_i < m_s.size() && m_s.at(m_i) == u']') {
            ++m_i;
            return true;
        }
        for (;;) {
            Json v;
            if (!value(v, depth + 1))
                return false;
            out.list->push_back(std::move(v));
            bool closed = false;
            if (!afterElement(u']', closed))
                return false;
            if (closed)
                return true;
        }
    }

    // Expects the cursor on the opening quote and appends the decoded text to out, which the
    // callers pass in empty. Running out of text before the closing quote fails.
    bool string(QString &out)
    {
        ++m_i; // opening quote
        while (m_i < m_s.size()) {
            const QChar c = m_s.at(m_i++);
            if (c == u'"')
                return true;
            // Raw control characters, line breaks included, are not allowed inside a JSON string;
            // they have to be written as escapes.
            if (c.unicode() < 0x20)
                return false;
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            if (m_i >= m_s.size())
                return false;
            const QChar e = m_s.at(m_i++);
            switch (e.unicode()) {
            case '"': out.append(u'"'); break;
            case '\\': out.append(u'\\'); break;
            case '/': out.append(u'/'); break;
            case 'b': out.append(u'\b'); break;
            case 'f': out.append(u'\f'); break;
            case 'n': out.append(u'\n'); break;
            case 'r': out.append(u'\r'); break;
            case 't': out.append(u'\t'); break;
            case 'u': {
                if (m_i + 4 > m_s.size())
                    return false;
                bool ok = false;
                const ushort code = m_s.mid(m_i, 4).toUShort(&ok, 16);
                if (!ok)
                    return false;
                // Each escape adds one UTF-16 unit. A character beyond the basic plane comes as
                // two escapes in a row, and the two units form its surrogate pair in the QString.
                out.append(QChar(code));
                m_i += 4;
                break;
            }
            default: return false;
            }
        }
        return false;
    }

    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    // Walks the JSON number grammar by hand to find the end of the number and to note whether a
    // fraction or an exponent occurred; only then is the text converted.
    bool number(Json &out)
    {
        const qsizetype start = m_i;
        bool real = false;
        if (m_i < m_s.size() && m_s.at(m_i) == u'-')
            ++m_i;
        if (m_i >= m_s.size() || !isDigit(m_s.at(m_i)))
            return false;
        // A leading zero stands alone. In "00:12" the first 0 is the number and the second is left
        // over, so the caller fails; an LRC tag such as [00:12.00] is turned away here.
        if (m_s.at(m_i) == u'0') {
            ++m_i;
        } else {
            while (m_i < m_s.size() && isDigit(m_s.at(m_i)))
                ++m_i;
        }
        if (m_i < m_s.size() && m_s.at(m_i) == u'.') {
            real = true;
            ++m_i;
            if (m_i >= m_s.size() || !isDigit(m_s.at(m_i)))
                return false;
            while (m_i < m_s.size() && isDigit(m_s.at(m_i)))
                ++m_i;
        }
        if (m_i < m_s.size() && (m_s.at(m_i) == u'e' || m_s.at(m_i) == u'E')) {
            real = true;
            ++m_i;
            if (m_i < m_s.size() && (m_s.at(m_i) == u'+' || m_s.at(m_i) == u'-'))
                ++m_i;
            if (m_i >= m_s.size() || !isDigit(m_s.at(m_i)))
                return false;
            while (m_i < m_s.size() && isDigit(m_s.at(m_i)))
                ++m_i;
        }
        const QString lexeme = m_s.mid(start, m_i - start);
        if (!real) {
            bool ok = false;
            const qint64 n = lexeme.toLongLong(&ok);
            if (ok) {
                out.kind = Json::Kind::Integer;
                out.integer = n;
                return true;
            }
            // Too large for an integer: readers take it as a real.
        }
        bool ok = false;
        out.kind = Json::Kind::Real;
        out.real = lexeme.toDouble(&ok);
        // A number too large for a double, such as 1e400, is still valid JSON and is kept as
        // infinity. timeFromReal refuses it later, so one such time costs its own entry and not
        // the whole text.
        return ok || std::isinf(out.real);
    }

    // A reference, not a copy: the string must outlive the reader.
    const QString &m_s;
    qsizetype m_i = 0;
};

// Anchored at both ends, so the whole text must be the number. Looser than JSON: a plus sign and
// leading zeros pass, as in "+7" or "007".
const QRegularExpression &integerText()
{
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    return re;
}

const QRegularExpression &realText()
{
    static const QRegularExpression re(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    return re;
}

// Converts a verse number. Text is accepted after trimming, so " 7 " gives 7; reals give none,
// even whole ones such as 7.0, and so does a value outside the range of int.
std::optional<int> parseInt(const Json &v)
{
    if (v.kind == Json::Kind::Integer) {
        if (v.integer < std::numeric_limits<int>::min() || v.integer > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(v.integer);
    }
    if (v.kind == Json::Kind::Text) {
        const QString t = v.text.trimmed();
        if (!integerText().match(t).hasMatch())
            return std::nullopt;
        bool ok = false;
        const int n = t.toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }
    return std::nullopt;
}

// A start time: whole milliseconds, never negative, never beyond what an integer holds.
std::optional<qint64> timeFromReal(double d)
{
    // Must come before the cast: converting NaN or infinity to an integer is undefined.
    if (!std::isfinite(d))
        return std::nullopt;
    // Truncates toward zero, so 1234.9 gives 1234 and -0.5 gives 0, while -1.0 is refused. The
    // upper bound lies below 2^53, where a double still holds each whole number exactly and the
    // cast fits.
    const double t = std::trunc(d);
    if (t < 0 || t > 9.0e15)
        return std::nullopt;
    return qint64(t);
}

// Converts a start time from a number or from text holding one. The value is taken as milliseconds
// whichever key it came from; no unit is converted.
std::optional<qint64> parseTimeValue(const Json &v)
{
    switch (v.kind) {
    case Json::Kind::Integer:
        if (v.integer < 0)
            return std::nullopt;
        return v.integer;
    case Json::Kind::Real: return timeFromReal(v.real);
    case Json::Kind::Text: {
        const QString t = v.text.trimmed();
        if (integerText().match(t).hasMatch()) {
            bool ok = false;
            const qint64 n = t.toLongLong(&ok);
            // Digits too long for qint64 fall through to the real reading, where timeFromReal
            // refuses them as too large.
            if (ok)
                return n < 0 ? std::nullopt : std::optional<qint64>(n);
        }
        if (!realText().match(t).hasMatch())
            return std::nullopt;
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok ? timeFromReal(d) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

// The first of the keys whose value is present and not null, converted; a value that does not
// convert gives none (the later keys are not tried).
template <typename T>
std::optional<T> firstPresent(const Json &obj, std::initializer_list<const char *> keys,
                              std::optional<T> (*convert)(const Json &))
{
    // With the keys start_ms and time, a null start_ms beside time 1200 gives 1200, but a start_ms
    // of "abc" gives none.
    for (const char *k : keys) {
        const Json *v = obj.member(QLatin1String(k));
        if (v && v->kind != Json::Kind::Null)
            return convert(*v);
    }
    return std::nullopt;
}

// The first element decides how the whole list is read: as objects that name their verse, or as
// bare times whose position is the verse. A list starting with anything else, null and text
// included, gives no starts.
VerseStarts parseList(const JsonList &list)
{
    VerseStarts out;
    if (list.empty())
        return out;
    const Json::Kind first = list.front().kind;
    if (first == Json::Kind::Object) {
        for (const Json &e : list) {
            if (e.kind != Json::Kind::Object)
                continue;
            const auto verse = firstPresent(e, {"verse", "v", "index"}, parseInt);
            const auto time = firstPresent(
                e, {"start_ms", "time", "start", "startTime", "start_time", "timeMs", "timestamp"}, parseTimeValue);
            // Both halves are needed; an object lacking a usable verse or time is passed over and
            // the rest still count.
            if (verse && time)
                out.set(*verse, *time);
        }
    } else if (first == Json::Kind::Integer || first == Json::Kind::Real) {
        for (size_t i = 0; i < list.size(); ++i) {
            // The position counts even when an element does not convert, so later verses keep
            // their numbers: [0, null, 5000] times verse 1 at 0 and verse 3 at 5000.
            if (const auto time = parseTimeValue(list[i]))
                out.set(int(i) + 1, *time);
        }
    }
    return out;
}

// Finds the list of starts, either the value itself or a member of the outer object. The first key
// with a non-null value decides: if that value is not a list the result is empty, even when a
// later key holds one.
VerseStarts parseJson(const Json &value)
{
    if (value.kind == Json::Kind::Object) {
        for (const char *k : {"verses", "timestamps", "data", "items"}) {
            const Json *v = value.member(QLatin1String(k));
            if (!v || v->kind == Json::Kind::Null)
                continue;
            if (v->kind == Json::Kind::List)
                return parseList(*v->list);
            return {};
        }
        return {};
    }
    if (value.kind == Json::Kind::List)
        return parseList(*value.list);
    return {};
}

// Takes the first time tag of each line and the number that follows it as the verse. "[01:05.43] 7
// text" times verse 7 at 60000 + 5000 + 430 = 65430 ms. Lines without such a tag, such as titles
// or blank lines, are skipped.
VerseStarts parseVerseLrc(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression tag(QStringLiteral("\\[([0-9]{2}):([0-9]{2})\\.([0-9]{2,3})\\]"));
    static const QRegularExpression leadingNumber(QStringLiteral("^([0-9]+)"));
    VerseStarts out;
    int tagged = 0;
    const QStringList lines = text.split(lineBreak);
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = tag.match(line);
        if (!m.hasMatch())
            continue;
        // Counts tagged lines, not all lines, so a heading does not shift the verse numbers taken
        // from position.
        ++tagged;
        const qint64 minutes = m.capturedView(1).toLongLong();
        const qint64 seconds = m.capturedView(2).toLongLong();
        const QStringView fraction = m.capturedView(3);
        // Two digits are hundredths and three are milliseconds: ".43" is 430 ms and ".430" is the
        // same.
        const qint64 ms = fraction.size() == 2 ? fraction.toLongLong() * 10 : fraction.toLongLong();
        const qint64 time = minutes * 60000 + seconds * 1000 + ms;

        // Used when no number follows the tag: the third tagged line is then verse 3.
        int verse = tagged;
        const QString rest = line.mid(m.capturedEnd(0)).trimmed();
        const QRegularExpressionMatch n = leadingNumber.match(rest);
        if (n.hasMatch()) {
            bool ok = false;
            const int v = n.capturedView(1).toInt(&ok);
            if (ok) // digits beyond an integer's range: fall back to the line's position
                verse = v;
        }
        out.set(verse, time);
    }
    return out;
}

} // namespace

// Empty or blank text gives no starts. Trimming comes first because the format is chosen by the
// first character.
VerseStarts BibleTimestampParser::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (trimmed.startsWith(u'[') || trimmed.startsWith(u'{')) {
        // LRC text starts with "[" too: when the JSON reading gives nothing, read it as LRC.
        if (const auto json = JsonReader(trimmed).read()) {
            VerseStarts fromJson = parseJson(*json);
            // Valid JSON without a usable start also goes on to the LRC reading, so an empty
            // result does not tell the caller which format was seen.
            if (!fromJson.isEmpty())
                return fromJson;
        }
    }
    return parseVerseLrc(trimmed);
}

} // namespace orv
