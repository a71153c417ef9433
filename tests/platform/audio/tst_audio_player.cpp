#include <QtTest>

#include <QSignalSpy>

#include "fake_service.h"
#include "platform/audio/audio_player.h"
#include "test_home.h"
#include "wav_tone.h"

using namespace orv;
using orv::test::runSync;
using orv::test::makeWavTone;

namespace {
// How the item is moved while paused, before it plays on.
enum class Move { Seek, Reopen, None };
} // namespace

class TestAudioPlayer : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<test::TestHome> m_home;
    QList<AudioSource> m_sources;

    QUrl writeTone(const QString &name, double seconds)
    {
        const QString path = m_home->root() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(makeWavTone(seconds));
        return QUrl::fromLocalFile(path);
    }

    std::unique_ptr<AudioPlayer> makePlayer(bool untimed)
    {
        AudioPlayer::Options o;
        o.audioOutput = QStringLiteral("null");
        o.untimed = untimed;
        return std::make_unique<AudioPlayer>(o);
    }

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<test::TestHome>();
        for (int i = 0; i < 3; ++i)
            m_sources.append({writeTone(QStringLiteral("t%1.wav").arg(i), 12.0 + i), QVariant(i), false});
    }

    void loadsAtIndexAndPositionWithoutPlaying()
    {
        auto p = makePlayer(false);
        QSignalSpy durations(p.get(), &AudioPlayer::durationChanged);
        runSync(p->load(m_sources, 1, 7000));
        QCOMPARE(p->currentIndex(), std::optional<int>(1));
        QCOMPARE(p->processingState(), AudioPlayer::ProcessingState::Ready);
        QVERIFY(!p->playing());
        QVERIFY(qAbs(p->positionMs() - 7000) < 50);
        QTRY_VERIFY_WITH_TIMEOUT(p->durationMs().has_value(), 30000);
        QVERIFY(qAbs(*p->durationMs() - 13000) < 50);
        QCOMPARE(p->sequence().size(), 3);
        QCOMPARE(p->sequence()[2].tag.toInt(), 2);
    }

    void endOfListFollowsTheLoopMode_data()
    {
        QTest::addColumn<int>("loop");
        QTest::addColumn<int>("startIndex");
        QTest::addColumn<int>("expectedIndex");
        QTest::addColumn<bool>("completed");
        QTest::newRow("off stops at the last") << int(AudioPlayer::LoopMode::Off) << 1 << 2 << true;
        QTest::newRow("all wraps to the first") << int(AudioPlayer::LoopMode::All) << 2 << 0 << false;
    }
    void endOfListFollowsTheLoopMode()
    {
        QFETCH(int, loop);
        QFETCH(int, startIndex);
        QFETCH(int, expectedIndex);
        QFETCH(bool, completed);
        // Declared before the player: the player goes first at the end of the scope.
        // Recorded as it happens: the null output plays faster than real time, so on a busy
        // machine a poll can miss the wrapped item before the list moves on again.
        bool wrapped = false;
        auto p = makePlayer(true);
        p->setLoopMode(AudioPlayer::LoopMode(loop));
        runSync(p->load(m_sources, startIndex, 0));
        connect(p.get(), &AudioPlayer::sequenceStateChanged, this,
                [&] { wrapped = wrapped || (p->currentIndex() == std::optional<int>(expectedIndex) && p->playing()); });
        runSync(p->play());
        if (completed) {
            QTRY_VERIFY_WITH_TIMEOUT(p->processingState() == AudioPlayer::ProcessingState::Completed, 30000);
            QCOMPARE(p->currentIndex(), std::optional<int>(expectedIndex));
            p->seek(0);
            p->pause();
            QTRY_VERIFY_WITH_TIMEOUT(p->processingState() == AudioPlayer::ProcessingState::Ready, 30000);
            QCOMPARE(p->positionMs(), 0);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(wrapped, 30000);
        }
    }

    void loopOneRepeatsTheItem()
    {
        // Declared before the player: the player goes first at the end of the scope.
        bool completed = false;
        auto p = makePlayer(true);
        p->setLoopMode(AudioPlayer::LoopMode::One);
        runSync(p->load(m_sources.mid(0, 1), 0, 0));
        // Nothing seeks here: each discontinuity is the item starting over at its end.
        QSignalSpy startsOver(p.get(), &AudioPlayer::positionDiscontinuity);
        connect(p.get(), &AudioPlayer::playbackEventChanged, this,
                [&] { completed |= p->processingState() == AudioPlayer::ProcessingState::Completed; });
        runSync(p->play());
        QTRY_VERIFY_WITH_TIMEOUT(startsOver.size() >= 2, 30000);
        QCOMPARE(p->currentIndex(), std::optional<int>(0));
        QVERIFY(p->playing());
        QVERIFY(!completed);
        p->pause();
    }

    // The next item becomes the current one when it starts to sound, not while the output
    // still plays the end of the one before: up to the switch the item before follows the
    // output's clock to its end, so its last position told before the switch lies within one
    // step of that clock (libmpv moves its time on in steps) of its end.
    void theNextItemTakesOverWhenItStartsToSound()
    {
        test::FakeService host;
        QList<AudioSource> sources;
        for (int i = 0; i < 2; ++i)
            sources.append(
                {host.addFile(QStringLiteral("/g%1.wav").arg(i), makeWavTone(2.0, 300 + 200 * i), "audio/wav"),
                 QVariant(i), false});
        struct Report
        {
            int index;
            qint64 ms;
        };
        // Declared before the player: the player goes first at the end of the scope.
        QList<Report> reports;
        int switchedAt = -1;
        auto p = makePlayer(false);
        runSync(p->load(sources, 0, 0));
        const qint64 firstEnd = p->durationMs().value_or(2000);
        connect(p.get(), &AudioPlayer::positionChanged, this, [&](qint64 ms) {
            reports.append({p->currentIndex().value_or(-1), ms});
        });
        connect(p.get(), &AudioPlayer::playbackEventChanged, this, [&] {
            if (switchedAt < 0 && p->currentIndex() == std::optional<int>(1))
                switchedAt = int(reports.size());
        });
        runSync(p->play());
        QTRY_VERIFY_WITH_TIMEOUT(
            switchedAt >= 0 && !reports.isEmpty() && reports.last().index == 1 && reports.last().ms > 300, 30000);
        p->pause();
        // The reports of the first item before the switch, less the closing one at its end that
        // the switch itself gives.
        QList<qint64> first;
        for (int i = 0; i < switchedAt; ++i)
            if (reports[i].index == 0)
                first << reports[i].ms;
        if (!first.isEmpty() && first.last() == firstEnd)
            first.removeLast();
        QVERIFY(first.size() >= 3);
        qint64 step = 0;
        for (int i = 1; i < first.size(); ++i)
            step = qMax(step, first[i] - first[i - 1]);
        QVERIFY2(firstEnd - first.last() <= step,
                 qPrintable(QStringLiteral("the next item took over %1 ms before the end of the one before, "
                                           "where the clock moves in steps of up to %2 ms")
                                .arg(firstEnd - first.last())
                                .arg(step)));
    }

    // Paused after it has played, the item is moved to a place (a seek, or opened anew there):
    // the position told is that place, never libmpv's time, which reads short of it by what
    // the output already holds, and playing on runs from it. Resumed where it stood, the
    // position runs on from there, as libmpv's clock is read ahead of its own reports.
    void aPlaceTakenWhilePausedIsThePosition_data()
    {
        QTest::addColumn<Move>("move");
        QTest::newRow("a seek") << Move::Seek;
        QTest::newRow("an open at the place") << Move::Reopen;
        QTest::newRow("resumed where it stood") << Move::None;
    }
    void aPlaceTakenWhilePausedIsThePosition()
    {
        QFETCH(Move, move);
        qint64 target = 5100;
        // Declared before the player: the player goes first at the end of the scope.
        QList<qint64> told;
        auto p = makePlayer(false);
        const QList<AudioSource> one = m_sources.mid(0, 1);
        runSync(p->load(one, 0, 0));
        runSync(p->play());
        QTRY_VERIFY_WITH_TIMEOUT(p->positionMs() > 500, 30000);
        p->pause();
        connect(p.get(), &AudioPlayer::positionChanged, this, [&](qint64 ms) { told << ms; });
        if (move == Move::Reopen) {
            runSync(p->load(one, 0, target));
        } else if (move == Move::Seek) {
            p->seek(target);
            // libmpv reads ahead from the new place once it has got there.
            QTRY_VERIFY_WITH_TIMEOUT(p->bufferedPositionMs() > target, 30000);
        } else {
            target = p->positionMs();
        }
        QCOMPARE(p->positionMs(), target);
        runSync(p->play());
        QTRY_VERIFY_WITH_TIMEOUT(p->positionMs() > target + 300, 30000);
        p->pause();
        for (int i = 0; i < told.size(); ++i)
            QVERIFY2(told[i] >= (i > 0 ? told[i - 1] : target),
                     qPrintable(QStringLiteral("told %1 ms after %2").arg(told[i]).arg(i > 0 ? told[i - 1] : target)));
    }

    void destructorEmitsNothing()
    {
        auto p = makePlayer(true);
        runSync(p->load(m_sources.mid(0, 1), 0, 0));
        runSync(p->play());
        QVERIFY(p->playing());
        QSignalSpy events(p.get(), &AudioPlayer::playbackEventChanged);
        QSignalSpy playing(p.get(), &AudioPlayer::playingChanged);
        p.reset();
        QCOMPARE(events.size(), 0);
        QCOMPARE(playing.size(), 0);
    }

    void skipRule_data()
    {
        QTest::addColumn<int>("loop");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("expected");
        const int off = int(AudioPlayer::LoopMode::Off), one = int(AudioPlayer::LoopMode::One),
                  all = int(AudioPlayer::LoopMode::All);
        QTest::newRow("off next") << off << 0 << true << 1;
        QTest::newRow("off next at last") << off << 2 << true << 2;
        QTest::newRow("off previous at first") << off << 0 << false << 0;
        QTest::newRow("all next at last") << all << 2 << true << 0;
        QTest::newRow("all previous at first") << all << 0 << false << 2;
        QTest::newRow("one next") << one << 1 << true << 1;
        QTest::newRow("one previous") << one << 1 << false << 1;
    }
    void skipRule()
    {
        QFETCH(int, loop);
        QFETCH(int, from);
        QFETCH(bool, forward);
        QFETCH(int, expected);
        auto p = makePlayer(false);
        p->setLoopMode(AudioPlayer::LoopMode(loop));
        runSync(p->load(m_sources, from, 5000));
        forward ? p->skipToNext() : p->skipToPrevious();
        QTRY_VERIFY_WITH_TIMEOUT(p->processingState() == AudioPlayer::ProcessingState::Ready, 30000);
        QCOMPARE(p->currentIndex(), std::optional<int>(expected));
        if (expected != from || loop == int(AudioPlayer::LoopMode::One))
            QCOMPARE(p->positionMs(), 0);
        else
            QVERIFY(qAbs(p->positionMs() - 5000) < 50);
    }

    void newerLoadInterruptsTheOlder()
    {
        auto p = makePlayer(false);
        bool firstInterrupted = false;
        bool firstDone = false;
        auto first = [](AudioPlayer *p, QList<AudioSource> s, bool *interrupted, bool *done) -> QCoro::Task<> {
            try {
                auto loaded = p->load(s, 0, 0);
                co_await loaded;
            } catch (const PlayerInterruptedException &) {
                *interrupted = true;
            }
            *done = true;
        }(p.get(), m_sources, &firstInterrupted, &firstDone);
        runSync(p->load(m_sources.mid(1), 1, 0));
        QTRY_VERIFY_WITH_TIMEOUT(firstDone, 30000);
        QVERIFY(firstInterrupted);
        QCOMPARE(p->sequence().size(), 2);
        QCOMPARE(p->currentIndex(), std::optional<int>(1));
    }

    void stopKeepsListAndPosition()
    {
        auto p = makePlayer(false);
        runSync(p->load(m_sources, 2, 4000));
        runSync(p->stop());
        QCOMPARE(p->processingState(), AudioPlayer::ProcessingState::Idle);
        QCOMPARE(p->sequence().size(), 3);
        QCOMPARE(p->currentIndex(), std::optional<int>(2));
        QVERIFY(qAbs(p->positionMs() - 4000) < 50);
        runSync(p->play());
        QTRY_VERIFY_WITH_TIMEOUT(p->processingState() == AudioPlayer::ProcessingState::Ready, 30000);
        QVERIFY(p->positionMs() >= 3950);
        p->pause();
    }

    void refusesOtherSchemesAndMissingFiles_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("lavfi") << QUrl("av://lavfi:sine=frequency=440");
        QTest::newRow("ftp") << QUrl("ftp://127.0.0.1/a.mp3");
        QTest::newRow("memory") << QUrl("memory://abc");
        QTest::newRow("missing file") << QUrl::fromLocalFile("/nonexistent/x.wav");
    }
    void refusesOtherSchemesAndMissingFiles()
    {
        QFETCH(QUrl, url);
        auto p = makePlayer(false);
        QVERIFY_THROWS_EXCEPTION(PlayerException, runSync(p->load({{url, {}, false}}, 0, 0)));
        QCOMPARE(p->processingState(), AudioPlayer::ProcessingState::Idle);
    }
};

QTEST_GUILESS_MAIN(TestAudioPlayer)
#include "tst_audio_player.moc"
