/*
 * Follows a lyric tab from a published item to the lines on screen. Setting an item first shows
 * the cached file, or a placeholder if there is none, and then the download, which replaces both
 * the view and the cached file. The tests check this order through the textShown signal, the
 * controller's lines, the files in the temporary folder and the requests seen by a local host.
 * They also cover unusable names, failed or late downloads, and full-screen pages opened over a
 * tab. Wake locks are counted after each test.
 */
#include <QtTest>
#include <QTcpServer>
#include <QTcpSocket>

#include "common/item_keys.h"
#include "fake_service.h"
#include "platform/files/folders.h"
#include "platform/system/wake_lock.h"
#include "test_home.h"
#include "view/play/hymn/play_hymn_lyric_fullscreen_state.h"
#include "view/play/hymn/play_hymn_lyric_state.h"
#include "view/play/message/play_message_lyric_fullscreen_state.h"
#include "view/play/message/play_message_lyric_state.h"
#include "view/play/widgets/lyric_file_cache.h"

using namespace orv;
using orv::test::FakeService;

namespace {

// The cached copy ends its lines in CR LF and the fresh one in LF. The texts differ as well, so a
// test can tell which of the two is shown or stored.
const QByteArray kCached = "[00:01.00]cached one\r\n[00:02.00]cached two\r\n";
const QByteArray kFresh = "[00:01.00]fresh one\n[00:02.00]fresh two\n";

// A file that cannot be opened reads as empty, so the QTRY checks can poll a path before the file
// exists.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY returns from this helper only. The failure is recorded, but the calling test goes
    // on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList shownLines(LyricController *c)
{
    QStringList out;
    // A translated line is written as "text / translation" and others as the text alone, so one
    // list comparison covers both the words and the pairing.
    for (const LyricLine &l : c->lines())
        out << (l.hasTranslation ? l.text + " / " + l.translation : l.text);
    return out;
}

QVariantMap item(const QString &category, const QString &number, const QString &lyric1, const QString &lyric2 = {})
{
    return {
        {ItemKey::category, category}, {ItemKey::number, number}, {ItemKey::lyric1, lyric1}, {ItemKey::lyric2, lyric2}};
}

// A host that holds its answer until told to send it, so a download can finish late.
class HeldHost : public QObject
{
public:
    HeldHost()
    {
        // No port is given, so the system picks a free one and url() reads it back from the
        // server.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                m_sockets << s;
        });
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // Counts connections accepted since the last release(), which lets a test wait until a
    // download is really under way.
    int waiting() const { return int(m_sockets.size()); }
    void release(const QByteArray &body)
    {
        for (QTcpSocket *s : std::as_const(m_sockets)) {
            // Content-Length is taken from the body, so the client sees a complete answer and not
            // a cut one.
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                     + "\r\nConnection: close\r\n\r\n" + body);
            // disconnectFromHost() sends the pending bytes before it closes, so the body is not
            // lost.
            s->disconnectFromHost();
        }
        m_sockets.clear();
    }

private:
    QTcpServer m_server;
    QList<QTcpSocket *> m_sockets;
};

} // namespace

