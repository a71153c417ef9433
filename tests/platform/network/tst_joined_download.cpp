/*
 * Drives a JoinedDownload through one keyed transfer that the test holds open, and checks what
 * later callers with the same key receive. The coroutine suspends on a future; meanwhile the test
 * adds a second run and a join, then finishes the promise and collects the three tasks in turn.
 * The succeeding and the failing row follow the same path, so both endings have to reach the
 * callers alike.
 */
#include <QtTest>

#include <QFuture>
#include <QPromise>

#include <stdexcept>

#include "platform/network/joined_download.h"
#include "task_failure.h"
#include "test_home.h"

using namespace orv;
using orv::test::failureOf;
using orv::test::runSync;

namespace {

using Downloads = JoinedDownload<QString>;

// A transfer that reports a quarter, waits for the test to open the gate, then ends.
QCoro::Task<> gated(QFuture<void> gate, Downloads::Progress report, bool fails)
{
    report(0.25);
    // Suspending here gives the test its window for adding callers: the report of 1.0 and the
    // throw can come only after gate.finish().
    co_await gate;
    report(1.0);
    if (fails)
        throw std::runtime_error("cut off");
}

} // namespace

class TestJoinedDownload : public QObject
{
    Q_OBJECT
private slots:
    void joinersShareTheStepsAndTheResult_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("succeeds") << false;
        QTest::newRow("fails") << true;
    }

    void joinersShareTheStepsAndTheResult()
    {
        QFETCH(bool, fails);
        Downloads downloads;
        QPromise<void> gate;
        gate.start();
        int transfers = 0;
        const auto work = [&](Downloads::Progress report) {
            ++transfers;
            return gated(gate.future(), std::move(report), fails);
        };
        int endings = 0;
        // Starts as true, so the check at the end fails unless the ending callback ran and found
        // the key already free.
        bool runningAtEnd = true;
        bool endedWithFailure = false;
        QList<double> first, second, joiner;
        auto a = downloads.run(
            "zh", work, [&](double p) { first << p; },
            [&](std::exception_ptr failure) {
            ++endings;
            runningAtEnd = downloads.running("zh");
            endedWithFailure = bool(failure);
            });
        QVERIFY(downloads.running("zh"));
        QCOMPARE(downloads.progress("zh"), 0.25);
        QVERIFY(!downloads.running("en"));
        // A key without a transfer reads -1.0, which keeps it apart from a transfer that stands at
        // 0.
        QCOMPARE(downloads.progress("en"), -1.0);

        // Late callers hear where it stands at once, and nothing starts again.
        auto b = downloads.run("zh", work, [&](double p) { second << p; });
        auto c = downloads.join("zh", [&](double p) { joiner << p; });
        QCOMPARE(second, QList<double>({0.25}));
        QCOMPARE(joiner, QList<double>({0.25}));

        gate.finish();
        const QString expected = fails ? QStringLiteral("cut off") : QString();
        QCOMPARE(failureOf(std::move(a)), expected);
        QCOMPARE(failureOf(std::move(b)), expected);
        // join yields a bool where run yields nothing, so on success its value is checked too:
        // true means there was a transfer to wait for.
        if (fails)
            QCOMPARE(failureOf(std::move(c)), expected);
        else
            QVERIFY(runSync(std::move(c)));
        QCOMPARE(transfers, 1);
        QCOMPARE(first, QList<double>({0.25, 1.0}));
        QCOMPARE(second, QList<double>({0.25, 1.0}));
        QCOMPARE(joiner, QList<double>({0.25, 1.0}));
        QCOMPARE(endings, 1);
        QVERIFY(!runningAtEnd);
        QCOMPARE(endedWithFailure, fails);
        QCOMPARE(downloads.progress("zh"), -1.0);
    }

    void joiningStartsNothing()
    {
        Downloads downloads;
        QVERIFY(!runSync(downloads.join("zh")));
        QVERIFY(!downloads.running("zh"));
    }
};

QTEST_GUILESS_MAIN(TestJoinedDownload)
#include "tst_joined_download.moc"
