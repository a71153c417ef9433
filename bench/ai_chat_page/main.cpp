// A long Markdown answer streamed into the open chat page: a 20,000-character answer (headings,
// lists, a table, code) in 2,000 pieces from the fake agent service on 127.0.0.1 (in a thread of
// its own), shown by the real chat view in the application's style. Reports the GUI-thread time
// per rendered update near the end of the stream against one full render of the final text in
// the same view, and for the stream, the full render and the unchanged page:
//  - frames: the GUI thread's handling of one update request of the window, wall and GUI-thread
//    CPU (with the threaded render loop of xcb it holds the wait for the render thread);
//  - the render thread's frames (xcb), wall and its CPU, with their synchronisation;
//  - the longest stall of the GUI thread (a 1 ms timer's largest gap), with its GUI-thread CPU,
//    its context switches (involuntary: another thread had the core; voluntary: it waited) and
//    the events it handled then;
//  - the costliest events between frames (list updates, new pieces, network reads).
// Every outermost event the GUI thread handles is timed, so a stall can be told apart: work of
// ours (CPU close to its length), the GUI thread waiting for the render thread inside a frame,
// or the thread waiting for a core on a loaded machine.
//   bench_ai_chat_page [--pieces N] [--stalls MS]   (--stalls: list every stall over MS with
//   the events in it, the costliest render-thread frames and events; run with
//   QT_QPA_PLATFORM=offscreen or under X)
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

#include "bench_common.h"
#include "common/pref_keys.h"
#include "fake_agent_service.h"
#include "playback_fixture.h"
#include "features/ai_chat/bloc/chat_bloc.h"
#include "features/ai_chat/data/api_service.h"
#include "platform/files/preferences.h"
#include "qml_window.h"
#include "route/app_route.h"
#include "test_home.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using bench::nowMs;
using bench::threadCpuMs;
using bench::waitFor;

namespace {

// The GUI thread's context switches: involuntary ones (another thread had the core) and
// voluntary ones (it waited: the event loop with nothing to do, a lock, the render thread).
struct Switches
{
    long involuntary = 0;
    long voluntary = 0;
};

Switches switches()
{
    rusage ru{};
    getrusage(RUSAGE_THREAD, &ru);
    return {ru.ru_nivcsw, ru.ru_nvcsw};
}

QString longAnswer(int chars)
{
    QString md;
    int section = 0;
    while (md.size() < chars) {
        ++section;
        md += QStringLiteral("## 第%1部分：示例标题\n\n").arg(section);
        md += QStringLiteral(
            "这是一段虚构的说明文字，用来测量长回答的显示。It mixes **bold**, *italic* and `code` words, "
            "and a reference mark [ID:1] now and then.\n\n");
        md += QStringLiteral("- 第一点：示例内容\n- 第二点：更多的示例内容\n  - 嵌套的一点\n\n");
        md += QStringLiteral("| 列甲 | 列乙 | 列丙 |\n|---|---|---|\n| 一 | 二 | 三 |\n| 四 | 五 | 六 |\n\n");
        md += QStringLiteral("```\nfor (int i = 0; i < 10; ++i)\n    total += i;\n```\n\n");
        md += QStringLiteral("> 一句引用的示例话语。\n\n");
    }
    return md.left(chars);
}

// One outermost event the GUI thread handled, or one frame.
struct Span
{
    double start = 0;
    double wallMs = 0;
    double cpuMs = 0;
    QByteArray what;
};

// Times every outermost event the GUI thread handles while tracing is on.
class TracingApp : public QGuiApplication
{
public:
    using QGuiApplication::QGuiApplication;

