// Opens the play history and a playlist of 5,000 rows each in the running root view (offscreen)
// while an item of that list is current: the time from the tap (the route pushed) to the first
// frame that shows the list with its rows and its marked row, against the sqlite3 shell reading
// the same rows in the same order from the same file (process start included, and the shell's
// own time by its .timer). Also the longest stall of the GUI thread while a page opens (a 1 ms
// timer), and the memory of the open list against the rows' own size in the database plus the
// same page open on an empty list (once the run's one-time costs are paid: the row delegate's
// first creation, its fonts and glyphs): as the allocator counts it (what the open list holds)
// and as resident size (which also holds what the allocator keeps of freed memory). That memory
// is split into what the page holds with a screenful of rows (the shown rows' own items, which
// any length of list holds) and what the rows beyond them hold. The first open with rows of each
// list is reported on its own: it also pays the run's one-time costs.
//
//   QT_QPA_PLATFORM=offscreen bench_library_open [rows=5000] [rounds=5]
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <clocale>
#include <malloc.h>
#include <ctime>
#include <vector>

#include "audio_helpers/page_manager.h"
#include "bench_common.h"
#include "common/app_options.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/some_operate_sql.h"
#include "db_helpers/sql_manager.h"
#include "playback_fixture.h"
#include "platform/sql/sqlite_db.h"
#include "qml_window.h"
#include "route/app_route.h"
#include "test_home.h"
#include "wav_tone.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using bench::median;
using bench::threadCpuNs;
namespace K = orv::ItemKey;

namespace {

// The bytes the allocator has handed out and not had back, over all its arenas: what the open
// list holds, whatever the allocator keeps of freed memory or returns to the system.
qint64 heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

qint64 residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toLongLong() * 4096 : 0;
}

QVariantMap benchRow(int i, const QString &audio)
{
    QVariantMap r = bench::messageRow(i);
    r.insert(K::url, audio);
    r.insert(K::hymnPic, QString());
    return r;
}

