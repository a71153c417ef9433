// Opening a sermon of 5,000 generated blocks with 500 highlights and 200 bookmarks: time to
// data ready (the reader state's load) against the sqlite3 shell running the same reads on the
// same files plus the parsing of the blocks' segments; on a window the first open of the view
// (which loads and compiles its QML) apart from the later opens of the compiled view (first
// frame with text), the restore to block 4,500 and the longest frame while the list is flicked.
//   bench_sermon_reader [--runs N] [--only data]
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>

#include "common/service_locator.h"
#include "features/read/data/annotation_dao.h"
#include "features/read/data/read_db_paths.h"
#include "features/read/data/sermon_db_service.h"
#include "features/read/data/user_annotation_db.h"
#include "features/read/data/read_models.h"
#include "features/read/sermon/sermon_reader_state.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "bench_common.h"
#include "read_fixture.h"
#include "test_home.h"

// Seeds a fresh home folder with one long sermon and its annotations, then measures in two stages
// that share those files. The first stage drives SermonReaderState alone and compares it with
// shellMs plus parseSegments; "--only data" ends the program there. The second opens the QML view
// again and again in one window, and each open goes through creation, data shown, restore and
// flicking before the view is destroyed. Its times come from one running clock, frameClock, and
// frames holds the moment of each swapped frame, so any two events can be subtracted.
Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using bench::waitFor;
using orv::bench::median;
namespace rf = orv::test::read_fixture;

namespace {

// The sermon, its blocks, bookmarks and highlights and the reading position, read by the shell
// with the user database attached; the median over the runs of one run's total. The shell's
// timer counts whole milliseconds per input line, so each line holds kPerLine runs of the five
// reads and is divided by them; a first line, untimed, warms the shell's connection.
double shellMs(const QString &file, const QString &userDb, int runs)
{
    // Dividing by 20 refines the whole-millisecond timer to steps of 0.05 ms: a line that takes 47
    // ms counts as 2.35 ms per run of the reads.
    constexpr int kPerLine = 20;
    // The rows go to /dev/null, and the database is attached before the timer is turned on, so
    // attaching it adds no entry to the timings.
    QString script = QStringLiteral(".output /dev/null\nATTACH DATABASE '%1' AS u;\n.timer on\n").arg(userDb);
    const QStringList reads{
        QStringLiteral("SELECT * FROM sermons WHERE date_code = '20010101' LIMIT 1;"),
        QStringLiteral("SELECT b.block_id, b.block_number, b.block_text FROM blocks b JOIN sermons s ON "
                       "s.sermon_id = b.sermon_id WHERE s.date_code = '20010101' ORDER BY b.block_number;"),
        QStringLiteral("SELECT * FROM u.bookmarks WHERE lang = 'zh' AND date_code = '20010101' "
                       "ORDER BY block_number, segment_id;"),
        QStringLiteral("SELECT * FROM u.highlights WHERE lang = 'zh' AND date_code = '20010101';"),
        QStringLiteral("SELECT last_block FROM u.reading_history WHERE lang = 'zh' AND date_code = '20010101';"),
    };
    const QString run = reads.join(QLatin1Char(' ')) + QLatin1Char(' ');
    script += run + QLatin1Char('\n');
    for (int i = 0; i < runs; ++i)
        script += run.repeated(kPerLine) + QLatin1Char('\n');
    std::vector<double> perRun = orv::bench::shellTimerRuns(file, script);
    // Erasing from an empty vector is undefined, so the check covers a shell that gave no timings.
    if (!perRun.empty())
        perRun.erase(perRun.begin()); // the warming line
    for (double &t : perRun)
        t /= kPerLine;
    return median(perRun);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt Quick Controls picks its style when it is first loaded, so the variable has to be set
    // before any QML is.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    QGuiApplication app(argc, argv);
    SermonDbService::registerIn(getIt());
    int runs = 5;
    QString only;
    const QStringList args = app.arguments();
    // Stopping one short of the end keeps args[i + 1] valid; an option given last, without a
    // value, is ignored.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
        if (args[i] == QLatin1String("--only"))
            only = args[i + 1];
    }
    test::TestHome home;
    Preferences::resetInstance();
    // The address is the local machine's, so the bench does not depend on a public server.
    Preferences::instance().setString("message_zh_url", "http://127.0.0.1:9/message-zh.db");
    QStringList blocks;
    // Each block is two pieces of text joined by control character 31, with a line break inside
    // the second piece.
    for (int i = 1; i <= 5000; ++i)
        blocks << QStringLiteral("第%1段：神的恩典够我们用，").arg(i) + QString(QChar(31))
                      + QStringLiteral("因为祂的能力在人的软弱上显得完全。\n我们当存感谢的心。");
    rf::MessageDb db;
    db.sermons.append(rf::SermonRow{1, "20010101", "长篇", "2001年1月1日", "010101", "山城", blocks});
    const QString file = ReadDbPaths::sermonFile("zh");
    rf::writeMessageDatabase(file, db, rf::Tokenizer::Trigram);
    // The positions run 1, 11, 21 up to 4991, which spreads the highlights over the whole sermon,
    // while the argument before them cycles through 1 to 5.
    for (int i = 0; i < 500; ++i)
        test::runSync(AnnotationDao::addHighlight("zh", "20010101", 1 + i % 5, 1 + i * 10, 0, 1 + i * 10, 1));
    // The bookmarks fall on 5, 30, 55 up to 4980.
    for (int i = 0; i < 200; ++i)
        test::runSync(AnnotationDao::addBookmark("zh", "20010101", 5 + i * 25, 0, "书签"));
    test::runSync(AnnotationDao::upsertSermonHistory("zh", "20010101", 4500));

