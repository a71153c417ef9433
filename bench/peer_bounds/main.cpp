// What a hostile peer can make the application hold, one case per run (a fresh process, so the
// peak is the case's own):
//   download  a content database address that streams zeros without end (capped at 2 GiB by
//             the server): the shared content download of a Bible;
//   database  a Bible file of a few KB whose verse text is a VIRTUAL generated column of 100 M
//             characters, taken by the content download's acceptance check, then the same file
//             put in place and one chapter (3 verses) read by the Bible service;
//   image     a cover address that sends a small PNG and then zeros without end (capped at
//             1.5 GB), shown by a RoundedImage as a list row shows it.
// For each: the time until it ended, the resident memory before, at its peak (sampled every
// 10 ms on a thread of its own, and the kernel's high-water mark) and settled (after 2 s), the
// largest size of the documents folder, and the GUI thread's longest stall (a 1 ms timer).
// The fake service runs on a thread of its own.
//   bench_peer_bounds download|database|image
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpSocket>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "bench_common.h"
#include "common/service_locator.h"
#include "db_helpers/content_files.h"
#include "fake_service.h"
#include "features/bible/services/bible_db_service.h"
#include "fixtures.h"
#include "platform/files/folders.h"
#include "platform/files/preferences.h"
#include "test_home.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using bench::memoryMb;

namespace {

double folderMb(const QString &dir)
{
    qint64 bytes = 0;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes / (1024.0 * 1024.0);
}

// Samples the resident memory and the documents folder's size every 10 ms, off the GUI thread.
class Sampler
{
public:
    explicit Sampler(QString dir) : m_dir(std::move(dir))
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                const double rss = memoryMb("VmRSS:");
                const double disk = folderMb(m_dir);
                double r = m_rss.load(), d = m_disk.load();
                if (rss > r)
                    m_rss = rss;
                if (disk > d)
                    m_disk = disk;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~Sampler()
    {
        m_stop = true;
        m_thread.join();
    }
    double peakRss() const { return m_rss; }
    double peakDisk() const { return m_disk; }

private:
    QString m_dir;
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_rss{0};
    std::atomic<double> m_disk{0};
    std::thread m_thread;
};

// Serves the path's bytes, then zeros whenever the last piece has gone out, until the client
// hangs up or `total` bytes have gone.
void serveEndless(test::FakeService &svc, const QString &prefix, QByteArray head, qint64 total, const char *type)
{
    svc.setSocketPrefix(prefix, [head, total, type](QTcpSocket *socket, const test::FakeService::Request &) {
        socket->write(QByteArray("HTTP/1.1 200 OK\r\nContent-Type: ") + type + "\r\nConnection: close\r\n\r\n");
        socket->write(head);
        auto written = std::make_shared<qint64>(head.size());
        const QByteArray piece(1024 * 1024, '\0');
        auto feed = [socket, piece, written, total] {
            if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0)
                return;
            if (*written >= total) {
                socket->disconnectFromHost();
                return;
            }
            socket->write(piece);
            *written += piece.size();
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, feed);
        feed();
    });
}

struct Figures
{
    double ms = 0;
    double stallMs = 0;
    QString outcome;
};

template <typename Fn>
Figures measure(const char *name, Fn fn)
{
    const QString docs = folders::documentsDir();
    const double before = memoryMb("VmRSS:");
    const double diskBefore = folderMb(docs);
    Figures f;
    double peak = 0, disk = 0;
    {
        Sampler sampler(docs);
        const double t0 = bench::nowMs();
        f.stallMs = bench::watchGaps([&] { f.outcome = fn(); });
        f.ms = bench::nowMs() - t0;
        peak = sampler.peakRss();
        disk = sampler.peakDisk();
    }
    bench::waitFor([] { return false; }, 2000, 50);
    std::printf("%-28s %8.0f ms  rss %7.0f MB -> peak %7.0f MB (high-water %7.0f) -> settled %7.0f MB  "
                "documents %6.1f -> peak %7.1f -> %6.1f MB  longest GUI stall %6.1f ms  %s\n",
                name, f.ms, before, peak, memoryMb("VmHWM:"), memoryMb("VmRSS:"), diskBefore, disk, folderMb(docs),
                f.stallMs, qPrintable(f.outcome));
    std::fflush(stdout);
    return f;
}

