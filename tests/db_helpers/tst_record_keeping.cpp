/*
 * Runs the record keeping helpers against a database in a temporary test home and checks the rows
 * they leave behind: play history, favourites, listened marks, playlists and the saved playing
 * position. Tests seed tables through SqlManager, call a helper, then read the table back, with
 * runSync waiting for each asynchronous result. Settings reach the helpers through the shared
 * Preferences instance, so both it and the home are renewed around each test. Table-driven tests
 * take their inputs and expected values from the matching _data slot.
 */
#include <QtTest>

#include "db_helpers/message_lang.h"
#include "db_helpers/some_operate_sql.h"
#include "db_helpers/sql_manager.h"
#include "platform/files/preferences.h"
#include "test_home.h"

using namespace orv;
using orv::test::runSync;

namespace {
// Builds a row with text in ten columns and leaves out id and hymnPic, so a test that depends on
// either must insert it. A distinct title shows later which source row was copied.
QVariantMap item(const QString &category, const QString &number, const QString &title = "t")
{
    return {{"category", category}, {"number", number}, {"title", title}, {"artist", "a"},  {"album", "2001"},
            {"license", "l"},       {"artUri", "art"},  {"url", "u"},     {"lyric1", "l1"}, {"lyric2", "l2"}};
}
} // namespace

