#include <QtTest>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "platform/audio/mpv_client.h"
#include "test_home.h"
#include "wav_tone.h"

using namespace orv;
using orv::test::makeWavTone;

// The thin client alone: events arrive as signals in libmpv's order, the loaded entry is the
// one the open reported, and a refused command or a missing file says so.
class TestMpvClient : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<test::TestHome> m_home;
    QString m_tone;

    // Threads of this process whose name starts with `prefix`.
    static int threadsNamed(const QByteArray &prefix)
    {
        int n = 0;
        const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &task : tasks) {
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith(prefix))
                ++n;
        }
        return n;
    }

    static MpvClient::Options nullOutput()
    {
        MpvClient::Options o;
        o.audioOutput = QStringLiteral("null");
        return o;
    }

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<test::TestHome>();
        m_tone = m_home->root() + "/tone.wav";
        QFile f(m_tone);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(makeWavTone(3.0));
    }

    void openedFileLoadsAtItsStartAndReportsItsDuration()
    {
        MpvClient client(nullOutput());
        QVERIFY(client.isValid());
        QSignalSpy started(&client, &MpvClient::fileStarted);
        QSignalSpy loaded(&client, &MpvClient::fileLoaded);
        QSignalSpy restarted(&client, &MpvClient::playbackRestarted);
        QSignalSpy durations(&client, &MpvClient::durationChanged);
        QString error;
        const auto entry = client.loadFile(m_tone, 1.0, &error);
        QVERIFY2(entry.has_value(), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(!restarted.isEmpty(), 30000);
        QCOMPARE(started.first().first().toLongLong(), *entry);
        QCOMPARE(loaded.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!durations.isEmpty(), 30000);
        QVERIFY(qAbs(durations.last().first().toDouble() - 3.0) < 0.05);
        const auto pos = client.doubleProperty("time-pos");
        QVERIFY(pos.has_value());
        QVERIFY(qAbs(*pos - 1.0) < 0.1);
    }

    // The scripts libmpv carries (the stats overlay, the console, the profile switcher) are not
    // started: each is a Lua state on a thread of its own, named as its script, which names
    // itself before the core has opened a file.
    void startsNoneOfLibmpvsOwnScripts()
    {
        MpvClient client(nullOutput());
        QSignalSpy restarted(&client, &MpvClient::playbackRestarted);
        QString error;
        QVERIFY2(client.loadFile(m_tone, 0, &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(!restarted.isEmpty(), 30000);
        QCOMPARE(threadsNamed("mpv/lua"), 0);
    }

    void missingFileEndsWithAnError()
    {
        MpvClient client(nullOutput());
        QSignalSpy ended(&client, &MpvClient::fileEnded);
        QString error;
        const auto entry = client.loadFile(m_home->root() + "/absent.wav", 0, &error);
        QVERIFY(entry.has_value()); // the open is accepted; the failure comes as an event
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 30000);
        QCOMPARE(ended.first().at(0).toLongLong(), *entry);
        QCOMPARE(ended.first().at(1).value<MpvClient::EndReason>(), MpvClient::EndReason::Error);
        QVERIFY(!ended.first().at(2).toString().isEmpty());
    }

    void refusedCommandAndDestroyedHandle()
    {
        MpvClient client(nullOutput());
        QVERIFY(!client.command({QStringLiteral("no-such-command")}));
        QVERIFY(client.command({QStringLiteral("stop")}));
        client.destroy();
        QVERIFY(!client.isValid());
        QVERIFY(!client.command({QStringLiteral("stop")}));
        QString error;
        QVERIFY(!client.loadFile(m_tone, 0, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!client.doubleProperty("time-pos"));
    }
};

QTEST_GUILESS_MAIN(TestMpvClient)
#include "tst_mpv_client.moc"
