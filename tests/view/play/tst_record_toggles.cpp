/*
 * Checks that the listened and favourite marks of a message agree with the rows in the database.
 * The cases set a category and a number on MessageRecordToggles, wait for its first read to
 * settle, toggle, and compare the flag with a query of their own. init() gives each case a new
 * home holding the message S-1001 in two languages, and cleanup() closes the databases before the
 * next home replaces it.
 */
#include <QtTest>

#include "common/item_keys.h"
#include "db_helpers/sql_manager.h"
#include "platform/files/preferences.h"
#include "test_home.h"
#include "view/play/widgets/message_record_toggles.h"

using namespace orv;
using orv::test::runSync;

namespace {
// Only the category, number and title differ between rows; the other columns hold fixed filler.
SqlRow messageRow(const QString &category, const QString &number)
{
    return {{ItemKey::category, category}, {ItemKey::number, number}, {ItemKey::title, "T " + number},
            {ItemKey::artist, "a"},        {ItemKey::album, "2031"},  {ItemKey::license, "l"},
            {ItemKey::artUri, ""},         {ItemKey::url, "u"},       {ItemKey::lyric1, ""},
            {ItemKey::lyric2, ""}};
}

// Call this straight after the setters, without running the event loop in between. The spy sees
// only signals sent after it is made, so one that came earlier would leave it waiting for the full
// 5 seconds and fail.
void waitSettled(MessageRecordToggles &t)
{
    QSignalSpy settled(&t, &MessageRecordToggles::settled);
    QVERIFY(settled.wait(5000));
}
} // namespace

class TestRecordToggles : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Preferences::resetInstance();
        m_home = std::make_unique<test::TestHome>();
        SqlManager sql;
        runSync(sql.insertByMap("message", messageRow("message-zh", "S-1001")));
        // The same number in both languages: a lookup by number alone could not tell the two rows
        // apart.
        runSync(sql.insertByMap("message", messageRow("message-en", "S-1001")));
    }
    void cleanup()
    {
        // Closed while the home directory still exists, as m_home is only replaced by the next
        // init().
        runSync(SqliteDatabase::closeAll());
        Preferences::resetInstance();
    }

    void listenedUsesTheItemsLanguage_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("lang");
        QTest::newRow("message-en") << "message-en"
                                    << "en";
        QTest::newRow("message-zh") << "message-zh"
                                    << "zh";
        // A category with no language suffix counts as Chinese, so "message" is stored with the
        // language "zh".
        QTest::newRow("message") << "message"
                                 << "zh";
    }
    void listenedUsesTheItemsLanguage()
    {
        QFETCH(QString, category);
        QFETCH(QString, lang);
        MessageRecordToggles t;
        t.setCategory(category);
        t.setNumber("S-1001");
        waitSettled(t);
        QVERIFY(!t.listened());

        runSync(t.toggleListenedNow());
        QVERIFY(t.listened());
        SqlManager sql;
        const SqlRows rows = runSync(sql.queryList("listened"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]["lang"].toString(), lang);
        QCOMPARE(rows[0][ItemKey::number].toString(), QString("S-1001"));

        // The second toggle must delete the row, not just clear the flag.
        runSync(t.toggleListenedNow());
        QVERIFY(!t.listened());
        QVERIFY(runSync(sql.queryList("listened")).isEmpty());
    }

    void favouriteShowsWhatWasStored()
    {
        MessageRecordToggles t;
        t.setCategory("message-zh");
        t.setNumber("S-1001");
        waitSettled(t);
        QVERIFY(!t.favorite());
        runSync(t.toggleFavoriteNow());
        QVERIFY(t.favorite());
        SqlManager sql;
        QCOMPARE(runSync(sql.checkCollect("message-zh", "S-1001")).size(), 1);

        // A fresh tab reads the stored state.
        MessageRecordToggles again;
        again.setCategory("message-zh");
        again.setNumber("S-1001");
        waitSettled(again);
        QVERIFY(again.favorite());

        runSync(t.toggleFavoriteNow());
        QVERIFY(!t.favorite());
        QVERIFY(runSync(sql.checkCollect("message-zh", "S-1001")).isEmpty());
    }

    void favouriteWithoutCatalogRowStaysOff()
    {
        MessageRecordToggles t;
        t.setCategory("message-zh");
        t.setNumber("99-9999"); // in no table: nothing can be copied into the favourites
        waitSettled(t);
        // The flag has to follow what the database holds after the write. A flag simply flipped by
        // the toggle would be on here.
        runSync(t.toggleFavoriteNow());
        QVERIFY(!t.favorite());
        SqlManager sql;
        QVERIFY(runSync(sql.queryList("collect")).isEmpty());
    }

    // There is no wait for a read, since no number was set. Both toggles must leave the flags off
    // and write no row.
    void togglesNeedANumber()
    {
        MessageRecordToggles t;
        t.setCategory("message-zh");
        runSync(t.toggleListenedNow());
        runSync(t.toggleFavoriteNow());
        QVERIFY(!t.listened());
        QVERIFY(!t.favorite());
        SqlManager sql;
        QVERIFY(runSync(sql.queryList("listened")).isEmpty());
        QVERIFY(runSync(sql.queryList("collect")).isEmpty());
    }

    void staleReadBackIsDropped()
    {
        MessageRecordToggles t;
        t.setCategory("message-zh");
        t.setNumber("S-1001");
        waitSettled(t);

        // The mark for one item is being written when the next item becomes current; the
        // write's read-back answers after the new item's own refresh and must not land on it.
        auto toggle = t.toggleListenedNow();
        t.setNumber("S-1002");
        auto fresh = t.refreshNow(); // its queries go ahead of the read-back's
        runSync(std::move(toggle));
        runSync(std::move(fresh));
        QVERIFY(!t.listened());

        SqlManager sql;
        const SqlRows rows = runSync(sql.queryList("listened"));
        // The mark belongs to the item that was current when the toggle began, so the one row is
        // for S-1001 and none is written for S-1002.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][ItemKey::number].toString(), QString("S-1001"));
        // Back on the first item, its stored mark shows.
        t.setNumber("S-1001");
        waitSettled(t);
        QVERIFY(t.listened());
    }

private:
    // Keeps the home alive for the whole case, cleanup() included.
    std::unique_ptr<test::TestHome> m_home;
};

// The settled signal needs an event loop but no window, so a core application is enough.
QTEST_GUILESS_MAIN(TestRecordToggles)
#include "tst_record_toggles.moc"