    struct Handled
    {
        double start = 0;
        double wallMs = 0;
        double cpuMs = 0;
        const char *name = nullptr;
        const char *parentName = nullptr;
        int type = 0;
        QByteArray what() const
        {
            return QByteArray(name) + (parentName ? QByteArray(" (in ") + parentName + ")" : QByteArray()) + " event "
                   + QByteArray::number(type);
        }
        Span span() const { return Span{start, wallMs, cpuMs, what()}; }
    };

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!tracing || depth > 0 || QThread::currentThread() != thread())
            return QGuiApplication::notify(receiver, event);
        // Named before it runs: a deferred delete takes the receiver with it.
        Handled h;
        h.name = receiver->metaObject()->className();
        const QObject *parent = receiver->parent();
        h.parentName = parent ? parent->metaObject()->className() : nullptr;
        h.type = int(event->type());
        ++depth;
        h.start = nowMs();
        const double c0 = threadCpuMs();
        const bool result = QGuiApplication::notify(receiver, event);
        h.wallMs = nowMs() - h.start;
        h.cpuMs = threadCpuMs() - c0;
        --depth;
        handled.append(h);
        return result;
    }

    // Those of 2 ms and more.
    QList<Span> longOnes() const
    {
        QList<Span> out;
        for (const Handled &h : handled) {
            if (h.wallMs >= 2)
                out << h.span();
        }
        return out;
    }

    bool tracing = false;
    int depth = 0;
    QList<Handled> handled;
};

// The GUI thread's handling of each update request of the window: polish (where the answer's
// pieces are laid out), the scene graph's synchronisation (with the threaded render loop the
// GUI thread waits there until the render thread has finished the frame before) and, with the
// basic and software loops, the rendering.
class FrameClock : public QObject
{
public:
    QList<Span> frames;
    void animated()
    {
        if (m_inside)
            m_polishMs = nowMs() - m_start;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest || m_inside)
            return false;
        m_inside = true;
        m_polishMs = 0;
        m_start = nowMs();
        const double cpu0 = threadCpuMs();
        // QObject::event is public: the window handles the request here, inside the clock.
        static_cast<QObject *>(watched)->event(event);
        const double ms = nowMs() - m_start;
        // From the animations' advance on: the polish (where the pieces are laid out) and the
        // synchronisation, with the wait for the render thread in it.
        frames.append(
            Span{m_start, ms, threadCpuMs() - cpu0, QByteArray::number(m_polishMs > 0 ? ms - m_polishMs : 0, 'f', 2)});
        m_inside = false;
        return true;
    }

private:
    double m_start = 0;
    double m_polishMs = 0;
    bool m_inside = false;
};

// The render thread's frames, from its synchronisation to the swap; on the GUI thread with
// the software loop.
class RenderClock
{
public:
    explicit RenderClock(QQuickWindow *w)
    {
        QObject::connect(
            w, &QQuickWindow::beforeSynchronizing, w,
            [this] {
            const QMutexLocker lock(&m_mutex);
            m_start = nowMs();
            m_cpu = threadCpuMs();
            },
            Qt::DirectConnection);
        QObject::connect(
            w, &QQuickWindow::afterSynchronizing, w,
            [this] {
            const QMutexLocker lock(&m_mutex);
            m_syncMs = nowMs() - m_start;
            m_syncCpu = threadCpuMs() - m_cpu;
            },
            Qt::DirectConnection);
        QObject::connect(
            w, &QQuickWindow::frameSwapped, w,
            [this] {
            const QMutexLocker lock(&m_mutex);
            if (m_start > 0)
                m_frames.append(Span{m_start, nowMs() - m_start, threadCpuMs() - m_cpu,
                                     QByteArray::number(m_syncMs, 'f', 2) + " ms (CPU "
                                         + QByteArray::number(m_syncCpu, 'f', 2) + ")"});
            m_start = 0;
            },
            Qt::DirectConnection);
    }
    QList<Span> take()
    {
        const QMutexLocker lock(&m_mutex);
        return std::exchange(m_frames, {});
    }

private:
    QMutex m_mutex;
    double m_start = 0;
    double m_cpu = 0;
    double m_syncMs = 0;
    double m_syncCpu = 0;
    QList<Span> m_frames;
};

