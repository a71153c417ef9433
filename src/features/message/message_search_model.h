#pragma once

#include <QString>

#include <functional>
#include <QtQml/qqmlregistration.h>

#include "features/message/search_view_model.h"
#include "widget/catalog/catalog_list_model.h"

namespace orv {

// What the message search page shows for its query: a new search for every query (nothing is
// kept between keystrokes), a spinner while it runs, the failure's text, or the found rows.
// A tap plays the found list from that row under "search-" and the query as typed; the rows
// shown and that key always belong to the same query.
class MessageSearchModel : public orv::CatalogListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
public:
    explicit MessageSearchModel(QObject *parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    // Searches the current query again (the field's submit).
    Q_INVOKABLE void refresh();

    static QString searchListKey(const QString &query) { return QStringLiteral("search-") + query; }

    // What runs a search; the view model's getSuggest unless replaced (a test slows one query
    // down this way to see it overtaken).
    using Suggest = std::function<QCoro::Task<CatalogRowList>(QString)>;
    void setSuggest(Suggest suggest) { m_suggest = std::move(suggest); }

signals:
    void queryChanged();

private:
    SearchViewModel m_viewModel;
    Suggest m_suggest;
    QString m_query;
};

} // namespace orv
