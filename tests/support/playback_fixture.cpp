/*
 * Builds and takes down a playback stack around the process-wide registry and preferences. The
 * constructor empties both, registers the services and only then starts the hub; the destructor
 * takes them apart in an order that lets asynchronous work finish. The tone helpers synthesise WAV
 * files, serve them from the fake host and describe them as playlist entries.
 */
#include "playback_fixture.h"

#include <QThread>

#include "audio_helpers/audio_handler.h"
#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"
#include "db_helpers/sql_manager.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/data/sermon_db_service.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "wav_tone.h"

namespace orv::test {

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    // Polls rather than blocks, so it lasts the full time even when no event arrives.
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

PlaybackFixture::PlaybackFixture(bool untimed, bool prefetch)
{
    Preferences::resetInstance();
    getIt().reset();
    AudioPlayer::Options options;
    options.audioOutput = QStringLiteral("null");
    options.untimed = untimed;
    options.prefetch = prefetch;
    handler = new MyAudioHandler(options);
    // The registry gets a bare pointer; the fixture keeps ownership and deletes the handler
    // itself.
    getIt().registerSingleton<BaseAudioHandler>(handler);
    getIt().registerLazySingleton<PageManager>(
        [] { return std::make_unique<PageManager>(PageManager::RegistryToken{}); });
    getIt().registerLazySingleton<SqlManager>([] { return std::make_unique<SqlManager>(); });
    BibleDbService::registerIn(getIt());
    SermonDbService::registerIn(getIt());
    hub = &getIt().get<PageManager>();
    hub->init();
    spin(30); // the first deliveries of the current values
}

PlaybackFixture::~PlaybackFixture()
{
    hub->dispose();
    // Work queued by the disposal runs now, while the registry still holds its services and the
    // databases are open.
    spin(50);
    runSync(SqliteDatabase::closeAll());
    // The registry owns the hub and destroys it here.
    getIt().reset();
    Preferences::resetInstance();
    // The handler goes last, once what the hub's disposal started has run: its player is
    // released and every load that waited on it has settled, so no coroutine still names it.
    delete handler;
    handler = nullptr;
    hub = nullptr;
    spin(10);
}

QVariantMap PlaybackFixture::toneItem(int id, double seconds, const QString &category, const QString &playlist)
{
    const QString path = QStringLiteral("/audio/tone%1.wav").arg(id);
    // The second argument grows with the id, 340 for id 1 and 380 for id 2, so tones with
    // different ids differ.
    const QUrl url = host.addFile(path, makeWavTone(seconds, 300 + 40 * id), "audio/wav");
    QVariantMap m;
    m.insert(QStringLiteral("id"), QString::number(id));
    m.insert(QStringLiteral("category"), category);
    m.insert(QStringLiteral("number"), QStringLiteral("N%1").arg(id));
    m.insert(QStringLiteral("title"), QStringLiteral("Tone %1").arg(id));
    m.insert(QStringLiteral("artist"), QStringLiteral("Artist"));
    m.insert(QStringLiteral("album"), QStringLiteral("Album"));
    m.insert(QStringLiteral("url"), url.toString(QUrl::FullyEncoded));
    m.insert(QStringLiteral("playlist"), playlist);
    return m;
}

QVariantList PlaybackFixture::toneList(int n, double seconds, bool distinct, const QString &category)
{
    QVariantList out;
    // With distinct set and seconds at 2, three items last 3, 4 and 5 seconds.
    for (int i = 1; i <= n; ++i)
        out.append(toneItem(i, distinct ? seconds + i : seconds, category));
    return out;
}

} // namespace orv::test
