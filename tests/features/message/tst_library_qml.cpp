/*
 * Starts the application once, fills its database, and then walks through the library, playlist
 * and hymn pages by route and click, comparing item texts and list counts. The view and the
 * database are shared by all tests and are not reset, so the tests depend on their order: one adds
 * an item to a playlist and the next expects to find it there. After each test cleanup() calls
 * checkBackHome(). Loading and drawing are asynchronous, so most results are polled with the QTRY
 * macros, and settle() is used before looking at a page just opened by a click.
 */
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/some_operate_sql.h"
#include "db_helpers/sql_manager.h"
#include "fake_service.h"
#include "qml_test.h"
#include "qml_window.h"
#include "route/app_route.h"
#include "test_home.h"

// A statically linked QML plugin must be referenced from C++ code; otherwise the linker may drop
// it and the engine would not find the module's types.
Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using orv::test::runSync;
namespace K = orv::ItemKey;

// The library and hymn pages in the running root view, offscreen: each loads from its route,
// reacts to clicks and raises no QML warning.
class TestLibraryQml : public test::QmlTest
{
    Q_OBJECT
    std::unique_ptr<test::FakeService> m_host;

    // Inside the shown page first (the pages below hold items of the same names).
    QQuickItem *inPage(const QString &name) const
    {
        // Searches from near to far: the page's own items, then its header, and finally the whole
        // view. A name that occurs on several stacked pages, such as appBarTitle, thus resolves to
        // the page on top.
        QQuickItem *page = m_ui->currentPage();
        QQuickItem *i = test::QmlWindow::find(page, name);
        if (!i && page)
            if (auto *header = page->property("header").value<QQuickItem *>())
                i = test::QmlWindow::find(header, name);
        return i ? i : m_ui->item(name);
    }
    QString textOf(const QString &name) const
    {
        QQuickItem *i = inPage(name);
        return i ? i->property("text").toString() : QStringLiteral("<none>");
    }
    static QVariantMap row(int id, const QString &number, const QString &category, const QString &album)
    {
        return {{K::id, id},
                {K::category, category},
                {K::number, number},
                {K::title, QString::fromUtf8("标题 %1").arg(id)},
                {K::artist, "Choir"},
                {K::album, album},
                {K::license, QString::fromUtf8("礼堂")},
                {K::url, "http://127.0.0.1:9/none.wav"}};
    }

private slots:
    void initTestCase()
    {
        // Comes first because the SqlManager fetched below is available from the service locator
        // only once the application has been set up.
        startApp();
        m_host = std::make_unique<test::FakeService>();
        SqlManager &sql = getIt().get<SqlManager>();
        QList<QVariantMap> messages;
        // Gives the numbers 70-0101 to 70-0103 with ids 1 to 3. The add page later looks up
        // 70-0102 among them.
        for (int i = 1; i <= 3; ++i) {
            QVariantMap m = row(i, QStringLiteral("70-010%1").arg(i), "message-zh", "1970");
            messages.append(m);
        }
        runSync(sql.insertBatch("message", messages));
        runSync(sql.insertBatch("collect", {row(1, "70-0101", "message-zh", "1970"), row(2, "9", "hymn-a", "A")}));
        runSync(sql.insertBatch("played",
                                {row(5, "70-0102", "message-zh", "1970"), row(6, "70-0103", "message-zh", "1970")}));
        // Album B holds ids 1 and 3 and album A holds id 2, so listing albums by first hymn puts B
        // ahead of A.
        runSync(sql.insertBatch("hymns",
                                {row(1, "1", "hymn-a", "B"), row(2, "2", "hymn-a", "A"), row(3, "3", "hymn-a", "B")}));
        runSync(addPlayList("a/b?c#d%e"));
        runSync(sql.insertBatch(
            "plDetail",
            {{{K::playlist, "a/b?c#d%e"}, {K::category, "message-zh"}, {K::number, "70-0101"}, {K::title, "T"}}}));
        // Opened last, so that the tables are already filled when the pages read them.
        openRootView();
    }
    // The view goes here, while m_host still exists; the host is destroyed later with the test
    // object.
    void cleanupTestCase() { m_ui.reset(); }
    void cleanup() { checkBackHome(); }

    void favouritesShowAndRemove()
    {
        QVERIFY(m_ui->open("/MessageCollect"));
        QCOMPARE(m_ui->currentPage()->objectName(), QString("messageCollect"));
        QCOMPARE(textOf("appBarTitle"), QString::fromUtf8("我的收藏"));
        QTRY_COMPARE(m_ui->countOf("libraryList"), 2);
        // Rows are created some time after the model reports its count, so the items inside them
        // are polled as well.
        QTRY_VERIFY(m_ui->item("rowCover"));
        QTRY_VERIFY(m_ui->item("rowButton1"));
        QVERIFY(m_ui->click("rowButton1"));
        QTRY_COMPARE(m_ui->countOf("libraryList"), 1);
    }

