// Opening a sermon of 5,000 generated blocks with 500 highlights and 200 bookmarks: time to
// data ready (the reader state's load) against the sqlite3 shell running the sermon and block
// reads on the same file; on an offscreen window the time to the first frame with text and the
// restore to block 4,500; the longest frame while the list is flicked.
//   bench_sermon_reader [--runs N]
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

#include "features/read/data/annotation_dao.h"
#include "features/read/data/read_db_paths.h"
#include "features/read/data/sermon_db_service.h"
#include "features/read/sermon/sermon_reader_state.h"
#include "platform/preferences.h"
#include "platform/sqlite_db.h"
#include "read_fixture.h"
#include "test_home.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
namespace rf = orv::test::read_fixture;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double shellMs(const QString &file, int runs)
{
    QString script = QStringLiteral(".output /dev/null\n.timer on\n");
    for (int i = 0; i < runs; ++i)
        script += QStringLiteral("SELECT * FROM sermons WHERE date_code = '20010101' LIMIT 1;\n"
                                 "SELECT b.* FROM blocks b JOIN sermons s ON s.sermon_id = b.sermon_id "
                                 "WHERE s.date_code = '20010101' ORDER BY b.block_number;\n");
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file});
    p.waitForStarted();
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    static const QRegularExpression re(QStringLiteral("Run Time: real ([0-9.]+)"));
    std::vector<double> pairs;
    auto it = re.globalMatch(out);
    double acc = 0;
    int n = 0;
    while (it.hasNext()) {
        acc += it.next().captured(1).toDouble() * 1000.0;
        if (++n % 2 == 0) {
            pairs.push_back(acc);
            acc = 0;
        }
    }
    return median(pairs);
}

template <typename F>
bool spin(F done, int limitMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    QGuiApplication app(argc, argv);
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
    test::TestHome home;
    Preferences::resetInstance();
    Preferences::instance().setString("message_zh_url", "http://127.0.0.1:9/message-zh.db");
    QStringList blocks;
    for (int i = 1; i <= 5000; ++i)
        blocks << QStringLiteral("第%1段：神的恩典够我们用，") .arg(i) + QString(QChar(31))
                      + QStringLiteral("因为祂的能力在人的软弱上显得完全。\n我们当存感谢的心。");
    rf::MessageDb db;
    db.sermons.append(rf::SermonRow{1, "20010101", "长篇", "2001年1月1日", "010101", "山城", blocks});
    const QString file = ReadDbPaths::sermonFile("zh");
    rf::writeMessageDatabase(file, db, rf::Tokenizer::Trigram);
    for (int i = 0; i < 500; ++i)
        test::runSync(AnnotationDao::addHighlight("zh", "20010101", 1 + i % 5, 1 + i * 10, 0, 1 + i * 10, 1));
    for (int i = 0; i < 200; ++i)
        test::runSync(AnnotationDao::addBookmark("zh", "20010101", 5 + i * 25, 0, "书签"));

    std::vector<double> ours;
    for (int r = 0; r < runs + 1; ++r) {
        SermonReaderState st;
        st.setDateCode("20010101");
        QElapsedTimer t;
        t.start();
        st.start();
        spin([&] { return st.phase() != SermonReaderState::Phase::Loading; });
        if (r > 0)
            ours.push_back(t.nsecsElapsed() / 1e6);
    }
    const double shell = shellMs(file, runs + 1);
    std::printf("data ready: ours %.1f ms, sqlite3 shell (sermon + blocks) %.1f ms, ratio %.2f\n", median(ours),
                shell, shell > 0 ? median(ours) / shell : 0.0);

    test::runSync(AnnotationDao::upsertSermonHistory("zh", "20010101", 4500));
    QQmlEngine engine;
    engine.addImportPath("qrc:/");
    QQuickWindow window;
    window.resize(420, 760);
    std::vector<qint64> frames;
    QElapsedTimer frameClock;
    frameClock.start();
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { frames.push_back(frameClock.nsecsElapsed()); });
    QElapsedTimer open;
    open.start();
    QQmlComponent c(&engine, QUrl("qrc:/Orvella/src/features/read/sermon/SermonReaderView.qml"));
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem *>(c.createWithInitialProperties({{"dateCode", "20010101"}})));
    if (!view) {
        std::printf("%s\n", qPrintable(c.errorString()));
        return 1;
    }
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(420, 760));
    window.show();
    auto *st = view->property("readerState").value<SermonReaderState *>();
    spin([&] { return st->phase() == SermonReaderState::Phase::Shown; });
    const size_t shownAt = frames.size();
    spin([&] { return frames.size() > shownAt + 1; });
    std::printf("first frame with text: %.1f ms\n", open.nsecsElapsed() / 1e6);
    QElapsedTimer restore;
    restore.start();
    QQuickItem *list = nullptr;
    for (QQuickItem *i : view->findChildren<QQuickItem *>())
        if (i->objectName() == "sermonBlockList")
            list = i;
    auto topBlock = [&] {
        int row = -1;
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, 200),
                                  Q_ARG(qreal, list->property("contentY").toReal() + 90));
        return st->blocks()->blockNumberAt(row);
    };
    spin([&] { return topBlock() == 4500; });
    std::printf("restore to block 4,500 on top: %.1f ms (then the 600 ms settle)\n", restore.nsecsElapsed() / 1e6);

    spin([&] { return st->restoreDone(); });
    frames.clear();
    for (int i = 0; i < 240; ++i) {
        const size_t before = frames.size();
        list->setProperty("contentY", list->property("contentY").toReal() - 35);
        window.requestUpdate();
        spin([&] { return frames.size() > before; }, 2000);
    }
    double longest = 0;
    for (size_t i = 1; i < frames.size(); ++i)
        longest = std::max(longest, (frames[i] - frames[i - 1]) / 1e6);
    std::printf("flicking 240 frames (35 px each): longest frame %.1f ms, rows built %d of 5000\n", longest,
                st->blocks()->builtCount());
    view.reset();
    test::runSync(SermonDbService::instance().close());
    test::runSync(SqliteDatabase::closeAll());
    return 0;
}
