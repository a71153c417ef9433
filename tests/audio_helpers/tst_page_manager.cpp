#include <QtTest>

#include "audio_helpers/audio_handler.h"
#include "audio_helpers/page_manager.h"
#include "audio_helpers/player_invoke.h"
#include "playback_fixture.h"
#include "platform/files/preferences.h"
#include "view/home/home_page_state.h"
#include "view/play/widgets/message_record_toggles.h"

using namespace orv;
using namespace orv::test;

namespace {
QString currentId(PageManager *hub)
{
    return hub->currentSongItem() ? hub->currentSongItem()->id : QString();
}

// The sizes of the published queues whose items differ from the one before: a queue published
// again with a duration filled in is the same list.
void noteListChanges(QObject *context, PageManager *hub, QList<int> &sizes)
{
    auto last = std::make_shared<QStringList>(QStringList{QStringLiteral("none")});
    QObject::connect(hub, &PageManager::queueChanged, context, [hub, &sizes, last] {
        QStringList ids;
        for (const MediaItem &m : hub->queueItems())
            ids << m.id;
        if (ids != *last || ids.isEmpty())
            sizes.append(int(ids.size()));
        *last = ids;
    });
}
} // namespace

class TestPageManager : public QObject
{
    Q_OBJECT
private slots:
    void loadAtIndexAndTimePublishesOnceAndStaysPaused()
    {
        PlaybackFixture f;
        QList<int> queueSizes;
        noteListChanges(this, f.hub, queueSizes);
        runSync(f.hub->loadPlaylistStart(f.toneList(3, 10, true), 1, QStringLiteral("7")));
        QTRY_VERIFY_WITH_TIMEOUT(f.hub->progress().total > 0 && f.hub->progress().current >= 7000000, 30000);
        QTest::qWait(100);
        QCOMPARE(queueSizes, (QList<int>{0, 3}));
        QCOMPARE(currentId(f.hub), QStringLiteral("2"));
        QVERIFY(f.hub->currentSongItem()->durationUs.has_value());
        QVERIFY(qAbs(*f.hub->currentSongItem()->durationUs - 12000000) < 50000);
        QVERIFY(!f.hub->isPlaying());
        QCOMPARE(f.hub->playButtonState(), PageManager::ButtonState::Paused);
        QVERIFY(qAbs(f.hub->progress().current - 7000000) < 50000);
        QCOMPARE(f.hub->currentSong().value("title").toString(), QStringLiteral("Tone 2"));
        // Neither skip button is disabled in the middle of the list.
        QVERIFY(!f.hub->isFirstSong());
        QVERIFY(!f.hub->isLastSong());
    }

