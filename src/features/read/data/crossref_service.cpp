#include "features/read/data/crossref_service.h"

#include <QFileInfo>

#include "db_helpers/content_files.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/data/read_data_error.h"
#include "features/read/data/read_db_paths.h"
#include "features/read/data/sermon_db_service.h"

namespace orv {

namespace {

const QString kRefs = QStringLiteral("refs");
const QString kMsg = QStringLiteral("msg");
const QString kBible = QStringLiteral("bible");

QString canonical(const QString &path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

// What one question needs on its connection: schema → file.
struct Wanted
{
    QString key;
    QList<QPair<QString, QString>> schemas;
};

// Worker side. Leaves the connection with exactly the wanted schemas attached to the wanted
// files; true when it had to attach anything.
bool ensureAttached(SqlConnection &c, const Wanted &w, const QString &knownKey)
{
    bool whole = knownKey == w.key;
    for (const auto &[schema, file] : w.schemas) {
        if (!whole)
            break;
        whole = canonical(CrossrefService::attachedFile(c, schema)) == canonical(file);
    }
    if (whole)
        return false;
    for (const auto &[schema, file] : w.schemas)
        CrossrefService::_detach(c, schema);
    for (const auto &[schema, file] : w.schemas) {
        if (schema == kRefs)
            c.execute(QStringLiteral("ATTACH DATABASE ? AS refs"), {file});
        else if (schema == kMsg)
            c.execute(QStringLiteral("ATTACH DATABASE ? AS msg"), {file});
        else
            c.execute(QStringLiteral("ATTACH DATABASE ? AS bible"), {file});
    }
    return true;
}

} // namespace

CrossrefService &CrossrefService::instance()
{
    static CrossrefService *s = new CrossrefService();
    return *s;
}

CrossrefService::CrossrefService()
{
    addContentReplaceHook([]() -> QCoro::Task<> {
        auto detached = CrossrefService::instance().detachAll();
        co_await detached;
    });
}

QString CrossrefService::pairedVersion(const QString &lang)
{
    return lang == QLatin1String("en") ? QStringLiteral("kjv") : QStringLiteral("ckjv");
}

bool CrossrefService::_isAttached(SqlConnection &c, const QString &schema)
{
    try {
        for (const SqlRow &r : c.query(QStringLiteral("PRAGMA database_list"))) {
            if (r.value(QStringLiteral("name")).toString() == schema)
                return true;
        }
    } catch (const std::exception &) {
    }
    return false;
}

QString CrossrefService::attachedFile(SqlConnection &c, const QString &schema)
{
    try {
        for (const SqlRow &r : c.query(QStringLiteral("PRAGMA database_list"))) {
            if (r.value(QStringLiteral("name")).toString() == schema)
                return r.value(QStringLiteral("file")).toString();
        }
    } catch (const std::exception &) {
    }
    return {};
}

void CrossrefService::_detach(SqlConnection &c, const QString &schema)
{
    if (!_isAttached(c, schema))
        return;
    try {
        // The schema is one of our three fixed names, never outside text.
        if (schema == kRefs)
            c.exec(QStringLiteral("DETACH DATABASE refs"));
        else if (schema == kMsg)
            c.exec(QStringLiteral("DETACH DATABASE msg"));
        else if (schema == kBible)
            c.exec(QStringLiteral("DETACH DATABASE bible"));
    } catch (const std::exception &) {
    }
}

QStringList CrossrefService::bibleConnectionPaths() const
{
    QStringList paths{ReadDbPaths::bibleFile(QStringLiteral("ckjv")),
                      ReadDbPaths::bibleFile(QStringLiteral("kjv"))};
    for (auto it = m_bibleAttachKey.cbegin(); it != m_bibleAttachKey.cend(); ++it)
        paths << it.key();
    paths.removeDuplicates();
    return paths;
}

QStringList CrossrefService::sermonConnectionPaths() const
{
    QStringList paths{ReadDbPaths::sermonFile(QStringLiteral("zh")),
                      ReadDbPaths::sermonFile(QStringLiteral("en"))};
    for (auto it = m_sermonAttachKey.cbegin(); it != m_sermonAttachKey.cend(); ++it)
        paths << it.key();
    paths.removeDuplicates();
    return paths;
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> CrossrefService::bibleConnection(QString version)
{
    BibleDbService &bible = BibleDbService::instance();
    auto switched = bible.switchVersion(version);
    co_await switched;
    auto opened = bible.database(version);
    co_return co_await opened;
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> CrossrefService::sermonConnection(QString lang)
{
    SermonDbService &sermons = SermonDbService::instance();
    auto switched = sermons.switchLanguage(lang);
    co_await switched;
    auto opened = sermons.databaseFor(lang);
    co_return co_await opened;
}

QCoro::Task<> CrossrefService::detachOthers(QStringList paths, std::shared_ptr<SqliteDatabase> keep)
{
    for (const QString &p : paths) {
        const std::shared_ptr<SqliteDatabase> db = SqliteDatabase::openedAt(p);
        if (!db || db == keep)
            continue;
        m_bibleAttachKey.remove(p);
        m_sermonAttachKey.remove(p);
        try {
            auto done = db->run([](SqlConnection &c) {
                for (const QString &s : {kRefs, kMsg, kBible})
                    _detach(c, s);
            });
            co_await done;
        } catch (const std::exception &) {
            // a connection closing meanwhile drops its attachments anyway
        }
    }
}

QCoro::Task<> CrossrefService::detachAll()
{
    m_bibleAttachKey.clear();
    m_sermonAttachKey.clear();
    QStringList paths = bibleConnectionPaths() + sermonConnectionPaths();
    paths.removeDuplicates();
    auto done = detachOthers(paths, nullptr);
    co_await done;
}

QCoro::Task<QSet<int>> CrossrefService::verseNumbersWithRefs(QString version, QString bookName,
                                                             int chapter)
{
    try {
        auto connected = bibleConnection(version);
        std::shared_ptr<SqliteDatabase> db = co_await connected;
        const std::optional<QString> refs = ReadDbPaths::crossrefsPath();
        if (!refs)
            co_return QSet<int>{};
        // Only `refs` is needed; an attached `msg` is left as it is.
        const QString file = *refs;
        auto q = db->run([file, bookName, chapter](SqlConnection &c) {
            if (canonical(attachedFile(c, kRefs)) != canonical(file)) {
                _detach(c, kRefs);
                c.execute(QStringLiteral("ATTACH DATABASE ? AS refs"), {file});
            }
            QSet<int> verses;
            for (const SqlRow &r : c.query(
                     QStringLiteral("SELECT DISTINCT v.verse AS verse FROM bible_verses v "
                                    "JOIN refs.crossrefs c ON v.id = c.verse_id "
                                    "WHERE v.book_name = ? AND v.chapter = ?"),
                     {bookName, chapter}))
                verses.insert(r.value(QStringLiteral("verse")).toInt());
            return verses;
        });
        co_return co_await q;
    } catch (const std::exception &) {
    }
    co_return QSet<int>{};
}

QCoro::Task<QList<SermonRefHit>> CrossrefService::sermonsOfVerse(qint64 verseId, QString version,
                                                                 QString lang)
{
    auto connected = bibleConnection(version);
    std::shared_ptr<SqliteDatabase> db = co_await connected;
    const std::optional<QString> refs = ReadDbPaths::crossrefsPath();
    const std::optional<QString> msg = ReadDbPaths::sermonPath(lang);
    if (!refs || !msg)
        throw ReadDataError(QStringLiteral("crossrefs/sermon database not ready"));
    const Wanted wanted{version + QLatin1Char('|') + SermonDbService::normalizedLang(lang),
                        {{kRefs, *refs}, {kMsg, *msg}}};
    const QString known = m_bibleAttachKey.value(db->path());
    m_bibleAttachKey.remove(db->path()); // stored again once the job has attached both
    auto q = db->run([wanted, known, verseId](SqlConnection &c) {
        ensureAttached(c, wanted, known);
        QList<SermonRefHit> hits;
        for (const SqlRow &r : c.query(
                 QStringLiteral("SELECT DISTINCT s.date_code AS date_code, s.title AS title, "
                                "s.date_text AS date_text, b.block_number AS block_number, "
                                "replace(b.block_text, char(31), ' ') AS block_text "
                                "FROM refs.crossrefs c JOIN msg.blocks b ON b.block_id = c.block_id "
                                "JOIN msg.sermons s ON s.sermon_id = b.sermon_id "
                                "WHERE c.verse_id = ? ORDER BY s.sort_date"),
                 {verseId}))
            hits.append(SermonRefHit::fromMap(r));
        return hits;
    });
    QList<SermonRefHit> hits = co_await q;
    m_bibleAttachKey.insert(db->path(), wanted.key);
    auto others = detachOthers(bibleConnectionPaths(), db);
    co_await others;
    co_return hits;
}

QCoro::Task<QMap<qint64, int>> CrossrefService::verseCountsBySermon(QString dateCode, QString lang)
{
    try {
        auto connected = sermonConnection(lang);
        std::shared_ptr<SqliteDatabase> db = co_await connected;
        const QString version = pairedVersion(lang);
        const std::optional<QString> refs = ReadDbPaths::crossrefsPath();
        const std::optional<QString> bible = ReadDbPaths::biblePath(version);
        if (!refs || !bible)
            co_return QMap<qint64, int>{};
        const Wanted wanted{SermonDbService::normalizedLang(lang) + QLatin1Char('|') + version,
                            {{kRefs, *refs}, {kBible, *bible}}};
        const QString known = m_sermonAttachKey.value(db->path());
        m_sermonAttachKey.remove(db->path());
        auto q = db->run([wanted, known, dateCode](SqlConnection &c) {
            ensureAttached(c, wanted, known);
            QMap<qint64, int> counts;
            for (const SqlRow &r : c.query(
                     QStringLiteral("SELECT b.block_number AS block_number, COUNT(c.id) AS cnt "
                                    "FROM blocks b JOIN refs.crossrefs c ON c.block_id = b.block_id "
                                    "WHERE b.sermon_id = (SELECT sermon_id FROM sermons "
                                    "WHERE date_code = ?) GROUP BY b.block_number"),
                     {dateCode}))
                counts.insert(r.value(QStringLiteral("block_number")).toLongLong(),
                              r.value(QStringLiteral("cnt")).toInt());
            return counts;
        });
        QMap<qint64, int> counts = co_await q;
        m_sermonAttachKey.insert(db->path(), wanted.key);
        auto others = detachOthers(sermonConnectionPaths(), db);
        co_await others;
        co_return counts;
    } catch (const std::exception &) {
    }
    co_return QMap<qint64, int>{};
}

QCoro::Task<QList<RefVerse>> CrossrefService::versesOfBlock(qint64 blockId, QString lang)
{
    auto connected = sermonConnection(lang);
    std::shared_ptr<SqliteDatabase> db = co_await connected;
    const QString version = pairedVersion(lang);
    const std::optional<QString> refs = ReadDbPaths::crossrefsPath();
    const std::optional<QString> bible = ReadDbPaths::biblePath(version);
    if (!refs || !bible)
        throw ReadDataError(QStringLiteral("crossrefs/bible database not ready"));
    const Wanted wanted{SermonDbService::normalizedLang(lang) + QLatin1Char('|') + version,
                        {{kRefs, *refs}, {kBible, *bible}}};
    const QString known = m_sermonAttachKey.value(db->path());
    m_sermonAttachKey.remove(db->path());
    auto q = db->run([wanted, known, blockId](SqlConnection &c) {
        ensureAttached(c, wanted, known);
        QList<RefVerse> verses;
        for (const SqlRow &r : c.query(
                 QStringLiteral("SELECT c.verse_id AS verse_id, v.book_name AS book_name, "
                                "v.chapter AS chapter, v.verse AS verse, v.verse_text AS verse_text "
                                "FROM refs.crossrefs c JOIN bible.bible_verses v ON v.id = c.verse_id "
                                "WHERE c.block_id = ? ORDER BY c.verse_id"),
                 {blockId}))
            verses.append(RefVerse::fromMap(r));
        return verses;
    });
    QList<RefVerse> verses = co_await q;
    m_sermonAttachKey.insert(db->path(), wanted.key);
    auto others = detachOthers(sermonConnectionPaths(), db);
    co_await others;
    co_return verses;
}

} // namespace orv
