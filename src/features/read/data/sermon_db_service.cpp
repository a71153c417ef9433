#include "features/read/data/sermon_db_service.h"

#include "common/service_locator.h"
#include "db_helpers/content_files.h"
#include "features/read/data/read_data_error.h"
#include "features/read/data/read_db_paths.h"
#include "generated/reading_texts.h"
#include "platform/sql/sql_cursor.h"

namespace orv {

namespace {

// A downloaded file: read-only and untrusted (its schema runs nothing of its author's).
SqlOpenOptions sermonReadOnly()
{
    return contentFileOpenOptions();
}

const QString kHitColumns = QStringLiteral("s.date_code AS date_code, s.title AS title, s.date_text AS date_text, "
                                           "b.block_number AS block_number, ");

template <typename T>
QList<T> mapped(const SqlRows &rows)
{
    QList<T> out;
    out.reserve(rows.size());
    for (const SqlRow &r : rows)
        out.append(T::fromMap(r));
    return out;
}

// Rows are turned into records on the worker, so the GUI thread only receives values.
template <typename T>
QCoro::Task<QList<T>> queryAs(std::shared_ptr<SqliteDatabase> db, QString sql, QVariantList args)
{
    auto q = db->run([sql, args](SqlConnection &c) { return mapped<T>(c.query(sql, args)); });
    co_return co_await q;
}

qint64 integerColumn(const SqlCursor &r, int i)
{
    if (i < 0)
        return 0;
    return r.isInteger(i) ? r.integer(i) : readIntValue(r.value(i), 0);
}

QString textColumn(const SqlCursor &r, int i)
{
    if (i < 0)
        return {};
    return r.isText(i) ? r.text(i) : readTextValue(r.value(i));
}

} // namespace

SermonDbService &SermonDbService::process()
{
    static SermonDbService *s = new SermonDbService(); // lives for the whole run
    return *s;
}

void SermonDbService::registerIn(ServiceLocator &registry)
{
    registry.registerLazySingleton<SermonDbService>([] { return &process(); });
}

SermonDbService::SermonDbService()
{
    // No connection may hold a content file while a download replaces it.
    addContentReplaceHook([]() -> QCoro::Task<> {
        auto closed = process().close();
        co_await closed;
    });
}

QString SermonDbService::normalizedLang(const QString &lang)
{
    return lang == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("zh");
}

QString SermonDbService::notDownloadedMessage(const QString &lang)
{
    return ReadingTexts::of(normalizedLang(lang) == QLatin1String("en")).libraryNotDownloaded();
}

std::shared_ptr<SqliteDatabase> SermonDbService::kept() const
{
    // Closed by someone else (every connection closed at once): no longer open.
    if (m_db && SqliteDatabase::openedAt(m_db->path()) == m_db)
        return m_db;
    return nullptr;
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> SermonDbService::ensureDbAsync(QString lang)
{
    if (lang == m_lang) {
        if (std::shared_ptr<SqliteDatabase> db = kept())
            co_return db;
    }
    // Nothing open: the path is looked up now. A failed open is not remembered, and a file
    // that has arrived since is found.
    const std::optional<QString> path = ReadDbPaths::sermonPath(lang);
    if (!path)
        throw ReadDataError(notDownloadedMessage(lang));
    m_openedPaths.insert(*path);
    auto opened = SqliteDatabase::open(*path, sermonReadOnly());
    std::shared_ptr<SqliteDatabase> db = co_await opened;
    // Kept only while its language is still the current one and nothing newer is kept.
    if (lang == m_lang && !kept())
        m_db = db;
    co_return db;
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> SermonDbService::database()
{
    auto opened = ensureDbAsync(m_lang);
    co_return co_await opened;
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> SermonDbService::databaseFor(QString lang)
{
    auto opened = ensureDbAsync(normalizedLang(lang));
    co_return co_await opened;
}

QCoro::Task<> SermonDbService::switchLanguage(QString lang)
{
    const QString l = normalizedLang(lang);
    if (l == m_lang && kept())
        co_return;
    m_db.reset();
    m_lang = l;
    auto opened = ensureDbAsync(l);
    co_await opened;
}

QCoro::Task<> SermonDbService::close()
{
    m_db.reset();
    QSet<QString> paths = m_openedPaths;
    m_openedPaths.clear();
    paths.insert(ReadDbPaths::sermonFile(QStringLiteral("zh")));
    paths.insert(ReadDbPaths::sermonFile(QStringLiteral("en")));
    for (const QString &p : std::as_const(paths)) {
        auto closed = SqliteDatabase::closePath(p);
        co_await closed;
    }
}

QCoro::Task<QList<Sermon>> SermonDbService::listSermons()
{
    auto opened = ensureDbAsync(m_lang);
    auto db = co_await opened;
    auto rows = queryAs<Sermon>(db, QStringLiteral("SELECT * FROM sermons ORDER BY sort_date DESC"), {});
    co_return co_await rows;
}

QCoro::Task<std::optional<Sermon>> SermonDbService::getSermonByDateCode(QString dateCode)
{
    auto opened = ensureDbAsync(m_lang);
    auto db = co_await opened;
    auto rows = queryAs<Sermon>(db, QStringLiteral("SELECT * FROM sermons WHERE date_code = ? LIMIT 1"), {dateCode});
    const QList<Sermon> found = co_await rows;
    if (found.isEmpty())
        co_return std::nullopt;
    co_return found.first();
}

QCoro::Task<QList<Sermon>> SermonDbService::getSermonsByDateCodes(QStringList dateCodes)
{
    if (dateCodes.isEmpty())
        co_return QList<Sermon>{};
    auto opened = ensureDbAsync(m_lang);
    auto db = co_await opened;
    auto q = db->run([dateCodes](SqlConnection &c) {
        // In slices, well below SQLite's limit of bound values per statement.
        constexpr qsizetype kSlice = 500;
        QList<Sermon> out;
        for (qsizetype from = 0; from < dateCodes.size(); from += kSlice) {
            const QStringList slice = dateCodes.mid(from, kSlice);
            QVariantList args;
            for (const QString &code : slice)
                args << code;
            const QString marks = QStringList(QList<QString>(slice.size(), QStringLiteral("?"))).join(QLatin1Char(','));
            out += mapped<Sermon>(
                c.query(QStringLiteral("SELECT * FROM sermons WHERE date_code IN (%1)").arg(marks), args));
        }
        return out;
    });
    co_return co_await q;
}

QCoro::Task<QList<SermonBlock>> SermonDbService::getBlocks(QString dateCode)
{
    auto opened = ensureDbAsync(m_lang);
    auto db = co_await opened;
    // Thousands of rows: each goes from the statement straight into its block on the worker,
    // read as SermonBlock::fromMap reads a row map, without making the maps.
    auto rows = db->run([dateCode](SqlConnection &c) {
        QList<SermonBlock> out;
        int id = -1, number = -1, text = -1;
        bool named = false;
        queryEach(c,
                  QStringLiteral("SELECT b.block_id AS block_id, b.block_number AS block_number, "
                                 "b.block_text AS block_text FROM blocks b JOIN sermons s ON s.sermon_id = "
                                 "b.sermon_id WHERE s.date_code = ? ORDER BY b.block_number ASC"),
                  {dateCode}, [&](const SqlCursor &r) {
                      if (!named) {
                          named = true;
                          id = r.column(QStringLiteral("block_id"));
                          number = r.column(QStringLiteral("block_number"));
                          text = r.column(QStringLiteral("block_text"));
                      }
                      SermonBlock b;
                      b.blockId = integerColumn(r, id);
                      b.blockNumber = integerColumn(r, number);
                      b.segments = SermonBlock::parseSegments(textColumn(r, text));
                      out.append(std::move(b));
                  });
        return out;
    });
    co_return co_await rows;
}

SermonSearchPlan SermonDbService::planSearch(const QString &query)
{
    SermonSearchPlan plan;
    const QString text = trimReadWhiteSpace(query);
    if (text.isEmpty())
        return plan;
    plan.text = text;
    // The pattern looks for the text as typed, quotes included; only the full-text phrase
    // loses them, since a double quote would end it. The blanks a quote leaves at the phrase's
    // ends go too: a trigram index counts blanks as characters, so "word" in quotes is
    // searched exactly as word.
    plan.like = QLatin1Char('%') + text + QLatin1Char('%');
    plan.phrase = trimReadWhiteSpace(QString(text).replace(QLatin1Char('"'), QLatin1Char(' ')));
    if (!plan.phrase.isEmpty())
        plan.match = QLatin1Char('"') + plan.phrase + QLatin1Char('"');
    // Quotes alone make no phrase; they are looked for as they stand.
    plan.kind = text.toUcs4().size() > 2 && !plan.match.isEmpty() ? SermonSearchPlan::Kind::FullText
                                                                  : SermonSearchPlan::Kind::Pattern;
    return plan;
}

const QString &SermonDbService::fullTextSearchSql()
{
    static const QString sql = QStringLiteral("SELECT ") + kHitColumns
                               + QStringLiteral("snippet(blocks_fts, 0, '【', '】', '…', 18) AS snippet, "
                                                "replace(b.block_text, char(31), ' ') AS full_text "
                                                "FROM blocks_fts JOIN blocks b ON b.block_id = blocks_fts.rowid "
                                                "JOIN sermons s ON s.sermon_id = b.sermon_id "
                                                "WHERE blocks_fts MATCH ? ORDER BY rank LIMIT 100");
    return sql;
}

const QString &SermonDbService::patternSearchSql()
{
    static const QString sql = QStringLiteral("SELECT ") + kHitColumns
                               + QStringLiteral("substr(replace(b.block_text, char(31), ' '), 1, 120) AS snippet, "
                                                "replace(b.block_text, char(31), ' ') AS full_text "
                                                "FROM blocks b JOIN sermons s ON s.sermon_id = b.sermon_id "
                                                "WHERE b.block_text LIKE ? ORDER BY s.sort_date DESC LIMIT 100");
    return sql;
}

QCoro::Task<QList<SermonSearchHit>> SermonDbService::search(QString query)
{
    const SermonSearchPlan plan = planSearch(query);
    if (plan.kind == SermonSearchPlan::Kind::Nothing)
        co_return QList<SermonSearchHit>{};
    auto opened = ensureDbAsync(m_lang);
    auto db = co_await opened;
    // One job on the worker: the full-text query and, when it fails, the pattern query.
    auto q = db->run([plan](SqlConnection &c) {
        if (plan.kind == SermonSearchPlan::Kind::FullText) {
            try {
                return mapped<SermonSearchHit>(c.query(fullTextSearchSql(), {plan.match}));
            } catch (const std::exception &) {
                // no usable full-text index (missing, another tokenizer's syntax): by pattern
            }
        }
        return mapped<SermonSearchHit>(c.query(patternSearchSql(), {plan.like}));
    });
    co_return co_await q;
}

QCoro::Task<QList<SermonSearchHit>> SermonDbService::searchInSermon(QString dateCode, QString query)
{
    const QString text = trimReadWhiteSpace(query);
    if (text.isEmpty())
        co_return QList<SermonSearchHit>{};
    auto opened = ensureDbAsync(m_lang);
    auto db = co_await opened;
    auto rows =
        queryAs<SermonSearchHit>(db,
                                 QStringLiteral("SELECT ") + kHitColumns
                                     + QStringLiteral("replace(b.block_text, char(31), ' ') AS snippet, "
                                                      "replace(b.block_text, char(31), ' ') AS full_text "
                                                      "FROM blocks b JOIN sermons s ON s.sermon_id = b.sermon_id "
                                                      "WHERE s.date_code = ? AND b.block_text LIKE ? "
                                                      "ORDER BY b.block_number ASC"),
                                 {dateCode, QLatin1Char('%') + text + QLatin1Char('%')});
    co_return co_await rows;
}

} // namespace orv
