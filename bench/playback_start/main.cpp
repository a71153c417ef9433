// How fast a tapped list starts, against a bare libmpv client and the mpv command line on the
// same stream, and what the playback hub costs the GUI thread while an item plays.
//
// 1. Start: from the moment the debounced start fires (PlayerInvoke::init, as the tap timer
//    calls it) to the player's first position above zero, and to the hub's first moving
//    progress; against a bare libmpv client in this process (created and initialized before its
//    clock starts, as the application's player exists before the tap; null output, no config)
//    from its `loadfile` to its first `time-pos` above zero (three ways: playing straight from
//    the loadfile with the item before left paused, the floor; the same from idle; loaded paused
//    and resumed once ready, the application's order); and against
//    `mpv --no-config --ao=null ADDRESS` from its launch to its own first position above zero (a
//    script inside mpv prints it). All open the same WAV over HTTP from 127.0.0.1, taking turns
//    run by run. Medians of nine runs after one warm-up each. `--start-only` skips part 2.
// 2. Hub cost: CPU time of the GUI thread (the position feed, the hub, the handler, libmpv's
//    event drain) per second while a 30 s tone plays with the null output, less the same
//    thread's CPU per second with the item loaded and paused.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <mpv/client.h>
#include <sys/resource.h>
#include <thread>

#include "audio_helpers/audio_handler.h"
#include "audio_helpers/page_manager.h"
#include "audio_helpers/player_invoke.h"
#include "bench_common.h"
#include "platform/async/run_detached.h"
#include "playback_fixture.h"

using namespace orv;
using bench::median;
using bench::waitFor;

namespace {

// Runs of each side after one warm-up each; libmpv's first report falls on one of two wake-ups,
// so an odd count well above two keeps the median on the usual one.
constexpr int kRuns = 9;

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double cpuMs(int who)
{
    rusage u{};
    getrusage(who, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3)
           + (double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3);
}

QString currentId(PageManager *hub)
{
    return hub->currentSongItem() ? hub->currentSongItem()->id : QString();
}

struct StartTimes
{
    double player = -1; // the player's first position above zero (libmpv's time-pos)
    double hub = -1; // the hub's first progress above zero (the position feed)
    double value = -1; // that first position itself, in ms
};

StartTimes startList(test::PlaybackFixture &f, const QVariantList &items)
{
    const QString id = items.first().toMap().value("id").toString();
    StartTimes r;
    QElapsedTimer t;
    bool reset = false;
    auto c1 = QObject::connect(f.handler->player(), &AudioPlayer::positionChanged, [&](qint64 ms) {
        // The new item opens at zero first; the paused old one reports nothing meanwhile.
        if (ms == 0) {
            reset = true;
        } else if (reset && ms > 0 && r.player < 0) {
            r.player = double(t.nsecsElapsed()) / 1e6;
            r.value = double(ms);
        }
    });
    auto hubMoved = [&] {
        if (r.hub < 0 && currentId(f.hub) == id && f.hub->progress().current > 0)
            r.hub = double(t.nsecsElapsed()) / 1e6;
    };
    auto c2 = QObject::connect(f.hub, &PageManager::progressChanged, hubMoved);
    auto c3 = QObject::connect(f.hub, &PageManager::currentSongChanged, hubMoved);
    t.start();
    runDetached("start a list", [items]() { return PlayerInvoke::init(0, items); });
    waitFor([&] { return r.player >= 0 && r.hub >= 0; });
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    QObject::disconnect(c3);
    f.hub->pause();
    waitFor([&] { return !f.hub->isPlaying(); });
    return r;
}

// mpv from its launch to its first position above zero, as a script inside it reports.
double cliStart(const QString &script, const QString &address)
{
    QProcess p;
    QElapsedTimer t;
    double first = -1;
    QObject::connect(&p, &QProcess::readyReadStandardOutput, [&] {
        while (p.canReadLine())
            if (p.readLine().startsWith("first-position") && first < 0)
                first = double(t.nsecsElapsed()) / 1e6;
    });
    t.start();
    p.start("mpv", {"--no-config", "--ao=null", "--really-quiet", "--script=" + script, address});
    waitFor([&] { return first >= 0 || p.state() == QProcess::NotRunning; });
    p.waitForFinished(10000);
    return first;
}

// A libmpv client with nothing of the application's around it: the floor of a start. Its
// events are read on a thread of their own, so the HTTP host on this thread keeps serving.
class BareClient
{
public:
    // Between two starts libmpv goes idle (a first start), or keeps the item before loaded and
    // paused, as the application's player does between two taps here. The new item plays from
    // its loadfile on, or (Resumed) is loaded paused and resumed once it is ready to play, the
    // application's order: the load settles before the play.
    enum class Between { Idle, Paused, Resumed };

