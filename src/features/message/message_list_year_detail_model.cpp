/*
 * Fills the list with one year's messages, whole or narrowed by the listened marks of the current
 * message language. A new year or a choice picks one of two reading coroutines and hands it to
 * runLoad, whose callback puts the rows into the list with setRows. Both coroutines get m_year, so
 * a choice applies to whatever year was set last.
 */
#include "features/message/message_list_year_detail_model.h"

#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/message_lang.h"
#include "db_helpers/sql_manager.h"
#include "platform/views/notify.h"
#include "widget/catalog/playing_mark.h"

namespace orv {

namespace {

// The year is taken by value because the coroutine can outlive the call that started it.
QCoro::Task<CatalogRowList> readYear(SqlManager *sql, QString year)
{
    auto read = sql->queryByParams(QStringLiteral("message"), ItemKey::album, year);
    SqlRows rows = co_await read;
    auto converted = CatalogRowList::fromSqlOffThread(std::move(rows));
    co_return co_await converted;
}

QCoro::Task<CatalogRowList> readSome(SqlManager *sql, QString year, bool listened)
{
    auto langTask = currentMessageLang();
    const QString lang = co_await langTask;
    auto marks = sql->queryByWhere(QStringLiteral("listened"), QStringLiteral("lang = ?"), {lang});
    const SqlRows markRows = co_await marks;
    QStringList numbers;
    for (const SqlRow &r : markRows)
        numbers.append(r.value(ItemKey::number).toString());
    // Without marks no query by number is needed: nothing is listened, so "c" gives an empty list
    // and "e" the whole year.
    if (numbers.isEmpty()) {
        if (listened)
            co_return {};
        auto all = readYear(sql, year);
        co_return co_await all;
    }
    auto read = listened ? sql->queryYearListenList(year, numbers) : sql->queryYearNotListenList(year, numbers);
    SqlRows rows = co_await read;
    auto converted = CatalogRowList::fromSqlOffThread(std::move(rows));
    co_return co_await converted;
}

} // namespace

MessageListYearDetailModel::MessageListYearDetailModel(QObject *parent) : CatalogListModel(parent) {}

void MessageListYearDetailModel::setYear(const QString &year)
{
    if (!orv::assignNotify(this, m_year, year, &MessageListYearDetailModel::yearChanged))
        return;
    setListKey(PlayingMark::yearListKey(year));
    _fetchMessages();
}

void MessageListYearDetailModel::select(const QString &value)
{
    // Choosing the same value again still reads again; only the signal depends on a change.
    _switchMessages(value);
    orv::assignNotify(this, m_selected, value, &MessageListYearDetailModel::selectedChanged);
}

QString MessageListYearDetailModel::itemListKey(const CatalogRow &row) const
{
    // Built from the row's own album by the function that also makes the list key, so the two
    // agree for rows of the shown year.
    return PlayingMark::yearListKey(row.album);
}

void MessageListYearDetailModel::_switchMessages(const QString &value)
{
    // Any value other than "b" and "c" ends up as the not listened messages.
    if (value == QLatin1String("b"))
        _fetchMessages();
    else
        _fetchSomeMessages(value == QLatin1String("c"));
}

void MessageListYearDetailModel::_fetchMessages()
{
    runLoad(readYear(&getIt().get<SqlManager>(), m_year), [this](CatalogRowList rows) { setRows(std::move(rows)); });
}

void MessageListYearDetailModel::_fetchSomeMessages(bool listened)
{
    runLoad(readSome(&getIt().get<SqlManager>(), m_year, listened),
            [this](CatalogRowList rows) { setRows(std::move(rows)); });
}

} // namespace orv
