#include <QTcpSocket>
#include <QtTest>

#include <QDir>

#include "audio_helpers/audio_handler.h"
#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"
#include "db_helpers/sql_manager.h"
#include "platform/audio/audio_cache.h"
#include "wav_tone.h"
#include "platform/files/folders.h"
#include "platform/files/preferences.h"
#include "playback_fixture.h"

using namespace orv;
using namespace orv::test;

class TestPlaybackRecords : public QObject
{
    Q_OBJECT
private slots:
    void recordsThroughTheHub_data()
    {
        QTest::addColumn<QString>("noteListen");
        QTest::newRow("open") << "open";
        QTest::newRow("close") << "close";
    }
    void recordsThroughTheHub()
    {
        QFETCH(QString, noteListen);
        PlaybackFixture f;
        Preferences::instance().setString("noteListen", noteListen);
        SqlManager &sql = getIt().get<SqlManager>();
        const QVariantMap item = f.toneItem(1, 20, "message-zh", "message-All");
        QVariantMap row = item;
        row.remove("id");
        row.remove("playlist");
        runSync(sql.insertByMap("message", row));

        QStringList savedTimes;
        auto latestSavedTime = [&] {
            const SqlRows pb = runSync(sql.queryList("playBack"));
            if (!pb.isEmpty() && (savedTimes.isEmpty() || savedTimes.last() != pb[0]["time"].toString()))
                savedTimes << pb[0]["time"].toString();
            return savedTimes.isEmpty() ? QString() : savedTimes.last();
        };
        int furthestSecond = -1;
        QObject scope; // ends before the locals the hub's signals write
        connect(f.hub, &PageManager::progressChanged, &scope,
                [&] { furthestSecond = qMax(furthestSecond, int(f.hub->progress().current / 1000000)); });
        // Starts at second 3 of a 20-second tone: seconds 4 and 6 are saved, 5 is total - 15.
        runSync(f.hub->loadPlaylistStart({item}, 0, "3"));
        QTRY_VERIFY_WITH_TIMEOUT(f.hub->progress().total > 0, 30000);
        runSync(f.hub->playAS());
        QTRY_VERIFY_WITH_TIMEOUT((latestSavedTime(), f.hub->progress().current >= 6300000), 30000);
        f.hub->pause();
        QTRY_VERIFY_WITH_TIMEOUT(!f.hub->isPlaying(), 30000);
        // The last even second the position reached is the one kept.
        const QString expected = QString::number(furthestSecond - furthestSecond % 2);
        QTRY_COMPARE_WITH_TIMEOUT(latestSavedTime(), expected, 30000);
        const SqlRows pb = runSync(sql.queryList("playBack"));
        QCOMPARE(pb.size(), 1);
        QCOMPARE(pb[0]["time"].toString(), expected);
        QCOMPARE(pb[0]["id"].toLongLong(), 1);
        QCOMPARE(pb[0]["playingList"].toString(), QStringLiteral("message-All"));
        QCOMPARE(pb[0]["repeatState"].toString(), QStringLiteral("RepeatState.off"));
        QCOMPARE(pb[0]["shuffleMode"].toString(), QStringLiteral("false"));
        for (const QString &t : savedTimes)
            QVERIFY2(t.toInt() % 2 == 0, qPrintable(t));

        const SqlRows played = runSync(sql.queryList("played"));
        QCOMPARE(played.size(), 1);
        QCOMPARE(played[0]["number"].toString(), QStringLiteral("N1"));

        const SqlRows listened = runSync(sql.queryList("listened"));
        QCOMPARE(listened.size(), noteListen == "open" ? 1 : 0);
        if (!listened.isEmpty())
            QCOMPARE(listened[0]["lang"].toString(), QStringLiteral("zh"));

        runSync(f.hub->stop());
        QVERIFY(runSync(sql.queryList("playBack")).isEmpty());
        QVERIFY(!f.hub->hasCurrentSong());
    }

