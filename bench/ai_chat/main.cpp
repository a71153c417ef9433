// AI chat timings against the fake agent service on 127.0.0.1 (run in a thread of its own):
//  1. first-token latency: SendMessage to the first message-list update that carries answer
//     text, against a bare QNetworkAccessManager reading the same stream to its first data line;
//  2. a long answer of N events written in 64-byte pieces: GUI-thread CPU per event and the
//     longest stall of the GUI thread (a 1 ms timer's largest gap), and the parser alone.
//     Every event the GUI thread handles is timed too (wall and thread CPU), so a long gap
//     can be told apart: work of ours in one handler, or the thread waiting for a core
//     (CPU in the gap far below its length, involuntary context switches in it). The GUI
//     thread's CPU is summed by what it handled, and the stream thread's CPU (reading and
//     parsing the body there) is given per event as well.
//   bench_ai_chat [--rounds N] [--events N] [--gaps MS]  (--gaps: list every gap over MS)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <map>
#include <sys/resource.h>
#include <cstdio>
#include <ctime>

#include "bench_common.h"
#include "common/pref_keys.h"
#include "fake_agent_service.h"
#include "features/ai_chat/bloc/chat_bloc.h"
#include "features/ai_chat/data/api_service.h"
#include "features/ai_chat/data/sse_parser.h"
#include "platform/network/http_client.h"
#include "platform/files/preferences.h"
#include "test_home.h"

using namespace orv;
using bench::nowMs;
using bench::threadCpuMs;
using bench::waitFor;

namespace {

// Waits sleep between events and look at their condition only when one wakes them: a polling
// timer would show up as GUI-thread CPU of its own and among the handled events.
constexpr int kNoEnd = 30 * 60 * 1000;

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.at(std::min(v.size() - 1, size_t(p * double(v.size()))));
}

// CPU of the process's threads of this name so far (from /proc), or -1 if there is none.
double namedThreadsCpuMs(const QByteArray &name)
{
    double ms = -1;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        QFile stat(tasks.filePath(tid + QStringLiteral("/schedstat")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name || !stat.open(QIODevice::ReadOnly))
            continue;
        ms = std::max(ms, 0.0) + stat.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return ms;
}

long involuntarySwitches()
{
    rusage ru{};
    getrusage(RUSAGE_THREAD, &ru);
    return ru.ru_nivcsw;
}

// Times every outermost event the GUI thread handles while tracing is on.
class TracingApp : public QCoreApplication
{
public:
    using QCoreApplication::QCoreApplication;

    struct Handled
    {
        double wallMs = 0;
        double cpuMs = 0;
        QByteArray what;
    };

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!tracing || depth > 0 || QThread::currentThread() != thread())
            return QCoreApplication::notify(receiver, event);
        // Named before it runs: a deferred delete takes the receiver with it.
        const char *const name = receiver->metaObject()->className();
        const int type = int(event->type());
        ++depth;
        const double w0 = nowMs();
        const double c0 = threadCpuMs();
        const bool result = QCoreApplication::notify(receiver, event);
        const double w = nowMs() - w0;
        const double c = threadCpuMs() - c0;
        --depth;
        if (w > longest.wallMs || c > longestCpu.cpuMs) {
            Handled h{w, c, QByteArray(name) + " event " + QByteArray::number(type)};
            if (w > longest.wallMs)
                longest = h;
            if (c > longestCpu.cpuMs)
                longestCpu = h;
        }
        if (w > inGap.wallMs)
            inGap = Handled{w, c, QByteArray(name) + " event " + QByteArray::number(type)};
        auto &total = byKind[QByteArray(name) + " event " + QByteArray::number(type)];
        total.first += c;
        ++total.second;
        return result;
    }

    bool tracing = false;
    int depth = 0;
    Handled longest; // by wall time
    Handled longestCpu; // by thread CPU
    Handled inGap; // the longest since the ticker last fired
    std::map<QByteArray, std::pair<double, int>> byKind; // thread CPU and count per receiver and event type
};

