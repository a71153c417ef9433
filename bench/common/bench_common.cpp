/*
 * Times work in three ways: through the sqlite3 shell's own timer, through the CPU and monotonic
 * clocks, and through a 1 ms tick that shows how long the event loop was held up. The shell
 * functions build a script from a shared head and a statement with a numbered parameter, then pick
 * the "Run Time" lines out of the output. One variant runs a whole script and exits, while the
 * session keeps a shell open and carries unread output from one batch to the next. The event loop
 * helpers must be called on a thread that can dispatch Qt events.
 */
#include "bench_common.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "common/item_keys.h"

namespace orv::bench {

namespace K = orv::ItemKey;

namespace {

// Doubles the quotes inside the text, so it's becomes 'it''s'.
QString sqlLiteral(const QString &s)
{
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

} // namespace

// The number joins the two-digit year and i: i = 1 gives 1951 and "51-0001", i = 30 wraps to 1950
// and "50-0030". Different i give different numbers, since i itself is part of them.
QVariantMap messageRow(int i)
{
    const int year = 1950 + i % 30;
    return {
        {K::category, QStringLiteral("message-zh")},
        {K::number, QStringLiteral("%1-%2").arg(year % 100, 2, 10, QLatin1Char('0')).arg(i, 4, 10, QLatin1Char('0'))},
        {K::title, QStringLiteral("Sample message title number %1 of the evening").arg(i)},
        {K::artist, QStringLiteral("Speaker")},
        {K::album, QString::number(year)},
        {K::license, QStringLiteral("Meeting Hall %1").arg(i % 40)},
        {K::artUri, QStringLiteral("http://127.0.0.1/art/%1.jpg").arg(i)},
        {K::lyric1, QStringLiteral("http://127.0.0.1/lrc/%1.lrc").arg(i)},
        {K::lyric2, QString()}};
}

// Takes a copy, so sorting leaves the caller's order alone. For 4, 1, 3, 2 the sorted middle pair
// is 2 and 3, giving 2.5.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double median(const QList<double> &v)
{
    return median(std::vector<double>(v.cbegin(), v.cend()));
}

std::vector<double> shellTimerRuns(const QString &file, const QString &script)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file});
    p.waitForStarted();
    p.write(script.toUtf8());
    // End of input is what makes the shell exit; without it the unlimited wait below would not
    // return.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    std::vector<double> times;
    static const QRegularExpression re(QStringLiteral("Run Time: real ([0-9.]+)"));
    auto it = re.globalMatch(out);
    while (it.hasNext())
        times.push_back(it.next().captured(1).toDouble() * 1000.0);
    return times;
}

namespace {

QString scriptHead(const QString &value)
{
    return QStringLiteral(".parameter init\n.parameter set ?1 %1\n.output /dev/null\n.timer on\n")
        .arg(sqlLiteral(value));
}

// The name ?1 has to match the one scriptHead() sets. The statement must come with a bare "?",
// because "MATCH ?1" would turn into "MATCH ?11".
QString numbered(const QString &sql)
{
    QString s = sql;
    s.replace(QStringLiteral("MATCH ?"), QStringLiteral("MATCH ?1"));
    s.replace(QStringLiteral("LIKE ?"), QStringLiteral("LIKE ?1"));
    return s;
}

} // namespace

std::vector<double> shellTimes(const QString &file, const QString &sql, const QString &value, int runs)
{
    // Each execution gets a line of its own, because the timer reports per input line: three runs
    // give three times.
    QString script = scriptHead(value);
    const QString statement = numbered(sql);
    for (int i = 0; i < runs; ++i)
        script += statement + QStringLiteral(";\n");
    return shellTimerRuns(file, script);
}

struct ShellSession::Private
{
    // pending holds output read but not yet used, and statement ends in "; " so that copies can be
    // strung together on one line.
    QProcess shell;
    QByteArray pending;
    QString statement;
};

ShellSession::ShellSession(const QString &file, const QString &sql, const QString &value) : d(new Private)
{
    d->statement = numbered(sql) + QStringLiteral("; ");
    // With the channels merged, the shell's error messages also land in pending, which batch()
    // prints when it gives up.
    d->shell.setProcessChannelMode(QProcess::MergedChannels);
    // Line-buffered, so each timer line arrives as it is printed (the rows go to /dev/null).
    d->shell.start(QStringLiteral("stdbuf"),
                   {QStringLiteral("-oL"), QStringLiteral("sqlite3"), QStringLiteral("-readonly"), file});
    d->shell.waitForStarted();
    d->shell.write(scriptHead(value).toUtf8());
}

ShellSession::~ShellSession()
{
    // Closing the input asks the shell to exit; one that is still busy after ten seconds is
    // killed.
    d->shell.closeWriteChannel();
    if (!d->shell.waitForFinished(10000))
        d->shell.kill();
}

BatchTime ShellSession::batch(int perBatch)
{
    d->shell.write((d->statement.repeated(perBatch) + QLatin1Char('\n')).toUtf8());
    // The closing newline in the pattern keeps a half-arrived line from matching with its last
    // digits cut off.
    static const QRegularExpression re(QStringLiteral("Run Time: real ([0-9.]+) user ([0-9.]+) sys ([0-9.]+)\\n"));
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const auto m = re.match(QString::fromUtf8(d->pending));
        if (m.hasMatch()) {
            d->pending.remove(0, m.capturedEnd(0));
            return {m.captured(1).toDouble() * 1000.0 / perBatch,
                    (m.captured(2).toDouble() + m.captured(3).toDouble()) * 1000.0 / perBatch};
        }
        // Tested after the match, so a time that has already arrived still counts even if the
        // shell has exited since.
        if (d->shell.state() != QProcess::Running || waited.elapsed() > 120000) {
            std::fprintf(stderr, "the sqlite3 shell gave no time: %s\n", d->pending.constData());
            return {};
        }
        d->shell.waitForReadyRead(1000);
        d->pending += d->shell.readAll();
    }
}

double memoryMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // The field must include its colon. "VmRSS:", a tab and "20480 kB" leave 20480 after the
        // split, which is 20 MB.
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double threadCpuMs()
{
    return threadCpuNs() / 1e6;
}

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

bool waitFor(const std::function<bool()> &done, int limitMs, int pollMs)
{
    const QDeadlineTimer deadline(limitMs);
    // A timer wakes the sleeping loop, for the deadline or for the next look at done().
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    // With polling off, the timer still fires at the limit; otherwise a loop without events would
    // sleep past the deadline.
    wake.setInterval(pollMs > 0 ? std::min(pollMs, limitMs) : limitMs);
    wake.start();
    // The one-argument processEvents: the one with a time limit drops WaitForMoreEvents and spins.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// fn has to turn the event loop of the calling thread, since the ticks are delivered there.
double watchGaps(const std::function<void()> &fn, double *busy)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 lastCpu = threadCpuNs();
    qint64 gap = 0;
    qint64 cpu = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    // Ticks at 1.0, 2.1 and 9.4 ms give a gap of 7.3 ms. The two maxima are kept apart, so the
    // longest gap and the largest CPU share may come from different ticks.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 nowCpu = threadCpuNs();
        gap = std::max(gap, now - last);
        cpu = std::max(cpu, nowCpu - lastCpu);
        last = now;
        lastCpu = nowCpu;
    });
    tick.start();
    fn();
    tick.stop();
    if (busy)
        *busy = cpu / 1e6;
    return gap / 1e6;
}

} // namespace orv::bench