    void cachedStreamPlaysWithoutTheHostAndClearEmptiesOnlyTheCache()
    {
        PlaybackFixture f(true);
        Preferences::instance().setString("cache", "open");
        const QVariantMap item = f.toneItem(1, 2);
        const QUrl url(item["url"].toString());
        bool completed = false;
        QObject scope; // ends before the locals the hub's signals write
        connect(f.hub, &PageManager::processingStateChanged, &scope,
                [&] { completed |= f.hub->processingState() == PageManager::ProcessingState::Completed; });
        runSync(f.hub->loadPlaylistAndSet({item}, 0));
        runSync(f.hub->playAS());
        QTRY_VERIFY_WITH_TIMEOUT(completed && f.handler->cache()->isCached(url), 30000);
        QCOMPARE(QFileInfo(f.handler->cache()->cacheFilePath(url)).size(), 44 + 2 * 8000 * 2);

        f.host.stop();
        completed = false;
        runSync(f.hub->loadPlaylistAndSet({item}, 0));
        runSync(f.hub->playAS());
        QTRY_VERIFY_WITH_TIMEOUT(completed, 30000);

        const QString sibling = QDir(folders::temporaryDir()).filePath("keep.lrc");
        QFile s(sibling);
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write("x");
        s.close();
        runSync(f.hub->clearAssetCache());
        QVERIFY(QDir(folders::audioCacheDir()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        QVERIFY(QFile::exists(sibling));
    }

    void clearWhileACachedStreamArrives()
    {
        // The host sends the head and half of the tone, then holds the connection open, so the
        // player still reads through the relay when the cache is cleared. (Declared before the
        // fixture: a request may still arrive while the fixture winds down.)
        QByteArray tone = test::makeWavTone(6, 500);
        // A stream of unknown length, as a live stream is (no Content-Length, a data chunk of
        // length 0): with a length given, the demuxer seeks to the end for what follows the
        // audio, and that read waits on the held connection until its time-out, minutes.
        tone.replace(40, 4, QByteArray(4, '\0'));
        bool served = false;
        PlaybackFixture f(false);
        Preferences::instance().setString("cache", "open");
        f.host.setSocketPrefix("/slow/", [&](QTcpSocket *socket, const FakeService::Request &) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: audio/wav\r\nConnection: close\r\n\r\n");
            socket->write(tone.left(tone.size() / 2));
            served = true;
        });
        QVariantMap item = f.toneItem(5, 1);
        const QUrl url = f.host.baseUrl().resolved(QUrl("/slow/tone5.wav"));
        item["url"] = url.toString();
        // The load is left running: half a stream is not enough for the player to open it, so it
        // waits on the relay, which is what is cleared under it.
        QCoro::Task<> loading = f.hub->loadPlaylistAndSet({item}, 0);
        const QDir dir(folders::audioCacheDir());
        QTRY_VERIFY_WITH_TIMEOUT(served && !dir.entryList({"*.part"}, QDir::Files).isEmpty(), 30000);

        runSync(f.hub->clearAssetCache());
        QVERIFY(dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        QVERIFY(!f.handler->cache()->isCached(url));
        // The cache goes on serving new streams after it was emptied.
        QVERIFY(f.handler->cache()->resolve(url).host() == "127.0.0.1");
        // The cut relay ends the load (as a failure) instead of leaving it to wait.
        try {
            runSync(std::move(loading));
        } catch (const std::exception &) {}
        f.hub->pause();
    }

    void cutStreamIsNeverKept()
    {
        PlaybackFixture f(true);
        Preferences::instance().setString("cache", "open");
        const QVariantMap item = f.toneItem(2, 3);
        const QUrl url(item["url"].toString());
        f.host.setFault(url.path(), FakeService::Fault::CutBody);
        try {
            runSync(f.hub->loadPlaylistAndSet({item}, 0));
            runSync(f.hub->playAS());
        } catch (const std::exception &) {}
        QTRY_VERIFY_WITH_TIMEOUT(!f.host.requests().isEmpty(), 30000);
        QTest::qWait(1500);
        QVERIFY(!f.handler->cache()->isCached(url));
        QVERIFY(QDir(folders::audioCacheDir()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        f.hub->pause();
    }
};

QTEST_GUILESS_MAIN(TestPlaybackRecords)
#include "tst_playback_records.moc"
