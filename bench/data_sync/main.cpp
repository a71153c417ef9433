// Downloads a records payload of 20,000 items (listened marks, favourites, history, playlist
// items, highlights and bookmarks) from a local fake service and replaces the tables, against
// the sqlite3 shell inserting the same rows from the same JSON with json_each in one
// transaction. Also times the listening records page's counts over a 5,000-message catalog
// against the shell's grouped count, and reports the longest GUI-thread stall (a 1 ms timer),
// for the process's first download apart from the later ones.
//
// bench_data_sync [runs] [--events]: with --events every GUI-thread event of a download that
// took 0.5 ms of the thread's CPU time or more is listed, with its wall time and page faults.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <ctime>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif
#include <functional>
#include <vector>

#include "bench_common.h"
#include "common/app_options.h"
#include "common/service_locator.h"
#include "db_helpers/boot_load.h"
#include "db_helpers/sql_manager.h"
#include "fake_listened_sync.h"
#include "fake_service.h"
#include "features/read/data/user_annotation_db.h"
#include "platform/files/preferences.h"
#include "test_home.h"
#include "view/settings/data_sync_state.h"
#include "view/settings/listened_state.h"

using namespace orv;
using bench::median;
using bench::threadCpuNs;
using bench::watchGaps;

namespace {

// Wraps a record in the envelope the payload uses: the kind of table beside the record itself. The
// shell's script filters on tableType and reads the columns below '$.data', so both names must
// stay in step with it.
QJsonObject li(const char *type, const QJsonObject &data)
{
    return {{"tableType", QString::fromLatin1(type)}, {"data", data}};
}

// The common shape of the played, collect and plDetail records. lyric2 is a JSON null rather than
// an empty string, so the payload carries both kinds of missing value.
QJsonObject row(int id, const QString &number)
{
    return {{"id", id},
            {"category", "message-zh"},
            {"number", number},
            {"title", "Title " + number},
            {"artist", "Speaker"},
            {"album", "1965"},
            {"license", "Hall"},
            {"artUri", ""},
            {"url", "http://127.0.0.1:9/" + number + ".mp3"},
            {"hymnPic", ""},
            {"lyric1", ""},
            {"lyric2", QJsonValue()}};
}

// 8,000 marks, 2,000 each of favourites, history and playlist items, 3,000 each of highlights
// and bookmarks.
QJsonArray payload()
{
    // The counts add up to exactly 20,000: three times 2,000 rows, one playlist, 7,999 marks and
    // twice 3,000 annotations. The marks stop one short of 8,000 to make room for the playlist,
    // and main() checks for that 7,999 after a download.
    QJsonArray a;
    for (int i = 1; i <= 2000; ++i)
        a.append(li("played", row(i, QStringLiteral("P-%1").arg(i))));
    for (int i = 1; i <= 2000; ++i)
        a.append(li("collect", row(i, QStringLiteral("C-%1").arg(i))));
    a.append(li("playlist", {{"id", 1}, {"playlist", "List"}}));
    for (int i = 1; i <= 2000; ++i) {
        QJsonObject r = row(i, QStringLiteral("D-%1").arg(i));
        // Must equal the name in the playlist record above, which is what ties these items to
        // their list.
        r.insert("playlist", "List");
        a.append(li("plDetail", r));
    }
    // Every third mark is English, the others Chinese. The numbers L-1 to L-5000 come back in the
    // message catalog that main() builds, so 3,334 of its 5,000 messages carry a Chinese mark.
    for (int i = 1; i <= 7999; ++i)
        a.append(li("listened", {{"id", i}, {"lang", i % 3 ? "zh" : "en"}, {"number", QStringLiteral("L-%1").arg(i)}}));
    // Integer division puts up to ten highlights on one date code: i = 10 to 19 all give H-1.
    // Their start blocks differ within such a group, as i % 40 moves on by one each time.
    for (int i = 1; i <= 3000; ++i)
        a.append(li("readHighlight", {{"id", i},
                                      {"lang", "zh"},
                                      {"date_code", QStringLiteral("H-%1").arg(i / 10)},
                                      {"start_block", i % 40},
                                      {"start_segment", 1},
                                      {"end_block", i % 40 + 1},
                                      {"end_segment", 3},
                                      {"color_id", i % 5 + 1},
                                      {"created_at", qint64(1700000000000) + i}}));
    for (int i = 1; i <= 3000; ++i)
        a.append(li("readBookmark", {{"id", i},
                                     {"lang", "zh"},
                                     {"date_code", QStringLiteral("B-%1").arg(i)},
                                     {"block_number", i % 50},
                                     {"segment_id", i % 7},
                                     {"title", "Mark"},
                                     {"note", QJsonValue()},
                                     {"created_at", qint64(1700000000000) + i}}));
    return a;
}

// The page faults of the calling thread so far (0 where there is no per-thread count).
long threadFaults()
{
#if defined(Q_OS_LINUX)
    // Adds the faults served from memory to those that needed a disk read. RUSAGE_THREAD is
    // particular to Linux, hence the other branch.
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt + u.ru_majflt;
#else
    return 0;
#endif
}

// Times each event the GUI thread dispatches while recording: its CPU time, wall time and page
// faults, so that a long gap can be laid to the work that made it.
class TimedApp : public QCoreApplication
{
public:
    using QCoreApplication::QCoreApplication;

