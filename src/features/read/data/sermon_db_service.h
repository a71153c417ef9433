#pragma once

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "features/read/data/read_models.h"
#include "platform/sql/sqlite_db.h"

namespace orv {

class ServiceLocator;

// How SermonDbService::search answers a query.
struct SermonSearchPlan
{
    enum class Kind { Nothing, FullText, Pattern };
    Kind kind = Kind::Nothing;
    QString text; // the query trimmed, as typed
    QString phrase; // the full-text words: text with its double quotes turned into blanks, trimmed
    QString match; // the FTS5 phrase: phrase in double quotes; empty when phrase is
    QString like; // the pattern: "%" + text + "%", quotes and all
};

// The message text databases, one read-only file per language ("zh", the default, and "en")
// in the documents folder, never created here: a missing file is a readable error.
//
// One service serves every reading screen; its language is the one the screens read. Each
// language has its own connection and each read runs on the language current when it was
// issued, so a switch never pulls a file from under a read already on its way. The connection
// of the current language is kept once open and answers every read until the language changes
// or close() drops it: a download address changed meanwhile (a new file name) does not take the
// open file from a reader. The SQLite layer holds one connection per path (callers that arrive
// while it opens share the one pending open).
class SermonDbService
{
public:
    // Puts the process's one service into the registry, which is the way to reach it
    // (getIt().get<SermonDbService>()). The service lives for the whole run and the registry does not own
    // it: a reset of the registry (between test cases) forgets the entry, not the service and its
    // connections, and registering again gives the same service.
    static void registerIn(ServiceLocator &registry);

    QString lang() const { return m_lang; }

    // The connection of the current language, opened on first use.
    QCoro::Task<std::shared_ptr<SqliteDatabase>> database();
    // The connection of one language, whatever the current one is.
    QCoro::Task<std::shared_ptr<SqliteDatabase>> databaseFor(QString lang);
    // Makes the language current and opens its file; a missing file fails after the switch.
    QCoro::Task<> switchLanguage(QString lang);
    // Closes every connection it opened, after the reads already issued; the language stays.
    QCoro::Task<> close();

    QCoro::Task<QList<Sermon>> listSermons();
    QCoro::Task<std::optional<Sermon>> getSermonByDateCode(QString dateCode);
    QCoro::Task<QList<Sermon>> getSermonsByDateCodes(QStringList dateCodes);
    QCoro::Task<QList<SermonBlock>> getBlocks(QString dateCode);
    // Up to 100 hits over all sermons: a phrase of more than two characters by full-text rank,
    // shorter ones (or a database whose full-text index fails) by pattern, newest first.
    QCoro::Task<QList<SermonSearchHit>> search(QString query);
    // Every block of one sermon holding the text, in block order.
    QCoro::Task<QList<SermonSearchHit>> searchInSermon(QString dateCode, QString query);

    static SermonSearchPlan planSearch(const QString &query);
    // The two statements of search (one bound value each), as the benchmark runs them.
    static const QString &fullTextSearchSql();
    static const QString &patternSearchSql();
    // "Sermon database not downloaded…" in the language's words.
    static QString notDownloadedMessage(const QString &lang);
    static QString normalizedLang(const QString &lang);

private:
    SermonDbService();
    static SermonDbService &process();
    QCoro::Task<std::shared_ptr<SqliteDatabase>> ensureDbAsync(QString lang);
    // The kept connection of the current language while it is still open.
    std::shared_ptr<SqliteDatabase> kept() const;

    QString m_lang = QStringLiteral("zh");
    std::shared_ptr<SqliteDatabase> m_db;
    QSet<QString> m_openedPaths;
};

} // namespace orv
