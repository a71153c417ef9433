#include "db_helpers/boot_load.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QVariantMap>

#include <cmath>
#include <optional>

#include "common/app_options.h"
#include "common/item_keys.h"
#include "common/pref_keys.h"
#include "db_helpers/app_preferences.h"
#include "db_helpers/catalog_events.h"
#include "db_helpers/catalog_reply.h"
#include "db_helpers/content_files.h"
#include "db_helpers/sql_manager.h"
#include "platform/network/http_client.h"
#include "platform/system/memory_release.h"
#include "platform/files/preferences.h"

Q_LOGGING_CATEGORY(lcBootLoad, "orvella.bootload", QtWarningMsg)

namespace orv {

namespace {

int &timeoutSetting()
{
    static int ms = http::kJsonTimeoutMs;
    return ms;
}

// Replaces a catalog table by the list under "data" of a raw reply, all in one transaction on
// the database worker (parsing included, so a large catalog does not hold up the GUI thread).
// A reply without a list under "data", an element that is no object or a failing insert
// throws before the commit: the old rows stay.
QCoro::Task<int> replaceCatalog(QString table, QByteArray body, QString category)
{
    auto t = SqlManager::transaction([table, body = std::move(body), category](CatalogTx &tx) {
        const QStringList &names = CatalogSql::columns(table);
        const QList<QVariant> rows = CatalogReply::rows(body, category, names);
        const qsizetype width = names.size();
        const qsizetype idColumn = names.indexOf(ItemKey::id);
        const QString sql =
            QStringLiteral("INSERT OR REPLACE INTO %1(%2) VALUES(%3)")
                .arg(table, names.join(QLatin1Char(',')),
                     QStringList(QList<QString>(width, QStringLiteral("?"))).join(QLatin1Char(',')));
        tx.deleteAll(table);
        // Rows the service gave an id go in first; the rows without one follow, and SQLite
        // gives each an id above every stored one. Inserted in reply order, a row without an
        // id could take an id that a later row names, and that row would replace it.
        for (const bool withId : {true, false}) {
            for (qsizetype at = 0; at < rows.size(); at += width) {
                const QVariant *row = rows.constData() + at;
                if (row[idColumn].isValid() != withId)
                    continue;
                tx.connection().execute(sql, row, width); // a missing id binds NULL: SQLite assigns one
            }
        }
        return int(rows.size() / width);
    });
    co_return co_await t;
}

// A reply from this size on leaves enough freed memory behind to hand back.
constexpr qsizetype kReturnedReplyBytes = 4 * 1024 * 1024;

// Each reload of a table takes a ticket; a reply that arrives after a later reload of the
// same table has started is dropped, so a slow answer for an old source cannot overwrite the
// catalog of the new one.
quint64 nextTicket(const QString &table, bool take)
{
    static QHash<QString, quint64> tickets;
    return take ? ++tickets[table] : tickets.value(table);
}

QCoro::Task<bool> reloadCatalog(QString operation, QString table, QString category)
{
    const quint64 ticket = nextTicket(table, true);
    bool reloaded = false;
    qsizetype replyBytes = 0;
    try {
        auto fetched = http::get(BootLoad::operationUrl(operation), timeoutSetting());
        QByteArray body = co_await fetched;
        replyBytes = body.size();
        if (nextTicket(table, false) != ticket) {
            qCDebug(lcBootLoad) << operation << "superseded by a later reload";
        } else {
            auto stored = replaceCatalog(table, std::move(body), category);
            const int n = co_await stored;
            CatalogEvents::announce(table);
            qCDebug(lcBootLoad) << table << "reloaded with" << n << "rows";
            reloaded = true;
        }
    } catch (const std::exception &e) {
        qCDebug(lcBootLoad) << operation << "not reloaded:" << e.what();
    }
    // The reply and its parsed rows are freed by now. After a large one their memory goes back
    // to the system instead of staying with the process; after a smaller one it stays for the
    // next reload, which would otherwise fault it all in again.
    if (replyBytes >= kReturnedReplyBytes) {
        auto returned = returnFreedMemoryOffThread();
        co_await returned;
    }
    co_return reloaded;
}

} // namespace

int BootLoad::requestTimeoutMs()
{
    return timeoutSetting();
}

void BootLoad::setRequestTimeoutMs(int ms)
{
    timeoutSetting() = ms;
}

QUrl BootLoad::operationUrl(const QString &operation)
{
    QString base = AppOptions::current().catalogUrl.trimmed();
    if (base.isEmpty())
        throw HttpError(QStringLiteral("no catalog service address is configured"));
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QUrl u(base + QStringLiteral("/"));
    u.setQuery(QStringLiteral("s=") + QString::fromLatin1(QUrl::toPercentEncoding(operation)));
    return u;
}

QCoro::Task<QJsonValue> BootLoad::fetchData(QString operation)
{
    auto fetched = http::getJson(operationUrl(operation), timeoutSetting());
    const QJsonValue reply = co_await fetched;
    if (!reply.isObject())
        throw HttpError(QStringLiteral("the reply of %1 is not a JSON object").arg(operation));
    co_return reply.toObject().value(QLatin1String("data"));
}

QCoro::Task<bool> BootLoad::load()
{
    const QString source = messageSource();
    QString op = QStringLiteral("Message.Message.List");
    if (source == PrefValue::source128k)
        op = QStringLiteral("Message.Message128.List");
    else if (source == PrefValue::source32ke)
        op = QStringLiteral("Message.Messageen.List");
    const QString category = source == PrefValue::source32ke ? QStringLiteral("message-en")
                                                             : QStringLiteral("message-zh");
    auto t = reloadCatalog(op, QStringLiteral("message"), category);
    co_return co_await t;
}

QCoro::Task<bool> BootLoad::hymns()
{
    auto t = reloadCatalog(QStringLiteral("Hymns.Hymns.List"), QStringLiteral("hymns"), QString());
    co_return co_await t;
}

QCoro::Task<bool> BootLoad::downBible(QString url, QString defaultName)
{
    auto t = downloadContentDatabase(url, defaultName);
    co_return co_await t;
}

bool BootLoad::_bibleDbExists(const QString &url, const QString &defaultName)
{
    return contentFileExists(url, defaultName);
}

QCoro::Task<> BootLoad::checkMessage()
{
    // Callers may start this on a temporary; nothing below touches `this` after the first
    // suspension, the later calls go through an instance of the coroutine's own.
    BootLoad self;
    Preferences &prefs = Preferences::instance();
    try {
        // 1. What was stored before.
        const QString storedMessage = prefs.stringOr(PrefKey::messageVersion);
        const QString storedCkjv = prefs.stringOr(PrefKey::ckjvBibleVer);
        const QString storedKjv = prefs.stringOr(PrefKey::kjvBibleVer);
        const QString storedCro = prefs.stringOr(PrefKey::messageCroVer);

        // 2. The settings.
        auto fetched = fetchData(QStringLiteral("Message.Setting.Wechat"));
        const QJsonValue data = co_await fetched;
        if (!data.isObject())
            throw std::runtime_error("the settings reply holds no object under data");
        const QJsonObject s = data.toObject();

        // 3. The agent service; each value is stored as soon as it is known good.
        prefs.setString(PrefKey::aiBaseUrl, CatalogReply::requiredText(s, "aiBaseUrl"));
        prefs.setString(PrefKey::agentId, CatalogReply::requiredText(s, "agentId"));

        // 4. The message text databases (English falls back to Chinese) and the crossrefs.
        const std::optional<QString> zhVer = CatalogReply::optionalText(s, "messageZhVer", true);
        const std::optional<QString> zhUrl = CatalogReply::optionalText(s, "messageZhUrl", true);
        const std::optional<QString> enVer = CatalogReply::optionalText(s, "messageEnVer", true);
        const std::optional<QString> enUrl = CatalogReply::optionalText(s, "messageEnUrl", true);
        const QString croUrl = CatalogReply::optionalText(s, "messageCrossrefsUrl", false).value_or(QString());
        prefs.setString(PrefKey::messageCroUrl, croUrl);
        prefs.setString(PrefKey::messageZhVer, zhVer.value_or(QString()));
        prefs.setString(PrefKey::messageZhUrl, zhUrl.value_or(QString()));
        prefs.setString(PrefKey::messageEnVer, enVer ? *enVer : zhVer.value_or(QString()));
        prefs.setString(PrefKey::messageEnUrl, enUrl ? *enUrl : zhUrl.value_or(QString()));

        // 5. Audio Bible items.
        prefs.setString(PrefKey::bibleImg, CatalogReply::requiredText(s, "bibleImg"));
        prefs.setString(PrefKey::bibleArtist, CatalogReply::requiredText(s, "bibleArtist"));

        // 6. The message catalog; its version is kept only once the catalog is stored, so a
        //    failed reload is tried again at the next check. A catalog table without rows is
        //    reloaded whatever version the preferences hold: the database may have been lost
        //    or made anew while the preferences kept the version of the catalog it had.
        const QString message = CatalogReply::requiredText(s, "message");
        qint64 stored = -1; // unknown when the count fails: the version alone decides then
        try {
            auto counted = SqlManager().queryCount();
            stored = co_await counted;
        } catch (const std::exception &e) {
            qCDebug(lcBootLoad) << "the message catalog could not be counted:" << e.what();
        }
        if (message != storedMessage || stored == 0) {
            auto loaded = self.load();
            const bool ok = co_await loaded;
            if (ok)
                prefs.setString(PrefKey::messageVersion, message);
        }

        // 7. The download addresses.
        const QString ckjvUrl = CatalogReply::optionalText(s, "ckjvBibleUrl", false).value_or(QString());
        const QString kjvUrl = CatalogReply::optionalText(s, "kjvBibleUrl", false).value_or(QString());

        // 8, 9. The Bibles; 10. the cross-references.
        struct Kind
        {
            const char *versionField;
            const QString &versionKey;
            const QString &urlKey;
            QString url;
            QString stored;
            QString defaultName;
        };
        const Kind kinds[] = {
            {"ckjvBibleVer", PrefKey::ckjvBibleVer, PrefKey::ckjvBibleUrl, ckjvUrl, storedCkjv,
             QStringLiteral("bible-ckjv.db")},
            {"kjvBibleVer", PrefKey::kjvBibleVer, PrefKey::kjvBibleUrl, kjvUrl, storedKjv,
             QStringLiteral("bible-kjv.db")},
            {"messageCrossrefsVer", PrefKey::messageCroVer, PrefKey::messageCroUrl, croUrl, storedCro,
             QStringLiteral("message-crossrefs.db")},
        };
        for (const Kind &k : kinds) {
            const QString version = CatalogReply::optionalText(s, k.versionField, false).value_or(QString());
            if (version == k.stored && _bibleDbExists(k.url, k.defaultName))
                continue;
            prefs.setString(k.urlKey, k.url);
            auto downloaded = self.downBible(k.url, k.defaultName);
            const bool ok = co_await downloaded;
            if (ok)
                prefs.setString(k.versionKey, version);
        }
    } catch (const std::exception &e) {
        qCDebug(lcBootLoad) << "catalog check ended:" << e.what();
    }
}

} // namespace orv
