#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "features/read/data/annotation_dao.h"
#include "features/read/data/read_db_paths.h"
#include "features/read/data/user_annotation_db.h"
#include "features/read/sermon/sermon_reader_state.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "qml_test.h"
#include "qml_window.h"
#include "read_fixture.h"
#include "route/app_pages.h"
#include "route/app_route.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using orv::test::runSync;
namespace rf = orv::test::read_fixture;

// The sermon reader as the reading home opens it, in the running root view (offscreen): pushed
// onto the router's stack and left with its Back button, as often as a reader comes and goes.
class TestSermonRoute : public test::QmlTest
{
    Q_OBJECT

    static std::optional<qint64> savedBlock() { return runSync(AnnotationDao::getSermonLastBlock("zh", "20010101")); }
    static qint64 historyRows()
    {
        auto db = runSync(UserAnnotationDb::instance());
        return runSync(db->query("SELECT COUNT(*) AS n FROM reading_history")).first().value("n").toLongLong();
    }
    // The reader page pushed as from the reading home, its view's restore done.
    SermonReaderState *open()
    {
        AppRouter::instance().pushPage(AppPages::sermonReader(), {{"lang", "zh"}});
        if (!m_ui->settle())
            return nullptr;
        QQuickItem *view = nullptr;
        const auto viewShown = [&] {
            QQuickItem *page = m_ui->item("sermonReaderPage");
            view = page ? page->property("readerView").value<QQuickItem *>() : nullptr;
            return view != nullptr;
        };
        if (!QTest::qWaitFor(viewShown, 10000))
            return nullptr;
        auto *st = view->property("readerState").value<SermonReaderState *>();
        if (!st || !QTest::qWaitFor([st] { return st->restoreDone(); }, 10000))
            return nullptr;
        return st;
    }
    // Back, by the page's own button, until the page is gone.
    bool back()
    {
        QQuickItem *page = m_ui->item("sermonReaderPage");
        auto *header = page ? page->property("header").value<QQuickItem *>() : nullptr;
        QQuickItem *button = header ? test::QmlWindow::find(header, "backButton") : nullptr;
        if (!button)
            return false;
        m_ui->click(button);
        return QTest::qWaitFor([this] { return !m_ui->item("sermonReaderPage"); }, 10000) && m_ui->settle();
    }
    // The row 10 % below the list's top, where the restore puts its block.
    static int blockAtRestorePlace(QQuickItem *list, SermonReaderState *st)
    {
        int row = -1;
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, list->width() / 2),
                                  Q_ARG(qreal, list->property("contentY").toReal() + list->height() * 0.1 + 8));
        return st->blocks()->blockNumberAt(row);
    }

private slots:
    void initTestCase()
    {
        startApp();
        Preferences::instance().setString("message_zh_url", "http://127.0.0.1:9/message-zh.db");
        QStringList blocks;
        for (int i = 1; i <= 400; ++i)
            blocks << QStringLiteral("第%1段：神的恩典够我们用，因为祂的能力在人的软弱上显得完全。").arg(i);
        rf::MessageDb db;
        db.sermons = {rf::SermonRow{1, "20010101", "长篇", "2001年1月1日", "010101", "山城", blocks}};
        rf::writeMessageDatabase(ReadDbPaths::sermonFile("zh"), db, rf::Tokenizer::Trigram);
        openRootView();
    }
    void cleanupTestCase() { m_ui.reset(); }
    void init()
    {
        auto db = runSync(UserAnnotationDb::instance());
        runSync(db->execute("DELETE FROM reading_history"));
    }
    void cleanup() { checkBackHome(); }

    // Opened at the block last read and left again, four times over: each opening shows that
    // block and leaves it saved as it was. The restore leaves the block a little below the top,
    // where a save would take the block above it.
    void reopeningKeepsTheSavedBlock()
    {
        runSync(AnnotationDao::upsertSermonHistory("zh", "20010101", 142));
        for (int opening = 1; opening <= 4; ++opening) {
            SermonReaderState *st = open();
            QVERIFY(st);
            QCOMPARE(st->initialBlock(), 142);
            QCOMPARE(blockAtRestorePlace(m_ui->item("sermonBlockList"), st), 142);
            QVERIFY(back());
            QCOMPARE(savedBlock(), std::optional<qint64>(142));
        }
    }

    // With no block read yet a long sermon opens at its top, its title in view, and opening it
    // and going back writes no reading place: it is not listed under "Recently read".
    void openingAndLeavingSavesNothing()
    {
        SermonReaderState *st = open();
        QVERIFY(st);
        QCOMPARE(st->dateCode(), QString("20010101"));
        QVERIFY(m_ui->waitForFrame());
        QQuickItem *list = m_ui->item("sermonBlockList");
        QQuickItem *title = m_ui->item("sermonTitle");
        QVERIFY(title && title->isVisible());
        QVERIFY(list->property("atYBeginning").toBool());
        const double top = title->mapToItem(list, QPointF(0, 0)).y();
        QVERIFY2(top >= 0 && top < 40, qPrintable(QString::number(top)));
        QVERIFY(back());
        QCOMPARE(historyRows(), qint64(0));

        AppRouter::instance().pushPage(AppPages::sermonLibrary(), {{"lang", "zh"}});
        QTRY_VERIFY(m_ui->item("librarySermon:20010101") && m_ui->item("librarySermon:20010101")->isVisible());
        QVERIFY(!m_ui->item("librarySermon:20010101:recent"));
    }
};

QTEST_MAIN(TestSermonRoute)
#include "tst_sermon_route.moc"
