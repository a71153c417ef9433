#pragma once

#include <QString>

namespace orv {

// The two ways a play time is written on screen, from milliseconds; negative or unknown
// times read as zero and parts of a second are dropped.

// "m:ss" below an hour, "h:mm:ss" from there on (the seek bar's labels).
QString formatClockTime(double ms);

// "mm:ss" with whole minutes that do not wrap at an hour ("75:05", "125:00"): a line's start.
QString formatMinutesSeconds(qint64 ms);

} // namespace orv
