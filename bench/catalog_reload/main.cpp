// Reloads a catalog of 5,000 messages from a local fake service (request, parse, one
// transaction) and compares it with the sqlite3 shell inserting the same rows from the same
// JSON file with json_each in one transaction. Also reports the longest stall of the GUI
// thread while the reload runs, seen by a 1 ms timer.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QSemaphore>
#include <QThread>
#include <QEventLoop>

#include <algorithm>
#include <vector>

#include "bench_common.h"
#include "common/app_options.h"
#include "db_helpers/boot_load.h"
#include "db_helpers/sql_manager.h"
#include "fake_service.h"
#include "fixtures.h"
#include "platform/files/preferences.h"
#include "test_home.h"

using namespace orv;

using bench::median;

// Positional arguments override the defaults: the message count first, then the number of runs.
// The service has to be up and its address stored in the options before the first reload. A reload
// that fails or leaves the wrong number of rows ends the program with exit code 1, before any
// median is printed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvella"));
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    QTextStream out(stdout);

    test::TestHome home;
    const QJsonArray catalog = test::messageCatalog(count, QStringLiteral("zh"), QUrl("http://127.0.0.1"));
    // The service answers from a thread of its own, so its sending does not count as ours.
    QUrl base;
    // Hands base over between the threads: it is written before release() and read after
    // acquire(), so the two threads never touch it at the same time.
    QSemaphore ready;
    QThread *serviceThread = QThread::create([&] {
        // Built inside the thread and on its stack, so the service belongs to this thread and is
        // destroyed here once the loop below returns.
        test::FakeService svc;
        svc.setOperation(QStringLiteral("Message.Message.List"), catalog);
        base = svc.baseUrl();
        ready.release();
        QEventLoop loop; // QThread::quit() ends it
        loop.exec();
    });
    serviceThread->start();
    ready.acquire();
    AppOptions::current().catalogUrl = base.toString();
    // The catalog sits under "data" because the shell's script looks for its rows at '$.data'.
    const QByteArray json = QJsonDocument(QJsonObject{{"data", catalog}}).toJson(QJsonDocument::Compact);
    out << "catalog: " << count << " messages, " << json.size() / 1024 << " KiB of JSON\n";

    // Ours.
    std::vector<double> ours;
    double worstGapMs = 0;
    for (int i = 0; i < runs; ++i) {
        bool ok = false;
        double ms = 0;
        // The stopwatch starts and stops inside the lambda, so setting up the tick timer and
        // counting the rows afterwards stay out of the measured time.
        const double gapMs = bench::watchGaps([&] {
            QElapsedTimer t;
            t.start();
            ok = test::runSync(BootLoad().load());
            ms = t.nsecsElapsed() / 1e6;
        });
        // Counting the rows after the clock has stopped keeps a reload that lost some from passing
        // as a fast one.
        const qint64 n = test::runSync(SqlManager().queryCount());
        if (!ok || n != count) {
            out << "reload failed (" << n << " rows)\n";
            return 1;
        }
        ours.push_back(ms);
        worstGapMs = std::max(worstGapMs, gapMs);
        out << "  run " << i + 1 << ": " << QString::number(ms, 'f', 1) << " ms, longest gap "
            << QString::number(gapMs, 'f', 1) << " ms\n";
    }

    // The sqlite3 shell on the same rows from the same JSON.
    std::vector<double> shell;
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (!sqlite3.isEmpty()) {
        QTemporaryDir dir;
        const QString jsonPath = dir.filePath(QStringLiteral("catalog.json"));
        QFile jf(jsonPath);
        jf.open(QIODevice::WriteOnly);
        jf.write(json);
        jf.close();
        const QString db = dir.filePath(QStringLiteral("shell.db"));
        QProcess create;
        create.setStandardOutputFile(QProcess::nullDevice());
        create.start(
            sqlite3,
            {db, QStringLiteral(
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE message(id INTEGER PRIMARY KEY,"
                     "category TEXT,number TEXT,title TEXT,artist TEXT,album TEXT,license TEXT,artUri TEXT,url TEXT,"
                     "lyric1 TEXT,lyric2 TEXT)")});
        create.waitForFinished(-1);
        // DELETE and INSERT share one transaction, so a run replaces the rows of the run before
        // it. The JSON keys differ from the columns in places: speaker fills artist, year fills
        // album and address fills license. readfile() is a function of the shell, not of the
        // SQLite library.
        const QString script =
            QStringLiteral(
                "PRAGMA synchronous=NORMAL; BEGIN; DELETE FROM message; "
                "INSERT OR REPLACE INTO message(id,category,number,title,artist,album,license,artUri,url,lyric1,lyric2) "
                "SELECT value->>'id','message-zh',value->>'number',value->>'title',value->>'speaker',"
                "value->>'year',value->>'address',value->>'artUri',value->>'url',value->>'lyric1',value->>'lyric2' "
                "FROM json_each(readfile('%1'),'$.data'); COMMIT;")
                .arg(jsonPath);
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            QProcess p;
            p.start(sqlite3, {db, script});
            p.waitForFinished(-1);
            shell.push_back(t.nsecsElapsed() / 1e6);
            // A failed run also discards the times already taken, so no median of a partial series
            // is printed.
            if (p.exitCode() != 0) {
                out << "sqlite3 failed: " << p.readAllStandardError() << "\n";
                shell.clear();
                break;
            }
        }
    }

    out << "ours   (request + parse + one transaction): median " << QString::number(median(ours), 'f', 1) << " ms over "
        << runs << " runs\n";
    if (!shell.empty())
        out << "sqlite3 shell (json_each, one transaction, process start included): median "
            << QString::number(median(shell), 'f', 1) << " ms\n";
    else
        out << "sqlite3 shell not available\n";
    out << "longest GUI-thread gap of a 1 ms timer during our reloads: " << QString::number(worstGapMs, 'f', 1)
        << " ms\n";
    Preferences::resetInstance();
    // The order matters: quit() ends the loop, wait() lets the service be destroyed on its own
    // thread, and the delete comes last because destroying a QThread that still runs aborts the
    // program.
    serviceThread->quit();
    serviceThread->wait();
    delete serviceThread;
    return 0;
}
