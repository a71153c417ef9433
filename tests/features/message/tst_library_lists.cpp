/*
 * Drives the message library, playlist and hymn album models directly and checks their rows, the
 * stored tables, the playback queue and the route. One fixture lives for the whole run and init()
 * resets it before each test, so a test fills its own tables and does not build on rows left by
 * another. The usual path is to store rows, give the model its library or name, wait with
 * waitLoaded() because loading is asynchronous, and only then read. After a change such as
 * remove() or clean() the test waits again. A tap queues the model's rows under its list key, and
 * that key later decides which list shows marks.
 */
#include <QSemaphore>
#include <QtTest>

#include "audio_helpers/page_manager.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/some_operate_sql.h"
#include "db_helpers/sql_manager.h"
#include "features/hymn/hymn_album_detail_model.h"
#include "features/hymn/hymn_album_model.h"
#include "features/message/message_library_model.h"
#include "features/message/message_playlist_add_model.h"
#include "features/message/message_playlist_detail_model.h"
#include "features/message/message_playlist_model.h"
#include "generated/l10n.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "catalog_fixture.h"
#include "route/app_route.h"
#include "wav_tone.h"

using namespace orv;
using orv::test::runSync;
using orv::test::idsOf;
using orv::test::numbersOf;
using orv::test::queueIds;
using orv::test::waitLoaded;
namespace K = orv::ItemKey;
using Library = MessageLibraryModel::Library;

namespace {

QList<PlaylistEntry> entriesOf(MessagePlaylistModel &m)
{
    return m.entries();
}

} // namespace

