/*
 * Parses JSON text straight into QCborValue trees and writes such values back as compact JSON.
 * Parser goes through UTF-16 text by recursive descent; its routines share the position m_i and
 * hand back a finished value, or nullopt once fail() has noted a reason. Byte input is decoded
 * into a string first and then takes the same path. Objects are filled through QCborMap::insert,
 * which settles a repeated name at once but has to look for it among the members already there.
 */
#include "platform/ordered_json.h"

#include <QCborArray>
#include <QCborMap>
#include <QStringDecoder>
#include <cmath>
#include <limits>

namespace orv::orderedjson {

namespace {

// Good for one run, as the position isn't reset. It holds only a view, so the text has to outlive
// it.
class Parser
{
public:
    explicit Parser(QStringView text) : m_s(text) {}

    // A complete value followed by more text is still a failure: fail() empties v again, and the
    // test below then reports it like any other error.
    std::optional<QCborValue> run(QString *error)
    {
        skipSpace();
        std::optional<QCborValue> v = value(0);
        if (v) {
            skipSpace();
            if (m_i != m_s.size())
                v = fail(QStringLiteral("unexpected text after the value"));
        }
        // m_i stays where parsing stopped and counts UTF-16 units, so it is the offset without any
        // conversion.
        if (!v && error)
            *error = QStringLiteral("%1 at offset %2").arg(m_error).arg(m_i);
        return v;
    }

private:
    // nullopt_t converts to an empty optional of any type, so string() can return fail(...) as
    // well as the routines that yield a QCborValue. The first reason is kept.
    std::nullopt_t fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = why;
        return std::nullopt;
    }

    void skipSpace()
    {
        while (m_i < m_s.size()) {
            const char16_t c = m_s[m_i].unicode();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                break;
            ++m_i;
        }
    }

    // Near the end of the text mid() returns fewer characters, so a cut-off word simply compares
    // unequal. m_i moves only on a match.
    bool literal(QStringView word)
    {
        if (m_s.mid(m_i, word.size()) != word)
            return false;
        m_i += word.size();
        return true;
    }

    // Expects m_i on the value's first character, white space already skipped, and leaves it just
    // behind the value.
    std::optional<QCborValue> value(int depth)
    {
        // The root has depth 0, so the number in [[1]] is at depth 2. Refusing what lies deeper
        // than the limit bounds the recursion and with it the use of the stack.
        if (depth > kMaxDepth)
            return fail(QStringLiteral("nested too deeply"));
        if (m_i >= m_s.size())
            return fail(QStringLiteral("unexpected end"));
        const char16_t c = m_s[m_i].unicode();
        switch (c) {
        case u'{': return object(depth);
        case u'[': return array(depth);
        case u'"': {
            std::optional<QString> s = string();
            if (!s)
                return std::nullopt;
            return QCborValue(*s);
        }
        case u't':
            if (literal(u"true"))
                return QCborValue(true);
            break;
        case u'f':
            if (literal(u"false"))
                return QCborValue(false);
            break;
        case u'n':
            if (literal(u"null"))
                return QCborValue(nullptr);
            break;
        default:
            if (c == u'-' || (c >= u'0' && c <= u'9'))
                return number();
        }
        // A misspelt true, false or null ends here too, with m_i on its first letter.
        return fail(QStringLiteral("unexpected character"));
    }

    // {} returns before the loop. Inside it a name is required, so a brace directly after a comma
    // is an error.
    std::optional<QCborValue> object(int depth)
    {
        ++m_i; // {
        QCborMap map;
        skipSpace();
        if (m_i < m_s.size() && m_s[m_i] == u'}') {
            ++m_i;
            return QCborValue(map);
        }
        for (;;) {
            skipSpace();
            if (m_i >= m_s.size() || m_s[m_i] != u'"')
                return fail(QStringLiteral("expected a member name"));
            std::optional<QString> key = string();
            if (!key)
                return std::nullopt;
            skipSpace();
            if (m_i >= m_s.size() || m_s[m_i] != u':')
                return fail(QStringLiteral("expected ':'"));
            ++m_i;
            skipSpace();
            std::optional<QCborValue> v = value(depth + 1);
            // The inner routine has already set the reason, so the failure is just passed on.
            if (!v)
                return std::nullopt;
            map.insert(*key, *v); // a repeated key keeps its place, takes the new value
            skipSpace();
            if (m_i >= m_s.size())
                return fail(QStringLiteral("unexpected end"));
            if (m_s[m_i] == u',') {
                ++m_i;
                continue;
            }
            if (m_s[m_i] == u'}') {
                ++m_i;
                return QCborValue(map);
            }
            return fail(QStringLiteral("expected ',' or '}'"));
        }
    }

    // [] returns before the loop; after a comma value() meets the ']' and rejects it, so [1,]
    // fails.
    std::optional<QCborValue> array(int depth)
    {
        ++m_i; // [
        QCborArray list;
        skipSpace();
        if (m_i < m_s.size() && m_s[m_i] == u']') {
            ++m_i;
            return QCborValue(list);
        }
        for (;;) {
            skipSpace();
            std::optional<QCborValue> v = value(depth + 1);
            if (!v)
                return std::nullopt;
            list.append(*v);
            skipSpace();
            if (m_i >= m_s.size())
                return fail(QStringLiteral("unexpected end"));
            if (m_s[m_i] == u',') {
                ++m_i;
                continue;
            }
            if (m_s[m_i] == u']') {
                ++m_i;
                return QCborValue(list);
            }
            return fail(QStringLiteral("expected ',' or ']'"));
        }
    }

