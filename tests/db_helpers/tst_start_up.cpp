#include <QtTest>

#include "app/service_setup.h"
#include "common/service_locator.h"
#include "db_helpers/sql_manager.h"
#include "db_helpers/sys_init.h"
#include "features/read/data/sermon_db_service.h"
#include "platform/preferences.h"
#include "test_home.h"

using namespace orv;
using orv::test::runSync;

class TestStartUp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QCoreApplication::setApplicationName("orvella"); }
    void init()
    {
        Preferences::resetInstance();
        m_home = std::make_unique<test::TestHome>();
    }
    void cleanup()
    {
        Preferences::resetInstance();
        runSync(SqliteDatabase::closeAll());
    }

    void registryHandsOutOneInstanceEach()
    {
        runSync(setupServiceLocator());
        SqlManager *a = &getIt().get<SqlManager>();
        QCOMPARE(&getIt().get<SqlManager>(), a);
        SermonDbService *s = &getIt().get<SermonDbService>();
        QCOMPARE(&getIt().get<SermonDbService>(), s);
        // Registered again (as after a reset between test cases), the entry is the same service.
        SermonDbService::registerIn(getIt());
        QCOMPARE(&getIt().get<SermonDbService>(), s);
        QCOMPARE(s->lang(), QString("zh"));
    }

    void defaultsOnceThenNothing()
    {
        runSync(initSettings());
        Preferences &p = Preferences::instance();
        const auto &d = startupDefaults();
        QCOMPARE(d.size(), 19);
        QCOMPARE(d.first().first, QString("messageVersion"));
        QCOMPARE(d.last().first, QString("kjvBibleUrl"));
        for (const auto &kv : d)
            QCOMPARE(p.getString(kv.first), std::optional<QString>(kv.second));
        QCOMPARE(p.getBool("hasSettings"), std::optional<bool>(true));
        QCOMPARE(p.getString("activeStyleHeight"), std::optional<QString>("1.5"));

        p.setString("themeMode", "dark");
        p.remove("cache");
        Preferences::resetInstance();
        QSignalSpy spy(&Preferences::instance(), &Preferences::changed);
        runSync(initSettings());
        QCOMPARE(spy.count(), 0); // a second start writes nothing
        QCOMPARE(Preferences::instance().getString("themeMode"), std::optional<QString>("dark"));
        QVERIFY(!Preferences::instance().contains("cache"));
    }

    void hasSettingsOfAnotherTypeCountsAsAbsent()
    {
        Preferences::instance().setString("hasSettings", "true");
        Preferences::instance().setString("source", "32ke");
        runSync(initSettings());
        QCOMPARE(Preferences::instance().getString("source"), std::optional<QString>("32k"));
        QCOMPARE(Preferences::instance().getBool("hasSettings"), std::optional<bool>(true));
    }

private:
    std::unique_ptr<test::TestHome> m_home;
};

QTEST_GUILESS_MAIN(TestStartUp)
#include "tst_start_up.moc"
