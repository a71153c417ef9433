/*
 * Drives a LyricController with no view around it: lyric text, playback positions and calls that
 * stand for a finger on the list go in, and indexes, model roles and signals are read back. Each
 * test builds its own controller, so no state passes between them. The selection tests follow one
 * path: a drag selects a line, the end of the movement lets the list settle on it, and a delay
 * without touch releases it. The delays are real time, so those tests wait on the controller's own
 * constants while the event loop runs.
 */
#include <QtTest>

#include "platform/lyrics/lyric_controller.h"

using namespace orv;

// The last line starts at 75 * 60000 + 5000 = 4505000 ms: minutes above 59 are legal here and are
// shown as 75:05, not carried into hours.
static const char *kText = "[00:01.00]one\n[00:02.00]two\n[00:03.00]three\n[75:05.00]late";

class TestLyricController : public QObject
{
    Q_OBJECT
private slots:
    void followsThePositionAndMarksTheActiveRow()
    {
        LyricController c;
        c.loadLyric(kText);
        QCOMPARE(c.lineCount(), 4);
        // The position is still 0 and the first line starts at 1000 ms, yet row 0 is already
        // active; -1 shows up below for a text without lines.
        QCOMPARE(c.activeIndex(), 0);
        QSignalSpy changed(&c, &LyricController::activeIndexChanged);
        QSignalSpy rows(c.model(), &QAbstractItemModel::dataChanged);
        c.setPosition(2500);
        QCOMPARE(c.activeIndex(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rows.count(), 2); // the old and the new active row, nothing else
        QVERIFY(!c.model()->index(0).data(LyricModel::IsActiveRole).toBool());
        QVERIFY(c.model()->index(1).data(LyricModel::IsActiveRole).toBool());
        c.setPosition(2600);
        QCOMPARE(changed.count(), 1); // same line, no change reported
    }

    void newTextTakesTheActiveLineFromTheLastPosition()
    {
        LyricController c;
        // Set before there is any text, so the controller has to remember the position and apply
        // it when lines arrive.
        c.setPosition(2500);
        QSignalSpy reloaded(&c, &LyricController::reloaded);
        c.loadLyric(kText);
        QCOMPARE(c.activeIndex(), 1);
        QCOMPARE(reloaded.count(), 1);
        // Without the offset, 2500 would still belong to row 0, so an ignored tag fails the next
        // check.
        c.loadLyric("[offset:+600]\n[00:01.00]a\n[00:03.00]b");
        QCOMPARE(c.activeIndex(), 1); // 2500 + 600 is past 3000
        c.loadLyric("not lyric text");
        QCOMPARE(c.lineCount(), 0);
        QCOMPARE(c.activeIndex(), -1);
    }

    void tapReportsTheLineStart()
    {
        LyricController c;
        c.loadLyric(kText);
        QSignalSpy tapped(&c, &LyricController::lineTapped);
        c.tapLine(3);
        c.tapLine(9); // not a line
        QCOMPARE(tapped.count(), 1);
        QCOMPARE(tapped.at(0).at(0).toLongLong(), qint64(75 * 60000 + 5000));
    }

    void dragSelectsSettlesAndReleases()
    {
        LyricController c;
        c.loadLyric(kText);
        c.setAnchorY(240);
        QSignalSpy settle(&c, &LyricController::settleRequested);
        QSignalSpy ended(&c, &LyricController::selectionEnded);

        c.setTouching(true);
        c.dragStarted(0);
        QVERIFY(c.selecting());
        c.dragMoved(2);
        c.dragMoved(3);
        QCOMPARE(c.selectedIndex(), 3);
        QCOMPARE(c.selectedStartMs(), qint64(75 * 60000 + 5000));
        QCOMPARE(c.selectedTimeText(), QString("75:05"));
        QVERIFY(c.model()->index(3).data(LyricModel::IsSelectedRole).toBool());

        // A finger held on the list: no settling under it and no release.
        QTest::qWait(LyricController::kReleaseDelayMs + 300);
        QVERIFY(c.selecting());
        QCOMPARE(settle.count(), 0);

        c.setTouching(false);
        c.movementEnded();
        QTRY_COMPARE(settle.count(), 1);
        QCOMPARE(settle.at(0).at(0).toInt(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 10000);
        QVERIFY(!c.selecting());
        QCOMPARE(c.selectedIndex(), -1);
        // The release that followed did not ask the list to settle a second time.
        QCOMPARE(settle.count(), 1);
    }

    void settlesAfterTheLastMovementWhileTheFlingGoesOn()
    {
        LyricController c;
        c.loadLyric(kText);
        QSignalSpy settle(&c, &LyricController::settleRequested);
        c.dragStarted(0);
        c.dragMoved(1);
        // Still moving (a fling) and no more moves: the settle waits for rest.
        QTest::qWait(LyricController::kSettleDelayMs + 200);
        QCOMPARE(settle.count(), 0);
        // The settle delay has already run out, so the request comes within this call and the
        // count is checked without waiting.
        c.movementEnded();
        QCOMPARE(settle.count(), 1);
        QCOMPARE(settle.at(0).at(0).toInt(), 1);
    }

    void aTouchDuringTheWaitHoldsTheSelection()
    {
        LyricController c;
        c.loadLyric(kText);
        QSignalSpy ended(&c, &LyricController::selectionEnded);
        c.dragStarted(1);
        c.movementEnded();
        // Half the release delay passes before the touch and a full one after it. Together that is
        // one and a half delays since the movement ended, so a release that ignored the finger
        // would have fired by the check.
        QTest::qWait(LyricController::kReleaseDelayMs / 2);
        c.setTouching(true);
        QTest::qWait(LyricController::kReleaseDelayMs);
        QVERIFY(c.selecting());
        QCOMPARE(ended.count(), 0);
        c.setTouching(false);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 10000);
    }

    void noLinesNoSelection()
    {
        LyricController c;
        c.loadLyric("plain text");
        c.dragStarted(0);
        c.dragMoved(5);
        QVERIFY(!c.selecting());
        QCOMPARE(c.selectedIndex(), -1);
        QCOMPARE(c.selectedStartMs(), qint64(0));
        QCOMPARE(c.selectedTimeText(), QString("00:00"));
        QCOMPARE(c.lineStartMs(0), qint64(0));
    }

    void indexesPastTheEndAreClamped()
    {
        LyricController c;
        c.loadLyric(kText);
        // A drag takes the nearest line, 42 becoming 3, whereas a tap on a line that does not
        // exist is ignored.
        c.dragStarted(42);
        QCOMPARE(c.selectedIndex(), 3);
        c.dragMoved(-7);
        QCOMPARE(c.selectedIndex(), 0);
    }

    void loadingEndsASelection()
    {
        LyricController c;
        c.loadLyric(kText);
        c.dragStarted(2);
        // Attached after the drag began, so it counts just the change that ends the selection.
        QSignalSpy selecting(&c, &LyricController::selectingChanged);
        c.loadLyric("[00:01.00]new");
        QVERIFY(!c.selecting());
        QCOMPARE(selecting.count(), 1);
        // The movement of the old list may end after the new text is in; that must not bring a
        // selection back.
        c.movementEnded();
        QVERIFY(!c.selecting());
    }

    void playEndsAtOnceAndHandsTheSelectionOnLater()
    {
        LyricController c;
        c.loadLyric(kText);
        c.setAnchorY(300);
        c.dragStarted(2);
        QSignalSpy play(&c, &LyricController::selectionPlayRequested);
        // The selection is cleared here but reported later, so the line's start (3000) and the
        // anchor (300) must outlive it.
        c.playSelection();
        QVERIFY(!c.selecting());
        QCOMPARE(play.count(), 0); // not within the tap's own event
        QTRY_COMPARE(play.count(), 1);
        QCOMPARE(play.at(0).at(0).toLongLong(), qint64(3000));
        QCOMPARE(play.at(0).at(1).toDouble(), 300.0);
        c.playSelection(); // nothing selected any more
        // Lets the event loop run, so that a wrongly queued second request would arrive before the
        // count is read.
        QTest::qWait(20);
        QCOMPARE(play.count(), 1);
    }

    void stopSelectionOnRequest()
    {
        LyricController c;
        c.loadLyric(kText);
        c.dragStarted(1);
        QSignalSpy ended(&c, &LyricController::selectionEnded);
        c.stopSelection();
        QVERIFY(!c.selecting());
        QCOMPARE(ended.count(), 1);
        c.stopSelection();
        QCOMPARE(ended.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLyricController)
#include "tst_lyric_controller.moc"
