#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

namespace orv {

// Runs fn on the global thread pool and hands its result back to the awaiting (GUI) thread.
// For work on data that is already in memory (turning read rows into list rows, filtering them)
// so that it does not hold up the GUI thread; database statements belong on the database's own
// worker instead. fn owns what it captures, so whatever it frees is freed off the GUI thread too.
template <typename Fn>
auto offThread(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn>>
{
    auto done = QtConcurrent::run(std::move(fn));
    co_return co_await done;
}

} // namespace orv
