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

QVariantMap messageRow(const QJsonObject &o, const QString &category)
{
    QVariantMap r;
    const QVariant id = rowId(o.value(ItemKey::id));
    if (id.isValid())
        r.insert(ItemKey::id, id);
    r.insert(ItemKey::category, category);
    r.insert(ItemKey::number, columnText(o.value(ItemKey::number)));
    r.insert(ItemKey::title, columnText(o.value(ItemKey::title)));
    r.insert(ItemKey::artist, columnText(o.value(QLatin1String("speaker"))));
    r.insert(ItemKey::license, columnText(o.value(QLatin1String("address"))));
    r.insert(ItemKey::album, columnText(o.value(QLatin1String("year"))));
    r.insert(ItemKey::artUri, columnText(o.value(ItemKey::artUri)));
    r.insert(ItemKey::url, columnText(o.value(ItemKey::url)));
    r.insert(ItemKey::lyric1, columnText(o.value(ItemKey::lyric1)));
    r.insert(ItemKey::lyric2, columnText(o.value(ItemKey::lyric2)));
    return r;
}

QVariantMap hymnRow(const QJsonObject &o)
{
    QVariantMap r;
    const QVariant id = rowId(o.value(ItemKey::id));
    if (id.isValid())
        r.insert(ItemKey::id, id);
    for (const QString &c :
         {ItemKey::category, ItemKey::number, ItemKey::title, ItemKey::artist, ItemKey::album, ItemKey::license,
          ItemKey::artUri, ItemKey::url, ItemKey::hymnPic, ItemKey::lyric1, ItemKey::lyric2})
        r.insert(c, columnText(o.value(c)));
    return r;
}

} // namespace

QList<QVariantMap> CatalogReply::rows(const QByteArray &body, const QString &category)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw std::runtime_error("the catalog reply is not a JSON object");
    const QJsonValue data = doc.object().value(QLatin1String("data"));
    if (!data.isArray())
        throw std::runtime_error("the catalog reply holds no list under data");
    const QJsonArray items = data.toArray();
    QList<QVariantMap> out;
    out.reserve(items.size());
    for (const QJsonValue &v : items) {
        if (!v.isObject())
            throw std::runtime_error("a catalog item is not an object");
        out.append(category.isEmpty() ? hymnRow(v.toObject()) : messageRow(v.toObject(), category));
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
