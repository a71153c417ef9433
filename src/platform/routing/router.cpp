/*
 * Keeps the navigation stack and mirrors it to an attached host by signals. Pushes by location and
 * by page both end in pushResolved, which appends an entry and then asks the host for the page.
 * Removal takes the entry off the stack, announces stackChanged and only then runs the entry's
 * callback through finish. Before attachHost, pushes change the stack alone; attaching replays
 * what is there, or pushes the initial location onto an empty stack.
 */
#include "platform/routing/router.h"

#include <QTimer>
#include <coroutine>
#include <QFile>
#include <QLoggingCategory>
#include <QUrl>
#include <memory>

Q_LOGGING_CATEGORY(lcRouter, "orvella.router", QtWarningMsg)

namespace orv {

Router::Router(RouteTable table, QString notFoundPage, QString initialLocation, QObject *parent)
    : QObject(parent), m_table(std::move(table)), m_notFoundPage(std::move(notFoundPage)),
      m_initial(std::move(initialLocation))
{}

QString Router::currentLocation() const
{
    return m_stack.empty() ? QString() : m_stack.back().location;
}

QStringList Router::locations() const
{
    QStringList out;
    for (const Entry &e : m_stack)
        out << e.location;
    return out;
}

void Router::setAnimated(bool on)
{
    if (on == m_animated)
        return;
    m_animated = on;
    emit animatedChanged();
}

bool Router::pageExists(const QString &page)
{
    // QFile wants the ":/" form of a resource path, while pageUrl needs "qrc:/"; both prefixes
    // have to name the same root.
    return QFile::exists(QStringLiteral(":/Orvella/") + page);
}

QUrl Router::pageUrl(const QString &page)
{
    return QUrl(QStringLiteral("qrc:/Orvella/") + page);
}

Router::Resolved Router::resolve(const QString &location) const
{
    Resolved r;
    const RouteMatch m = m_table.match(location);
    if (!m.found()) {
        // With no matching row, routeIndex stays -1 and the transition stays Plain.
        r.page = notFoundPage();
        r.properties.insert(QStringLiteral("location"), location);
        return r;
    }
    const RouteDef &def = m_table.routes().at(m.index);
    r.routeIndex = m.index;
    r.transition = def.transition;
    r.page = def.page;
    if (def.arguments)
        r.properties = def.arguments(m.params);
    return r;
}

std::function<void()> Router::callbackOf(const QJSValue &fn) const
{
    if (!fn.isCallable())
        return {};
    return [fn]() mutable {
        // A script that throws comes back as an error value; it is logged and the pop carries on.
        const QJSValue result = fn.call();
        if (result.isError())
            qCWarning(lcRouter) << "pop callback failed:" << result.toString();
    };
}

void Router::push(const QString &location, const QJSValue &onPopped)
{
    pushLocation(location, callbackOf(onPopped));
}

void Router::pushPage(const QString &page, const QVariantMap &properties, const QJSValue &onPopped)
{
    Resolved r;
    r.page = page;
    r.properties = properties;
    pushResolved(page, std::move(r), callbackOf(onPopped));
}

int Router::pushLocation(const QString &location, std::function<void()> onPopped)
{
    return pushResolved(location, resolve(location), std::move(onPopped));
}

namespace {
// Resumes the waiting push on a later turn of the event loop, never inside the pop itself.
struct PopWait
{
    struct State
    {
        bool done = false;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
    void await_resume() const noexcept {}
};
} // namespace

QCoro::Task<> Router::pushAndWait(QString location)
{
    // The callback and the coroutine share this state because either may come first. If the page
    // is popped while pushLocation still runs, done is already true and the await does not
    // suspend; otherwise the callback takes the waiter out and schedules its resume.
    auto state = std::make_shared<PopWait::State>();
    pushLocation(location, [state] {
        state->done = true;
        if (auto h = std::exchange(state->waiter, {}))
            QTimer::singleShot(0, [h] { h.resume(); });
    });
    PopWait wait{state};
    co_await wait;
}

int Router::pushResolved(QString location, Resolved r, std::function<void()> onPopped)
{
    Entry e;
    e.id = m_nextId++;
    e.location = std::move(location);
    e.resolved = std::move(r);
    e.onPopped = std::move(onPopped);
    m_stack.push_back(std::move(e));
    emit stackChanged();
    if (m_hostAttached)
        emit pageRequested(requestOf(m_stack.back(), !m_animated));
    return m_stack.back().id;
}

QVariantMap Router::requestOf(const Entry &e, bool immediate) const
{
    return {
        {QStringLiteral("id"), e.id},
        {QStringLiteral("url"), pageUrl(e.resolved.page)},
        {QStringLiteral("properties"), e.resolved.properties},
        {QStringLiteral("fade"), e.resolved.transition == PageTransition::Fade},
        {QStringLiteral("immediate"), immediate},
    };
}

void Router::finish(Entry &e)
{
    const int id = e.id;
    auto cb = std::move(e.onPopped);
    // The entry has already left the stack, so a callback reading currentLocation no longer sees
    // the popped page. It runs before popped is emitted.
    if (cb)
        cb();
    emit popped(id);
}

bool Router::pop()
{
    // The bottom page stays: with one entry or none, nothing changes and no signal goes out.
    if (m_stack.size() <= 1)
        return false;
    Entry top = std::move(m_stack.back());
    m_stack.pop_back();
    emit stackChanged();
    if (m_hostAttached)
        emit popRequested(top.resolved.transition == PageTransition::Fade, !m_animated);
    finish(top);
    return true;
}

void Router::goHome()
{
    // The size is read again on each turn, so a page pushed by a callback is removed as well.
    while (m_stack.size() > 1) {
        Entry top = std::move(m_stack.back());
        m_stack.pop_back();
        emit stackChanged();
        if (m_hostAttached)
            emit popRequested(false, true);
        finish(top);
    }
}

void Router::attachHost()
{
    // Set before the first push, or pushResolved would skip the request for the initial page.
    m_hostAttached = true;
    if (m_stack.empty()) {
        pushLocation(m_initial);
        return;
    }
    // A new host (the root view was rebuilt) shows the same stack again.
    emit resetRequested();
    for (const Entry &e : m_stack)
        emit pageRequested(requestOf(e, true));
}

void Router::discard(int id)
{
    for (auto it = m_stack.begin(); it != m_stack.end(); ++it) {
        if (it->id != id)
            continue;
        qCWarning(lcRouter) << "page could not be built:" << it->location;
        // Moved out before the erase, which invalidates the iterator, so the loop has to end here.
        // Unlike pop, this can take an entry from anywhere in the stack and sends no popRequested;
        // finish still runs, so a pushAndWait on the page completes too.
        Entry e = std::move(*it);
        m_stack.erase(it);
        emit stackChanged();
        finish(e);
        return;
    }
}

} // namespace orv
