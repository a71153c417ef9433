/*
 * Drives the message pages by clicking items found by name, then reads back their properties, row
 * counts and the current route. initTestCase() starts the app, stores six messages and then opens
 * the root view; the tests share that window and database. A test that stores something of its own
 * therefore has to remove it, while the step back to the home page is left to cleanup().
 */
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/sql_manager.h"
#include "playback_fixture.h"
#include "qml_test.h"
#include "qml_window.h"
#include "route/app_route.h"
#include "test_home.h"

// Refers to the QML module's plugin class, so that a statically linked module is kept by the
// linker and its types get registered.
Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using orv::test::runSync;
namespace K = orv::ItemKey;

// The catalog pages in the running root view, offscreen: tabs, lists, search and year detail
// load, react to clicks and typing, and raise no QML warning.
class TestMessageQml : public test::QmlTest
{
    Q_OBJECT


private slots:
    void initTestCase()
    {
        startApp();
        QList<QVariantMap> rows;
        // Gives the numbers 70-0101 to 70-0106, padded to two digits, with three messages in each
        // of two years. The slash in the second year tests that it survives the route to the
        // detail page.
        for (int i = 1; i <= 6; ++i)
            rows.append({{K::id, i},
                         {K::category, "message-zh"},
                         {K::number, QStringLiteral("70-01%1").arg(i, 2, 10, QLatin1Char('0'))},
                         {K::title, QString::fromUtf8("信息 %1").arg(i)},
                         {K::album, i <= 3 ? "1970" : "1971/72"},
                         {K::license, QString::fromUtf8("礼堂")},
                         {K::url, "http://127.0.0.1:9/none.wav"}});
        // Stored before the root view opens, so the pages find a filled catalog on their first
        // load.
        runSync(getIt().get<SqlManager>().insertBatch("message", rows));
        openRootView();
    }
    void cleanupTestCase() { m_ui.reset(); }
    // Runs after each test, passed or failed; yearRowOpensItsDetail(), for one, ends on the detail
    // page and relies on it.
    void cleanup() { checkBackHome(); }

    void playTabShowsTheProgress()
    {
        QVERIFY(m_ui->item("messagePage"));
        QVERIFY(m_ui->item("messagePlaySetting"));
        QQuickItem *text = m_ui->item("progressText");
        QVERIFY(text);
        // The count arrives asynchronously, so the text is polled: six messages, none marked as
        // listened.
        QTRY_COMPARE(text->property("text").toString(), QString::fromUtf8("中文信息 已听 0/6"));
        for (int i = 0; i < 5; ++i)
            QVERIFY(m_ui->item(QStringLiteral("playEntry%1").arg(i)));
    }

    void tabsChangeByTapOnly()
    {
        QVERIFY(m_ui->click("messageTab1"));
        QVERIFY(m_ui->settle());
        QVERIFY(m_ui->item("messageListAll"));
        // The page of the tab that was left must no longer be found, so the lookups in this test
        // really tell the tabs apart.
        QVERIFY(!m_ui->item("messagePlaySetting"));
        QTRY_COMPARE(m_ui->countOf("allList"), 6);
        QVERIFY(m_ui->click("messageTab2"));
        QVERIFY(m_ui->settle());
        QVERIFY(m_ui->item("messageListYear"));
        // One row for each distinct year, not for each message.
        QTRY_COMPARE(m_ui->countOf("messageListYear"), 2);
        QVERIFY(m_ui->click("messageTab0"));
        QVERIFY(m_ui->settle());
        QVERIFY(m_ui->item("messagePlaySetting"));
    }

