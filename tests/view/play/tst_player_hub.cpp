/*
 * Takes the card, the transport buttons and the playing tab through longer runs against one live
 * hub, where each step starts from what the last one left behind. Commands enter through a state
 * object, and the outcome is read from the hub or from the getters of the same or another state
 * object. Steps that depend on the hub are polled with waitUntil. Detail lines and the repeat and
 * shuffle looks come from tables, and the last test loads the real QML card and works on the state
 * object that it exposes.
 */
#include <QtTest>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include "audio_helpers/page_manager.h"
#include "common/item_keys.h"
#include "playback_fixture.h"
#include "qml_test.h"
#include "view/play/widgets/mini_player_state.h"
#include "view/play/widgets/playing_tab_state.h"
#include "widget/control_buttons_state.h"

using namespace orv;
using namespace orv::test;
using Swipe = MiniPlayerState::Swipe;

namespace {
QString currentId(PageManager *hub)
{
    return hub->currentSongItem() ? hub->currentSongItem()->id : QString();
}
// The category sits in the item's extras map. A missing key reads as an empty string, the same
// result as having no item.
QString currentCategory(PageManager *hub)
{
    return hub->currentSongItem() ? hub->currentSongItem()->extras.value(ItemKey::category).toString() : QString();
}
} // namespace

// The player controls against the real playback hub, playing WAV tones through libmpv.
class TestPlayerHub : public orv::test::QmlTest
{
    Q_OBJECT
private slots:
    void miniPlayerSwipesDriveTheHub()
    {
        PlaybackFixture f;
        MiniPlayerState c;
        QVERIFY(!c.shown()); // idle, nothing loaded

        // Starting in the middle of three leaves room to go back and then forward again.
        runSync(f.hub->loadPlaylistAndSet(f.toneList(3, 5), 1));
        QVERIFY(waitUntil([&] { return c.shown() && currentId(f.hub) == "2"; }));
        QCOMPARE(currentCategory(f.hub), QString("hymn-a"));

        // 200 is half of the 400 width, so distance alone makes the swipe and the speeds can stay
        // zero.
        QCOMPARE(c.release(200, 0, 0, 0, 400, 77), Swipe::Previous);
        QVERIFY(waitUntil([&] { return currentId(f.hub) == "1"; }));
        QVERIFY(c.shown()); // the card springs back
        QCOMPARE(c.release(-200, 0, 0, 0, 400, 77), Swipe::Next);
        QVERIFY(waitUntil([&] { return currentId(f.hub) == "2"; }));

        // The total must be known before the seek; until then the slider's end is 0 and a position
        // has no range to lie in.
        QVERIFY(waitUntil([&] { return c.sliderTo() > 0; }));
        // 2.6 is rounded to second 3 for the seek. The new position comes back through the hub,
        // hence the wait.
        c.sliderMoved(2.6);
        QVERIFY(waitUntil([&] { return c.sliderValue() == 3; }));

        QCOMPARE(c.release(0, 60, 0, 0, 400, 77), Swipe::Stop);
        // Checked twice: here the swipe itself has hidden the card, and after the wait it must
        // stay hidden although the hub's state has changed.
        QVERIFY(!c.shown());
        QVERIFY(waitUntil([&] { return !f.hub->hasCurrentSong(); }));
        QVERIFY(!c.shown()); // gone until something plays again
    }

    void buttonsAndPlayingTabFollowTheHub()
    {
        PlaybackFixture f;
        ControlButtonsState buttons;
        PlayingTabState tab;
        QVERIFY(!tab.showCover());

        runSync(f.hub->loadPlaylistAndSet(f.toneList(2, 5), 0));
        QVERIFY(waitUntil([&] { return tab.showCover(); }));
        QCOMPARE(tab.title(), f.hub->currentSongItem()->title);
        QVERIFY(!buttons.previousEnabled()); // first of the queue
        QVERIFY(buttons.nextEnabled());

        // A loaded list starts paused, so the first press plays and the second pauses.
        buttons.pressPlayPause();
        QVERIFY(waitUntil([&] { return buttons.showsPause(); }));
        buttons.pressPlayPause();
        QVERIFY(waitUntil([&] { return !buttons.showsPause(); }));

        QVERIFY(!tab.repeatsOne());
        QVERIFY(tab.repeatGrey());
        // The button steps from off to one song, then to the whole list, then back to off. Grey
        // means off, and repeatsOne is true only for the middle step.
        tab.pressRepeat();
        QVERIFY(waitUntil([&] { return tab.repeatsOne(); }));
        QVERIFY(!tab.repeatGrey());
        tab.pressRepeat();
        // The tab's two flags are both false for the whole list, so the hub is asked for the exact
        // state.
        QVERIFY(waitUntil([&] { return f.hub->repeatState() == PageManager::RepeatState::RepeatPlaylist; }));
        QVERIFY(!tab.repeatsOne());
        tab.pressRepeat();
        QVERIFY(waitUntil([&] { return tab.repeatGrey(); }));

        QVERIFY(tab.shuffleGrey());
        tab.pressShuffle();
        QVERIFY(waitUntil([&] { return !tab.shuffleGrey(); }));
    }

