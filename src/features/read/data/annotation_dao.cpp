/*
 * Builds and runs the SQL that stores highlights, bookmarks and reading history in the user
 * database. Single statements go through four helpers that first await the shared database:
 * queryAs turns rows into records, rows hands them back raw, changes gives the count of changed
 * rows and inserted the new row id. The two batch edits, changeHighlights and
 * replaceBibleHighlights, run in a transaction instead. Times come from one process-wide clock
 * that never repeats a value, and the history lists and the cross-sermon bookmark list depend on
 * it for their newest-first order.
 */
#include "features/read/data/annotation_dao.h"

#include <QDateTime>

#include <algorithm>
#include <atomic>

#include "features/read/data/user_annotation_db.h"

namespace orv {

namespace {

// Strictly increasing within the process: the recent lists order by these times, and two
// chapters or sermons opened within one millisecond would otherwise tie and list in any order.
qint64 now()
{
    // The last time handed out, shared by all callers in the process. It starts at 0, so the first
    // call returns the real clock.
    static std::atomic<qint64> last{0};
    qint64 t = QDateTime::currentMSecsSinceEpoch();
    qint64 prev = last.load();
    // A failed exchange reloads prev with the value another caller stored, so next is worked out
    // again from it. With last at 1000 and the clock at 1000 or set back to 900, the result is
    // 1001; with the clock at 1500 it is 1500.
    while (true) {
        const qint64 next = std::max(t, prev + 1);
        if (last.compare_exchange_weak(prev, next))
            return next;
    }
}

// "a, b, c" of a table, from the one definition of the user database.
QString columnList(const char *table)
{
    return UserAnnotationDb::columns(QLatin1String(table)).join(QStringLiteral(", "));
}

// Table and rest go into the statement as plain text, so they must be fixed text from this code;
// outside values belong in the bound arguments.
QString selectFrom(const char *table, const QString &rest)
{
    // One arg call with three values fills the places in a single pass, so a percent sign inside
    // the column list or the rest is not taken for another place.
    return QStringLiteral("SELECT %1 FROM %2 %3").arg(columnList(table), QLatin1String(table), rest);
}

// T needs a static fromMap that takes a row. The parameters are taken by value because the
// coroutine outlives the caller's expression while it waits; references could dangle.
template <typename T>
QCoro::Task<QList<T>> queryAs(QString sql, QVariantList args)
{
    // The task stays in a local of the coroutine, so it lives until the wait on it is over. The
    // other helpers follow the same pattern.
    auto opened = UserAnnotationDb::instance();
    auto db = co_await opened;
    // The job captures copies of the text and arguments and converts the rows itself, so only
    // finished records come back to the waiting coroutine.
    auto q = db->run([sql, args](SqlConnection &c) {
        QList<T> out;
        const SqlRows rows = c.query(sql, args);
        out.reserve(rows.size());
        for (const SqlRow &r : rows)
            out.append(T::fromMap(r));
        return out;
    });
    co_return co_await q;
}

// For results that match no record type: the caller picks the columns it needs by name.
QCoro::Task<SqlRows> rows(QString sql, QVariantList args)
{
    auto opened = UserAnnotationDb::instance();
    auto db = co_await opened;
    auto q = db->query(sql, args);
    co_return co_await q;
}

// For updates, deletes and inserts that may be skipped. The add methods for bookmarks read a count
// above 0 as "a row was written".
QCoro::Task<qint64> changes(QString sql, QVariantList args)
{
    auto opened = UserAnnotationDb::instance();
    auto db = co_await opened;
    auto q = db->execute(sql, args);
    co_return co_await q;
}

QCoro::Task<qint64> inserted(QString sql, QVariantList args)
{
    auto opened = UserAnnotationDb::instance();
    auto db = co_await opened;
    auto q = db->insert(sql, args);
    co_return co_await q;
}

// last_block as stored, 1 when it is null.
qint64 lastBlockOf(const SqlRow &r)
{
    // The null test has to come first, since toLongLong would turn a null into 0 instead of 1.
    const QVariant v = r.value(QStringLiteral("last_block"));
    return v.isNull() ? 1 : v.toLongLong();
}

} // namespace

QCoro::Task<QList<SermonHighlight>> AnnotationDao::getHighlights(QString lang, QString dateCode)
{
    // No ORDER BY, so the order of the list is not defined and callers must not build on it.
    auto q = queryAs<SermonHighlight>(selectFrom("highlights", QStringLiteral("WHERE lang = ? AND date_code = ?")),
                                      {lang, dateCode});
    co_return co_await q;
}

QCoro::Task<QList<SermonBookmark>> AnnotationDao::getBookmarks(QString lang, QString dateCode)
{
    // Sorted by place in the sermon, unlike listAllBookmarks, which puts the newest first across
    // all sermons of the language.
    auto q =
        queryAs<SermonBookmark>(selectFrom("bookmarks", QStringLiteral("WHERE lang = ? AND date_code = ? "
                                                                       "ORDER BY block_number ASC, segment_id ASC")),
                                {lang, dateCode});
    co_return co_await q;
}

QCoro::Task<QList<SermonBookmark>> AnnotationDao::listAllBookmarks(QString lang)
{
    auto q = queryAs<SermonBookmark>(selectFrom("bookmarks", QStringLiteral("WHERE lang = ? ORDER BY created_at DESC")),
                                     {lang});
    co_return co_await q;
}

QCoro::Task<bool> AnnotationDao::addBookmark(QString lang, QString dateCode, qint64 blockNumber, qint64 segmentId,
                                             QString title)
{
    // OR IGNORE skips a row that breaks a uniqueness rule of the table instead of failing. The
    // bookmark already there keeps its title and time.
    auto q = changes(QStringLiteral("INSERT OR IGNORE INTO bookmarks (lang, date_code, block_number, "
                                    "segment_id, title, note, created_at) VALUES (?, ?, ?, ?, ?, NULL, ?)"),
                     {lang, dateCode, blockNumber, segmentId, title, now()});
    // co_await binds tighter than the comparison, so the awaited count is what is tested: 1 gives
    // true, 0 gives false.
    co_return co_await q > 0;
}

QCoro::Task<> AnnotationDao::deleteBookmark(qint64 id)
{
    // An id that matches no row deletes nothing and is not reported as an error.
    auto q = changes(QStringLiteral("DELETE FROM bookmarks WHERE id = ?"), {id});
    co_await q;
}

QCoro::Task<> AnnotationDao::deleteBookmarkAt(QString lang, QString dateCode, qint64 blockNumber, qint64 segmentId)
{
    auto q = changes(QStringLiteral("DELETE FROM bookmarks WHERE lang = ? AND date_code = ? AND "
                                    "block_number = ? AND segment_id = ?"),
                     {lang, dateCode, blockNumber, segmentId});
    co_await q;
}

QCoro::Task<qint64> AnnotationDao::addHighlight(QString lang, QString dateCode, int colorId, qint64 startBlock,
                                                qint64 startSegment, qint64 endBlock, qint64 endSegment)
{
    // Block and segment must be exchanged together, or the ends would mix. A start of block 3,
    // segment 5 (key 300005) and an end of block 2, segment 40 (key 200040) are exchanged; equal
    // keys stay as given. The key puts blocks first only while segment ids stay below 100000.
    if (highlightKey(endBlock, endSegment) < highlightKey(startBlock, startSegment)) {
        std::swap(startBlock, endBlock);
        std::swap(startSegment, endSegment);
    }
    auto q = inserted(QStringLiteral("INSERT INTO highlights (lang, date_code, start_block, start_segment, "
                                     "end_block, end_segment, color_id, created_at) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {lang, dateCode, startBlock, startSegment, endBlock, endSegment, colorId, now()});
    co_return co_await q;
}

QCoro::Task<> AnnotationDao::deleteHighlight(qint64 id)
{
    auto q = changes(QStringLiteral("DELETE FROM highlights WHERE id = ?"), {id});
    co_await q;
}

QCoro::Task<> AnnotationDao::changeHighlights(QString lang, QString dateCode, QList<SermonHighlightEdit> edits)
{
    // Taken once before the transaction, so the highlights added by one change share the same
    // created_at.
    const qint64 at = now();
    auto done = UserAnnotationDb::transaction([lang, dateCode, edits, at](SqlConnection &c) {
        // Each step is copied because its ends may be exchanged below. Steps run in list order.
        for (SermonHighlightEdit e : edits) {
            // A non-zero deleteId makes the step a pure delete: its colour and positions are
            // ignored, and the row is found by id alone, without checking language or sermon.
            if (e.deleteId != 0) {
                c.execute(QStringLiteral("DELETE FROM highlights WHERE id = ?"), {e.deleteId});
                continue;
            }
            // The same ordering of the ends as in addHighlight; keep the two alike.
            if (highlightKey(e.toBlock, e.toSegment) < highlightKey(e.fromBlock, e.fromSegment)) {
                std::swap(e.fromBlock, e.toBlock);
                std::swap(e.fromSegment, e.toSegment);
            }
            c.insert(QStringLiteral("INSERT INTO highlights (lang, date_code, start_block, start_segment, "
                                    "end_block, end_segment, color_id, created_at) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {lang, dateCode, e.fromBlock, e.fromSegment, e.toBlock, e.toSegment, e.colorId, at});
        }
    });
    co_await done;
}

QCoro::Task<> AnnotationDao::upsertSermonHistory(QString lang, QString dateCode, std::optional<qint64> blockNumber)
{
    if (blockNumber) {
        // REPLACE removes the conflicting row and writes a new one, so last_segment and
        // last_position_ms go back to 0 whatever they held before.
        auto q = changes(QStringLiteral("INSERT OR REPLACE INTO reading_history (lang, date_code, last_block, "
                                        "last_segment, last_read_at, last_position_ms) "
                                        "VALUES (?, ?, ?, 0, ?, 0)"),
                         {lang, dateCode, *blockNumber, now()});
        co_await q;
    } else {
        // Only the time changes and last_block is kept. A sermon without a history row matches
        // nothing, so it does not enter the history this way.
        auto q = changes(QStringLiteral("UPDATE reading_history SET last_read_at = ? "
                                        "WHERE lang = ? AND date_code = ?"),
                         {now(), lang, dateCode});
        co_await q;
    }
}

QCoro::Task<std::optional<qint64>> AnnotationDao::getSermonLastBlock(QString lang, QString dateCode)
{
    auto q = rows(QStringLiteral("SELECT last_block FROM reading_history WHERE lang = ? AND date_code = ? "
                                 "LIMIT 1"),
                  {lang, dateCode});
    const SqlRows r = co_await q;
    // No row means the sermon has no history and gives no value; a row whose last_block is null
    // gives 1. Callers can tell the two apart.
    if (r.isEmpty())
        co_return std::nullopt;
    co_return lastBlockOf(r.first());
}

QCoro::Task<std::optional<SermonLastRead>> AnnotationDao::getLastSermonHistory(QString lang)
{
    // The newest last_read_at decides, which is why now() must not give two sermons the same time.
    auto q = rows(selectFrom("reading_history", QStringLiteral("WHERE lang = ? ORDER BY last_read_at DESC LIMIT 1")),
                  {lang});
    const SqlRows r = co_await q;
    if (r.isEmpty())
        co_return std::nullopt;
    co_return SermonLastRead{r.first().value(QStringLiteral("date_code")).toString(), lastBlockOf(r.first())};
}

QCoro::Task<QStringList> AnnotationDao::recentSermonDateCodes(QString lang)
{
    // At most 20 codes, the most recently read first; older rows stay in the table.
    auto q = rows(QStringLiteral("SELECT date_code FROM reading_history WHERE lang = ? "
                                 "ORDER BY last_read_at DESC LIMIT 20"),
                  {lang});
    const SqlRows r = co_await q;
    QStringList codes;
    for (const SqlRow &row : r)
        codes << row.value(QStringLiteral("date_code")).toString();
    co_return codes;
}

QCoro::Task<QList<BibleHighlight>> AnnotationDao::getBibleHighlights(QString version, QString bookName, qint64 chapter)
{
    auto q = queryAs<BibleHighlight>(
        selectFrom("bible_highlights", QStringLiteral("WHERE version = ? AND book_name = ? AND chapter = ?")),
        {version, bookName, chapter});
    co_return co_await q;
}

QCoro::Task<QList<BibleBookmark>> AnnotationDao::getBibleBookmarks(QString version, std::optional<QString> bookName,
                                                                   std::optional<qint64> chapter)
{
    // Conditions and arguments must grow in the same order, since the places are filled by
    // position. With both filters the text has three places, for version, book and chapter. A
    // chapter without a book matches that chapter number in every book of the version.
    QString where = QStringLiteral("WHERE version = ?");
    QVariantList args{version};
    if (bookName) {
        where += QStringLiteral(" AND book_name = ?");
        args << *bookName;
    }
    if (chapter) {
        where += QStringLiteral(" AND chapter = ?");
        args << *chapter;
    }
    auto q = queryAs<BibleBookmark>(selectFrom("bible_bookmarks", where + QStringLiteral(" ORDER BY created_at DESC")),
                                    args);
    co_return co_await q;
}

QCoro::Task<bool> AnnotationDao::addBibleBookmark(QString version, QString bookName, qint64 chapter, qint64 verse,
                                                  QString title)
{
    // As with sermon bookmarks, a place already marked keeps its old row and the result is false.
    auto q = changes(QStringLiteral("INSERT OR IGNORE INTO bible_bookmarks (version, book_name, chapter, verse, "
                                    "title, note, created_at) VALUES (?, ?, ?, ?, ?, NULL, ?)"),
                     {version, bookName, chapter, verse, title, now()});
    co_return co_await q > 0;
}

QCoro::Task<> AnnotationDao::deleteBibleBookmark(qint64 id)
{
    auto q = changes(QStringLiteral("DELETE FROM bible_bookmarks WHERE id = ?"), {id});
    co_await q;
}

QCoro::Task<qint64> AnnotationDao::addBibleHighlight(QString version, QString bookName, qint64 chapter,
                                                     qint64 firstVerse, qint64 secondVerse, int colorId)
{
    // Verses 9 and 4 are stored as 4 to 9; a single verse has the same start and end.
    auto q = inserted(QStringLiteral("INSERT INTO bible_highlights (version, book_name, chapter, start_verse, "
                                     "end_verse, color_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {version, bookName, chapter, std::min(firstVerse, secondVerse), std::max(firstVerse, secondVerse),
                       colorId, now()});
    co_return co_await q;
}

QCoro::Task<> AnnotationDao::deleteBibleHighlight(qint64 id)
{
    auto q = changes(QStringLiteral("DELETE FROM bible_highlights WHERE id = ?"), {id});
    co_await q;
}

QCoro::Task<> AnnotationDao::replaceBibleHighlights(QString version, QString bookName, qint64 chapter,
                                                    QList<qint64> deleteIds, QList<BibleHighlightSpan> adds)
{
    // One time for the whole batch, as in changeHighlights.
    const qint64 at = now();
    // The lambda copies all it uses, since it runs while this coroutine is suspended. Deletes come
    // before adds, and they go by id alone, not limited to the given chapter.
    auto done = UserAnnotationDb::transaction([=](SqlConnection &c) {
        for (qint64 id : deleteIds)
            c.execute(QStringLiteral("DELETE FROM bible_highlights WHERE id = ?"), {id});
        for (const BibleHighlightSpan &s : adds)
            c.insert(QStringLiteral("INSERT INTO bible_highlights (version, book_name, chapter, start_verse, "
                                    "end_verse, color_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {version, bookName, chapter, std::min(s.startVerse, s.endVerse),
                      std::max(s.startVerse, s.endVerse), s.colorId, at});
    });
    co_await done;
}

QCoro::Task<> AnnotationDao::upsertBibleHistory(QString version, QString bookName, qint64 chapter)
{
    // A row that conflicts under the table's uniqueness rule is replaced, so reading a chapter
    // again renews its time instead of adding a second entry.
    auto q = changes(QStringLiteral("INSERT OR REPLACE INTO bible_reading_history (version, book_name, chapter, "
                                    "last_read_at) VALUES (?, ?, ?, ?)"),
                     {version, bookName, chapter, now()});
    co_await q;
}

QCoro::Task<std::optional<BibleLastRead>> AnnotationDao::getBibleHistory(QString version)
{
    // Only the newest row is read; a version with no history gives no value.
    auto q = rows(
        selectFrom("bible_reading_history", QStringLiteral("WHERE version = ? ORDER BY last_read_at DESC LIMIT 1")),
        {version});
    const SqlRows r = co_await q;
    if (r.isEmpty())
        co_return std::nullopt;
    co_return BibleLastRead{r.first().value(QStringLiteral("book_name")).toString(),
                            r.first().value(QStringLiteral("chapter")).toLongLong()};
}

QCoro::Task<QList<BibleHistoryEntry>> AnnotationDao::listBibleHistory(QString version)
{
    // The same order as getBibleHistory, so its chapter is the first entry here. The list stops at
    // 20 and is empty for a version never read.
    auto q = rows(
        selectFrom("bible_reading_history", QStringLiteral("WHERE version = ? ORDER BY last_read_at DESC LIMIT 20")),
        {version});
    const SqlRows r = co_await q;
    QList<BibleHistoryEntry> out;
    for (const SqlRow &row : r)
        out.append(BibleHistoryEntry{row.value(QStringLiteral("book_name")).toString(),
                                     row.value(QStringLiteral("chapter")).toLongLong(),
                                     row.value(QStringLiteral("last_read_at")).toLongLong()});
    co_return out;
}

} // namespace orv
