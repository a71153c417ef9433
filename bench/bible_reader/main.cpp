// The Bible reader's costs on generated data:
//  1. the search tab's three scope statements for a frequent and a rare word over a whole
//     generated Bible (31,102 verses), through the search tab's controller, against the sqlite3
//     shell running the same statement with the same bound value on the same file, in one run.
//     Both sides warm their connection with one search, then time batches of searches, since
//     the shell's timer counts whole milliseconds; wall time is the target, CPU time (all
//     threads of each process) is the figure that a loaded machine disturbs least;
//  2. a 176-verse chapter with 50 highlights, 20 bookmarks and link marks: from the request to
//     its data shown (data) and to the first frame drawn with it (frame), in the reader page.
//   bench_bible_reader [--runs N] [--only searches|chapter] [--case all|ot|nt:frequent|rare]
//   (QT_QPA_PLATFORM=offscreen or a display)
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bench_common.h"
#include "bible_reader_fixture.h"
#include "common/service_locator.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/bible/bible_reader_state.h"
#include "features/read/bible/bible_search_state.h"
#include "features/read/data/annotation_dao.h"
#include "features/read/data/crossref_service.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "playback_fixture.h"
#include "test_home.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using orv::bench::median;
namespace bf = orv::test::bible_reader_fixture;

namespace {

// A batch runs long enough for the shell's whole-millisecond timer to time it to within 0.5 %.
constexpr double kBatchMs = 200;

// `only`: one case, "scope:frequent" or "scope:rare" (to profile it), else all six.
void searches(int runs, const QString &only)
{
    const QString file = BibleDbService::filePath(QStringLiteral("ckjv"));
    QElapsedTimer gen;
    gen.start();
    bf::writeFullBible(file);
    std::printf("generated a Bible of 31,102 verses in %.1f s\n", gen.elapsed() / 1000.0);
    std::printf("each side: two untimed searches, then %d batches of the same searches in a row, the sides taking "
                "turns; a batch's time over its searches, median of the batches (wall, and CPU of all threads)\n\n",
                runs);
    std::printf("%-6s %-10s %5s %6s %10s %10s %7s %10s %10s %7s\n", "scope", "word", "rows", "batch", "ours ms",
                "shell ms", "ratio", "ours cpu", "shell cpu", "ratio");
    for (const QString scope : {"all", "ot", "nt"}) {
        for (const QString &word : {bf::kFrequentWord, bf::kRareWord}) {
            const QString name = word == bf::kFrequentWord ? QStringLiteral("frequent") : QStringLiteral("rare");
            if (!only.isEmpty() && only != scope + QLatin1Char(':') + name)
                continue;
            BibleSearchState s;
            s.start(QStringLiteral("ckjv"), scope);
            bench::ShellSession shellRun(file, BibleSearchState::statement(scope), BibleSearchState::likePattern(word));
            // Both sides warm their connection with two untimed searches; the second sizes the batches.
            test::runSync(s.search(word));
            shellRun.batch(1);
            QElapsedTimer once;
            once.start();
            test::runSync(s.search(word));
            const int perBatch =
                std::clamp(int(std::ceil(kBatchMs / std::max(once.nsecsElapsed() / 1e6, 0.01))), 10, 2000);
            shellRun.batch(1);
            // The sides take turns, batch by batch, so both meet the same load.
            std::vector<double> ours, oursCpu, shell, shellCpu;
            for (int b = 0; b < runs; ++b) {
                QElapsedTimer t;
                const double cpu = bench::processCpuMs();
                t.start();
                for (int i = 0; i < perBatch; ++i)
                    test::runSync(s.search(word));
                ours.push_back(t.nsecsElapsed() / 1e6 / perBatch);
                oursCpu.push_back((bench::processCpuMs() - cpu) / perBatch);
                const bench::BatchTime sh = shellRun.batch(perBatch);
                shell.push_back(sh.wallMs);
                shellCpu.push_back(sh.cpuMs);
            }
            const double o = median(ours), sh = median(shell), oc = median(oursCpu), sc = median(shellCpu);
            std::printf("%-6s %-10s %5d %6d %10.3f %10.3f %7.2f %10.3f %10.3f %7.2f\n", qPrintable(scope),
                        qPrintable(name), s.tab()->resultCount(), perBatch, o, sh, sh > 0 ? o / sh : 0.0, oc, sc,
                        sc > 0 ? oc / sc : 0.0);
        }
    }
}

void chapterOpen(int runs)
{
    // The reader's Bible as "kjv": 创世记 2 has 176 verses.
    bf::writeBible(BibleDbService::filePath(QStringLiteral("kjv")), bf::readerBooks());
    const QString book = QStringLiteral("创世记");
    QList<QPair<qint64, qint64>> refs;
    for (int v = 1; v <= 176; v += 9)
        refs.append({bf::verseId(1, 2, v), v});
    bf::installCrossrefs(refs);
    for (int i = 0; i < 50; ++i)
        test::runSync(
            AnnotationDao::addBibleHighlight(QStringLiteral("kjv"), book, 2, 3 * i + 1, 3 * i + 2, i % 5 + 1));
    for (int i = 0; i < 20; ++i)
        test::runSync(AnnotationDao::addBibleBookmark(QStringLiteral("kjv"), book, 2, 8 * i + 3, QString()));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(420, 800);
    QQmlComponent c(&engine, QUrl(QStringLiteral("qrc:/Orvella/src/features/read/bible/BibleReaderPage.qml")));
    QElapsedTimer open;
    open.start();
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(
        c.createWithInitialProperties({{"version", "kjv"}, {"bookName", book}, {"chapter", 1}})));
    if (!page) {
        std::fprintf(stderr, "the page did not load: %s\n", qPrintable(c.errorString()));
        return;
    }
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    window.show();
    auto *reader = qvariant_cast<BibleReaderState *>(page->property("reader"));
    test::waitUntil([&] { return reader->status() == BibleReaderState::Status::Ready; }, 10000);
    std::printf("\npage built and its first chapter shown in %.1f ms (QML compiled on first use)\n",
                open.nsecsElapsed() / 1e6);

