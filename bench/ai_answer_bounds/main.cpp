// What large and endless answers of the agent service cost:
//  1. parsers: one JSON object of 64,000 members (about 0.9 MB) read by the ordered reader
//     against QJsonDocument, and one 8 MB event line fed to the event-stream parser in 1 KB
//     pieces;
//  2. --event MB: one answer event of MB megabytes sent to the open chat page (the real window,
//     offscreen): how long until the answer has ended, the longest stall of the GUI thread (a
//     1 ms timer's largest gap), the longest wait of an event posted every 50 ms (what a click
//     waits), the peak and the final resident memory, and what the page shows;
//  3. --endless MINUTES: an answer that never ends, 16 characters every 20 ms (800 a second),
//     into the chat page: per minute the longest stall, the longest event wait, the GUI
//     thread's share of one core and the resident memory. --noops MINUTES: the same for a stream
//     that, after a first text, sends only comments and events that add no text, as fast as it
//     can, with the process's share of a core too: it should end by the time-out of an answer
//     that adds nothing.
//  4. --sessions MB: a session list of MB megabytes (below the reply bound) read as the sessions
//     sheet reads it, then dropped: the resident memory before, at its peak and after, and the
//     same list parsed and freed on a pool thread without handing memory back, then after
//     returnFreedMemory().
//  5. --long CHARS: a thinking passage of CHARS characters streamed in pieces of 200 (a line
//     feed after every fifth), with its tile collapsed and then expanded, and an answer text of
//     as many characters: for each the longest GUI stall while it streams. Then, on the long
//     answer, where 1,500 wheel steps down leave the list and whether the scroll bar dragged to
//     its end reaches the list's end. Run on 2 cores (taskset -c 0,1) for the figure that counts.
//   bench_ai_answer_bounds [--event MB] [--endless MINUTES] [--noops MINUTES] [--sessions MB] [--long CHARS]
//                          [--limit SECONDS]
//   (--limit: stop waiting for the event's answer after this long; 600 unless told)
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QJsonArray>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "bench_common.h"
#include "common/pref_keys.h"
#include "fake_agent_service.h"
#include "features/ai_chat/bloc/chat_bloc.h"
#include "features/ai_chat/data/api_service.h"
#include "features/ai_chat/data/sse_parser.h"
#include "platform/system/memory_release.h"
#include "platform/async/off_thread.h"
#include "platform/network/ordered_json.h"
#include "platform/files/preferences.h"
#include "qml_window.h"
#include "route/app_route.h"
#include "test_home.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using bench::memoryMb;
using bench::nowMs;
using bench::threadCpuMs;
using bench::waitFor;

namespace {

// The GUI thread's longest stall (a 1 ms timer's largest gap) and the longest wait of an event
// posted every 50 ms, from the last reset on.
class Watch : public QObject
{
public:
    Watch()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        connect(&m_ticker, &QTimer::timeout, this, [this] {
            const double now = nowMs();
            const double cpu = threadCpuMs();
            stallMs = std::max(stallMs, now - m_last);
            busyMs = std::max(busyMs, cpu - m_lastCpu);
            m_last = now;
            m_lastCpu = cpu;
        });
        m_prober.setTimerType(Qt::PreciseTimer);
        m_prober.setInterval(50);
        connect(&m_prober, &QTimer::timeout, this, [this] { QCoreApplication::postEvent(this, new Probe(nowMs())); });
    }
    void start()
    {
        reset();
        m_ticker.start();
        m_prober.start();
    }
    void reset()
    {
        m_last = nowMs();
        m_lastCpu = threadCpuMs();
        stallMs = 0;
        busyMs = 0;
        waitMs = 0;
    }
    double stallMs = 0;
    // The most GUI-thread CPU within one gap: the work of ours in a stall, without the time a
    // loaded machine kept the thread off its core.
    double busyMs = 0;
    double waitMs = 0;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == Probe::kType) {
            waitMs = std::max(waitMs, nowMs() - static_cast<Probe *>(e)->posted);
            return true;
        }
        return QObject::event(e);
    }

