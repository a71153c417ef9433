#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "bible_fixture.h"
#include "fake_service.h"
#include "features/bible/bible_page_state.h"
#include "features/bible/services/bible_db_service.h"
#include "platform/files/preferences.h"
#include "qml_test.h"
#include "route/app_route.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
namespace fx = orv::test::bible_fixture;

// The audio Bible reached as the application reaches it: the root view with its router, the
// registered services, the sample Bible databases, a push of "/biblePage". Any warning while
// the page and its sheets come up is a fault.
class TestBibleRoute : public test::QmlTest
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName("orvella");
        startApp();
        m_host = std::make_unique<test::FakeService>();
        for (const QString v : {"ckjv", "kjv"}) {
            for (const auto &f : fx::audioFiles(v))
                m_host->addFile(f.path, f.bytes, "audio/wav");
            fx::writeDatabase(BibleDbService::filePath(v), v, m_host->baseUrl().toString());
        }
        recordWarnings(test::WarningRecorder::Scope::Everything);
        openRootView();
    }
    void cleanupTestCase()
    {
        m_ui.reset();
        stopRecording();
    }

    void biblePageComesUpWithoutWarnings()
    {
        AppRouter &router = AppRouter::instance();
        QTRY_COMPARE(router.currentLocation(), QString("/"));

        router.push("/biblePage");
        QTRY_VERIFY(m_ui->item("biblePage"));
        QQuickItem *page = m_ui->item("biblePage");
        auto *state = qvariant_cast<BiblePageState *>(page->property("state"));
        QVERIFY(state);
        QTRY_VERIFY(!state->isLoading());
        QCOMPARE(state->currentBook(), QString("诗篇"));
        QCOMPARE(test::QmlWindow::find(page, "bibleVerseList")->property("count").toInt(), 6);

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
        checkNoWarnings();
    }

private:
    std::unique_ptr<test::FakeService> m_host;
};

QTEST_MAIN(TestBibleRoute)
#include "tst_bible_route.moc"
