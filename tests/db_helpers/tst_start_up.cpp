/*
 * Checks what the application sets up at its start: the service registry, which must hand out one
 * object per type, and the default preferences, which are written on the first start only.
 * Dropping the Preferences instance within a test plays the part of a restart, since the next
 * access has to read the stored values again. The stored file is also compared as JSON, because
 * its keys and texts must stay readable for existing users.
 */
#include <QtTest>

#include <QJsonDocument>
#include <QJsonObject>

#include "app/service_setup.h"
#include "common/service_locator.h"
#include "db_helpers/sql_manager.h"
#include "db_helpers/sys_init.h"
#include "features/read/data/sermon_db_service.h"
#include "platform/files/preferences.h"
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
        // The old instance goes before the home is replaced, so the values of one test cannot be
        // carried into the next.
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
        // Addresses are compared, as equal contents would not prove that it is the same object.
        SqlManager *a = &getIt().get<SqlManager>();
        QCOMPARE(&getIt().get<SqlManager>(), a);
        SermonDbService *s = &getIt().get<SermonDbService>();
        QCOMPARE(&getIt().get<SermonDbService>(), s);
        // Registered again (as after a reset between test cases), the entry is the same service.
        SermonDbService::registerIn(getIt());
        QCOMPARE(&getIt().get<SermonDbService>(), s);
        QCOMPARE(s->lang(), QString("zh"));
    }

    // The first start writes the defaults and the hasSettings flag; the second finds the flag and
    // leaves everything alone, even a key that has been removed.
    void defaultsOnceThenNothing()
    {
        runSync(initSettings());
        Preferences &p = Preferences::instance();
        const auto &d = startupDefaults();
        // Nineteen text pairs. hasSettings is not among them and is written as a bool, so the
        // stored file has twenty members.
        QCOMPARE(d.size(), 19);
        QCOMPARE(d.first().first, QString("messageVersion"));
        QCOMPARE(d.last().first, QString("kjvBibleUrl"));
        for (const auto &kv : d)
            QCOMPARE(p.getString(kv.first), std::optional<QString>(kv.second));
        QCOMPARE(p.getBool("hasSettings"), std::optional<bool>(true));
        QCOMPARE(p.getString("activeStyleHeight"), std::optional<QString>("1.5"));

        // One value changed and one key removed: a second start that filled in gaps would bring
        // "cache" back.
        p.setString("themeMode", "dark");
        p.remove("cache");
        Preferences::resetInstance();
        // The spy must watch the new instance, so it is made after the reset, and before
        // initSettings so that no write escapes it.
        QSignalSpy spy(&Preferences::instance(), &Preferences::changed);
        runSync(initSettings());
        QCOMPARE(spy.count(), 0); // a second start writes nothing
        QCOMPARE(Preferences::instance().getString("themeMode"), std::optional<QString>("dark"));
        QVERIFY(!Preferences::instance().contains("cache"));
    }

    // The file a first start leaves, member by member: the keys and texts users' files hold.
    void defaultsAsStored()
    {
        runSync(initSettings());
        QFile f(m_home->preferencesFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject stored = QJsonDocument::fromJson(f.readAll()).object();
        const QJsonObject expected{
            {"messageVersion", "0.0.0"},
            {"source", "32k"},
            {"themeMode", "system"},
            {"language", "zh"},
            {"cache", "close"},
            {"noteListen", "open"},
            {"listenTransfer", "nothing"},
            {"listenTransferDate", "000"},
            {"sysFontFamily", "system"},
            {"activeStyleFontSize", "18"},
            {"activeStyleHeight", "1.5"},
            {"textStyleFontSize", "18"},
            {"translationStyleFontSize", "18"},
            {"contentAlignment", "CrossAxisAlignment.start"},
            {"lineTextAlign", "TextAlign.left"},
            {"ckjvBibleVer", ""},
            {"ckjvBibleUrl", ""},
            {"kjvBibleVer", ""},
            {"kjvBibleUrl", ""},
            {"hasSettings", true},
        };
        // QJsonObject comparison ignores the order of members, so the order is checked separately
        // below on startupDefaults.
        QCOMPARE(stored, expected);
        QStringList order;
        for (const auto &kv : startupDefaults())
            order << kv.first;
        QCOMPARE(order,
                 QStringList({"messageVersion", "source", "themeMode", "language", "cache", "noteListen",
                              "listenTransfer", "listenTransferDate", "sysFontFamily", "activeStyleFontSize",
                              "activeStyleHeight", "textStyleFontSize", "translationStyleFontSize", "contentAlignment",
                              "lineTextAlign", "ckjvBibleVer", "ckjvBibleUrl", "kjvBibleVer", "kjvBibleUrl"}));
    }

    // The flag counts only as a bool. With the text "true" the start is treated as a first one, so
    // "32ke" is overwritten by the default "32k" and the flag is stored again as a bool.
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
