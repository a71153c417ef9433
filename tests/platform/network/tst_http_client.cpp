/*
 * Drives the HTTP helpers and the stream class against a fake service in the same process: whole
 * replies, size bounds, faults, redirects, ranges and downloads. The calls are asynchronous;
 * runSync waits for one and hands back its result or lets its HttpError out, so tests can compare
 * and catch in plain order. Where a test needs control over each byte sent, it installs a socket
 * handler that writes the HTTP reply by hand. The tests build their own service, so recorded
 * requests and injected faults do not carry over from one to the next.
 */
#include <QtTest>

#include "fake_service.h"
#include "platform/network/http_client.h"
#include "platform/network/http_stream.h"
#include "platform/network/stream_thread.h"
#include "test_home.h"
#include "wav_tone.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTcpSocket>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkReply>

using namespace orv;
using orv::test::FakeService;
using orv::test::runSync;

class TestHttpClient : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before each test function and each data row. The new home is built before
    // the assignment destroys the previous one, so for a moment both exist.
    void init() { m_home = std::make_unique<test::TestHome>(); }

    void operationsAndRecordedRequests()
    {
        FakeService svc;
        svc.setOperation("Hymns.Hymns.List", QJsonArray{1, 2});
        QUrl u = svc.baseUrl();
        u.setQuery("s=Hymns.Hymns.List");
        // The service wraps the operation's value in an object under "data", and its log keeps the
        // query as part of the request line.
        const QJsonValue v = runSync(http::getJson(u));
        QCOMPARE(v.toObject().value("data").toArray().size(), 2);
        QCOMPARE(svc.requests(), QStringList({"GET /?s=Hymns.Hymns.List"}));
        svc.clearRequests();
        QVERIFY(svc.requests().isEmpty());
    }

    // The raw post sends its JSON text as it is and hands back the reply's bytes unparsed; a
    // reply of many chunks, with or without a length, comes back whole and in order.
    void rawPostAndLargeReplies_data()
    {
        QTest::addColumn<bool>("withoutLength");
        QTest::newRow("with length") << false;
        QTest::newRow("without length") << true;
    }
    void rawPostAndLargeReplies()
    {
        QFETCH(bool, withoutLength);
        FakeService svc;
        QByteArray big;
        // Counting up gives "0,1,2,..." so a lost, doubled or swapped chunk changes the bytes; a
        // body of one repeated character would hide a swap.
        for (int i = 0; big.size() < 3 * 1024 * 1024; ++i)
            big += QByteArray::number(i) + ',';
        svc.setRoute("/sync", [&big, withoutLength](const FakeService::Request &) {
            FakeService::Response r;
            r.body = big;
            r.withoutLength = withoutLength;
            return r;
        });
        QUrl u = svc.baseUrl();
        u.setPath("/sync");
        QCOMPARE(runSync(http::post(u, "{\"a\":[1,2]}")), big);
        QCOMPARE(svc.requestDetails().size(), 1);
        const FakeService::Request got = svc.requestDetails().first();
        QCOMPARE(got.method, QString("POST"));
        QCOMPARE(got.body, QByteArray("{\"a\":[1,2]}"));
        QCOMPARE(got.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(http::parseJson("{\"a\":[1,2]}").toObject().value("a").toArray().size(), 2);
        // Text cut short raises HttpError, the same type that failed requests raise, so a caller
        // needs one catch for both.
        QVERIFY_THROWS_EXCEPTION(HttpError, http::parseJson("{\"a\":"));
    }

    // A stream made in the stream thread on that thread's manager is read there: every piece
    // arrives in that thread, and the body comes whole and in order.
    void aStreamInTheStreamThread()
    {
        FakeService svc;
        QByteArray big;
        for (int i = 0; big.size() < 1024 * 1024; ++i)
            big += QByteArray::number(i) + ',';
        svc.setRoute("/s", [&big](const FakeService::Request &) {
            FakeService::Response r;
            r.body = big;
            r.withoutLength = true;
            return r;
        });
        QUrl u = svc.baseUrl();
        u.setPath("/s");
        // Filled in the stream thread and read in the test's thread, hence the mutex around each
        // access. Shared ownership keeps it alive for callbacks that still run after a failed
        // check has ended the test.
        struct Seen
        {
            QMutex mutex;
            QByteArray body;
            bool inThatThread = true;
            bool finished = false;
            QString failure;
        };
        auto seen = std::make_shared<Seen>();
        QThread *thread = http::streamThread();
        // It has no parent, because Qt refuses to move an object with a parent to another thread.
        auto *context = new QObject;
        context->moveToThread(thread);
        // The context lives in the stream thread, so this call is queued and the stream is
        // created, connected and started there, not in the test's thread.
        QMetaObject::invokeMethod(context, [context, u, seen, thread] {
            HttpStream::Call call;
            call.url = u;
            auto *stream = new HttpStream(call, context, &http::streamManager());
            // No receiver is given, so the lambda runs in whichever thread emits the signal. With
            // a receiver, Qt could queue the call to that object's thread and the thread check
            // would prove nothing.
            QObject::connect(stream, &HttpStream::dataReceived, [seen, thread](const QByteArray &piece) {
                QMutexLocker lock(&seen->mutex);
                seen->body += piece;
                // One piece from a wrong thread leaves this false for good, whatever follows.
                seen->inThatThread = seen->inThatThread && QThread::currentThread() == thread;
            });
            QObject::connect(stream, &HttpStream::finished, [seen] {
                QMutexLocker lock(&seen->mutex);
                seen->finished = true;
            });
            QObject::connect(stream, &HttpStream::failed, [seen](const QString &message) {
                QMutexLocker lock(&seen->mutex);
                seen->failure = message;
            });
            // Started last, when all three signals are connected, so none can be missed.
            stream->start();
        });
        // Polled by the macro below; it takes the lock for each look only, so the callbacks can
        // get in between. A failure ends the wait too, instead of using up the ten seconds.
        const auto ended = [seen] {
            QMutexLocker lock(&seen->mutex);
            return seen->finished || !seen->failure.isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 10000);
        // The context must be deleted in the thread it lives in, so the deletion is queued there
        // and the checks below do not wait for it.
        QMetaObject::invokeMethod(context, [context] { delete context; });
        QMutexLocker lock(&seen->mutex);
        QVERIFY2(seen->finished, qPrintable(seen->failure));
        QVERIFY(seen->inThatThread);
        QCOMPARE(seen->body, big);
    }

    // A body is taken up to the bound: one byte more fails as a transport failure does, whether
    // the reply announces its length, sends none, or never ends; an endless reply is cut off
    // soon after the bound instead of filling the memory.
    void repliesPastTheBoundFail_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("shape");
        // Three calls by three shapes give nine rows, such as "get, announced".
        for (const char *call : {"get", "post", "fetch"}) {
            for (const char *shape : {"announced", "unannounced", "endless"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(call, shape))) << call << shape;
        }
    }
    void repliesPastTheBoundFail()
    {
        QFETCH(QString, call);
        QFETCH(QString, shape);
        qint64 written = 0; // before the service: its sockets count into it until they go
        const QByteArray over(http::kMaxReplyBytes + 1, 'x');
        FakeService svc;
        svc.setSocketPrefix("/big/", [&](QTcpSocket *socket, const FakeService::Request &) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n");
            // In the other two shapes no length is sent, so under HTTP/1.1 only the closing of the
            // connection marks the end of the body.
            if (shape == "announced")
                socket->write("Content-Length: " + QByteArray::number(over.size()) + "\r\n");
            socket->write("\r\n");
            if (shape != "endless") {
                socket->write(over);
                // Qt closes the socket only after the pending bytes have gone out, so the extra
                // byte is not lost here.
                socket->disconnectFromHost();
                return;
            }
            // 1 MB whenever the last one has gone out, until the client hangs up.
            const QByteArray piece(1024 * 1024, 'y');
            // The check for an empty write buffer keeps at most one piece queued. bytesWritten can
            // fire several times for one piece; without the check each signal would add another 1
            // MB, and the count would run far ahead of what was sent.
            auto feed = [socket, piece, &written] {
                if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() == 0) {
                    socket->write(piece);
                    written += piece.size();
                }
            };
            // The socket is also the connection's context, so the feed ends with it.
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, feed);
            // If the headers are still queued this call does nothing and their bytesWritten signal
            // starts the feed; if they have already gone out, this call starts it.
            feed();
        });
        QUrl u = svc.baseUrl();
        u.setPath("/big/reply");
        QElapsedTimer clock;
        clock.start();
        try {
            if (call == "get") {
                runSync(http::get(u));
            } else if (call == "post") {
                runSync(http::post(u, "{}"));
            } else {
                HttpStream::Call c;
                c.url = u;
                runSync(HttpStream::fetch(c));
            }
            QFAIL("a reply past the bound was taken");
        } catch (const HttpError &e) {
            // The wording is checked because a timeout or a dropped connection would raise
            // HttpError as well.
            QVERIFY2(QString::fromUtf8(e.what()).startsWith("reply larger than"), e.what());
        }
        QVERIFY(clock.elapsed() < 20000);
        // The count is what was handed to the server's socket, including bytes in buffers that the
        // client never took, so the limit is three times the bound and not the bound itself.
        if (shape == "endless")
            QVERIFY2(written < 3 * http::kMaxReplyBytes, qPrintable(QString::number(written)));
    }

    // A body of exactly the bound is taken whole.
    void aReplyOfTheBoundIsTaken()
    {
        FakeService svc;
        // An empty JSON array padded with spaces to the exact size. With the test above it fixes
        // the edge: the bound passes, the bound plus one fails.
        QByteArray body(http::kMaxReplyBytes, ' ');
        body[0] = '[';
        body[body.size() - 1] = ']';
        svc.setRoute("/edge", [&body](const FakeService::Request &) {
            FakeService::Response r;
            r.body = body;
            return r;
        });
        QUrl u = svc.baseUrl();
        u.setPath("/edge");
        QCOMPARE(runSync(http::get(u)).size(), http::kMaxReplyBytes);
        HttpStream::Call c;
        c.url = u;
        QCOMPARE(runSync(HttpStream::fetch(c)).body.size(), http::kMaxReplyBytes);
    }

    void failures_data()
    {
        // The fault travels as an int, which the data table knows without registering the enum,
        // and is cast back where it is used.
        QTest::addColumn<int>("fault");
        QTest::newRow("500") << int(FakeService::Fault::Status500);
        QTest::newRow("404") << int(FakeService::Fault::NotFound);
        QTest::newRow("invalid json") << int(FakeService::Fault::InvalidJson);
        QTest::newRow("stall") << int(FakeService::Fault::Stall);
        QTest::newRow("cut") << int(FakeService::Fault::CutBody);
    }
    void failures()
    {
        QFETCH(int, fault);
        FakeService svc;
        svc.setOperation("op", QJsonArray{QString(2000, 'x')});
        // Faults are keyed by operation name here; the download test below keys one by path.
        svc.setFault("op", FakeService::Fault(fault));
        QUrl u = svc.baseUrl();
        u.setQuery("s=op");
        QVERIFY_THROWS_EXCEPTION(HttpError, runSync(http::getJson(u, 300)));
    }

    void refusesOtherSchemesAndLongRedirectChains()
    {
        QVERIFY_THROWS_EXCEPTION(HttpError, runSync(http::get(QUrl("file:///etc/passwd"))));
        QVERIFY_THROWS_EXCEPTION(HttpError, runSync(http::get(QUrl("ftp://127.0.0.1/x"))));
        FakeService svc;
        // /r0 to /r7 each redirect to the next number and /r8 is the file. Starting at /r3 takes
        // five redirects (4, 5, 6, 7, 8), starting at /r0 takes eight.
        for (int i = 0; i < 8; ++i) {
            const QByteArray next = "/r" + QByteArray::number(i + 1);
            // next is captured by value, since it is gone after each round while the route stays.
            // The Location it gives is a bare path, which the client has to resolve against the
            // request's address.
            svc.setRoute("/r" + QString::number(i), [next](const FakeService::Request &) {
                FakeService::Response r;
                r.status = 302;
                r.headers = {{"Location", next}};
                return r;
            });
        }
        svc.addFile("/r8", "end");
        QUrl five = svc.baseUrl();
        five.setPath("/r3");
        QCOMPARE(runSync(http::get(five)), QByteArray("end")); // 5 redirects pass
        QUrl eight = svc.baseUrl();
        eight.setPath("/r0");
        QVERIFY_THROWS_EXCEPTION(HttpError, runSync(http::get(eight)));
    }

    void downloadsWithRangesAndRemovesACutFile()
    {
        FakeService svc;
        const QByteArray wav = test::makeWavTone(0.5);
        // 44 bytes of WAV header and 8000 of samples; the total, 8044, is what the Content-Range
        // check below expects.
        QCOMPARE(wav.size(), 44 + 8000);
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        const QUrl u = svc.addFile("/files/a.wav", wav, "audio/wav");
        const QString target = m_home->root() + "/a.wav";
        qint64 seen = 0;
        // Each progress call overwrites the count, so at the end it holds the last one reported,
        // which must be the whole file.
        runSync(http::download(u, target, [&seen](qint64 got, std::optional<qint64>) { seen = got; }));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), wav);
        QCOMPARE(seen, wav.size());

        QNetworkRequest req(u);
        // Both ends of an HTTP byte range are included, so 10-19 is ten bytes and matches
        // wav.mid(10, 10).
        req.setRawHeader("Range", "bytes=10-19");
        QNetworkReply *r = http::manager().get(req);
        // The spy is in place before the event loop runs again, so the finished signal cannot slip
        // past it.
        QSignalSpy done(r, &QNetworkReply::finished);
        QVERIFY(done.wait());
        QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 206);
        QCOMPARE(r->rawHeader("Content-Range"), QByteArray("bytes 10-19/8044"));
        QCOMPARE(r->readAll(), wav.mid(10, 10));
        r->deleteLater();

        // The same file has just been downloaded whole, so the failure now comes from the cut
        // alone.
        svc.setFault("/files/a.wav", FakeService::Fault::CutBody);
        const QString cut = m_home->root() + "/cut.wav";
        QVERIFY_THROWS_EXCEPTION(HttpError, runSync(http::download(u, cut)));
        QVERIFY(!QFile::exists(cut));
    }

    // A download takes its body up to its bound: a length announced past it is refused before
    // the body, a body that goes past it is cut off as it arrives; either way the file goes.
    void downloadsPastTheirBoundFail_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::newRow("announced") << "announced";
        QTest::newRow("unannounced") << "unannounced";
        QTest::newRow("endless") << "endless";
    }
    void downloadsPastTheirBoundFail()
    {
        QFETCH(QString, shape);
        constexpr qint64 kBound = 2 * 1024 * 1024;
        auto written = std::make_shared<qint64>(0);
        FakeService svc;
        svc.setSocketPrefix("/big/", [shape, written](QTcpSocket *socket, const FakeService::Request &) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n");
            if (shape == "announced")
                socket->write("Content-Length: " + QByteArray::number(kBound + 1) + "\r\n");
            socket->write("\r\n");
            const QByteArray piece(256 * 1024, '\0');
            // The first two shapes send 2,097,153 bytes, one past the bound. "endless" is really
            // 64 times the bound, 128 MB, so the feed still ends if the client never hangs up.
            const qint64 total = shape == "endless" ? 64 * kBound : kBound + 1;
            auto feed = [socket, piece, written, total] {
                // Waits until the last piece has gone out, so at most one is queued and the count
                // stays close to what was sent.
                if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0)
                    return;
                // Reached on the signal after the last piece has gone out; closing then also ends
                // the body for the client when no length was announced.
                if (*written >= total) {
                    socket->disconnectFromHost();
                    return;
                }
                // Trims the last piece to the exact total: one past the bound is eight pieces of
                // 262,144 bytes and then a single byte.
                const QByteArray next = piece.left(int(std::min<qint64>(piece.size(), total - *written)));
                socket->write(next);
                *written += next.size();
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, feed);
            feed();
        });
        QUrl u = svc.baseUrl();
        u.setPath("/big/file.db");
        const QString target = m_home->root() + "/file.db";
        qint64 seen = 0;
        try {
            runSync(http::download(
                u, target, [&seen](qint64 got, std::optional<qint64>) { seen = got; }, 20000, kBound));
            QFAIL("a download past the bound was taken");
        } catch (const HttpError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).startsWith("reply larger than"), e.what());
        }
        QVERIFY(!QFile::exists(target));
        // The piece that crosses the bound must not be reported: progress may reach the bound but
        // not pass it.
        QVERIFY(seen <= kBound);
        // The refusal comes from the header alone, so no progress call is made and the starting 0
        // stays.
        if (shape == "announced")
            QCOMPARE(seen, 0);
        // What the sockets' buffers on both sides take comes on top of the bound.
        if (shape == "endless")
            QVERIFY2(*written < kBound + 32 * 1024 * 1024, qPrintable(QString::number(*written)));
    }

    // An error page is not the file: it moves no progress bar before the failure.
    void anErrorPageReportsNoProgress()
    {
        FakeService svc;
        const QUrl u = svc.setRoute("/missing.db", [](const FakeService::Request &) {
            FakeService::Response r;
            r.status = 404;
            r.body = QByteArray(64 * 1024, 'e');
            r.contentType = "text/html";
            return r;
        });
        const QString target = m_home->root() + "/missing.db";
        // A list and not just the last value, so that even a single early report shows up.
        QList<qint64> seen;
        try {
            runSync(http::download(u, target, [&seen](qint64 got, std::optional<qint64>) { seen << got; }));
            QFAIL("an error page was taken");
        } catch (const HttpError &e) {
            QCOMPARE(e.status(), 404);
            // An HTTP error status counts as a network failure too, so callers that test only for
            // this also catch a 404.
            QVERIFY(e.isNetworkFailure());
        }
        QCOMPARE(seen, QList<qint64>());
        QVERIFY(!QFile::exists(target));
    }

    void restartKeepsThePort()
    {
        FakeService svc;
        svc.addFile("/x", "x");
        // Kept from before the stop, to prove below that the restarted service has the same
        // address and port.
        const QUrl base = svc.baseUrl();
        svc.stop();
        QUrl u = base;
        u.setPath("/x");
        // Nothing listens on the port now, so the refused connection has to surface as HttpError.
        QVERIFY_THROWS_EXCEPTION(HttpError, runSync(http::get(u, 2000)));
        QVERIFY(svc.restart());
        QCOMPARE(svc.baseUrl(), base);
        // The file is not added again: the routes outlive the stop, and the old address serves it
        // as before.
        QCOMPARE(runSync(http::get(u)), QByteArray("x"));
    }

private:
    std::unique_ptr<test::TestHome> m_home;
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_http_client.moc"