private:
    struct Probe : QEvent
    {
        static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 41);
        explicit Probe(double at) : QEvent(kType), posted(at) {}
        double posted;
    };
    QTimer m_ticker;
    QTimer m_prober;
    double m_last = 0;
    double m_lastCpu = 0;
};

QByteArray messageLine(const QString &content)
{
    return test::FakeAgentService::line(
        QJsonDocument(QJsonObject{{"event", "message"}, {"data", QJsonObject{{"content", content}}}})
            .toJson(QJsonDocument::Compact));
}

void parsers()
{
    QByteArray json = "{";
    for (int i = 0; i < 64'000; ++i)
        json += (i ? ",\"member" : "\"member") + QByteArray::number(i) + "\":" + QByteArray::number(i);
    json += "}";
    QElapsedTimer t;
    t.start();
    const std::optional<QCborValue> ordered = orderedjson::parse(json);
    const double orderedMs = t.nsecsElapsed() / 1e6;
    t.restart();
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    const double qtMs = t.nsecsElapsed() / 1e6;
    std::printf(
        "one object of 64,000 members (%.2f MB): ordered reader %.1f ms (%lld members), QJsonDocument %.1f ms\n",
        json.size() / 1e6, orderedMs, qlonglong(ordered ? ordered->toMap().size() : -1), qtMs);

    const QByteArray line = messageLine(QString(8 * 1024 * 1024, QChar(u'x')));
    const QList<QByteArray> pieces = test::FakeAgentService::split(line, 1024);
    SseParser parser;
    qsizetype events = 0;
    t.restart();
    for (const QByteArray &p : pieces)
        events += parser.feed(p).size();
    std::printf("one event line of %.1f MB in %lld pieces of 1 KB: %.1f ms, %lld event\n", line.size() / 1e6,
                qlonglong(pieces.size()), t.nsecsElapsed() / 1e6, qlonglong(events));
}

struct Page
{
    test::QmlWindow *ui = nullptr;
    ChatBloc *bloc = nullptr;
};

QStringList shown(ChatBloc *bloc)
{
    QStringList out;
    for (const ChatMessage &m : bloc->chatController()->messages())
        out << (m.text.size() > 60 ? QStringLiteral("<%1 characters>").arg(m.text.size()) : m.text);
    return out;
}

void oneEvent(Page page, double mb, double limitS)
{
    Watch watch;
    const double rss0 = memoryMb("VmRSS:");
    watch.start();
    const double t0 = nowMs();
    const double cpu0 = threadCpuMs();
    QMetaObject::invokeMethod(
        page.bloc, [b = page.bloc] { b->sendMessage(QStringLiteral("event")); }, Qt::QueuedConnection);
    waitFor([&] { return page.bloc->isStreaming(); }, 10000);
    const bool ended = waitFor([&] { return !page.bloc->isStreaming(); }, int(limitS * 1000));
    page.ui->waitForFrame();
    const double ms = nowMs() - t0;
    std::printf(
        "one event of %.0f MB: %s after %.1f s (GUI-thread CPU %.1f s); longest GUI stall %.1f ms, longest wait "
        "of a posted event %.1f ms; resident memory %.0f MB before, peak %.0f MB, now %.0f MB; shown: %s\n",
        mb, ended ? "the answer ended" : "STILL RUNNING", ms / 1000, (threadCpuMs() - cpu0) / 1000, watch.stallMs,
        watch.waitMs, rss0, memoryMb("VmHWM:"), memoryMb("VmRSS:"),
        qPrintable(shown(page.bloc).join(QStringLiteral(" | "))));
    if (!ended)
        std::exit(0); // the page is still busy with it; the figures are what they are
}

void endless(Page page, int minutes, const QString &question)
{
    Watch watch;
    QMetaObject::invokeMethod(
        page.bloc, [b = page.bloc, question] { b->sendMessage(question); }, Qt::QueuedConnection);
    waitFor([&] { return page.bloc->isStreaming(); }, 10000);
    watch.start();
    double worstStall = 0;
    double worstWait = 0;
    for (int m = 1; m <= minutes; ++m) {
        const double cpu0 = threadCpuMs();
        const double process0 = bench::processCpuMs();
        const double t0 = nowMs();
        watch.reset();
        waitFor([] { return false; }, 60'000);
        const double share = (threadCpuMs() - cpu0) / (nowMs() - t0) * 100;
        const double processShare = (bench::processCpuMs() - process0) / (nowMs() - t0) * 100;
        worstStall = std::max(worstStall, watch.stallMs);
        worstWait = std::max(worstWait, watch.waitMs);
        const ChatMessageModel *model = page.bloc->chatController();
        std::printf(
            "minute %d: longest GUI stall %.1f ms, longest wait of a posted event %.1f ms, GUI thread %.0f %% of "
            "a core, the process %.0f %%, resident memory %.0f MB, answer %lld characters, %s\n",
            m, watch.stallMs, watch.waitMs, share, processShare, memoryMb("VmRSS:"),
            qlonglong(model->count() > 1 ? model->at(1).text.size() : 0),
            page.bloc->isStreaming() ? "streaming" : "ended");
        std::fflush(stdout);
    }
    std::printf(
        "endless answer over %d minutes: longest GUI stall %.1f ms, longest wait of a posted event %.1f ms, peak "
        "resident memory %.0f MB; shown: %s\n",
        minutes, worstStall, worstWait, memoryMb("VmHWM:"), qPrintable(shown(page.bloc).join(QStringLiteral(" | "))));
}

// The list's place as a share of how far it can go.
double listShare(QQuickItem *list)
{
    const double range = list->property("contentHeight").toDouble() - list->height();
    const double y = list->property("contentY").toDouble() - list->property("originY").toDouble();
    return range > 0 ? y / range : 1;
}

void longStreams(Page page, int chars)
{
    struct Run
    {
        const char *label;
        QString question;
        bool expand;
    };
    const QList<Run> runs{{"thinking, collapsed", QStringLiteral("think"), false},
                          {"thinking, expanded", QStringLiteral("think"), true},
                          {"answer text", QStringLiteral("answer"), false}};
    for (const Run &run : runs) {
        page.bloc->newChat();
        page.ui->waitForFrame();
        Watch watch;
        const double t0 = nowMs();
        QMetaObject::invokeMethod(
            page.bloc, [b = page.bloc, q = run.question] { b->sendMessage(q); }, Qt::QueuedConnection);
        waitFor([&] { return page.bloc->isStreaming(); }, 10000);
        if (run.expand) {
            waitFor([&] { return page.ui->item(QStringLiteral("thinkingTile")) != nullptr; }, 10000);
            page.ui->item(QStringLiteral("thinkingTile"))->setProperty("expanded", true);
        }
        watch.start();
        const bool ended = waitFor([&] { return !page.bloc->isStreaming(); }, 600'000);
        page.ui->waitForFrame();
        const ChatMessageModel *model = page.bloc->chatController();
        const ChatMessage answer = model->count() > 1 ? model->at(1) : ChatMessage{};
        std::printf("%s of %d characters: %s after %.1f s; longest GUI stall %.1f ms, most GUI-thread CPU in one "
                    "stall %.1f ms, longest wait of a posted event %.1f ms; thinking %lld, text %lld characters\n",
                    run.label, chars, ended ? "ended" : "STILL RUNNING", (nowMs() - t0) / 1000, watch.stallMs,
                    watch.busyMs, watch.waitMs, qlonglong(answer.customProperties.value(QStringLiteral("thinkingProcess")).toString().size()),
                    qlonglong(answer.text.size()));
        std::fflush(stdout);
    }

    // The long answer is shown: down by the wheel, then by the scroll bar.
    QQuickItem *list = page.ui->item(QStringLiteral("chatList"));
    QQuickWindow *window = page.ui->window();
    list->setProperty("contentY", list->property("originY"));
    page.ui->waitForFrame();
    const QPointF at = list->mapToScene({list->width() / 2, list->height() / 2});
    // Twenty steps a second, as a hand turns the wheel fast (the list takes its speed from the
    // steps' time stamps).
    ulong stamp = 1000;
    for (int i = 0; i < 1500; ++i) {
        QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        wheel.setTimestamp(stamp += 50);
        QCoreApplication::sendEvent(window, &wheel);
        if (i % 3 == 2)
            page.ui->waitForFrame();
    }
    waitFor([&] { return !list->property("moving").toBool(); }, 10000);
    page.ui->waitForFrame();
    std::printf("1,500 wheel steps down from the top: at %.1f %% of the list (content height %.0f px)\n",
                listShare(list) * 100, list->property("contentHeight").toDouble());
    QObject *bar = nullptr;
    for (QQuickItem *c : list->childItems()) {
        if (c->inherits("QQuickScrollBar"))
            bar = c;
    }
    list->setProperty("contentY", list->property("originY"));
    page.ui->waitForFrame();
    double worst = 1;
    if (bar) {
        for (int i = 0; i < 30; ++i) {
            bar->setProperty("position", 1.0 - bar->property("size").toDouble());
            page.ui->waitForFrame();
            worst = std::min(worst, listShare(list));
        }
    }
    std::printf("the scroll bar dragged to its end: at %.1f %% of the list after 30 frames (lowest %.1f %%), at its "
                "end: %s\n",
                listShare(list) * 100, worst * 100, list->property("atYEnd").toBool() ? "yes" : "no");
}

// A session list of about mb megabytes: sessions without ids (nothing of them is cached), each
// with twenty stored messages.
QByteArray sessionList(double mb)
{
    const QString content = QStringLiteral("一段保存的问题或回答 stored text ").repeated(8);
    QJsonArray messages;
    for (int i = 0; i < 20; ++i)
        messages.append(QJsonObject{{"role", i % 2 ? "assistant" : "user"}, {"content", content}});
    const QByteArray one =
        QJsonDocument(QJsonObject{{"name", "session"}, {"message", messages}}).toJson(QJsonDocument::Compact);
    const qsizetype n = qsizetype(mb * 1024 * 1024 / (one.size() + 1));
    QByteArray body = "{\"data\":[";
    body.reserve(n * (one.size() + 1) + 16);
    for (qsizetype i = 0; i < n; ++i) {
        if (i)
            body += ',';
        body += one;
    }
    return body + "]}";
}

void sessions(test::FakeAgentService *agent, QObject *agentContext, double mb)
{
    const double rss0 = memoryMb("VmRSS:");
    QMetaObject::invokeMethod(
        agentContext, [&] { agent->setSessions("bench-user", sessionList(mb)); }, Qt::BlockingQueuedConnection);
    const double rssListed = memoryMb("VmRSS:");
    QList<QCborMap> listed;
    bool done = false;
    [](QList<QCborMap> &listed, bool &done) -> QCoro::Task<> {
        try {
            auto fetched = AiApiService::getSessions();
            listed = co_await fetched;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "sessions: %s\n", e.what());
        }
        done = true;
    }(listed, done);
    waitFor([&] { return done; }, 120'000);
    const double peak = memoryMb("VmHWM:");
    const double after = memoryMb("VmRSS:");
    const qsizetype count = listed.size();
    listed.clear();
    std::printf("a session list of %.0f MB (%lld sessions) read: resident memory %.0f MB before, %.0f MB with the fake "
                "service holding the list, peak %.0f MB, %.0f MB once read (the sessions held), %.0f MB once dropped\n",
                mb, qlonglong(count), rss0, rssListed, peak, after, memoryMb("VmRSS:"));

    // The same reading without handing memory back, then with.
    const QByteArray body = sessionList(mb);
    QtConcurrent::run([&body] {
        const std::optional<QCborValue> doc = orderedjson::parse(body);
        return doc ? doc->toMap().size() : -1;
    }).waitForFinished();
    const double kept = memoryMb("VmRSS:");
    QtConcurrent::run([] { returnFreedMemory(); }).waitForFinished();
    std::printf(
        "the same list parsed and freed on a pool thread: %.0f MB resident after, %.0f MB once returnFreedMemory() "
        "has run\n",
        kept, memoryMb("VmRSS:"));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    double eventMb = 0;
    int minutes = 0;
    int noopMinutes = 0;
    double limitS = 600;
    double sessionsMb = 0;
    int longChars = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--event"))
            eventMb = args.at(i + 1).toDouble();
        if (args.at(i) == QLatin1String("--endless"))
            minutes = args.at(i + 1).toInt();
        if (args.at(i) == QLatin1String("--noops"))
            noopMinutes = args.at(i + 1).toInt();
        if (args.at(i) == QLatin1String("--sessions"))
            sessionsMb = args.at(i + 1).toDouble();
        if (args.at(i) == QLatin1String("--long"))
            longChars = args.at(i + 1).toInt();
        if (args.at(i) == QLatin1String("--limit"))
            limitS = args.at(i + 1).toDouble();
    }
    parsers();
    if (eventMb <= 0 && minutes <= 0 && noopMinutes <= 0 && sessionsMb <= 0 && longChars <= 0)
        return 0;

    QQuickStyle::setStyle(QStringLiteral("Material"));
    test::TestHome home;
    QThread serverThread;
    serverThread.start();
    QObject context;
    context.moveToThread(&serverThread);
    test::FakeAgentService *agent = nullptr;
    const qsizetype eventBytes = qsizetype(eventMb * 1024 * 1024);
    QMetaObject::invokeMethod(
        &context,
        [&] {
        agent = new test::FakeAgentService();
        agent->setAnswerer([eventBytes, longChars](const QString &q, const test::FakeService::Request &) {
            std::optional<test::FakeAgentService::Script> s;
            s.emplace();
            s->intervalMs = 1;
            if (q == QLatin1String("think") || q == QLatin1String("answer")) {
                const bool think = q == QLatin1String("think");
                if (think)
                    s->pieces << test::FakeAgentService::line(R"({"event":"message","data":{"start_to_think":true}})");
                const QString words = QStringLiteral("一段推理 some reasoning, step by step, ");
                for (int n = 0, i = 0; n < longChars; ++i) {
                    QString piece = words.repeated(6).left(199) + (i % 5 == 4 ? u'\n' : u' ');
                    n += int(piece.size());
                    s->pieces << messageLine(piece);
                }
                if (think)
                    s->pieces << test::FakeAgentService::line(R"({"event":"message","data":{"end_to_think":true}})")
                              << messageLine(QStringLiteral("答案。"));
                s->pieces << test::FakeAgentService::line(R"({"event":"done"})");
                s->intervalMs = 5;
            } else if (q == QLatin1String("event")) {
                s->pieces << messageLine(QStringLiteral("开头。"));
                s->pieces << test::FakeAgentService::split(messageLine(QString(eventBytes, QChar(u'a'))), 64 * 1024);
                s->pieces << test::FakeAgentService::line(R"({"event":"done"})");
                s->piecesPerTick = 16;
            } else if (q == QLatin1String("noops")) {
                s->pieces << messageLine(QStringLiteral("开头。"));
                s->pings = true;
                s->ping = ": keep-alive\n" + test::FakeAgentService::line(R"({"event":"node_started","data":{}})")
                          + test::FakeAgentService::line(R"({"event":"message_end","data":{}})")
                          + test::FakeAgentService::line(R"({"event":"ping"})");
                s->intervalMs = 1;
            } else {
                s->pieces << messageLine(QStringLiteral("开头。"));
                s->pings = true;
                s->ping = messageLine(QStringLiteral("stream 流式回答，没有尽头 "));
                s->intervalMs = 20;
            }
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
    QQuickItem *page = ui.item(QStringLiteral("routeHost"))->property("currentItem").value<QQuickItem *>();
    Page p{&ui, page->property("bloc").value<ChatBloc *>()};
    if (!p.bloc) {
        std::fprintf(stderr, "no chat page\n");
        return 1;
    }
    if (sessionsMb > 0)
        sessions(agent, &context, sessionsMb);
    if (eventMb > 0)
        oneEvent(p, eventMb, limitS);
    if (minutes > 0) {
        p.bloc->newChat();
        endless(p, minutes, QStringLiteral("endless"));
    }
    if (noopMinutes > 0) {
        p.bloc->newChat();
        endless(p, noopMinutes, QStringLiteral("noops"));
    }
    if (longChars > 0)
        longStreams(p, longChars);
    QMetaObject::invokeMethod(
        &context, [&] { delete agent; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
