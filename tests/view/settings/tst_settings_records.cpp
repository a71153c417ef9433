/*
 * Checks that the listening records, the audio source choice and the cache settings agree with
 * what is stored in the preferences and the database. Every test gets its own playback fixture
 * from init(). A test first writes preferences or table rows, then builds a state object on them,
 * triggers an action and waits for the state's finishing signal before it compares values. That
 * wait matters because loading, resetting, stopping and clearing report their end through signals.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include "audio_helpers/page_manager.h"
#include "bloc/app_config/app_config_cubit.h"
#include "common/app_options.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/boot_load.h"
#include "db_helpers/sql_manager.h"
#include "fixtures.h"
#include "platform/files/folders.h"
#include "platform/files/preferences.h"
#include "playback_fixture.h"
#include "view/settings/cache_setting_state.h"
#include "view/settings/listened_state.h"
#include "view/settings/listened_transfer_state.h"
#include "view/settings/source_selection_state.h"

using namespace orv;
using orv::test::runSync;
namespace K = orv::ItemKey;

namespace {

// Builds one row for the "message" table. The year goes into the album column, and the category is
// fixed to Chinese: message(4, "64-0101", "1964") gives title "T64-0101" and album "1964".
QVariantMap message(int id, const QString &number, const QString &year)
{
    return {{K::id, id}, {K::category, "message-zh"}, {K::number, number}, {K::title, "T" + number}, {K::album, year}};
}

// Turns each entry into an int, so the per-year counts compare with plain int literals whatever
// number type the list holds. An entry that cannot be converted becomes 0.
QVariantList ints(const QVariantList &v)
{
    QVariantList out;
    for (const QVariant &x : v)
        out << x.toInt();
    return out;
}

} // namespace

// The listening records, their settings, the audio source and the cache settings on a real
// catalog database, the real playback stack (null audio output) and a fake catalog service.
class TestSettingsRecords : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::PlaybackFixture> m_fx;
    SqlManager *sql() { return &getIt().get<SqlManager>(); }
    // Fetched anew at each call, because settingsSurviveARestart() resets the instance halfway and
    // a kept reference would not follow.
    Preferences &prefs() { return Preferences::instance(); }

    // Empties both tables first, so the counts depend on these rows alone: three messages in 1965,
    // two in 1964. The marks are two known Chinese ones, one Chinese number without a message and
    // one English one. The English mark points at a row of category "message-zh" and is still
    // expected to count, so marks are matched by number and by their own language.
    void seedRecords()
    {
        runSync(sql()->deleteAll("message"));
        runSync(sql()->deleteAll("listened"));
        runSync(sql()->insertBatch("message", {message(1, "65-0101", "1965"), message(2, "65-0102", "1965"),
                                               message(3, "65-0103", "1965"), message(4, "64-0101", "1964"),
                                               message(5, "64-0102", "1964")}));
        runSync(sql()->insertBatch("listened", {{{"lang", "zh"}, {"number", "65-0101"}},
                                                {{"lang", "zh"}, {"number", "65-0103"}},
                                                {{"lang", "zh"}, {"number", "99-0909"}},
                                                {{"lang", "en"}, {"number", "64-0102"}}}));
    }
    // The spies are created before reload(), so no signal can be missed. Totals and years are
    // announced separately, and a caller may read both, so both are awaited.
    static void loadAll(ListenedState &s)
    {
        QSignalSpy messages(&s, &ListenedState::messagesLoaded);
        QSignalSpy years(&s, &ListenedState::yearsLoaded);
        s.reload();
        QTRY_COMPARE(messages.size(), 1);
        QTRY_COMPARE(years.size(), 1);
    }

private slots:
    void init()
    {
        m_fx = std::make_unique<test::PlaybackFixture>(true);
        AppOptions::current().catalogUrl = m_fx->host.baseUrl().toString();
        // Bounds the wait for a catalog reply, so a test whose request goes unanswered does not
        // hang for long.
        BootLoad::setRequestTimeoutMs(2000);
    }
    // The state objects are locals of the test functions, so they are gone before the fixture
    // beneath them is torn down.
    void cleanup() { m_fx.reset(); }

    // The source decides which marks count: "32k" selects the Chinese ones, "32ke" the English
    // one. The per-year lists follow the order 1965, 1964, so 65-0101 and 65-0103 give {2, 0}, and
    // 64-0102 gives {0, 1}.
    void recordsCountPerLanguage_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("listened");
        QTest::addColumn<QVariantList>("perYear");
        // "99-0909" is not in the catalog: its mark counts neither in the whole nor in a year.
        QTest::newRow("zh") << "32k" << QString::fromUtf8("中文信息") << 2 << QVariantList{2, 0};
        QTest::newRow("en") << "32ke" << QString("English Message") << 1 << QVariantList{0, 1};
    }
    void recordsCountPerLanguage()
    {
        QFETCH(QString, source);
        QFETCH(QString, heading);
        QFETCH(int, listened);
        QFETCH(QVariantList, perYear);
        seedRecords();
        prefs().setString("source", source);
        ListenedState s;
        loadAll(s);
        QCOMPARE(s.messageCount(), 5);
        QCOMPARE(s.listenedCount(), listened);
        // Dividing by 5.0 keeps the fraction: 2 of 5 is 0.4 and 1 of 5 is 0.2, where an integer
        // division would give 0.
        QCOMPARE(s.listenedRatio(), listened / 5.0);
        QVERIFY(s.heading().startsWith(heading + " "));
        // Newest year first. The two lists below are parallel to this one by index.
        QCOMPARE(s.years(), (QStringList{"1965", "1964"}));
        QCOMPARE(ints(s.messagesPerYear()), (QVariantList{3, 2}));
        QCOMPARE(ints(s.listenedPerYear()), perYear);
        QVERIFY(s.yearsReady());
    }

    void backToBackReloadsKeepOneEntryPerYear()
    {
        seedRecords();
        prefs().setString("source", "32k");
        ListenedState s;
        QSignalSpy years(&s, &ListenedState::yearsLoaded);
        // The first count may finish before the second reload starts (a busy machine), so
        // the number of publications varies; what must hold is that no published list ever
        // carries more than one entry per year.
        QList<qsizetype> sizes;
        // Records the sizes at every publication, since the final lists alone would not reveal a
        // faulty one in between. Two reloads appending to the same list would show up here as a
        // size of 4.
        connect(&s, &ListenedState::perYearChanged, &s,
                [&] { sizes << s.messagesPerYear().size() << s.listenedPerYear().size(); });
        s.reload();
        s.reload();
        QTRY_COMPARE(years.size(), 2);
        QCOMPARE(s.years().size(), 2);
        QCOMPARE(ints(s.messagesPerYear()), (QVariantList{3, 2}));
        QCOMPARE(ints(s.listenedPerYear()), (QVariantList{2, 0}));
        // Without a recorded publication the loop below would pass without checking anything.
        QVERIFY(!sizes.isEmpty());
        for (qsizetype n : sizes)
            QVERIFY2(n == 0 || n == 2, qPrintable(QString::number(n)));
    }

    void emptyCatalogShowsNoYearAndAFullBar()
    {
        runSync(sql()->deleteAll("message"));
        runSync(sql()->insertBatch("listened", {{{"lang", "zh"}, {"number", "65-0101"}}}));
        ListenedState s;
        loadAll(s);
        QCOMPARE(s.messageCount(), 0);
        // The mark's message is not in the catalog: it is not counted.
        QCOMPARE(s.listenedCount(), 0);
        // With no messages there is nothing to divide by, and the ratio is defined as 1.0 instead
        // of 0/0.
        QCOMPARE(s.listenedRatio(), 1.0);
        QVERIFY(s.years().isEmpty());
    }

    void resetThenBackShowsZero()
    {
        seedRecords();
        prefs().setString("source", "32k");
        ListenedState s;
        loadAll(s);
        QCOMPARE(s.listenedCount(), 2);
        ListenedTransferState t;
        QSignalSpy reset(&t, &ListenedTransferState::resetFinished);
        t.resetRecords();
        QTRY_COMPARE(reset.size(), 1);
        QCOMPARE(runSync(sql()->queryList("listened")).size(), 0); // both languages
        // Created after the first load, so its count starts at zero and a size of 1 can only come
        // from onGoBack().
        QSignalSpy years(&s, &ListenedState::yearsLoaded);
        s.onGoBack();
        QTRY_COMPARE_WITH_TIMEOUT(years.size(), 1, 20000);
        QTRY_COMPARE(s.listenedCount(), 0);
        // The years keep their entries after a reset: the catalog is untouched, so the list holds
        // two zeros and is not empty.
        QCOMPARE(ints(s.listenedPerYear()), (QVariantList{0, 0}));
    }

    // A missing preference means off. Switching stores the words "open" and "close", and a newly
    // built state takes its value from the stored word.
    void autoMarkToggles()
    {
        prefs().remove("noteListen");
        {
            ListenedTransferState t;
            QVERIFY(!t.autoMark());
            t.switchListenedSetting();
            QVERIFY(t.autoMark());
            QCOMPARE(prefs().stringOr("noteListen"), QString("open"));
            t.switchListenedSetting();
            QCOMPARE(prefs().stringOr("noteListen"), QString("close"));
        }
        prefs().setString("noteListen", "open");
        ListenedTransferState again;
        QVERIFY(again.autoMark());
    }

    void settingsSurviveARestart()
    {
        prefs().setString("source", "32k");
        // Removed so that the single switchCache() below goes from closed to open.
        prefs().remove("cache");
        AppConfigCubit::instance().changeLanguage("en");
        AppConfigCubit::instance().toggleThemeMode("dark");
        AppConfigCubit::instance().changeFontFamily("SourceHanSerifCN");
        {
            CacheSettingState c;
            c.switchCache();
            ListenedTransferState t;
            // Switches only when marking is on, so it ends up off whatever was stored before.
            if (t.autoMark())
                t.switchListenedSetting();
        }
        QTRY_COMPARE(prefs().stringOr("sysFontFamily"), QString("SourceHanSerifCN"));
        // The flush has to come before the reset, since everything below is meant to be read back
        // from storage and not from the old instance's memory.
        QVERIFY(prefs().flush());
        Preferences::resetInstance();

        // A separate cubit is loaded here because the shared instance still holds the new values
        // in memory and would prove nothing.
        auto cubit = AppConfigCubit::loadNew();
        QCOMPARE(cubit->localeName(), QString("en"));
        QCOMPARE(cubit->themeModeName(), QString("dark"));
        QCOMPARE(cubit->fontFamily(), QString("SourceHanSerifCN"));
        CacheSettingState c;
        QVERIFY(c.cacheOpen());
        ListenedTransferState t;
        QVERIFY(!t.autoMark());
        SourceSelectionState s;
        QCOMPARE(s.source(), QString("32k"));
        // The shared cubit was changed above, so its language, theme and font are set back for the
        // tests that follow.
        AppConfigCubit::instance().changeLanguage("zh");
        AppConfigCubit::instance().toggleThemeMode("system");
        AppConfigCubit::instance().changeFontFamily("system");
    }

    void englishSourceStopsAndReloads()
    {
        // The catalogs differ in length, 4 Chinese and 3 English, so the row count tells which one
        // was loaded.
        m_fx->host.setOperation("Message.Message.List", test::messageCatalog(4, "zh"));
        m_fx->host.setOperation("Message.Messageen.List", test::messageCatalog(3, "en"));
        prefs().setString("source", "32k");
        QVERIFY(runSync(BootLoad().load()));
        runSync(sql()->insertByMap("playBack", {{"time", "0"}, {"playingList", "message-All"}}));
        runSync(m_fx->hub->loadPlaylistAndSet(QVariantList{m_fx->toneItem(1, 30.0, "message-zh", "message-All")}, 0));
        QTRY_VERIFY(m_fx->hub->hasCurrentSong());

        SourceSelectionState s;
        QCOMPARE(s.source(), QString("32k"));
        QSignalSpy stopped(&s, &SourceSelectionState::stopFinished);
        QSignalSpy reloaded(&s, &SourceSelectionState::reloadFinished);
        s.choose("32ke");
        // The choice and its stored value change at once, before the stop and the reload have
        // finished.
        QCOMPARE(s.source(), QString("32ke"));
        QCOMPARE(prefs().stringOr("source"), QString("32ke"));
        QTRY_COMPARE(stopped.size(), 1);
        QVERIFY(!m_fx->hub->hasCurrentSong());
        QCOMPARE(runSync(sql()->queryList("playBack")).size(), 0);
        QTRY_COMPARE(reloaded.size(), 1);
        QCOMPARE(reloaded.first().first().toBool(), true);
        const SqlRows rows = runSync(sql()->queryList("message"));
        // Three rows mean the Chinese ones were replaced; adding to them would give 7.
        QCOMPARE(rows.size(), 3);
        for (const SqlRow &r : rows)
            QCOMPARE(r.value(K::category).toString(), QString("message-en"));
        // "speaker", "address" and "year" of the service land in artist, license and album.
        const QJsonObject first = test::messageCatalog(3, "en").first().toObject();
        // Looked up by number, so the check does not depend on the order in which the table
        // returns its rows.
        const auto match = std::find_if(rows.begin(), rows.end(), [&](const SqlRow &r) {
            return r.value(K::number).toString() == first.value("number").toString();
        });
        QVERIFY(match != rows.end());
        QCOMPARE(match->value(K::artist).toString(), first.value("speaker").toString());
        QCOMPARE(match->value(K::album).toString(), first.value("year").toString());
        QCOMPARE(match->value(K::license).toString(), first.value("address").toString());
    }

    // The first choice gets the slow reply, so its rows could arrive after those of the second.
    // The English catalog must still win: 4 rows would mean the late Chinese reply replaced it, 7
    // that the two were mixed.
    void twoQuickChoicesEndWithTheLast()
    {
        m_fx->host.setOperation("Message.Message.List", test::messageCatalog(4, "zh"));
        m_fx->host.setOperation("Message.Messageen.List", test::messageCatalog(3, "en"));
        m_fx->host.setDelay("Message.Message.List", 800); // the Chinese reply is held back
        prefs().setString("source", "32ke");
        SourceSelectionState s;
        QSignalSpy reloaded(&s, &SourceSelectionState::reloadFinished);
        s.choose("32k");
        s.choose("32ke");
        // Both choices have to report an end, including the one that was overtaken.
        QTRY_COMPARE(reloaded.size(), 2);
        const SqlRows rows = runSync(sql()->queryList("message"));
        QCOMPARE(rows.size(), 3);
        for (const SqlRow &r : rows)
            QCOMPARE(r.value(K::category).toString(), QString("message-en"));
        QCOMPARE(prefs().stringOr("source"), QString("32ke"));
    }

    // A stored value outside the two sources used above is handed back unchanged and not replaced
    // by a default.
    void otherStoredSourceMarksNeither()
    {
        prefs().setString("source", "128k");
        SourceSelectionState s;
        QCOMPARE(s.source(), QString("128k"));
        prefs().remove("source");
        SourceSelectionState none;
        QCOMPARE(none.source(), QString());
    }

    void cacheToggleAndClear()
    {
        prefs().remove("cache");
        CacheSettingState c;
        QVERIFY(!c.cacheOpen());
        c.switchCache();
        QCOMPARE(prefs().stringOr("cache"), QString("open"));
        QVERIFY(c.cacheOpen());
        c.switchCache();
        QCOMPARE(prefs().stringOr("cache"), QString("close"));

        const QString dir = folders::audioCacheDir();
        // Opening a file for writing does not create its directory, so the directory is made
        // first.
        QDir().mkpath(dir);
        QFile f(QDir(dir).filePath("kept.part"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("audio");
        // Closed before the clearing starts, so the content is on disk and no open handle gets in
        // the way of the removal.
        f.close();
        QSignalSpy cleared(&c, &CacheSettingState::clearFinished);
        c.clearCache();
        QTRY_COMPARE(cleared.size(), 1);
        QTRY_VERIFY(!QFile::exists(f.fileName()));
    }
};

// The class is declared in this .cpp with Q_OBJECT, so its moc output has to be included after it.
QTEST_MAIN(TestSettingsRecords)
#include "tst_settings_records.moc"