    // The row menu is made on its first tap; its first action adds that row to the favourites,
    // its second opens the playlist choice for that row.
    void rowMenuAddsTheRow()
    {
        QVERIFY(m_ui->click("messageTab1"));
        QVERIFY(m_ui->settle());
        QTRY_COMPARE(m_ui->countOf("allList"), 6);
        QTRY_VERIFY(m_ui->item("rowMenuButton"));
        // Checked before the first click, to show that the menu does not exist until it is asked
        // for.
        QVERIFY(!m_ui->item("rowMenu"));
        QVERIFY(m_ui->click("rowMenuButton"));
        QTRY_VERIFY(m_ui->item("rowMenuFavorite"));
        QVERIFY(m_ui->click("rowMenuFavorite"));
        SqlManager &sql = getIt().get<SqlManager>();
        // The click returns before the row is written, so the table is polled until it holds
        // exactly one favourite.
        QTRY_COMPARE(runSync(sql.queryListState("collect")).size(), 1);
        QVERIFY(m_ui->settle());
        QVERIFY(m_ui->click("rowMenuButton"));
        QTRY_VERIFY(m_ui->item("rowMenuPlaylistAdd"));
        QVERIFY(m_ui->click("rowMenuPlaylistAdd"));
        QVERIFY(m_ui->settle());
        // Only the prefix is compared; the rest of the location depends on the row.
        QVERIFY(AppRouter::instance().currentLocation().startsWith("/PlayListAdd/"));
        // The database is shared by the tests, so the favourite is taken out again.
        runSync(sql.deleteAll("collect"));
    }

    void yearRowOpensItsDetail()
    {
        QVERIFY(m_ui->click("messageTab2"));
        QVERIFY(m_ui->settle());
        QTRY_VERIFY(m_ui->item("yearRow0"));
        QVERIFY(m_ui->click("yearRow0")); // "1971/72", newest first
        QVERIFY(m_ui->settle());
        QCOMPARE(m_ui->currentPage()->objectName(), QString("messageListYearDetail"));
        QCOMPARE(m_ui->currentPage()->property("year").toString(), QString("1971/72"));
        // Messages 4, 5 and 6 carry this year.
        QTRY_COMPARE(m_ui->countOf("yearList"), 3);
        QVERIFY(m_ui->item("yearFilter"));
    }

    void searchFindsAndClears()
    {
        QVERIFY(m_ui->click("messageSearchAction"));
        QVERIFY(m_ui->settle());
        QCOMPARE(m_ui->currentPage()->objectName(), QString("messageSearch"));
        QQuickItem *field = m_ui->item("searchField");
        QVERIFY(field);
        QCOMPARE(field->property("placeholderText").toString(), QString::fromUtf8("搜索"));
        // The hint's line stands level with the back arrow.
        QQuickItem *back = m_ui->item("searchBack");
        QVERIFY(back);
        // The cursor rectangle of the still empty field is in the field's own coordinates, so its
        // centre and that of the arrow are both mapped to the scene. Half a pixel of difference is
        // allowed for rounding.
        const QRectF line = field->property("cursorRectangle").toRectF();
        const double offset =
            field->mapToScene(line.center()).y() - back->mapToScene(QPointF(0, back->height() / 2)).y();
        QVERIFY2(qAbs(offset) <= 0.5, qPrintable(QString::number(offset)));
        field->forceActiveFocus();
        // Sets the text directly instead of sending keys. The full number fits just the third
        // message, hence one row.
        field->setProperty("text", QStringLiteral("70-0103"));
        QTRY_COMPARE(m_ui->countOf("searchList"), 1);
        QTRY_VERIFY(m_ui->item("searchRow0"));
        QVERIFY(m_ui->click("searchClear"));
        QTRY_COMPARE(m_ui->countOf("searchList"), 0);
        QVERIFY(m_ui->click("searchBack"));
        QVERIFY(m_ui->settle());
        // Depth 1 is the home page alone: the back arrow has closed the search page.
        QCOMPARE(AppRouter::instance().depth(), 1);
    }
};

// Starts a GUI application, which the Qt Quick window needs.
QTEST_MAIN(TestMessageQml)
#include "tst_message_qml.moc"