QString failure(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        return QStringLiteral("failed: ") + QString::fromUtf8(x.what()).left(100);
    }
    return QStringLiteral("failed");
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString which = app.arguments().value(1);
    test::TestHome home;
    QCoreApplication::setApplicationName(QStringLiteral("orvella"));
    QThread serverThread;
    serverThread.start();
    test::FakeService *svc = nullptr;
    QObject context;
    context.moveToThread(&serverThread);
    QMetaObject::invokeMethod(
        &context, [&svc] { svc = new test::FakeService; }, Qt::BlockingQueuedConnection);
    const QString base = svc->baseUrl().toString();

    if (which == QLatin1String("download")) {
        QMetaObject::invokeMethod(
            &context,
            [svc] {
            serveEndless(*svc, QStringLiteral("/zeros/"), {}, 2048LL * 1024 * 1024, "application/octet-stream");
            },
            Qt::BlockingQueuedConnection);
        BibleDbService::registerContentChecks();
        measure("endless content download", [&] {
            const bool ok = test::runSync(downloadContentDatabase(base + "/zeros/bible-ckjv.db", "bible-ckjv.db"));
            return ok ? QStringLiteral("taken") : QStringLiteral("refused");
        });
    } else if (which == QLatin1String("database")) {
        const QStringList schema = {
            "CREATE TABLE bible_books(book_number INTEGER, book_name TEXT, total_chapters INTEGER)",
            "INSERT INTO bible_books VALUES(1, 'Genesis', 50)",
            "CREATE TABLE bible_verses(id INTEGER, book_name TEXT, chapter INTEGER, verse INTEGER, "
            "verse_text TEXT AS (printf('%.*c', 100000000, 'x')) VIRTUAL)",
            "INSERT INTO bible_verses(id, book_name, chapter, verse) VALUES(1, 'Genesis', 1, 1), "
            "(2, 'Genesis', 1, 2), (3, 'Genesis', 1, 3)",
            "CREATE TABLE bible_audio_timestamps(book_number INTEGER, chapter INTEGER, audio_url TEXT, "
            "timestamps TEXT)"};
        const QByteArray file = test::makeSqliteDatabase(schema);
        QMetaObject::invokeMethod(
            &context, [svc, file] { svc->addFile(QStringLiteral("/db/bible-ckjv.db"), file); },
            Qt::BlockingQueuedConnection);
        BibleDbService::registerIn(getIt());
        BibleDbService::registerContentChecks();
        std::printf("the file: %lld bytes\n", qint64(file.size()));
        measure("acceptance check", [&] {
            const bool ok = test::runSync(downloadContentDatabase(base + "/db/bible-ckjv.db", "bible-ckjv.db"));
            return ok ? QStringLiteral("taken") : QStringLiteral("refused");
        });
        Preferences::instance().setString(QStringLiteral("ckjvBibleUrl"), base + "/db/bible-ckjv.db");
        QFile::remove(BibleDbService::filePath(QStringLiteral("ckjv")));
        QFile out(BibleDbService::filePath(QStringLiteral("ckjv")));
        if (out.open(QIODevice::WriteOnly))
            out.write(file);
        out.close();
        measure("a chapter read", [&] {
            try {
                const auto verses = test::runSync(getIt().get<BibleDbService>().getVerses("Genesis", 1, "ckjv"));
                qint64 chars = 0;
                for (const BibleVerse &v : verses)
                    chars += v.verseText.size();
                return QStringLiteral("%1 verses, %2 characters").arg(verses.size()).arg(chars);
            } catch (...) {
                return failure(std::current_exception());
            }
        });
    } else if (which == QLatin1String("image")) {
        const QByteArray png = test::makePng(64, 64);
        QMetaObject::invokeMethod(
            &context,
            [svc, png] { serveEndless(*svc, QStringLiteral("/cover/"), png, 1536LL * 1024 * 1024, "image/png"); },
            Qt::BlockingQueuedConnection);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Orvella
            Window {
                width: 200; height: 200; visible: true
                RoundedImage { objectName: "cover"; width: 48; height: 48 }
            })",
                          QUrl(QStringLiteral("qrc:/peer_bounds_harness.qml")));
        std::unique_ptr<QObject> window(component.create());
        QQuickItem *cover = window ? window->findChild<QQuickItem *>(QStringLiteral("cover")) : nullptr;
        if (!cover) {
            std::printf("no window: %s\n", qPrintable(component.errorString()));
            return 1;
        }
        measure("endless cover", [&] {
            cover->setProperty("source", QUrl(base + "/cover/a.png"));
            bench::waitFor(
                [cover] { return cover->property("status").toInt() == 1 || cover->property("status").toInt() == 3; },
                300000, 10);
            return cover->property("status").toInt() == 1 ? QStringLiteral("shown") : QStringLiteral("placeholder");
        });
    } else {
        std::printf("bench_peer_bounds download|database|image\n");
    }
    QMetaObject::invokeMethod(
        &context, [svc] { delete svc; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
