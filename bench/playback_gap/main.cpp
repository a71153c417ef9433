// The silence between two items of a queue, and how long the whole queue plays, with libmpv
// handed the next entry ahead of time (prefetch, the application's way) and without it (each
// item opened when the one before ended).
//
// A queue of two 2 s WAV tones over HTTP from 127.0.0.1 plays through with the timed null output.
// The gap is the wall time from the first item's first position report to the second item's
// first position report, less the audio that lay between those two positions (the rest of the
// first item and the start of the second). The queue's time runs from the first item's start
// (its first position report less that position) to the end of the second item (its last
// position report plus what remained of it):
// with every sample played it is the sum of the durations, 4000 ms; less means audio was lost,
// more means silence between the items. Medians of seven runs after one warm-up per mode.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>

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

constexpr double kToneSeconds = 2.0;

struct Run
{
    double gapMs = 0;
    double queueMs = 0;
};

// One run; none when the run did not reach the end of the queue.
std::optional<Run> runOnce(test::PlaybackFixture &f, int firstId)
{
    const QVariantList items{f.toneItem(firstId, kToneSeconds), f.toneItem(firstId + 1, kToneSeconds)};
    AudioPlayer *player = f.handler->player();
    QElapsedTimer clock;
    clock.start();
    double t1 = -1, p1 = 0, t2 = -1, p2 = 0, end = -1, tLast = -1, pLast = 0;
    auto c = QObject::connect(player, &AudioPlayer::positionChanged, [&](qint64 ms) {
        if (ms <= 0 || end >= 0 || player->processingState() != AudioPlayer::ProcessingState::Ready)
            return;
        const double now = double(clock.nsecsElapsed()) / 1e6;
        const int index = player->currentIndex().value_or(-1);
        if (index == 0 && t1 < 0) {
            t1 = now;
            p1 = double(ms);
        } else if (index == 1 && t1 >= 0 && t2 < 0) {
            t2 = now;
            p2 = double(ms);
        }
        if (index == 1) {
            tLast = now;
            pLast = double(ms);
        }
    });
    auto e = QObject::connect(player, &AudioPlayer::playbackEventChanged, [&] {
        if (player->processingState() == AudioPlayer::ProcessingState::Completed && end < 0)
            end = double(clock.nsecsElapsed()) / 1e6;
    });
    runDetached("start the queue", [items]() { return PlayerInvoke::init(0, items); });
    waitFor([&] { return end >= 0; });
    QObject::disconnect(c);
    QObject::disconnect(e);
    waitFor([&] { return !f.hub->isPlaying(); });
    if (t2 < 0 || end < 0 || tLast < 0)
        return std::nullopt;
    // The queue's end by the position clock: the second item's last report and what was left
    // of it (the end-of-file event of the last item comes before its last audio has played).
    const double queueEnd = tLast + (kToneSeconds * 1000.0 - pLast);
    return Run{(t2 - t1) - ((kToneSeconds * 1000.0 - p1) + p2), queueEnd - (t1 - p1)};
}

void print(const char *what, const QList<double> &v, int missed)
{
    std::printf("    %-6s %7.1f ms (min %.1f, max %.1f%s)\n", what, median(v),
                v.isEmpty() ? -1 : *std::min_element(v.begin(), v.end()),
                v.isEmpty() ? -1 : *std::max_element(v.begin(), v.end()),
                missed ? ", some runs never reached the end" : "");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("a queue of two 2 s WAV tones over HTTP on 127.0.0.1, timed null output, median of 7 runs\n"
                "after one warm-up; gap: silence between the items; queue: first start to the end (sum 4000 ms):\n");
    for (const bool prefetch : {true, false}) {
        QList<double> gaps, queues;
        int missed = 0;
        {
            test::PlaybackFixture f(false, prefetch);
            for (int run = 0; run <= 7; ++run) {
                const std::optional<Run> r = runOnce(f, 10 * (run + 1));
                if (run == 0)
                    continue;
                if (!r) {
                    ++missed;
                } else {
                    gaps << r->gapMs;
                    queues << r->queueMs;
                }
            }
        }
        std::printf("  %s\n", prefetch ? "next entry handed ahead (prefetch):" : "each item opened at the end:");
        print("gap", gaps, missed);
        print("queue", queues, missed);
    }
    return 0;
}
