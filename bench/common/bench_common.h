#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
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

// Runs fn while a 1 ms timer watches the GUI thread; the longest gap between two ticks, in ms.
double watchGaps(const std::function<void()> &fn);

} // namespace orv::bench