    // --- data ready ---
    std::vector<double> ours;
    // One round more than asked for: round 0 warms up and is not recorded. Each round makes a new
    // state, so no round finds blocks already held by the state object.
    for (int r = 0; r < runs + 1; ++r) {
        SermonReaderState st;
        st.setDateCode("20010101");
        QElapsedTimer t;
        t.start();
        st.start();
        // Any status other than Loading ends the wait, not only Shown.
        waitFor([&] { return st.status() != SermonReaderState::Status::Loading; });
        if (r > 0)
            ours.push_back(t.nsecsElapsed() / 1e6);
    }
    std::vector<double> parse;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        // The sum gives the parsing a result that is used, so the loop cannot be optimized away,
        // and a zero ends the bench with an error.
        qsizetype segments = 0;
        for (const QString &b : std::as_const(blocks))
            segments += SermonBlock::parseSegments(b).size();
        parse.push_back(t.nsecsElapsed() / 1e6);
        if (segments == 0)
            return 1;
    }
    const double shell = shellMs(file, UserAnnotationDb::filePath(), runs + 1);
    // With 30 ms for the shell and 10 ms for parsing the target is 80 ms; a median of 60 ms of
    // ours then prints as 1.50 and met.
    const double target = 2 * (shell + median(parse));
    std::printf("data ready: ours %.1f ms; sqlite3 shell (sermon, blocks, bookmarks, highlights, position) %.1f ms "
                "+ segment parsing %.1f ms; ours / (shell + parsing) %.2f (target 2.00, %s)\n",
                median(ours), shell, median(parse), median(ours) / (shell + median(parse)),
                median(ours) <= target ? "met" : "missed");

    // The databases are closed here as well as at the end, because this return skips the closing
    // at the bottom.
    if (only == QLatin1String("data")) {
        test::runSync(getIt().get<SermonDbService>().close());
        test::runSync(SqliteDatabase::closeAll());
        return 0;
    }

    // --- the view on a window ---
    QQmlEngine engine;
    engine.addImportPath("qrc:/");
    QQuickWindow window;
    window.resize(420, 760);
    window.show();
    std::vector<qint64> frames;
    QElapsedTimer frameClock;
    frameClock.start();
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { frames.push_back(frameClock.nsecsElapsed()); });
    // Waiting for a frame of the still empty window keeps the window's own set-up out of the first
    // open.
    waitFor([&] { return !frames.empty(); });

    // Loading the view's QML (the cached compilation units, the imports and every file it uses).
    QElapsedTimer compileClock;
    compileClock.start();
    // A component with a qrc URL is loaded synchronously by default, so it is ready or failed when
    // the constructor returns and the clock covers the whole load.
    QQmlComponent c(&engine, QUrl("qrc:/Orvella/src/features/read/sermon/SermonReaderView.qml"));
    if (!c.isReady()) {
        std::printf("%s\n", qPrintable(c.errorString()));
        return 1;
    }
    const double compileMs = compileClock.nsecsElapsed() / 1e6;

    std::vector<double> firstFrame, shownAt, restore, longestFlick;
    double coldFirstFrame = 0;
    int builtRows = 0;
    for (int r = 0; r < runs + 1; ++r) {
        // The flicking of the run before saved another position.
        test::runSync(AnnotationDao::upsertSermonHistory("zh", "20010101", 4500));
        // Taken before the view is created, so creation, the reading of the data and the first
        // drawing all count towards the open.
        const qint64 open = frameClock.nsecsElapsed();
        std::unique_ptr<QQuickItem> view(
            qobject_cast<QQuickItem *>(c.createWithInitialProperties({{"dateCode", "20010101"}})));
        if (!view) {
            std::printf("%s\n", qPrintable(c.errorString()));
            return 1;
        }
        auto *st = view->property("readerState").value<SermonReaderState *>();
        // A value of -1 means that the restore has not landed; the wait further down relies on it,
        // as clock readings are not negative.
        qint64 landed = -1;
        QObject::connect(st, &SermonReaderState::restoreLanded, [&] { landed = frameClock.nsecsElapsed(); });
        view->setParentItem(window.contentItem());
        view->setSize(QSizeF(420, 760));
        waitFor([&] { return st->status() == SermonReaderState::Status::Shown; });
        const qint64 shown = frameClock.nsecsElapsed();
        // If 12 frames were swapped when the data was shown, frames[12] is the first one after it;
        // earlier frames may lack the text.
        const size_t framesBefore = frames.size();
        waitFor([&] { return frames.size() > framesBefore; });
        const double first = (frames[framesBefore] - open) / 1e6;
        if (r == 0)
            coldFirstFrame = first;
        else {
            firstFrame.push_back(first);
            shownAt.push_back((shown - open) / 1e6);
        }

        QQuickItem *list = nullptr;
        for (QQuickItem *i : view->findChildren<QQuickItem *>())
            if (i->objectName() == "sermonBlockList")
                list = i;
        waitFor([&] { return landed >= 0; });
        int row = -1;
        // Asks the list which row lies 84 px below the top of the visible part (a tenth of the 760
        // px height plus 8), in content coordinates, hence the added contentY. The restored block
        // is expected at that spot; a mismatch is printed but does not stop the run.
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, 200),
                                  Q_ARG(qreal, list->property("contentY").toReal() + 760 * 0.1 + 8));
        if (st->blocks()->blockNumberAt(row) != 4500)
            std::printf("run %d: the restore ended at block %d, not 4,500\n", r, st->blocks()->blockNumberAt(row));
        if (r > 0)
            restore.push_back((landed - shown) / 1e6);
        // The flicking sets contentY itself, so it starts only once the state reports the restore
        // as done.
        waitFor([&] { return st->restoreDone(); });

        const size_t flickStart = frames.size();
        // Moves 240 x 35 = 8,400 px towards the earlier blocks, one step per swapped frame, so
        // that each step is drawn before the next is set.
        for (int i = 0; i < 240; ++i) {
            const size_t before = frames.size();
            list->setProperty("contentY", list->property("contentY").toReal() - 35);
            window.requestUpdate();
            waitFor([&] { return frames.size() > before; }, 2000);
        }
        double longest = 0;
        // Starts at the second flick frame, so the pause before the first is not counted as a
        // frame. Frames at 100, 116 and 150 ms give a longest of 34 ms.
        for (size_t i = flickStart + 1; i < frames.size(); ++i)
            longest = std::max(longest, (frames[i] - frames[i - 1]) / 1e6);
        if (r > 0)
            longestFlick.push_back(longest);
        // Read before the view is destroyed, since the state was obtained from it; the last run's
        // count is the one printed.
        builtRows = st->blocks()->builtCount();
        view.reset();
        // The condition is never true, so this simply lets the time limit pass between destroying
        // one view and opening the next.
        waitFor([&] { return false; }, 100);
    }
    std::printf("QML load and compile of the view: %.1f ms; first open (also builds the first rows' "
                "delegates and fonts) to its first frame with text: %.1f ms\n",
                compileMs, coldFirstFrame);
    std::printf("later opens of the compiled view: data shown %.1f ms, first frame with text %.1f ms (target 300)\n",
                median(shownAt), median(firstFrame));
    std::printf("restore to block 4,500 (data shown to the end of its last scroll, incl. the 200 ms settle): "
                "%.1f ms (target 500)\n",
                median(restore));
    // Each entry is already the longest frame of one run: the median shows the usual hitch, the
    // maximum the worst of all recorded runs.
    std::printf("flicking 240 frames (35 px each): longest frame %.1f ms (median of runs), %.1f ms worst; "
                "rows built %d of 5000\n",
                median(longestFlick), *std::max_element(longestFlick.begin(), longestFlick.end()), builtRows);
    test::runSync(getIt().get<SermonDbService>().close());
    test::runSync(SqliteDatabase::closeAll());
    return 0;
}