    std::vector<double> data, frame;
    for (int i = 0; i < runs; ++i) {
        // Away and back, so every run loads the big chapter anew.
        reader->gotoChapter(book, 1);
        test::waitUntil([&] { return reader->status() == BibleReaderState::Status::Ready; }, 10000);
        test::spin(30);
        QElapsedTimer t;
        double shown = -1;
        double drawn = -1;
        // Swaps arrive queued from the render thread: their context ends with this run's locals.
        QObject scope;
        QObject::connect(reader, &BibleReaderState::loadFinished, &scope, [&] { shown = t.nsecsElapsed() / 1e6; });
        QObject::connect(&window, &QQuickWindow::frameSwapped, &scope, [&] {
            if (shown >= 0 && drawn < 0)
                drawn = t.nsecsElapsed() / 1e6;
        });
        t.start();
        reader->gotoChapter(book, 2);
        test::waitUntil([&] { return drawn >= 0; }, 10000);
        data.push_back(shown);
        frame.push_back(drawn);
    }
    std::printf("176 verses, 50 highlights, 20 bookmarks, %lld link marks: data %.1f ms, first frame %.1f ms "
                "(median of %d; max %.1f / %.1f)\n",
                qlonglong(refs.size()), median(data), median(frame), runs, *std::max_element(data.begin(), data.end()),
                *std::max_element(frame.begin(), frame.end()));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    int runs = 11;
    QString only;
    QString oneCase;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
        if (args[i] == QLatin1String("--only"))
            only = args[i + 1];
        if (args[i] == QLatin1String("--case"))
            oneCase = args[i + 1];
    }
    test::TestHome home;
    Preferences::resetInstance();
    BibleDbService::registerIn(getIt());
    if (only.isEmpty() || only == QLatin1String("searches"))
        searches(runs, oneCase);
    if (only.isEmpty() || only == QLatin1String("chapter"))
        chapterOpen(runs);
    test::runSync(CrossrefService::instance().detachAll());
    test::runSync(SqliteDatabase::closeAll());
    return 0;
}
