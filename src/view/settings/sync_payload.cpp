/*
 * Turns the list text of a record exchange into checked rows, and rows into such text. decode()
 * picks the form by the first character that is not blank: a bracket or brace means JSON, anything
 * else a comma list of numbers. JSON broken as a whole throws, while a single bad item is skipped
 * and the rest kept.
 */
#include "view/settings/sync_payload.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>

#include <cstdio>

#include "view/settings/sync_tables.h"

// The threshold is warning, so the qCDebug() lines about dropped keys and rows appear only when
// debug output is enabled for this category.
Q_LOGGING_CATEGORY(lcDataSync, "orvella.datasync", QtWarningMsg)

namespace orv {

namespace {

// Writes straight to stderr, so unlike the debug lines it does not depend on the logging rules.
void printSkipped(const QString &type)
{
    const QByteArray line = (QStringLiteral("未知表类型: ") + type + QStringLiteral("，跳过该数据\n")).toUtf8();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

// Null passes and stays null. A bool, list or map does not, and makes cleanRow() give up the whole
// row.
bool storable(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::QString: return true;
    default: return false;
    }
}

} // namespace

// Decoding fills the containers of one form only, so the sum needs no look at the form.
int SyncPayload::rowCount() const
{
    int n = int(legacyNumbers.size());
    for (const auto &rows : local)
        n += int(rows.size());
    for (const auto &rows : annotations)
        n += int(rows.size());
    return n;
}

// A key that is no column costs only itself, whereas a column with an unstorable value costs the
// row, reported as nullopt.
std::optional<QVariantMap> SyncPayload::cleanRow(const QString &type, const QVariantMap &data)
{
    const QStringList cols = SyncTables::columns(type);
    QVariantMap row;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        if (!cols.contains(it.key())) {
            qCDebug(lcDataSync) << "dropped the key" << it.key().left(80) << "of a" << type << "row";
            continue;
        }
        if (!storable(it.value())) {
            qCDebug(lcDataSync) << "skipped a" << type << "row: the value of" << it.key() << "is not storable";
            return std::nullopt;
        }
        row.insert(it.key(), it.value());
    }
    // Fills in only a missing key; a lang that is present, even as null, stays as it came.
    if (type == QLatin1String("listened") && !row.contains(QStringLiteral("lang")))
        row.insert(QStringLiteral("lang"), QStringLiteral("zh"));
    return row;
}

SyncPayload SyncPayload::decode(const QString &listText)
{
    SyncPayload p;
    const QString head = listText.trimmed();
    // A leading brace is taken as JSON too, so a lone object is refused as no list instead of
    // being split at its commas.
    if (head.startsWith(QLatin1Char('[')) || head.startsWith(QLatin1Char('{'))) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(listText.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            throw SyncFormatError("the list text is not valid JSON: " + error.errorString().toStdString());
        if (!doc.isArray())
            throw SyncFormatError("the list text is not a list");
        p.form = Form::Current;
        const QJsonArray items = doc.array();
        for (const QJsonValue &element : items) {
            UnifiedListItem item;
            try {
                item = UnifiedListItem::fromJson(element);
            } catch (const std::invalid_argument &) {
                // An element that is no object gives an empty one here, so its type prints as
                // empty text.
                const QJsonValue t = element.toObject().value(QLatin1String("tableType"));
                printSkipped(t.isString() ? t.toString() : QString());
                continue;
            }
            const bool isLocal = SyncTables::isLocal(item.tableType);
            const bool isAnnotation = !isLocal && SyncTables::isAnnotation(item.tableType);
            if (!isLocal && !isAnnotation) {
                printSkipped(item.tableType);
                continue;
            }
            // Set before the row is checked, so annotations count as present even if all their
            // rows are refused.
            if (isAnnotation)
                p.hasAnnotations = true;
            std::optional<QVariantMap> row = cleanRow(item.tableType, item.data);
            if (!row)
                continue;
            (isLocal ? p.local : p.annotations)[item.tableType].append(std::move(*row));
        }
        return p;
    }
    p.form = Form::Legacy;
    const QStringList entries = listText.split(QLatin1Char(','));
    for (const QString &e : entries) {
        // "00-1,12-3,,25-2" leaves just "12-3".
        if (e.isEmpty() || e.startsWith(QLatin1String("00-")) || e.startsWith(QLatin1String("25-")))
            continue;
        p.legacyNumbers.append(e);
    }
    return p;
}

// No items give "[]", which decode() reads back as the current form without rows.
QByteArray SyncPayload::encode(const QList<UnifiedListItem> &items)
{
    QJsonArray list;
    for (const UnifiedListItem &item : items)
        list.append(item.toJson());
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

} // namespace orv
