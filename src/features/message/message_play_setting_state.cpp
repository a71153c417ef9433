/*
 * Keeps the listening progress up to date and starts random play. A count reads the message
 * language, then the two totals, and publishes what changed; the poll timer, a changed audio
 * source and changed message or listened tables set it off. Counts can overlap, so each takes a
 * ticket from m_counts, and one overtaken by a later count drops its results. Random play reads
 * the rows, draws an index and hands the whole list to the player. Both run detached and may
 * outlive this object, so they check that it still exists before touching it again.
 */
#include "features/message/message_play_setting_state.h"

#include <QRandomGenerator>

#include "audio_helpers/player_invoke.h"
#include "common/pref_keys.h"
#include "common/service_locator.h"
#include "db_helpers/catalog_events.h"
#include "db_helpers/message_lang.h"
#include "db_helpers/sql_manager.h"
#include "generated/l10n.h"
#include "platform/views/notify.h"
#include "platform/files/preferences.h"
#include "platform/async/run_detached.h"
#include "route/app_route.h"

namespace orv {

namespace {
const QString kAllKey = QStringLiteral("message-All");

// The messages a random play draws from.
QCoro::Task<CatalogRowList> readPlayable(SqlManager *sql)
{
    auto read = sql->queryListState(QStringLiteral("message"));
    SqlRows rows = co_await read;
    auto converted = CatalogRowList::fromSqlOffThread(std::move(rows));
    co_return co_await converted;
}
} // namespace

MessagePlaySettingState::MessagePlaySettingState(QObject *parent) : QObject(parent), m_sql(&getIt().get<SqlManager>())
{
    // Only the period is set here; the timer starts when a count finds the catalog empty.
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &MessagePlaySettingState::countMessages);
    connect(&S::of(), &S::languageChanged, this, &MessagePlaySettingState::progressTextChanged);
    // The page lives as long as the home shell: what it counts can change under it.
    connect(&Preferences::instance(), &Preferences::changed, this, [this](const QString &key) {
        if (key == PrefKey::source)
            countMessages();
    });
    connect(&CatalogEvents::instance(), &CatalogEvents::tableChanged, this, [this](const QString &table) {
        if (table == QLatin1String("message") || table == QLatin1String("listened"))
            countMessages();
    });
}

QStringList MessagePlaySettingState::entryRoutes()
{
    return {QStringLiteral("/biblePage"), QStringLiteral("/Hymn"), QStringLiteral("/MessageCollect"),
            QStringLiteral("/PlayList"), QStringLiteral("/playbackHistory")};
}

void MessagePlaySettingState::openEntry(int order)
{
    const QStringList routes = entryRoutes();
    if (order >= 0 && order < routes.size())
        AppRouter::instance().push(routes.at(order));
}

QString MessagePlaySettingState::progressText() const
{
    // A zero total is shown as still loading rather than as 0/0.
    if (m_messageCount == 0)
        return S::of().dataLoading();
    // The language names read the same in both interface languages.
    const QString lang = m_lang == QLatin1String("zh") ? QStringLiteral("中文信息") : QStringLiteral("English Message");
    return lang + QLatin1Char(' ') + S::of().listened() + QLatin1Char(' ') + QString::number(m_listenedCount)
           + QLatin1Char('/') + QString::number(m_messageCount);
}

void MessagePlaySettingState::setPolling(bool on)
{
    // An unchanged state returns early, so pollingChanged is sent only when the timer really
    // starts or stops.
    if (on == m_poll.isActive())
        return;
    if (on)
        m_poll.start();
    else
        m_poll.stop();
    emit pollingChanged();
}

void MessagePlaySettingState::countMessages()
{
    runDetachedTask("count the messages", countMessagesAsync());
}

QCoro::Task<> MessagePlaySettingState::countMessagesAsync()
{
    const Ticket self = Ticket::whileAlive(this);
    // A local copy, because the second query below is made after a wait with no check that this
    // object still exists.
    SqlManager *sql = m_sql;
    // Taken before the first wait, so the tickets follow the order in which the counts were asked
    // for.
    const Ticket ticket = m_counts.next();
    try {
        auto langTask = currentMessageLang();
        const QString lang = co_await langTask;
        if (!self)
            co_return;
        if (!ticket) {
            emit countFinished(); // a later count publishes instead
            co_return;
        }
        const QString shownLang = lang == QLatin1String("zh") ? QStringLiteral("zh") : QStringLiteral("en");
        // Published before the totals are read, so the label can change language while the old
        // numbers still stand.
        if (orv::assignNotify(this, m_lang, shownLang, &MessagePlaySettingState::messageLangChanged))
            emit progressTextChanged();
        auto countTask = sql->queryCount();
        const qint64 count = co_await countTask;
        auto listenedTask = sql->queryListenedCount(shownLang);
        const qint64 listened = co_await listenedTask;
        if (!self)
            co_return;
        if (!ticket) {
            emit countFinished();
            co_return;
        }
        bool textMoved =
            orv::assignNotify(this, m_messageCount, int(count), &MessagePlaySettingState::messageCountChanged);
        textMoved |=
            orv::assignNotify(this, m_listenedCount, int(listened), &MessagePlaySettingState::listenedCountChanged);
        // The test also guards the division: 30 listened of 120 gives 0.25, while an empty catalog
        // leaves the ratio as it was.
        if (count != 0) {
            setPolling(false);
            orv::assignNotify(this, m_ratio, double(listened) / double(count),
                              &MessagePlaySettingState::listenedRatioChanged);
        } else {
            // Restarted on every empty count, as a new period of 2 seconds.
            const bool was = m_poll.isActive();
            m_poll.start();
            if (!was)
                emit pollingChanged();
        }
        if (textMoved)
            emit progressTextChanged();
    } catch (...) {
        // A failed count leaves the page as it was.
        if (self)
            emit countFinished();
        // Thrown on after the signal, so the detached runner still receives the failure.
        throw;
    }
    emit countFinished();
}

void MessagePlaySettingState::playMessages()
{
    runDetachedTask("random play", playMessagesAsync());
}

QCoro::Task<> MessagePlaySettingState::playMessagesAsync()
{
    const Ticket alive = Ticket::whileAlive(this);
    // settle turns a failed read into a value, so playFinished can be sent before the error is
    // thrown on.
    auto reading = settle(readPlayable(m_sql));
    Settled<CatalogRowList> read = co_await reading;
    if (!read.ok()) {
        if (alive)
            emit playFinished();
        std::rethrow_exception(read.error());
    }
    if (!alive)
        co_return;
    const CatalogRowList rows = std::move(read.value());
    // Kept even when empty, so messages() matches the last successful read.
    m_messages = rows;
    if (rows.isEmpty()) {
        // Nothing to draw from: no number is drawn and nothing starts.
        m_lastDrawn = -1;
        emit playFinished();
        co_return;
    }
    // A new generator is made for each play, so with a fixed seed and the same number of rows the
    // draw repeats.
    QRandomGenerator generator = m_seed ? QRandomGenerator(*m_seed) : QRandomGenerator::securelySeeded();
    // bounded excludes its limit: 5 rows give an index from 0 to 4. A limit of zero cannot occur,
    // as an empty list has returned above.
    m_lastDrawn = int(generator.bounded(quint32(rows.size())));
    playerPlayProcessDebounce(playbackItems(rows, kAllKey), m_lastDrawn);
    emit playFinished();
}

} // namespace orv
