#include <QtTest>

#include <QFuture>
#include <QPromise>
#include <QCoroFuture>

#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/async/app_error.h"
#include "platform/async/stale_result.h"

using namespace orv;

namespace {

// Work that ends when the test opens its gate: with `value`, or throwing when `fails`.
QCoro::Task<int> gated(QFuture<void> gate, int value, bool fails = false)
{
    co_await gate;
    if (fails)
        throw AppError(QStringLiteral("database not ready"));
    co_return value;
}

QCoro::Task<> gatedVoid(QFuture<void> gate)
{
    co_await gate;
}

struct Gate
{
    Gate() { promise.start(); }
    void open() { promise.finish(); }
    QFuture<void> future() { return promise.future(); }
    QPromise<void> promise;
};

// What one awaited run handed back, once it did.
template <typename T>
struct Outcome
{
    bool done = false;
    StaleResult<T> result;
};

template <typename T>
std::shared_ptr<Outcome<T>> watch(QCoro::Task<StaleResult<T>> run)
{
    auto outcome = std::make_shared<Outcome<T>>();
    [](QCoro::Task<StaleResult<T>> run, std::shared_ptr<Outcome<T>> outcome) -> QCoro::Task<> {
        auto running = std::move(run);
        outcome->result = co_await running;
        outcome->done = true;
    }(std::move(run), outcome);
    return outcome;
}

} // namespace

class TestStaleResult : public QObject
{
    Q_OBJECT
private slots:
    // Whichever order the two answers come in, only the newest work's answer is handed back.
    void onlyTheNewestIsTaken_data()
    {
        QTest::addColumn<bool>("newerFirst");
        QTest::newRow("the older answer comes last") << true;
        QTest::newRow("the older answer comes first") << false;
    }
    void onlyTheNewestIsTaken()
    {
        QFETCH(bool, newerFirst);
        QObject owner;
        StaleGuard loads(&owner);
        Gate older, newer;
        auto first = watch(loads.run(gated(older.future(), 1)));
        auto second = watch(loads.run(gated(newer.future(), 2)));
        (newerFirst ? newer : older).open();
        (newerFirst ? older : newer).open();
        QTRY_VERIFY(first->done && second->done);
        QVERIFY(!first->result);
        QVERIFY(second->result);
        QVERIFY(second->result->ok());
        QCOMPARE(second->result->value(), 2);
    }

    // A failure comes back as the work's failure, typed, and only while the work is the newest.
    void aFailureIsHandedBackTyped()
    {
        QObject owner;
        StaleGuard loads(&owner);
        Gate gate;
        auto run = watch(loads.run(gated(gate.future(), 0, true)));
        gate.open();
        QTRY_VERIFY(run->done);
        QVERIFY(run->result);
        QVERIFY(!run->result->ok());
        QVERIFY(run->result->failedWith<AppError>());
        QVERIFY(run->result->failedWith<std::runtime_error>());
        QVERIFY(!run->result->failedWith<std::logic_error>());
        QCOMPARE(errorWords(run->result->error()), QStringLiteral("database not ready"));

        Gate late;
        auto stale = watch(loads.run(gated(late.future(), 0, true)));
        loads.drop();
        late.open();
        QTRY_VERIFY(stale->done);
        QVERIFY(!stale->result);
    }

    // The owner went while the work ran: nothing is handed back, for a guard's ticket as for
    // a lifetime-only one.
    void aGoneOwnerGetsNothing_data()
    {
        QTest::addColumn<bool>("counted");
        QTest::newRow("a guard's ticket") << true;
        QTest::newRow("while alive") << false;
    }
    void aGoneOwnerGetsNothing()
    {
        QFETCH(bool, counted);
        auto owner = std::make_unique<QObject>();
        auto loads = std::make_unique<StaleGuard>(owner.get());
        const Ticket ticket = counted ? loads->next() : Ticket::whileAlive(owner.get());
        QVERIFY(ticket.fresh());
        Gate gate;
        auto run = watch(ticket.run(gatedVoid(gate.future())));
        loads.reset();
        owner.reset();
        QVERIFY(!ticket.fresh());
        gate.open();
        QTRY_VERIFY(run->done);
        QVERIFY(!run->result);
    }

    // A step that goes on with the newest work keeps its ticket; a new start makes it stale.
    void theNewestTicketStaysUntilTheNextStart()
    {
        QObject owner;
        StaleGuard loads(&owner);
        const Ticket first = loads.next();
        const Ticket same = loads.newest();
        QVERIFY(first.fresh() && same.fresh());
        QVERIFY(loads.isNewest(same));
        QVERIFY(!loads.isNewest(Ticket::whileAlive(&owner)));
        const Ticket alive = Ticket::whileAlive(&owner);
        loads.next();
        QVERIFY(!first.fresh());
        QVERIFY(!same.fresh());
        QVERIFY(alive.fresh());
        QVERIFY(!Ticket().fresh());
    }

    void errorWordsOfAnything()
    {
        QCOMPARE(errorWords(std::exception_ptr()), QString());
        QCOMPARE(errorWords(std::make_exception_ptr(std::runtime_error("cut off"))), QStringLiteral("cut off"));
        QCOMPARE(errorWords(std::make_exception_ptr(42)), QStringLiteral("unknown failure"));
    }
};

QTEST_GUILESS_MAIN(TestStaleResult)
#include "tst_stale_result.moc"
