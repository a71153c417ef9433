// Sermon text search over 400 sermons x 300 blocks of generated Chinese text (trigram): each
// query through SermonDbService::search, call to rows, against the sqlite3 shell running the
// same statement with the same bound value on the same file, in one run. Also the GUI thread's
// CPU time per search.
//   bench_sermon_search [--sermons N] [--blocks N] [--runs N]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "common/service_locator.h"
#include "bench_common.h"
#include "features/read/data/read_db_paths.h"
#include "features/read/data/sermon_db_service.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "read_fixture.h"
#include "test_home.h"

using namespace orv;
namespace rf = orv::test::read_fixture;
using bench::median;
using bench::shellTimes;
using bench::threadCpuMs;

// Generates a database in a fresh home folder, switches the service to it and prints one table row
// per query. For each text planSearch chooses between full text and pattern, and that choice
// selects both the statement and the bound value given to the shell. Our searches run first and
// the shell's follow, each with one warming run left out of the medians.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SermonDbService::registerIn(getIt());
    int sermons = 400, blocks = 300, runs = 15;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--sermons"))
            sermons = args[i + 1].toInt();
        if (args[i] == QLatin1String("--blocks"))
            blocks = args[i + 1].toInt();
        if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
    }
    test::TestHome home;
    Preferences::resetInstance();
    const QString file = ReadDbPaths::sermonFile(QStringLiteral("zh"));
    QElapsedTimer gen;
    gen.start();
    rf::writeLargeMessageDatabase(file, sermons, blocks);
    // The size is divided as an integer, so a file of 1.9 MB is reported as 1 MB.
    std::printf("generated %d sermons x %d blocks in %.1f s (%lld MB)\n", sermons, blocks, gen.elapsed() / 1000.0,
                qlonglong(QFileInfo(file).size() / (1024 * 1024)));

    SermonDbService &svc = getIt().get<SermonDbService>();
    // Finished before any timing starts, so the cost of switching does not fall on the first
    // query.
    test::runSync(svc.switchLanguage(QStringLiteral("zh")));

    struct Query
    {
        const char *label;
        QString text;
    };
    // SQLite's trigram tokenizer cannot match a term of fewer than three characters, so the
    // two-character texts are measured as cases of their own.
    const Query queries[] = {
        {"frequent phrase", rf::kFrequentPhrase},       {"rare phrase", rf::kRarePhrase},
        {"hitless phrase", rf::kHitlessPhrase},         {"2 characters, frequent", QStringLiteral("恩典")},
        {"2 characters, rare", QStringLiteral("橄榄")},
    };
    std::printf("%-24s %6s %10s %10s %7s %10s\n", "query", "rows", "ours ms", "shell ms", "ratio", "GUI cpu ms");
    for (const Query &q : queries) {
        const SermonSearchPlan plan = SermonDbService::planSearch(q.text);
        const bool fts = plan.kind == SermonSearchPlan::Kind::FullText;
        // Warm both the same way: one untimed run.
        test::runSync(svc.search(q.text));
        std::vector<double> ours, gui;
        qsizetype rows = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            // CPU time is read outside the wall clock's span, so reading it does not lengthen our
            // time. A search of 12 ms with 0.3 ms of CPU kept this thread busy for only that 0.3
            // ms.
            const double cpu0 = threadCpuMs();
            t.start();
            rows = test::runSync(svc.search(q.text)).size();
            ours.push_back(t.nsecsElapsed() / 1e6);
            gui.push_back(threadCpuMs() - cpu0);
        }
        const std::vector<double> shell =
            shellTimes(file, fts ? SermonDbService::fullTextSearchSql() : SermonDbService::patternSearchSql(),
                       fts ? plan.match : plan.like, runs + 1);
        // With 15 runs the shell is asked for 16 and the first is dropped. An empty result stays
        // empty, because the start is then not moved past the end.
        std::vector<double> shellTimed(shell.begin() + (shell.empty() ? 0 : 1), shell.end());
        const double o = median(ours), s = median(shellTimed);
        // A ratio of 0.00 means that there was no shell time to divide by, not that our search
        // took no time.
        std::printf("%-24s %6lld %10.2f %10.2f %7.2f %10.3f   (%s)\n", q.label, qlonglong(rows), o, s,
                    s > 0 ? o / s : 0.0, median(gui), fts ? "full text" : "pattern");
    }
    // Closing is waited for while the test home still exists, as home is destroyed only when main
    // returns.
    test::runSync(svc.close());
    test::runSync(SqliteDatabase::closeAll());
    return 0;
}
