/*
 * Fills the message list by a one-letter choice: "a" and "b" read the whole table in descending or
 * ascending order, "c" reads the listened messages, and any other value reads the rest. The
 * filtered reads first collect the numbers marked for the current language, then query the
 * messages by that list. Each load ends in setRows.
 */
#include "features/message/message_list_all_model.h"

#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/message_lang.h"
#include "db_helpers/sql_manager.h"
#include "platform/views/notify.h"

namespace orv {

namespace {

QStringList numbersOf(const SqlRows &rows)
{
    QStringList out;
    out.reserve(rows.size());
    for (const SqlRow &r : rows)
        out.append(r.value(ItemKey::number).toString());
    return out;
}

QCoro::Task<CatalogRowList> readAll(SqlManager *sql, QString order)
{
    auto read = sql->queryListState(QStringLiteral("message"), order);
    SqlRows rows = co_await read;
    auto converted = CatalogRowList::fromSqlOffThread(std::move(rows));
    co_return co_await converted;
}

QCoro::Task<CatalogRowList> readSome(SqlManager *sql, bool listened)
{
    auto langTask = currentMessageLang();
    const QString lang = co_await langTask;
    // Marks of other languages are left out, so a number listened to in another language does not
    // count here.
    auto marks = sql->queryByWhere(QStringLiteral("listened"), QStringLiteral("lang = ?"), {lang});
    const QStringList numbers = numbersOf(co_await marks);
    // Without marks no filtered query is needed: the listened choice gives an empty list, and the
    // opposite one gives the whole table in descending order.
    if (numbers.isEmpty()) {
        if (listened)
            co_return {};
        auto all = readAll(sql, QStringLiteral("DESC"));
        co_return co_await all;
    }
    auto read = listened ? sql->queryListParams(numbers) : sql->queryListParamsNot(numbers);
    SqlRows rows = co_await read;
    auto converted = CatalogRowList::fromSqlOffThread(std::move(rows));
    co_return co_await converted;
}

} // namespace

MessageListAllModel::MessageListAllModel(QObject *parent) : CatalogListModel(parent)
{
    setListKey(QStringLiteral("message-All"));
    _fetchMessages(QStringLiteral("DESC"));
}

void MessageListAllModel::select(const QString &value)
{
    // The load starts before the value is compared, so choosing the current value again still
    // reads the table anew.
    _switchMessages(value);
    orv::assignNotify(this, m_selected, value, &MessageListAllModel::selectedChanged);
}

void MessageListAllModel::_switchMessages(const QString &value)
{
    if (value == QLatin1String("a"))
        _fetchMessages(QStringLiteral("DESC"));
    else if (value == QLatin1String("b"))
        _fetchMessages(QStringLiteral("ASC"));
    else
        _fetchSomeMessages(value == QLatin1String("c"));
}

void MessageListAllModel::_fetchMessages(const QString &order)
{
    runLoad(readAll(&getIt().get<SqlManager>(), order), [this](CatalogRowList rows) { setRows(std::move(rows)); });
}

void MessageListAllModel::_fetchSomeMessages(bool listened)
{
    runLoad(readSome(&getIt().get<SqlManager>(), listened), [this](CatalogRowList rows) { setRows(std::move(rows)); });
}

} // namespace orv
