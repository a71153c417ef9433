/*
 * Drives the state objects behind the mini player card and the transport row, partly as plain
 * functions fed from tables and partly through a live hub. Tests with playback build a
 * PlaybackFixture first and the state object after it, then queue tones on the fixture's hub. The
 * state object is handed no hub, yet its getters follow the hub and its actions reach it. Hub
 * effects can come late, so a test acts, polls with waitUntil and only then compares. What the
 * card decides by itself, such as hiding after a downward swipe, is compared at once.
 */
#include <QtTest>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include "audio_helpers/audio_handler.h"
#include "audio_helpers/page_manager.h"
#include "common/item_keys.h"
#include "playback_fixture.h"
#include "qml_test.h"
#include "qml_window.h"
#include "view/play/widgets/mini_player_state.h"
#include "widget/control_buttons_state.h"

using namespace orv;
using namespace orv::test;
using Swipe = MiniPlayerState::Swipe;

namespace {
// An empty string stands for no current item, so callers can compare ids inside a polling loop
// without a null check of their own.
QString currentId(PageManager *hub)
{
    return hub->currentSongItem() ? hub->currentSongItem()->id : QString();
}

// Three tones queued at the second, paused; the card shows it.
bool loadThree(PlaybackFixture &f, const MiniPlayerState &c, const QString &category = QStringLiteral("hymn-a"))
{
    // Index 1 is the middle one of the ids "1", "2" and "3", so a skip in either direction has an
    // item to land on. The wait asks for the card and the id together, because a test that swipes
    // needs both in place.
    runSync(f.hub->loadPlaylistAndSet(f.toneList(3, 5, false, category), 1));
    return waitUntil([&] { return c.shown() && currentId(f.hub) == "2"; });
}
} // namespace

// The mini player card and the transport row, driven through the real playback hub.
class TestMiniPlayer : public orv::test::QmlTest
{
    Q_OBJECT
private slots:
    void hiddenWhileIdleOrWithoutItem_data()
    {
        // The four rows cover each combination of the two flags; only a hub that is not idle and
        // has an item shows the card.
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
        // The third argument is the dismissal. With it false the two hub flags decide, with it
        // true the card stays hidden whatever they say.
        QCOMPARE(MiniPlayerState::shows(idle, hasItem, false), shown);
        QVERIFY(!MiniPlayerState::shows(idle, hasItem, true)); // swiped away
    }

    void cardFollowsTheHub()
    {
        PlaybackFixture f;
        MiniPlayerState c;
        // The spy is attached before the load, so the count of one below means the card appeared
        // once and did not flicker while the item was loading.
        QSignalSpy shownSpy(&c, &MiniPlayerState::shownChanged);
        QVERIFY(!c.shown()); // idle, nothing loaded
        QVERIFY(loadThree(f, c));
        QCOMPARE(shownSpy.size(), 1);
    }

