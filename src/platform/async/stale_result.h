#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace orv {

// What awaited work came to: its value, or the failure it threw.
template <typename T>
class Settled
{
public:
    explicit Settled(T value) : m_value(std::move(value)) {}
    explicit Settled(std::exception_ptr error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error; }
    // The failure, null when the work succeeded.
    std::exception_ptr error() const { return m_error; }
    // Whether the work failed with an error of type E (or one derived from it).
    template <typename E>
    bool failedWith() const;

    // The value; only when ok().
    T &value() { return *m_value; }
    const T &value() const { return *m_value; }
    T &operator*() { return *m_value; }
    T *operator->() { return &*m_value; }

private:
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

template <>
class Settled<void>
{
public:
    Settled() = default;
    explicit Settled(std::exception_ptr error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error; }
    std::exception_ptr error() const { return m_error; }
    template <typename E>
    bool failedWith() const;

private:
    std::exception_ptr m_error;
};

namespace detail {
template <typename E>
bool holds(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const E &) {
        return true;
    } catch (...) {}
    return false;
}
} // namespace detail

template <typename T>
template <typename E>
bool Settled<T>::failedWith() const
{
    return detail::holds<E>(m_error);
}

template <typename E>
bool Settled<void>::failedWith() const
{
    return detail::holds<E>(m_error);
}

// Awaits `task` and hands back its value or its failure; nothing escapes.
template <typename T>
QCoro::Task<Settled<T>> settle(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            co_return Settled<void>();
        } else {
            T value = co_await task;
            co_return Settled<T>(std::move(value));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    co_return Settled<T>(failure);
}

// The result of work whose answer may no longer be wanted: nothing when it came too late (its
// owner is gone or a newer piece of work replaced it), else what the work came to.
template <typename T>
using StaleResult = std::optional<Settled<T>>;

// The words for `error`: `ofStd` of the std::exception it holds, "unknown failure" for anything
// else, "" for no error.
template <typename OfStd>
QString describeError(const std::exception_ptr &error, OfStd ofStd)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return ofStd(e);
    } catch (...) {}
    return QStringLiteral("unknown failure");
}

// The error's own words (what() of a std::exception). The words screens show are
// failureText's, which builds on describeError too.
QString errorWords(std::exception_ptr error);

class Ticket;
template <typename T>
QCoro::Task<StaleResult<T>> runFresh(Ticket ticket, QCoro::Task<T> task);

// Tells whether a result still belongs to its owner: the owner exists and, for a ticket of a
// StaleGuard, no newer one was taken since. Work is never cancelled, so every step that comes
// back from an await asks its ticket before it touches the owner.
class Ticket
{
public:
    Ticket() = default;
    // Fresh for as long as `owner` exists.
    static Ticket whileAlive(const QObject *owner) { return Ticket(owner, {}, 0, false); }

    bool fresh() const
    {
        if (!m_owner)
            return false;
        if (!m_counted)
            return true;
        const std::shared_ptr<const quint64> newest = m_newest.lock();
        return newest && *newest == m_number;
    }
    explicit operator bool() const { return fresh(); }

    // Awaits `task`: nothing when this ticket went stale meanwhile, else its value or failure.
    template <typename T>
    QCoro::Task<StaleResult<T>> run(QCoro::Task<T> task) const
    {
        return runFresh(*this, std::move(task));
    }

    // `fn` as a callback that does nothing once this ticket is stale (a progress report that
    // outlives the page).
    template <typename Fn>
    auto whileFresh(Fn fn) const
    {
        return [ticket = *this, fn = std::move(fn)](auto &&...args) {
            if (ticket.fresh())
                fn(std::forward<decltype(args)>(args)...);
        };
    }

private:
    friend class StaleGuard;
    Ticket(const QObject *owner, std::weak_ptr<const quint64> newest, quint64 number, bool counted)
        : m_owner(owner), m_newest(std::move(newest)), m_number(number), m_counted(counted)
    {}

    QPointer<const QObject> m_owner;
    std::weak_ptr<const quint64> m_newest;
    quint64 m_number = 0;
    bool m_counted = false;
};

template <typename T>
QCoro::Task<StaleResult<T>> runFresh(Ticket ticket, QCoro::Task<T> task)
{
    auto settling = settle(std::move(task));
    Settled<T> settled = co_await settling;
    if (!ticket.fresh())
        co_return std::nullopt;
    co_return StaleResult<T>(std::move(settled));
}

// The newest-wins rule of one kind of work of an owner (a load, a search, a list request):
// each start takes a ticket, and only the newest ticket's result is taken. A member of the
// owner, so it goes when the owner goes.
class StaleGuard
{
public:
    explicit StaleGuard(const QObject *owner) : m_owner(owner) {}
    StaleGuard(const StaleGuard &) = delete;
    StaleGuard &operator=(const StaleGuard &) = delete;

    // A new piece of work: the tickets taken before are stale from now on.
    Ticket next() { return Ticket(m_owner, m_newest, ++*m_newest, true); }
    // The newest ticket, for a step that goes on with the newest work without replacing it.
    Ticket newest() const { return Ticket(m_owner, m_newest, *m_newest, true); }
    // Whatever runs now comes too late (what it belonged to was replaced).
    void drop() { ++*m_newest; }
    bool isNewest(const Ticket &ticket) const { return ticket.m_counted && ticket.m_number == *m_newest; }

    // Starts the newest piece of work: awaits `task` and hands back nothing when it was replaced
    // or its owner is gone meanwhile, else its value or failure.
    template <typename T>
    QCoro::Task<StaleResult<T>> run(QCoro::Task<T> task)
    {
        return runFresh(next(), std::move(task));
    }

private:
    const QObject *m_owner;
    std::shared_ptr<quint64> m_newest = std::make_shared<quint64>(0);
};

} // namespace orv
