// Lyric engine timings: parsing a long transcript with its translation, finding the active
// line, and the GUI thread's share while a lyric view follows a playing item.
//   bench_lyrics [--tab] [--tick-ms N] [--no-animation] [--seconds N]
//   (QT_QPA_PLATFORM=offscreen, or xcb under xvfb-run; ORVELLA_AUDIO_OUTPUT is not read: null)
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

#include "bench_common.h"
#include "platform/lyrics/lrc_parser.h"
#include "platform/lyrics/lyric_controller.h"
#include "audio_helpers/page_manager.h"
#include "playback_fixture.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using bench::threadCpuMs;

namespace {

constexpr int kLines = 5000;
constexpr int kLookups = 100000;

QString makeLrc(const QString &word)
{
    QString s;
    s.reserve(kLines * 60);
    s += QStringLiteral("[ti:Bench]\n[offset:+0]\n");
    for (int i = 0; i < kLines; ++i) {
        const qint64 ms = qint64(i) * 1700;
        s += QStringLiteral("[%1:%2.%3]%4 %5 这是第%5行的文字\n")
                 .arg(ms / 60000, 2, 10, QChar('0'))
                 .arg((ms / 1000) % 60, 2, 10, QChar('0'))
                 .arg((ms % 1000) / 10, 2, 10, QChar('0'))
                 .arg(word)
                 .arg(i);
    }
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE"))
        qputenv("QT_QUICK_CONTROLS_STYLE", "Material"); // as the application runs
    QGuiApplication app(argc, argv);
    const QString main = makeLrc(QStringLiteral("line"));
    const QString tran = makeLrc(QStringLiteral("translation"));

    // Parse: best and median of 30 runs.
    std::vector<double> parseMs;
    ParsedLyric parsed;
    for (int run = 0; run < 30; ++run) {
        QElapsedTimer t;
        t.start();
        parsed = parseLrc(main, tran);
        parseMs.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(parseMs.begin(), parseMs.end());
    std::printf("parse %d lines + %d translation lines: median %.2f ms, best %.2f ms (%lld lines)\n", kLines, kLines,
                parseMs[parseMs.size() / 2], parseMs.front(), qlonglong(parsed.lines.size()));

    // Lookup of random positions.
    std::vector<qint64> positions(kLookups);
    const qint64 end = qint64(kLines) * 1700 + 5000;
    for (auto &p : positions)
        p = QRandomGenerator::global()->bounded(end);
    qint64 sum = 0;
    QElapsedTimer t;
    t.start();
    for (int rep = 0; rep < 10; ++rep)
        for (qint64 p : positions)
            sum += activeLineAt(parsed.lines, p);
    const double lookupNs = double(t.nsecsElapsed()) / (10.0 * kLookups);
    std::printf("active line lookup: %.1f ns each over %d positions (checksum %lld)\n", lookupNs, kLookups,
                qlonglong(sum));

    // The GUI thread while a lyric follows playback. Options:
    //   --tab           the message transcript tab (with its mini player) following the real
    //                   playback hub while libmpv plays a long tone (null output); otherwise a
    //                   bare lyric view fed positions by a timer
    //   --tick-ms N     the bare view's position interval (default 16; the hub publishes every
    //                   200 ms for items longer than 160 s)
    //   --no-animation  the bare view jumps instead of scrolling
    //   --seconds N     how long to measure (default 10)
    // Under QT_QPA_PLATFORM=offscreen the scene is drawn in software on the GUI thread (most of
    // its share is rasterising the text of each scroll frame); under xvfb-run with
    // QT_QPA_PLATFORM=xcb and QSG_RENDER_LOOP=threaded drawing has its own thread, as on a
    // desktop. At 16 ms the timer's own wake-ups cost about 2 % here, animation or not.
    const QStringList args = app.arguments();
    const auto intArg = [&](const char *name, int fallback) {
        const int i = int(args.indexOf(QLatin1String(name)));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
    };
    const bool tab = args.contains(QStringLiteral("--tab"));
    const bool animate = !args.contains(QStringLiteral("--no-animation"));
    const int tickMs = intArg("--tick-ms", 16);
    const int seconds = intArg("--seconds", 10);

    std::unique_ptr<test::PlaybackFixture> playback;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    if (tab) {
        playback = std::make_unique<test::PlaybackFixture>();
        QVariantMap item = playback->toneItem(1, 900, QStringLiteral("message-zh"));
        item.insert(QStringLiteral("lyric1"),
                    playback->host.addFile(QStringLiteral("/lrc/1.lrc"), main.toUtf8()).toString());
        test::runSync(playback->hub->loadPlaylistAndSet({item}, 0));
        playback->hub->play();
        component.setData(R"(
            import QtQuick
            import QtQuick.Window
            import Orvella
            Window {
                width: 480; height: 800; visible: true
                property QtObject controller: tab.item ? tab.item.pageState.controller : null
                Loader { id: tab; anchors.fill: parent; source: "qrc:/Orvella/src/view/play/message/PlayMessageLyric.qml" }
            })",
                          QUrl(QStringLiteral("qrc:/bench_lyric_tab.qml")));
    } else {
        component.setData(R"(
            import QtQuick
            import QtQuick.Window
            import Orvella
            Window {
                width: 480; height: 800; visible: true
                property LyricController controller: lyrics
                LyricController { id: lyrics }
                LyricView { anchors.fill: parent; controller: lyrics; scrollDuration: Qt.application.arguments.indexOf("--no-animation") >= 0 ? 0 : 300 }
            })",
                          QUrl(QStringLiteral("qrc:/bench_lyrics.qml")));
    }
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        std::printf("view: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    auto *controller = qobject_cast<LyricController *>(root->property("controller").value<QObject *>());
    if (!controller) {
        std::printf("view: no lyric controller\n");
        return 1;
    }
    QElapsedTimer clock;
    qint64 position = 600000;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(tickMs);
    if (!tab) {
        controller->loadLyric(main, tran);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            position += tickMs;
            controller->setPosition(position);
        });
    }
    int lineChanges = 0;
    QObject::connect(controller, &LyricController::activeIndexChanged, [&] { ++lineChanges; });
    std::atomic<int> frames = 0; // counted on whichever thread draws
    QObject::connect(
        window, &QQuickWindow::afterRendering, window, [&] { ++frames; }, Qt::DirectConnection);
    // Warm up (the tab: until its lyric is in and playing), then measure.
    QTimer::singleShot(tab ? 3000 : 1000, [&] {
        const double cpu0 = threadCpuMs();
        const int changes0 = lineChanges;
        const int frames0 = frames;
        clock.start();
        QTimer::singleShot(seconds * 1000, [&, cpu0, changes0, frames0] {
            const double cpu = threadCpuMs() - cpu0;
            const double wall = clock.elapsed();
            const char *api = "?";
            switch (window->rendererInterface()->graphicsApi()) {
            case QSGRendererInterface::Software: api = "software"; break;
            case QSGRendererInterface::OpenGL: api = "OpenGL"; break;
            default: api = "other"; break;
            }
            std::printf("%s following playback (%s, %s, %s%s): %.2f %% of one core on the GUI thread "
                        "(%.0f ms CPU in %.0f ms, %d line changes, %d frames)\n",
                        tab ? "lyric tab" : "lyric view", qPrintable(QGuiApplication::platformName()), api,
                        tab ? "hub positions" : qPrintable(QStringLiteral("a position every %1 ms").arg(tickMs)),
                        tab || animate ? "" : ", no scroll animation", 100.0 * cpu / wall, cpu, wall,
                        lineChanges - changes0, frames - frames0);
            app.quit();
        });
    });
    if (!tab)
        tick.start();
    return app.exec();
}