    void everyItemBecomesCurrentAlsoWithEqualLengths_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::newRow("a second each") << 1.0;
        QTest::newRow("a twentieth of a second each") << 0.05;
    }
    void everyItemBecomesCurrentAlsoWithEqualLengths()
    {
        QFETCH(double, seconds);
        // The untimed output plays a short item through in a few milliseconds: one may end before
        // it told of any position, and before the item after it was handed to libmpv.
        PlaybackFixture f(true);
        QStringList seen;
        // The context of what the hub tells ends before the locals it writes.
        QObject scope;
        connect(f.hub, &PageManager::currentSongChanged, &scope, [&] {
            const QString id = currentId(f.hub);
            if (!id.isEmpty() && (seen.isEmpty() || seen.last() != id))
                seen.append(id);
        });
        runSync(f.hub->loadPlaylistAndSet(f.toneList(3, seconds), 0));
        runSync(f.hub->playAS());
        QTRY_VERIFY2_WITH_TIMEOUT(seen.size() == 3, qPrintable(seen.join(u' ')), 30000);
        QCOMPARE(seen, (QStringList{"1", "2", "3"}));
    }

    void endOfListFollowsTheRepeatState_data()
    {
        QTest::addColumn<int>("repeat");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("expectedId");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("last");
        // The start over of one item shows in the progress only when the output keeps time.
        QTest::addColumn<bool>("untimed");
        QTest::newRow("off: back to zero, paused")
            << int(PageManager::RepeatState::Off) << 1 << "2" << false << true << true;
        QTest::newRow("playlist: wraps around")
            << int(PageManager::RepeatState::RepeatPlaylist) << 1 << "1" << false << false << true;
        QTest::newRow("song: the item again")
            << int(PageManager::RepeatState::RepeatSong) << 1 << "2" << false << false << false;
    }
    void endOfListFollowsTheRepeatState()
    {
        QFETCH(int, repeat);
        QFETCH(int, start);
        QFETCH(QString, expectedId);
        QFETCH(bool, first);
        QFETCH(bool, last);
        QFETCH(bool, untimed);
        PlaybackFixture f(untimed);
        const auto r = PageManager::RepeatState(repeat);
        f.hub->setRepeatState(r);
        runSync(f.hub->loadPlaylistAndSet(f.toneList(2, 1.5), start));
        QTRY_COMPARE_WITH_TIMEOUT(currentId(f.hub), QStringLiteral("2"), 30000);
        bool sawCompleted = false;
        // Every item that becomes current, in order: an untimed output plays a wrapped-to item
        // through at once, so polling for it could miss it on a loaded machine.
        QStringList seen;
        // Every progress value, in order: a start over is a high value followed by a low one.
        bool passedASecond = false, startedOver = false;
        qint64 lowest = 0;
        // The context of what the hub tells ends before the locals it writes.
        QObject scope;
        connect(f.hub, &PageManager::currentSongChanged, &scope, [&] { seen << currentId(f.hub); });
        connect(f.hub, &PageManager::processingStateChanged, &scope,
                [&] { sawCompleted |= f.hub->processingState() == PageManager::ProcessingState::Completed; });
        connect(f.hub, &PageManager::progressChanged, &scope, [&] {
            const qint64 p = f.hub->progress().current;
            lowest = qMin(lowest, p);
            passedASecond |= p > 1000000;
            startedOver |= passedASecond && p < 500000;
        });
        runSync(f.hub->playAS());
        if (r == PageManager::RepeatState::Off) {
            QTRY_VERIFY_WITH_TIMEOUT(sawCompleted, 30000);
            QTRY_VERIFY_WITH_TIMEOUT(f.hub->processingState() == PageManager::ProcessingState::Ready
                                         && !f.hub->isPlaying() && f.hub->progress().current == 0,
                                     30000);
            QCOMPARE(f.hub->playButtonState(), PageManager::ButtonState::Paused);
        } else if (r == PageManager::RepeatState::RepeatPlaylist) {
            const auto movedOn = [&] { return seen.size() > seen.count(QStringLiteral("2")); };
            QTRY_VERIFY_WITH_TIMEOUT(movedOn(), 30000);
            seen.removeAll(QStringLiteral("2"));
            QCOMPARE(seen.first(), expectedId); // the end of the list wraps to its start
            QVERIFY(f.hub->isPlaying());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(startedOver, 30000);
            QVERIFY(f.hub->isPlaying());
            QVERIFY(!sawCompleted);
        }
        if (r != PageManager::RepeatState::RepeatPlaylist)
            QCOMPARE(currentId(f.hub), expectedId);
        QCOMPARE(lowest, 0); // the output's start-up latency is no position before the start
        QCOMPARE(f.hub->isFirstSong(), first);
        QCOMPARE(f.hub->isLastSong(), last);
        f.hub->pause();
    }

    void skipButtonsFollowTheRepeatState()
    {
        PlaybackFixture f;
        runSync(f.hub->loadPlaylistAndSet(f.toneList(1, 3), 0));
        QTRY_VERIFY_WITH_TIMEOUT(f.hub->hasCurrentSong(), 30000);
        QVERIFY(f.hub->isFirstSong() && f.hub->isLastSong());
        f.hub->repeat(); // repeatSong
        QVERIFY(!f.hub->isFirstSong() && !f.hub->isLastSong());
        f.hub->repeat(); // repeatPlaylist
        QVERIFY(!f.hub->isFirstSong() && !f.hub->isLastSong());
        f.hub->repeat(); // off
        QCOMPARE(f.hub->repeatState(), PageManager::RepeatState::Off);
        QVERIFY(f.hub->isFirstSong() && f.hub->isLastSong());
    }

    void shuffleKeepsTheItemAndPositionAndUnshuffleRestoresTheOrder()
    {
        PlaybackFixture f;
        runSync(f.hub->loadPlaylistStart(f.toneList(8, 10), 3, QStringLiteral("5")));
        QTRY_VERIFY_WITH_TIMEOUT(currentId(f.hub) == "4" && f.hub->progress().total > 0, 30000);
        const QList<MediaItem> original = f.hub->queueItems();
        runSync(f.hub->setShuffleMode(AudioServiceShuffleMode::all));
        QTRY_VERIFY_WITH_TIMEOUT(f.handler->savedQueue().size() == 8, 30000);
        QTest::qWait(100);
        QVERIFY(f.hub->shuffleEnabled());
        QCOMPARE(f.hub->queueItems().size(), 8);
        QCOMPARE(f.hub->queueItems()[3].id, QStringLiteral("4"));
        QCOMPARE(currentId(f.hub), QStringLiteral("4"));
        QVERIFY(qAbs(f.handler->player()->positionMs() - 5000) < 100);
        QStringList shuffledIds, originalIds;
        for (const auto &m : f.hub->queueItems())
            shuffledIds << m.id;
        for (const auto &m : original)
            originalIds << m.id;
        QCOMPARE(QSet<QString>(shuffledIds.begin(), shuffledIds.end()),
                 QSet<QString>(originalIds.begin(), originalIds.end()));

        f.hub->seek(6000);
        QTest::qWait(100);
        runSync(f.hub->setShuffleMode(AudioServiceShuffleMode::none));
        QTest::qWait(100);
        QStringList restored;
        for (const auto &m : f.hub->queueItems())
            restored << m.id;
        QCOMPARE(restored, originalIds);
        QCOMPARE(currentId(f.hub), QStringLiteral("4"));
        QCOMPARE(f.handler->player()->currentIndex(), std::optional<int>(3));
        QVERIFY(qAbs(f.handler->player()->positionMs() - 6000) < 100);
        QVERIFY(f.handler->savedQueue().isEmpty());
    }

    void shuffleOnEmptyAndUnshuffleWithoutSavedQueueChangeNothing()
    {
        PlaybackFixture f;
        QSignalSpy queue(f.hub, &PageManager::queueChanged);
        runSync(f.handler->setShuffleMode(AudioServiceShuffleMode::all));
        runSync(f.handler->setShuffleMode(AudioServiceShuffleMode::none));
        QTest::qWait(50);
        QCOMPARE(queue.size(), 0);
    }

    void newerLoadWinsAndOldShuffleOrderNeverReturns()
    {
        PlaybackFixture f;
        runSync(f.hub->loadPlaylistAndSet(f.toneList(4, 5), 0));
        runSync(f.hub->setShuffleMode(AudioServiceShuffleMode::all));
        QCOMPARE(f.handler->savedQueue().size(), 4);
        QTest::qWait(50);
        QList<int> sizes;
        noteListChanges(this, f.hub, sizes);
        QVariantList second;
        for (int i = 11; i <= 12; ++i)
            second << f.toneItem(i, 3);
        bool firstEnded = false;
        auto first = [](PageManager *hub, QVariantList items, bool *ended) -> QCoro::Task<> {
            auto loaded = hub->loadPlaylistAndSet(items, 0);
            co_await loaded;
            *ended = true;
        }(f.hub, f.toneList(3, 4), &firstEnded);
        runSync(f.hub->loadPlaylistAndSet(second, 1));
        QTRY_VERIFY_WITH_TIMEOUT(firstEnded, 30000);
        QTest::qWait(100);
        QCOMPARE(sizes, (QList<int>{0, 0, 2}));
        QCOMPARE(currentId(f.hub), QStringLiteral("12"));
        QVERIFY(f.handler->savedQueue().isEmpty());
        // Unshuffling now finds nothing of the old list to put back.
        runSync(f.hub->setShuffleMode(AudioServiceShuffleMode::none));
        QCOMPARE(f.hub->queueItems().size(), 2);
    }

    void tapsAreDebounced()
    {
        PlaybackFixture f;
        QVariantList a = f.toneList(2, 4), b, c;
        for (int i = 21; i <= 23; ++i)
            b << f.toneItem(i, 4);
        for (int i = 31; i <= 33; ++i)
            c << f.toneItem(i, 4);
        f.host.clearRequests();
        QElapsedTimer sinceLast;
        qint64 firstActivityMs = -1;
        auto noteActivity = [&] {
            if (firstActivityMs < 0)
                firstActivityMs = sinceLast.elapsed();
        };
        QObject scope; // ends before the locals the hub's signals write
        connect(f.hub, &PageManager::queueChanged, &scope, noteActivity);
        connect(&f.host, &FakeService::requestReceived, this, noteActivity);
        // Taps in a row, each one while the start of the one before is still pending.
        playerPlayProcessDebounce(a, 0);
        QCoreApplication::processEvents();
        playerPlayProcessDebounce(b, 1);
        QCoreApplication::processEvents();
        sinceLast.start();
        playerPlayProcessDebounce(c, -4);
        QTRY_VERIFY_WITH_TIMEOUT(currentId(f.hub) == "31" && f.hub->isPlaying(), 30000);
        // Nothing of any list started before the last tap's delay had passed.
        QVERIFY2(firstActivityMs >= 499, qPrintable(QString::number(firstActivityMs)));
        QCOMPARE(f.hub->queueItems().size(), 3);
        for (const QString &r : f.host.requests())
            QVERIFY2(r.contains("tone3"), qPrintable(r)); // the earlier lists were never opened
        f.hub->pause();
    }

    void tapWhileShuffleIsOnShufflesAroundTheTappedEntry()
    {
        PlaybackFixture f;
        runSync(f.hub->loadPlaylistAndSet(f.toneList(3, 4), 0));
        runSync(f.hub->setShuffleMode(AudioServiceShuffleMode::all));
        QVariantList list;
        for (int i = 41; i <= 48; ++i)
            list << f.toneItem(i, 4);
        runSync(PlayerInvoke::init(5, list));
        QVERIFY(f.hub->shuffleEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(f.hub->queueItems().size() == 8 && f.handler->savedQueue().size() == 8, 30000);
        QCOMPARE(f.hub->queueItems()[5].id, QStringLiteral("46"));
        QCOMPARE(f.handler->savedQueue()[0].id, QStringLiteral("41"));
        QTRY_VERIFY_WITH_TIMEOUT(currentId(f.hub) == "46" && f.hub->isPlaying(), 30000);
        f.hub->pause();
    }

    void emptyStartDoesNothingAndIndexPastTheEndStartsTheLast()
    {
        PlaybackFixture f;
        runSync(PlayerInvoke::init(0, {}));
        QTest::qWait(50);
        QVERIFY(!f.hub->hasCurrentSong());
        runSync(PlayerInvoke::init(9, f.toneList(2, 4)));
        QTRY_VERIFY_WITH_TIMEOUT(currentId(f.hub) == "2", 30000);
        f.hub->pause();
    }

    void failedItemIsNotShownPlayingAndTheQueueGoesOn_data()
    {
        QTest::addColumn<int>("bad"); // the index of the item whose address answers 404
        QTest::addColumn<int>("repeat");
        QTest::addColumn<QString>("next"); // the item that plays after it
        QTest::newRow("middle item") << 1 << int(PageManager::RepeatState::Off) << "3";
        QTest::newRow("last item, repeat all wraps") << 2 << int(PageManager::RepeatState::RepeatPlaylist) << "1";
    }
    void failedItemIsNotShownPlayingAndTheQueueGoesOn()
    {
        QFETCH(int, bad);
        QFETCH(int, repeat);
        QFETCH(QString, next);
        PlaybackFixture f(true);
        QVariantList items = f.toneList(3, 1.0);
        QVariantMap broken = items[bad].toMap();
        broken["url"] = f.host.baseUrl().toString() + "/audio/missing.wav";
        items[bad] = broken;
        f.hub->setRepeatState(PageManager::RepeatState(repeat));
        QSignalSpy failed(f.hub, &PageManager::playbackFailed);
        // The playing flag as the hub shows it, with the item current at each change.
        QStringList shown;
        // Recorded as it happens: the null output plays faster than real time, so polling for
        // the next item playing can miss it on a busy machine once the queue has moved on.
        bool reached = false;
        const auto seeNext = [&] { reached = reached || (currentId(f.hub) == next && f.hub->isPlaying()); };
        // The context of what the hub tells ends before the locals it writes.
        QObject scope;
        connect(f.hub, &PageManager::isPlayingChanged, &scope,
                [&] { shown << currentId(f.hub) + (f.hub->isPlaying() ? "+" : "-"); });
        connect(f.hub, &PageManager::isPlayingChanged, &scope, seeNext);
        connect(f.hub, &PageManager::currentSongChanged, &scope, seeNext);
        runSync(f.hub->loadPlaylistAndSet(items, bad - 1));
        runSync(f.hub->playAS());
        // The null output plays faster than real time: with the list wrapping, the failed item
        // can come round again before a poll sees the first failure alone.
        QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), 30000);
        QCOMPARE(failed.first().first().toString(), QString("Tone %1").arg(bad + 1));
        QTRY_VERIFY_WITH_TIMEOUT(reached, 30000);
        f.hub->pause();
        // Playing, not playing while the failed item was left, playing again.
        const int off = int(shown.indexOf(QRegularExpression(".*-")));
        QVERIFY2(off > 0 && shown.mid(off + 1).join(' ').contains('+'), qPrintable(shown.join(' ')));
    }

    void queueCarriesTheDurations()
    {
        PlaybackFixture f;
        runSync(f.hub->loadPlaylistAndSet(f.toneList(3, 2, true), 1));
        QTRY_VERIFY_WITH_TIMEOUT(f.hub->progress().total > 0, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f.hub->queueItems().size() == 3 && f.hub->queueItems()[1].durationUs, 30000);
        QVERIFY(qAbs(*f.hub->queueItems()[1].durationUs - 4000000) < 50000);
        QVERIFY(!f.hub->queueItems()[0].durationUs); // not yet played
        QVERIFY(f.hub->queue()[1].toMap().contains("duration"));
        QCOMPARE(f.hub->queueItems()[1].durationUs, f.hub->currentSongItem()->durationUs);
    }

    void hubOutlivesARebuiltHomeShell()
    {
        PlaybackFixture f;
        {
            HomePageState shell;
        } // the view is rebuilt: its shell goes
        HomePageState again;
        runSync(f.hub->loadPlaylistAndSet(f.toneList(2, 2), 0));
        QTRY_VERIFY_WITH_TIMEOUT(f.hub->queueItems().size() == 2 && f.hub->hasCurrentSong(), 30000);
    }

    void listenedToggleFollowsTheAutomaticMark()
    {
        PlaybackFixture f;
        Preferences::instance().setString("noteListen", "open");
        MessageRecordToggles toggles;
        toggles.setCategory("message-zh");
        toggles.setNumber("N1");
        QSignalSpy settled(&toggles, &MessageRecordToggles::settled);
        QVERIFY(settled.wait(5000));
        QVERIFY(!toggles.listened());
        // 16 s: marked when the position reaches second 1, the item still the same.
        runSync(f.hub->loadPlaylistAndSet({f.toneItem(1, 16, "message-zh", "message-All")}, 0));
        runSync(f.hub->playAS());
        QTRY_VERIFY_WITH_TIMEOUT(toggles.listened(), 30000);
        QCOMPARE(currentId(f.hub), QStringLiteral("1"));
        f.hub->pause();
    }

    void itemConversion()
    {
        QVariantMap m{{"id", 19023},
                      {"title", "Psalms 23"},
                      {"artUri", "not a url ::"},
                      {"book", "Psalms"},
                      {"url", "https://h/a%20b.mp3"}};
        const MediaItem item = PageManager::_mapToMediaItem(m);
        QCOMPARE(item.id, QStringLiteral("19023"));
        QCOMPARE(item.artist, QString());
        QCOMPARE(item.extras.value("book").toString(), QStringLiteral("Psalms"));
        QCOMPARE(item.extras.value("url").toString(), QStringLiteral("https://h/a%20b.mp3"));
        QVERIFY(!item.extras.contains("lyric1"));
        QVERIFY(!item.durationUs);
        QCOMPARE(PageManager::_mapToMediaItem({{"id", 7.0}}).id, QStringLiteral("7"));
        QVERIFY(!PageManager::_mapToMediaItem({}).artUri);
    }

    // The map screens read: the fields under their keys, the extras both at the top level and
    // under "extras", the duration in milliseconds only once known.
    void itemMapForm()
    {
        const QVariantMap given{{"id", 19023},
                                {"title", "Psalms 23"},
                                {"artist", "Reader"},
                                {"album", "Psalms"},
                                {"artUri", "https://h/c.png"},
                                {"book", "Psalms"},
                                {"url", "https://h/a.mp3"}};
        const MediaItem item = PageManager::_mapToMediaItem(given);
        const QVariantMap m = mediaItemToMap(item);
        QCOMPARE(m.value("id").toString(), QStringLiteral("19023"));
        QCOMPARE(m.value("title").toString(), QStringLiteral("Psalms 23"));
        QCOMPARE(m.value("artist").toString(), QStringLiteral("Reader"));
        QCOMPARE(m.value("album").toString(), QStringLiteral("Psalms"));
        QCOMPARE(m.value("artUri").toString(), QStringLiteral("https://h/c.png"));
        QCOMPARE(m.value("book").toString(), QStringLiteral("Psalms"));
        QCOMPARE(m.value("extras").toMap().value("url").toString(), QStringLiteral("https://h/a.mp3"));
        QVERIFY(!m.contains("duration"));
        QCOMPARE(mediaItemToMap(item.withDuration(2'500'000)).value("duration").toDouble(), 2500.0);
        QCOMPARE(mediaItemToMap(MediaItem{}).value("artUri").toString(), QString());
        // Read back, the map gives the same item.
        const MediaItem again = PageManager::_mapToMediaItem(m);
        QCOMPARE(again.id, item.id);
        QCOMPARE(again.artUri, item.artUri);
        QCOMPARE(again.extras, item.extras);
    }

    void catalogAddressesOtherThanWebAreNotPlayed()
    {
        PlaybackFixture f;
        QVariantMap m = f.toneItem(1, 2);
        m["url"] = QUrl::fromLocalFile(f.home.root() + "/x.wav").toString();
        QVERIFY_THROWS_EXCEPTION(std::exception, runSync(f.hub->loadPlaylistAndSet({m}, 0)));
        QCOMPARE(f.handler->player()->processingState(), AudioPlayer::ProcessingState::Idle);
    }
};

QTEST_GUILESS_MAIN(TestPageManager)
#include "tst_page_manager.moc"
