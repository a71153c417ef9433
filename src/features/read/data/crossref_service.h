#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

#include "features/read/data/read_models.h"
#include "platform/sql/sqlite_db.h"

namespace orv {

// Links Bible verses and sermon paragraphs through the cross-reference database, which holds
// only (verse id, block id) pairs. To answer, it attaches that file and the other content file
// a question needs to a connection that is already open: a Bible connection of BibleDbService
// (schemas `refs` and `msg`) or a message connection of SermonDbService (`refs` and `bible`).
// Paths are bound, never written into the statement; the connections are read-only, so an
// ATTACH of a file that went missing fails instead of creating it.
//
// Each operation checks its attachments and queries in one job on the connection's worker, so
// nothing can detach between the two.
class CrossrefService
{
public:
    static CrossrefService &instance();

    // Verse numbers of the chapter with at least one reference; never fails (empty instead).
    QCoro::Task<QSet<int>> verseNumbersWithRefs(QString version, QString bookName, int chapter);
    // The sermon paragraphs that quote the verse, oldest sermon first.
    QCoro::Task<QList<SermonRefHit>> sermonsOfVerse(qint64 verseId, QString version, QString lang);
    // Block number → number of references, for the blocks of the sermon that have any; never
    // fails (empty instead).
    QCoro::Task<QMap<qint64, int>> verseCountsBySermon(QString dateCode, QString lang);
    // The verses the block refers to, in verse id order, a verse quoted twice listed twice.
    QCoro::Task<QList<RefVerse>> versesOfBlock(qint64 blockId, QString lang);

    // Detaches every schema of ours from every open Bible and message connection. Runs before
    // any content file is replaced; the next question attaches again.
    QCoro::Task<> detachAll();

    static QString pairedVersion(const QString &lang);

    // Worker side: whether the connection has that schema attached, and its file.
    static bool _isAttached(SqlConnection &c, const QString &schema);
    static QString attachedFile(SqlConnection &c, const QString &schema);
    static void _detach(SqlConnection &c, const QString &schema);

private:
    CrossrefService();

    // The two kinds of connection a question runs on.
    enum class Side { bible, sermon };
    // The schemas one question needs attached (schema → file), under the key naming the pair.
    struct Wanted
    {
        QString key;
        QList<QPair<QString, QString>> schemas;
    };

    QCoro::Task<std::shared_ptr<SqliteDatabase>> bibleConnection(QString version);
    QCoro::Task<std::shared_ptr<SqliteDatabase>> sermonConnection(QString lang);
    // The cross references and the Bible paired with the language; none while either file is
    // missing.
    static std::optional<Wanted> sermonSideWanted(const QString &lang);
    // Runs query on the connection's worker with the wanted schemas attached (in the same job),
    // then keeps the pair attached there only.
    template <typename T, typename Query>
    QCoro::Task<T> askAttached(std::shared_ptr<SqliteDatabase> db, Side side, Wanted wanted, Query query);
    // Drops our schemas from the other connections of the same kind, so only the pair last
    // asked for stays attached.
    QCoro::Task<> detachOthers(QStringList paths, std::shared_ptr<SqliteDatabase> keep);
    QStringList connectionPaths(Side side) const;
    QHash<QString, QString> &attachKeys(Side side);

    // The key (version|language, language|version) last attached per connection path.
    QHash<QString, QString> m_bibleAttachKey;
    QHash<QString, QString> m_sermonAttachKey;
};

} // namespace orv
