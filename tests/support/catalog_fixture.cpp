/*
 * Sets the stage for tests of the catalog lists, with playback, a catalog database and one tone on
 * a fake host. After reset() a case stores rows made by messageRow, acts on a list, and reads the
 * outcome from the table, the list or the playback queue. Database calls are run to their end,
 * while playback and list loading are polled until their effect shows.
 */
#include "catalog_fixture.h"

#include "audio_helpers/page_manager.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/sql_manager.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "route/app_route.h"
#include "wav_tone.h"
#include "widget/catalog/stale_list_model.h"

namespace orv::test {

namespace K = orv::ItemKey;

// Members are built in the order the class declares them: playback comes first because host and
// hub refer into it, and audio needs the host to obtain its address.
CatalogFixture::CatalogFixture()
    : playback(true), host(playback.host), hub(playback.hub), sql(getIt().get<SqlManager>()),
      audio(playback.host.addFile("/audio/m.wav", makeWavTone(30, 330), "audio/wav").toString())
{}

bool CatalogFixture::reset()
{
    runSync(hub->stop());
    const bool stopped = waitUntil([this] { return !hub->hasCurrentSong(); });
    // Playback is stopped first and connections are closed before the home is replaced, so neither
    // still works on the old one. These steps run even if the stop timed out; the caller has to
    // check the result.
    runSync(SqliteDatabase::closeAll());
    m_home = std::make_unique<TestHome>();
    Preferences::resetInstance();
    AppRouter::instance().goHome();
    return stopped;
}

// Rows share one address, so a test must tell them apart by id or list key, not by url.
QVariantMap CatalogFixture::messageRow(qint64 id, const QString &number) const
{
    return {{K::id, id},
            {K::category, QStringLiteral("message-zh")},
            {K::number, number},
            {K::title, QStringLiteral("Title %1").arg(id)},
            {K::artist, QStringLiteral("Speaker")},
            {K::album, QStringLiteral("Album %1").arg(id)},
            {K::license, QStringLiteral("Hall")},
            {K::artUri, QString()},
            {K::url, audio},
            {K::lyric1, QString()},
            {K::lyric2, QString()}};
}

void CatalogFixture::store(const QString &table, const QList<QVariantMap> &rows) const
{
    runSync(sql.insertBatch(table, rows));
}

SqlRows CatalogFixture::table(const QString &name) const
{
    return runSync(sql.queryList(name));
}

// Tells only which list the current item came from, not which row; false when the wait runs out.
bool CatalogFixture::startedFrom(const QString &listKey) const
{
    return waitUntil(
        [&] { return hub->hasCurrentSong() && hub->currentSong().value(K::playlist).toString() == listKey; });
}

QList<qint64> idsOf(const CatalogRowList &rows)
{
    QList<qint64> ids;
    for (const CatalogRow &r : rows)
        ids << r.id;
    return ids;
}

QStringList numbersOf(const CatalogRowList &rows)
{
    QStringList out;
    for (const CatalogRow &r : rows)
        out << r.number;
    return out;
}

QStringList queueIds(PageManager *hub)
{
    QStringList ids;
    for (const MediaItem &m : hub->queueItems())
        ids << m.id;
    return ids;
}

// Returns at once while nothing is loading, so the load must have begun before this is called.
bool waitLoaded(StaleListModel &model)
{
    return waitUntil([&] { return !model.loading(); });
}

} // namespace orv::test
