#pragma once

#include <QCoroTask>
#include <QJsonValue>
#include <QString>
#include <QUrl>

namespace orv {

// Talks to the catalog service and keeps what depends on it up to date: the message and hymn
// catalogs, the service settings in the preferences store, and the Bible and cross-reference
// databases. Stateless; create one where needed. With no catalog address configured every
// request fails quietly and the application works with what it stored before.
// Its tasks may outlive the object they were started on (it holds nothing).
class BootLoad
{
public:
    // Fetches the service settings and acts on them; never fails.
    QCoro::Task<> checkMessage();
    // Replaces the message catalog of the current source in one transaction; never fails.
    // True when a catalog arrived and was stored.
    QCoro::Task<bool> load();
    // Replaces the hymn catalog in one transaction; never fails. True when stored.
    QCoro::Task<bool> hymns();
    // Downloads one content database (see downloadContentDatabase); false for an empty
    // address or any failure, the old file kept.
    QCoro::Task<bool> downBible(QString url, QString defaultName = QStringLiteral("bible.db"));
    // Whether the file of that address is in the documents folder.
    static bool _bibleDbExists(const QString &url, const QString &defaultName = {});

    // The address of an operation: the configured base, "/?s=" and the operation.
    static QUrl operationUrl(const QString &operation);
    // Fetches one operation and hands back the value under "data"; throws on any failure.
    static QCoro::Task<QJsonValue> fetchData(QString operation);

    // The inactivity time-out of catalog requests (tests shorten it).
    static int requestTimeoutMs();
    static void setRequestTimeoutMs(int ms);
};

} // namespace orv