struct Page
{
    QString location;
    QString list; // the list's objectName
    QString listKey; // the queue whose item is current
    QString table;
    QString shellSql; // the same rows in the same order
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("orvella"));
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    QTextStream out(stdout);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    test::TestHome home;
    AppOptions::current().audioOutput = QStringLiteral("null");
    std::setlocale(LC_NUMERIC, "C");
    test::FakeService host;
    const QString audio = host.addFile("/audio/a.wav", test::makeWavTone(60, 330), "audio/wav").toString();
    test::setUpAppServices();
    SqlManager &sql = getIt().get<SqlManager>();

    test::QmlWindow ui;
    if (!ui.ok()) {
        out << "the root view did not load: " << ui.errors() << "\n";
        return 1;
    }
    AppRouter::instance().setAnimated(false);
    ui.settle();

    const QList<Page> pages{
        {QStringLiteral("/playbackHistory"), QStringLiteral("libraryList"), QStringLiteral("playback"),
         QStringLiteral("played"), QStringLiteral("SELECT * FROM played ORDER BY id DESC;")},
        {QStringLiteral("/PlaylistDetail/Bench"), QStringLiteral("playlistDetailList"),
         QStringLiteral("playlist-Bench"), QStringLiteral("plDetail"),
         QStringLiteral("SELECT * FROM plDetail WHERE playlist = 'Bench';")},
    };

    QElapsedTimer clock;
    clock.start();
    // The wall-clock gap between two ticks also holds the time the thread waited for a core on a
    // loaded machine; the thread's own CPU time over the same gap is the work that held it up.
    qint64 lastTick = 0, longestStall = 0, lastCpu = 0, longestWork = 0;
    bool watching = false;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        if (watching) {
            longestStall = std::max(longestStall, now - lastTick);
            longestWork = std::max(longestWork, cpu - lastCpu);
        }
        lastTick = now;
        lastCpu = cpu;
    });
    tick.start();

    // Opens the page and waits for the frame that shows its rows and the marked row. Each frame
    // is checked as it is swapped (not by polling the item tree between events), so the time is
    // that of the first frame that really showed them.
    // Where the time of the last open went: the model's load finished (rows read and handed
    // over), the first frame with the rows.
    double loadedMs = -1, rowsFrameMs = -1;
    QPointer<QObject> openModel;
    const auto openOnce = [&](const Page &p, int expected, bool wantMark) {
        double ms = -1;
        loadedMs = rowsFrameMs = -1;
        QElapsedTimer t;
        // Swaps arrive queued from the render thread: their context ends with this call's locals.
        QObject scope;
        QObject::connect(ui.window(), &QQuickWindow::frameSwapped, &scope, [&] {
            if (ms >= 0)
                return;
            QQuickItem *list = ui.item(p.list);
            if (!list || list->property("count").toInt() != expected)
                return;
            if (rowsFrameMs < 0)
                rowsFrameMs = t.nsecsElapsed() / 1e6;
            if (wantMark && !ui.item(QStringLiteral("nowPlayingEqualizer")))
                return;
            ms = t.nsecsElapsed() / 1e6;
        });
        lastTick = clock.nsecsElapsed();
        lastCpu = threadCpuNs();
        longestStall = 0;
        longestWork = 0;
        watching = true;
        t.start();
        AppRouter::instance().push(p.location);
        QQuickItem *shownList = ui.item(p.list);
        QPointer<QObject> model = shownList ? shownList->property("model").value<QObject *>() : nullptr;
        openModel = model;
        test::waitUntil(
            [&] {
            if (loadedMs < 0 && model && model->property("count").toInt() == expected)
                loadedMs = t.nsecsElapsed() / 1e6;
            return ms >= 0;
            },
            60000);
        watching = false;
        return ms;
    };
    // The closed page and its rows are deleted later, by the event loop; the app's own loop does
    // that at once, but the bench's nested processEvents calls never run deferred deletions, so
    // without this every measured page would stay alive with its rows (and keep marking them).
    const auto closePage = [&] {
        AppRouter::instance().goHome();
        ui.settle();
        test::waitUntil(
            [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return openModel.isNull();
            },
            5000);
        test::spin(50);
    };

    PageManager &hub = getIt().get<PageManager>();
    for (const Page &p : pages) {
        const bool playlist = p.table == QLatin1String("plDetail");
        const auto makeRow = [&](int i) {
            QVariantMap r = benchRow(i, audio);
            if (playlist)
                r.insert(K::playlist, QStringLiteral("Bench"));
            return r;
        };
        // The first shown row is current, from this very list (set before anything is measured:
        // the player's own buffers are not the list's).
        QVariantMap first = makeRow(playlist ? 1 : count);
        first.insert(K::id, p.table == QLatin1String("played") ? QString::number(count) : QStringLiteral("1"));
        first.insert(K::playlist, p.listKey);
        test::runSync(hub.loadPlaylistAndSet({first}, 0));
        test::waitUntil([&] { return hub.hasCurrentSong(); });
        test::spin(500);

        // The empty page first: the base of the memory comparison. The rows to store are made
        // only after it, so that it does not count them.
        test::runSync(sql.deleteAll(p.table));
        if (playlist)
            test::runSync(addPlayList(QStringLiteral("Bench")));
        openOnce(p, 0, false);
        test::spin(200);
        const qint64 emptyPage = residentBytes();
        const qint64 emptyHeap = heapInUse();
        closePage();

        const auto storeRows = [&] {
            QList<QVariantMap> rows;
            rows.reserve(count);
            for (int i = 1; i <= count; ++i)
                rows.append(makeRow(i));
            test::runSync(sql.insertBatch(p.table, rows));
        };
        storeRows();
        auto db = test::runSync(SqlManager::createDatabase());
        const auto columnText = [&] {
            const SqlRows size = test::runSync(db->query(
                QStringLiteral(
                    "SELECT sum(length(CAST(id AS TEXT)) + coalesce(length(category),0) + coalesce(length(number),0)"
                    " + coalesce(length(title),0) + coalesce(length(artist),0) + coalesce(length(album),0)"
                    " + coalesce(length(license),0) + coalesce(length(artUri),0) + coalesce(length(url),0)"
                    " + coalesce(length(hymnPic),0) + coalesce(length(lyric1),0) + coalesce(length(lyric2),0)) AS n FROM %1")
                    .arg(p.table)));
            return size.value(0).value(QStringLiteral("n")).toLongLong();
        };
        const qint64 rowBytes = columnText();

        // The first open with rows also pays what is done once per run (the row delegate's
        // first creation, its fonts and glyphs): reported on its own, not in the medians.
        const double firstOpen = openOnce(p, count, true);
        const qint64 firstStall = longestStall, firstWork = longestWork;
        test::spin(200);
        closePage();

        // The empty page again, now that the run's one-time costs are paid: what the open list
        // itself holds is measured above this one. The rows go back under the same ids.
        test::runSync(sql.deleteAll(p.table));
        openOnce(p, 0, false);
        test::spin(200);
        const qint64 warmEmptyHeap = heapInUse();
        closePage();
        storeRows();

        std::vector<double> open, stalls, works, loaded, rowsFrame;
        qint64 openPage = 0;
        std::vector<double> heapAbove, heapAboveCold;
        for (int r = 0; r < rounds; ++r) {
            open.push_back(openOnce(p, count, true));
            stalls.push_back(longestStall / 1e6);
            works.push_back(longestWork / 1e6);
            loaded.push_back(loadedMs);
            rowsFrame.push_back(rowsFrameMs);
            test::spin(200);
            openPage = std::max(openPage, residentBytes());
            const qint64 heap = heapInUse();
            heapAbove.push_back(double(heap - warmEmptyHeap));
            heapAboveCold.push_back(double(heap - emptyHeap));
            closePage();
        }

        const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        std::vector<double> shell, shellOwn;
        if (!sqlite3.isEmpty()) {
            for (int r = 0; r < rounds; ++r) {
                QProcess proc;
                QElapsedTimer t;
                t.start();
                proc.start(sqlite3, {SqlManager::getDatabasePath(), p.shellSql});
                proc.waitForFinished(-1);
                shell.push_back(t.nsecsElapsed() / 1e6);
            }
            // The statement alone, by the shell's own timer (its rows printed as above).
            QString script = QStringLiteral(".timer on\n");
            for (int r = 0; r < rounds; ++r)
                script += p.shellSql + QLatin1Char('\n');
            shellOwn = bench::shellTimerRuns(SqlManager::getDatabasePath(), script);
        }
        // The same page with a screenful of rows: what any length of list holds for its shown rows'
        // own items. What the long list holds beyond it is its rows.
        constexpr int kScreenful = 20;
        test::runSync(db->query(QStringLiteral("DELETE FROM %1 WHERE id > %2").arg(p.table).arg(kScreenful)));
        const qint64 screenfulBytes = columnText();
        std::vector<double> screenfulHeap;
        for (int r = 0; r < rounds; ++r) {
            openOnce(p, kScreenful, false);
            test::spin(200);
            screenfulHeap.push_back(double(heapInUse() - warmEmptyHeap));
            closePage();
        }
        const double beyondScreenful = median(heapAbove) - median(screenfulHeap);

        const double listMb = (openPage - emptyPage) / 1048576.0;
        out << p.location << ", " << count << " rows (" << rowBytes / 1048576.0
            << " MB of column text in the database):\n";
        out << "  tap to first frame with rows and mark: median " << median(open) << " ms, max "
            << *std::max_element(open.begin(), open.end()) << " ms\n";
        if (!shell.empty()) {
            out << "  sqlite3 shell, same rows, same order, same file: median " << median(shell)
                << " ms with process start";
            if (!shellOwn.empty())
                out << ", " << median(shellOwn) << " ms by its own timer";
            out << "; ratio ours / shell " << median(open) / median(shell);
            if (!shellOwn.empty())
                out << " (" << median(open) / median(shellOwn) << " against its own timer)";
            out << "\n";
        } else {
            out << "  sqlite3 shell not available\n";
        }
        out << "  of which: rows in the model after median " << median(loaded) << " ms, first frame with the rows "
            << median(rowsFrame) << " ms\n";
        out << "  first open of the run (not in the figures above): " << firstOpen << " ms, longest stall "
            << firstStall / 1e6 << " ms (most CPU time between two ticks " << firstWork / 1e6 << " ms)\n";
        out << "  longest GUI-thread stall while opening: median " << median(stalls) << " ms, max "
            << *std::max_element(stalls.begin(), stalls.end()) << " ms; most CPU time the GUI thread spent"
            << " between two ticks: median " << median(works) << " ms, max "
            << *std::max_element(works.begin(), works.end()) << " ms\n";
        out << "  memory the open list holds above the empty page (allocated, not freed): median "
            << median(heapAbove) / 1048576.0 << " MB (" << median(heapAbove) / double(std::max<qint64>(1, rowBytes))
            << "x the rows' size); above the page empty before the run's first list: "
            << median(heapAboveCold) / 1048576.0 << " MB\n";
        // The whole heap as the open list leaves it, against the empty page's heap and the rows.
        const double openHeap = double(warmEmptyHeap) + median(heapAbove);
        out << "  heap in use with the open list " << openHeap / 1048576.0 << " MB, with the empty page "
            << warmEmptyHeap / 1048576.0 << " MB: " << openHeap / double(warmEmptyHeap + rowBytes)
            << "x the empty page plus the rows' size\n";
        out << "  of which the page with " << kScreenful << " rows holds " << median(screenfulHeap) / 1048576.0
            << " MB; the rows beyond them " << beyondScreenful / 1048576.0 << " MB, "
            << beyondScreenful / double(std::max<qint64>(1, rowBytes - screenfulBytes)) << "x their size\n";
        out << "  resident memory of the open list above the empty page: " << listMb << " MB ("
            << double(openPage - emptyPage) / double(std::max<qint64>(1, rowBytes)) << "x the rows' size)\n";
        test::runSync(hub.stop());
    }
    getIt().get<PageManager>().stopPlayback();
    test::spin(100);
    return 0;
}
