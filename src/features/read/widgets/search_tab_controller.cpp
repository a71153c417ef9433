/*
 * Turns what is typed in one search tab into a query with its hits, or into an error text.
 * onChanged() restarts a timer that ends in searchNow() on the trimmed text; that starts a
 * coroutine which takes a ticket, awaits the runner and publishes the outcome only while the
 * ticket is the newest. Success and clearing write the cache slot, from which setCacheSlot()
 * restores without a search. The small setters also refresh the stored showCount, since it depends
 * on query, loading and error together.
 */
#include "features/read/widgets/search_tab_controller.h"

#include "features/read/data/read_models.h"
#include "platform/views/notify.h"
#include "platform/async/run_detached.h"
#include "widget/failure_text.h"


#include <exception>

namespace orv {

SearchTabController::SearchTabController(const QMetaObject *hitType, QObject *parent)
    : QObject(parent), m_results(hitType)
{
    m_debounce.setSingleShot(true);
    m_debounce.setTimerType(Qt::PreciseTimer);
    m_debounce.setInterval(350);
    connect(&m_debounce, &QTimer::timeout, this, [this] { searchNow(m_pending); });
}

void SearchTabController::setCacheSlot(SearchCacheSlot *slot, const QString &key)
{
    // The slot is borrowed, not owned: it must stay alive for as long as this tab holds it,
    // because _saveCache() writes through the pointer.
    m_slot = slot;
    m_slotKey = key;
    if (!slot || slot->key != key || slot->query.isEmpty())
        return;
    assignNotify(this, m_fieldText, slot->query, &SearchTabController::fieldTextChanged);
    setQuery(slot->query);
    setResults(slot->results);
}

void SearchTabController::onChanged(const QString &text)
{
    assignNotify(this, m_fieldText, text, &SearchTabController::fieldTextChanged);
    m_debounce.stop();
    const QString trimmed = trimReadWhiteSpace(text);
    if (!trimmed.isEmpty()) {
        m_pending = trimmed;
        m_debounce.start();
        return;
    }
    // A search still on its way belongs to a text that is gone: its result is dropped.
    m_searches.drop();
    setLoading(false);
    setQuery(QString());
    setResults({});
    setErrorText(QString());
    _saveCache();
}

void SearchTabController::searchNow(const QString &text)
{
    runDetachedTask("reading search", search(text));
}

QCoro::Task<> SearchTabController::search(QString text)
{
    // A search asked for directly takes the place of the waiting one; with the timer left running,
    // the pending text would be searched as well.
    m_debounce.stop();
    const QString trimmed = trimReadWhiteSpace(text);
    if (trimmed.isEmpty() || !m_runner)
        co_return;
    auto run = searchAsync(trimmed, m_searches.next());
    co_await run;
}

QCoro::Task<> SearchTabController::searchAsync(QString query, Ticket ticket)
{
    setLoading(true);
    setErrorText(QString());
    // The copy lives in this frame until the search ends: a runner's captures must outlive it.
    const Runner runner = m_runner;
    auto run = ticket.run(runner(query));
    const StaleResult<SearchHitList> found = co_await run;
    // A dropped search touches nothing: the loading flag and the error now belong to the newer
    // search, or were already reset by clearing.
    if (!found)
        co_return;
    if (!found->ok()) {
        // The previous query and results stay, hidden behind the failure; the cache keeps them.
        const QString failure = failureText(found->error());
        setLoading(false);
        // hasError() only asks whether this text is empty, so a failure without words needs some
        // text to be seen at all.
        setErrorText(failure.isEmpty() ? QStringLiteral("unknown failure") : failure);
        emit searchFinished();
        co_return;
    }
    setQuery(query);
    setResults(found->value());
    setLoading(false);
    // Comes after the query and the hits are set, since it copies both from the members.
    _saveCache();
    emit searchFinished();
}

void SearchTabController::_saveCache()
{
    if (!m_slot)
        return;
    m_slot->key = m_slotKey;
    m_slot->query = m_query;
    m_slot->results = hits();
}

void SearchTabController::setQuery(const QString &q)
{
    if (assignNotify(this, m_query, q, &SearchTabController::queryChanged))
        updateShowCount();
}

void SearchTabController::setResults(const SearchHitList &r)
{
    m_results.setHits(r);
    emit resultsChanged();
}

void SearchTabController::setLoading(bool on)
{
    if (assignNotify(this, m_loading, on, &SearchTabController::loadingChanged))
        updateShowCount();
}

void SearchTabController::setErrorText(const QString &text)
{
    if (assignNotify(this, m_errorText, text, &SearchTabController::errorTextChanged))
        updateShowCount();
}

void SearchTabController::updateShowCount()
{
    assignNotify(this, m_showCount, showCount(), &SearchTabController::showCountChanged);
}

} // namespace orv
