/*
 * Puts catalog rows in the database and tones on a local host, hands restoreLastQueue a hand-made
 * saved row, and reads the queue that comes back from the hub. The saved row's playingList key
 * picks which table and which rows make up the queue, while its id, time, repeatState and
 * shuffleMode set the item, second and modes. The order is fixed: fixture first, then the rows,
 * then the restore. What depends on the player opening a stream is polled with QTRY macros before
 * the plain checks run. Restored items are expected in place but not playing until Play is
 * pressed.
 */
#include <QtTest>

#include "audio_helpers/audio_handler.h"
#include "audio_helpers/page_manager.h"
#include "audio_helpers/queue_restore.h"
#include "common/service_locator.h"
#include "db_helpers/sql_manager.h"
#include "features/hymn/hymn_album_detail_model.h"
#include "features/hymn/hymn_list_all_model.h"
#include "features/message/message_library_model.h"
#include "features/message/message_list_all_model.h"
#include "features/message/message_list_year_detail_model.h"
#include "features/message/message_playlist_detail_model.h"
#include "playback_fixture.h"
#include "view/play/widgets/mini_player_state.h"
#include "widget/control_buttons_state.h"
#include "wav_tone.h"

using namespace orv;
using namespace orv::test;

// Qt Test runs the private slots and pairs a slot with its "_data" twin, calling it once per data
// row. The helper fill stays outside the slots section so that it is not run as a test. The tests
// that touch the hub build their own PlaybackFixture, so a queue from one data row is not meant to
// carry over into the next.
class TestQueueRestore : public QObject
{
    Q_OBJECT
private:
    // One catalog row per (table, id, album or playlist, title), each with its own tone.
    void fill(PlaybackFixture &f)
    {
        // The rows go to the SqlManager held by the service locator, while their addresses point
        // at the host of the fixture passed in, so both must belong to the same test run.
        SqlManager &sql = getIt().get<SqlManager>();
        // The group text has two homes: it is stored as the playlist for plDetail rows and as the
        // album for the other tables.
        struct R
        {
            const char *table;
            int id;
            const char *group;
            const char *title;
        };
        // The groups are uneven so that a key has something to leave out: year 2001 has two
        // messages and 2002 one, and H1 and H2 have one hymn apiece. Ids do not repeat across
        // tables, so an id in a restored queue also tells which table it was read from. The
        // expected lists in restoresEachListKey_data depend on these ids and titles.
        const R rows[] = {
            {"message", 1, "2001", "Faith"}, {"message", 2, "2001", "Hope"}, {"message", 3, "2002", "Love"},
            {"plDetail", 11, "mine", "P1"},  {"plDetail", 12, "mine", "P2"}, {"hymns", 21, "H1", "Hy1"},
            {"hymns", 22, "H2", "Hy2"},      {"collect", 31, "", "C1"},      {"collect", 32, "", "C2"},
            {"played", 41, "", "Old"},       {"played", 42, "", "New"}};
        for (const R &r : rows) {
            // The space in the path is deliberate test input. Row 1 is stored as "/audio/t 1.wav",
            // and the restored item must carry it as "/audio/t%201.wav", which restoresEachListKey
            // checks by looking for "/audio/t%20".
            const QString path = QStringLiteral("/audio/t %1.wav").arg(r.id);
            const QUrl url = f.host.addFile(path, makeWavTone(8), "audio/wav");
            // The addresses are joined as plain text, so the space and the é reach the database
            // unencoded and it is left to the restore to encode them.
            QVariantMap m{{"id", r.id},
                          {"category", QString(r.table) == "message" ? "message-zh" : "hymn-a"},
                          {"number", QString::number(100 + r.id)},
                          {"title", r.title},
                          {"artist", "A"},
                          {"license", "L"},
                          {"artUri", ""},
                          {"url", f.host.baseUrl().toString() + path},
                          {"lyric1", f.host.baseUrl().toString() + "/lrc/é.lrc"},
                          {"lyric2", ""}};
            if (QString(r.table) == "plDetail")
                m["playlist"] = r.group;
            else
                m["album"] = r.group;
            // Message rows get no cover picture, which lets the restore test tell the lists that
            // carry hymnPic from those that must read it as empty.
            if (QString(r.table) != "message")
                m["hymnPic"] = "pic";
            runSync(sql.insertByMap(r.table, m));
        }
    }

private slots:
    void restoresEachListKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("savedId");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("playlistOfItems");
        // The saved id 2 sits in the middle of 3, 2, 1, so neither a restore that always picks the
        // first item nor one that picks the last would pass.
        QTest::newRow("all messages, newest first") << "message-All" << 2 << QStringList{"3", "2", "1"} << "2"
                                                    << "RepeatState.off"
                                                    << "message-All";
        QTest::newRow("a year") << "message-2001" << 2 << QStringList{"1", "2"} << "2"
                                << "RepeatState.repeatSong"
                                << "message-2001";
        // The empty repeat text stands for a value that is neither off nor repeatSong; the test
        // then expects the hub to report RepeatState.repeatPlaylist.
        QTest::newRow("a playlist") << "playlist-mine" << 12 << QStringList{"11", "12"} << "12"
                                    << ""
                                    << "playlist-mine";
        QTest::newRow("all hymns") << "hymn-All" << 22 << QStringList{"21", "22"} << "22"
                                   << "RepeatState.off"
                                   << "hymn-All";
        QTest::newRow("an album") << "hymn-H2" << 22 << QStringList{"22"} << "22"
                                  << "RepeatState.off"
                                  << "hymn-H2";
        // Id 99 is in no table. The queue must still come back whole and start at its first item,
        // 31. The history row below relies on the same fallback: id 7 is absent, so the first
        // item, 42, becomes current.
        QTest::newRow("favourites, saved item gone") << "collect" << 99 << QStringList{"31", "32"} << "31"
                                                     << "RepeatState.off"
                                                     << "collect";
        QTest::newRow("history, newest first") << "playback" << 7 << QStringList{"42", "41"} << "42"
                                               << "RepeatState.off"
                                               << "playback";
        // The key is in capitals while the stored title is "Hope", so the search has to ignore
        // case. The key itself must come back unchanged as the item's playlist.
        QTest::newRow("search") << "search-HOPE" << 2 << QStringList{"2"} << "2"
                                << "RepeatState.off"
                                << "search-HOPE";
    }
    void restoresEachListKey()
    {
        QFETCH(QString, key);
        QFETCH(int, savedId);
        QFETCH(QStringList, ids);
        QFETCH(QString, current);
        QFETCH(QString, repeat);
        QFETCH(QString, playlistOfItems);
        PlaybackFixture f;
        fill(f);
        // Time is text in whole seconds, whereas the hub reports microseconds: "4" here becomes
        // the 4000000 compared below.
        const SqlRow saved{{"id", qint64(savedId)},
                           {"time", "4"},
                           {"playingList", key},
                           {"repeatState", repeat},
                           {"shuffleMode", "false"}};
        runSync(restoreLastQueue({saved}));
        // The total is part of the wait because it shows that the player knows the tone's length;
        // the position is read after that.
        QTRY_VERIFY_WITH_TIMEOUT(
            f.hub->currentSongItem() && f.hub->currentSongItem()->id == current && f.hub->progress().total > 0, 30000);
        QStringList got;
        for (const MediaItem &m : f.hub->queueItems())
            got << m.id;
        QCOMPARE(got, ids);
        QVERIFY(!f.hub->isPlaying());
        // A tenth of a second either way is allowed, as the position a player reports after a seek
        // need not be exact.
        QVERIFY(qAbs(f.hub->progress().current - 4000000) < 100000);
        QCOMPARE(f.hub->repeatStateText(), repeat == "RepeatState.off" || repeat == "RepeatState.repeatSong"
                                               ? repeat
                                               : QStringLiteral("RepeatState.repeatPlaylist"));
        const MediaItem &item = *f.hub->currentSongItem();
        QCOMPARE(item.extras.value("playlist").toString(), playlistOfItems);
        QVERIFY(item.extras.value("url").toString().contains("/audio/t%20"));
        const bool messageList = key.startsWith("message-") || key.startsWith("search-");
        QCOMPARE(item.extras.value("hymnPic").toString(), messageList ? QString() : QStringLiteral("pic"));
        // The é in the stored lyric address must arrive as its UTF-8 bytes, %C3%A9. Search queues
        // are the exception: there the address must not end in the encoded form, so the two sides
        // of the comparison are both false.
        QCOMPARE(item.extras.value("lyric1").toString().endsWith("/lrc/%C3%A9.lrc"), !key.startsWith("search-"));
    }

    // After a restart Next goes the way it went before: the queue comes back in the order the
    // list it came from shows as it opens.
    void restoredQueueKeepsTheOrderOfItsList_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("all messages") << "message-All";
        QTest::newRow("a year") << "message-2001";
        QTest::newRow("a playlist") << "playlist-mine";
        QTest::newRow("all hymns") << "hymn-All";
        QTest::newRow("an album") << "hymn-H1";
        QTest::newRow("favourites") << "collect";
        QTest::newRow("history") << "playback";
    }
    void restoredQueueKeepsTheOrderOfItsList()
    {
        QFETCH(QString, key);
        PlaybackFixture f;
        fill(f);
        // Two more of each, stored out of id order.
        SqlManager &sql = getIt().get<SqlManager>();
        // Id 9 is inserted before 5, so a queue in insertion order can be told from one in id
        // order.
        for (int id : {9, 5}) {
            const QString path = QStringLiteral("/audio/x%1.wav").arg(id);
            const QString url = f.host.addFile(path, makeWavTone(8), "audio/wav").toString();
            for (const char *table : {"message", "plDetail", "hymns", "collect", "played"}) {
                // The offset gives ids 59 and 55 outside the message table, above the 11 to 42
                // that fill stored there. In each table the new rows therefore have the highest
                // ids.
                const int rowId = id + (QString(table) == "message" ? 0 : 50);
                QVariantMap m{{"id", rowId},  {"category", "hymn-a"}, {"number", QString::number(rowId)},
                              {"title", "T"}, {"url", url},           {"lyric2", ""}};
                // Rows are placed in the groups the keys ask for: playlist "mine", year "2001"
                // and, for the remaining tables, album "H1". Without them hymn-H1 would hold a
                // single hymn and have no order to compare.
                m[QString(table) == "plDetail" ? "playlist" : "album"] = QString(table) == "plDetail"  ? "mine"
                                                                         : QString(table) == "message" ? "2001"
                                                                                                       : "H1";
                runSync(sql.insertByMap(table, m));
            }
        }
        // The list model is the reference for the expected order, so no ids are written out here.
        // Its filter is set through the concrete type before the pointer moves into the base one.
        std::unique_ptr<CatalogListModel> list;
        if (key == "message-All") {
            list = std::make_unique<MessageListAllModel>();
        } else if (key == "message-2001") {
            auto m = std::make_unique<MessageListYearDetailModel>();
            m->setYear("2001");
            list = std::move(m);
        } else if (key == "playlist-mine") {
            auto m = std::make_unique<MessagePlaylistDetailModel>();
            m->setName("mine");
            list = std::move(m);
        } else if (key == "hymn-All") {
            list = std::make_unique<HymnListAllModel>();
        } else if (key == "hymn-H1") {
            auto m = std::make_unique<HymnAlbumDetailModel>();
            m->setAlbum("H1");
            list = std::move(m);
        } else {
            auto m = std::make_unique<MessageLibraryModel>();
            m->setLibrary(key == "collect" ? MessageLibraryModel::Library::Collect
                                           : MessageLibraryModel::Library::PlayHistory);
            list = std::move(m);
        }
        // Three is the size of the smallest list, hymn-H1 with 21, 55 and 59. Waiting for loading
        // to end as well keeps the comparison from using a half-filled list.
        QTRY_VERIFY_WITH_TIMEOUT(list->count() >= 3 && !list->loading(), 30000);
        QStringList shown;
        for (const QVariant &v : list->playbackItems())
            shown << v.toMap().value("id").toString();
        // The key a list gives itself must be the one the restore understands; otherwise the two
        // orders compared below would not belong together.
        QCOMPARE(list->listKey(), key);

        // The last shown item is saved, not the first, so that a restore falling back to the start
        // of the queue cannot satisfy the wait that follows.
        runSync(restoreLastQueue({SqlRow{{"id", shown.last().toLongLong()},
                                         {"time", "1"},
                                         {"playingList", key},
                                         {"repeatState", "RepeatState.off"},
                                         {"shuffleMode", "false"}}}));
        QTRY_VERIFY_WITH_TIMEOUT(f.hub->currentSongItem() && f.hub->currentSongItem()->id == shown.last(), 30000);
        QStringList restored;
        for (const MediaItem &m : f.hub->queueItems())
            restored << m.id;
        QCOMPARE(restored, shown);
    }

    // The queue of message-All is 3, 2, 1, with the saved item at index 1. After shuffling it must
    // still be at index 1 and current, while 3 and 1 may land on either side; their order is
    // random and so is not checked.
    void shuffleComesBackAroundTheSavedItem()
    {
        PlaybackFixture f;
        fill(f);
        const SqlRow saved{{"id", qint64(2)},
                           {"time", "3"},
                           {"playingList", "message-All"},
                           {"repeatState", "RepeatState.off"},
                           {"shuffleMode", "true"}};
        runSync(restoreLastQueue({saved}));
        QTRY_VERIFY_WITH_TIMEOUT(
            f.hub->shuffleEnabled() && f.handler->savedQueue().size() == 3 && f.hub->currentSongItem(), 30000);
        // Leaves time for a late change of queue or current item to show up before the checks.
        QTest::qWait(100);
        QCOMPARE(f.hub->queueItems()[1].id, QStringLiteral("2"));
        QCOMPARE(f.hub->currentSongItem()->id, QStringLiteral("2"));
        QVERIFY(!f.hub->isPlaying());
    }

    // No network at start, a stream that fails, an item stored without an address: the queue
    // comes back all the same at the saved item and second with its repeat and shuffle, the
    // mini player shows it, and Play opens it then (or goes on from it, as from a tapped row
    // that fails, when it still cannot be opened).
    void aSavedItemThatCannotOpenNowStillComesBack_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("the media host is down") << "down";
        QTest::newRow("its stream answers 503") << "503";
        QTest::newRow("stored without an address") << "no address";
    }
    void aSavedItemThatCannotOpenNowStillComesBack()
    {
        QFETCH(QString, why);
        PlaybackFixture f;
        SqlManager &sql = getIt().get<SqlManager>();
        const QStringList titles{"Faith", "Hope", "Love"};
        QString savedPath;
        for (int id = 1; id <= 3; ++id) {
            const QString path = QStringLiteral("/audio/m%1.wav").arg(id);
            QVariantMap m{{"id", id},
                          {"category", "message-zh"},
                          {"number", QString::number(100 + id)},
                          {"title", titles[id - 1]},
                          {"album", "2001"},
                          {"url", f.host.addFile(path, makeWavTone(8), "audio/wav").toString()},
                          {"lyric2", ""}};
            // The saved message is the one that loses its address or gets the fault. Its
            // neighbours 1 and 3 keep theirs, which gives playback somewhere to go when item 2
            // cannot be opened.
            if (id == 2) {
                savedPath = path;
                if (why == "no address")
                    m.remove("url");
            }
            runSync(sql.insertByMap("message", m));
        }
        if (why == "down")
            f.host.stop();
        else if (why == "503")
            f.host.setFault(savedPath, FakeService::Fault::Unavailable);
        MiniPlayerState card;
        ControlButtonsState buttons;
        // The spy is connected before the restore so that it can also record failures from that
        // stage; they are dropped before Play is pressed.
        QSignalSpy failed(f.hub, &PageManager::playbackFailed);
        runSync(restoreLastQueue({SqlRow{{"id", qint64(2)},
                                         {"time", "4"},
                                         {"playingList", "message-All"},
                                         {"repeatState", "RepeatState.repeatSong"},
                                         {"shuffleMode", "true"}}}));
        // Ready is expected although the stream could not be opened: the restored queue has to
        // look usable, not stuck in loading.
        QTRY_VERIFY_WITH_TIMEOUT(card.shown() && f.hub->shuffleEnabled() && f.handler->savedQueue().size() == 3
                                     && f.hub->repeatStateText() == "RepeatState.repeatSong"
                                     && f.hub->processingState() == PageManager::ProcessingState::Ready,
                                 30000);
        QCOMPARE(f.hub->queueItems().size(), 3);
        QCOMPARE(card.title(), QStringLiteral("Hope"));
        QCOMPARE(f.hub->currentSongItem()->id, QStringLiteral("2"));
        // Looks up the player's own index in the hub's queue. With shuffle on, this catches a
        // player and a hub that disagree about the order or the current position.
        QCOMPARE(f.hub->queueItems().at(f.handler->player()->currentIndex().value_or(-1)).id, QStringLiteral("2"));
        QVERIFY(qAbs(f.hub->progress().current - 4000000) < 100000);
        QCOMPARE(f.hub->playButtonState(), PageManager::ButtonState::Paused);
        QVERIFY(!f.hub->isPlaying());
        QTRY_COMPARE(f.handler->player()->loopMode(), AudioPlayer::LoopMode::One);

        // The network is back (or not, for the item without an address); the user presses Play.
        if (why == "down")
            QVERIFY(f.host.restart());
        f.host.clearFaults();
        // Forgets failures reported during the restore, so the count of one below belongs to this
        // press alone.
        failed.clear();
        buttons.pressPlayPause();
        if (why == "no address") {
            // One failure naming the item is expected, then playback on a different item, even
            // though repeatSong is set: repeating must not hold the queue on an item that cannot
            // open.
            QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 30000);
            QCOMPARE(failed.first().first().toString(), QStringLiteral("Hope"));
            QTRY_VERIFY_WITH_TIMEOUT(f.hub->isPlaying() && f.hub->currentSongItem()->id != "2" && card.shown(), 30000);
        } else {
            // A position beyond the saved 4 seconds shows that the tone is really advancing, not
            // merely that the restored position is still displayed.
            QTRY_VERIFY_WITH_TIMEOUT(f.hub->isPlaying() && f.hub->progress().current > 4000000, 30000);
            QCOMPARE(f.hub->currentSongItem()->id, QStringLiteral("2"));
            QVERIFY(card.shown());
        }
        f.hub->pause();
    }

    // Two keys match no kind of list, and two have a known form but no rows behind them. Both
    // cases must leave the hub empty.
    void nothingToRestore_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("unknown key") << "elsewhere-1";
        QTest::newRow("empty key") << "";
        QTest::newRow("deleted playlist") << "playlist-gone";
        QTest::newRow("empty year") << "message-1999";
    }
    void nothingToRestore()
    {
        QFETCH(QString, key);
        PlaybackFixture f;
        fill(f);
        // This row also lacks repeatState and shuffleMode, so the restore has to cope with absent
        // columns. The call after it covers a start with no saved row at all.
        runSync(restoreLastQueue({SqlRow{{"id", qint64(24)}, {"time", "4"}, {"playingList", key}}}));
        runSync(restoreLastQueue({}));
        // That nothing happens cannot be polled for, so a fixed pause gives a late queue the
        // chance to appear.
        QTest::qWait(300);
        QVERIFY(f.hub->queueItems().isEmpty());
        QVERIFY(!f.hub->hasCurrentSong());
    }

    // The catalog stores NULL where a message came without an address (most often without a
    // second lyric); the lists read it as the empty text, and so does the restore.
    void aMissingAddressReadsAsTheEmptyText_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("missing"); // the column the second row lacks
        QTest::addColumn<QString>("key");
        QTest::newRow("a message without its second lyric") << "message"
                                                            << "lyric2"
                                                            << "message-2009";
        QTest::newRow("a message without its first lyric") << "message"
                                                           << "lyric1"
                                                           << "message-All";
        QTest::newRow("a hymn without its cover") << "hymns"
                                                  << "artUri"
                                                  << "hymn-H9";
        QTest::newRow("a hymn without its stream") << "hymns"
                                                   << "url"
                                                   << "hymn-H9";
        QTest::newRow("a search hit without its stream") << "message"
                                                         << "url"
                                                         << "search-psalm";
    }
    void aMissingAddressReadsAsTheEmptyText()
    {
        QFETCH(QString, table);
        QFETCH(QString, missing);
        QFETCH(QString, key);
        PlaybackFixture f;
        const QStringList addresses{"artUri", "url", "lyric1", "lyric2"};
        // Item 24 is complete and is the one saved, so it can open and be waited for. Item 25
        // lacks one column and just has to sit in the queue beside it.
        for (int id : {24, 25}) {
            QVariantMap m{
                {"id", id},
                {"category", table == "message" ? "message-zh" : "hymn-a"},
                {"number", QString::number(id)},
                {"title", QStringLiteral("Psalm %1").arg(id)},
                {"album", table == "message" ? "2009" : "H9"},
                {"artUri", ""},
                {"url",
                 f.host.addFile(QStringLiteral("/audio/t%1.wav").arg(id), makeWavTone(8), "audio/wav").toString()},
                {"lyric1", f.host.baseUrl().toString() + "/lrc/a.lrc"},
                {"lyric2", ""}};
            if (id == 25)
                m.remove(missing); // inserted as NULL
            runSync(getIt().get<SqlManager>().insertByMap(table, m));
        }
        // Checks the premise first: if the database gave back an empty text instead of NULL, the
        // rest would pass without testing the NULL case.
        const QList<SqlRow> stored = runSync(getIt().get<SqlManager>().queryList(table));
        QVERIFY(stored.last().value(missing).isNull());
        runSync(restoreLastQueue({SqlRow{{"id", qint64(24)},
                                         {"time", "3"},
                                         {"playingList", key},
                                         {"repeatState", "RepeatState.off"},
                                         {"shuffleMode", "false"}}}));
        QTRY_VERIFY_WITH_TIMEOUT(
            f.hub->currentSongItem() && f.hub->currentSongItem()->id == "24" && f.hub->progress().total > 0, 30000);
        const QList<MediaItem> q = f.hub->queueItems();
        QCOMPARE(q.size(), 2);
        // A search queue and the All tab are newest first.
        const MediaItem &other = q[key.startsWith("search-") || key == "message-All" ? 0 : 1];
        QCOMPARE(other.id, QStringLiteral("25"));
        // The cover is a field of its own that must be unset, while the other addresses are extras
        // that must hold an empty string. A key left out of extras would give an invalid QVariant,
        // which does not equal QVariant(QString()).
        if (missing == "artUri")
            QVERIFY(!other.artUri);
        else
            QCOMPARE(other.extras.value(missing), QVariant(QString()));
        QVERIFY(!f.hub->isPlaying());
        QVERIFY(qAbs(f.hub->progress().current - 3000000) < 100000);
    }

    // The space, the non-ASCII letter and the bare percent sign are escaped (信 becomes its three
    // UTF-8 bytes), while the characters that give an address its structure, such as : / ? & = #,
    // and the parentheses pass through unchanged.
    void encodesLikeEncodeUri()
    {
        QCOMPARE(encodeUri("http://h/a b/信%.mp3?x=1&y=(2)#f"),
                 QStringLiteral("http://h/a%20b/%E4%BF%A1%25.mp3?x=1&y=(2)#f"));
    }
};

// Runs the tests under a QCoreApplication, without a GUI, so the mini player and button states
// used above have to work without a window system. The moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestQueueRestore)
#include "tst_queue_restore.moc"
