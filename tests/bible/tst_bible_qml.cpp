/*
 * Creates the Bible QML screens from the resources built into the test and, for the page, compares
 * its list with a fixture database. The setup prepares playback, the Bible service and the
 * database file once, before a component is created, and the tests then share one QML engine.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "audio_helpers/page_manager.h"
#include "bible_fixture.h"
#include "common/service_locator.h"
#include "features/bible/bible_page_state.h"
#include "features/bible/bible_queue_restore.h"
#include "features/bible/services/bible_db_service.h"
#include "playback_fixture.h"

// Links the statically built QML module in; nothing else here refers to its symbols, so the linker
// could otherwise leave it out.
Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
namespace fx = orv::test::bible_fixture;

// The Bible screens load offscreen and show what their state objects hold.
class TestBibleQml : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_playback = std::make_unique<test::PlaybackFixture>();
        getIt().registerLazySingleton<BibleDbService>([] { return &BibleDbService::instance(); });
        fx::writeDatabase(BibleDbService::filePath("ckjv"), "ckjv", "http://127.0.0.1:9");
        m_engine.addImportPath("qrc:/");
    }

    void screensLoad_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("page") << "BiblePage.qml";
        QTest::newRow("fullscreen") << "BibleLyricFullscreen.qml";
        QTest::newRow("lyric view") << "BibleLyricView.qml";
    }
    void screensLoad()
    {
        QFETCH(QString, file);
        QQmlComponent c(&m_engine, QUrl("qrc:/Orvella/src/features/bible/" + file));
        std::unique_ptr<QObject> o(c.create());
        QVERIFY2(o, qPrintable(c.errorString()));
    }

    void pageShowsTheVerseList()
    {
        QQuickWindow window;
        QQmlComponent c(&m_engine, QUrl("qrc:/Orvella/src/features/bible/BiblePage.qml"));
        std::unique_ptr<QObject> o(c.create());
        QVERIFY2(o, qPrintable(c.errorString()));
        auto *page = qobject_cast<QQuickItem *>(o.get());
        // The root item is declared after the window, so it is destroyed before the window whose
        // content item is its parent.
        page->setParentItem(window.contentItem());
        page->setSize(QSizeF(400, 700));
        auto *list = page->findChild<QQuickItem *>("bibleVerseList");
        QVERIFY(list);
        // Polls while the event loop runs, so the list may fill some time after the page is
        // created.
        QTRY_COMPARE(list->property("count").toInt(), 6);
        QVERIFY(list->isVisible());
    }

private:
    std::unique_ptr<test::PlaybackFixture> m_playback;
    // Declared after the fixture and so destroyed before it.
    QQmlEngine m_engine;
};

QTEST_MAIN(TestBibleQml)
#include "tst_bible_qml.moc"
