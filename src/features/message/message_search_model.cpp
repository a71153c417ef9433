/*
 * Turns a changed query, or a repeated submit, into one load whose callback uses the query
 * captured at launch, since m_query may have moved on by the time the rows arrive.
 */
#include "features/message/message_search_model.h"

#include "platform/views/notify.h"

namespace orv {

MessageSearchModel::MessageSearchModel(QObject *parent) : CatalogListModel(parent) {}

void MessageSearchModel::setQuery(const QString &query)
{
    if (orv::assignNotify(this, m_query, query, &MessageSearchModel::queryChanged))
        refresh();
}

void MessageSearchModel::refresh()
{
    const QString query = m_query;
    runLoad(m_suggest ? m_suggest(query) : m_viewModel.getSuggest(query), [this, query](CatalogRowList rows) {
        setListKey(searchListKey(query));
        setRows(std::move(rows));
    });
}

} // namespace orv
