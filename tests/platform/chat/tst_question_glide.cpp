#include <QSignalSpy>
#include <QtTest>

#include <cmath>

#include "platform/chat/question_glide.h"

using namespace orv;

// Where a chat list goes while a question glides into view: towards the question's row as it is
// in each frame, then held on the question while the rows above it change height, until it has
// stayed put; never after an answer growing below.
class TestQuestionGlide : public QObject
{
    Q_OBJECT

    // A glide of 300 ms from 0 run to its end in frames of 100 ms, the row at rowY.
    static void glideToEnd(QuestionGlide &g, qreal rowY, qreal maxY)
    {
        g.start(0);
        for (int i = 0; i < 3; ++i)
            g.step(100, rowY, 0, maxY);
        QVERIFY(g.active());
        QVERIFY(!g.gliding());
    }

private slots:
    // Each frame aims at the row where it is in that frame, eased out over the glide's time.
    void theGlideAimsAtTheRowInEachFrame_data()
    {
        QTest::addColumn<qreal>("rowYFirst"); // the row's top in the first frame (NaN: not made)
        QTest::addColumn<qreal>("rowYLater"); // in the frames after
        QTest::addColumn<qreal>("maxY"); // the list's end
        QTest::addColumn<qreal>("end"); // where the glide ends
        QTest::newRow("the row moves down") << 1000.0 << 1100.0 << 5000.0 << 1100.0;
        QTest::newRow("the row moves up") << 1000.0 << 900.0 << 5000.0 << 900.0;
        QTest::newRow("the row made on the way") << qreal(NAN) << 1200.0 << 5000.0 << 1200.0;
        QTest::newRow("the list's end first") << 1000.0 << 1100.0 << 1050.0 << 1050.0;
    }
    void theGlideAimsAtTheRowInEachFrame()
    {
        QFETCH(qreal, rowYFirst);
        QFETCH(qreal, rowYLater);
        QFETCH(qreal, maxY);
        QFETCH(qreal, end);
        QuestionGlide g;
        QSignalSpy active(&g, &QuestionGlide::activeChanged);
        g.start(200);
        QVERIFY(g.active());
        QVERIFY(g.gliding());
        QCOMPARE(active.count(), 1);
        const qreal firstAim = std::isnan(rowYFirst) ? maxY : std::min(rowYFirst, maxY);
        QCOMPARE(g.step(150, rowYFirst, -12, maxY), 200 + (firstAim - 200) * QuestionGlide::eased(0.5));
        QCOMPARE(g.step(75, rowYLater, -12, maxY), 200 + (end - 200) * QuestionGlide::eased(0.75));
        QCOMPARE(g.step(75, rowYLater, -12, maxY), end);
        QVERIFY(!g.gliding());
        QVERIFY(g.active());
    }

    void theEaseIsACubicOut()
    {
        QCOMPARE(QuestionGlide::eased(0), 0.0);
        QCOMPARE(QuestionGlide::eased(0.5), 1 - std::pow(0.5, 3));
        QCOMPARE(QuestionGlide::eased(1), 1.0);
        QCOMPARE(QuestionGlide::eased(2), 1.0);
    }

    // After the glide the question is held where it came to rest: rows above growing or
    // shrinking move it and the list with it; an answer growing below moves neither.
    void theHoldFollowsTheQuestionNotTheEnd_data()
    {
        QTest::addColumn<qreal>("rowY"); // the row at the glide's end
        QTest::addColumn<qreal>("maxY"); // the list's end then
        QTest::addColumn<qreal>("rested"); // where the glide ended
        QTest::addColumn<qreal>("rowYNext"); // the row's top in the next frame
        QTest::addColumn<qreal>("maxYNext");
        QTest::addColumn<qreal>("held"); // where the list goes
        QTest::newRow("rows above grow") << 1000.0 << 3000.0 << 1000.0 << 1040.0 << 3040.0 << 1040.0;
        QTest::newRow("rows above shrink") << 1000.0 << 3000.0 << 1000.0 << 970.0 << 2970.0 << 970.0;
        QTest::newRow("an answer grows below") << 1000.0 << 900.0 << 900.0 << 1000.0 << 1200.0 << 900.0;
        QTest::newRow("rows above grow, at the end") << 1000.0 << 900.0 << 900.0 << 1050.0 << 950.0 << 950.0;
    }
    void theHoldFollowsTheQuestionNotTheEnd()
    {
        QFETCH(qreal, rowY);
        QFETCH(qreal, maxY);
        QFETCH(qreal, rested);
        QFETCH(qreal, rowYNext);
        QFETCH(qreal, maxYNext);
        QFETCH(qreal, held);
        QuestionGlide g;
        g.start(0);
        g.step(200, rowY, 0, maxY);
        QCOMPARE(g.step(100, rowY, 0, maxY), rested);
        QVERIFY(!g.gliding());
        QCOMPARE(g.step(16, rowYNext, 0, maxYNext), held);
        QVERIFY(g.active());
    }

    // The hold lets go once the row and the list's bounds have stayed put for settleFrames
    // frames; any move starts the count again.
    void theHoldEndsOnceTheRowsHaveSettled()
    {
        QuestionGlide g;
        g.setSettleFrames(3);
        glideToEnd(g, 1000, 3000);
        QSignalSpy active(&g, &QuestionGlide::activeChanged);
        g.step(16, 1000, 0, 3000);
        g.step(16, 1000, 0, 3000);
        g.step(16, 1000, 0, 3010); // a row changed height
        g.step(16, 1000, 0, 3010);
        g.step(16, 1000, 0, 3010);
        QVERIFY(g.active());
        QCOMPARE(g.step(16, 1000, 0, 3010), 1000.0);
        QVERIFY(!g.active());
        QCOMPARE(active.count(), 1);
        QVERIFY(std::isnan(g.step(16, 1200, 0, 3010)));
    }

    // A glide that ended with the row still not made is left to the list to make the row: no
    // position, then the question is held at the top once it is made; a list that never makes
    // it is let go.
    void aRowNotMadeAtTheGlidesEnd()
    {
        QuestionGlide g;
        g.setSettleFrames(3);
        glideToEnd(g, NAN, 2000);
        QVERIFY(std::isnan(g.step(16, NAN, 0, 2000)));
        QCOMPARE(g.step(16, 1500, 0, 2000), 1500.0);
        QCOMPARE(g.step(16, 1530, 0, 2030), 1530.0);

        QuestionGlide never;
        never.setSettleFrames(3);
        glideToEnd(never, NAN, 2000);
        never.step(16, NAN, 0, 2000);
        never.step(16, NAN, 0, 2000);
        QVERIFY(never.active());
        never.step(16, NAN, 0, 2000);
        QVERIFY(!never.active());
    }

    void stopLetsTheListBe()
    {
        QuestionGlide g;
        g.start(0);
        g.step(16, 1000, 0, 3000);
        g.stop();
        QVERIFY(!g.active());
        QVERIFY(!g.gliding());
        QVERIFY(std::isnan(g.step(16, 1000, 0, 3000)));
    }
};

QTEST_GUILESS_MAIN(TestQuestionGlide)
#include "tst_question_glide.moc"
