#include <QtTest>

#include "platform/views/frame_pace.h"

using namespace orv;

// The pace of deliveries to whatever redraws: at most one a frame.
class TestFramePace : public QObject
{
    Q_OBJECT
private slots:
    void aWaitEndsOnceWithTheFrame()
    {
        int frames = 0;
        FramePace pace([&] { ++frames; });
        QVERIFY(pace.due()); // nothing delivered yet
        QVERIFY(!pace.waiting());
        pace.waitForFrame();
        pace.waitForFrame(); // joins the wait that runs
        QVERIFY(pace.waiting());
        QTRY_COMPARE(frames, 1);
        QVERIFY(!pace.waiting());
        QCOMPARE(frames, 1);
    }

    void aDeliveryOrAStopEndsTheWait_data()
    {
        QTest::addColumn<bool>("delivered");
        QTest::newRow("delivered") << true;
        QTest::newRow("stopped") << false;
    }
    void aDeliveryOrAStopEndsTheWait()
    {
        QFETCH(bool, delivered);
        int frames = 0;
        FramePace pace([&] { ++frames; });
        pace.waitForFrame();
        if (delivered)
            pace.delivered();
        else
            pace.stop();
        QVERIFY(!pace.waiting());
        // A later wait still ends: the one forgotten never comes.
        pace.waitForFrame();
        QTRY_COMPARE(frames, 1);
    }
};

QTEST_GUILESS_MAIN(TestFramePace)
#include "tst_frame_pace.moc"
