/*
 * Feeds table-made drags to ReleaseVelocity and compares the speed it reports, in position units
 * per second and signed by direction. The test advances its own clock, so no result depends on
 * real time.
 */
#include <QtTest>

#include "platform/views/release_velocity.h"

using namespace orv;

// The speed of a drag at its release, on a clock the test moves.
class TestReleaseVelocity : public QObject
{
    Q_OBJECT
private slots:
    void speedAtTheRelease_data()
    {
        QTest::addColumn<QList<int>>("moves"); // alternately: milliseconds later, new position
        QTest::addColumn<int>("releaseAfterMs");
        QTest::addColumn<double>("expected");
        QTest::newRow("steady, let go at once") << QList<int>{10, 10, 10, 20, 10, 30, 10, 40} << 0 << 1000.0;
        QTest::newRow("fast, then held still 300 ms") << QList<int>{5, 50, 5, 100} << 300 << 0.0;
        // At the release the last 80 ms hold 40 ms of movement, from 40 to 80, and 40 ms of rest:
        // 40 units in 0.08 s give 500.
        QTest::newRow("fast, then held still 40 ms: half the window moved")
            << QList<int>{40, 40, 40, 80} << 40 << 500.0;
        QTest::newRow("to the left") << QList<int>{10, -20, 10, -40} << 0 << -2000.0;
        // The window opens between two moves, 20 ms after position 30; at a steady pace 8 units
        // fall into 80 ms, which gives 100.
        QTest::newRow("slow and long: only the last 80 ms count")
            << QList<int>{100, 10, 100, 20, 100, 30, 100, 40} << 0 << 100.0;
        QTest::newRow("no movement") << QList<int>{} << 0 << 0.0;
    }
    void speedAtTheRelease()
    {
        QFETCH(QList<int>, moves);
        QFETCH(int, releaseAfterMs);
        QFETCH(double, expected);
        qint64 now = 1000;
        ReleaseVelocity v;
        // Captures now by reference, so each later step of the clock is seen; it is set before
        // start() so the whole drag uses one clock.
        v.setClock([&] { return now; });
        v.start(0);
        for (int i = 0; i + 1 < moves.size(); i += 2) {
            now += moves.at(i);
            v.move(moves.at(i + 1));
        }
        now += releaseAfterMs;
        QCOMPARE(qRound(v.release()), qRound(expected));
    }

    void aReleaseWithoutADragIsStill()
    {
        ReleaseVelocity v;
        QCOMPARE(v.release(), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestReleaseVelocity)
#include "tst_release_velocity.moc"
