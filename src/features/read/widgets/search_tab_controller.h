#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "features/read/widgets/search_hit_list.h"
#include "platform/async/stale_result.h"

namespace orv {

// One remembered search that outlives the search pages for the life of the process: the key
// says which tab may take it back (a version and scope, a language, a date code), the query and
// results are what that tab showed last.
struct SearchCacheSlot
{
    QString key;
    QString query;
    SearchHitList results;
};

// The state of one search tab of the reading search pages: the field's text, a 350 ms pause
// before a query runs, the query and results shown, loading and failure, and the tab's cache
// slot. A search that finishes after a newer one started, or after the field was cleared, is
// dropped: the tab always shows what was asked last.
class SearchTabController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the search pages")
    Q_PROPERTY(QString fieldText READ fieldText NOTIFY fieldTextChanged)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    Q_PROPERTY(orv::SearchHitModel *results READ results CONSTANT)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY resultsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorTextChanged)
    // The count line stands while a query is shown, nothing runs and nothing failed.
    Q_PROPERTY(bool showCount READ showCount NOTIFY showCountChanged)

public:
    // Runs one search of an already trimmed, non-empty query; a throw is the tab's failure.
    using Runner = std::function<QCoro::Task<SearchHitList>(QString query)>;

    // Every search of this tab finds hits of that gadget type; its properties are the cards' roles.
    explicit SearchTabController(const QMetaObject *hitType, QObject *parent = nullptr);

    void setRunner(Runner runner) { m_runner = std::move(runner); }
    // The slot this tab writes after each search and clearing; restores from it now when the
    // slot's key equals `key` and its query is not empty (no search is run then).
    void setCacheSlot(SearchCacheSlot *slot, const QString &key);
    void setDebounceMs(int ms) { m_debounce.setInterval(ms); }
    int debounceMs() const { return m_debounce.interval(); }

    QString fieldText() const { return m_fieldText; }
    QString query() const { return m_query; }
    SearchHitModel *results() { return &m_results; }
    const SearchHitList &hits() const { return m_results.hits(); }
    int resultCount() const { return int(hits().size()); }
    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    bool hasError() const { return !m_errorText.isEmpty(); }
    bool showCount() const { return !m_query.isEmpty() && !m_loading && m_errorText.isEmpty(); }
    bool debouncePending() const { return m_debounce.isActive(); }

    // The field's change handler: each change restarts the pause; an empty text clears at once.
    Q_INVOKABLE void onChanged(const QString &text);
    // The field's clear button.
    Q_INVOKABLE void clear() { onChanged(QString()); }
    // Runs a search now (the pause over); public for the keyboard's search action.
    Q_INVOKABLE void searchNow(const QString &text);
    // The same, for a caller that waits for the search to end (shown, failed or dropped).
    QCoro::Task<> search(QString text);

signals:
    void fieldTextChanged();
    void queryChanged();
    void resultsChanged();
    void loadingChanged();
    void errorTextChanged();
    void showCountChanged();
    // The newest search has ended, shown or failed.
    void searchFinished();

private:
    QCoro::Task<> searchAsync(QString query, Ticket ticket);
    void _saveCache();
    void setQuery(const QString &q);
    void setResults(const SearchHitList &r);
    void setLoading(bool on);
    void setErrorText(const QString &text);
    void updateShowCount();

    Runner m_runner;
    QTimer m_debounce;
    QString m_pending;
    SearchCacheSlot *m_slot = nullptr;
    QString m_slotKey;
    StaleGuard m_searches{this};

    QString m_fieldText;
    QString m_query;
    SearchHitModel m_results;
    bool m_loading = false;
    QString m_errorText;
    bool m_showCount = false;
};

} // namespace orv
