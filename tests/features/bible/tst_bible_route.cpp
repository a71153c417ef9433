#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "app/root_view.h"
#include "bible_fixture.h"
#include "app/service_setup.h"
#include "common/service_locator.h"
#include "fake_service.h"
#include "features/bible/bible_page_state.h"
#include "features/bible/services/bible_db_service.h"
#include "platform/preferences.h"
#include "route/app_route.h"
#include "qml_warnings.h"
#include "test_home.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using orv::test::runSync;
namespace fx = orv::test::bible_fixture;
using fx::findItem;

namespace {

} // namespace

// The audio Bible reached as the application reaches it: the root view with its router, the
// registered services, the sample Bible databases, a push of "/biblePage". Any warning while
// the page and its sheets come up is a fault.
class TestBibleRoute : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::WarningRecorder> m_warnings;

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName("orvella");
        runSync(setupServiceLocator());
        for (const QString v : {"ckjv", "kjv"}) {
            for (const auto &f : fx::audioFiles(v))
                m_host.addFile(f.path, f.bytes, "audio/wav");
            fx::writeDatabase(BibleDbService::filePath(v), v, m_host.baseUrl().toString());
        }
        m_warnings = std::make_unique<test::WarningRecorder>(test::WarningRecorder::Scope::Everything);
    }
    void cleanupTestCase() { m_warnings.reset(); }

    void biblePageComesUpWithoutWarnings()
    {
        QQmlApplicationEngine engine;
        prepareRootView(engine);
        engine.load(QUrl("qrc:/Orvella/src/app/Main.qml"));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        AppRouter &router = AppRouter::instance();
        QTRY_COMPARE(router.currentLocation(), QString("/"));

        router.push("/biblePage");
        QTRY_VERIFY(findItem(window->contentItem(), "biblePage"));
        QQuickItem *page = findItem(window->contentItem(), "biblePage");
        auto *state = qvariant_cast<BiblePageState *>(page->property("state"));
        QVERIFY(state);
        QTRY_VERIFY(!state->isLoading());
        QCOMPARE(state->currentBook(), QString("诗篇"));
        QCOMPARE(findItem(page, "bibleVerseList")->property("count").toInt(), 6);

        // Both sheets once, so every binding in them is evaluated.
        for (const char *name : {"biblePickerSheet", "bibleOptionsSheet"}) {
            QObject *sheet = page->findChild<QObject *>(name);
            QVERIFY(sheet);
            QMetaObject::invokeMethod(sheet, "openFor", Q_ARG(QVariant, QVariant::fromValue(state)));
            QTRY_VERIFY(sheet->property("opened").toBool());
            QMetaObject::invokeMethod(sheet, "close");
            QTRY_VERIFY(!sheet->property("visible").toBool());
        }

        router.pop();
        QTRY_COMPARE(router.currentLocation(), QString("/"));
        QVERIFY2(m_warnings->warnings().isEmpty(), qPrintable(m_warnings->warnings().join('\n')));
    }

private:
    test::TestHome m_home;
    test::FakeService m_host;
};

QTEST_MAIN(TestBibleRoute)
#include "tst_bible_route.moc"
