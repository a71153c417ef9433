#include <QtTest>

#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include "platform/routing/router.h"
#include "route/app_pages.h"
#include "route/app_route.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;

// Every page the table names is a file of the module that the engine compiles: a page moved or
// renamed without its entry fails here, not when a user first opens it.
class TestAppPages : public QObject
{
    Q_OBJECT
private slots:
    void everyEntryIsAPageTheEngineLoads_data()
    {
        QTest::addColumn<QString>("page");
        const QMetaObject &meta = AppPages::staticMetaObject;
        AppPages pages;
        QSet<QString> seen;
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QString page = meta.property(i).read(&pages).toString();
            QVERIFY2(!seen.contains(page), qPrintable(page)); // one entry per page
            seen.insert(page);
            QTest::newRow(meta.property(i).name()) << page;
        }
        QCOMPARE(seen.size(), 17);
        // The route table's pages are not written twice.
        const RouteTable table = appRouteTable();
        for (const RouteDef &def : table.routes())
            QVERIFY2(!seen.contains(def.page), qPrintable(def.page));
    }
    void everyEntryIsAPageTheEngineLoads()
    {
        QFETCH(QString, page);
        QVERIFY(page.endsWith(QLatin1String(".qml")));
        QVERIFY2(Router::pageExists(page), qPrintable(page));
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine, Router::pageUrl(page));
        QTRY_VERIFY(!component.isLoading());
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    }

    // QML reads the same table: the singleton's values are the C++ ones.
    void qmlReadsTheTable()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Orvella\nQtObject { property string page: Pages.bibleReader }",
                          QUrl(QStringLiteral("qrc:/pages_probe.qml")));
        std::unique_ptr<QObject> probe(component.create());
        QVERIFY2(probe, qPrintable(component.errorString()));
        QCOMPARE(probe->property("page").toString(), AppPages::bibleReader());
    }

    void theRouterResolvesAnUnknownLocationToTheTablesPage()
    {
        QCOMPARE(AppRouter::instance().notFoundPage(), AppPages::notFound());
    }
};

QTEST_MAIN(TestAppPages)
#include "tst_app_pages.moc"