    // atMs counts from the latest record(true). The receiver is kept as a copy of its class name
    // and not as a pointer, because the object may be gone by the time the list is printed.
    struct Event
    {
        double atMs;
        double cpuMs;
        double wallMs;
        long faults;
        int type;
        QByteArray receiver;
    };

    // Starts a new list (on) or stops adding to it.
    void record(bool on)
    {
        // Switching on empties the list and restarts its clock; switching off leaves the list in
        // place for events() to be read afterwards.
        if (on) {
            m_events.clear();
            m_since.start();
        }
        m_recording = on;
    }
    const std::vector<Event> &events() const { return m_events; }

    // Qt calls this on whichever thread delivers the event, so events of the service thread and
    // other workers are passed straight on. An event delivered while another is being handled,
    // through a nested loop or a direct send, is not listed by itself: its cost is part of the
    // outer event's.
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!m_recording || m_depth > 0 || QThread::currentThread() != thread())
            return QCoreApplication::notify(receiver, event);
        ++m_depth;
        // Type and class name are read before the event is delivered, because handling it may
        // destroy the receiver, as a deferred delete does.
        const int type = event->type();
        const QByteArray name = receiver->metaObject()->className();
        const long f0 = threadFaults();
        const qint64 c0 = threadCpuNs();
        const qint64 w0 = m_since.nsecsElapsed();
        const bool handled = QCoreApplication::notify(receiver, event);
        const qint64 c1 = threadCpuNs();
        const qint64 w1 = m_since.nsecsElapsed();
        const long f1 = threadFaults();
        --m_depth;
        m_events.push_back({w0 / 1e6, (c1 - c0) / 1e6, (w1 - w0) / 1e6, f1 - f0, type, name});
        return handled;
    }

private:
    // m_depth is above zero while a recorded event is being handled, which is how notify()
    // recognises nested ones.
    bool m_recording = false;
    int m_depth = 0;
    QElapsedTimer m_since;
    std::vector<Event> m_events;
};

// Runs one script in a new shell process and returns the wall time in ms, process start included.
// A non-zero exit code gives -1, which the timing loops take as the sign to stop.
double shellRun(const QString &sqlite3, const QString &db, const QString &script, QTextStream &out)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(sqlite3, {db, script});
    p.waitForFinished(-1);
    const double ms = t.nsecsElapsed() / 1e6;
    if (p.exitCode() != 0) {
        out << "sqlite3 failed: " << p.readAllStandardError() << "\n";
        return -1;
    }
    return ms;
}

} // namespace