// Milliseconds from sending to the first model update whose text is answer text.
double blocFirstToken(ChatBloc &bloc)
{
    ChatMessageModel *model = bloc.chatController();
    bool got = false;
    QElapsedTimer t;
    double ms = 0;
    auto conn = QObject::connect(model, &QAbstractItemModel::dataChanged, [&] {
        const ChatMessage &m = model->at(model->count() - 1);
        if (!got && m.text != ChatBloc::loadingText() && m.text != ChatBloc::thinkingText()) {
            got = true;
            ms = t.nsecsElapsed() / 1e6;
        }
    });
    t.start();
    bloc.sendMessage(QStringLiteral("first token"));
    waitFor([&] { return got; }, kNoEnd, 0);
    QObject::disconnect(conn);
    waitFor([&] { return !bloc.isStreaming(); }, kNoEnd, 0);
    bloc.newChat();
    return ms;
}

double bareFirstToken(const QUrl &url, const QByteArray &user)
{
    QNetworkRequest req(url);
    req.setRawHeader("x-user-id", user);
    req.setRawHeader("Content-Type", "application/json");
    req.setRawHeader("Accept", "text/event-stream");
    QElapsedTimer t;
    t.start();
    QNetworkReply *reply = http::manager().post(req, QByteArray(R"({"query":"first token"})"));
    QByteArray buffer;
    double ms = 0;
    QObject::connect(reply, &QNetworkReply::readyRead, [&] {
        buffer += reply->readAll();
        if (ms == 0 && buffer.contains("data:") && buffer.indexOf('\n', buffer.indexOf("data:")) >= 0)
            ms = t.nsecsElapsed() / 1e6;
    });
    waitFor([&] { return ms > 0 || reply->isFinished(); }, kNoEnd, 0);
    reply->abort();
    reply->deleteLater();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    TracingApp app(argc, argv);
    int rounds = 50;
    int events = 10000;
    double listGapsOver = -1;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--rounds"))
            rounds = args.at(i + 1).toInt();
        if (args.at(i) == QLatin1String("--events"))
            events = args.at(i + 1).toInt();
        if (args.at(i) == QLatin1String("--gaps"))
            listGapsOver = args.at(i + 1).toDouble();
    }
    test::TestHome home;

    QThread serverThread;
    serverThread.start();
    QObject context;
    context.moveToThread(&serverThread);
    test::FakeAgentService *agent = nullptr;
    QMetaObject::invokeMethod(
        &context,
        [&] {
        agent = new test::FakeAgentService();
        agent->setBulk(events, 64);
        },
        Qt::BlockingQueuedConnection);

    const QByteArray user = "bench-user";
    Preferences &prefs = Preferences::instance();
    prefs.setString(PrefKey::aiBaseUrl, agent->baseUrl().toString());
    prefs.setString(PrefKey::agentId, QStringLiteral("A1"));
    prefs.setString(PrefKey::aiChatUserId, QString::fromLatin1(user));
    AiApiService::init();
    const QUrl chatUrl(agent->baseUrl().toString() + QStringLiteral("/api/agents/A1/chat"));

    // 1. First-token latency, both clients in turn, after one warm-up of each.
    ChatBloc bloc;
    blocFirstToken(bloc);
    bareFirstToken(chatUrl, user);
    std::vector<double> viaBloc, bare;
    for (int i = 0; i < rounds; ++i) {
        viaBloc.push_back(blocFirstToken(bloc));
        bare.push_back(bareFirstToken(chatUrl, user));
    }
    std::printf("first token over %d rounds (ms): ChatBloc median %.3f p90 %.3f | bare QNetworkAccessManager "
                "median %.3f p90 %.3f | ratio of medians %.2f, difference %.3f ms\n",
                rounds, percentile(viaBloc, 0.5), percentile(viaBloc, 0.9), percentile(bare, 0.5),
                percentile(bare, 0.9), percentile(viaBloc, 0.5) / percentile(bare, 0.5),
                percentile(viaBloc, 0.5) - percentile(bare, 0.5));

    // 2. A long answer in 64-byte pieces through the whole chain.
    QElapsedTimer gap;
    double longestGapMs = 0;
    double longestGapCpuMs = 0;
    long longestGapSwitches = 0;
    TracingApp::Handled longestGapEvent;
    double gapCpu0 = 0;
    long gapSwitches0 = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double ms = gap.nsecsElapsed() / 1e6;
        const double cpu = threadCpuMs();
        const long switches = involuntarySwitches();
        if (listGapsOver >= 0 && ms > listGapsOver)
            std::printf("  gap %.2f ms: GUI-thread CPU in it %.2f ms, involuntary switches %ld, longest event %.2f ms "
                        "(CPU %.2f) %s\n",
                        ms, cpu - gapCpu0, switches - gapSwitches0, app.inGap.wallMs, app.inGap.cpuMs,
                        app.inGap.what.constData());
        if (ms > longestGapMs) {
            longestGapMs = ms;
            longestGapCpuMs = cpu - gapCpu0;
            longestGapSwitches = switches - gapSwitches0;
            longestGapEvent = app.inGap;
        }
        app.inGap = {};
        gapCpu0 = cpu;
        gapSwitches0 = switches;
        gap.restart();
    });
    int updates = 0;
    QObject::connect(bloc.chatController(), &QAbstractItemModel::dataChanged, [&] { ++updates; });
    app.tracing = true;
    gap.start();
    gapCpu0 = threadCpuMs();
    gapSwitches0 = involuntarySwitches();
    ticker.start();
    const double cpu0 = threadCpuMs();
    const double streamCpu0 = namedThreadsCpuMs("http streams");
    const long switches0 = involuntarySwitches();
    QElapsedTimer wall;
    wall.start();
    bloc.sendMessage(QStringLiteral("bulk"));
    waitFor([&] { return !bloc.isStreaming(); }, kNoEnd, 0);
    const double wallMs = wall.nsecsElapsed() / 1e6;
    const double cpuMs = threadCpuMs() - cpu0;
    const double streamCpuMs = namedThreadsCpuMs("http streams") - streamCpu0;
    const long switches = involuntarySwitches() - switches0;
    ticker.stop();
    app.tracing = false;
    const QString text = bloc.chatController()->at(bloc.chatController()->count() - 1).text;
    std::printf("%d events in 64-byte pieces: %d list updates, answer of %lld characters, wall %.1f ms, GUI-thread "
                "CPU %.1f ms = %.2f us per event, longest GUI stall %.2f ms\n",
                events, updates, qlonglong(text.size()), wallMs, cpuMs, cpuMs * 1000.0 / events, longestGapMs);
    if (streamCpu0 >= 0)
        std::printf("  the stream thread (reading and parsing): CPU %.1f ms = %.2f us per event\n", streamCpuMs,
                    streamCpuMs * 1000.0 / events);
    std::printf("  longest stall: GUI-thread CPU in it %.2f ms, involuntary switches %ld, its longest event %.2f ms "
                "(CPU %.2f) %s\n",
                longestGapCpuMs, longestGapSwitches, longestGapEvent.wallMs, longestGapEvent.cpuMs,
                longestGapEvent.what.constData());
    std::printf("  longest single event handled: %.2f ms wall (CPU %.2f) %s; most CPU in one: %.2f ms %s; "
                "involuntary switches in the run %ld\n",
                app.longest.wallMs, app.longest.cpuMs, app.longest.what.constData(), app.longestCpu.cpuMs,
                app.longestCpu.what.constData(), switches);

    std::vector<std::pair<QByteArray, std::pair<double, int>>> kinds(app.byKind.begin(), app.byKind.end());
    std::sort(kinds.begin(), kinds.end(), [](const auto &a, const auto &b) { return a.second.first > b.second.first; });
    std::printf("  GUI-thread CPU by what it handled:");
    for (size_t i = 0; i < std::min<size_t>(5, kinds.size()); ++i)
        std::printf(" %s %.1f ms in %d;", kinds[i].first.constData(), kinds[i].second.first, kinds[i].second.second);
    std::printf("\n");

    // The parser alone over exactly 64-byte pieces.
    QByteArray body;
    for (int i = 0; i < events; ++i)
        body += test::FakeAgentService::line(QByteArray(R"({"event":"message","data":{"content":"字)")
                                             + QByteArray::number(i % 10) + "\"}}");
    const QList<QByteArray> pieces = test::FakeAgentService::split(body, 64);
    const double p0 = threadCpuMs();
    SseParser parser;
    qsizetype parsed = 0;
    for (const QByteArray &p : pieces)
        parsed += parser.feed(p).size();
    const double parserMs = threadCpuMs() - p0;
    std::printf("parser alone: %lld events from %lld pieces in %.2f ms CPU = %.2f us per event\n", qlonglong(parsed),
                qlonglong(pieces.size()), parserMs, parserMs * 1000.0 / double(parsed));

    QMetaObject::invokeMethod(
        &context, [&] { delete agent; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
