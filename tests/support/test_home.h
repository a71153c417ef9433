#pragma once

#include <QString>
#include <QCoroTask>
#include <QTemporaryDir>
#include <memory>

namespace orv::test {

// Points HOME, the configuration folder and the temporary folder at a fresh empty directory,
// so each test sees a first start on an empty home folder. Restores nothing: one per process
// or one per test case, made anew.
class TestHome
{
public:
    TestHome();
    QString root() const { return m_dir->path(); }
    QString documents() const;
    QString preferencesFile() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Spins the event loop until the task finishes and hands back its result or rethrows its
// exception. (QCoro's own waitFor never returns when the task throws.)
template <typename T>
T runSync(QCoro::Task<T> &&task);

} // namespace orv::test

#include <QCoroTask>
#include <QEventLoop>
#include <exception>
#include <optional>

namespace orv::test {
template <typename T>
T runSync(QCoro::Task<T> &&task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, int, std::optional<T>> result{};
    auto runner = [](QCoro::Task<T> task, QEventLoop *loop, bool *done, std::exception_ptr *error,
                     decltype(result) *result) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
            } else {
                auto r = co_await task;
                result->emplace(std::move(r));
            }
        } catch (...) {
            *error = std::current_exception();
        }
        *done = true;
        loop->quit();
    };
    auto t = runner(std::move(task), &loop, &done, &error, &result);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}
} // namespace orv::test
