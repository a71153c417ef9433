#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QPromise>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace orv {

// Downloads in flight, at most one per key. A caller asking for a key whose download runs
// joins it instead of starting a second transfer: every caller gets the same result (a failure
// included) and, through its own callback, the last step reported so far and every later one.
//
// The download runs on its own, so it ends even when the caller that started it goes away; the
// owner must outlive it (the services holding one are process singletons).
template <typename Key>
class JoinedDownload
{
public:
    // A step of the download, 0..1.
    using Progress = std::function<void(double)>;
    // The transfer itself; it reports its steps through the function it is handed.
    using Work = std::function<QCoro::Task<>(Progress report)>;
    // Told once a download has ended and no longer runs; null when it succeeded.
    using Ended = std::function<void(std::exception_ptr failure)>;

    bool running(const Key &key) const { return m_jobs.contains(key); }

    // The last step of the key's running download, or a negative value (none runs, or it has
    // reported nothing yet).
    double progress(const Key &key) const
    {
        const std::shared_ptr<Job> job = m_jobs.value(key);
        return job ? job->progress : -1;
    }

    // Joins the key's running download, or starts `work` for it when none runs (`ended` belongs
    // to the download started here). Completes when the download does; throws its failure.
    QCoro::Task<> run(Key key, Work work, Progress progress = {}, Ended ended = {})
    {
        std::shared_ptr<Job> job = m_jobs.value(key);
        if (job) {
            listen(*job, std::move(progress));
        } else {
            job = std::make_shared<Job>();
            listen(*job, std::move(progress));
            m_jobs.insert(key, job);
            auto promise = std::make_shared<QPromise<void>>();
            job->done = promise->future();
            promise->start();
            start(std::move(key), job, std::move(work), std::move(ended), std::move(promise));
        }
        QFuture<void> done = job->done;
        co_await done;
    }

    // Waits for the key's running download without starting one; false at once when none runs.
    QCoro::Task<bool> join(Key key, Progress progress = {})
    {
        const std::shared_ptr<Job> job = m_jobs.value(key);
        if (!job)
            co_return false;
        listen(*job, std::move(progress));
        QFuture<void> done = job->done;
        co_await done;
        co_return true;
    }

private:
    struct Job
    {
        QFuture<void> done;
        double progress = -1;
        QList<Progress> listeners;
    };

    // A joiner first hears where the download stands, then every later step.
    static void listen(Job &job, Progress progress)
    {
        if (!progress)
            return;
        if (job.progress >= 0)
            progress(job.progress);
        job.listeners << std::move(progress);
    }

    void start(Key key, std::shared_ptr<Job> job, Work work, Ended ended, std::shared_ptr<QPromise<void>> promise)
    {
        [](JoinedDownload *self, Key key, std::shared_ptr<Job> job, Work work, Ended ended,
           std::shared_ptr<QPromise<void>> promise) -> QCoro::Task<> {
            std::exception_ptr failed;
            try {
                auto transfer = work([job](double p) {
                    job->progress = p;
                    // Copied: a listener may bring in another joiner meanwhile.
                    const QList<Progress> listeners = job->listeners;
                    for (const Progress &l : listeners)
                        l(p);
                });
                co_await transfer;
            } catch (...) {
                failed = std::current_exception();
            }
            if (self->m_jobs.value(key) == job)
                self->m_jobs.remove(key);
            if (failed)
                promise->setException(failed);
            promise->finish();
            if (ended)
                ended(failed);
        }(this, std::move(key), std::move(job), std::move(work), std::move(ended), std::move(promise));
    }

    QHash<Key, std::shared_ptr<Job>> m_jobs;
};

} // namespace orv
