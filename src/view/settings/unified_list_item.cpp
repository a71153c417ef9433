/*
 * Converts one exchanged row between its column map and its JSON object. toJson reduces each value
 * to null, a number or a text; fromJson checks the outer shape and passes each column through
 * fromJsonValue. Which tables and columns are allowed is not decided here.
 */
#include "view/settings/unified_list_item.h"

#include <stdexcept>

namespace orv {

QJsonObject UnifiedListItem::toJson() const
{
    QJsonObject row;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        const QVariant &v = it.value();
        // Tested before the type switch, whose default would write a missing value as an empty
        // text.
        if (!v.isValid() || v.isNull()) {
            row.insert(it.key(), QJsonValue(QJsonValue::Null));
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long: row.insert(it.key(), QJsonValue(v.toLongLong())); break;
        case QMetaType::Double:
        case QMetaType::Float: row.insert(it.key(), QJsonValue(v.toDouble())); break;
        // Written as 1 or 0, so a flag comes back from fromJsonValue as an integer and not as a
        // boolean.
        case QMetaType::Bool: row.insert(it.key(), QJsonValue(v.toBool() ? 1 : 0)); break;
        default: row.insert(it.key(), QJsonValue(v.toString()));
        }
    }
    return QJsonObject{{QStringLiteral("tableType"), tableType}, {QStringLiteral("data"), row}};
}

UnifiedListItem UnifiedListItem::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        throw std::invalid_argument("a list item is not an object");
    const QJsonObject o = value.toObject();
    const QJsonValue type = o.value(QLatin1String("tableType"));
    const QJsonValue data = o.value(QLatin1String("data"));
    if (!type.isString())
        throw std::invalid_argument("a list item's tableType is not a text");
    if (!data.isObject())
        throw std::invalid_argument("a list item's data is not an object");
    UnifiedListItem item{type.toString(), {}};
    const QJsonObject row = data.toObject();
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        item.data.insert(it.key(), fromJsonValue(it.value()));
    return item;
}

QVariant UnifiedListItem::fromJsonValue(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QVariant();
    case QJsonValue::Double: {
        // Whole numbers come back as integers, as they were stored.
        const double d = v.toDouble();
        // toInteger gives 0 for a number that is not whole or doesn't fit, so 2.5 compares 0.0
        // with 2.5 and stays a real, while 3.0 becomes 3. Returning i and not d keeps large ids
        // exact: 9007199254740993 rounds to 9007199254740992 as a double, the comparison still
        // matches, and the exact integer is returned.
        const qint64 i = v.toInteger();
        if (double(i) == d)
            return QVariant(i);
        return QVariant(d);
    }
    case QJsonValue::String: return QVariant(v.toString());
    default:
        // Booleans, arrays and objects keep their kind, so the table check can refuse them.
        return v.toVariant();
    }
}

} // namespace orv
