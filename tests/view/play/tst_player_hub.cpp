#include <QtTest>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include "audio_helpers/page_manager.h"
#include "playback_fixture.h"
#include "view/play/widgets/mini_player_controller.h"
#include "view/play/widgets/playing_tab_model.h"
#include "widget/control_buttons_model.h"

using namespace orv;
using namespace orv::test;
using Swipe = MiniPlayerController::Swipe;

namespace {
QString currentId(PageManager *hub)
{
    return hub->currentSongItem() ? hub->currentSongItem()->id : QString();
}
} // namespace

// The player controls against the real playback hub, playing WAV tones through libmpv.
class TestPlayerHub : public QObject
{
    Q_OBJECT
private slots:
    void miniPlayerSwipesDriveTheHub()
    {
        PlaybackFixture f;
        MiniPlayerController c;
        c.attachHub(f.hub);
        QVERIFY(!c.shown()); // idle, nothing loaded

        runSync(f.hub->loadPlaylistAndSet(f.toneList(3, 5), 1));
        QVERIFY(waitUntil([&] { return c.shown() && c.itemId() == "2"; }));
        QCOMPARE(c.category(), QString("hymn-a"));

        QCOMPARE(c.release(200, 0, 0, 0, 400, 77), Swipe::Previous);
        QVERIFY(waitUntil([&] { return currentId(f.hub) == "1"; }));
        QVERIFY(c.shown()); // the card springs back
        QCOMPARE(c.release(-200, 0, 0, 0, 400, 77), Swipe::Next);
        QVERIFY(waitUntil([&] { return currentId(f.hub) == "2"; }));

        QVERIFY(waitUntil([&] { return c.sliderTo() > 0; }));
        c.sliderMoved(2.6);
        QVERIFY(waitUntil([&] { return c.sliderValue() == 3; }));

        QCOMPARE(c.release(0, 60, 0, 0, 400, 77), Swipe::Stop);
        QVERIFY(!c.shown());
        QVERIFY(waitUntil([&] { return !f.hub->hasCurrentSong(); }));
        QVERIFY(!c.shown()); // gone until something plays again
    }

    void buttonsAndPlayingTabFollowTheHub()
    {
        PlaybackFixture f;
        ControlButtonsModel buttons;
        buttons.attachHub(f.hub);
        PlayingTabModel tab;
        tab.attachHub(f.hub);
        QVERIFY(!tab.hasItem());

        runSync(f.hub->loadPlaylistAndSet(f.toneList(2, 5), 0));
        QVERIFY(waitUntil([&] { return tab.hasItem(); }));
        QCOMPARE(tab.title(), f.hub->currentSongItem()->title);
        QVERIFY(!buttons.previousEnabled()); // first of the queue
        QVERIFY(buttons.nextEnabled());

        buttons.pressPlayPause();
        QVERIFY(waitUntil([&] { return buttons.showsPause(); }));
        buttons.pressPlayPause();
        QVERIFY(waitUntil([&] { return !buttons.showsPause(); }));

        QCOMPARE(tab.repeatIcon(), QString("repeat"));
        QVERIFY(tab.repeatGrey());
        tab.pressRepeat();
        QVERIFY(waitUntil([&] { return tab.repeatIcon() == "repeat_one"; }));
        QVERIFY(!tab.repeatGrey());
        tab.pressRepeat();
        QVERIFY(waitUntil([&] { return tab.repeat() == PlayingTabModel::Repeat::RepeatPlaylist; }));
        QCOMPARE(tab.repeatIcon(), QString("repeat"));
        tab.pressRepeat();
        QVERIFY(waitUntil([&] { return tab.repeatGrey(); }));

        QVERIFY(tab.shuffleGrey());
        tab.pressShuffle();
        QVERIFY(waitUntil([&] { return !tab.shuffleGrey(); }));
    }

    void miniPlayerViewShowsTheCurrentItem()
    {
        PlaybackFixture f;
        QQmlEngine engine;
        engine.addImportPath("qrc:/");
        QQmlComponent component(&engine, QUrl("qrc:/Orvella/src/view/play/widgets/MiniPlayer.qml"));
        QVERIFY2(component.status() == QQmlComponent::Ready, qPrintable(component.errorString()));
        std::unique_ptr<QObject> obj(component.create());
        QVERIFY(obj);
        auto *item = qobject_cast<QQuickItem *>(obj.get());
        QVERIFY(item);
        auto *c = item->property("controller").value<MiniPlayerController *>();
        QVERIFY(c);
        QVERIFY(!item->property("visible").toBool());
        QCOMPARE(item->height(), 0.0);

        runSync(f.hub->loadPlaylistAndSet(f.toneList(2, 5), 0));
        QVERIFY(waitUntil([&] { return c->shown(); }));
        QVERIFY(item->property("visible").toBool());
        QCOMPARE(item->height(), 77.0);
        QCOMPARE(c->release(-200, 0, 0, 0, 400, 77), Swipe::Next);
        QVERIFY(waitUntil([&] { return currentId(f.hub) == "2"; }));
    }
};

QTEST_MAIN(TestPlayerHub)
#include "tst_player_hub.moc"
