// Time from a start to the first position above zero on a local file, against the mpv command
// line on the same file (its whole run for a 50 ms stretch, an upper bound of its start).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "platform/audio_player.h"
#include "test_home.h"
#include "wav_tone.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("tone.wav");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(orv::test::makeWavTone(30));
    f.close();

    QList<double> ours, cli;
    for (int run = 0; run < 5; ++run) {
        orv::AudioPlayer::Options o;
        o.audioOutput = "null";
        orv::AudioPlayer player(o);
        QElapsedTimer t;
        t.start();
        bool seen = false;
        QObject::connect(&player, &orv::AudioPlayer::positionChanged, [&](qint64 ms) {
            if (ms > 0 && !seen) {
                seen = true;
                ours << t.nsecsElapsed() / 1e6;
            }
        });
        orv::test::runSync(player.load({{QUrl::fromLocalFile(path), {}, false}}, 0, 0));
        orv::test::runSync(player.play());
        while (!seen)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

        QElapsedTimer c;
        c.start();
        QProcess::execute("mpv", {"--no-config", "--ao=null", "--really-quiet", "--length=0.05", path});
        cli << c.nsecsElapsed() / 1e6;
    }
    std::sort(ours.begin(), ours.end());
    std::sort(cli.begin(), cli.end());
    std::printf("start to first position: %.1f ms (median of 5); mpv CLI run: %.1f ms; ratio %.2f\n",
                ours[2], cli[2], ours[2] / cli[2]);
    return 0;
}
