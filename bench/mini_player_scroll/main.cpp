// Scrolls the All list of the home shell under the mini player in the hardware renderer (xcb,
// OpenGL; a virtual X server when there is no display) and times each frame: from the scroll
// step to the frame's swap. Three runs take turns: the card over the page's blurred strip, the
// card without the backdrop (as a card with no page behind it draws), and no mini player at
// all. What the blur costs a frame is the first against the second.
//
//   bench_mini_player_scroll [frames=300] [rounds=3]
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "audio_helpers/page_manager.h"
#include "bench_common.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/sql_manager.h"
#include "fake_service.h"
#include "qml_window.h"
#include "route/app_route.h"
#include "test_home.h"
#include "under_x.h"
#include "wav_tone.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
namespace K = orv::ItemKey;

namespace {

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Frame times of `frames` scroll steps of the list, each waited for until its frame swapped.
std::vector<double> scroll(test::QmlWindow &ui, QQuickItem *list, int frames)
{
    std::vector<double> out;
    QQuickWindow *window = ui.window();
    const double room = list->property("contentHeight").toDouble() - list->height();
    double y = 0;
    for (int i = 0; i < frames; ++i) {
        y += 9;
        if (y > room)
            y = 0;
        QElapsedTimer t;
        QEventLoop loop;
        const auto c = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        t.start();
        list->setProperty("contentY", y);
        window->update();
        loop.exec();
        QObject::disconnect(c);
        out.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    test::ensureXDisplay(argc, argv);
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;

    test::TestHome home;
    test::setUpAppServices();
    QList<QVariantMap> rows;
    for (int i = 1; i <= 2000; ++i) {
        QVariantMap row = bench::messageRow(i);
        row[K::id] = i;
        row[K::category] = "message-zh";
        rows.append(row);
    }
    test::runSync(getIt().get<SqlManager>().insertBatch("message", rows));
    AppRouter::instance().setAnimated(false);
    test::QmlWindow ui;
    if (!ui.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(ui.errors()));
        return 1;
    }
    ui.window()->resize(1100, 760);
    ui.settle();
    ui.click(QStringLiteral("navPlay"));
    ui.click(QStringLiteral("messageTab1"));
    QQuickItem *list = nullptr;
    (void)QTest::qWaitFor(
        [&] { return (list = ui.item(QStringLiteral("allList"))) && list->property("count").toInt() > 0; }, 10000);
    if (!list) {
        std::fprintf(stderr, "no list\n");
        return 1;
    }

    test::FakeService host;
    const QUrl tone = host.addFile(QStringLiteral("/tone.wav"), test::makeWavTone(30), "audio/wav");
    PageManager &hub = getIt().get<PageManager>();
    test::runSync(hub.loadPlaylistAndSet({QVariantMap{{"id", "1"},
                                                      {"category", "message-zh"},
                                                      {"number", "S-101"},
                                                      {"title", "Tone"},
                                                      {"artist", "Speaker"},
                                                      {"url", tone.toString()},
                                                      {"playlist", "message-All"}}},
                                         0));
    QQuickItem *mini = nullptr;
    (void)QTest::qWaitFor([&] { return (mini = ui.item(QStringLiteral("miniPlayer"))) && mini->height() > 0; }, 10000);
    QQuickItem *backdrop = ui.item(QStringLiteral("miniBackdrop"));
    if (!mini || !backdrop) {
        std::fprintf(stderr, "no mini player\n");
        return 1;
    }
    const QVariant page = mini->property("blurSource");
    scroll(ui, list, 60); // warm-up: glyphs, delegates, shaders

    struct Run
    {
        const char *name;
        std::vector<double> times;
    };
    std::vector<Run> runs{{"blurred backdrop", {}}, {"no backdrop", {}}, {"no mini player", {}}};
    for (int r = 0; r < rounds; ++r)
        for (size_t k = 0; k < runs.size(); ++k) {
            mini->setProperty("blurSource", k == 0 ? page : QVariant::fromValue<QQuickItem *>(nullptr));
            mini->setVisible(k != 2);
            ui.waitForFrame();
            const auto t = scroll(ui, list, frames);
            runs[k].times.insert(runs[k].times.end(), t.begin(), t.end());
        }
    std::printf("scroll frame under the mini player, %d frames x %d rounds, window 1100 x 760\n", frames, rounds);
    for (const Run &run : runs)
        std::printf("  %-18s median %6.2f ms   p95 %6.2f ms\n", run.name, bench::median(run.times),
                    percentile(run.times, 0.95));
    hub.stopPlayback();
    return 0;
}
