// Types a 5-keystroke query into the message search over a catalog of 5,000 messages: for
// each keystroke, the time from the query change to the results model updated (the full read
// ordered by id DESC and the in-memory filter), against the sqlite3 shell reading the same rows
// ordered by id DESC from the same file (process start included, and the shell's own time by
// its .timer). Also the longest stall of the GUI thread while the searches run, seen by a
// 1 ms timer.
//
//   bench_message_search [messages=5000] [rounds=5]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "bench_common.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/sql_manager.h"
#include "features/message/message_search_model.h"
#include "playback_fixture.h"
#include "platform/sql/sqlite_db.h"
#include "test_home.h"

using namespace orv;
namespace K = orv::ItemKey;

using bench::median;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvella"));
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    QTextStream out(stdout);

    test::TestHome home;
    getIt().registerLazySingleton<SqlManager>([] { return std::make_unique<SqlManager>(); });
    SqlManager &sql = getIt().get<SqlManager>();
    QList<QVariantMap> rows;
    for (int i = 1; i <= count; ++i) {
        QVariantMap r = bench::messageRow(i);
        r.insert(K::id, i);
        r.insert(K::url, QStringLiteral("http://127.0.0.1/audio/%1.mp3").arg(i));
        rows.append(r);
    }
    test::runSync(sql.insertBatch(QStringLiteral("message"), rows));

    const QString typed = QStringLiteral("title");
    std::vector<double> perKey;
    qint64 longestStall = 0;
    MessageSearchModel model;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    bool watching = false;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (watching)
            longestStall = std::max(longestStall, now - lastTick);
        lastTick = now;
    });
    clock.start();
    tick.start();
    int found = 0;
    for (int r = 0; r < rounds; ++r) {
        model.setQuery(QString());
        test::spin(20);
        lastTick = clock.nsecsElapsed();
        watching = true;
        for (int k = 1; k <= typed.size(); ++k) {
            QElapsedTimer t;
            t.start();
            model.setQuery(typed.left(k));
            test::waitUntil([&] { return !model.loading(); });
            perKey.push_back(t.nsecsElapsed() / 1e6);
            found = model.count();
            test::spin(5);
        }
        watching = false;
    }
    out << "catalog " << count << " messages, query \"" << typed << "\" typed " << rounds << " times; last result "
        << found << " rows\n";
    out << "search per keystroke (read + filter + model): median " << median(perKey) << " ms, max "
        << *std::max_element(perKey.begin(), perKey.end()) << " ms\n";
    out << "longest GUI-thread stall while searching: " << longestStall / 1e6 << " ms\n";

    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        out << "sqlite3 shell not available\n";
        return 0;
    }
    test::runSync(SqliteDatabase::closeAll());
    std::vector<double> shell, shellOwn;
    const QRegularExpression real(QStringLiteral("Run Time: real ([0-9.]+)"));
    for (int i = 0; i < rounds * int(typed.size()); ++i) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(sqlite3, {SqlManager::getDatabasePath(), QStringLiteral(".timer on"),
                          QStringLiteral("SELECT * FROM message ORDER BY id DESC;")});
        p.waitForFinished(-1);
        shell.push_back(t.nsecsElapsed() / 1e6);
        const QString text = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
        const auto m = real.match(text);
        if (m.hasMatch())
            shellOwn.push_back(m.captured(1).toDouble() * 1000);
    }
    out << "sqlite3 shell, same rows by id DESC, same file: median " << median(shell) << " ms with process start";
    if (!shellOwn.empty())
        out << ", " << median(shellOwn) << " ms by its own timer";
    out << "\n";
    out << "ratio (ours / shell with start): " << median(perKey) / median(shell) << "\n";
    return 0;
}
