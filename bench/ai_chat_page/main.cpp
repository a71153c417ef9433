// A long Markdown answer streamed into the open chat page: a 20,000-character answer (headings,
// lists, a table, code) in 2,000 pieces from the fake agent service on 127.0.0.1 (in a thread of
// its own), shown by the real chat view. Reports the GUI-thread time per rendered update near
// the end of the stream against one full render of the final text in the same view, the
// number of document layouts against the number of pieces, the longest frame (the GUI thread's
// handling of one update request of the window) and the longest stall of the GUI thread (a
// 1 ms timer's largest gap), for the stream and for the full render.
//   bench_ai_chat_page [--pieces N]   (run with QT_QPA_PLATFORM=offscreen or under X)
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "fake_agent_service.h"
#include "playback_fixture.h"
#include "features/ai_chat/bloc/chat_bloc.h"
#include "features/ai_chat/data/api_service.h"
#include "platform/preferences.h"
#include "qml_window.h"
#include "route/app_route.h"
#include "test_home.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;

namespace {

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

QString longAnswer(int chars)
{
    QString md;
    int section = 0;
    while (md.size() < chars) {
        ++section;
        md += QStringLiteral("## 第%1部分：示例标题\n\n").arg(section);
        md += QStringLiteral("这是一段虚构的说明文字，用来测量长回答的显示。It mixes **bold**, *italic* and `code` words, "
                             "and a reference mark [ID:1] now and then.\n\n");
        md += QStringLiteral("- 第一点：示例内容\n- 第二点：更多的示例内容\n  - 嵌套的一点\n\n");
        md += QStringLiteral("| 列甲 | 列乙 | 列丙 |\n|---|---|---|\n| 一 | 二 | 三 |\n| 四 | 五 | 六 |\n\n");
        md += QStringLiteral("```\nfor (int i = 0; i < 10; ++i)\n    total += i;\n```\n\n");
        md += QStringLiteral("> 一句引用的示例话语。\n\n");
    }
    return md.left(chars);
}

class FrameClock : public QObject
{
public:
    double longestMs = 0;
    // Of the longest frame: its polish (where the pieces are laid out) and the rest.
    double longestPolishMs = 0;
    // The GUI thread's own CPU time in its costliest frame: what the frame took without the
    // time other processes of a loaded machine had the core.
    double longestCpuMs = 0;
    int frames = 0;
    int over16 = 0;
    void reset() { longestMs = 0; longestPolishMs = 0; longestCpuMs = 0; frames = 0; over16 = 0; }
    void polished()
    {
        if (m_inside)
            m_polishMs = m_clock.nsecsElapsed() / 1e6;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest || m_inside)
            return false;
        m_inside = true;
        m_polishMs = 0;
        m_clock.start();
        const double cpu0 = threadCpuMs();
        // QObject::event is public: the window handles the request here, inside the clock.
        static_cast<QObject *>(watched)->event(event);
        const double ms = m_clock.nsecsElapsed() / 1e6;
        longestCpuMs = std::max(longestCpuMs, threadCpuMs() - cpu0);
        m_inside = false;
        if (ms > longestMs)
            longestPolishMs = m_polishMs;
        longestMs = std::max(longestMs, ms);
        ++frames;
        over16 += ms > 16 ? 1 : 0;
        return true;
    }

private:
    QElapsedTimer m_clock;
    double m_polishMs = 0;
    bool m_inside = false;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int pieces = 2000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--pieces"))
            pieces = args.at(i + 1).toInt();
    }
    test::TestHome home;
    const QString answer = longAnswer(20000);

    QThread serverThread;
    serverThread.start();
    QObject context;
    context.moveToThread(&serverThread);
    test::FakeAgentService *agent = nullptr;
    QMetaObject::invokeMethod(&context, [&] {
        agent = new test::FakeAgentService();
        agent->setAnswerer([answer, pieces](const QString &, const test::FakeService::Request &) {
            std::optional<test::FakeAgentService::Script> s;
            s.emplace();
            s->intervalMs = 1;
            const qsizetype step = (answer.size() + pieces - 1) / pieces;
            for (qsizetype i = 0; i < answer.size(); i += step)
                s->pieces << test::FakeAgentService::line(
                    QJsonDocument(QJsonObject{{"event", "message"}, {"data", QJsonObject{{"content", answer.mid(i, step)}}}})
                        .toJson(QJsonDocument::Compact));
            s->pieces << test::FakeAgentService::line(R"({"event":"done"})");
            return s;
        });
    }, Qt::BlockingQueuedConnection);

    Preferences &prefs = Preferences::instance();
    prefs.setString(AiApiService::baseUrlKey, agent->baseUrl().toString());
    prefs.setString(AiApiService::agentIdKey, QStringLiteral("A1"));
    prefs.setString(AiApiService::userIdKey, QStringLiteral("bench-user"));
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
    QQuickItem *host = ui.item(QStringLiteral("routeHost"));
    QQuickItem *page = host->property("currentItem").value<QQuickItem *>();
    auto *bloc = page->property("bloc").value<ChatBloc *>();

    // Frames: the GUI thread's handling of each update request of the window (polish, where the
    // answer's pieces are laid out, the scene graph's synchronisation and, with the basic render
    // loop, the rendering).
    FrameClock clock;
    ui.window()->installEventFilter(&clock);
    QObject::connect(ui.window(), &QQuickWindow::afterAnimating, [&] { clock.polished(); });
    QElapsedTimer gap;
    double longestGapMs = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGapMs = std::max(longestGapMs, gap.nsecsElapsed() / 1e6);
        gap.restart();
    });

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
    struct Sample { double cpu; int renders; };
    QList<Sample> samples;
    QTimer sampler;
    sampler.setInterval(100);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (!answerView)
            answerView = findAnswer();
        samples << Sample{threadCpuMs(), answerView ? answerView->property("renderCount").toInt() : 0};
    });

    gap.start();
    ticker.start();
    sampler.start();
    const double cpu0 = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    bloc->sendMessage(QStringLiteral("long"));
    test::waitUntil([&] { return !bloc->isStreaming(); }, 120000);
    ui.waitForFrame();
    const double wallMs = wall.nsecsElapsed() / 1e6;
    const double cpuMs = threadCpuMs() - cpu0;
    sampler.stop();
    ticker.stop();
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

    const double streamLongestFrame = clock.longestMs;
    const double streamLongestPolish = clock.longestPolishMs;
    const double streamLongestCpu = clock.longestCpuMs;
    const int streamFrames = clock.frames;
    const int streamOver16 = clock.over16;
    const double streamGap = longestGapMs;

    // One full render of the final text in the same view (all its pieces), and its frames.
    double fullMs = 0;
    double fullLongestFrame = 0;
    double fullLongestCpu = 0;
    double fullGap = 0;
    int fullFrames = 0;
    if (answerView) {
        const int runs = 5;
        const QString final = bloc->chatController()->at(1).text;
        for (int i = 0; i < runs; ++i) {
            answerView->setProperty("markdown", QString());
            ui.waitForFrame();
            clock.reset();
            ticker.start();
            gap.restart();
            longestGapMs = 0;
            const int before = answerView->property("renderCount").toInt();
            const double c0 = threadCpuMs();
            answerView->setProperty("markdown", final);
            const int pieces = answerView->property("chunkCount").toInt();
            test::waitUntil([&] { return answerView->property("renderCount").toInt() >= before + pieces; }, 10000);
            ui.waitForFrame();
            fullMs += threadCpuMs() - c0;
            ticker.stop();
            fullLongestFrame = std::max(fullLongestFrame, clock.longestMs);
            fullLongestCpu = std::max(fullLongestCpu, clock.longestCpuMs);
            fullGap = std::max(fullGap, longestGapMs);
            fullFrames += clock.frames;
        }
        fullMs /= runs;
        fullFrames /= runs;
    }

    const int chunks = answerView ? answerView->property("chunkCount").toInt() : 0;
    std::printf("%d pieces, %lld characters shown in %d documents, %d layouts of a document, %d frames, wall %.0f ms, "
                "GUI-thread CPU %.0f ms (%.2f ms per layout)\n",
                pieces, qlonglong(shown.size()), chunks, renders, streamFrames, wallMs, cpuMs,
                renders ? cpuMs / renders : 0.0);
    std::printf("near the end: %.2f ms GUI-thread time per rendered update | one full render of the final text with its "
                "frames: %.2f ms | ratio %.2f\n",
                endPerUpdate, fullMs, fullMs > 0 ? endPerUpdate / fullMs : 0.0);
    std::printf("stream: longest frame %.2f ms (polish %.2f ms), frames over 16 ms %d, costliest frame %.2f ms of GUI-thread "
                "CPU, longest GUI stall %.2f ms\n",
                streamLongestFrame, streamLongestPolish, streamOver16, streamLongestCpu, streamGap);
    std::printf("full render: %d frames, longest frame %.2f ms, costliest frame %.2f ms of GUI-thread CPU, longest GUI "
                "stall %.2f ms\n",
                fullFrames, fullLongestFrame, fullLongestCpu, fullGap);

    AppRouter::instance().goHome();
    ui.settle();
    QMetaObject::invokeMethod(&context, [&] { delete agent; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
