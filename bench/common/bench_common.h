#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

// What the benchmarks share: the generated message catalog, the median of timings, the sqlite3
// shell's own timer as the yardstick, and the GUI thread's longest stall.
namespace orv::bench {

// Row i (from 1) of the generated message catalog, every column but `id` and `url`: thirty
// years of numbers like "51-0001", a title of some 45 characters, forty halls, an artwork and a
// lyric address each.
QVariantMap messageRow(int i);

double median(std::vector<double> v);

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

// Runs fn while a 1 ms timer watches the GUI thread; the longest gap between two ticks, in ms.
double watchGaps(const std::function<void()> &fn);

} // namespace orv::bench