// Qt Test calls the private slots itself and wraps init and cleanup around each data row, not just
// each test function.
class TestRecordKeeping : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Without this reset a setting could leak between rows: the "absent" row of
        // noteListenRules writes no setting and must not see "open" from an earlier one.
        Preferences::resetInstance();
        m_home = std::make_unique<test::TestHome>();
    }
    void cleanup()
    {
        // The close has to finish while the home still exists; m_home is not replaced until the
        // next init.
        runSync(SqliteDatabase::closeAll());
        Preferences::resetInstance();
    }

    void messageLanguage_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("message");
        QTest::addColumn<QString>("lang");
        QTest::newRow("message") << "message" << true << "zh";
        QTest::newRow("zh") << "message-zh" << true << "zh";
        QTest::newRow("en") << "message-en" << true << "en";
        // A language comes back for non-message categories too, so a result of "zh" does not show
        // that the category is a message.
        QTest::newRow("hymn") << "hymn-a" << false << "zh";
        QTest::newRow("bible") << "bible" << false << "zh";
        QTest::newRow("empty") << "" << false << "zh";
    }
    void messageLanguage()
    {
        QFETCH(QString, category);
        QFETCH(bool, message);
        QFETCH(QString, lang);
        QCOMPARE(isMessageCategory(category), message);
        QCOMPARE(langFromCategory(category), lang);
    }

    void preferenceReaders()
    {
        // Nothing is stored yet, so these two checks pin the defaults.
        QCOMPARE(runSync(isCache()), QString("close"));
        QCOMPARE(runSync(currentMessageLang()), QString("zh"));
        Preferences::instance().setString("cache", "open");
        QCOMPARE(runSync(isCache()), QString("open"));
        // "32k" is also the beginning of "32ke", so these values guard against a prefix match that
        // would turn the language to English.
        for (const char *s : {"32k", "128k"}) {
            Preferences::instance().setString("source", s);
            QCOMPARE(runSync(currentMessageLang()), QString("zh"));
        }
        Preferences::instance().setString("source", "32ke");
        QCOMPARE(runSync(currentMessageLang()), QString("en"));
    }

    void playedHistoryHoldsMessagesOnlyNewestFirst()
    {
        SqlManager m;
        QVariantMap a = item("message-zh", "a", "A");
        a.insert("id", 1);
        runSync(m.insertByMap("message", a));
        // The hymn row is put in directly because notePlayed adds no history row for a hymn.
        runSync(m.insertByMap("played", item("hymn-x", "1")));
        runSync(m.insertByMap("played", item("message-zh", "old", "kept")));

        runSync(notePlayed("hymn-x", "1")); // a hymn: its row goes, none comes
        runSync(notePlayed("message-zh", "none")); // known nowhere: no row
        runSync(notePlayed("message-zh", "a"));
        runSync(notePlayed("message-zh", "old")); // only in the history: moved to the top
        runSync(notePlayed("message-zh", "a")); // twice: one row, the newest
        // Newest first, the history goes from [old] after the hymn call, through [a, old] and
        // [old, a], to [a, old] after the last call. The title "A" shows that the new row was
        // copied from the message table.
        const SqlRows h = runSync(m.queryListState("played"));
        QCOMPARE(h.size(), 2);
        QCOMPARE(h[0]["number"].toString(), QString("a"));
        QCOMPARE(h[0]["title"].toString(), QString("A"));
        QCOMPARE(h[0]["hymnPic"].toString(), QString("")); // normalized
        QCOMPARE(h[1]["number"].toString(), QString("old"));
        QCOMPARE(h[1]["title"].toString(), QString("kept"));
    }

    void overlappingCallsLeaveOneRow()
    {
        SqlManager m;
        runSync(m.insertByMap("message", item("message-zh", "a")));
        // All eight tasks are created before the first is waited for, so the two calls of a pair
        // can overlap. A helper that looked for a row and then inserted it without guarding the
        // gap could leave two.
        auto p1 = notePlayed("message-zh", "a");
        auto p2 = notePlayed("message-zh", "a");
        auto l1 = addLike("message-zh", "a");
        auto l2 = addLike("message-zh", "a");
        auto k1 = addListened("a", "zh");
        auto k2 = addListened("a", "zh");
        auto n1 = addPlayList("p");
        auto n2 = addPlayList("p");
        runSync(std::move(p1));
        runSync(std::move(p2));
        // Of each pair the first call reports that it added the row and the second that it did
        // not.
        QVERIFY(runSync(std::move(l1)));
        QVERIFY(!runSync(std::move(l2)));
        QVERIFY(runSync(std::move(k1)));
        QVERIFY(!runSync(std::move(k2)));
        QVERIFY(runSync(std::move(n1)));
        QVERIFY(!runSync(std::move(n2)));
        for (const char *t : {"played", "collect", "listened", "playlist"})
            QCOMPARE(runSync(m.queryList(t)).size(), 1);
    }

    void addLikeMatchesTheHymnsCategoryAndNumber()
    {
        SqlManager m;
        // Both hymns have number 7, so a lookup by number alone could copy the wrong album.
        QVariantMap h1 = item("hymn-a", "7", "first album");
        h1.insert("hymnPic", "pic");
        QVariantMap h2 = item("hymn-b", "7", "second album");
        runSync(m.insertBatch("hymns", {h1, h2}));
        QVERIFY(runSync(addLike("hymn-b", "7")));
        QVERIFY(!runSync(addLike("hymn-c", "7"))); // no such hymn
        const SqlRows c = runSync(m.queryList("collect"));
        QCOMPARE(c.size(), 1);
        QCOMPARE(c[0]["category"].toString(), QString("hymn-b"));
        QCOMPARE(c[0]["title"].toString(), QString("second album"));
        QVERIFY(c[0]["hymnPic"].isNull()); // a hymn keeps its picture column as it is
        QVERIFY(runSync(addLike("hymn-a", "7")));
        // Relies on queryList returning the row added later at the end.
        QCOMPARE(runSync(m.queryList("collect")).last()["hymnPic"].toString(), QString("pic"));
        QVERIFY(!runSync(addLike("message-zh", "missing")));
        runSync(delAllLike());
        QCOMPARE(runSync(m.queryList("collect")).size(), 0);
    }

    void noteListenRules_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("lang"); // empty: nothing written
        QTest::newRow("open zh") << "open"
                                 << "message-zh"
                                 << "zh";
        QTest::newRow("open message") << "open"
                                      << "message"
                                      << "zh";
        QTest::newRow("open en") << "open"
                                 << "message-en"
                                 << "en";
        QTest::newRow("open hymn") << "open"
                                   << "hymn-a"
                                   << "";
        QTest::newRow("close") << "close"
                               << "message-zh"
                               << "";
        QTest::newRow("absent") << ""
                                << "message-zh"
                                << "";
    }
    void noteListenRules()
    {
        QFETCH(QString, setting);
        QFETCH(QString, category);
        QFETCH(QString, lang);
        // An empty setting means the preference is left unwritten, which tests a missing key
        // rather than a stored empty string.
        if (!setting.isEmpty())
            Preferences::instance().setString("noteListen", setting);
        RecordItem it{"5", category, "20200101", std::nullopt};
        // The repeated call must not add a second row, and a call without an item must add none.
        runSync(noteListen(it));
        runSync(noteListen(it));
        runSync(noteListen(std::nullopt));
        const SqlRows r = runSync(SqlManager().queryList("listened"));
        if (lang.isEmpty()) {
            QCOMPARE(r.size(), 0);
        } else {
            QCOMPARE(r.size(), 1);
            QCOMPARE(r[0]["lang"].toString(), lang);
            QCOMPARE(r[0]["number"].toString(), QString("20200101"));
            // The mark is removed by number and language together, the same pair that was just
            // read back.
            runSync(delListened("20200101", lang));
            QCOMPARE(runSync(SqlManager().queryList("listened")).size(), 0);
        }
    }

    void playingTimeKeepsOneRow()
    {
        SqlManager m;
        // Without an item there is nothing to save, so the table stays empty.
        runSync(playingTime("4", std::nullopt, "off", false));
        QCOMPARE(runSync(m.queryList("playBack")).size(), 0);
        // The second save replaces the first in full: item 12 has no playlist, so "message-2001"
        // from item 11 must not linger, nor may its repeat and shuffle values.
        runSync(playingTime("2", RecordItem::fromExtras("11", {{"playlist", "message-2001"}}), "repeatSong", true));
        runSync(playingTime("4", RecordItem::fromExtras("12", {}), "off", false));
        SqlRows r = runSync(m.queryList("playBack"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0]["id"].toLongLong(), 12);
        QCOMPARE(r[0]["time"].toString(), QString("4"));
        QVERIFY(r[0]["playingList"].isNull());
        QCOMPARE(r[0]["repeatState"].toString(), QString("RepeatState.off"));
        QCOMPARE(r[0]["shuffleMode"].toString(), QString("false"));

        // An id SQLite cannot keep fails the insert; the saved row survives.
        QVERIFY_THROWS_EXCEPTION(SqlError,
                                 runSync(playingTime("6", RecordItem{"x1", "", "", std::nullopt}, "off", false)));
        // A time of 4, not 6, shows that the failed save did not cost the earlier row.
        r = runSync(m.queryList("playBack"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0]["time"].toString(), QString("4"));

        // The repeat state already carries its "RepeatState." prefix here and must not gain a
        // second one, whereas the plain "off" above was stored with it.
        runSync(playingTime("8", RecordItem{"13", "", "", QString("hymn-All")}, "RepeatState.repeatPlaylist", true));
        r = runSync(m.queryList("playBack"));
        QCOMPARE(r[0]["playingList"].toString(), QString("hymn-All"));
        QCOMPARE(r[0]["repeatState"].toString(), QString("RepeatState.repeatPlaylist"));
        QCOMPARE(r[0]["shuffleMode"].toString(), QString("true"));
        runSync(delPlayingTime());
        QCOMPARE(runSync(m.queryList("playBack")).size(), 0);
    }

    void findMessageRowSearchesTheFourTablesInOrder()
    {
        SqlManager m;
        runSync(m.insertByMap("plDetail", item("message-en", "n", "from playlist")));
        QCOMPARE(runSync(findMessageRow("message-en", "n"))->value("title").toString(), QString("from playlist"));
        // The collect row is added later yet wins over the one in plDetail, so the order of tables
        // decides, not the order of insertion.
        runSync(m.insertByMap("collect", item("message-en", "n", "from favourites")));
        QCOMPARE(runSync(findMessageRow("message-en", "n"))->value("title").toString(), QString("from favourites"));
        // The number exists, but under another category, so both must match.
        QVERIFY(!runSync(findMessageRow("message-zh", "n")).has_value());
        // Three keys go in and eleven come out, without id: absent columns are filled in and the
        // source row's id is not carried over.
        const SqlRow norm = normalizeMessageRow({{"id", 3}, {"category", "c"}, {"extra", 1}});
        QCOMPARE(norm.keys().size(), 11);
        QVERIFY(!norm.contains("id"));
    }

private:
    // Owns the home of the current test; it outlives cleanup and is replaced by the next init.
    std::unique_ptr<test::TestHome> m_home;
};

// Supplies a QCoreApplication, so the tests need no display. The moc include after it is required
// because a Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestRecordKeeping)
#include "tst_record_keeping.moc"
