// The Bible time-stamp reading: how its time grows with the number of entries (JSON objects,
// JSON numbers, LRC lines), and how long the GUI thread goes without a turn of its event loop
// while a chapter with 80 000 entries is loaded.
//   bench_bible_timestamps [--max N]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <sqlite3.h>

#include "bench_common.h"
#include "common/service_locator.h"
#include "bible_fixture.h"
#include "features/bible/services/bible_db_service.h"
#include "features/bible/utils/bible_lrc_converter.h"
#include "features/bible/utils/bible_timestamp_parser.h"
#include "test_home.h"

using namespace orv;

namespace {

QString jsonObjects(int n)
{
    QString s = QStringLiteral("[");
    for (int v = 1; v <= n; ++v)
        s += QStringLiteral("%1{\"verse\":%2,\"start_ms\":%3}").arg(v > 1 ? "," : "").arg(v).arg(qint64(v) * 700);
    return s + QLatin1Char(']');
}

QString jsonNumbers(int n)
{
    QString s = QStringLiteral("[");
    for (int v = 1; v <= n; ++v)
        s += QStringLiteral("%1%2").arg(v > 1 ? "," : "").arg(qint64(v) * 700);
    return s + QLatin1Char(']');
}

QString lrcLines(int n)
{
    QString s;
    for (int v = 1; v <= n; ++v)
        s += BibleLrcConverter::timeTag(qint64(v) * 40) // two-digit minutes up to 80 000 lines
             + QStringLiteral(" %1 text\n").arg(v);
    return s;
}

double parseMs(const QString &text, int expected)
{
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        const VerseStarts s = BibleTimestampParser::parse(text);
        best = qMin(best, t.nsecsElapsed() / 1e6);
        if (s.size() != expected) {
            std::fprintf(stderr, "read %lld entries, expected %d\n", qlonglong(s.size()), expected);
            std::exit(1);
        }
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BibleDbService::registerIn(getIt());
    int maxN = 80000;
    const QStringList args = app.arguments();
    if (const int i = args.indexOf("--max"); i >= 0 && i + 1 < args.size())
        maxN = args[i + 1].toInt();

    std::printf("entries   json-objects ms  json-numbers ms  lrc ms   (per 1000 entries)\n");
    double firstPer = 0, lastPer = 0;
    for (int n = maxN / 8; n <= maxN; n *= 2) {
        const double a = parseMs(jsonObjects(n), n);
        const double b = parseMs(jsonNumbers(n), n);
        const double c = parseMs(lrcLines(n), n);
        const double per = (a + b + c) / (n / 1000.0);
        if (firstPer == 0)
            firstPer = per;
        lastPer = per;
        std::printf("%7d   %8.1f (%.3f)  %8.1f (%.3f)  %7.1f (%.3f)\n", n, a, a / (n / 1000.0), b, b / (n / 1000.0), c,
                    c / (n / 1000.0));
    }
    std::printf("time per entry at %d vs %d entries: %.2fx (1.0 is linear; quadratic would be %dx)\n", maxN, maxN / 8,
                lastPer / firstPer, 8);

    // A chapter whose recording has maxN time stamps, loaded through the service: the reading
    // happens on the database worker, so the GUI thread keeps turning.
    test::TestHome home;
    const QString path = BibleDbService::filePath(QStringLiteral("ckjv"));
    test::bible_fixture::writeDatabase(path, QStringLiteral("ckjv"), QStringLiteral("http://127.0.0.1:1"));
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "UPDATE bible_audio_timestamps SET timestamps = ? WHERE book_number = 1 AND chapter = 1", -1,
                       &st, nullptr);
    const QByteArray big = jsonObjects(maxN).toUtf8();
    sqlite3_bind_text(st, 1, big.constData(), int(big.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_close(db);

    const QString book = test::bible_fixture::bookName(QStringLiteral("ckjv"), 1);
    test::runSync(getIt().get<BibleDbService>().loadChapter(book, 2, QStringLiteral("ckjv"))); // opens the file
    // The same ticking with nothing else to do first: what the machine itself adds.
    const double idleGapMs = bench::watchGaps([] { bench::waitFor([] { return false; }, 1000); });
    std::printf("idle event loop for 1 s: longest GUI-thread gap %.1f ms\n", idleGapMs);
    QElapsedTimer total;
    total.start();
    BibleChapter c;
    const double gapMs = bench::watchGaps(
        [&] { c = test::runSync(getIt().get<BibleDbService>().loadChapter(book, 1, QStringLiteral("ckjv"))); });
    const double totalMs = total.nsecsElapsed() / 1e6;
    std::printf("loadChapter with %d time stamps: %.1f ms in all, longest GUI-thread gap %.1f ms (%lld verses)\n", maxN,
                totalMs, gapMs, qlonglong(c.verses.size()));
    return 0;
}
