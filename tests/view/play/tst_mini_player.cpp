#include <QtTest>

#include "view/play/widgets/mini_player_controller.h"
#include "widget/control_buttons_model.h"

using namespace orv;
using Swipe = MiniPlayerController::Swipe;

class TestMiniPlayer : public QObject
{
    Q_OBJECT
private slots:
    void hiddenWhileIdleOrWithoutItem_data()
    {
        QTest::addColumn<bool>("idle");
        QTest::addColumn<bool>("hasItem");
        QTest::addColumn<bool>("shown");
        QTest::newRow("idle with item") << true << true << false;
        QTest::newRow("loaded, no item") << false << false << false;
        QTest::newRow("idle, no item") << true << false << false;
        QTest::newRow("loaded with item") << false << true << true;
    }
    void hiddenWhileIdleOrWithoutItem()
    {
        QFETCH(bool, idle);
        QFETCH(bool, hasItem);
        QFETCH(bool, shown);
        MiniPlayerController c;
        c.setIdle(idle);
        c.setHasItem(hasItem);
        c.setItemId("1");
        QCOMPARE(c.shown(), shown);
    }

    void sliderShowsWholeSeconds_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("to");
        QTest::newRow("truncated") << 125700.0 << 300200.0 << true << 125 << 300;
        QTest::newRow("both zero") << 0.0 << 0.0 << true << 0 << 0;
        QTest::newRow("total unknown") << 5000.0 << 0.0 << false << 5 << 0;
        QTest::newRow("negative") << -1500.0 << 10000.0 << false << -1 << 10;
    }
    void sliderShowsWholeSeconds()
    {
        QFETCH(double, position);
        QFETCH(double, total);
        QFETCH(bool, shown);
        QFETCH(int, value);
        QFETCH(int, to);
        MiniPlayerController c;
        c.setPositionMs(position);
        c.setTotalMs(total);
        QCOMPARE(c.sliderShown(), shown);
        QCOMPARE(c.sliderValue(), value);
        QCOMPARE(c.sliderTo(), to);
    }

    void sliderChangeSeeksToTheRoundedSecond_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("42.5") << 42.5 << qint64(43000);
        QTest::newRow("42.4") << 42.4 << qint64(42000);
        QTest::newRow("0") << 0.0 << qint64(0);
    }
    void sliderChangeSeeksToTheRoundedSecond()
    {
        QFETCH(double, value);
        QFETCH(qint64, ms);
        MiniPlayerController c;
        QSignalSpy seek(&c, &MiniPlayerController::seekRequested);
        c.sliderMoved(value);
        QCOMPARE(seek.size(), 1);
        QCOMPARE(seek.at(0).at(0).toLongLong(), ms);
    }

    void tapOpensTheFittingScreen_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("route");
        QTest::newRow("bible") << "bible" << "/biblePage";
        QTest::newRow("hymn") << "hymn" << "/play-hymn";
        QTest::newRow("catalog hymn category") << "hymn-children" << "/play-hymn";
        QTest::newRow("message-zh") << "message-zh" << "/play-message";
        QTest::newRow("message-en") << "message-en" << "/play-message";
        QTest::newRow("message") << "message" << "/play-message";
        QTest::newRow("none") << "" << "/play-message";
    }
    void tapOpensTheFittingScreen()
    {
        QFETCH(QString, category);
        QFETCH(QString, route);
        MiniPlayerController c;
        c.setIdle(false);
        c.setHasItem(true);
        c.setItemId("7");
        c.setCategory(category);
        QSignalSpy open(&c, &MiniPlayerController::openRequested);
        c.tap();
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.at(0).at(0).toString(), route);

        c.setOpenOnTap(false); // the lyric, Browse and Sheet tabs
        c.tap();
        QCOMPARE(open.size(), 1);
    }

    void swipes_data()
    {
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("vx");
        QTest::addColumn<double>("vy");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<int>("expected");
        // The card is 400 by 77.
        QTest::newRow("right past 0.4") << 170.0 << 0.0 << 0.0 << 0.0 << false << int(Swipe::Previous);
        QTest::newRow("left past 0.4") << -170.0 << 5.0 << 0.0 << 0.0 << false << int(Swipe::Next);
        QTest::newRow("short right") << 150.0 << 0.0 << 100.0 << 0.0 << false << int(Swipe::None);
        QTest::newRow("fling left") << -30.0 << 0.0 << -900.0 << 0.0 << false << int(Swipe::Next);
        QTest::newRow("right to left layout") << 170.0 << 0.0 << 0.0 << 0.0 << true << int(Swipe::Next);
        QTest::newRow("down past 0.4") << 0.0 << 40.0 << 0.0 << 0.0 << false << int(Swipe::Stop);
        QTest::newRow("short down") << 0.0 << 20.0 << 0.0 << 50.0 << false << int(Swipe::None);
        QTest::newRow("fling down") << 0.0 << 10.0 << 0.0 << 1000.0 << false << int(Swipe::Stop);
        QTest::newRow("up") << 0.0 << -60.0 << 0.0 << -900.0 << false << int(Swipe::None);
    }
    void swipes()
    {
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, vx);
        QFETCH(double, vy);
        QFETCH(bool, rtl);
        QFETCH(int, expected);
        MiniPlayerController c;
        c.setIdle(false);
        c.setHasItem(true);
        c.setItemId("7");
        QSignalSpy prev(&c, &MiniPlayerController::previousRequested);
        QSignalSpy next(&c, &MiniPlayerController::nextRequested);
        QSignalSpy stop(&c, &MiniPlayerController::stopRequested);
        QCOMPARE(int(c.release(dx, dy, vx, vy, 400, 77, rtl)), expected);
        QCOMPARE(prev.size(), expected == int(Swipe::Previous) ? 1 : 0);
        QCOMPARE(next.size(), expected == int(Swipe::Next) ? 1 : 0);
        QCOMPARE(stop.size(), expected == int(Swipe::Stop) ? 1 : 0);
        // A sideways swipe springs back: the card stays.
        QCOMPARE(c.shown(), expected != int(Swipe::Stop));
    }

    void failedStopBringsTheCardBackForTheSameItem()
    {
        MiniPlayerController c;
        c.setIdle(false);
        c.setHasItem(true);
        c.setItemId("7");
        QCOMPARE(c.release(0, 50, 0, 0, 400, 77), Swipe::Stop);
        QVERIFY(!c.shown());
        c.stopFailed("7");
        QVERIFY(c.shown());

        // A failure reported for an item that is no longer current changes nothing.
        QCOMPARE(c.release(0, 50, 0, 0, 400, 77), Swipe::Stop);
        c.stopFailed("6");
        QVERIFY(!c.shown());
        // A new item shows a fresh card.
        c.setItemId("8");
        QVERIFY(c.shown());
    }

    void controlButtons_data()
    {
        QTest::addColumn<bool>("mini");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("playIcon");
        QTest::addColumn<int>("skipIcon");
        QTest::newRow("compact") << true << 48 << 30 << 25;
        QTest::newRow("full") << false << 70 << 50 << 45;
    }
    void controlButtons()
    {
        QFETCH(bool, mini);
        QFETCH(int, box);
        QFETCH(int, playIcon);
        QFETCH(int, skipIcon);
        ControlButtonsModel m;
        m.setMini(mini);
        m.setButtons({"Previous", "Play/Pause", "Next", "Other"});
        QCOMPARE(m.slotKinds(), (QStringList{"previous", "playPause", "next", ""}));
        QCOMPARE(m.playBoxSize(), box);
        QCOMPARE(m.playIconSize(), playIcon);
        QCOMPARE(m.skipIconSize(), skipIcon);
    }

    void playButtonFollowsTheState()
    {
        ControlButtonsModel m;
        QSignalSpy play(&m, &ControlButtonsModel::playRequested);
        QSignalSpy pause(&m, &ControlButtonsModel::pauseRequested);

        m.setPlayState(ControlButtonsModel::PlayState::Loading);
        QVERIFY(m.busy());
        QVERIFY(!m.showsPause());
        m.pressPlayPause(); // still a play button under the spinner
        QCOMPARE(play.size(), 1);

        m.setPlayState(ControlButtonsModel::PlayState::Playing);
        QVERIFY(!m.busy());
        QVERIFY(m.showsPause());
        m.pressPlayPause();
        QCOMPARE(pause.size(), 1);

        m.setPlayState(ControlButtonsModel::PlayState::Paused);
        m.pressPlayPause();
        QCOMPARE(play.size(), 2);
    }

    void skipButtonsFollowFirstAndLast()
    {
        ControlButtonsModel m;
        QSignalSpy prev(&m, &ControlButtonsModel::previousRequested);
        QSignalSpy next(&m, &ControlButtonsModel::nextRequested);
        m.setIsFirst(true);
        m.setIsLast(false);
        QVERIFY(!m.previousEnabled());
        QVERIFY(m.nextEnabled());
        m.pressPrevious();
        m.pressNext();
        QCOMPARE(prev.size(), 0);
        QCOMPARE(next.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestMiniPlayer)
#include "tst_mini_player.moc"
