#include "features/hymn/hymn_list_all_model.h"

#include <QCoroSignal>
#include <QPointer>

#include "common/service_locator.h"
#include "db_helpers/boot_load.h"
#include "db_helpers/sql_manager.h"

namespace orv {

namespace {

// Marks the running reload of the hymn catalog; pulls that join it wait for ended().
class PullInFlight : public QObject
{
    Q_OBJECT
signals:
    void ended();
};

QCoro::Task<CatalogRowList> readHymns()
{
    auto read = getIt().get<SqlManager>().queryList(QStringLiteral("hymns"));
    SqlRows rows = co_await read;
    auto converted = CatalogRowList::fromSqlOffThread(std::move(rows));
    co_return co_await converted;
}

QCoro::Task<CatalogRowList> pullThenRead()
{
    auto pulled = HymnListAllModel::pullHymns();
    co_await pulled;
    auto read = readHymns();
    co_return co_await read;
}

} // namespace

HymnListAllModel::HymnListAllModel(QObject *parent) : CatalogListModel(parent)
{
    setListKey(QStringLiteral("hymn-All"));
    setPlayRoute(QStringLiteral("/play-hymn"));
    reload();
}

void HymnListAllModel::reload()
{
    runLoad(readHymns(), [this](CatalogRowList rows) { setRows(std::move(rows)); });
}

void HymnListAllModel::refresh()
{
    runLoad(pullThenRead(), [this](CatalogRowList rows) { setRows(std::move(rows)); });
}

QCoro::Task<> HymnListAllModel::pullHymns()
{
    static QPointer<PullInFlight> running;
    if (running) {
        auto ended = qCoro(running.data(), &PullInFlight::ended);
        co_await ended;
        co_return;
    }
    auto *mine = new PullInFlight;
    running = mine;
    try {
        BootLoad boot;
        auto reloaded = boot.hymns();
        co_await reloaded;
    } catch (...) {
        // hymns() swallows its own failures; nothing else may keep the joined pulls waiting.
    }
    running = nullptr;
    // The joined pulls resume on a later turn (a queued wake-up), so the marker goes after them.
    emit mine->ended();
    mine->deleteLater();
}

QString HymnListAllModel::hymnSubtitle(const CatalogRow &row)
{
    const QChar blank = QLatin1Char(' ');
    return row.number + blank + row.artist + blank + row.album;
}

} // namespace orv

#include "hymn_list_all_model.moc"
