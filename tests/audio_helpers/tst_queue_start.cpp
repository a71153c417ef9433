#include <QtTest>

#include "audio_helpers/audio_handler.h"
#include "audio_helpers/page_manager.h"
#include "audio_helpers/player_invoke.h"
#include "common/service_locator.h"
#include "db_helpers/sql_manager.h"
#include "playback_fixture.h"
#include "platform/async/run_detached.h"

using namespace orv;
using namespace orv::test;

namespace {
QString currentId(PageManager *hub)
{
    return hub->currentSongItem() ? hub->currentSongItem()->id : QString();
}

SqlRow savedRow()
{
    const SqlRows rows = runSync(getIt().get<SqlManager>().queryList(QStringLiteral("playBack")));
    return rows.isEmpty() ? SqlRow() : rows.first();
}
} // namespace

// A list as the user starts it: how long it plays, what is saved while it starts, and what a
// tapped item that cannot play leads to. Real libmpv with the null audio output, tones served
// over HTTP from 127.0.0.1.
class TestQueueStart : public QObject
{
    Q_OBJECT
private slots:
    void aQueuePlaysForTheSumOfItsDurations_data()
    {
        QTest::addColumn<bool>("prefetch");
        // The application's way; bench_playback_gap measures the other as well.
        QTest::newRow("next entry handed ahead") << true;
    }
    void aQueuePlaysForTheSumOfItsDurations()
    {
        QFETCH(bool, prefetch);
        PlaybackFixture f(false, prefetch);
        AudioPlayer *player = f.handler->player();
        QElapsedTimer clock;
        clock.start();
        // Per item, the wall time of its start as each position report gives it (wall time less
        // position). A report reaches this thread late by however busy the machine is, and the one
        // of an item's end may run ahead of its sound: the median of them is the start, and the
        // latest shows how late the reports came.
        struct Seen
        {
            QList<double> starts;
            qint64 furthest = 0;
            double start() const
            {
                QList<double> s = starts;
                std::sort(s.begin(), s.end());
                return s.isEmpty() ? -1 : s.at(s.size() / 2);
            }
            double lateness() const
            {
                return starts.isEmpty() ? 0 : *std::max_element(starts.begin(), starts.end()) - start();
            }
        };
        QHash<int, Seen> seen;
        bool completed = false;
        double completedT = -1; // wall time of the player's word that the queue has played
        QSet<QString> barAtEnd; // items whose seek bar reached their end
        // Goes first: the fixture's teardown moves the player once more.
        QObject scope;
        connect(player, &AudioPlayer::positionChanged, &scope, [&](qint64 ms) {
            const auto state = player->processingState();
            if (completed || state != AudioPlayer::ProcessingState::Ready || ms <= 0)
                return;
            const double now = double(clock.nsecsElapsed()) / 1e6;
            Seen &s = seen[player->currentIndex().value_or(-1)];
            s.starts.append(now - double(ms));
            s.furthest = qMax(s.furthest, ms);
        });
        connect(player, &AudioPlayer::playbackEventChanged, &scope, [&] {
            if (!completed && player->processingState() == AudioPlayer::ProcessingState::Completed)
                completedT = double(clock.nsecsElapsed()) / 1e6;
            completed |= player->processingState() == AudioPlayer::ProcessingState::Completed;
        });
        connect(f.hub, &PageManager::progressChanged, &scope, [&] {
            const ProgressBarState p = f.hub->progress();
            if (p.total > 0 && p.current >= p.total - 50000)
                barAtEnd.insert(currentId(f.hub));
        });
        runSync(PlayerInvoke::init(0, {f.toneItem(1, 2.0), f.toneItem(2, 2.0)}));
        QTRY_VERIFY_WITH_TIMEOUT(completed, 30000);
        const Seen first = seen.value(0), second = seen.value(1);
        const double start = first.start();
        const double secondStart = second.start();
        const double end = secondStart + 2000.0;
        // The word that the queue has played comes through the same busy event loop.
        const double lateness = qMax(first.lateness(), second.lateness());
        const QString figures = QStringLiteral("second item began %1 ms after the first, the queue played %2 ms "
                                               "and was done %3 ms after its start; furthest positions %4 and %5 ms; "
                                               "reports up to %6 ms late")
                                    .arg(secondStart - start, 0, 'f', 1)
                                    .arg(end - start, 0, 'f', 1)
                                    .arg(completedT - start, 0, 'f', 1)
                                    .arg(first.furthest)
                                    .arg(second.furthest)
                                    .arg(lateness, 0, 'f', 1);
        qInfo().noquote() << figures;
        // Nothing of the first item is cut, nothing lies between the two, and both play to their
        // ends.
        QVERIFY2(qAbs(secondStart - start - 2000.0) <= 50.0, qPrintable(figures));
        QVERIFY2(first.furthest >= 1950 && second.furthest >= 1950, qPrintable(figures));
        // The queue is done when its last sample has played, not when the last item's data ran
        // out while the output still held the end of it: never early, and late only as the
        // event loop was.
        QVERIFY2(completedT - end >= -50.0 && completedT - end <= 50.0 + lateness, qPrintable(figures));
        // Both items' seek bars reach their ends.
        QVERIFY2(barAtEnd.contains("1") && barAtEnd.contains("2"),
                 qPrintable(QStringList(barAtEnd.values()).join(' ')));
    }

