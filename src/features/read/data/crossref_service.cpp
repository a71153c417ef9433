/*
 * Finds which Bible verses and sermon blocks refer to each other, although verses, sermons and
 * references live in separate SQLite files. A query takes the Bible or the sermon connection,
 * attaches the other files to it under fixed schema names and joins them in one statement. For
 * each side a map from connection path to key remembers what was attached, so repeated queries can
 * skip the work; askAttached keeps that map and then detaches the side's other connections.
 * verseNumbersWithRefs needs only the references and works without the map. A content replace hook
 * detaches everything.
 */
#include "features/read/data/crossref_service.h"

#include <QFileInfo>

#include <stdexcept>

#include "common/service_locator.h"
#include "db_helpers/content_files.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/data/read_data_error.h"
#include "features/read/data/read_db_paths.h"
#include "features/read/data/sermon_db_service.h"

namespace orv {

namespace {

// These names are also written out in the SQL texts below, such as refs.crossrefs, so a change
// here must be made there too.
const QString kRefs = QStringLiteral("refs");
const QString kMsg = QStringLiteral("msg");
const QString kBible = QStringLiteral("bible");

// Resolves links and relative parts so that two spellings of one file compare equal.
// canonicalFilePath is empty for a file that does not exist, hence the absolute path as fallback.
QString canonical(const QString &path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

// The schema names are our three fixed ones, never outside text: anything else is refused
// before it could reach a statement.
bool ours(const QString &schema)
{
    return schema == kRefs || schema == kMsg || schema == kBible;
}

// SQLite refuses a name that is already in use, so a schema must be detached before it is attached
// to another file. The path is bound and needs no quoting; the schema is joined in as text, which
// is why it is checked first.
void attach(SqlConnection &c, const QString &schema, const QString &file)
{
    if (!ours(schema))
        throw std::logic_error("not one of the cross-reference schemas");
    c.execute(QStringLiteral("ATTACH DATABASE ? AS ") + schema, {file});
}

// The file attached under the schema, or none when the schema is not attached.
std::optional<QString> attachedAt(SqlConnection &c, const QString &schema)
{
    try {
        for (const SqlRow &r : c.query(QStringLiteral("PRAGMA database_list"))) {
            if (r.value(QStringLiteral("name")).toString() == schema)
                return r.value(QStringLiteral("file")).toString();
        }
    } catch (const std::exception &) {}
    return std::nullopt;
}

} // namespace

CrossrefService &CrossrefService::instance()
{
    // Created on first use and never deleted, so it is still there for a hook or coroutine that
    // runs late in the shutdown.
    static CrossrefService *s = new CrossrefService();
    return *s;
}

CrossrefService::CrossrefService()
{
    // The hook looks the service up when it runs instead of capturing this. It is registered by
    // the first call of instance().
    addContentReplaceHook([]() -> QCoro::Task<> {
        auto detached = CrossrefService::instance().detachAll();
        co_await detached;
    });
}

QString CrossrefService::pairedVersion(const QString &lang)
{
    // Only exactly "en" pairs with "kjv"; any other value gets "ckjv".
    return lang == QLatin1String("en") ? QStringLiteral("kjv") : QStringLiteral("ckjv");
}

bool CrossrefService::_isAttached(SqlConnection &c, const QString &schema)
{
    return attachedAt(c, schema).has_value();
}

QString CrossrefService::attachedFile(SqlConnection &c, const QString &schema)
{
    // An empty string stands for "not attached", so callers can compare it directly with the
    // wanted file.
    return attachedAt(c, schema).value_or(QString());
}

void CrossrefService::_detach(SqlConnection &c, const QString &schema)
{
    // Detaching a schema that is not attached does nothing, so callers need not check first. A
    // failing DETACH is swallowed and leaves the schema attached.
    if (!ours(schema) || !_isAttached(c, schema))
        return;
    try {
        c.exec(QStringLiteral("DETACH DATABASE ") + schema);
    } catch (const std::exception &) {}
}

QStringList CrossrefService::connectionPaths(Side side) const
{
    QStringList paths =
        side == Side::bible
            ? QStringList{ReadDbPaths::bibleFile(QStringLiteral("ckjv")), ReadDbPaths::bibleFile(QStringLiteral("kjv"))}
            : QStringList{ReadDbPaths::sermonFile(QStringLiteral("zh")), ReadDbPaths::sermonFile(QStringLiteral("en"))};
    // Adds connections that were given attachments under a path other than the two usual ones; the
    // usual ones would then appear twice, so duplicates are removed.
    paths += (side == Side::bible ? m_bibleAttachKey : m_sermonAttachKey).keys();
    paths.removeDuplicates();
    return paths;
}

QHash<QString, QString> &CrossrefService::attachKeys(Side side)
{
    return side == Side::bible ? m_bibleAttachKey : m_sermonAttachKey;
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> CrossrefService::bibleConnection(QString version)
{
    // The switch is awaited to its end before the connection is asked for. sermonConnection keeps
    // the same order.
    BibleDbService &bible = getIt().get<BibleDbService>();
    auto switched = bible.switchVersion(version);
    co_await switched;
    auto opened = bible.database(version);
    co_return co_await opened;
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> CrossrefService::sermonConnection(QString lang)
{
    SermonDbService &sermons = getIt().get<SermonDbService>();
    auto switched = sermons.switchLanguage(lang);
    co_await switched;
    auto opened = sermons.databaseFor(lang);
    co_return co_await opened;
}

QCoro::Task<> CrossrefService::detachOthers(QStringList paths, std::shared_ptr<SqliteDatabase> keep)
{
    for (const QString &p : paths) {
        // Only connections already open are looked at; none is opened just to detach from it. The
        // connection to keep is skipped.
        const std::shared_ptr<SqliteDatabase> db = SqliteDatabase::openedAt(p);
        if (!db || db == keep)
            continue;
        // The keys go before the wait, so a query that starts meanwhile finds none and checks its
        // attachments anew.
        m_bibleAttachKey.remove(p);
        m_sermonAttachKey.remove(p);
        try {
            // Each connection has its own try, so a failure on one does not stop the detaching on
            // the rest.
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
    // Forgotten first, so no query started during the detaching relies on an old key.
    m_bibleAttachKey.clear();
    m_sermonAttachKey.clear();
    QStringList paths = connectionPaths(Side::bible) + connectionPaths(Side::sermon);
    paths.removeDuplicates();
    // A null connection to keep means that none is spared.
    auto done = detachOthers(paths, nullptr);
    co_await done;
}

// The key joins language and Bible version, for example "en|kjv". There is no value when either
// file has no path, and each caller decides what that means.
std::optional<CrossrefService::Wanted> CrossrefService::sermonSideWanted(const QString &lang)
{
    const QString version = pairedVersion(lang);
    const std::optional<QString> refs = ReadDbPaths::crossrefsPath();
    const std::optional<QString> bible = ReadDbPaths::biblePath(version);
    if (!refs || !bible)
        return std::nullopt;
    return Wanted{SermonDbService::normalizedLang(lang) + QLatin1Char('|') + version,
                  {{kRefs, *refs}, {kBible, *bible}}};
}

template <typename T, typename Query>
QCoro::Task<T> CrossrefService::askAttached(std::shared_ptr<SqliteDatabase> db, Side side, Wanted wanted, Query query)
{
    // The steps are: take the key out, attach and query in one job, store the key, then free the
    // other connections of this side. If the job throws, the key stays out and the next call
    // attaches again.
    const QString path = db->path();
    const QString known = attachKeys(side).value(path);
    attachKeys(side).remove(path); // stored again once the job has attached them
    auto q = db->run([wanted, known, query](SqlConnection &c) {
        // Leaves the connection with exactly the wanted schemas attached to the wanted files.
        bool whole = known == wanted.key;
        for (const auto &[schema, file] : wanted.schemas) {
            if (!whole)
                break;
            whole = canonical(attachedFile(c, schema)) == canonical(file);
        }
        if (!whole) {
            // All wanted schemas are detached before the first is attached, so no name is still
            // taken. With "en|kjv" known and "zh|ckjv" wanted, both schemas are renewed, even if
            // the references file is the same.
            for (const auto &[schema, file] : wanted.schemas)
                _detach(c, schema);
            for (const auto &[schema, file] : wanted.schemas)
                attach(c, schema, file);
        }
        // Runs in the same job as the attaching, so the schemas named in its SQL are in place.
        return query(c);
    });
    T answer = co_await q;
    attachKeys(side).insert(path, wanted.key);
    // Reached only after success. Connections of the other side keep their attachments.
    auto others = detachOthers(connectionPaths(side), db);
    co_await others;
    co_return answer;
}

QCoro::Task<QSet<int>> CrossrefService::verseNumbersWithRefs(QString version, QString bookName, int chapter)
{
    // Any failure, like a references file without a path, gives an empty set, so the caller cannot
    // tell it from a chapter without references.
    try {
        auto connected = bibleConnection(version);
        std::shared_ptr<SqliteDatabase> db = co_await connected;
        const std::optional<QString> refs = ReadDbPaths::crossrefsPath();
        if (!refs)
            co_return QSet<int>{};
        // Only `refs` is needed; an attached `msg` is left as it is.
        const QString file = *refs;
        auto q = db->run([file, bookName, chapter](SqlConnection &c) {
            // A schema that is not attached or points to another file is renewed; otherwise the
            // attachment is reused.
            if (canonical(attachedFile(c, kRefs)) != canonical(file)) {
                _detach(c, kRefs);
                attach(c, kRefs, file);
            }
            QSet<int> verses;
            // bible_verses has no schema name, so it is the table of the Bible connection itself.
            // DISTINCT lists a verse with several references once.
            for (const SqlRow &r : c.query(QStringLiteral("SELECT DISTINCT v.verse AS verse FROM bible_verses v "
                                                          "JOIN refs.crossrefs c ON v.id = c.verse_id "
                                                          "WHERE v.book_name = ? AND v.chapter = ?"),
                                           {bookName, chapter}))
                verses.insert(r.value(QStringLiteral("verse")).toInt());
            return verses;
        });
        co_return co_await q;
    } catch (const std::exception &) {}
    co_return QSet<int>{};
}

QCoro::Task<QList<SermonRefHit>> CrossrefService::sermonsOfVerse(qint64 verseId, QString version, QString lang)
{
    auto connected = bibleConnection(version);
    std::shared_ptr<SqliteDatabase> db = co_await connected;
    const std::optional<QString> refs = ReadDbPaths::crossrefsPath();
    const std::optional<QString> msg = ReadDbPaths::sermonPath(lang);
    // Thrown rather than answered with an empty list, so "not ready" differs from "no sermon
    // refers to this verse". Failures of the query pass through as well.
    if (!refs || !msg)
        throw ReadDbNotReady(QStringLiteral("crossrefs/sermon database not ready"));
    const Wanted wanted{version + QLatin1Char('|') + SermonDbService::normalizedLang(lang),
                        {{kRefs, *refs}, {kMsg, *msg}}};
    auto asked = askAttached<QList<SermonRefHit>>(db, Side::bible, wanted, [verseId](SqlConnection &c) {
        QList<SermonRefHit> hits;
        // DISTINCT covers the whole row: a block linked to the verse twice appears once, but two
        // blocks of one sermon give two hits. Each character 31 in the block text becomes a space.
        for (const SqlRow &r :
             c.query(QStringLiteral("SELECT DISTINCT s.date_code AS date_code, s.title AS title, "
                                    "s.date_text AS date_text, b.block_number AS block_number, "
                                    "replace(b.block_text, char(31), ' ') AS block_text "
                                    "FROM refs.crossrefs c JOIN msg.blocks b ON b.block_id = c.block_id "
                                    "JOIN msg.sermons s ON s.sermon_id = b.sermon_id "
                                    "WHERE c.verse_id = ? ORDER BY s.sort_date"),
                     {verseId}))
            hits.append(SermonRefHit::fromMap(r));
        return hits;
    });
    co_return co_await asked;
}

QCoro::Task<QMap<qint64, int>> CrossrefService::verseCountsBySermon(QString dateCode, QString lang)
{
    try {
        auto connected = sermonConnection(lang);
        std::shared_ptr<SqliteDatabase> db = co_await connected;
        const std::optional<Wanted> wanted = sermonSideWanted(lang);
        if (!wanted)
            co_return QMap<qint64, int>{};
        auto asked = askAttached<QMap<qint64, int>>(db, Side::sermon, *wanted, [dateCode](SqlConnection &c) {
            QMap<qint64, int> counts;
            // Counts reference rows per block, so a block with three rows gives 3 and a block with
            // none is absent from the map, not 0. An unknown date code makes the inner select
            // null, which matches nothing.
            for (const SqlRow &r :
                 c.query(QStringLiteral("SELECT b.block_number AS block_number, COUNT(c.id) AS cnt "
                                        "FROM blocks b JOIN refs.crossrefs c ON c.block_id = b.block_id "
                                        "WHERE b.sermon_id = (SELECT sermon_id FROM sermons "
                                        "WHERE date_code = ?) GROUP BY b.block_number"),
                         {dateCode}))
                counts.insert(r.value(QStringLiteral("block_number")).toLongLong(),
                              r.value(QStringLiteral("cnt")).toInt());
            return counts;
        });
        co_return co_await asked;
    } catch (const std::exception &) {}
    co_return QMap<qint64, int>{};
}

QCoro::Task<QList<RefVerse>> CrossrefService::versesOfBlock(qint64 blockId, QString lang)
{
    auto connected = sermonConnection(lang);
    std::shared_ptr<SqliteDatabase> db = co_await connected;
    const std::optional<Wanted> wanted = sermonSideWanted(lang);
    // The same missing files that give verseCountsBySermon an empty map are an error here.
    if (!wanted)
        throw ReadDbNotReady(QStringLiteral("crossrefs/bible database not ready"));
    auto asked = askAttached<QList<RefVerse>>(db, Side::sermon, *wanted, [blockId](SqlConnection &c) {
        QList<RefVerse> verses;
        // Ordered by verse id. The join drops references whose verse id is not in the attached
        // Bible, so the list can be shorter than the count for the block.
        for (const SqlRow &r :
             c.query(QStringLiteral("SELECT c.verse_id AS verse_id, v.book_name AS book_name, "
                                    "v.chapter AS chapter, v.verse AS verse, v.verse_text AS verse_text "
                                    "FROM refs.crossrefs c JOIN bible.bible_verses v ON v.id = c.verse_id "
                                    "WHERE c.block_id = ? ORDER BY c.verse_id"),
                     {blockId}))
            verses.append(RefVerse::fromMap(r));
        return verses;
    });
    co_return co_await asked;
}

} // namespace orv
