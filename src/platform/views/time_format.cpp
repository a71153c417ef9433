/*
 * Splits millisecond play times into clock fields by integer division, padding them with
 * twoDigits().
 */
#include "platform/views/time_format.h"

#include <cmath>

namespace orv {

namespace {
QString twoDigits(qint64 v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}
} // namespace

QString formatClockTime(double ms)
{
    // NaN and infinity must go before the cast to qint64, which is undefined for them.
    if (!std::isfinite(ms) || ms < 0)
        ms = 0;
    const qint64 total = qint64(ms / 1000.0);
    // 3725000 ms gives total 3725, so h is 1, m 2 and s 5: "1:02:05".
    const qint64 h = total / 3600, m = (total / 60) % 60, s = total % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(twoDigits(m), twoDigits(s));
    return QStringLiteral("%1:%2").arg(m).arg(twoDigits(s));
}

QString formatMinutesSeconds(qint64 ms)
{
    const qint64 total = std::max<qint64>(ms, 0) / 1000;
    return twoDigits(total / 60) + QLatin1Char(':') + twoDigits(total % 60);
}

} // namespace orv