    void sliderShowsWholeSeconds_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("to");
        // Milliseconds are cut to whole seconds, not rounded: 125700 gives 125 and 300200 gives
        // 300.
        QTest::newRow("truncated") << 125700.0 << 300200.0 << true << 125 << 300;
        QTest::newRow("both zero") << 0.0 << 0.0 << true << 0 << 0;
        // A position beyond the total hides the slider, as 5000 is more than 0. Two zeros still
        // count as in range, so the row above shows it.
        QTest::newRow("total unknown") << 5000.0 << 0.0 << false << 5 << 0;
        // The cut goes toward zero: -1500 ms gives -1, where rounding down would give -2. A
        // negative position hides the slider even with a known total.
        QTest::newRow("negative") << -1500.0 << 10000.0 << false << -1 << 10;
    }
    void sliderShowsWholeSeconds()
    {
        QFETCH(double, position);
        QFETCH(double, total);
        QFETCH(bool, shown);
        QFETCH(int, value);
        QFETCH(int, to);
        QCOMPARE(MiniPlayerState::sliderShownFor(position, total), shown);
        // One conversion serves both the slider's value and its upper end, so the two cannot
        // disagree about how a part of a second is treated.
        QCOMPARE(MiniPlayerState::sliderSeconds(position), value);
        QCOMPARE(MiniPlayerState::sliderSeconds(total), to);
    }

    void sliderChangeSeeksToTheRoundedSecond_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("ms");
        // Unlike the display, a seek rounds: 42.5 goes up to 43 s and is sent as 43000 ms, 42.4
        // goes down to 42000. The target is a whole second in each row.
        QTest::newRow("42.5") << 42.5 << qint64(43000);
        QTest::newRow("42.4") << 42.4 << qint64(42000);
        QTest::newRow("0") << 0.0 << qint64(0);
    }
    void sliderChangeSeeksToTheRoundedSecond()
    {
        QFETCH(double, value);
        QFETCH(qint64, ms);
        QCOMPARE(MiniPlayerState::seekTargetMs(value), ms);
    }

    void tapOpensTheFittingScreen_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("route");
        // Only the Bible and hymn categories have a route of their own; the message categories and
        // an empty one share the message screen. The "hymn-children" row keeps the match from
        // being narrowed to the exact word "hymn".
        QTest::newRow("bible") << "bible"
                               << "/biblePage";
        QTest::newRow("hymn") << "hymn"
                              << "/play-hymn";
        QTest::newRow("catalog hymn category") << "hymn-children"
                                               << "/play-hymn";
        QTest::newRow("message-zh") << "message-zh"
                                    << "/play-message";
        QTest::newRow("message-en") << "message-en"
                                    << "/play-message";
        QTest::newRow("message") << "message"
                                 << "/play-message";
        QTest::newRow("none") << ""
                              << "/play-message";
    }
    void tapOpensTheFittingScreen()
    {
        QFETCH(QString, category);
        QFETCH(QString, route);
        PlaybackFixture f;
        MiniPlayerState c;
        // The route comes from the category of the current item, so that item has to be loaded
        // before the tap.
        QVERIFY(loadThree(f, c, category));
        QSignalSpy open(&c, &MiniPlayerState::openRequested);
        c.tap();
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.at(0).at(0).toString(), route);

        c.setOpenOnTap(false); // the lyric, Browse and Sheet tabs
        c.tap();
        // The spy's count adds up over both taps, so still one means that the second tap asked for
        // nothing.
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
        // The share is taken of the card's width: 170 / 400 is 0.425 and passes 0.4, which lies at
        // 160. The 5 downward does not turn it into a stop.
        QTest::newRow("left past 0.4") << -170.0 << 5.0 << 0.0 << 0.0 << false << int(Swipe::Next);
        // 150 / 400 is 0.375, short of the limit, and a speed of 100 is too slow to count as a
        // fling.
        QTest::newRow("short right") << 150.0 << 0.0 << 100.0 << 0.0 << false << int(Swipe::None);
        // 30 / 400 is only 0.075, so here the speed alone makes the swipe.
        QTest::newRow("fling left") << -30.0 << 0.0 << -900.0 << 0.0 << false << int(Swipe::Next);
        // The same drag as in the first row, with the direction mirrored.
        QTest::newRow("right to left layout") << 170.0 << 0.0 << 0.0 << 0.0 << true << int(Swipe::Next);
        // Downward the share is taken of the height: 0.4 of 77 is 30.8, so 40 passes and the 20 of
        // the next row does not.
        QTest::newRow("down past 0.4") << 0.0 << 40.0 << 0.0 << 0.0 << false << int(Swipe::Stop);
        QTest::newRow("short down") << 0.0 << 20.0 << 0.0 << 50.0 << false << int(Swipe::None);
        QTest::newRow("fling down") << 0.0 << 10.0 << 0.0 << 1000.0 << false << int(Swipe::Stop);
        // 60 is well past 30.8, but upward movement never stops playback, at any distance or speed
        // tried here.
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
        PlaybackFixture f;
        MiniPlayerState c;
        QVERIFY(loadThree(f, c));
        // One call both returns the decision and carries it out on the hub, so the test compares
        // the return value first and then waits for the hub to follow.
        QCOMPARE(int(c.release(dx, dy, vx, vy, 400, 77, rtl)), expected);
        // A sideways swipe springs back: the card stays.
        QCOMPARE(c.shown(), expected != int(Swipe::Stop));
        switch (Swipe(expected)) {
        case Swipe::Previous: QVERIFY(waitUntil([&] { return currentId(f.hub) == "1"; })); break;
        case Swipe::Next: QVERIFY(waitUntil([&] { return currentId(f.hub) == "3"; })); break;
        case Swipe::Stop:
            QVERIFY(waitUntil([&] { return !f.hub->hasCurrentSong(); }));
            QVERIFY(!c.shown()); // gone until something plays again
            break;
        // Nothing was sent to the hub, so there is no change to wait for and the id is compared
        // directly.
        case Swipe::None: QCOMPARE(currentId(f.hub), QString("2")); break;
        }
    }

    void failedStopBringsTheCardBackForTheSameItem()
    {
        PlaybackFixture f;
        MiniPlayerState c;
        QVERIFY(loadThree(f, c));
        // 50 / 77 is about 0.65, enough for a stop. The card hides within the call, before the hub
        // has dropped the song.
        QCOMPARE(c.release(0, 50, 0, 0, 400, 77), Swipe::Stop);
        QVERIFY(!c.shown());
        QVERIFY(c.dismissed());
        // The failure is reported by hand with the id of the swiped item. It takes back the
        // dismissal, so the card returns without a new load.
        c.stopFailed("2");
        QVERIFY(c.shown());

        // A failure reported for an item that is no longer current changes nothing.
        QCOMPARE(c.release(0, 50, 0, 0, 400, 77), Swipe::Stop);
        // No queued tone has the id "6", so the report does not match the current item and the
        // dismissal stands.
        c.stopFailed("6");
        QVERIFY(!c.shown());
        QVERIFY(waitUntil([&] { return !f.hub->hasCurrentSong(); }));
        // A new item shows a fresh card.
        runSync(f.hub->loadPlaylistAndSet(f.toneList(1, 5), 0));
        QVERIFY(waitUntil([&] { return c.shown(); }));
        // The dismissal belongs to the item that was swiped away; loading a new one clears it
        // without a call from the view.
        QVERIFY(!c.dismissed());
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
        PlaybackFixture f;
        ControlButtonsState m;
        m.setButtons({"Previous", "Play/Pause", "Next", "Other"});
        // A name without a known kind keeps its slot as an empty string, so positions still match
        // the list that was set.
        QCOMPARE(m.slotKinds(), (QStringList{"previous", "playPause", "next", ""}));

        // The sizes are the view's.
        const auto engine = newEngine();
        QQmlComponent component(engine.get(), QUrl("qrc:/Orvella/src/widget/ControlButtons.qml"));
        QVERIFY2(component.status() == QQmlComponent::Ready, qPrintable(component.errorString()));
        // The size flag is passed as an initial property so that it is set before creation
        // completes. The caller owns the created object, and as it is declared after the engine it
        // is destroyed before it.
        std::unique_ptr<QObject> obj(component.createWithInitialProperties({{"mini", mini}}));
        auto *row = qobject_cast<QQuickItem *>(obj.get());
        QVERIFY(row);
        QQuickItem *playBox = QmlWindow::find(row, "playPauseBox");
        QQuickItem *previous = QmlWindow::find(row, "previousButton");
        QQuickItem *play = QmlWindow::find(row, "playPauseButton");
        QVERIFY(playBox && previous && play);
        QCOMPARE(int(playBox->width()), box);
        QCOMPARE(play->property("contentItem").value<QObject *>()->property("size").toInt(), playIcon);
        QCOMPARE(previous->property("contentItem").value<QObject *>()->property("size").toInt(), skipIcon);
    }

    void playButtonFollowsTheState()
    {
        PlaybackFixture f;
        ControlButtonsState m;
        // A host that never answers keeps the first item loading.
        QVariantList items = f.toneList(2, 5);
        // The fault is keyed by the path of the first item alone, so the second one is still
        // served.
        const QString stalled = QUrl(items[0].toMap().value(ItemKey::url).toString()).path();
        f.host.setFault(stalled, FakeService::Fault::Stall);
        f.hub->loadPlaylist(items, 0);
        QVERIFY(waitUntil([&] { return m.busy(); }));
        QVERIFY(!m.showsPause());
        m.pressPlayPause(); // still a play button under the spinner
        // A press during loading is kept as the wish to play: the handler reports playing although
        // no sound can start yet.
        QVERIFY(waitUntil([&] { return f.handler->playbackState.value().playing; }));

        // Served again: the second plays once it is current.
        f.hub->next();
        // No further press is needed, because the wish to play carries over to the next item.
        QVERIFY(waitUntil([&] { return !m.busy() && m.showsPause(); }));
        m.pressPlayPause();
        QVERIFY(waitUntil([&] { return !m.showsPause(); }));
        QVERIFY(!f.hub->isPlaying());
        m.pressPlayPause();
        QVERIFY(waitUntil([&] { return m.showsPause(); }));
    }

    void skipButtonsFollowFirstAndLast()
    {
        PlaybackFixture f;
        ControlButtonsState m;
        QSignalSpy nextEnabled(&m, &ControlButtonsState::nextEnabledChanged);
        runSync(f.hub->loadPlaylistAndSet(f.toneList(2, 5), 0));
        QVERIFY(waitUntil([&] { return m.nextEnabled(); }));
        QVERIFY(nextEnabled.size() >= 1);
        QVERIFY(!m.previousEnabled());
        m.pressPrevious();
        // There is nothing before the first item, so the press leaves the hub where it is.
        QCOMPARE(currentId(f.hub), QString("1"));
        m.pressNext();
        QVERIFY(waitUntil([&] { return currentId(f.hub) == "2"; }));
        // With two items, reaching the second swaps the flags: back becomes possible and forward
        // ends.
        QVERIFY(waitUntil([&] { return m.previousEnabled() && !m.nextEnabled(); }));
    }
};

// The macro supplies main(). The moc include below it is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_MAIN(TestMiniPlayer)
#include "tst_mini_player.moc"