// The gaps of a 1 ms timer on the GUI thread, each with the GUI thread's CPU and involuntary
// context switches in it.
class StallWatch
{
public:
    struct Stall
    {
        double start = 0;
        double ms = 0;
        double cpuMs = 0;
        long involuntary = 0;
        long voluntary = 0;
    };

    StallWatch()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        stalls.clear();
        m_last = nowMs();
        m_cpu = threadCpuMs();
        m_switches = switches();
        m_ticker.start();
    }
    void stop()
    {
        tick();
        m_ticker.stop();
    }
    Stall longest() const
    {
        Stall s;
        for (const Stall &x : stalls)
            s = x.ms > s.ms ? x : s;
        return s;
    }
    QList<Stall> stalls; // those over 4 ms

private:
    void tick()
    {
        const double now = nowMs();
        const double cpu = threadCpuMs();
        const Switches sw = switches();
        if (now - m_last > 4)
            stalls.append(Stall{m_last, now - m_last, cpu - m_cpu, sw.involuntary - m_switches.involuntary,
                                sw.voluntary - m_switches.voluntary});
        m_last = now;
        m_cpu = cpu;
        m_switches = sw;
    }
    QTimer m_ticker;
    double m_last = 0;
    double m_cpu = 0;
    Switches m_switches;
};

struct Phase
{
    Span longestFrame;
    Span costliestFrame;
    int frames = 0;
    int over16 = 0;
    int cpuOver16 = 0;
    double longestRenderMs = 0;
    double costliestRenderMs = 0;
    QByteArray costliestRenderSync;
    int renders = 0;
    int renderOver16 = 0;
    StallWatch::Stall stall;
};

Phase summarize(const QList<Span> &frames, const QList<Span> &renders, const StallWatch &watch)
{
    Phase p;
    for (const Span &f : frames) {
        if (f.wallMs > p.longestFrame.wallMs)
            p.longestFrame = f;
        if (f.cpuMs > p.costliestFrame.cpuMs)
            p.costliestFrame = f;
        ++p.frames;
        p.over16 += f.wallMs > 16 ? 1 : 0;
        p.cpuOver16 += f.cpuMs > 16 ? 1 : 0;
    }
    for (const Span &r : renders) {
        p.longestRenderMs = std::max(p.longestRenderMs, r.wallMs);
        if (r.cpuMs > p.costliestRenderMs) {
            p.costliestRenderMs = r.cpuMs;
            p.costliestRenderSync = r.what;
        }
        ++p.renders;
        p.renderOver16 += r.wallMs > 16 ? 1 : 0;
    }
    p.stall = watch.longest();
    return p;
}

// What the GUI thread did in a stall: the events it handled then, longest first, and the short
// ones together (a batch of posted events runs without a turn of the timers).
void printStall(const char *label, const StallWatch::Stall &s, const QList<TracingApp::Handled> &handled,
                const QList<Span> &frames, double t0)
{
    std::printf("  %s stall %.2f ms at %.0f ms: GUI-thread CPU in it %.2f ms, context switches %ld involuntary, %ld "
                "voluntary\n",
                label, s.ms, s.start - t0, s.cpuMs, s.involuntary, s.voluntary);
    QList<TracingApp::Handled> in;
    for (const TracingApp::Handled &h : handled) {
        if (h.start < s.start + s.ms && h.start + h.wallMs > s.start)
            in << h;
    }
    std::sort(in.begin(), in.end(), [](const auto &a, const auto &b) { return a.wallMs > b.wallMs; });
    double covered = 0;
    double coveredCpu = 0;
    QHash<QByteArray, std::pair<int, double>> groups;
    for (qsizetype i = 0; i < in.size(); ++i) {
        covered += in.at(i).wallMs;
        coveredCpu += in.at(i).cpuMs;
        if (i < 3 && in.at(i).wallMs >= 1)
            std::printf("    event %.2f ms (CPU %.2f): %s\n", in.at(i).wallMs, in.at(i).cpuMs,
                        in.at(i).what().constData());
        auto &g = groups[in.at(i).what()];
        ++g.first;
        g.second += in.at(i).wallMs;
    }
    for (const Span &f : frames) {
        if (f.start < s.start + s.ms && f.start + f.wallMs > s.start)
            std::printf("    frame %.2f ms (CPU %.2f, polish and synchronisation %s ms)\n", f.wallMs, f.cpuMs,
                        f.what.constData());
    }
    QByteArray most;
    std::pair<int, double> mostGroup{0, 0};
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (it.value().second > mostGroup.second) {
            mostGroup = it.value();
            most = it.key();
        }
    }
    std::printf("    %lld events in it, %.2f ms (CPU %.2f), most of it %d x %s (%.2f ms); outside any event %.2f ms\n",
                qlonglong(in.size()), covered, coveredCpu, mostGroup.first, most.constData(), mostGroup.second,
                std::max(0.0, s.ms - covered));
}

