#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "features/bible/services/bible_db_error.h"
#include "features/bible/services/bible_records.h"
#include "platform/network/joined_download.h"
#include "platform/sql/sqlite_db.h"

namespace orv {

class ServiceLocator;

// (book name, chapter, verse) of a verse to look up by text.
struct BibleVerseRef
{
    QString bookName;
    int chapter = 0;
    int verse = 0;
};

// The one door to the downloaded Bible databases, one read-only file per version ("ckjv", the
// default, and "kjv") in the documents folder. The service never creates a file: a missing one
// is a readable error.
//
// Every query takes the version it reads; an empty version means the current one. Each version
// has its own connection, so one screen switching its version never pulls the file from under
// another screen. No connection is cached here: the SQLite layer keeps one per path, and a file
// replaced by a download is simply opened again on the next call.
class BibleDbService : public QObject
{
    Q_OBJECT
public:
    using Progress = std::function<void(double)>;

    // Puts the process's one service into the registry, which is the way to reach it
    // (getIt().get<BibleDbService>()). The service lives for the whole run and the registry does not own
    // it: a reset of the registry (between test cases) forgets the entry, not the service and its
    // connections, and registering again gives the same service.
    static void registerIn(ServiceLocator &registry);
    // Makes every download of a Bible file, the start-up one included, refuse a file that is
    // not a Bible. Called at start-up; the service's own creation calls it too.
    static void registerContentChecks();

    QString version() const { return m_version; }

    // The file of a version when its download address (PrefKey::bibleUrl) names none.
    static QString defaultFileName(const QString &version);
    static QString fileName(const QString &version);
    static QString filePath(const QString &version);

    QCoro::Task<std::shared_ptr<SqliteDatabase>> database(QString version = {});
    // Makes the version current and opens it; the open's error reaches the caller.
    QCoro::Task<> switchVersion(QString version);
    bool dbExists(const QString &version) const;

    QCoro::Task<SqlRows> getBooks(QString version = {});
    QCoro::Task<int> getVerseCount(QString bookName, int chapter, QString version = {});
    QCoro::Task<QList<BibleVerse>> getVerses(QString bookName, int chapter, QString version = {});
    QCoro::Task<std::optional<qint64>> getBookNumber(QString bookName, QString version = {});
    QCoro::Task<std::optional<SqlRow>> getAudioInfo(QString bookName, int chapter, QString version = {});
    QCoro::Task<SqlRows> getAudioChapters(QString bookName, QString version = {});
    QCoro::Task<BibleChapter> loadChapter(QString bookName, int chapter, QString version = {});
    QCoro::Task<std::optional<qint64>> getVerseId(QString bookName, int chapter, int verse, QString version = {});
    // Texts of whole chapters keyed "book|chapter|verse"; an empty map when the file is missing.
    QCoro::Task<QHash<QString, QString>> getVerseTexts(QString version, QList<BibleVerseRef> refs);

    // Downloads the version's file again and opens it; the version becomes the current one. The
    // working file stays in place until the new one has arrived whole and reads as a Bible
    // database. A second call for the same version while one runs joins it.
    QCoro::Task<> redownload(QString version, Progress progress = {});
    bool isDownloading(const QString &version) const;
    // Waits for the running download of the version (ours or the start-up check's) without
    // starting one, and reports its progress; false at once when none runs. Its failure is thrown.
    QCoro::Task<bool> joinDownload(QString version, Progress progress = {});
    // Progress (0..1) of the running download of the version, or a negative value.
    double downloadProgress(const QString &version) const;

signals:
    void downloadingChanged(const QString &version, bool running);
    void downloadProgressChanged(const QString &version, double progress);
    // A new file of the version is in place (readers reload).
    void databaseReplaced(const QString &version);

private:
    BibleDbService() = default;
    static BibleDbService &process();

    QString resolve(const QString &version) const { return version.isEmpty() ? m_version : version; }
    QCoro::Task<> runDownload(QString version, QString url, Progress report);

    QString m_version = QStringLiteral("ckjv");
    JoinedDownload<QString> m_downloads;
};

} // namespace orv
