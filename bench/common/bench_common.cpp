#include "bench_common.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

#include "common/item_keys.h"

namespace orv::bench {

namespace K = orv::ItemKey;

namespace {

QString sqlLiteral(const QString &s)
{
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

} // namespace

QVariantMap messageRow(int i)
{
    const int year = 1950 + i % 30;
    return {{K::category, QStringLiteral("message-zh")},
            {K::number, QStringLiteral("%1-%2").arg(year % 100, 2, 10, QLatin1Char('0')).arg(i, 4, 10, QLatin1Char('0'))},
            {K::title, QStringLiteral("Sample message title number %1 of the evening").arg(i)},
            {K::artist, QStringLiteral("Speaker")},
            {K::album, QString::number(year)},
            {K::license, QStringLiteral("Meeting Hall %1").arg(i % 40)},
            {K::artUri, QStringLiteral("http://127.0.0.1/art/%1.jpg").arg(i)},
            {K::lyric1, QStringLiteral("http://127.0.0.1/lrc/%1.lrc").arg(i)},
            {K::lyric2, QString()}};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::vector<double> shellTimerRuns(const QString &file, const QString &script)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file});
    p.waitForStarted();
    p.write(script.toUtf8());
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

std::vector<double> shellTimes(const QString &file, const QString &sql, const QString &value, int runs)
{
    QString script = QStringLiteral(".parameter init\n.parameter set ?1 %1\n.output /dev/null\n.timer on\n")
                         .arg(sqlLiteral(value));
    QString numbered = sql;
    numbered.replace(QStringLiteral("MATCH ?"), QStringLiteral("MATCH ?1"));
    numbered.replace(QStringLiteral("LIKE ?"), QStringLiteral("LIKE ?1"));
    for (int i = 0; i < runs; ++i)
        script += numbered + QStringLiteral(";\n");
    return shellTimerRuns(file, script);
}

double watchGaps(const std::function<void()> &fn)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 gap = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        gap = std::max(gap, now - last);
        last = now;
    });
    tick.start();
    fn();
    tick.stop();
    return gap / 1e6;
}

} // namespace orv::bench
