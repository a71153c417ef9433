/*
 * Checks how the message catalog is counted, listed, grouped by year, searched and played. A test
 * writes catalog rows and listened marks with store() and listen(), builds a state or model, waits
 * for its asynchronous load and compares row ids; the tap tests go on to the route and to the
 * queue in m_fx->hub. Preferences, AppOptions, AppRouter and the loaded S language are
 * process-wide, so a value set in one test can reach the next. init() resets the fixture before
 * each test function and each data row.
 */
#include <QCoroSignal>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QtTest>

#include "audio_helpers/page_manager.h"
#include "common/app_options.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/some_operate_sql.h"
#include "db_helpers/sql_manager.h"
#include "features/message/message_list_all_model.h"
#include "features/message/message_list_year_detail_model.h"
#include "features/message/message_list_year_model.h"
#include "features/message/message_play_setting_state.h"
#include "features/message/message_search_model.h"
#include "features/message/search_view_model.h"
#include "generated/l10n.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "catalog_fixture.h"
#include "fake_service.h"
#include "fixtures.h"
#include "view/settings/source_selection_state.h"
#include "route/app_route.h"

using namespace orv;
using orv::test::runSync;
using orv::test::idsOf;
using orv::test::queueIds;
using orv::test::waitLoaded;
namespace K = orv::ItemKey;

namespace {

// Carries one signal that a coroutine can await. slowResultOfAnOlderQueryIsDropped() holds a
// search back with it until the test emits opened().
class Gate : public QObject
{
    Q_OBJECT
signals:
    void opened();
};

} // namespace