// The phases build on one another: the downloads leave the listened marks in the database, the
// records phase counts a message catalog against those marks, and the shell then repeats both jobs
// in a file of its own. A download or count with the wrong result ends the program with exit code
// 1.
int main(int argc, char **argv)
{
    TimedApp app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvella"));
    int runs = 5;
    bool listEvents = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--events")
            listEvents = true;
        else
            runs = std::max(2, QByteArray(argv[i]).toInt());
    }
    QTextStream out(stdout);

    test::TestHome home;
    // Registered before the states below are created; the manager itself is built when it is first
    // asked for.
    getIt().registerLazySingleton<SqlManager>([] { return std::make_unique<SqlManager>(); });
    const QJsonArray items = payload();
    // The list travels as a JSON text inside the JSON reply, so it is encoded twice. A reader has
    // to take out the string at data.list and parse that again, which is what the shell's script
    // does with json_extract inside json_each.
    const QString listText = QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact));
    const QByteArray replyJson =
        QJsonDocument(QJsonObject{{"data", QJsonObject{{"list", listText}}}}).toJson(QJsonDocument::Compact);

    // The service answers from a thread of its own, so its sending does not count as ours.
    QUrl base;
    // The main thread may read base once acquire() returns, since the service thread writes it
    // before release().
    QSemaphore ready;
    QThread *serviceThread = QThread::create([&] {
        test::FakeService svc;
        svc.setOperationRaw(QStringLiteral("Message.Listened.Get"), replyJson);
        base = svc.baseUrl();
        ready.release();
        QEventLoop loop;
        loop.exec();
    });
    serviceThread->start();
    ready.acquire();
    AppOptions::current().catalogUrl = base.toString();
    out << "payload: " << items.size() << " items, " << replyJson.size() / 1024 << " KiB of JSON\n";
    test::runSync(UserAnnotationDb::instance()); // opened once, as the reading screens would have

    // Ours: request, decode off the GUI thread, two transactions.
    std::vector<double> ours;
    double firstMs = 0;
    double firstGap = 0;
    double firstBusy = 0;
    double worstGap = 0;
    double worstBusy = 0;
    for (int i = 0; i < runs; ++i) {
        // A new state for each run, with the spy attached before the download starts so that its
        // signal cannot be missed.
        DataSyncState state;
        QSignalSpy done(&state, &DataSyncState::downloadFinished);
        QSignalSpy notices(&state, &DataSyncState::notice);
        QElapsedTimer t;
        double ms = 0;
        double busy = 0;
        // Recording ends before the check of the marks, so the events of that query do not show up
        // in the download's list.
        app.record(listEvents);
        const double gap = watchGaps(
            [&] {
            t.start();
            state.download(QStringLiteral("1"));
            // Waiting here turns the event loop, which lets the 1 ms tick fire while the download
            // runs. After 120 s without the signal the spy stays empty, and the check below
            // reports the failure.
            done.wait(120000);
            ms = t.nsecsElapsed() / 1e6;
            },
            &busy);
        app.record(false);
        const qint64 marks = test::runSync(SqlManager().queryList(QStringLiteral("listened"))).size();
        // The check's own rows are freed when their watcher is deleted; left for later, that
        // would be charged to the next download's first turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // 7,999 is the number of listened records in payload(); the two have to change together.
        if (done.isEmpty() || marks != 7999) {
            out << "download failed (" << marks << " marks)\n";
            return 1;
        }
        // The first run goes into variables of its own, so one-time costs of the process do not
        // reach the median or the worst values of the later runs.
        if (i == 0) {
            firstMs = ms;
            firstGap = gap;
            firstBusy = busy;
        } else {
            ours.push_back(ms);
            worstGap = std::max(worstGap, gap);
            worstBusy = std::max(worstBusy, busy);
        }
        out << "  run " << i + 1 << ": " << QString::number(ms, 'f', 1) << " ms, longest gap "
            << QString::number(gap, 'f', 1) << " ms (GUI thread busy at most " << QString::number(busy, 'f', 1)
            << " ms of it)\n";
        // Without --events nothing was recorded, so this prints nothing.
        for (const TimedApp::Event &e : app.events())
            if (e.cpuMs >= 0.5)
                out << "    at " << QString::number(e.atMs, 'f', 1) << " ms: " << QString::number(e.cpuMs, 'f', 2)
                    << " ms CPU, " << QString::number(e.wallMs, 'f', 2) << " ms wall, " << e.faults
                    << " page faults, event " << e.type << " to " << e.receiver << "\n";
    }

    // The listening records over a catalog of 5,000 messages.
    QList<QVariantMap> catalog;
    // Dividing by 100 spreads the messages over 50 years of 100 each: i = 0 falls in 1947 and i =
    // 4999 in 1996. The numbers match those of the downloaded marks, so the counts find listened
    // messages in every year.
    for (int i = 0; i < 5000; ++i)
        catalog.append({{"id", i + 1},
                        {"category", "message-zh"},
                        {"number", QStringLiteral("L-%1").arg(i + 1)},
                        {"title", "T"},
                        {"album", QString::number(1947 + i / 100)}});
    test::runSync(SqlManager().insertBatch(QStringLiteral("message"), catalog));
    std::vector<double> records;
    double recordsGap = 0;
    for (int i = 0; i < runs; ++i) {
        ListenedState s;
        QSignalSpy a(&s, &ListenedState::messagesLoaded);
        QSignalSpy b(&s, &ListenedState::yearsLoaded);
        QElapsedTimer t;
        double ms = 0;
        const double gap = watchGaps([&] {
            t.start();
            s.reload();
            // The two signals may come in either order. The loop waits for one that is still
            // missing and then looks at both again, so the clock stops when messages and years
            // have both arrived.
            while (a.isEmpty() || b.isEmpty())
                (a.isEmpty() ? a : b).wait(30000);
            ms = t.nsecsElapsed() / 1e6;
        });
        // The catalog above covers 50 years, so another number means that the timed count did not
        // see all of it.
        if (s.years().size() != 50) {
            out << "records counted " << s.years().size() << " years\n";
            return 1;
        }
        records.push_back(ms);
        recordsGap = std::max(recordsGap, gap);
    }

    // The sqlite3 shell on the same rows from the same JSON.
    std::vector<double> shell, shellCount;
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (!sqlite3.isEmpty()) {
        QTemporaryDir dir;
        const QString jsonPath = dir.filePath(QStringLiteral("reply.json"));
        QFile jf(jsonPath);
        jf.open(QIODevice::WriteOnly);
        jf.write(replyJson);
        jf.close();
        const QString db = dir.filePath(QStringLiteral("shell.db"));
        // played and collect share this column list; plDetail has a playlist column as well and is
        // spelled out below.
        const QString item =
            QStringLiteral("id INTEGER PRIMARY KEY,category TEXT,number TEXT,title TEXT,artist TEXT,"
                           "album TEXT,license TEXT,artUri TEXT,url TEXT,hymnPic TEXT,lyric1 TEXT,lyric2 TEXT");
        QStringList create{QStringLiteral("PRAGMA journal_mode=WAL")};
        for (const char *t : {"played", "collect"})
            create << QStringLiteral("CREATE TABLE %1(%2)").arg(QLatin1String(t), item);
        // The UNIQUE pair on listened makes the shell maintain an index during its inserts. The
        // last two tables use the definitions of UserAnnotationDb itself, so both sides store
        // annotations under the same table definition.
        create << QStringLiteral("CREATE TABLE playlist(id INTEGER PRIMARY KEY, playlist TEXT)")
               << QStringLiteral("CREATE TABLE plDetail(id INTEGER PRIMARY KEY,category TEXT,playlist TEXT,number TEXT,"
                                 "title TEXT,artist TEXT,album TEXT,license TEXT,artUri TEXT,url TEXT,hymnPic TEXT,"
                                 "lyric1 TEXT,lyric2 TEXT)")
               << QStringLiteral(
                      "CREATE TABLE listened(id INTEGER PRIMARY KEY,lang TEXT NOT NULL DEFAULT 'zh',number TEXT,"
                      "UNIQUE(lang,number))")
               << QStringLiteral("CREATE TABLE message(id INTEGER PRIMARY KEY,category TEXT,number TEXT,title TEXT,"
                                 "artist TEXT,album TEXT,license TEXT,artUri TEXT,url TEXT,lyric1 TEXT,lyric2 TEXT)")
               << UserAnnotationDb::table(QStringLiteral("highlights")).createSql()
               << UserAnnotationDb::table(QStringLiteral("bookmarks")).createSql();
        // Creating the tables is not timed. WAL mode stays with the file, so the later shell
        // processes find it already set.
        QProcess c;
        c.setStandardOutputFile(QProcess::nullDevice());
        c.start(sqlite3, {db, create.join(QStringLiteral("; "))});
        c.waitForFinished(-1);
        // Ends in a bare "=", and the statements below put the quoted type straight behind it:
        // %3'played' becomes ... WHERE value->>'tableType'='played'.
        const QString src =
            QStringLiteral("FROM json_each(json_extract(readfile('%1'),'$.data.list')) WHERE value->>'tableType'=")
                .arg(jsonPath);
        const QString cols =
            QStringLiteral("category,number,title,artist,album,license,artUri,url,hymnPic,lyric1,lyric2");
        // These eleven expressions must stay in the order of cols, because INSERT ... SELECT pairs
        // them by position and a swap would silently fill the wrong columns.
        const QString vals = QStringLiteral(
            "value->>'$.data.category',value->>'$.data.number',value->>'$.data.title',value->>'$.data.artist',"
            "value->>'$.data.album',value->>'$.data.license',value->>'$.data.artUri',value->>'$.data.url',"
            "value->>'$.data.hymnPic',value->>'$.data.lyric1',value->>'$.data.lyric2'");
        // synchronous belongs to the connection, so each new process sets it again, and it comes
        // before BEGIN because SQLite refuses to change it inside a transaction.
        QStringList s{QStringLiteral("PRAGMA synchronous=NORMAL"), QStringLiteral("BEGIN")};
        // The deletes share the transaction with the inserts, so every run replaces the same rows
        // and the tables do not grow from run to run.
        for (const char *t : {"played", "collect", "playlist", "plDetail", "listened", "highlights", "bookmarks"})
            s << QStringLiteral("DELETE FROM %1").arg(QLatin1String(t));
        // The arg() call with several strings fills all the places in one pass, so a percent sign
        // in the file path is not taken for another place. Highlights and bookmarks are inserted
        // without the payload's id, which leaves the numbering to SQLite.
        s << QStringLiteral("INSERT OR REPLACE INTO played(id,%1) SELECT value->>'$.data.id',%2 %3'played'")
                 .arg(cols, vals, src)
          << QStringLiteral("INSERT OR REPLACE INTO collect(id,%1) SELECT value->>'$.data.id',%2 %3'collect'")
                 .arg(cols, vals, src)
          << QStringLiteral(
                 "INSERT OR REPLACE INTO playlist(id,playlist) SELECT value->>'$.data.id',value->>'$.data.playlist' %1'playlist'")
                 .arg(src)
          << QStringLiteral(
                 "INSERT OR REPLACE INTO plDetail(id,playlist,%1) SELECT value->>'$.data.id',value->>'$.data.playlist',%2 %3'plDetail'")
                 .arg(cols, vals, src)
          << QStringLiteral(
                 "INSERT OR REPLACE INTO listened(id,lang,number) SELECT value->>'$.data.id',value->>'$.data.lang',"
                 "value->>'$.data.number' %1'listened'")
                 .arg(src)
          << QStringLiteral(
                 "INSERT OR IGNORE INTO highlights(lang,date_code,start_block,start_segment,end_block,end_segment,"
                 "color_id,created_at) SELECT value->>'$.data.lang',value->>'$.data.date_code',"
                 "value->>'$.data.start_block',value->>'$.data.start_segment',value->>'$.data.end_block',"
                 "value->>'$.data.end_segment',value->>'$.data.color_id',value->>'$.data.created_at' %1'readHighlight'")
                 .arg(src)
          << QStringLiteral(
                 "INSERT OR IGNORE INTO bookmarks(lang,date_code,block_number,segment_id,title,note,created_at) "
                 "SELECT value->>'$.data.lang',value->>'$.data.date_code',value->>'$.data.block_number',"
                 "value->>'$.data.segment_id',value->>'$.data.title',value->>'$.data.note',"
                 "value->>'$.data.created_at' %1'readBookmark'")
                 .arg(src)
          << QStringLiteral("COMMIT");
        // Times taken before a failed run are kept, and the median is then taken over those.
        for (int i = 0; i < runs; ++i) {
            const double ms = shellRun(sqlite3, db, s.join(QStringLiteral("; ")), out);
            if (ms < 0)
                break;
            shell.push_back(ms);
        }
        // The grouped count over the same catalog.
        QStringList fill{QStringLiteral("BEGIN"), QStringLiteral("DELETE FROM message")};
        // Generates the catalog of the records phase in SQL: i runs from 0 to 4999, numbers go
        // from L-1 to L-5000, and the integer division gives the same 50 years.
        fill << QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<4999) "
            "INSERT INTO message(id,category,number,title,album) SELECT i+1,'message-zh','L-'||(i+1),'T',"
            "CAST(1947+i/100 AS TEXT) FROM n")
             << QStringLiteral("COMMIT");
        shellRun(sqlite3, db, fill.join(QStringLiteral("; ")), out);
        // Four counts in one process: all messages, all Chinese marks, messages per year, and
        // messages per year that have a Chinese mark. English marks do not count as listened here.
        const QString count = QStringLiteral(
            "SELECT count(*) FROM message; SELECT count(*) FROM listened WHERE lang='zh'; "
            "SELECT album, count(*) FROM message GROUP BY album; "
            "SELECT album, count(*) FROM message WHERE number IN (SELECT number FROM listened WHERE lang='zh') GROUP BY album");
        for (int i = 0; i < runs; ++i) {
            const double ms = shellRun(sqlite3, db, count, out);
            if (ms < 0)
                break;
            shellCount.push_back(ms);
        }
    }

    out << "download, ours (request + decode + two transactions): median " << QString::number(median(ours), 'f', 1)
        << " ms over the " << runs - 1
        << " runs after the first; the process's first: " << QString::number(firstMs, 'f', 1) << " ms\n";
    if (!shell.empty())
        out << "download, sqlite3 shell (json_each, one transaction, process start included): median "
            << QString::number(median(shell), 'f', 1) << " ms\n";
    out << "longest GUI-thread gap during the process's first download: " << QString::number(firstGap, 'f', 1)
        << " ms; most GUI-thread CPU time between two ticks: " << QString::number(firstBusy, 'f', 1) << " ms\n";
    out << "longest GUI-thread gap during the later downloads: " << QString::number(worstGap, 'f', 1)
        << " ms; most GUI-thread CPU time between two ticks: " << QString::number(worstBusy, 'f', 1) << " ms\n";
    out << "listening records over 5,000 messages, ours: median " << QString::number(median(records), 'f', 1)
        << " ms (longest gap " << QString::number(recordsGap, 'f', 1) << " ms)\n";
    if (!shellCount.empty())
        out << "listening records, sqlite3 shell grouped count (process start included): median "
            << QString::number(median(shellCount), 'f', 1) << " ms\n";
    // Also printed when the shell was found but its first download run failed, since shell is
    // empty then too.
    if (shell.empty())
        out << "sqlite3 shell not available\n";
    Preferences::resetInstance();
    // Waits for the databases to close while the application object still exists.
    test::runSync(SqliteDatabase::closeAll());
    serviceThread->quit();
    // The service is destroyed on its own thread as the loop there returns, and the QThread may be
    // deleted only after that thread has finished.
    serviceThread->wait();
    delete serviceThread;
    return 0;
}
