#include "db_helpers/catalog_reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

#include <cmath>
#include <stdexcept>

#include "common/item_keys.h"

namespace orv {

namespace {

QString decimalText(const QJsonValue &v)
{
    const QVariant n = v.toVariant();
    if (n.typeId() == QMetaType::LongLong)
        return QString::number(n.toLongLong());
    const double d = v.toDouble();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

// A catalog value for a TEXT column: texts stay, numbers become decimal text, anything else
// (absent, null, lists, objects) is NULL.
QVariant columnText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return decimalText(v);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QVariant();
}

// An id is a whole number that names one row: the reader keeps integers written as such
// exactly; a number it holds as a real is taken only below 2^53, where each real is one
// integer (past it two ids would become one row, and a huge one does not convert at all).
QVariant rowId(const QJsonValue &v)
{
    if (v.isDouble()) {
        const QVariant n = v.toVariant();
        if (n.typeId() == QMetaType::LongLong)
            return n.toLongLong();
        constexpr double kExact = 9007199254740992.0; // 2^53
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < kExact)
            return qint64(d);
        throw std::runtime_error("catalog item id is not an exact whole number");
    }
    if (v.isString()) {
        bool ok = false;
        const qint64 id = v.toString().toLongLong(&ok);
        if (ok)
            return id;
    }
    if (v.isUndefined() || v.isNull())
        return QVariant();
    throw std::runtime_error("catalog item id is not a whole number");
}

// Where a column's value comes from.
struct Source
{
    enum Kind { None, Id, Category, Field } kind = None;
    QString field;
};

// A message item names three of its fields apart from their columns; a hymn item names each
// as its column.
QList<Source> sources(const QString &category, const QStringList &columns)
{
    QList<Source> out;
    out.reserve(columns.size());
    for (const QString &c : columns) {
        if (c == ItemKey::id) {
            out.append(Source{Source::Id, {}});
        } else if (category.isEmpty()) {
            static const QStringList hymnFields{ItemKey::category, ItemKey::number,  ItemKey::title,   ItemKey::artist,
                                                ItemKey::album,    ItemKey::license, ItemKey::artUri,  ItemKey::url,
                                                ItemKey::hymnPic,  ItemKey::lyric1,  ItemKey::lyric2};
            out.append(hymnFields.contains(c) ? Source{Source::Field, c} : Source{});
        } else if (c == ItemKey::category) {
            out.append(Source{Source::Category, {}});
        } else if (c == ItemKey::artist) {
            out.append(Source{Source::Field, QStringLiteral("speaker")});
        } else if (c == ItemKey::license) {
            out.append(Source{Source::Field, QStringLiteral("address")});
        } else if (c == ItemKey::album) {
            out.append(Source{Source::Field, QStringLiteral("year")});
        } else if (c == ItemKey::number || c == ItemKey::title || c == ItemKey::artUri || c == ItemKey::url ||
                   c == ItemKey::lyric1 || c == ItemKey::lyric2) {
            out.append(Source{Source::Field, c});
        } else {
            out.append(Source{});
        }
    }
    return out;
}

} // namespace

QList<QVariant> CatalogReply::rows(const QByteArray &body, const QString &category, const QStringList &columns)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw std::runtime_error("the catalog reply is not a JSON object");
    const QJsonValue data = doc.object().value(QLatin1String("data"));
    if (!data.isArray())
        throw std::runtime_error("the catalog reply holds no list under data");
    const QJsonArray items = data.toArray();
    const QList<Source> from = sources(category, columns);
    QList<QVariant> out;
    out.reserve(items.size() * from.size());
    for (const QJsonValue &v : items) {
        if (!v.isObject())
            throw std::runtime_error("a catalog item is not an object");
        const QJsonObject o = v.toObject();
        for (const Source &s : from) {
            switch (s.kind) {
            case Source::None: out.append(QVariant()); break;
            case Source::Id: out.append(rowId(o.value(ItemKey::id))); break;
            case Source::Category: out.append(category); break;
            case Source::Field: out.append(columnText(o.value(s.field))); break;
            }
        }
    }
    return out;
}

QString CatalogReply::requiredText(const QJsonObject &o, const char *field)
{
    const QJsonValue v = o.value(QLatin1String(field));
    if (!v.isString())
        throw std::runtime_error(std::string("settings field missing or not a text: ") + field);
    return v.toString();
}

std::optional<QString> CatalogReply::optionalText(const QJsonObject &o, const char *field, bool numbersAllowed)
{
    const QJsonValue v = o.value(QLatin1String(field));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (v.isString())
        return v.toString();
    if (numbersAllowed && v.isDouble())
        return decimalText(v);
    throw std::runtime_error(std::string("settings field not a text: ") + field);
}

} // namespace orv