// The message catalog lists against a real catalog database and the real playback stack.
class TestMessageLists : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::CatalogFixture> m_fx;

    // A message row; its audio is a short tone of the fake host.
    QVariantMap message(qint64 id, const QString &number, const QString &album = QStringLiteral("1971"),
                        const QString &title = {}, const QVariant &license = QStringLiteral("Hall"))
    {
        // The fixture fills in the base row; album and license are then overwritten on each call,
        // while the title is replaced just when one is given.
        QVariantMap m = m_fx->messageRow(id, number);
        m.insert(K::album, album);
        if (!title.isEmpty())
            m.insert(K::title, title);
        // A QVariant rather than a string, so that a caller can pass QVariant() and get a row with
        // no place at all; search() relies on that.
        m.insert(K::license, license);
        return m;
    }
    void store(const QList<QVariantMap> &rows) { m_fx->store(QStringLiteral("message"), rows); }
    // Marks are keyed by language and catalog number, not by message id, so a mark counts for a
    // message only through its number.
    void listen(const QString &lang, const QStringList &numbers)
    {
        QList<QVariantMap> rows;
        for (const QString &n : numbers)
            rows.append({{QStringLiteral("lang"), lang}, {K::number, n}});
        m_fx->store(QStringLiteral("listened"), rows);
    }
    // Five messages, #1..#5 with numbers N1..N5.
    void storeFive()
    {
        // Ids and numbers rise together, so newest first reads 5, 4, 3, 2, 1 in the expectations
        // below.
        QList<QVariantMap> rows;
        for (int i = 1; i <= 5; ++i)
            rows.append(message(i, QStringLiteral("N%1").arg(i)));
        store(rows);
    }

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<test::CatalogFixture>();
        // The expected texts are in Chinese; a test that loads another language has to load "zh"
        // again.
        S::load("zh");
    }
    void cleanupTestCase() { m_fx.reset(); }
    // QtTest skips the test function when a check in init() fails, so no test runs on a catalog
    // that could not be reset.
    void init() { QVERIFY(m_fx->reset()); }

    // Play tab

    void playTabPollsWhileTheCatalogIsEmpty()
    {
        MessagePlaySettingState state;
        // The spy is attached before countMessages() so that a count that ends quickly is not
        // missed.
        QSignalSpy counted(&state, &MessagePlaySettingState::countFinished);
        state.countMessages();
        QTRY_VERIFY(!counted.isEmpty());
        // With zero messages there is no ratio to show: the state reports loading, keeps polling
        // and fills the bar to 1.0.
        QCOMPARE(state.progressText(), S::of().dataLoading());
        QVERIFY(state.polling());
        QCOMPARE(state.barValue(), 1.0);
        store({message(1, "N1"), message(2, "N2"), message(3, "N3")});
        // countMessages() is not called again, so the state must notice the three rows by itself.
        // The wait is raised to 10 s from the 5 s that QTRY_COMPARE allows.
        QTRY_COMPARE_WITH_TIMEOUT(state.progressText(), QString::fromUtf8("中文信息 已听 0/3"), 10000);
        QVERIFY(!state.polling());
        QCOMPARE(state.barValue(), 0.0);
    }

    void playTabCountsTheMessageLanguage()
    {
        // This source selects the English messages, so only the "en" marks may count: N1 and N2 of
        // five give 2/5 and 0.4, and the "zh" mark on N3 is left out.
        Preferences::instance().setString("source", "32ke");
        storeFive();
        listen("en", {"N1", "N2"});
        listen("zh", {"N3"});
        MessagePlaySettingState state;
        QSignalSpy counted(&state, &MessagePlaySettingState::countFinished);
        state.countMessages();
        QTRY_VERIFY(!counted.isEmpty());
        QCOMPARE(state.messageLang(), QString("en"));
        QCOMPARE(state.progressText(), QString::fromUtf8("English Message 已听 2/5"));
        QCOMPARE(state.listenedRatio(), 0.4);
        // No new count is started here: the text has to follow the loaded language when it is
        // read, with the same numbers.
        S::load("en");
        QCOMPARE(state.progressText(), QString("English Message Listened 2/5"));
        S::load("zh");
    }

    void marksOfNumbersNoLongerInTheCatalogAreNotCounted()
    {
        // The 36 messages get 43 "zh" marks, of which 7 match a catalog number. Counting marks
        // without matching them to the catalog would give 43/36, a ratio above 1.
        QList<QVariantMap> rows;
        for (int i = 1; i <= 36; ++i)
            rows.append(message(i, QStringLiteral("N%1").arg(i)));
        store(rows);
        // Seven marks of the catalog's numbers, and the marks of a catalog since replaced.
        QStringList marks;
        for (int i = 1; i <= 7; ++i)
            marks << QStringLiteral("N%1").arg(i);
        for (int i = 1; i <= 36; ++i)
            marks << QStringLiteral("OLD%1").arg(i);
        listen("zh", marks);
        // N8 is in the catalog but marked in the other language; taking it in would turn 7/36 into
        // 8/36.
        listen("en", {"N8"});
        MessagePlaySettingState state;
        QSignalSpy counted(&state, &MessagePlaySettingState::countFinished);
        state.countMessages();
        QTRY_VERIFY(!counted.isEmpty());
        QCOMPARE(state.progressText(), QString::fromUtf8("中文信息 已听 7/36"));
        QCOMPARE(state.listenedRatio(), 7.0 / 36.0);
        // Once the catalog has rows and polling is over, the bar shows the listened ratio.
        QCOMPARE(state.barValue(), 7.0 / 36.0);
    }

    // The home shell keeps the tab alive: its count follows the audio source, the catalog
    // and the marks, not only its creation.
    void playTabFollowsTheSourceTheCatalogAndTheMarks()
    {
        // The two catalogs differ in size from each other and from the five stored rows, so the
        // total in the text tells which one was counted: 5, 24 or 30.
        test::FakeService service;
        AppOptions::current().catalogUrl = service.baseUrl().toString();
        service.setOperation("Message.Messageen.List", test::messageCatalog(24, "en", service.baseUrl()));
        service.setOperation("Message.Message.List", test::messageCatalog(30, "zh", service.baseUrl()));
        Preferences::instance().setString("source", "32k");
        storeFive();
        MessagePlaySettingState state;
        QSignalSpy counted(&state, &MessagePlaySettingState::countFinished);
        // The only explicit count in this test; each later change of the text must come from the
        // state reacting to a mark, a source or a stored catalog.
        state.countMessages();
        QTRY_COMPARE(state.progressText(), QString::fromUtf8("中文信息 已听 0/5"));

        // A mark made elsewhere (the player's toggle, the automatic mark).
        QVERIFY(runSync(addListened("N2", "zh")));
        QTRY_COMPARE(state.progressText(), QString::fromUtf8("中文信息 已听 1/5"));
        runSync(delListened("N2", "zh"));
        QTRY_COMPARE(state.progressText(), QString::fromUtf8("中文信息 已听 0/5"));

        // A new audio source: its language at once, its catalog once it is stored.
        SourceSelectionState source;
        // The spy adds up over both choices, hence size 1 after the first reload and 2 after the
        // second.
        QSignalSpy reloaded(&source, &SourceSelectionState::reloadFinished);
        source.choose("32ke");
        QTRY_COMPARE_WITH_TIMEOUT(reloaded.size(), 1, 10000);
        QTRY_COMPARE(state.progressText(), QString::fromUtf8("English Message 已听 0/24"));
        // The number has to exist in the generated English catalog, since a mark without a
        // matching message would leave the count at 0/24.
        QVERIFY(runSync(addListened("20010115", "en")));
        QTRY_COMPARE(state.progressText(), QString::fromUtf8("English Message 已听 1/24"));

        source.choose("32k");
        QTRY_COMPARE_WITH_TIMEOUT(reloaded.size(), 2, 10000);
        // The downloaded catalog takes the place of the five rows stored at the start: the total
        // is 30, not 35.
        QTRY_COMPARE(state.progressText(), QString::fromUtf8("中文信息 已听 0/30"));
        // The options are process-wide and the service ends with this function, so a later test
        // must not find its URL here.
        AppOptions::current().catalogUrl.clear();
    }

    void randomPlayQueuesTheCatalogNewestFirstFromTheDrawnIndex()
    {
        storeFive();
        MessagePlaySettingState state;
        // A fixed seed makes the draw repeatable. The test draws once from its own generator with
        // the same seed and bound, which gives an index from 0 to 4 equal to the one the state
        // must draw.
        state.setRandomSeed(20240101);
        const int depthBefore = AppRouter::instance().depth();
        const int expected = int(QRandomGenerator(20240101).bounded(5u));
        QSignalSpy played(&state, &MessagePlaySettingState::playFinished);
        state.playMessages();
        QTRY_VERIFY(!played.isEmpty());
        QCOMPARE(state.lastDrawnIndex(), expected);
        QCOMPARE(AppRouter::instance().depth(), depthBefore); // no player screen is pushed
        PageManager *hub = m_fx->hub;
        // Playback starts some time after playFinished, so both the full queue and a current song
        // are awaited before they are compared.
        QVERIFY(test::waitUntil([&] { return queueIds(hub).size() == 5 && hub->hasCurrentSong(); }));
        QCOMPARE(queueIds(hub), QStringList({"5", "4", "3", "2", "1"}));
        // The queue runs from id 5 down to 1, so index i holds id 5 - i: index 0 is id 5 and index
        // 4 is id 1.
        QCOMPARE(hub->currentSong().value(K::id).toString(), QString::number(5 - expected));
        QCOMPARE(hub->currentSong().value(K::playlist).toString(), QString("message-All"));
    }

    void randomPlayOnAnEmptyCatalogStartsNothing()
    {
        MessagePlaySettingState state;
        QSignalSpy played(&state, &MessagePlaySettingState::playFinished);
        // Watching the queue as well as the current song catches a queue that is loaded without
        // starting to play.
        QSignalSpy queued(m_fx->hub, &PageManager::queueChanged);
        state.playMessages();
        QTRY_VERIFY(!played.isEmpty());
        // -1 stands for no draw, which keeps it apart from index 0, a valid first row.
        QCOMPARE(state.lastDrawnIndex(), -1);
        test::spin(700); // past the start delay: nothing may begin
        QVERIFY(!m_fx->hub->hasCurrentSong());
        QCOMPARE(queued.size(), 0);
    }

    void entryTilesOpenTheirRoutes()
    {
        MessagePlaySettingState state;
        // Each tile is opened from home, so one route cannot hide a failure of the next. The loop
        // compares with entryRoutes() itself; the check after it pins the list and its order.
        for (int i = 0; i < 5; ++i) {
            state.openEntry(i);
            QCOMPARE(AppRouter::instance().currentLocation(), MessagePlaySettingState::entryRoutes().at(i));
            AppRouter::instance().goHome();
        }
        QCOMPARE(MessagePlaySettingState::entryRoutes(),
                 QStringList({"/biblePage", "/Hymn", "/MessageCollect", "/PlayList", "/playbackHistory"}));
    }

    // All list

    void allListSelector_data()
    {
        // An empty value means that select() is not called, which tests the state before any
        // choice. The "en" mark on N5 exists in each row and must not move id 5 into "c" or out of
        // "e".
        QTest::addColumn<bool>("zhMarks");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("before any choice") << true << "" << QList<qint64>{5, 4, 3, 2, 1};
        QTest::newRow("a: descending") << true << "a" << QList<qint64>{5, 4, 3, 2, 1};
        QTest::newRow("b: ascending") << true << "b" << QList<qint64>{1, 2, 3, 4, 5};
        // With "zh" marks present, both filtered lists are expected in ascending order, unlike the
        // unfiltered start.
        QTest::newRow("c: listened") << true << "c" << QList<qint64>{2, 4};
        QTest::newRow("e: not listened") << true << "e" << QList<qint64>{1, 3, 5};
        QTest::newRow("c without zh marks") << false << "c" << QList<qint64>{};
        // Without marks of the message language nothing is filtered out, and the rows are expected
        // in descending order, not ascending as in the marked case.
        QTest::newRow("e without zh marks") << false << "e" << QList<qint64>{5, 4, 3, 2, 1};
    }
    void allListSelector()
    {
        QFETCH(bool, zhMarks);
        QFETCH(QString, value);
        QFETCH(QList<qint64>, ids);
        storeFive();
        if (zhMarks)
            listen("zh", {"N2", "N4"});
        listen("en", {"N5"});
        MessageListAllModel model;
        // The model loads on construction. That load has to end before select(), so that the next
        // wait belongs to the choice alone.
        QVERIFY(waitLoaded(model));
        if (!value.isEmpty()) {
            model.select(value);
            QCOMPARE(model.selected(), value);
            QVERIFY(waitLoaded(model));
        }
        QCOMPARE(idsOf(model.rows()), ids);
        // The list key does not depend on the filter: all choices share "message-All".
        QCOMPARE(model.listKey(), QString("message-All"));
    }

    void allListOvertakenLoadLeavesTheNewerRows()
    {
        storeFive();
        listen("zh", {"N2", "N4"});
        MessageListAllModel model;
        QVERIFY(waitLoaded(model));
        // The database worker is held while both choices queue their first query; "c" needs a
        // second one, issued only when its first returns, so the older "c" completes last.
        auto db = runSync(SqlManager::createDatabase());
        // The semaphore starts at zero, so the job blocks the database worker until
        // hold.release(). Both select() calls can return meanwhile with their queries waiting in
        // order.
        QSemaphore hold;
        auto held = db->run([&hold](SqlConnection &) {
            hold.acquire();
            return 0;
        });
        // Created after the first load, so that the reset made by that load is not counted.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.select("c");
        model.select("b");
        hold.release();
        QVERIFY(waitLoaded(model));
        runSync(db->query("SELECT 1")); // queued behind the older load's second query
        // The second query of "c" has run by now; handling pending events gives its late result
        // the chance to reach the model before the rows are checked.
        QCoreApplication::processEvents();
        QCOMPARE(idsOf(model.rows()), QList<qint64>({1, 2, 3, 4, 5}));
        // One reset, from "b". Two would mean that the overtaken load touched the model, even if
        // the final rows happened to be right.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.selected(), QString("b"));
    }

    void tapOnAFilteredListQueuesTheShownRows()
    {
        storeFive();
        listen("zh", {"N2", "N4"});
        MessageListAllModel model;
        QVERIFY(waitLoaded(model));
        model.select("c");
        QVERIFY(waitLoaded(model));
        // The argument is a row of the shown list: under "c" the rows are 2 and 4, so row 1 is id
        // 4. In the full list row 1 would also be id 4, which is why the queue is compared too.
        model.tap(1);
        QCOMPARE(AppRouter::instance().currentLocation(), QString("/play-message"));
        PageManager *hub = m_fx->hub;
        QVERIFY(test::waitUntil([&] { return hub->hasCurrentSong(); }));
        QCOMPARE(queueIds(hub), QStringList({"2", "4"}));
        QCOMPARE(hub->currentSong().value(K::id).toString(), QString("4"));
        QCOMPARE(hub->currentSong().value(K::playlist).toString(), QString("message-All"));
        // Marked rows are positions in the shown list, not ids.
        QTRY_COMPARE(model.markedRows(), QList<int>{1});
    }

    void secondTapWithinTheDelayReplacesTheFirst()
    {
        storeFive();
        listen("zh", {"N2", "N4"});
        // The two models give queues of different length, five rows and two, so a recorded queue
        // shows which tap it came from.
        MessageListAllModel all, listened;
        QVERIFY(waitLoaded(all) && waitLoaded(listened));
        listened.select("c");
        QVERIFY(waitLoaded(listened));
        PageManager *hub = m_fx->hub;
        // Declared before watch and so destroyed after it: the connected lambda, which holds a
        // reference to this list, cannot outlive it on an early return.
        QList<QStringList> queues;
        // A failed check returns early: the context, not a disconnect at the end, ends the watch.
        auto watch = std::make_unique<QObject>();
        connect(hub, &PageManager::queueChanged, watch.get(), [&] { queues << queueIds(hub); });
        all.tap(0);
        listened.tap(0);
        QVERIFY(test::waitUntil([&] { return hub->hasCurrentSong(); }));
        // Waits past the start delay, so that a first tap that was merely late, not replaced,
        // would still show up.
        test::spin(700);
        QCOMPARE(queueIds(hub), QStringList({"2", "4"}));
        watch.reset();
        // Looks at each queue seen on the way, since a five-row queue that was loaded and then
        // replaced would pass the final comparison above.
        for (const QStringList &q : std::as_const(queues))
            QVERIFY2(q.size() != 5, "the first tap's queue was loaded");
    }

    // Years

    void yearsAreDistinctNewestFirstWithoutEmptyOnes()
    {
        store({message(1, "A", "1963"), message(2, "B", "1965"), message(3, "C", "1964"), message(4, "D", "1965"),
               message(5, "E", QString()), message(6, "F", "")});
        // A NULL album, stored as such.
        runSync(m_fx->sql.insertBatch("message", {{{K::id, 7}, {K::number, "G"}, {K::album, QVariant()}}}));
        MessageListYearModel model;
        QVERIFY(waitLoaded(model));
        // 1965 occurs twice and is listed once; the null string, the empty string and the NULL
        // album of ids 5 to 7 add no entry.
        QCOMPARE(model.years(), QStringList({"1965", "1964", "1963"}));
        QCOMPARE(model.count(), 3);
    }

    void yearLocationRoundTrips_data()
    {
        // Apart from the plain case, the years hold characters that mean something in a location:
        // a slash splits the path, ? and # begin query and fragment, and % begins an escape.
        QTest::addColumn<QString>("year");
        QTest::newRow("plain") << "1965";
        QTest::newRow("slash") << "1965/66";
        QTest::newRow("query and fragment") << "19?65#a";
        QTest::newRow("percent and blank") << "50% 1965";
        QTest::newRow("Chinese") << QString::fromUtf8("一九六五");
    }
    void yearLocationRoundTrips()
    {
        QFETCH(QString, year);
        store({message(1, "A", year)});
        MessageListYearModel model;
        QVERIFY(waitLoaded(model));
        // Follows the year through the whole chain: tap() writes it into a location, the router
        // resolves it back into a page property, and the detail model loads with it. A character
        // lost on the way would yield the wrong property or no rows.
        model.tap(0);
        AppRouter &r = AppRouter::instance();
        // Home plus one opened page.
        QCOMPARE(r.depth(), 2);
        const Router::Resolved resolved = r.resolve(r.currentLocation());
        QCOMPARE(resolved.page, QString("src/features/message/MessageListYearDetail.qml"));
        QCOMPARE(resolved.properties.value("year").toString(), year);
        MessageListYearDetailModel detail;
        detail.setYear(resolved.properties.value("year").toString());
        QVERIFY(waitLoaded(detail));
        QCOMPARE(idsOf(detail.rows()), QList<qint64>{1});
    }

    void yearDetailFilters_data()
    {
        // The rows of a year are expected in ascending order from the start. The marks belong to
        // "en", so "c" finds nothing and "e" keeps all three rows of 1965.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("before any choice") << "" << QList<qint64>{2, 4, 5};
        QTest::newRow("b: all") << "b" << QList<qint64>{2, 4, 5};
        QTest::newRow("c: listened, marks only in en") << "c" << QList<qint64>{};
        QTest::newRow("e: not listened, marks only in en") << "e" << QList<qint64>{2, 4, 5};
    }
    void yearDetailFilters()
    {
        QFETCH(QString, value);
        QFETCH(QList<qint64>, ids);
        store({message(1, "A", "1964"), message(2, "B", "1965"), message(3, "C", "1964"), message(4, "D", "1965"),
               message(5, "E", "1965")});
        listen("en", {"B", "D"});
        MessageListYearDetailModel model;
        model.setYear("1965");
        QVERIFY(waitLoaded(model));
        if (!value.isEmpty()) {
            model.select(value);
            QVERIFY(waitLoaded(model));
        }
        QCOMPARE(idsOf(model.rows()), ids);
    }

    void yearDetailFilterWithMarksOfTheLanguage()
    {
        store({message(1, "A", "1965"), message(2, "B", "1965"), message(3, "C", "1964")});
        // C is marked but belongs to 1964, so "c" must apply the year and the mark together: ids 1
        // and 2 are of 1965, and of these only 2 is marked.
        listen("zh", {"B", "C"});
        MessageListYearDetailModel model;
        model.setYear("1965");
        QVERIFY(waitLoaded(model));
        model.select("c");
        QVERIFY(waitLoaded(model));
        QCOMPARE(idsOf(model.rows()), QList<qint64>{2});
        model.select("e");
        QVERIFY(waitLoaded(model));
        QCOMPARE(idsOf(model.rows()), QList<qint64>{1});
    }

    void playingAYearMarksItsYearRowButNotTheAllList()
    {
        store({message(1, "A", "1964"), message(2, "B", "1965"), message(3, "C", "1965")});
        MessageListYearDetailModel detail;
        detail.setYear("1965");
        MessageListYearModel years;
        MessageListAllModel all;
        QVERIFY(waitLoaded(detail) && waitLoaded(years) && waitLoaded(all));
        // Row 1 of 1965 is id 3. The song is queued under "message-1965", and the three models
        // decide by that key whether to mark a row.
        detail.tap(1);
        PageManager *hub = m_fx->hub;
        QVERIFY(test::waitUntil([&] { return hub->hasCurrentSong(); }));
        QCOMPARE(hub->currentSong().value(K::playlist).toString(), QString("message-1965"));
        QCOMPARE(detail.markedRows(), QList<int>{1});
        // The playing message is in this list too, but its key is "message-All", so nothing is
        // marked.
        QVERIFY(all.markedRows().isEmpty());
        QCOMPARE(years.years(), QStringList({"1965", "1964"}));
        QVERIFY(years.data(years.index(0), MessageListYearModel::MarkedRole).toBool());
        QVERIFY(!years.data(years.index(1), MessageListYearModel::MarkedRole).toBool());
    }

    // Search

    void search_data()
    {
        // Matches come newest first, in the number, the title or the place. "ABC" finds id 4 by
        // its place and id 2 by its title.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("capitals find small letters") << "ABC" << QList<qint64>{4, 2};
        // Number and title are searched as one text joined by a single blank, so " abc" matches
        // "24-0202 abc morning" but not "Lakeabc", and two blanks match nothing.
        QTest::newRow("leading blank only after a blank") << " abc" << QList<qint64>{2};
        QTest::newRow("blanks are not collapsed") << "  abc" << QList<qint64>{};
        QTest::newRow("number and start of title") << "24-0101 The" << QList<qint64>{1};
        QTest::newRow("full number") << "24-0303" << QList<qint64>{3};
        QTest::newRow("place") << "harbour" << QList<qint64>{1};
        // Id 2 has no place; it must not be turned into the text "null" while the search text is
        // built.
        QTest::newRow("a NULL place is no word null") << "null" << QList<qint64>{};
        QTest::newRow("Unicode lower-casing") << QString::fromUtf8("ÉCOLE") << QList<qint64>{3};
        QTest::newRow("Chinese") << QString::fromUtf8("晨") << QList<qint64>{5};
        // The title of id 6 begins its second word with U+212A, whose lower-case form is the plain
        // letter k.
        QTest::newRow("a sign whose small letter is ASCII") << "kelvin" << QList<qint64>{6};
        // Were the query pasted into the statement, its OR 1=1 could return all six rows.
        QTest::newRow("SQL text is only text") << "%' OR 1=1 --" << QList<qint64>{};
        QTest::newRow("nothing matches") << "zzz" << QList<qint64>{};
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QList<qint64>, ids);
        store({message(1, "24-0101", "2024", "The Road Ahead", "Harbour Hall"),
               message(2, "24-0202", "2024", "abc morning", QVariant()),
               message(3, "24-0303", "2024", QString::fromUtf8("L'école du soir"), "Town"),
               message(4, "24-0404", "2024", "Quiet Waters", "Lakeabc"),
               message(5, "24-0505", "2024", QString::fromUtf8("清晨"), QString::fromUtf8("礼堂")),
               message(6, "24-0606", "2024", QString::fromUtf8("Degrees \u212Aelvin"), "Lab")});
        SearchViewModel vm;
        const CatalogRowList found = runSync(vm.getSuggest(query));
        QCOMPARE(idsOf(found), ids);
        for (const CatalogRow &r : found)
            QCOMPARE(r.hymnPic, QString());
    }

    void emptyQueryReadsNothing()
    {
        store({message(1, "A")});
        // Closes the databases first, so that openedAt() below shows whether the empty query
        // opened one again.
        runSync(SqliteDatabase::closeAll());
        SearchViewModel vm;
        QVERIFY(runSync(vm.getSuggest(QString())).isEmpty());
        QVERIFY(!SqliteDatabase::openedAt(SqlManager::getDatabasePath()));
        MessageSearchModel model;
        // The counterpart: a non-empty query opens the database again and finds the row by its
        // number.
        model.setQuery("A");
        QVERIFY(waitLoaded(model));
        QCOMPARE(model.count(), 1);
        model.setQuery(QString()); // the clear button
        QVERIFY(waitLoaded(model));
        QCOMPARE(model.count(), 0);
    }

    void searchTapPlaysTheFoundListUnderTheQueryAsTyped()
    {
        store({message(1, "24-0101", "2024", "abc one"), message(2, "24-0202", "2024", "Other"),
               message(3, "24-0303", "2024", "ABC three")});
        MessageSearchModel model;
        model.setQuery(" ABC");
        QVERIFY(waitLoaded(model));
        // The leading blank matches the one between number and title, so ids 3 and 1 are found
        // whatever their case, newest first.
        QCOMPARE(idsOf(model.rows()), QList<qint64>({3, 1}));
        // The key keeps the blank and the capitals as typed; case is ignored for matching only.
        QCOMPARE(model.listKey(), QString("search- ABC"));
        model.tap(1);
        QCOMPARE(AppRouter::instance().currentLocation(), QString("/play-message"));
        PageManager *hub = m_fx->hub;
        QVERIFY(test::waitUntil([&] { return hub->hasCurrentSong(); }));
        QCOMPARE(queueIds(hub), QStringList({"3", "1"}));
        QCOMPARE(hub->currentSong().value(K::id).toString(), QString("1"));
        QCOMPARE(hub->currentSong().value(K::playlist).toString(), QString("search- ABC"));
    }

    void slowResultOfAnOlderQueryIsDropped()
    {
        store({message(1, "24-0101", "2024", "Alpha"), message(2, "24-0202", "2024", "Abba"),
               message(3, "24-0303", "2024", "Beta")});
        Gate gate;
        MessageSearchModel model;
        // Stands in for the search: "A" waits at the gate while "AB" runs at once, which makes the
        // older query finish last. The query is taken by value, so the coroutine keeps its own
        // copy while it is suspended.
        model.setSuggest([&gate](QString q) -> QCoro::Task<CatalogRowList> {
            if (q == QLatin1String("A")) {
                auto opened = qCoro(&gate, &Gate::opened);
                co_await opened;
            }
            // Lives in the coroutine's frame and so stays valid until the awaited search has
            // returned.
            SearchViewModel vm;
            auto found = vm.getSuggest(q);
            co_return co_await found;
        });
        model.setQuery("A");
        model.setQuery("AB");
        QVERIFY(waitLoaded(model));
        QCOMPARE(idsOf(model.rows()), QList<qint64>({2}));
        // Lets the older search finish. All three titles contain an "a", so its result would put
        // three rows in place of the single "Abba".
        emit gate.opened();
        // Nothing is expected to change, so there is no condition to wait for; the pause gives the
        // late result time to arrive.
        test::spin(200);
        QCOMPARE(idsOf(model.rows()), QList<qint64>({2}));
        QCOMPARE(model.listKey(), QString("search-AB"));
    }

    void failedSearchShowsTheErrorAndKeepsNothingElse()
    {
        store({message(1, "A")});
        auto db = runSync(SqlManager::createDatabase());
        // Removes the table the search reads, so that the query itself fails rather than finding
        // nothing.
        runSync(db->execute("DROP TABLE message"));
        MessageSearchModel model;
        model.setQuery("A");
        // A failed load also counts as finished. What tells it from an empty result is the error
        // text, since the count is 0 in both cases.
        QVERIFY(waitLoaded(model));
        QVERIFY(!model.errorText().isEmpty());
        QCOMPARE(model.count(), 0);
    }
};

// Runs on a QCoreApplication, without a GUI. The moc include that follows is needed because
// classes with Q_OBJECT are defined in this .cpp.
QTEST_GUILESS_MAIN(TestMessageLists)
#include "tst_message_lists.moc"
