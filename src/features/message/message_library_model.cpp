/*
 * Shows and edits either library table through one model. Choosing a library sets which field
 * marks the playing row and which key a queue carries, then loads the rows. Removing and cleaning
 * each run the table change and the following read as one task, and the shown rows change only
 * when that task delivers. Until a library is chosen, loads and edits return without doing
 * anything.
 */
#include "features/message/message_library_model.h"

#include "common/service_locator.h"
#include "db_helpers/message_lang.h"
#include "db_helpers/some_operate_sql.h"
#include "db_helpers/sql_manager.h"
#include "platform/views/notify.h"
#include "widget/catalog/catalog_row_reader.h"

namespace orv {

namespace {

using Library = MessageLibraryModel::Library;

QCoro::Task<CatalogRowList> readLibrary(Library library)
{
    // The reads of queryListState (newest first) and queryList, straight into list rows.
    const QString table = MessageLibraryModel::tableOf(library);
    auto read = readCatalogRows(library == Library::PlayHistory
                                    ? CatalogSql::selectOrdered(table, QStringLiteral("DESC"))
                                    : CatalogSql::selectAll(table));
    co_return co_await read;
}

// Category and number are taken by value: the caller passes them from a reference into the model's
// rows, and the coroutine needs its own copies across the awaits.
QCoro::Task<CatalogRowList> removeThenRead(SqlManager *sql, Library library, QString category, QString number)
{
    auto removed = sql->delByParams(MessageLibraryModel::tableOf(library), category, number);
    co_await removed;
    auto read = readLibrary(library);
    co_return co_await read;
}

QCoro::Task<CatalogRowList> cleanThenRead(SqlManager *sql, Library library)
{
    // The favourites are cleared through delAllLike, not by a plain deleteAll on their table;
    // either way the clearing is awaited before the read below.
    if (library == Library::Collect) {
        auto cleared = delAllLike();
        co_await cleared;
    } else {
        auto cleared = sql->deleteAll(MessageLibraryModel::tableOf(library));
        co_await cleared;
    }
    auto read = readLibrary(library);
    co_return co_await read;
}

} // namespace

MessageLibraryModel::MessageLibraryModel(QObject *parent) : CatalogListModel(parent) {}

QString MessageLibraryModel::tableOf(Library library)
{
    // None also maps to "collect", so the methods that read or change a table test for None first.
    return library == Library::PlayHistory ? QStringLiteral("played") : QStringLiteral("collect");
}

void MessageLibraryModel::setLibrary(Library library)
{
    if (!orv::assignNotify(this, m_library, library, &MessageLibraryModel::libraryChanged))
        return;
    const bool history = library == Library::PlayHistory;
    setMarkField(history ? PlayingMark::Field::Number : PlayingMark::Field::Id);
    setListKey(history ? QStringLiteral("playback") : QStringLiteral("collect"));
    // The old rows stay until the load delivers, so their marks are brought in line with the new
    // field now.
    updateMarks();
    reload();
}

void MessageLibraryModel::reload()
{
    if (m_library == Library::None)
        return;
    runLoad(readLibrary(m_library), [this](CatalogRowList rows) { setRows(std::move(rows)); });
}

void MessageLibraryModel::remove(int index)
{
    if (m_library == Library::None || index < 0 || index >= rows().size())
        return;
    const CatalogRow &r = rows().at(index);
    runLoad(removeThenRead(&getIt().get<SqlManager>(), m_library, r.category, r.number),
            [this](CatalogRowList rows) { setRows(std::move(rows)); });
}

void MessageLibraryModel::clean()
{
    if (m_library == Library::None)
        return;
    runLoad(cleanThenRead(&getIt().get<SqlManager>(), m_library),
            [this](CatalogRowList rows) { setRows(std::move(rows)); });
}

QString MessageLibraryModel::subtitleOf(const CatalogRow &row) const
{
    return categorySubtitle(row);
}

QString MessageLibraryModel::categorySubtitle(const CatalogRow &row)
{
    const QChar blank = QLatin1Char(' ');
    // The category alone decides the form: a message with number "1" and license "X" reads "1 X".
    if (isMessageCategory(row.category))
        return row.number + blank + row.license;
    return row.number + blank + row.artist + blank + row.album;
}

} // namespace orv
