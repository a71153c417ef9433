#include <QtTest>

#include "common/app_options.h"
#include "db_helpers/boot_load.h"
#include "db_helpers/sql_manager.h"
#include "db_helpers/sys_init.h"
#include "platform/http_client.h"
#include "platform/preferences.h"
#include "test_home.h"

#include <QProcess>

using namespace orv;
using orv::test::runSync;

// The sample service as run.sh starts it: a real process on a free port, its port in a file.
class TestSampleService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QCoreApplication::setApplicationName("orvella"); }

    void theAppLoadsEverythingFromIt()
    {
        const QString exe = QCoreApplication::applicationDirPath()
                          + "/../tools/sample_service/orvella-sample-service";
        if (!QFileInfo::exists(exe))
            QSKIP("the sample service is not built");
        test::TestHome home;
        const QString portFile = home.root() + "/port";
        QProcess svc;
        svc.start(exe, {"--port-file", portFile});
        QVERIFY(svc.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(portFile).size() > 0, 30000);
        QFile f(portFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString base = "http://127.0.0.1:" + QString::fromLatin1(f.readAll());
        AppOptions::current().catalogUrl = base;

        runSync(sysInit());
        QCOMPARE(Preferences::instance().getString("messageVersion"), std::optional<QString>("2024.1"));
        QCOMPARE(runSync(SqlManager().queryCount()), 36);
        const SqlRows hymns = runSync(SqlManager().queryList("hymns"));
        QCOMPARE(hymns.size(), 11);
        const SqlRows albums = runSync(SqlManager().queryListColumns("hymns", {"album"}));
        QSet<QString> names;
        for (const auto &a : albums)
            names << a["album"].toString();
        QCOMPARE(names.size(), 2);
        for (const char *db : {"bible-ckjv.db", "bible-kjv.db", "message-crossrefs.db"})
            QVERIFY2(QFile::exists(home.documents() + "/" + db), db);

        // Its addresses point at itself and serve audio and transcripts.
        const SqlRows first = runSync(SqlManager().queryListState("message", "ASC"));
        QVERIFY(first[0]["url"].toString().startsWith(base));
        const QByteArray wav = runSync(http::get(QUrl(first[0]["url"].toString())));
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        const QByteArray lrc = runSync(http::get(QUrl(first[0]["lyric1"].toString())));
        QVERIFY(lrc.startsWith("[00:00.50]"));

        Preferences::instance().setString("source", "32ke");
        QVERIFY(runSync(BootLoad().load()));
        const SqlRows en = runSync(SqlManager().queryList("message"));
        QCOMPARE(en.size(), 24);
        QCOMPARE(en[0]["category"].toString(), QString("message-en"));
        Preferences::instance().setString("source", "128k");
        QVERIFY(runSync(BootLoad().load()));
        QVERIFY(runSync(SqlManager().queryList("message"))[0]["url"].toString().contains("/128k/"));

        svc.kill();
        svc.waitForFinished();
        runSync(SqliteDatabase::closeAll());
        Preferences::resetInstance();
        AppOptions::current().catalogUrl.clear();
    }
};

QTEST_GUILESS_MAIN(TestSampleService)
#include "tst_sample_service.moc"
