#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

// What the benchmarks share: the generated message catalog, the median of timings, the clocks,
// the wait for a condition, the sqlite3 shell's own timer as the yardstick, and the GUI thread's
// longest stall.
namespace orv::bench {

// Row i (from 1) of the generated message catalog, every column but `id` and `url`: thirty
// years of numbers like "51-0001", a title of some 45 characters, forty halls, an artwork and a
// lyric address each.
QVariantMap messageRow(int i);

// The middle value (the mean of the two middle ones of an even count); 0 for none.
double median(std::vector<double> v);
double median(const QList<double> &v);

// Feeds the script to the sqlite3 shell on the file, read-only, and hands back every time its
// timer printed, in ms (the script turns the timer on).
std::vector<double> shellTimerRuns(const QString &file, const QString &script);
// The shell's own time of each of `runs` executions of the statement, its one parameter
// ("MATCH ?" or "LIKE ?") bound to value, with nothing printed.
std::vector<double> shellTimes(const QString &file, const QString &sql, const QString &value, int runs);

// One timed batch: the mean of its executions, in wall-clock ms and in CPU ms (user + system).
struct BatchTime
{
    double wallMs = 0;
    double cpuMs = 0;
};

// The sqlite3 shell kept open on the file, read-only, with the statement's one parameter
// ("MATCH ?" or "LIKE ?") bound to value and nothing printed, running batches of the statement
// when asked: a batch is one input line of perBatch executions, which the shell's timer times
// as one (it times a line, in whole milliseconds), so a batch's time over perBatch is one
// execution's to well under a millisecond. Batches of both sides can take turns in one window
// of the machine's load, and the shell's connection stays as warm as the caller's.
class ShellSession
{
public:
    ShellSession(const QString &file, const QString &sql, const QString &value);
    ~ShellSession();
    ShellSession(const ShellSession &) = delete;
    ShellSession &operator=(const ShellSession &) = delete;

    // Runs perBatch executions and waits for the timer's line; zeros when the shell failed.
    BatchTime batch(int perBatch);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// This process's CPU time (all threads) so far, in ms.
double processCpuMs();
// The calling thread's own CPU time so far.
qint64 threadCpuNs();
double threadCpuMs();
// A monotonic clock, in ms.
double nowMs();
// A memory figure of this process from /proc/self/status ("VmRSS:", "VmHWM:"), in MB; -1 where
// the system has none.
double memoryMb(const char *field);

// Runs the event loop, sleeping between events, until done() holds; false after limitMs. done()
// is asked after every wake and, for conditions no event announces, every pollMs (0: after
// events alone, which keeps the waiting thread's own CPU time to the work it wakes for).
bool waitFor(const std::function<bool()> &done, int limitMs = 30000, int pollMs = 2);

// Runs fn while a 1 ms timer watches the GUI thread; the longest gap between two ticks, in ms.
// busy, when given, gets the most CPU time the GUI thread itself spent between two ticks: on a
// loaded machine a gap is partly waiting for a core, which this part is not.
double watchGaps(const std::function<void()> &fn, double *busy = nullptr);

} // namespace orv::bench