    explicit BareClient(Between between) : m_between(between)
    {
        std::setlocale(LC_NUMERIC, "C");
        m_mpv = mpv_create();
        if (!m_mpv)
            return;
        mpv_set_option_string(m_mpv, "config", "no");
        mpv_set_option_string(m_mpv, "terminal", "no");
        mpv_set_option_string(m_mpv, "video", "no");
        mpv_set_option_string(m_mpv, "ao", "null");
        mpv_set_option_string(m_mpv, "idle", "yes");
        if (mpv_initialize(m_mpv) < 0) {
            mpv_terminate_destroy(m_mpv);
            m_mpv = nullptr;
            return;
        }
        mpv_observe_property(m_mpv, 1, "time-pos", MPV_FORMAT_DOUBLE);
    }
    ~BareClient()
    {
        if (m_mpv)
            mpv_terminate_destroy(m_mpv);
    }
    BareClient(const BareClient &) = delete;
    BareClient &operator=(const BareClient &) = delete;

    bool valid() const { return m_mpv != nullptr; }

    // The first time-pos of the last start, in ms.
    double value = -1;

    // From loadfile to the first time-pos above zero, in ms; -1 when it never came.
    double start(const QString &address)
    {
        value = -1;
        // Whatever the last run left (its stop, its idle) is read before the clock starts.
        while (mpv_wait_event(m_mpv, 0)->event_id != MPV_EVENT_NONE) {}
        std::atomic<double> first{-1};
        std::atomic<bool> done{false};
        QElapsedTimer t;
        const QByteArray url = address.toUtf8();
        t.start();
        const char *cmd[] = {"loadfile", url.constData(), nullptr};
        if (mpv_command(m_mpv, cmd) < 0)
            return -1;
        if (m_between == Between::Paused)
            setPause(false);
        std::thread reader([&] {
            // The item before may still tell of its time and its end until the new one opens.
            bool started = false, loaded = false;
            while (!done) {
                const mpv_event *e = mpv_wait_event(m_mpv, 10);
                if (e->event_id == MPV_EVENT_START_FILE) {
                    started = true;
                } else if (e->event_id == MPV_EVENT_FILE_LOADED) {
                    loaded = started;
                } else if (e->event_id == MPV_EVENT_PLAYBACK_RESTART && loaded && m_between == Between::Resumed) {
                    setPause(false);
                } else if (e->event_id == MPV_EVENT_PROPERTY_CHANGE && loaded) {
                    const auto *p = static_cast<const mpv_event_property *>(e->data);
                    if (p->format == MPV_FORMAT_DOUBLE && *static_cast<const double *>(p->data) > 0) {
                        value = *static_cast<const double *>(p->data) * 1e3;
                        first = double(t.nsecsElapsed()) / 1e6;
                        done = true;
                    }
                } else if (e->event_id == MPV_EVENT_END_FILE && started) {
                    done = true;
                }
            }
        });
        QElapsedTimer limit;
        limit.start();
        while (!done && limit.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        done = true;
        reader.join();
        if (m_between == Between::Idle) {
            const char *stop[] = {"stop", nullptr};
            mpv_command(m_mpv, stop);
        } else {
            setPause(true);
        }
        return first;
    }

private:
    void setPause(bool on)
    {
        int flag = on ? 1 : 0;
        mpv_set_property(m_mpv, "pause", MPV_FORMAT_FLAG, &flag);
    }

    Between m_between;
    mpv_handle *m_mpv = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString script = dir.filePath("first_position.lua");
    {
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write("mp.observe_property('time-pos', 'number', function(_, v)\n"
                "  if v and v > 0 then\n"
                "    io.stdout:write('first-position ', v, '\\n'); io.stdout:flush()\n"
                "    mp.command('quit')\n"
                "  end\n"
                "end)\n");
    }

    // The comparison needs the mpv command line (the Debian package mpv, see scripts/deps.sh).
    const bool haveCli = !QStandardPaths::findExecutable(QStringLiteral("mpv")).isEmpty();
    const bool startOnly = app.arguments().contains(QStringLiteral("--start-only"));
    test::PlaybackFixture f; // the application's stack, timed null output
    struct Bare
    {
        const char *name;
        BareClient client;
        QList<double> ms, value;
    };
    // The paused one is the floor of the comparison: the item before stays loaded and paused
    // between runs for ours too.
    Bare bare[] = {{"bare client, item before paused", BareClient(BareClient::Between::Paused), {}, {}},
                   {"bare client, idle before", BareClient(BareClient::Between::Idle), {}, {}},
                   {"bare client, loaded paused then resumed", BareClient(BareClient::Between::Resumed), {}, {}}};
    QList<double> player, hub, cli, playerValue;
    for (int run = 0; run <= kRuns; ++run) {
        const QVariantList items{f.toneItem(100 + run, 30)};
        const QString url = items.first().toMap().value("url").toString();
        // Turns alternate, so neither side always follows the other's load.
        double b[std::size(bare)] = {-1, -1, -1};
        auto startBare = [&] {
            for (size_t i = 0; i < std::size(bare); ++i)
                if (bare[i].client.valid())
                    b[i] = bare[i].client.start(url);
        };
        if (run % 2)
            startBare();
        const StartTimes s = startList(f, items);
        if (!(run % 2))
            startBare();
        const double c = haveCli ? cliStart(script, url) : -1;
        if (run == 0)
            continue; // warm-up of each
        player << s.player;
        playerValue << s.value;
        hub << s.hub;
        for (size_t i = 0; i < std::size(bare); ++i) {
            if (b[i] >= 0) {
                bare[i].ms << b[i];
                bare[i].value << bare[i].client.value;
            }
        }
        if (c >= 0)
            cli << c;
    }
    const double ours = median(player);
    auto runs = [](const QString &name, const QList<double> &v) {
        std::printf("  %s:", qPrintable(name));
        for (double x : v)
            std::printf(" %.1f", x);
        std::printf("\n");
    };
    std::printf("start to first position (median of %d, same WAV over HTTP on 127.0.0.1):\n"
                "  ours, debounced start firing -> player's first position > 0: %.1f ms\n"
                "  ours, debounced start firing -> hub's first progress > 0:    %.1f ms\n",
                kRuns, ours, median(hub));
    // libmpv tells of its time when it wakes to feed the output, not as the sound starts: the
    // first position's own value says how much had played by then.
    runs(QStringLiteral("ours, each run (ms)"), player);
    runs(QStringLiteral("ours, first position's value (ms)"), playerValue);
    for (const Bare &c : bare) {
        runs(QStringLiteral("%1, each run (ms)").arg(QLatin1String(c.name)), c.ms);
        runs(QStringLiteral("%1, first time-pos's value (ms)").arg(QLatin1String(c.name)), c.value);
        if (c.ms.size() < kRuns) {
            std::printf("  %s did not report a position in %d of %d runs: no comparison\n", c.name,
                        int(kRuns - c.ms.size()), kRuns);
            continue;
        }
        const double floor = median(c.ms);
        std::printf("  %s, loadfile -> its first time-pos > 0: %.1f ms\n"
                    "  ratio ours / %s: %.2f%s\n",
                    c.name, floor, c.name, ours / floor, &c == &bare[0] ? " (target <= 1.1)" : "");
    }
    if (!haveCli) {
        std::printf("  mpv command line not found: no comparison (install the mpv package)\n");
    } else if (cli.size() < kRuns) {
        std::printf("  mpv command line did not report a position in %d of %d runs: no comparison\n",
                    int(kRuns - cli.size()), kRuns);
    } else {
        const double theirs = median(cli);
        std::printf("  mpv --no-config --ao=null, launch -> its first position > 0: %.1f ms\n"
                    "  ratio ours / mpv: %.2f (the launch of a process included)\n",
                    theirs, ours / theirs);
    }
    if (startOnly)
        return 0;

    // Hub cost while playing, against the same stack loaded and paused.
    const QVariantList tone{f.toneItem(200, 30)};
    runDetached("start the tone", [tone]() { return PlayerInvoke::init(0, tone); });
    waitFor([&] { return currentId(f.hub) == "200" && f.hub->isPlaying() && f.hub->progress().current > 2000000; });
    int progressTicks = 0, playerReports = 0;
    QObject::connect(f.hub, &PageManager::progressChanged, [&] { ++progressTicks; });
    QObject::connect(f.handler->player(), &AudioPlayer::positionChanged, [&] { ++playerReports; });
    const int windowMs = 20000;
    QElapsedTimer wall;
    double thread0 = cpuMs(RUSAGE_THREAD), proc0 = cpuMs(RUSAGE_SELF);
    wall.start();
    progressTicks = 0;
    playerReports = 0;
    runFor(windowMs);
    const double playWall = double(wall.elapsed());
    const double playThread = cpuMs(RUSAGE_THREAD) - thread0, playProc = cpuMs(RUSAGE_SELF) - proc0;
    const int playTicks = progressTicks;
    const int playReports = playerReports;
    const bool stillPlaying = f.hub->isPlaying();

    f.hub->pause();
    waitFor([&] { return !f.hub->isPlaying(); });
    runFor(500);
    thread0 = cpuMs(RUSAGE_THREAD);
    proc0 = cpuMs(RUSAGE_SELF);
    wall.restart();
    runFor(windowMs / 2);
    const double idleWall = double(wall.elapsed());
    const double idleThread = cpuMs(RUSAGE_THREAD) - thread0, idleProc = cpuMs(RUSAGE_SELF) - proc0;

    const double playPct = 100.0 * playThread / playWall, idlePct = 100.0 * idleThread / idleWall;
    std::printf(
        "GUI thread while playing (%.1f s window%s): %.3f %% of one core, %d progress updates/s, %d player positions/s\n"
        "GUI thread loaded and paused: %.3f %%\n"
        "  hub cost while playing: %.3f %% of one core (target < 1 %%)\n"
        "  whole process (libmpv's threads included): playing %.2f %%, paused %.2f %%\n",
        playWall / 1000.0, stillPlaying ? "" : ", NOT PLAYING AT THE END", playPct, int(playTicks * 1000.0 / playWall),
        int(playReports * 1000.0 / playWall), idlePct, playPct - idlePct, 100.0 * playProc / playWall,
        100.0 * idleProc / idleWall);
    return 0;
}