// The favourites, the play history and the playlists against a real catalog database and the
// real playback stack.
class TestLibraryLists : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::CatalogFixture> m_fx;

    // A catalog row of the twelve columns; the audio is a short tone of the fake host.
    QVariantMap row(qint64 id, const QString &number, const QString &category = QStringLiteral("message-zh"),
                    const QString &hymnPic = QString())
    {
        // Built on messageRow() so that both kinds of row differ in hymnPic alone; addingAnItem()
        // relies on this when it compares copied columns.
        QVariantMap m = messageRow(id, number, category);
        m.insert(K::hymnPic, hymnPic);
        return m;
    }
    // A row of the message table (which has no hymnPic).
    QVariantMap messageRow(qint64 id, const QString &number, const QString &category = QStringLiteral("message-zh"))
    {
        // The fixture's row comes with a category of its own, which the insert replaces. The other
        // columns derive from the id and number, for example the album "Album 4" for id 4.
        QVariantMap m = m_fx->messageRow(id, number);
        m.insert(K::category, category);
        return m;
    }
    void store(const QString &table, const QList<QVariantMap> &rows) { m_fx->store(table, rows); }
    SqlRows table(const QString &name) { return m_fx->table(name); }
    bool startedFrom(const QString &key) { return m_fx->startedFrom(key); }

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<test::CatalogFixture>();
        S::load("zh");
    }
    void cleanupTestCase() { m_fx.reset(); }
    // A failed QVERIFY in init() makes Qt Test skip the test function, so no test runs on tables
    // that could not be reset.
    void init() { QVERIFY(m_fx->reset()); }

    // Favourites and history

    void historyIsNewestFirst()
    {
        // The ids are stored out of order on purpose. Stored as 3, 9, 5, the history must come
        // back as 9, 5, 3, which is neither the order of insertion nor its reverse.
        store("played", {row(3, "C"), row(9, "I"), row(5, "E")});
        MessageLibraryModel history;
        history.setLibrary(Library::PlayHistory);
        QVERIFY(waitLoaded(history));
        QCOMPARE(idsOf(history.rows()), QList<qint64>({9, 5, 3}));
        QCOMPARE(history.listKey(), QString("playback"));
        MessageLibraryModel favourites;
        // The same ids in the same order as the history, so the two results differ only by
        // library: favourites come back by rising id, 3, 5, 9, although 9 was stored before 5.
        store("collect", {row(3, "C"), row(9, "I"), row(5, "E")});
        favourites.setLibrary(Library::Collect);
        QVERIFY(waitLoaded(favourites));
        QCOMPARE(idsOf(favourites.rows()), QList<qint64>({3, 5, 9})); // stored order
        QCOMPARE(favourites.listKey(), QString("collect"));
    }

    void removingAnItemRemovesEverySuchRow_data()
    {
        // The row data is the enum value itself; the test derives the table name from it with
        // tableOf(), so one body covers both libraries.
        QTest::addColumn<Library>("library");
        QTest::newRow("favourites") << Library::Collect;
        QTest::newRow("history") << Library::PlayHistory;
    }
    void removingAnItemRemovesEverySuchRow()
    {
        QFETCH(Library, library);
        const QString t = MessageLibraryModel::tableOf(library);
        // A removal matches category and number together. Rows 1 and 3 share (message-zh, X) and
        // must both go; row 2 differs by number and row 4 by category, so these two stay.
        store(t, {row(1, "X"), row(2, "Y"), row(3, "X"), row(4, "X", "message-en")});
        MessageLibraryModel model;
        model.setLibrary(library);
        QVERIFY(waitLoaded(model));
        QCOMPARE(model.count(), 4);
        // The position depends on the library: id 1 is at index 0 among the favourites but at
        // index 3 in the history, which lists 4, 3, 2, 1.
        const int at = int(idsOf(model.rows()).indexOf(1));
        // Created after the first load, so the spy counts only resets caused by the removal.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.remove(at); // (message-zh, X)
        QVERIFY(waitLoaded(model));
        QCOMPARE(reset.size(), 1); // read again, not edited in place
        QList<qint64> left = idsOf(model.rows());
        // Sorting makes the check independent of the library, since the history would give 4, 2
        // and the favourites 2, 4.
        std::sort(left.begin(), left.end());
        QCOMPARE(left, QList<qint64>({2, 4}));
        QCOMPARE(table(t).size(), 2);
    }

    // Qt Test looks up data by the name of the test with _data added, and the columns and rows go
    // to the test being prepared, so calling the other data function reuses its two rows here.
    void clearingEmptiesTableAndList_data() { removingAnItemRemovesEverySuchRow_data(); }
    void clearingEmptiesTableAndList()
    {
        QFETCH(Library, library);
        const QString t = MessageLibraryModel::tableOf(library);
        store(t, {row(1, "A"), row(2, "B")});
        MessageLibraryModel model;
        model.setLibrary(library);
        QVERIFY(waitLoaded(model));
        QCOMPARE(model.count(), 2);
        model.clean();
        QVERIFY(waitLoaded(model));
        QCOMPARE(model.count(), 0);
        QVERIFY(table(t).isEmpty());
        model.clean(); // on an empty list
        QVERIFY(waitLoaded(model));
        QCOMPARE(model.count(), 0);
        QVERIFY(model.errorText().isEmpty());
    }

    void failedRemovalKeepsTheRows()
    {
        store("collect", {row(1, "A"), row(2, "B")});
        MessageLibraryModel model;
        model.setLibrary(Library::Collect);
        QVERIFY(waitLoaded(model));
        // This handle reaches the same database as the model. Dropping the table behind the
        // model's back makes the removal's SQL fail while the model still holds its two loaded
        // rows.
        auto db = runSync(SqlManager::createDatabase());
        runSync(db->execute("DROP TABLE collect"));
        model.remove(0);
        // The wait has to end on failure too. The error is then reported through errorText(), and
        // the rows shown before, 1 and 2, remain instead of an empty list.
        QVERIFY(waitLoaded(model));
        QVERIFY(!model.errorText().isEmpty());
        QCOMPARE(idsOf(model.rows()), QList<qint64>({1, 2}));
    }

    void historyMarksEveryRowOfTheNumberOnlyForItsOwnQueue()
    {
        // One message in both languages, and another.
        store("played", {row(1, "N1", "message-zh"), row(2, "N2"), row(3, "N1", "message-en")});
        // The favourites hold the same two numbers as the history, so a mark made by number alone,
        // without regard to the queue's key, would show up in the wrong list.
        store("collect", {row(7, "N1", "message-zh"), row(8, "N2")});
        MessageLibraryModel history, favourites;
        history.setLibrary(Library::PlayHistory);
        favourites.setLibrary(Library::Collect);
        QVERIFY(waitLoaded(history) && waitLoaded(favourites));
        QCOMPARE(idsOf(history.rows()), QList<qint64>({3, 2, 1}));
        history.tap(0); // the English N1
        QCOMPARE(AppRouter::instance().currentLocation(), QString("/play-message"));
        QVERIFY(startedFrom("playback"));
        // The whole list is queued in the order shown, newest first, and not just the tapped item.
        QCOMPARE(queueIds(m_fx->hub), QStringList({"3", "2", "1"}));
        // Rows 0 and 2 are ids 3 and 1, both N1 in different languages, because a mark goes by
        // number and ignores the category. The marks follow the player asynchronously, hence the
        // retry.
        QTRY_COMPARE(history.markedRows(), QList<int>({0, 2}));
        QVERIFY(favourites.markedRows().isEmpty());

        // Row 1 is id 8 with N2. The history also has N2 at its row 1, so its empty marks
        // afterwards can only come from the key having changed from "playback" to "collect".
        favourites.tap(1);
        QVERIFY(startedFrom("collect"));
        QTRY_COMPARE(favourites.markedRows(), QList<int>({1}));
        QVERIFY(history.markedRows().isEmpty()); // the history marks none for "collect"
    }

    void favouriteQueueCarriesHymnPicAndEncodedAddresses()
    {
        // PrettyDecoded keeps the space and the Chinese character readable in the stored address,
        // so the model has something to encode when it builds the queue.
        const QString spaced =
            m_fx->host.addFile(QString::fromUtf8("/audio/晨 1.wav"), test::makeWavTone(30, 440), "audio/wav")
                .toString(QUrl::PrettyDecoded);
        QVariantMap fav = row(4, "H4", "hymn-a", QString::fromUtf8("http://127.0.0.1:9/pic/谱 1.png"));
        fav.insert(K::url, spaced);
        // This address is already encoded, to show what a second encoding does: the percent sign
        // is itself escaped, so a%20b becomes a%2520b in the queue item.
        fav.insert(K::lyric1, "http://127.0.0.1:9/lrc/a%20b.lrc");
        fav.insert(K::artUri, QVariant()); // NULL: the empty text, the row stays
        store("collect", {fav});
        MessageLibraryModel model;
        model.setLibrary(Library::Collect);
        QVERIFY(waitLoaded(model));
        QCOMPARE(model.count(), 1);
        // A non-message favourite: number, artist and album; it still opens the message player.
        QCOMPARE(model.data(model.index(0), CatalogListModel::SubtitleRole).toString(), QString("H4 Speaker Album 4"));
        model.tap(0);
        QCOMPARE(AppRouter::instance().currentLocation(), QString("/play-message"));
        QVERIFY(startedFrom("collect"));
        // playbackItems() is what the model hands to the player. Checking it first and
        // currentSong() afterwards shows that the addresses pass through the player unchanged.
        const QVariantMap item = model.playbackItems().first().toMap();
        // Unlike url and lyric1, hymnPic is passed on as stored, with its space and Chinese
        // character left unencoded.
        QCOMPARE(item.value(K::hymnPic).toString(), QString::fromUtf8("http://127.0.0.1:9/pic/谱 1.png"));
        QCOMPARE(item.value(K::url).toString(), QUrl(spaced).toString(QUrl::FullyEncoded));
        QCOMPARE(item.value(K::lyric1).toString(), QString("http://127.0.0.1:9/lrc/a%2520b.lrc"));
        QCOMPARE(item.value(K::artUri).toString(), QString());
        const QVariantMap current = m_fx->hub->currentSong();
        QCOMPARE(current.value(K::hymnPic).toString(), item.value(K::hymnPic).toString());
        QCOMPARE(current.value(K::url).toString(), item.value(K::url).toString());
    }

    void messageSubtitleIsNumberAndPlace()
    {
        // Both "message-en" and the bare "message" count as messages and get number and place,
        // where the hymn favourite above gets number, artist and album. The history lists id 2
        // first, so index 0 is M2.
        store("played", {row(1, "M1", "message-en"), row(2, "M2", "message")});
        MessageLibraryModel model;
        model.setLibrary(Library::PlayHistory);
        QVERIFY(waitLoaded(model));
        QCOMPARE(model.data(model.index(0), CatalogListModel::SubtitleRole).toString(), QString("M2 Hall"));
        QCOMPARE(model.data(model.index(1), CatalogListModel::SubtitleRole).toString(), QString("M1 Hall"));
    }

    // Playlists

    void creatingPlaylists()
    {
        // This model starts loading when it is constructed; there is no library or name to set
        // first.
        MessagePlaylistModel page;
        QVERIFY(waitLoaded(page));
        const int depth = AppRouter::instance().depth();
        // Does what the dialog does: sets the name, then asks for the list to be added. It waits
        // each time, so the next name is checked against a list that already holds the previous
        // one.
        const auto create = [&](const QString &name) {
            page.setName(name);
            page.addList();
            return waitLoaded(page);
        };
        // Two spaces are a valid name and are stored untrimmed; only the empty text on the next
        // line is refused.
        QVERIFY(create("  "));
        QVERIFY(create(""));
        QCOMPARE(AppRouter::instance().depth(), depth); // the page stays
        QVERIFY(create("Mix"));
        QVERIFY(create("Mix"));
        QVERIFY(create("mix"));
        // Five attempts leave three lists: "" is refused, the second "Mix" is a duplicate, and
        // "mix" is a list of its own because names are compared with case.
        QCOMPARE(entriesOf(page), QList<PlaylistEntry>({{"  ", 0}, {"Mix", 0}, {"mix", 0}}));
        QCOMPARE(page.name(), QString("mix")); // the dialog opens again with the last name
        QStringList names;
        for (const SqlRow &r : table("playlist"))
            names << r.value(K::playlist).toString();
        QCOMPARE(names, QStringList({"  ", "Mix", "mix"}));
    }

    void aNameStoredTwiceIsListedTwice()
    {
        // Written straight to the table, because addList() refuses a duplicate and could not
        // produce this state.
        store("playlist", {{{K::playlist, "Twice"}}, {{K::playlist, "Twice"}}});
        // Items belong to a playlist by name alone. Each of the two entries called "Twice"
        // therefore counts both items, giving 2 and 2 rather than 1 and 1.
        store("plDetail", {{{K::playlist, "Twice"}, {K::number, "1"}}, {{K::playlist, "Twice"}, {K::number, "2"}}});
        MessagePlaylistModel page;
        QVERIFY(waitLoaded(page));
        QCOMPARE(entriesOf(page), QList<PlaylistEntry>({{"Twice", 2}, {"Twice", 2}}));
    }

    void addingAnItem_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("source"); // the table the row is copied from, "" for none
        QTest::addColumn<QString>("storedCategory");
        QTest::newRow("a message") << "message-zh"
                                   << "24-0101"
                                   << "message"
                                   << "message-zh";
        // 24-0909 is absent from the message table, so the row has to be found in the play
        // history.
        QTest::newRow("only in the history") << "message-zh"
                                             << "24-0909"
                                             << "played"
                                             << "message-zh";
        QTest::newRow("unknown number") << "message-zh"
                                        << "99-9999"
                                        << ""
                                        << "";
        // For a hymn the lookup goes by number only: the requested "hymn-x" exists nowhere, and
        // number 7 is found as hymn-b (id 31) ahead of hymn-c (id 32).
        QTest::newRow("a hymn takes the first hymn's category") << "hymn-x"
                                                                << "7"
                                                                << "hymns"
                                                                << "hymn-b";
        QTest::newRow("an unknown hymn") << "hymn-x"
                                         << "8"
                                         << ""
                                         << "";
    }
    void addingAnItem()
    {
        QFETCH(QString, category);
        QFETCH(QString, number);
        QFETCH(QString, source);
        QFETCH(QString, storedCategory);
        // All three tables are filled for each data row, so the lookup also has rows it must pass
        // over, such as 24-0202 or the second hymn 7.
        store("message", {messageRow(11, "24-0101"), messageRow(12, "24-0202")});
        store("played", {row(21, "24-0909")});
        store("hymns", {row(31, "7", "hymn-b", "http://127.0.0.1:9/pic/7.png"), row(32, "7", "hymn-c")});
        // The playlist has to exist before the page loads, because addSong(0) below refers to it
        // by its position.
        runSync(addPlayList("Mix"));
        MessagePlaylistAddModel page;
        page.setCategory(category);
        page.setNumber(number);
        QVERIFY(waitLoaded(page));
        page.addSong(0);
        QVERIFY(waitLoaded(page));
        page.addSong(0); // a second time: nothing more
        QVERIFY(waitLoaded(page));
        const SqlRows items = table("plDetail");
        // An unknown number adds nothing and leaves the count at 0. A known one gives 1 even after
        // two taps.
        QCOMPARE(entriesOf(page), QList<PlaylistEntry>({{"Mix", source.isEmpty() ? 0 : 1}}));
        if (source.isEmpty()) {
            QVERIFY(items.isEmpty());
            return;
        }
        QCOMPARE(items.size(), 1);
        const SqlRow stored = items.first();
        // The isEmpty() test in the loop keeps the first row with the number, which is the one the
        // model is expected to copy when two hymns share it.
        SqlRow origin;
        for (const SqlRow &r : table(source))
            if (r.value(K::number).toString() == number && origin.isEmpty())
                origin = r;
        QCOMPARE(stored.value(K::playlist).toString(), QString("Mix"));
        QCOMPARE(stored.value(K::category).toString(), storedCategory);
        // The copy gets an id of its own in plDetail; taking over the source's id could collide
        // with items copied from another table.
        QVERIFY(stored.value(K::id).toLongLong() != origin.value(K::id).toLongLong());
        // The message table has no hymnPic column, so that value must arrive as an empty text.
        // Comparing QVariants instead of their text also tells an empty text from a missing value.
        for (const QString &c : itemColumns()) {
            if (c == K::hymnPic && source == QLatin1String("message"))
                QCOMPARE(stored.value(c), QVariant(QString()));
            else
                QCOMPARE(stored.value(c), origin.value(c));
        }
    }

    void quickTapsAddOneRow()
    {
        store("message", {messageRow(11, "24-0101")});
        runSync(addPlayList("Mix"));
        MessagePlaylistAddModel page;
        page.setCategory("message-zh");
        page.setNumber("24-0101");
        QVERIFY(waitLoaded(page));
        // Both checks are queued before either insert could run.
        auto db = runSync(SqlManager::createDatabase());
        QSemaphore hold;
        // The semaphore starts at 0, so this job blocks the database until release() is called.
        // The lambda holds a reference to the local semaphore, which must outlive the job.
        auto held = db->run([&hold](SqlConnection &) {
            hold.acquire();
            return 0;
        });
        // No wait between the taps, unlike addingAnItem(): the second and third come while the
        // first is still undecided, so a check against the table alone would find no row for any
        // of them.
        page.addSong(0);
        page.addSong(0);
        page.addSong(0);
        // Must come before waitLoaded(), since the page's queries cannot finish while the job
        // above holds the database.
        hold.release();
        QVERIFY(waitLoaded(page));
        // A query queued behind everything else: once it returns, an extra insert left over from
        // the taps would have run too and would show in the count.
        runSync(db->query("SELECT 1"));
        QCOMPARE(table("plDetail").size(), 1);
        QCOMPARE(entriesOf(page), QList<PlaylistEntry>({{"Mix", 1}}));
    }

    void deletingAndClearingPlaylists()
    {
        store("message", {messageRow(11, "A"), messageRow(12, "B")});
        // The same two items go into both lists, so deleting "Mix" has to select by playlist name
        // and not by number.
        for (const QString &name : {QStringLiteral("Mix"), QStringLiteral("Other")}) {
            runSync(addPlayList(name));
            for (const QString &n : {QStringLiteral("A"), QStringLiteral("B")})
                QVERIFY(runSync(MessagePlaylistAddModel::addToPlaylist("message-zh", n, name)));
        }
        MessagePlaylistModel page;
        QVERIFY(waitLoaded(page));
        QCOMPARE(entriesOf(page), QList<PlaylistEntry>({{"Mix", 2}, {"Other", 2}}));
        page.remove(0);
        QVERIFY(waitLoaded(page));
        QCOMPARE(entriesOf(page), QList<PlaylistEntry>({{"Other", 2}}));
        for (const SqlRow &r : table("plDetail"))
            QCOMPARE(r.value(K::playlist).toString(), QString("Other"));
        // Creating the deleted name again shows that no old items come back with it: the new "Mix"
        // counts 0 and stands at the end, after "Other".
        page.setName("Mix");
        page.addList();
        QVERIFY(waitLoaded(page));
        QCOMPARE(entriesOf(page), QList<PlaylistEntry>({{"Other", 2}, {"Mix", 0}}));

        // Clearing on the detail page keeps the name; the list page shows 0 on return.
        page.open(0);
        // "Other" has moved up to row 0 since "Mix" was removed.
        QCOMPARE(AppRouter::instance().currentLocation(), QString("/PlaylistDetail/Other"));
        MessagePlaylistDetailModel detail;
        detail.setName("Other");
        QVERIFY(waitLoaded(detail));
        QCOMPARE(detail.count(), 2);
        // This clears through a second model, so the list page's model still holds its old count
        // of 2 until the return below makes it read again.
        detail.clean();
        QVERIFY(waitLoaded(detail));
        QCOMPARE(detail.count(), 0);
        AppRouter::instance().pop(); // onGoBack1
        QVERIFY(waitLoaded(page));
        // Retried because waitLoaded() may return before the reload triggered by the pop has
        // begun.
        QTRY_COMPARE(entriesOf(page), QList<PlaylistEntry>({{"Other", 0}, {"Mix", 0}}));
    }

    void removingAnItemRemovesItsNumberInEveryCategory()
    {
        // Number A exists in two categories, and both can be added to one playlist, since the
        // check for duplicates looks at category and number.
        store("message", {messageRow(11, "A", "message-zh"), messageRow(12, "A", "message-en"), messageRow(13, "B")});
        runSync(addPlayList("Mix"));
        runSync(addPlayList("Keep"));
        for (const auto &[cat, n] :
             QList<QPair<QString, QString>>{{"message-zh", "A"}, {"message-en", "A"}, {"message-zh", "B"}})
            QVERIFY(runSync(MessagePlaylistAddModel::addToPlaylist(cat, n, "Mix")));
        QVERIFY(runSync(MessagePlaylistAddModel::addToPlaylist("message-zh", "A", "Keep")));
        MessagePlaylistDetailModel detail;
        detail.setName("Mix");
        QVERIFY(waitLoaded(detail));
        QCOMPARE(numbersOf(detail.rows()), QStringList({"A", "A", "B"}));
        // Removing in a playlist goes by number alone, so one call takes both A rows. This differs
        // from MessageLibraryModel, where the category must match as well.
        detail.remove(0);
        QVERIFY(waitLoaded(detail));
        QCOMPARE(numbersOf(detail.rows()), QStringList({"B"}));
        QCOMPARE(table("plDetail").size(), 2); // "Keep" keeps its A
    }

    void detailPlaysInInsertionOrderUnderItsKey()
    {
        // The ids put the messages in the order C, A, B, and the playlist is filled as B, C, A.
        // The result can therefore be told apart from an order by source id or by number.
        store("message", {messageRow(11, "C"), messageRow(12, "A"), messageRow(13, "B")});
        runSync(addPlayList("Mix"));
        for (const QString &n : {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")})
            QVERIFY(runSync(MessagePlaylistAddModel::addToPlaylist("message-zh", n, "Mix")));
        MessagePlaylistDetailModel detail;
        detail.setName("Mix");
        QVERIFY(waitLoaded(detail));
        QCOMPARE(numbersOf(detail.rows()), QStringList({"B", "C", "A"}));
        QCOMPARE(detail.listKey(), QString("playlist-Mix"));
        // Row 1 is C in the playlist's order; by source id it would have been A.
        detail.tap(1);
        QCOMPARE(AppRouter::instance().currentLocation(), QString("/play-message"));
        QVERIFY(startedFrom("playlist-Mix"));
        QCOMPARE(m_fx->hub->currentSong().value(K::number).toString(), QString("C"));
        QCOMPARE(queueIds(m_fx->hub).size(), 3);
        QTRY_COMPARE(detail.markedRows(), QList<int>({1}));
    }

    void aRowWithoutTitleGetsTheEmptyText()
    {
        runSync(addPlayList("Mix"));
        // Written directly, with title, artUri and lyric2 left out, so that these columns are NULL
        // when the model reads the row.
        store("plDetail",
              {{{K::playlist, "Mix"}, {K::category, "message-zh"}, {K::number, "Z"}, {K::url, m_fx->audio}}});
        MessagePlaylistDetailModel detail;
        detail.setName("Mix");
        QVERIFY(waitLoaded(detail));
        const QVariantMap item = detail.playbackItems().first().toMap();
        // The comparison is between QVariants, so a NULL passed through as an invalid value would
        // fail here; the player's item must hold a text.
        QCOMPARE(item.value(K::title), QVariant(QString()));
        QCOMPARE(item.value(K::artUri), QVariant(QString()));
        QCOMPARE(item.value(K::lyric2), QVariant(QString()));
        // In a queue item this field carries the list key, "playlist-Mix", and not the stored name
        // "Mix".
        QCOMPARE(item.value(K::playlist).toString(), QString("playlist-Mix"));
    }

    // Names with characters that mean something in a path

    void playlistNameRoundTrips()
    {
        const QString name = QStringLiteral("a/b?c#d%e");
        store("message", {messageRow(11, "A"), messageRow(12, "B")});
        runSync(addPlayList(name));
        // A decoy: if the route cut the name at its slash, "a" would be opened, and that list
        // holds number A where the right one holds B.
        runSync(addPlayList("a"));
        QVERIFY(runSync(MessagePlaylistAddModel::addToPlaylist("message-zh", "B", name)));
        QVERIFY(runSync(MessagePlaylistAddModel::addToPlaylist("message-zh", "A", "a")));
        MessagePlaylistModel page;
        QVERIFY(waitLoaded(page));
        page.open(0);
        AppRouter &r = AppRouter::instance();
        // Resolving the current location follows the same way the page gets its properties, so
        // encoding by open() and decoding by the router are tested as a pair.
        const Router::Resolved resolved = r.resolve(r.currentLocation());
        QCOMPARE(resolved.page, QString("src/features/message/MessagePlaylistDetail.qml"));
        QCOMPARE(resolved.properties.value("name").toString(), name);
        MessagePlaylistDetailModel detail;
        detail.setName(resolved.properties.value("name").toString());
        QVERIFY(waitLoaded(detail));
        QCOMPARE(numbersOf(detail.rows()), QStringList({"B"}));
        detail.tap(0);
        QVERIFY(startedFrom("playlist-" + name));
        QTRY_COMPARE(detail.markedRows(), QList<int>({0}));
    }

    void albumNameRoundTrips()
    {
        store("hymns", {row(1, "1", "hymn-a"), row(2, "2", "hymn-a"), row(3, "3", "hymn-a")});
        auto db = runSync(SqlManager::createDatabase());
        // Ids 1 and 3 get the album "x/y" and id 2 gets "x", which again is what a name cut at the
        // slash would find.
        runSync(db->execute("UPDATE hymns SET album = 'x/y' WHERE id <> 2"));
        runSync(db->execute("UPDATE hymns SET album = 'x' WHERE id = 2"));
        HymnAlbumModel albums;
        QVERIFY(waitLoaded(albums));
        // Albums appear once each, in the order of their first hymn: "x/y" from id 1, then "x"
        // from id 2.
        QCOMPARE(albums.albums(), QStringList({"x/y", "x"}));
        albums.tap(0);
        AppRouter &r = AppRouter::instance();
        const Router::Resolved resolved = r.resolve(r.currentLocation());
        QCOMPARE(resolved.page, QString("src/features/hymn/HymnAlbumDetail.qml"));
        QCOMPARE(resolved.properties.value("album").toString(), QString("x/y"));
        HymnAlbumDetailModel detail;
        detail.setAlbum(resolved.properties.value("album").toString());
        QVERIFY(waitLoaded(detail));
        QCOMPARE(idsOf(detail.rows()), QList<qint64>({1, 3}));
        // Row 1 of the album is id 3, since id 2 belongs to the other album.
        detail.tap(1);
        QCOMPARE(r.currentLocation(), QString("/play-hymn"));
        QVERIFY(startedFrom("hymn-x/y"));
        QTRY_COMPARE(detail.markedRows(), QList<int>({1}));
        // The album list marks its row from the same playback: the album "x/y" is marked by the
        // key "hymn-x/y", and "x" must not match as a mere beginning of it.
        QTRY_VERIFY(albums.data(albums.index(0), HymnAlbumModel::MarkedRole).toBool());
        QVERIFY(!albums.data(albums.index(1), HymnAlbumModel::MarkedRole).toBool());
    }
};

// Runs on a plain QCoreApplication, so nothing these tests reach may need a window or other GUI
// classes.
QTEST_GUILESS_MAIN(TestLibraryLists)
#include "tst_library_lists.moc"