    void historyClearsFromItsMenu()
    {
        QVERIFY(m_ui->open("/playbackHistory"));
        QCOMPARE(m_ui->currentPage()->objectName(), QString("messagePlayHistory"));
        QTRY_COMPARE(m_ui->countOf("libraryList"), 2);
        // The covers belong to the favourites; the history uses the same list name but shows none.
        QVERIFY(!m_ui->item("rowCover"));
        // The menu has to be open before its entry can be found and clicked.
        QVERIFY(m_ui->click("libraryMenuButton"));
        QTRY_VERIFY(m_ui->item("libraryClean"));
        QCOMPARE(textOf("libraryClean"), QString::fromUtf8("清空列表"));
        QVERIFY(m_ui->click("libraryClean"));
        QTRY_COMPARE(m_ui->countOf("libraryList"), 0);
    }

    void playlistCreateDialogKeepsTheName()
    {
        QVERIFY(m_ui->open("/PlayList"));
        QCOMPARE(m_ui->currentPage()->objectName(), QString("messagePlaylist"));
        QTRY_COMPARE(m_ui->countOf("playlistList"), 1);
        QVERIFY(m_ui->click("playlistCreateTile"));
        QVERIFY(m_ui->settle());
        QQuickItem *field = m_ui->item("playlistNameField");
        QVERIFY(field);
        // Key events are sent to the window, which passes them to the item with active focus, so
        // typing before the field has it would lose letters.
        QTRY_VERIFY(field->hasActiveFocus());
        for (const char c : QByteArray("Mix"))
            QTest::keyClick(m_ui->window(), c);
        QVERIFY(m_ui->click("playlistCreateConfirm"));
        // The new list comes after the existing one, so playlistRow0 in the following tests still
        // means "a/b?c#d%e".
        QTRY_COMPARE(m_ui->countOf("playlistList"), 2);
        QTRY_VERIFY(!m_ui->item("playlistNameField")); // closed
        QVERIFY(m_ui->click("playlistCreateTile"));
        QTRY_VERIFY(m_ui->item("playlistNameField"));
        // The page keeps the last name entered, and opening the dialog again shows "Mix" rather
        // than an empty field.
        QCOMPARE(m_ui->item("playlistNameField")->property("text").toString(), QString("Mix"));
        QVERIFY(m_ui->click("playlistCreateCancel"));
        QTRY_VERIFY(!m_ui->item("playlistNameField"));
        QCOMPARE(m_ui->countOf("playlistList"), 2);
    }

    void playlistWithPathCharactersOpensItsOwnPage()
    {
        QVERIFY(m_ui->open("/PlayList"));
        QTRY_VERIFY(m_ui->item("playlistRow0"));
        QVERIFY(m_ui->click("playlistRow0"));
        QVERIFY(m_ui->settle());
        QCOMPARE(m_ui->currentPage()->objectName(), QString("messagePlaylistDetail"));
        // The name must reach the page whole; cut at the slash it would be "a", and the list below
        // would then be empty.
        QCOMPARE(m_ui->currentPage()->property("name").toString(), QString("a/b?c#d%e"));
        QTRY_COMPARE(m_ui->countOf("playlistDetailList"), 1);
        QCOMPARE(textOf("appBarTitle"), QString("a/b?c#d%e"));
    }

    void playlistAddCountsTheAddedItem()
    {
        // The route carries the number first and the category second.
        QVERIFY(m_ui->open("/PlayListAdd/70-0102/message-zh"));
        QCOMPARE(m_ui->currentPage()->objectName(), QString("messagePlaylistAdd"));
        QTRY_VERIFY(m_ui->item("playlistRow0"));
        QVERIFY(m_ui->click("playlistRow0"));
        // The list began with one item, 70-0101, so adding 70-0102 raises the displayed count to
        // 2.
        QTRY_COMPARE(textOf("playlistCount"), QString::fromUtf8("2 首信息录音"));
        // The delete button exists in the row but is hidden on this page, where a tap means
        // adding.
        QVERIFY(!m_ui->item("playlistDelete0")->isVisible());
    }

    // The playlist's own menu, made on its first tap, clears it.
    void playlistClearsFromItsMenu()
    {
        QVERIFY(m_ui->open("/PlayList"));
        QTRY_VERIFY(m_ui->item("playlistRow0"));
        QVERIFY(m_ui->click("playlistRow0"));
        QVERIFY(m_ui->settle());
        // Two items: 70-0101 from initTestCase() and 70-0102 from the test before. Run alone, this
        // test would find just one.
        QTRY_COMPARE(m_ui->countOf("playlistDetailList"), 2);
        QVERIFY(!m_ui->item("playlistClean"));
        QVERIFY(m_ui->click("playlistMenuButton"));
        QTRY_VERIFY(m_ui->item("playlistClean"));
        QVERIFY(m_ui->click("playlistClean"));
        QTRY_COMPARE(m_ui->countOf("playlistDetailList"), 0);
    }