    void detailLines_data()
    {
        QTest::addColumn<bool>("hymn");
        QTest::addColumn<bool>("hasItem");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("row");
        const QStringList messageRow{"repeat", "listened", "favorite", "shuffle"};
        const QStringList hymnRow{"repeat", "shuffle"};
        // A message shows number, artist and license, a hymn shows artist, album and license. The
        // button row depends on the kind alone.
        QTest::newRow("message") << false << true << QStringList{"S-1001", "Speaker", "Place"} << messageRow;
        QTest::newRow("hymn") << true << true << QStringList{"Speaker", "Album", "Place"} << hymnRow;
        // Without an item there are still three lines, each empty, so the view can keep three
        // fixed places.
        QTest::newRow("no item") << false << false << QStringList{"", "", ""} << messageRow;
    }
    void detailLines()
    {
        QFETCH(bool, hymn);
        QFETCH(bool, hasItem);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, row);
        PlaybackFixture f;
        PlayingTabState m;
        QSignalSpy linesSpy(&m, &PlayingTabState::detailLinesChanged);
        // The kind is set on the tab by its owner; the lines are not switched by the category of
        // the item.
        m.setHymn(hymn);
        if (hasItem) {
            // Each key gets a different value, so a line that reads the wrong key shows up:
            // "Speaker" can only come from the artist and "Place" only from the license.
            QVariantMap item = f.toneItem(1, 5);
            item.insert(ItemKey::title, QStringLiteral("Title"));
            item.insert(ItemKey::artist, QStringLiteral("Speaker"));
            item.insert(ItemKey::album, QStringLiteral("Album"));
            item.insert(ItemKey::number, QStringLiteral("S-1001"));
            item.insert(ItemKey::license, QStringLiteral("Place"));
            runSync(f.hub->loadPlaylistAndSet({item}, 0));
            QVERIFY(waitUntil([&] { return m.showCover(); }));
            QCOMPARE(m.title(), QString("Title"));
            // The getter alone would satisfy the comparison below; the signal is what makes a
            // bound view read it again.
            QVERIFY(linesSpy.size() >= 1);
        }
        QCOMPARE(m.detailLines(), lines);
        QCOMPARE(m.rowButtons(), row);
    }

    void repeatAndShuffleLooks_data()
    {
        QTest::addColumn<int>("repeat");
        QTest::addColumn<bool>("repeatsOne");
        QTest::addColumn<bool>("grey");
        using R = PageManager::RepeatState;
        // Both flags are needed to tell the three states apart, since off and playlist agree on
        // repeatsOne while song and playlist agree on grey.
        QTest::newRow("off") << int(R::Off) << false << true;
        QTest::newRow("song") << int(R::RepeatSong) << true << false;
        QTest::newRow("playlist") << int(R::RepeatPlaylist) << false << false;
    }
    void repeatAndShuffleLooks()
    {
        QFETCH(int, repeat);
        QFETCH(bool, repeatsOne);
        QFETCH(bool, grey);
        PlaybackFixture f;
        PlayingTabState m;
        // The repeat state is compared straight after being set, while shuffle below is waited
        // for.
        f.hub->setRepeatState(PageManager::RepeatState(repeat));
        QCOMPARE(m.repeatsOne(), repeatsOne);
        QCOMPARE(m.repeatGrey(), grey);
        QVERIFY(m.shuffleGrey());
        QSignalSpy shuffleSpy(&m, &PlayingTabState::shuffleGreyChanged);
        f.hub->shuffle();
        QVERIFY(waitUntil([&] { return !m.shuffleGrey(); }));
        // One switch of the flag gives exactly one signal, with no extra one for the reordered
        // queue.
        QCOMPARE(shuffleSpy.size(), 1);
        f.hub->noShuffle();
        QVERIFY(waitUntil([&] { return m.shuffleGrey(); }));
    }

    void miniPlayerViewShowsTheCurrentItem()
    {
        PlaybackFixture f;
        const auto engine = newEngine();
        QQmlComponent component(engine.get(), QUrl("qrc:/Orvella/src/view/play/widgets/MiniPlayer.qml"));
        QVERIFY2(component.status() == QQmlComponent::Ready, qPrintable(component.errorString()));
        std::unique_ptr<QObject> obj(component.create());
        QVERIFY(obj);
        auto *item = qobject_cast<QQuickItem *>(obj.get());
        QVERIFY(item);
        // This is the view's own state object, so the swipe below goes through the instance that
        // the view is bound to.
        auto *c = item->property("cardState").value<MiniPlayerState *>();
        QVERIFY(c);
        QVERIFY(!item->property("visible").toBool());
        // A hidden card also gives up its height, so it leaves no gap in a layout around it.
        QCOMPARE(item->height(), 0.0);

        runSync(f.hub->loadPlaylistAndSet(f.toneList(2, 5), 0));
        QVERIFY(waitUntil([&] { return c->shown(); }));
        QVERIFY(item->property("visible").toBool());
        // The same 77 is passed to release() as the height against which a downward drag is
        // measured.
        QCOMPARE(item->height(), 77.0);
        QCOMPARE(c->release(-200, 0, 0, 0, 400, 77), Swipe::Next);
        QVERIFY(waitUntil([&] { return currentId(f.hub) == "2"; }));
    }
};

// The macro supplies main(), and the moc include must stay in this .cpp, where the Q_OBJECT class
// is defined.
QTEST_MAIN(TestPlayerHub)
#include "tst_player_hub.moc"
