/*
 * Opens the SQLite file that holds the user's bookmarks, highlights and reading history for
 * messages and the Bible, one shared connection per path. Tables and indexes are described as
 * data, and the same descriptions yield both the CREATE statements and the column lists handed to
 * callers. A call to instance() joins an open already under way, else takes the connection already
 * open, else starts an open of its own. That open first probes the schema version of an existing
 * file, moves a file of a higher version to another name, and only then opens the path for use.
 */
#include "features/read/data/user_annotation_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>

#include <stdexcept>

#include "platform/files/folders.h"

namespace orv {

namespace {

using Col = UserAnnotationDb::Column;

// Names and declarations go into the CREATE statements word for word, in this order. Since those
// say IF NOT EXISTS, an edit here does not reach a table that already exists in a user's file. The
// UNIQUE and PRIMARY KEY constraints allow one bookmark per place and one history row per message
// or chapter; the highlight tables have none, so equal or overlapping ranges can be stored side by
// side.
const QList<UserAnnotationDb::Table> kTables = {
    {QStringLiteral("bookmarks"),
     {
         {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")},
         {QStringLiteral("lang"), QStringLiteral("TEXT NOT NULL DEFAULT 'zh'")},
         {QStringLiteral("date_code"), QStringLiteral("TEXT NOT NULL")},
         {QStringLiteral("block_number"), QStringLiteral("INTEGER NOT NULL")},
         {QStringLiteral("segment_id"), QStringLiteral("INTEGER NOT NULL")},
         {QStringLiteral("title"), QStringLiteral("TEXT NOT NULL")},
         {QStringLiteral("note"), QStringLiteral("TEXT")},
         {QStringLiteral("created_at"), QStringLiteral("INTEGER NOT NULL")},
     },
     QStringLiteral("UNIQUE(lang, date_code, block_number, segment_id)")},
    {QStringLiteral("highlights"),
     {
         {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")},
         {QStringLiteral("lang"), QStringLiteral("TEXT NOT NULL DEFAULT 'zh'")},
         {QStringLiteral("date_code"), QStringLiteral("TEXT NOT NULL")},
         {QStringLiteral("start_block"), QStringLiteral("INTEGER NOT NULL")},
         {QStringLiteral("start_segment"), QStringLiteral("INTEGER NOT NULL")},
         {QStringLiteral("end_block"), QStringLiteral("INTEGER NOT NULL")},
         {QStringLiteral("end_segment"), QStringLiteral("INTEGER NOT NULL")},
         {QStringLiteral("color_id"), QStringLiteral("INTEGER NOT NULL")},
         {QStringLiteral("created_at"), QStringLiteral("INTEGER NOT NULL")},
     },
     {}},
    {QStringLiteral("reading_history"),
     {
         {QStringLiteral("lang"), QStringLiteral("TEXT NOT NULL DEFAULT 'zh'")},
         {QStringLiteral("date_code"), QStringLiteral("TEXT NOT NULL")},
         {QStringLiteral("last_block"), QStringLiteral("INTEGER NOT NULL DEFAULT 1")},
         {QStringLiteral("last_segment"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
         {QStringLiteral("last_read_at"), QStringLiteral("INTEGER NOT NULL")},
         {QStringLiteral("last_position_ms"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
     },
     QStringLiteral("PRIMARY KEY (lang, date_code)")},
    {QStringLiteral("bible_bookmarks"),
     {
         {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")},
         {QStringLiteral("version"), QStringLiteral("TEXT NOT NULL")},
         {QStringLiteral("book_name"), QStringLiteral("TEXT NOT NULL")},
         {QStringLiteral("chapter"), QStringLiteral("INTEGER NOT NULL")},
         {QStringLiteral("verse"), QStringLiteral("INTEGER NOT NULL")},
         {QStringLiteral("title"), QStringLiteral("TEXT NOT NULL")},
         {QStringLiteral("note"), QStringLiteral("TEXT")},
         {QStringLiteral("created_at"), QStringLiteral("INTEGER NOT NULL")},
     },
     QStringLiteral("UNIQUE(version, book_name, chapter, verse)")},
    {QStringLiteral("bible_highlights"),
     {
         {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")},
         {QStringLiteral("version"), QStringLiteral("TEXT NOT NULL")},
         {QStringLiteral("book_name"), QStringLiteral("TEXT NOT NULL")},
         {QStringLiteral("chapter"), QStringLiteral("INTEGER NOT NULL")},
         {QStringLiteral("start_verse"), QStringLiteral("INTEGER NOT NULL")},
         {QStringLiteral("end_verse"), QStringLiteral("INTEGER NOT NULL")},
         {QStringLiteral("color_id"), QStringLiteral("INTEGER NOT NULL")},
         {QStringLiteral("created_at"), QStringLiteral("INTEGER NOT NULL")},
     },
     {}},
    {QStringLiteral("bible_reading_history"),
     {
         {QStringLiteral("version"), QStringLiteral("TEXT NOT NULL")},
         {QStringLiteral("book_name"), QStringLiteral("TEXT NOT NULL")},
         {QStringLiteral("chapter"), QStringLiteral("INTEGER NOT NULL")},
         {QStringLiteral("last_read_at"), QStringLiteral("INTEGER NOT NULL")},
     },
     QStringLiteral("PRIMARY KEY (version, book_name, chapter)")},
};

// The second field must spell a name from kTables exactly: createAll picks indexes by it, and one
// that matches no table would be skipped without an error.
const QList<UserAnnotationDb::Index> kIndexes = {
    {QStringLiteral("idx_bookmarks_date"), QStringLiteral("bookmarks"), QStringLiteral("lang, date_code")},
    {QStringLiteral("idx_bookmarks_created"), QStringLiteral("bookmarks"), QStringLiteral("created_at DESC")},
    {QStringLiteral("idx_highlights_date"), QStringLiteral("highlights"), QStringLiteral("lang, date_code")},
    {QStringLiteral("idx_bible_bookmarks_v"), QStringLiteral("bible_bookmarks"),
     QStringLiteral("version, book_name, chapter")},
    {QStringLiteral("idx_bible_highlights_v"), QStringLiteral("bible_highlights"),
     QStringLiteral("version, book_name, chapter")},
};

void createAll(SqlConnection &c, const QStringList &tables)
{
    // Tables come first because an index can only be created on a table that exists. A name
    // missing from kTables throws in table().
    for (const QString &t : tables)
        c.exec(UserAnnotationDb::table(t).createSql());
    for (const UserAnnotationDb::Index &i : kIndexes) {
        // Indexes of the other group are left to its own call. While the sermon tables are being
        // made, bible_bookmarks may not exist yet, and creating idx_bible_bookmarks_v would fail.
        if (tables.contains(i.table))
            c.exec(i.createSql());
    }
}

SqlOpenOptions userOptions()
{
    SqlOpenOptions o;
    o.version = UserAnnotationDb::kVersion;
    o.onCreate = [](SqlConnection &c) {
        UserAnnotationDb::_createSermonTables(c);
        UserAnnotationDb::_createBibleTables(c);
    };
    // No upgrade step exists; version 1 is the only one.
    return o;
}

// The schema version of a file, read through a read-only connection that is closed again.
QCoro::Task<int> fileVersion(QString path)
{
    SqlOpenOptions ro;
    ro.readOnly = true;
    int version = 0;
    // The error is carried out of the handler because co_await is not allowed inside a catch
    // block, and the close below has to run after a failure too.
    std::exception_ptr failed;
    try {
        auto opened = SqliteDatabase::open(path, ro);
        std::shared_ptr<SqliteDatabase> db = co_await opened;
        auto read = db->run([](SqlConnection &c) { return c.userVersion(); });
        version = co_await read;
    } catch (...) {
        failed = std::current_exception();
    }
    // The probe's connection must be gone before the caller renames the file or opens the same
    // path for writing.
    auto closed = SqliteDatabase::closePath(path);
    co_await closed;
    if (failed)
        std::rethrow_exception(failed);
    co_return version;
}

// A later application's file stays whole under a name of its own.
void putAside(const QString &path, int version)
{
    const QDir dir = QFileInfo(path).dir();
    // Names already taken are passed over, so an earlier kept file is not overwritten. For version
    // 3 the tries run from orvella_user_data.v3.db through v3-1 up to v3-999.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString aside = dir.filePath(UserAnnotationDb::asideName(version, attempt));
        if (QFileInfo::exists(aside))
            continue;
        // A failed rename stops the whole open, so the newer file is not opened with this
        // version's schema.
        if (!QFile::rename(path, aside))
            throw std::runtime_error("cannot keep the newer user database aside");
        // SQLite finds these companions by the database's name plus the suffix, so they have to
        // follow it. The -wal file can hold committed changes not yet in the main file, and left
        // behind it would lie next to the new database.
        for (const char *suffix : {"-wal", "-shm"}) {
            if (QFileInfo::exists(path + QLatin1String(suffix)))
                QFile::rename(path + QLatin1String(suffix), aside + QLatin1String(suffix));
        }
        return;
    }
    throw std::runtime_error("no free name to keep the newer user database aside");
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> openUserDb(QString path)
{
    // A missing file has no version to probe and goes straight to the open. With kVersion at 1, a
    // file of version 2 is moved away and the open below starts a new database at the path, while
    // versions 0 and 1 are opened where they are.
    if (QFileInfo(path).isFile()) {
        auto probed = fileVersion(path);
        const int version = co_await probed;
        if (version > UserAnnotationDb::kVersion)
            putAside(path, version);
    }
    auto opened = SqliteDatabase::open(path, userOptions());
    co_return co_await opened;
}

// The first open in progress; later first calls share it, so the probe's read-only
// connection never stands in for the real one.
QHash<QString, QFuture<std::shared_ptr<SqliteDatabase>>> &pendingOpens()
{
    // Keyed by path, so a changed documents folder gets an open of its own. The map has no lock
    // and relies on its callers sharing one thread.
    static QHash<QString, QFuture<std::shared_ptr<SqliteDatabase>>> p;
    return p;
}

} // namespace

QStringList UserAnnotationDb::Table::columnNames() const
{
    QStringList names;
    for (const Column &c : columns)
        names << c.name;
    return names;
}

QString UserAnnotationDb::Table::createSql() const
{
    QStringList parts;
    for (const Column &c : columns)
        parts << c.name + QLatin1Char(' ') + c.declaration;
    // SQL wants table constraints after all the column definitions, hence last in the list.
    if (!tableConstraint.isEmpty())
        parts << tableConstraint;
    // Both values are filled in by one arg call, so a percent sign inside a declaration would not
    // be taken for a placeholder.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(name, parts.join(QStringLiteral(", ")));
}

QString UserAnnotationDb::Index::createSql() const
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)").arg(name, table, key);
}

QString UserAnnotationDb::filePath()
{
    return QDir(folders::documentsDir()).filePath(fileName());
}

const QList<UserAnnotationDb::Table> &UserAnnotationDb::tables()
{
    return kTables;
}

// The reference points into kTables and stays valid for the whole run. An unknown name throws
// instead of giving an empty table.
const UserAnnotationDb::Table &UserAnnotationDb::table(const QString &name)
{
    for (const Table &t : kTables) {
        if (t.name == name)
            return t;
    }
    throw std::invalid_argument("not a table of the user database: " + name.toStdString());
}

const QList<UserAnnotationDb::Index> &UserAnnotationDb::indexes()
{
    return kIndexes;
}

QStringList UserAnnotationDb::columns(const QString &tableName)
{
    return table(tableName).columnNames();
}

QString UserAnnotationDb::asideName(int version, int attempt)
{
    const QString base = QStringLiteral("orvella_user_data.v%1").arg(version);
    return attempt == 0 ? base + QStringLiteral(".db") : base + QStringLiteral("-%1.db").arg(attempt);
}

void UserAnnotationDb::_createSermonTables(SqlConnection &c)
{
    createAll(c, {QStringLiteral("bookmarks"), QStringLiteral("highlights"), QStringLiteral("reading_history")});
}

void UserAnnotationDb::_createBibleTables(SqlConnection &c)
{
    createAll(c, {QStringLiteral("bible_bookmarks"), QStringLiteral("bible_highlights"),
                  QStringLiteral("bible_reading_history")});
}

QCoro::Task<std::shared_ptr<SqliteDatabase>> UserAnnotationDb::instance()
{
    const QString path = filePath();
    // The pending open first: while it probes, the registry holds its read-only connection.
    if (pendingOpens().contains(path)) {
        // A copy of the future is taken because the first caller removes the map entry while this
        // one is suspended.
        QFuture<std::shared_ptr<SqliteDatabase>> joined = pendingOpens().value(path);
        co_return co_await joined;
    }
    if (auto open = SqliteDatabase::openedAt(path))
        co_return open;
    auto promise = std::make_shared<QPromise<std::shared_ptr<SqliteDatabase>>>();
    promise->start();
    // Entered before the first suspension, so no other call can slip in between the checks above
    // and this entry and start a second open.
    pendingOpens().insert(path, promise->future());
    std::shared_ptr<SqliteDatabase> db;
    std::exception_ptr failed;
    try {
        auto opened = openUserDb(path);
        db = co_await opened;
    } catch (...) {
        failed = std::current_exception();
    }
    // Removed after success and failure alike: later calls then find the open connection, or make
    // a fresh attempt instead of meeting the old error again. The path was fixed at the start, so
    // the same key is removed.
    pendingOpens().remove(path);
    if (failed)
        promise->setException(failed);
    else
        promise->addResult(db);
    // Callers that joined wait until the future is finished. They receive the same connection or
    // the same exception as the first caller.
    promise->finish();
    if (failed)
        std::rethrow_exception(failed);
    co_return db;
}

} // namespace orv