class TestLyricTabs : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<test::TestHome>();
        m_service = std::make_unique<FakeService>();
    }
    void cleanup()
    {
        // The host is stopped before the lock check, and the pages made by the test function are
        // already destroyed by now.
        m_service.reset();
        QCOMPARE(WakeLock::holders(), 0); // every page let go
    }

    void cacheFileNames_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("translation");
        QTest::newRow("message") << "message-zh"
                                 << "12"
                                 << "message-zh-12.lrc"
                                 << "message-zh-12-tran.lrc";
        QTest::newRow("hymn") << "hymn"
                              << "7"
                              << "hymn-7.lrc"
                              << "hymn-7-tran.lrc";
        // Names holding a path separator, a colon or another character that file systems reserve
        // are refused, not rewritten. Rewriting could make two items share one cache file.
        QTest::newRow("slash") << "a/b"
                               << "1"
                               << ""
                               << "";
        QTest::newRow("backslash") << "a"
                                   << "..\\1"
                                   << ""
                                   << "";
        QTest::newRow("colon") << "c:"
                               << "1"
                               << ""
                               << "";
        QTest::newRow("empty number") << "hymn"
                                      << ""
                                      << ""
                                      << "";
        // The row is named by the character's hex code, such as 3c for "<", because a tab or 0x7f
        // would not be readable in the test report.
        for (const char *c : {"<", ">", "\"", "|", "?", "*", "\x7f", "\t"})
            QTest::newRow(qPrintable(QStringLiteral("character %1").arg(QString::number(uchar(*c), 16))))
                << "hymn" << QStringLiteral("1%1").arg(QLatin1String(c)) << ""
                << "";
        // Two dots in a row are refused wherever they stand, while the single dot in "1.2" below
        // is kept.
        QTest::newRow("two dots inside") << "hymn"
                                         << "1..2"
                                         << ""
                                         << "";
        QTest::newRow("two dots alone") << "hymn"
                                        << ".."
                                        << ""
                                        << "";
        QTest::newRow("one dot") << "hymn"
                                 << "1.2"
                                 << "hymn-1.2.lrc"
                                 << "hymn-1.2-tran.lrc";
        // 255 bytes for the longest name made: "<stem>-tran.lrc.2147483647.downloading".
        const QString longest(255 - 32 - 5, QLatin1Char('7'));
        // "hymn-" takes 5 bytes and "-tran.lrc.2147483647.downloading" takes 32, which leaves 218
        // for the number: 5 + 218 + 32 = 255.
        QTest::newRow("longest number") << "hymn" << longest << "hymn-" + longest + ".lrc"
                                        << "hymn-" + longest + "-tran.lrc";
        // With 219 bytes the main file's own names would still fit, at 5 + 219 + 27 = 251, but the
        // translation's would reach 256. Both are refused, so an item never has a name for just
        // one of its files.
        QTest::newRow("one byte more") << "hymn" << longest + "7"
                                       << ""
                                       << "";
        // Bytes are counted, not characters: 72 of three bytes are 216.
        const QString wide(72, QChar(0x4E03));
        // 216 bytes fit into the 218 that are left for the number.
        QTest::newRow("wide number") << "hymn" << wide << "hymn-" + wide + ".lrc"
                                     << "hymn-" + wide + "-tran.lrc";
        // 73 characters make 219 bytes, one too many, although the count of characters is far
        // below the limit.
        QTest::newRow("wide number one more") << "hymn" << wide + QChar(0x4E03) << ""
                                              << "";
    }
    void cacheFileNames()
    {
        QFETCH(QString, category);
        QFETCH(QString, number);
        QFETCH(QString, main);
        QFETCH(QString, translation);
        const auto m = LyricFileCache::mainFile(category, number);
        const auto t = LyricFileCache::translationFile(category, number);
        // An empty expected name in the table means that the item gets no file. The translation is
        // dereferenced under the same condition, so the two have to succeed together.
        QCOMPARE(m.has_value(), !main.isEmpty());
        if (m) {
            QCOMPARE(*m, folders::temporaryDir() + "/" + main);
            QCOMPARE(*t, folders::temporaryDir() + "/" + translation);
        }
    }

    void cachedTextFirstThenTheFreshDownload()
    {
        const QString path = folders::temporaryDir() + "/message-zh-12.lrc";
        writeBytes(path, kCached);
        const QUrl url = m_service->addFile("/lrc/12.lrc", kFresh);
        PlayMessageLyricState tab;
        QList<QStringList> seen;
        // Takes a copy of the lines at each signal. Polling the controller could miss the cached
        // text if the download came quickly.
        connect(&tab, &LyricPageState::textShown, this, [&] { seen << shownLines(tab.controller()); });
        QCOMPARE(WakeLock::holders(), 1);
        tab.setCurrentItem(item("message-zh", "12", url.toString()));
        QTRY_COMPARE(seen.size(), 2);
        // CR LF read like LF: no carriage return left in the lines.
        QCOMPARE(seen.at(0), (QStringList{"cached one", "cached two"}));
        QCOMPARE(seen.at(1), (QStringList{"fresh one", "fresh two"}));
        QCOMPARE(readBytes(path), kFresh);
        // A download is written under a temporary ".downloading" name first, and none may be left
        // once it is done.
        QCOMPARE(QDir(folders::temporaryDir()).entryList({"*.downloading"}, QDir::Files), QStringList());

        // The same item published again loads nothing.
        const int requests = int(m_service->requests().size());
        tab.setCurrentItem(item("message-zh", "12", url.toString()));
        // Gives a wrongly started request time to reach the host, since its absence cannot be
        // awaited directly.
        QTest::qWait(50);
        QCOMPARE(int(m_service->requests().size()), requests);
    }

    void aFailedDownloadKeepsTheCachedFile_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("not found") << int(FakeService::Fault::NotFound);
        // The host breaks off in the middle of the body. Part of a text must not replace the
        // complete cached file.
        QTest::newRow("cut body") << int(FakeService::Fault::CutBody);
        QTest::newRow("server error") << int(FakeService::Fault::Status500);
    }
    void aFailedDownloadKeepsTheCachedFile()
    {
        QFETCH(int, fault);
        const QString path = folders::temporaryDir() + "/message-en-3.lrc";
        writeBytes(path, kCached);
        const QUrl url = m_service->addFile("/lrc/3.lrc", kFresh);
        m_service->setFault("/lrc/3.lrc", FakeService::Fault(fault));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^MD file download error: .+"));
        PlayMessageLyricState tab;
        tab.setCurrentItem(item("message-en", "3", url.toString()));
        // Without this wait the cached lines could pass the checks below before the download had
        // even been tried.
        QTRY_VERIFY(m_service->requests().size() >= 1);
        QTRY_COMPARE(shownLines(tab.controller()), (QStringList{"cached one", "cached two"}));
        QTest::qWait(300); // the failure has been handled (its line printed)
        QCOMPARE(shownLines(tab.controller()), (QStringList{"cached one", "cached two"}));
        QCOMPARE(readBytes(path), kCached);
        QCOMPARE(QDir(folders::temporaryDir()).entryList({"*.downloading"}, QDir::Files), QStringList());
    }

    void noCacheAndNoNetworkShowsThePlaceholder()
    {
        const QUrl url = m_service->addFile("/lrc/9.lrc", kFresh);
        // The address stays well formed but nobody listens there any more, so the download fails
        // at the connection. Both warnings are expected: one for the missing cache file and one
        // for the download.
        m_service->stop();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^MD file load error: .+"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^MD file download error: .+"));
        PlayMessageLyricState tab;
        QSignalSpy shown(&tab, &LyricPageState::textShown);
        tab.setCurrentItem(item("message-zh", "9", url.toString()));
        // The failed download must not show the placeholder again, so the count stays at one.
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(shownLines(tab.controller()), QStringList{"To be edited, welcome to join us"});
        QCOMPARE(tab.controller()->lineStartMs(0), qint64(1000));
        // The placeholder line starts at 1000 ms but is already active, although the test sets no
        // position.
        QCOMPARE(tab.controller()->activeIndex(), 0);
        QTest::qWait(300);
        QVERIFY(!QFile::exists(folders::temporaryDir() + "/message-zh-9.lrc"));
    }

    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("address");
        // A local file address must not be read as a lyric source, or its content could end up in
        // the cache. The ftp row shows that an address with a host is not enough either.
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("empty") << "";
        QTest::newRow("ftp") << "ftp://127.0.0.1/x.lrc";
    }
    void onlyWebAddressesAreFetched()
    {
        QFETCH(QString, address);
        const QString path = folders::temporaryDir() + "/message-zh-5.lrc";
        writeBytes(path, kCached);
        // A refused address is reported with the same warning as a failed download, while the
        // cached text is shown as usual.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^MD file download error: .+"));
        PlayMessageLyricState tab;
        tab.setCurrentItem(item("message-zh", "5", address));
        QTRY_COMPARE(shownLines(tab.controller()), (QStringList{"cached one", "cached two"}));
        QTest::qWait(100);
        QCOMPARE(readBytes(path), kCached);
    }

    void anItemThatCannotNameAFileLoadsNothing()
    {
        const QUrl url = m_service->addFile("/lrc/x.lrc", kFresh);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^MD file load error: .+"));
        PlayMessageLyricState tab;
        QSignalSpy shown(&tab, &LyricPageState::textShown);
        // Both parts hold a slash, so there is no file name. The address itself would work, and
        // the empty request list below shows that the download is not started without a place to
        // store it.
        tab.setCurrentItem(item("../message", "1/2", url.toString()));
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(shownLines(tab.controller()), QStringList{"To be edited, welcome to join us"});
        QTest::qWait(100);
        QCOMPARE(m_service->requests(), QStringList());
    }

    // The longest stem that names a file downloads and stores under it: every name made
    // on the way fits.
    void theLongestNameDownloads()
    {
        // "message-zh-" is 11 bytes long, so the number may have 255 - 32 - 11 = 212.
        const QString number(255 - 32 - 11, QLatin1Char('9'));
        const QUrl url = m_service->addFile("/lrc/long.lrc", kFresh);
        PlayMessageLyricState tab;
        QSignalSpy shown(&tab, &LyricPageState::textShown);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^MD file load error: .+")); // nothing cached yet
        tab.setCurrentItem(item("message-zh", number, url.toString()));
        // The first text is the placeholder for the missing file, the second the download.
        QTRY_COMPARE(shown.count(), 2);
        QCOMPARE(shownLines(tab.controller()), (QStringList{"fresh one", "fresh two"}));
        QCOMPARE(readBytes(folders::temporaryDir() + "/message-zh-" + number + ".lrc"), kFresh);
    }

    void anEmptyItemKeepsTheView()
    {
        PlayMessageLyricState tab;
        // An item without a category and a wholly empty item are both ignored. Neither shows the
        // placeholder, so the line count stays at 0, and no category is recorded as loaded.
        tab.setCurrentItem(item("", "12", "http://127.0.0.1:1/x"));
        tab.setCurrentItem({});
        QTest::qWait(50);
        QCOMPARE(tab.controller()->lineCount(), 0);
        QCOMPARE(tab.loadedCategory(), QString());
    }

    void aLateLoadOfAnEarlierItemIsDropped()
    {
        HeldHost held;
        const QUrl fast = m_service->addFile("/lrc/b.lrc", "[00:01.00]item b\n");
        // The two patterns name different files, so each item has to report its own missing cache
        // file.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^MD file load error: .+a\\.lrc.*"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^MD file load error: .+b\\.lrc.*"));
        PlayMessageLyricState tab;
        tab.setCurrentItem(item("message-zh", "a", held.url("/a.lrc")));
        // Item a's request must be out before the switch to b, otherwise there would be no late
        // answer to drop.
        QTRY_COMPARE(held.waiting(), 1);
        tab.setCurrentItem(item("message-zh", "b", fast.toString()));
        QTRY_COMPARE(shownLines(tab.controller()), QStringList{"item b"});
        // Created after b is on screen, so the spy counts only what the late answer causes.
        QSignalSpy shown(&tab, &LyricPageState::textShown);
        held.release("[00:01.00]item a\n");
        // Item a's file is stored for later, but the view keeps showing b.
        QTRY_COMPARE(readBytes(folders::temporaryDir() + "/message-zh-a.lrc"), QByteArray("[00:01.00]item a\n"));
        QTest::qWait(100);
        QCOMPARE(shown.count(), 0);
        QCOMPARE(shownLines(tab.controller()), QStringList{"item b"});
    }

    void hymnWithTranslation()
    {
        const QUrl main =
            m_service->addFile("/h/1.lrc", "[00:01.00]Morning light\n[00:05.00]On the hill\n[00:09.00]A quiet song\n");
        // Translations are paired by exact time. 5001 ms misses the main line at 5000, so "On the
        // hill" stays without one, and the text "//" at 9000 ms counts as no translation.
        const QUrl tran = m_service->addFile("/h/1-tran.lrc", "[00:01.00]晨光\n[00:05.001]在山冈上\n[00:09.00]//\n");
        PlayHymnLyricState tab;
        QSignalSpy shown(&tab, &LyricPageState::textShown);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^MD file load error: .+"));
        tab.setCurrentItem(item("hymn", "1", main.toString(), tran.toString()));
        // Two shows for two downloaded files: the placeholder first, then the main text already
        // joined with its translation.
        QTRY_COMPARE(shown.count(), 2);
        QVERIFY(tab.hasTranslation());
        QCOMPARE(shownLines(tab.controller()), (QStringList{"Morning light / 晨光", "On the hill", "A quiet song"}));
        QVERIFY(QFile::exists(folders::temporaryDir() + "/hymn-1-tran.lrc"));
    }

    void hymnDownloadFailuresAreSilent()
    {
        const QString path = folders::temporaryDir() + "/hymn-2.lrc";
        writeBytes(path, kCached);
        const QUrl main = m_service->addFile("/h/2.lrc", kFresh);
        m_service->setFault("/h/2.lrc", FakeService::Fault::NotFound);
        PlayHymnLyricState tab;
        // Any warning fails the test from here on. The message tab prints a line when a download
        // fails, and the hymn tab must not. The cached file keeps the load itself from warning.
        QTest::failOnWarning(QRegularExpression(".*"));
        tab.setCurrentItem(item("hymn", "2", main.toString()));
        QTRY_COMPARE(shownLines(tab.controller()), (QStringList{"cached one", "cached two"}));
        QTRY_VERIFY(m_service->requests().size() >= 1);
        QTest::qWait(200);
        QVERIFY(!tab.hasTranslation());
        QCOMPARE(readBytes(path), kCached);
    }

    void theFullscreenMessagePageFollowsTheTabsDownload()
    {
        const QString path = folders::temporaryDir() + "/message-zh-20.lrc";
        writeBytes(path, kCached);
        const QUrl url = m_service->addFile("/lrc/20.lrc", kFresh);
        // The page opens over the tab while the tab's download is still out.
        HeldHost held;
        PlayMessageLyricState tab;
        tab.setCurrentItem(item("message-zh", "20", held.url("/20.lrc")));
        // The tab's request is now held open, so the page below opens in the middle of the
        // download.
        QTRY_COMPARE(held.waiting(), 1);
        {
            PlayMessageLyricFullscreenState page;
            // The tab and the page hold a lock each.
            QCOMPARE(WakeLock::holders(), 2);
            page.setCurrentItem(item("message-zh", "20", held.url("/20.lrc")));
            QTRY_COMPARE(shownLines(page.controller()), (QStringList{"cached one", "cached two"}));
            held.release(kFresh);
            QTRY_COMPARE(shownLines(tab.controller()), (QStringList{"fresh one", "fresh two"}));
            // The page gets the fresh text although the test gives it no answer of its own: it has
            // to notice that the tab's download has finished and read the file again.
            QTRY_COMPARE(shownLines(page.controller()), (QStringList{"fresh one", "fresh two"}));
            // release() emptied the list, so a connection counted here would have been made after
            // it.
            QCOMPARE(held.waiting(), 0); // the page itself fetched nothing
        }
        QCOMPARE(WakeLock::holders(), 1); // the tab beneath still keeps the screen on
        Q_UNUSED(url)
    }

    void theFullscreenHymnPageLoadsOnAChangeOnly()
    {
        const QUrl main = m_service->addFile("/h/3.lrc", "[00:01.00]line\n");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^MD file load error: .+"));
        PlayHymnLyricFullscreenState page;
        // No current item: the placeholder, and nothing fetched.
        QTRY_COMPARE(shownLines(page.controller()), QStringList{"To be edited, welcome to join us"});
        QCOMPARE(m_service->requests(), QStringList());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^MD file load error: .+hymn-3.+"));
        page.setCurrentItem(item("hymn", "3", main.toString()));
        QTRY_COMPARE(shownLines(page.controller()), QStringList{"line"});
        // Counted after the download has arrived, so the requests of the first load are included
        // and any further one would raise the number.
        const int requests = int(m_service->requests().size());
        page.increaseFont(); // a redraw, not a change of item
        page.setCurrentItem(item("hymn", "3", main.toString()));
        QTest::qWait(100);
        QCOMPARE(int(m_service->requests().size()), requests);
    }

private:
    // Owns the temporary home that the cache folder and the preferences live in. It is replaced in
    // init(), so files from one test are not seen by the next.
    std::unique_ptr<test::TestHome> m_home;
    std::unique_ptr<FakeService> m_service;
};

QTEST_MAIN(TestLyricTabs)
#include "tst_lyric_tabs.moc"
