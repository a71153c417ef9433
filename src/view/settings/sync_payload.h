#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

#include "view/settings/unified_list_item.h"

namespace orv {

// A downloaded list text that can't be used; nothing may be replaced from it.
class SyncFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A downloaded list, decoded and checked in full before anything is stored.
struct SyncPayload
{
    enum class Form { Current, Legacy };

    Form form = Form::Current;
    // Current form: the rows of each local table, by table name, and of each annotation
    // key, in the order they came.
    QHash<QString, QList<QVariantMap>> local;
    QHash<QString, QList<QVariantMap>> annotations;
    // Whether any annotation item came at all (only then are the annotation tables replaced).
    bool hasAnnotations = false;
    // Legacy form: the message numbers to mark listened (language "zh").
    QStringList legacyNumbers;

    int rowCount() const;

    // A text that starts with "[" or "{" is read as the current form only: it must be a JSON
    // list (SyncFormatError otherwise); elements that are not items, items of an unknown type
    // and rows with values other than null, integer, real or text are skipped. Any other text
    // is the legacy form: numbers separated by ",", without those starting with "00-" or
    // "25-" and without empty ones.
    static SyncPayload decode(const QString &listText);

    // The row as its table takes it: only the table's columns (others dropped and logged),
    // "lang" "zh" added to a listened row without one. None when a value is not null,
    // integer, real or text.
    static std::optional<QVariantMap> cleanRow(const QString &type, const QVariantMap &data);

    // The upload's "list" text: the items as a compact JSON list.
    static QByteArray encode(const QList<UnifiedListItem> &items);
};

} // namespace orv