    void aNewQueueIsSavedAsSoonAsItHasACurrentItem()
    {
        PlaybackFixture f;
        SqlManager &sql = getIt().get<SqlManager>();
        // The queue of the last run, saved at second 8.
        runSync(sql.insertByMap("playBack", {{"id", 99},
                                             {"time", "8"},
                                             {"playingList", "hymn-Old"},
                                             {"repeatState", "RepeatState.off"},
                                             {"shuffleMode", "false"}}));
        bool ended = false;
        runDetached("start a list", [&f, &ended]() -> QCoro::Task<> {
            auto t = PlayerInvoke::init(0, {f.toneItem(7, 6.0, "hymn-a", "hymn-New"), f.toneItem(8, 6.0)});
            co_await t;
            ended = true;
        });
        // Until the new list has a current item, the old row is the one to come back.
        QStringList seen;
        QVERIFY(waitUntil(
            [&] {
            if (f.hub->hasCurrentSong())
                return true;
            const QString id = savedRow().value("id").toString(); // spins the event loop
            if (!f.hub->hasCurrentSong())
                seen << id;
            return false;
            },
            30000));
        seen.removeDuplicates();
        QVERIFY2(seen == QStringList{"99"}, qPrintable(seen.join(',')));
        // Paused at once, well before its second 2: the new item is saved at its second 0.
        f.hub->pause();
        QTRY_VERIFY_WITH_TIMEOUT(ended && !f.hub->isPlaying(), 30000);
        QVERIFY(f.hub->progress().current < 2000000);
        QTRY_COMPARE_WITH_TIMEOUT(savedRow().value("id").toString(), QStringLiteral("7"), 5000);
        const SqlRow row = savedRow();
        QCOMPARE(row.value("time").toString(), QStringLiteral("0"));
        QCOMPARE(row.value("playingList").toString(), QStringLiteral("hymn-New"));
        QCOMPARE(runSync(sql.queryList("playBack")).size(), 1);
    }

    void aListThatCannotPlayKeepsTheOldRow()
    {
        PlaybackFixture f;
        SqlManager &sql = getIt().get<SqlManager>();
        runSync(sql.insertByMap("playBack", {{"id", 99}, {"time", "8"}, {"playingList", "hymn-Old"}}));
        QVariantMap gone = f.toneItem(5, 2.0);
        gone["url"] = f.host.baseUrl().toString() + "/audio/missing.wav";
        QSignalSpy failed(f.hub, &PageManager::playbackFailed);
        runSync(PlayerInvoke::init(0, {gone}));
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 30000);
        QTest::qWait(300);
        QVERIFY(!f.hub->isPlaying());
        QCOMPARE(savedRow().value("id").toLongLong(), 99);
        QCOMPARE(savedRow().value("time").toString(), QStringLiteral("8"));
    }

    void aTappedItemThatFailsGoesOnByTheRepeatRule_data()
    {
        QTest::addColumn<int>("bad"); // the tapped index, whose address answers 404
        QTest::addColumn<int>("repeat");
        QTest::addColumn<bool>("shuffle"); // shuffle was on when the row was tapped
        QTest::addColumn<QString>("next"); // the item that plays after it; empty: nothing plays
        const int off = int(PageManager::RepeatState::Off), one = int(PageManager::RepeatState::RepeatSong),
                  all = int(PageManager::RepeatState::RepeatPlaylist);
        QTest::newRow("first item, repeat off") << 0 << off << false << "12";
        QTest::newRow("first item, repeat one goes on") << 0 << one << false << "12";
        QTest::newRow("last item, repeat all wraps") << 2 << all << false << "11";
        QTest::newRow("last item, repeat off ends there") << 2 << off << false << "";
        QTest::newRow("shuffle on comes back on") << 1 << off << true << "13";
    }
    void aTappedItemThatFailsGoesOnByTheRepeatRule()
    {
        QFETCH(int, bad);
        QFETCH(int, repeat);
        QFETCH(bool, shuffle);
        QFETCH(QString, next);
        PlaybackFixture f;
        // Something else plays when the row is tapped.
        runSync(PlayerInvoke::init(0, f.toneList(2, 6.0)));
        QTRY_VERIFY_WITH_TIMEOUT(currentId(f.hub) == "1" && f.hub->isPlaying(), 30000);
        if (shuffle)
            runSync(f.hub->setShuffleMode(AudioServiceShuffleMode::all));
        f.hub->setRepeatState(PageManager::RepeatState(repeat));
        QVariantList items;
        for (int id = 11; id <= 13; ++id)
            items << f.toneItem(id, 6.0);
        QVariantMap broken = items[bad].toMap();
        broken["url"] = f.host.baseUrl().toString() + "/audio/missing.wav";
        items[bad] = broken;
        QSignalSpy failed(f.hub, &PageManager::playbackFailed);
        runSync(PlayerInvoke::init(bad, items));
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 30000);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("Tone %1").arg(11 + bad));
        QCOMPARE(f.hub->shuffleEnabled(), shuffle);
        if (next.isEmpty()) {
            QTest::qWait(500);
            QVERIFY(!f.hub->isPlaying());
            QVERIFY(currentId(f.hub) != "1" && currentId(f.hub) != "2");
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(currentId(f.hub) == next && f.hub->isPlaying(), 30000);
        QCOMPARE(f.hub->queueItems().size(), 3);
        if (shuffle) {
            QTRY_COMPARE_WITH_TIMEOUT(f.handler->savedQueue().size(), 3, 30000);
            QCOMPARE(f.handler->savedQueue().first().id, QStringLiteral("11"));
        }
        QCOMPARE(failed.size(), 1);
        f.hub->pause();
    }
};

QTEST_GUILESS_MAIN(TestQueueStart)
#include "tst_queue_start.moc"