    void hymnTabsAndAlbumDetail()
    {
        QVERIFY(m_ui->open("/Hymn"));
        QCOMPARE(m_ui->currentPage()->objectName(), QString("hymnView"));
        QTRY_COMPARE(m_ui->countOf("hymnListAll"), 3);
        QVERIFY(m_ui->click("hymnTab1"));
        QVERIFY(m_ui->settle());
        // Leaving the tab removes the full list from the view instead of merely hiding it.
        QVERIFY(!m_ui->item("hymnListAll"));
        QTRY_COMPARE(m_ui->countOf("hymnAlbum"), 2);
        // Row 0 is album B, with the hymns 1 and 3, hence the two rows expected on its page.
        QVERIFY(m_ui->click("albumRow0"));
        QVERIFY(m_ui->settle());
        QCOMPARE(m_ui->currentPage()->objectName(), QString("hymnAlbumDetail"));
        QTRY_COMPARE(m_ui->countOf("albumDetailList"), 2);
        QTRY_VERIFY(m_ui->item("catalogRow0"));
        // Looks inside this one row, because each row has an item called rowSubtitle. Artist and
        // album are joined with two spaces.
        QCOMPARE(m_ui->item("catalogRow0")->findChild<QQuickItem *>("rowSubtitle")->property("text").toString(),
                 QString("Choir  B"));
    }

    void fixedDetailItemAndProjection()
    {
        QVERIFY(m_ui->open("/hymnDetailPage"));
        QCOMPARE(m_ui->currentPage()->objectName(), QString("hymnDetailPage"));
        // The bar's title has a leading space, while the projection page shows the same title
        // without it.
        QCOMPARE(textOf("appBarTitle"), QString(" uio"));
        QCOMPARE(textOf("noScoreText"), QString::fromUtf8("暂无歌谱图片"));
        QVERIFY(m_ui->item("noScoreText")->isVisible());
        QVERIFY(m_ui->click("detailPlay")); // does nothing
        QVERIFY(m_ui->click("lyricTab"));
        QVERIFY(m_ui->settle());
        QCOMPARE(textOf("detailLyricText"), QString::fromUtf8("暂无歌词文本"));
        QVERIFY(m_ui->click("projectionButton"));
        QVERIFY(m_ui->settle());
        QCOMPARE(m_ui->currentPage()->objectName(), QString("hymnProjectionPage"));
        QCOMPARE(textOf("projectionTitle"), QString("uio"));
        QCOMPARE(textOf("projectionText"), QString::fromUtf8("暂无歌词文本"));
        QQuickItem *text = m_ui->item("projectionText");
        QCOMPARE(text->property("font").value<QFont>().pixelSize(), 36);
        // Every line 1.6 × the size high, also for Chinese (whose fonts' own lines are taller).
        QCOMPARE(text->implicitHeight(), 1.6 * 36);
        QVERIFY(m_ui->click("textIncrease"));
        // One click adds 4 pixels, and the line height follows the new size: 1.6 × 40 = 64.
        QTRY_COMPARE(text->property("font").value<QFont>().pixelSize(), 40);
        QCOMPARE(text->implicitHeight(), 1.6 * 40);
        // The detail page and the projection page lie on top of the page below them, which makes
        // 3.
        QCOMPARE(AppRouter::instance().depth(), 3);
    }

    void unloadableScoreShowsTheIcon()
    {
        // Pushed by file with an item of its own, since the route used above shows a fixed item
        // without a score.
        AppRouter::instance().pushPage(
            "src/features/hymn/HymnDetailPage.qml",
            {{"item", QVariantMap{{"title", "T"}, {"hymnPic", m_host->baseUrl().toString() + "/pic/none.png"}}}});
        QVERIFY(m_ui->settle());
        QCOMPARE(m_ui->currentPage()->objectName(), QString("hymnDetailPage"));
        // An address that fails to load is a different case from having none: the icon appears and
        // the "no score" text stays hidden.
        QTRY_VERIFY(m_ui->item("scoreBroken")->isVisible());
        QVERIFY(!m_ui->item("noScoreText")->isVisible());
    }
};

// Unlike the model tests, this one needs a GUI application, because it shows a window and sends it
// key events.
QTEST_MAIN(TestLibraryQml)
#include "tst_library_qml.moc"