    // -1 can't be mistaken for a result, which lies between 0 and 0xffff. m_i moves only when all
    // four digits are good: 20ac gives 0x20ac, while 20xz leaves it on the 2.
    int hex4()
    {
        if (m_i + 4 > m_s.size())
            return -1;
        int v = 0;
        for (int k = 0; k < 4; ++k) {
            const char16_t c = m_s[m_i + k].unicode();
            v <<= 4;
            if (c >= u'0' && c <= u'9')
                v |= c - u'0';
            else if (c >= u'a' && c <= u'f')
                v |= c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                v |= c - u'A' + 10;
            else
                return -1;
        }
        m_i += 4;
        return v;
    }

    // Takes m_i from the opening quote to behind the closing one. Plain text is copied in runs,
    // with runStart marking where the current one began: for a\nb it appends the run a, a line
    // feed and the run b.
    std::optional<QString> string()
    {
        ++m_i; // "
        QString out;
        qsizetype runStart = m_i;
        while (m_i < m_s.size()) {
            const char16_t c = m_s[m_i].unicode();
            if (c == u'"') {
                out += m_s.mid(runStart, m_i - runStart);
                ++m_i;
                return out;
            }
            if (c < 0x20)
                return fail(QStringLiteral("control character in a string"));
            if (c != u'\\') {
                ++m_i;
                continue;
            }
            out += m_s.mid(runStart, m_i - runStart);
            ++m_i;
            // The text ended on a backslash, which counts as an unterminated string.
            if (m_i >= m_s.size())
                break;
            // Steps past the escape's letter, so hex4() starts on the first digit.
            const char16_t e = m_s[m_i++].unicode();
            switch (e) {
            case u'"': out += u'"'; break;
            case u'\\': out += u'\\'; break;
            case u'/': out += u'/'; break;
            case u'b': out += u'\b'; break;
            case u'f': out += u'\f'; break;
            case u'n': out += u'\n'; break;
            case u'r': out += u'\r'; break;
            case u't': out += u'\t'; break;
            case u'u': {
                const int unit = hex4();
                if (unit < 0)
                    return fail(QStringLiteral("bad \\u escape"));
                // Adds one UTF-16 unit; the two escapes of a surrogate pair become one character
                // by standing next to each other in out.
                out += QChar(char16_t(unit));
                break;
            }
            default:
                return fail(QStringLiteral("bad escape"));
            }
            runStart = m_i;
        }
        return fail(QStringLiteral("unterminated string"));
    }

    // The syntax is checked character by character before QString converts the text, since its
    // conversions would also take a leading plus sign. When this succeeds, m_i is behind the last
    // character of the number.
    std::optional<QCborValue> number()
    {
        const qsizetype start = m_i;
        bool integral = true;
        if (m_s[m_i] == u'-')
            ++m_i;
        auto digits = [this] {
            const qsizetype from = m_i;
            while (m_i < m_s.size() && m_s[m_i] >= u'0' && m_s[m_i] <= u'9')
                ++m_i;
            return m_i - from;
        };
        // No digit may follow a leading 0, so 007 ends after the first one and fails in the
        // caller.
        if (m_i < m_s.size() && m_s[m_i] == u'0') {
            ++m_i;
        } else if (digits() == 0) {
            return fail(QStringLiteral("bad number"));
        }
        if (m_i < m_s.size() && m_s[m_i] == u'.') {
            integral = false;
            ++m_i;
            if (digits() == 0)
                return fail(QStringLiteral("bad number"));
        }
        if (m_i < m_s.size() && (m_s[m_i] == u'e' || m_s[m_i] == u'E')) {
            integral = false;
            ++m_i;
            if (m_i < m_s.size() && (m_s[m_i] == u'+' || m_s[m_i] == u'-'))
                ++m_i;
            if (digits() == 0)
                return fail(QStringLiteral("bad number"));
        }
        const QString text = m_s.mid(start, m_i - start).toString();
        bool ok = false;
        // Only a whole number outside the qint64 range gets past this block: 9223372036854775808,
        // one above the largest, is read as a double below.
        if (integral) {
            const qint64 n = text.toLongLong(&ok);
            if (ok)
                return QCborValue(n);
        }
        const double d = text.toDouble(&ok);
        // An overflow clears ok as well but gives an infinity, and that is kept: 1e400 parses, and
        // toText() prints it as null.
        if (!ok && !std::isinf(d))
            return fail(QStringLiteral("bad number"));
        return QCborValue(d);
    }

    QStringView m_s;
    qsizetype m_i = 0;
    QString m_error;
};

// Appends to out instead of returning strings, so nested values build up one text. Types without a
// branch of their own end as null.
void write(const QCborValue &v, QString &out)
{
    switch (v.type()) {
    case QCborValue::Map: {
        out += u'{';
        bool first = true;
        // toMap() returns a temporary, so a named copy is needed for begin() and end() to belong
        // to the same living map.
        const QCborMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!first)
                out += u',';
            first = false;
            // As a String value the name gets its quotes and escapes from the branch below.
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
        // An infinity or NaN has no JSON form and becomes null. The shortest precision writes 0.1
        // as 0.1 and still reads back as the same double.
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
    return Parser(text).run(error);
}

std::optional<QCborValue> parse(const QByteArray &utf8, QString *error)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The type has to be spelled out: decode() returns a proxy that does its work when converted
    // to QString, and hasError() must be asked after that.
    const QString text = decoder.decode(utf8);
    if (decoder.hasError()) {
        if (error)
            *error = QStringLiteral("not valid UTF-8");
        return std::nullopt;
    }
    // Offsets in errors refer to the decoded text, not to the bytes.
    return parse(QStringView(text), error);
}

QString toText(const QCborValue &value)
{
    QString out;
    write(value, out);
    return out;
}

} // namespace orv::orderedjson
