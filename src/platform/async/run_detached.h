#pragma once

#include <QCoroTask>
#include <QLoggingCategory>
#include <exception>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcDetached)

namespace orv {

void logDetachedFailure(const char *what, std::exception_ptr error);

// Starts work that nobody waits for. Whatever it throws is logged here, so no exception ever
// reaches the event loop and no failure passes silently as success.
template <typename Fn>
void runDetached(const char *what, Fn &&fn)
{
    [](const char *what, std::decay_t<Fn> fn) -> QCoro::Task<> {
        try {
            auto task = fn();
            co_await task;
        } catch (...) {
            logDetachedFailure(what, std::current_exception());
        }
    }(what, std::forward<Fn>(fn));
}

// The same for a task that is already running.
inline void runDetachedTask(const char *what, QCoro::Task<> task)
{
    [](const char *what, QCoro::Task<> task) -> QCoro::Task<> {
        try {
            auto running = std::move(task);
            co_await running;
        } catch (...) {
            logDetachedFailure(what, std::current_exception());
        }
    }(what, std::move(task));
}

} // namespace orv
