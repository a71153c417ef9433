// Lyric engine timings: parsing a long transcript with its translation, finding the active
// line, and the GUI thread's share while a lyric view follows a playing item.
//   bench_lyrics            (QT_QPA_PLATFORM=offscreen for the view part)
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/lyrics/lrc_parser.h"
#include "platform/lyrics/lyric_controller.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;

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

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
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
    std::printf("parse %d lines + %d translation lines: median %.2f ms, best %.2f ms (%lld lines)\n",
                kLines, kLines, parseMs[parseMs.size() / 2], parseMs.front(),
                qlonglong(parsed.lines.size()));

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
    std::printf("active line lookup: %.1f ns each over %d positions (checksum %lld)\n", lookupNs,
                kLookups, qlonglong(sum));

    // The view following playback: 60 position updates a second for 5 s, GUI thread CPU time.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Window
        import Orvella
        Window {
            width: 480; height: 800; visible: true
            property LyricController controller: lyrics
            LyricController { id: lyrics }
            LyricView { anchors.fill: parent; controller: lyrics; scrollDuration: Qt.application.arguments.indexOf("--no-animation") >= 0 ? 0 : 300 }
        })", QUrl(QStringLiteral("qrc:/bench_lyrics.qml")));
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        std::printf("view: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto *controller = qobject_cast<LyricController *>(root->property("controller").value<QObject *>());
    controller->loadLyric(main, tran);
    QElapsedTimer clock;
    qint64 position = 600000;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(16);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        position += 16;
        controller->setPosition(position);
    });
    // Warm up, then measure.
    QTimer::singleShot(1000, [&] {
        const double cpu0 = threadCpuMs();
        clock.start();
        QTimer::singleShot(5000, [&, cpu0] {
            const double cpu = threadCpuMs() - cpu0;
            const double wall = clock.elapsed();
            std::printf("view following playback: %.2f %% of one core on the GUI thread (%.0f ms CPU in %.0f ms)\n",
                        100.0 * cpu / wall, cpu, wall);
            app.quit();
        });
    });
    tick.start();
    return app.exec();
}
