#include "platform/network/ordered_json.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>
#include <QHash>
#include <QStringDecoder>
#include <cmath>
#include <limits>
#include <vector>

namespace orv::orderedjson {

namespace {

// The value as read, before it becomes CBOR. QCborMap looks a key up by walking its members, so
// building an object member by member costs the square of its size; the parser keeps each
// object's members in a list beside a hash of their names instead, and the whole tree becomes
// CBOR in one pass at the end.
struct Node
{
    enum class Kind { Null, True, False, Integer, Double, String, Array, Object };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    QString text; // a string's value
    std::vector<Node> items; // an array's elements, an object's values
    std::vector<QString> keys; // an object's names, beside its values
};

// Objects up to this size find a repeated name by walking their names; larger ones keep a hash.
constexpr std::size_t kWalkedMembers = 16;

void encode(const Node &n, QCborStreamWriter &w)
{
    switch (n.kind) {
    case Node::Kind::Null: w.append(nullptr); return;
    case Node::Kind::True: w.append(true); return;
    case Node::Kind::False: w.append(false); return;
    case Node::Kind::Integer: w.append(n.integer); return;
    case Node::Kind::Double: w.append(n.real); return;
    case Node::Kind::String: w.append(QStringView(n.text)); return;
    case Node::Kind::Array:
        w.startArray(quint64(n.items.size()));
        for (const Node &item : n.items)
            encode(item, w);
        w.endArray();
        return;
    case Node::Kind::Object:
        w.startMap(quint64(n.items.size()));
        for (std::size_t i = 0; i < n.items.size(); ++i) {
            w.append(QStringView(n.keys[i]));
            encode(n.items[i], w);
        }
        w.endMap();
        return;
    }
}

class Parser
{
public:
    explicit Parser(QStringView text) : m_s(text) {}

    std::optional<QCborValue> run(QString *error)
    {
        skipSpace();
        Node root;
        bool ok = value(0, root);
        if (ok) {
            skipSpace();
            if (m_i != m_s.size())
                ok = fail(QStringLiteral("unexpected text after the value"));
        }
        if (!ok) {
            if (error)
                *error = QStringLiteral("%1 at offset %2").arg(m_error).arg(m_i);
            return std::nullopt;
        }
        switch (root.kind) {
        // Scalars need no detour through CBOR.
        case Node::Kind::Null: return QCborValue(nullptr);
        case Node::Kind::True: return QCborValue(true);
        case Node::Kind::False: return QCborValue(false);
        case Node::Kind::Integer: return QCborValue(root.integer);
        case Node::Kind::Double: return QCborValue(root.real);
        case Node::Kind::String: return QCborValue(root.text);
        default: break;
        }
        QByteArray cbor;
        {
            QCborStreamWriter w(&cbor);
            encode(root, w);
        }
        root = Node();
        return QCborValue::fromCbor(cbor);
    }

private:
    bool fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = why;
        return false;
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

    bool literal(QStringView word)
    {
        if (m_s.mid(m_i, word.size()) != word)
            return false;
        m_i += word.size();
        return true;
    }

    bool value(int depth, Node &out)
    {
        if (depth > kMaxDepth)
            return fail(QStringLiteral("nested too deeply"));
        if (m_i >= m_s.size())
            return fail(QStringLiteral("unexpected end"));
        const char16_t c = m_s[m_i].unicode();
        switch (c) {
        case u'{': return object(depth, out);
        case u'[': return array(depth, out);
        case u'"': {
            std::optional<QString> s = string();
            if (!s)
                return false;
            out.kind = Node::Kind::String;
            out.text = std::move(*s);
            return true;
        }
        case u't':
            if (literal(u"true")) {
                out.kind = Node::Kind::True;
                return true;
            }
            break;
        case u'f':
            if (literal(u"false")) {
                out.kind = Node::Kind::False;
                return true;
            }
            break;
        case u'n':
            if (literal(u"null")) {
                out.kind = Node::Kind::Null;
                return true;
            }
            break;
        default:
            if (c == u'-' || (c >= u'0' && c <= u'9'))
                return number(out);
        }
        return fail(QStringLiteral("unexpected character"));
    }