void printPhase(const char *label, const Phase &p)
{
    std::printf(
        "%s: %d frames, longest frame %.2f ms (GUI-thread CPU %.2f, polish and synchronisation %s ms), frames over 16 ms %d; "
        "costliest frame %.2f ms of GUI-thread CPU, frames over 16 ms of CPU %d",
        label, p.frames, p.longestFrame.wallMs, p.longestFrame.cpuMs, p.longestFrame.what.constData(), p.over16,
        p.costliestFrame.cpuMs, p.cpuOver16);
    if (p.renders > 0)
        std::printf("; render thread: %d frames, longest %.2f ms, over 16 ms %d, costliest %.2f ms of its CPU "
                    "(synchronisation %s)",
                    p.renders, p.longestRenderMs, p.renderOver16, p.costliestRenderMs,
                    p.costliestRenderSync.constData());
    std::printf("; longest GUI stall %.2f ms (GUI-thread CPU %.2f)\n", p.stall.ms, p.stall.cpuMs);
}

} // namespace

int main(int argc, char **argv)
{
    TracingApp app(argc, argv);
    int pieces = 2000;
    double listStallsOver = -1;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--pieces"))
            pieces = args.at(i + 1).toInt();
        if (args.at(i) == QLatin1String("--stalls"))
            listStallsOver = args.at(i + 1).toDouble();
    }
    // The application's own style: the default one builds other controls.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    test::TestHome home;
    const QString answer = longAnswer(20000);

    QThread serverThread;
    serverThread.start();
    QObject context;
    context.moveToThread(&serverThread);
    test::FakeAgentService *agent = nullptr;
    QMetaObject::invokeMethod(
        &context,
        [&] {
        agent = new test::FakeAgentService();
        agent->setAnswerer([answer, pieces](const QString &, const test::FakeService::Request &) {
            std::optional<test::FakeAgentService::Script> s;
            s.emplace();
            s->intervalMs = 1;
            const qsizetype step = (answer.size() + pieces - 1) / pieces;
            for (qsizetype i = 0; i < answer.size(); i += step)
                s->pieces << test::FakeAgentService::line(
                    QJsonDocument(
                        QJsonObject{{"event", "message"}, {"data", QJsonObject{{"content", answer.mid(i, step)}}}})
                        .toJson(QJsonDocument::Compact));
            s->pieces << test::FakeAgentService::line(R"({"event":"done"})");
            return s;
        });
        },
        Qt::BlockingQueuedConnection);

    Preferences &prefs = Preferences::instance();
    prefs.setString(PrefKey::aiBaseUrl, agent->baseUrl().toString());
    prefs.setString(PrefKey::agentId, QStringLiteral("A1"));
    prefs.setString(PrefKey::aiChatUserId, QStringLiteral("bench-user"));
    AiApiService::init();

    test::QmlWindow ui;
    if (!ui.ok()) {
        std::fprintf(stderr, "the root view did not load: %s\n", qPrintable(ui.errors()));
        return 1;
    }
    ui.window()->resize(1100, 900);
    AppRouter::instance().setAnimated(false);
    AppRouter::instance().push(QStringLiteral("/ai-chat"));
    ui.settle();
    ui.waitForFrame();
    QQuickItem *host = ui.item(QStringLiteral("routeHost"));
    QQuickItem *page = host->property("currentItem").value<QQuickItem *>();
    auto *bloc = page->property("bloc").value<ChatBloc *>();

    FrameClock clock;
    ui.window()->installEventFilter(&clock);
    QObject::connect(ui.window(), &QQuickWindow::afterAnimating, [&] { clock.animated(); });
    RenderClock renderClock(ui.window());
    StallWatch watch;

    QQuickItem *answerView = nullptr;
    const auto findAnswer = [&] {
        QList<QQuickItem *> found;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            if (i->objectName() == QLatin1String("answerText") && i->isVisible())
                found << i;
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        walk(ui.item(QStringLiteral("chatList")));
        return found.isEmpty() ? nullptr : found.last();
    };

    // Samples of (CPU, renders) every 100 ms, for the cost per update near the end.
    struct Sample
    {
        double cpu;
        int renders;
    };
    QList<Sample> samples;
    QTimer sampler;
    sampler.setInterval(100);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (!answerView)
            answerView = findAnswer();
        samples << Sample{threadCpuMs(), answerView ? answerView->property("renderCount").toInt() : 0};
    });

    renderClock.take();
    clock.frames.clear();
    app.handled.clear();
    app.tracing = true;
    watch.start();
    sampler.start();
    const double cpu0 = threadCpuMs();
    const double t0 = nowMs();
    // Sent from the event loop, as a tap on Send is.
    QMetaObject::invokeMethod(
        bloc, [bloc] { bloc->sendMessage(QStringLiteral("long")); }, Qt::QueuedConnection);
    waitFor([&] { return bloc->isStreaming(); }, 10000);
    waitFor([&] { return !bloc->isStreaming(); }, 120000);
    ui.waitForFrame();
    const double wallMs = nowMs() - t0;
    const double cpuMs = threadCpuMs() - cpu0;
    sampler.stop();
    watch.stop();
    app.tracing = false;
    if (!answerView)
        answerView = findAnswer();
    const int renders = answerView ? answerView->property("renderCount").toInt() : 0;
    const QString shown = bloc->chatController()->at(1).text;

    // The last second of the stream: CPU per render.
    double endPerUpdate = 0;
    if (samples.size() >= 12) {
        const Sample a = samples.at(samples.size() - 11), b = samples.last();
        if (b.renders > a.renders)
            endPerUpdate = (b.cpu - a.cpu) / (b.renders - a.renders);
    }

    const QList<Span> streamFrames = clock.frames;
    const QList<TracingApp::Handled> streamHandled = app.handled;
    const QList<StallWatch::Stall> streamStalls = watch.stalls;
    const QList<Span> streamRenders = renderClock.take();
    const Phase stream = summarize(streamFrames, streamRenders, watch);

    // One full render of the final text in the same view (all its pieces), and its frames.
    double fullMs = 0;
    Phase full;
    int fullFrames = 0;
    if (answerView) {
        const int runs = 5;
        const QString final = bloc->chatController()->at(1).text;
        // The view shows its own pieces of the text set here, no longer the answer's.
        answerView->setProperty("pieces", QVariant::fromValue<QObject *>(nullptr));
        for (int i = 0; i < runs; ++i) {
            answerView->setProperty("markdown", QString());
            ui.waitForFrame();
            clock.frames.clear();
            renderClock.take();
            watch.start();
            const int before = answerView->property("renderCount").toInt();
            const double c0 = threadCpuMs();
            answerView->setProperty("markdown", final);
            const int count = answerView->property("chunkCount").toInt();
            waitFor([&] { return answerView->property("renderCount").toInt() >= before + count; }, 10000);
            ui.waitForFrame();
            fullMs += threadCpuMs() - c0;
            watch.stop();
            const Phase p = summarize(clock.frames, renderClock.take(), watch);
            if (p.longestFrame.wallMs > full.longestFrame.wallMs)
                full.longestFrame = p.longestFrame;
            if (p.costliestFrame.cpuMs > full.costliestFrame.cpuMs)
                full.costliestFrame = p.costliestFrame;
            if (p.stall.ms > full.stall.ms)
                full.stall = p.stall;
            full.longestRenderMs = std::max(full.longestRenderMs, p.longestRenderMs);
            full.costliestRenderMs = std::max(full.costliestRenderMs, p.costliestRenderMs);
            full.over16 += p.over16;
            full.cpuOver16 += p.cpuOver16;
            full.renderOver16 += p.renderOver16;
            full.renders += p.renders;
            fullFrames += p.frames;
        }
        fullMs /= runs;
        full.frames = fullFrames / runs;
        full.renders /= runs;
    }

    // Frames of the unchanged page, for what drawing the window costs by itself.
    Phase idle;
    {
        clock.frames.clear();
        renderClock.take();
        watch.start();
        for (int i = 0; i < 20; ++i)
            ui.waitForFrame();
        watch.stop();
        idle = summarize(clock.frames, renderClock.take(), watch);
    }

    const int chunks = answerView ? answerView->property("chunkCount").toInt() : 0;
    std::printf("%d pieces, %lld characters shown in %d documents, %d layouts of a document, wall %.0f ms, "
                "GUI-thread CPU %.0f ms (%.2f ms per layout)\n",
                pieces, qlonglong(shown.size()), chunks, renders, wallMs, cpuMs, renders ? cpuMs / renders : 0.0);
    std::printf(
        "near the end: %.2f ms GUI-thread time per rendered update | one full render of the final text with its "
        "frames: %.2f ms | ratio %.2f\n",
        endPerUpdate, fullMs, fullMs > 0 ? endPerUpdate / fullMs : 0.0);
    printPhase("stream", stream);
    printStall("longest", stream.stall, streamHandled, streamFrames, t0);
    {
        // Work between the frames: list updates, new pieces, network reads.
        QList<Span> between;
        for (const Span &h : app.longOnes()) {
            const bool frame = std::any_of(streamFrames.begin(), streamFrames.end(), [&](const Span &f) {
                return f.start >= h.start && f.start < h.start + h.wallMs;
            });
            if (!frame)
                between << h;
        }
        std::sort(between.begin(), between.end(), [](const Span &a, const Span &b) { return a.cpuMs > b.cpuMs; });
        for (qsizetype i = 0; i < std::min<qsizetype>(between.size(), listStallsOver >= 0 ? 10 : 1); ++i)
            std::printf("  between frames, %s costliest: %.2f ms of CPU (wall %.2f) at %.0f ms, %s\n",
                        i ? "next" : "the", between.at(i).cpuMs, between.at(i).wallMs, between.at(i).start - t0,
                        between.at(i).what.constData());
    }
    printPhase("full render (of 5)", full);
    printPhase("unchanged page", idle);
    if (listStallsOver >= 0) {
        for (const Span &r : streamRenders) {
            if (r.cpuMs > listStallsOver)
                std::printf("  render thread at %.0f ms: %.2f ms, CPU %.2f, synchronisation %s\n", r.start - t0,
                            r.wallMs, r.cpuMs, r.what.constData());
        }
        for (const StallWatch::Stall &s : streamStalls) {
            if (s.ms > listStallsOver)
                printStall("stream", s, streamHandled, streamFrames, t0);
        }
    }

    AppRouter::instance().goHome();
    ui.settle();
    QMetaObject::invokeMethod(
        &context, [&] { delete agent; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
