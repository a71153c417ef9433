#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace orv {

// One row of the records exchange: the table it belongs to and its columns by name.
struct UnifiedListItem
{
    QString tableType;
    QVariantMap data;

    // {"tableType": …, "data": {…}}; integers stay JSON numbers, NULL becomes null.
    QJsonObject toJson() const;
    // Requires an object whose "tableType" is a text and whose "data" is an object; throws
    // std::invalid_argument otherwise. The data keeps its JSON values (checked later per table).
    static UnifiedListItem fromJson(const QJsonValue &value);
    // null → null, whole numbers → integers, other numbers → reals, texts → texts; anything
    // else keeps its own kind.
    static QVariant fromJsonValue(const QJsonValue &value);
};

} // namespace orv