    bool object(int depth, Node &out)
    {
        ++m_i; // {
        out.kind = Node::Kind::Object;
        QHash<QString, std::size_t> index; // once the object outgrows kWalkedMembers
        skipSpace();
        if (m_i < m_s.size() && m_s[m_i] == u'}') {
            ++m_i;
            return true;
        }
        for (;;) {
            skipSpace();
            if (m_i >= m_s.size() || m_s[m_i] != u'"')
                return fail(QStringLiteral("expected a member name"));
            std::optional<QString> key = string();
            if (!key)
                return false;
            skipSpace();
            if (m_i >= m_s.size() || m_s[m_i] != u':')
                return fail(QStringLiteral("expected ':'"));
            ++m_i;
            skipSpace();
            Node v;
            if (!value(depth + 1, v))
                return false;
            // A repeated key keeps its place and takes the new value.
            std::size_t found = out.keys.size();
            if (out.keys.size() <= kWalkedMembers) {
                for (std::size_t k = 0; k < out.keys.size(); ++k) {
                    if (out.keys[k] == *key) {
                        found = k;
                        break;
                    }
                }
            } else {
                if (index.isEmpty()) {
                    for (std::size_t k = 0; k < out.keys.size(); ++k)
                        index.insert(out.keys[k], k);
                }
                found = index.value(*key, out.keys.size());
            }
            if (found < out.keys.size()) {
                out.items[found] = std::move(v);
            } else {
                if (!index.isEmpty())
                    index.insert(*key, out.keys.size());
                out.keys.push_back(std::move(*key));
                out.items.push_back(std::move(v));
            }
            skipSpace();
            if (m_i >= m_s.size())
                return fail(QStringLiteral("unexpected end"));
            if (m_s[m_i] == u',') {
                ++m_i;
                continue;
            }
            if (m_s[m_i] == u'}') {
                ++m_i;
                return true;
            }
            return fail(QStringLiteral("expected ',' or '}'"));
        }
    }

    bool array(int depth, Node &out)
    {
        ++m_i; // [
        out.kind = Node::Kind::Array;
        skipSpace();
        if (m_i < m_s.size() && m_s[m_i] == u']') {
            ++m_i;
            return true;
        }
        for (;;) {
            skipSpace();
            Node v;
            if (!value(depth + 1, v))
                return false;
            out.items.push_back(std::move(v));
            skipSpace();
            if (m_i >= m_s.size())
                return fail(QStringLiteral("unexpected end"));
            if (m_s[m_i] == u',') {
                ++m_i;
                continue;
            }
            if (m_s[m_i] == u']') {
                ++m_i;
                return true;
            }
            return fail(QStringLiteral("expected ',' or ']'"));
        }
    }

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
            if (c < 0x20) {
                fail(QStringLiteral("control character in a string"));
                return std::nullopt;
            }
            if (c != u'\\') {
                ++m_i;
                continue;
            }
            out += m_s.mid(runStart, m_i - runStart);
            ++m_i;
            if (m_i >= m_s.size())
                break;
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
                if (unit < 0) {
                    fail(QStringLiteral("bad \\u escape"));
                    return std::nullopt;
                }
                out += QChar(char16_t(unit));
                break;
            }
            default: fail(QStringLiteral("bad escape")); return std::nullopt;
            }
            runStart = m_i;
        }
        fail(QStringLiteral("unterminated string"));
        return std::nullopt;
    }

    bool number(Node &out)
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
        if (integral) {
            const qint64 n = text.toLongLong(&ok);
            if (ok) {
                out.kind = Node::Kind::Integer;
                out.integer = n;
                return true;
            }
        }
        const double d = text.toDouble(&ok);
        if (!ok && !std::isinf(d))
            return fail(QStringLiteral("bad number"));
        out.kind = Node::Kind::Double;
        out.real = d;
        return true;
    }

    QStringView m_s;
    qsizetype m_i = 0;
    QString m_error;
};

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
    const QString text = decoder.decode(utf8);
    if (decoder.hasError()) {
        if (error)
            *error = QStringLiteral("not valid UTF-8");
        return std::nullopt;
    }
    return parse(QStringView(text), error);
}

QString toText(const QCborValue &value)
{
    QString out;
    write(value, out);
    return out;
}

} // namespace orv::orderedjson
