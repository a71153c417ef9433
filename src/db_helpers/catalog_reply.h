#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace orv {

// Reads what the catalog service answers: the rows of a catalog reply and the fields of the
// settings reply. Everything here throws std::runtime_error on a reply it cannot take whole.
class CatalogReply
{
public:
    // The rows of the list under "data", each as its values for the given columns, in their
    // order, one row after the other: message rows carry `category`, hymn rows (category empty)
    // their own; a column the item has no field for is invalid (NULL). An id must be an exact
    // whole number; a missing one leaves the id column invalid.
    static QList<QVariant> rows(const QByteArray &body, const QString &category, const QStringList &columns);

    // A required settings field: present and a text.
    static QString requiredText(const QJsonObject &o, const char *field);
    // An optional one: absent or null gives nothing; a text is itself; a number becomes its
    // decimal text when numbers are allowed; anything else throws.
    static std::optional<QString> optionalText(const QJsonObject &o, const char *field, bool numbersAllowed);
};

} // namespace orv
