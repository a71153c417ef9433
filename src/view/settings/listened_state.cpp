/*
 * Counts the catalog's messages and those marked listened, overall and per album, for display.
 * reload() draws a new ticket for each of the two loads and starts them detached, neither waiting
 * for the other. Each load does its waiting first and then publishes its results together,
 * provided the object still exists and no later reload has made its ticket stale. A failed or
 * superseded load still signals its end while the object exists.
 */
#include "view/settings/listened_state.h"


#include <algorithm>

#include "common/service_locator.h"
#include "db_helpers/message_lang.h"
#include "db_helpers/sql_manager.h"
#include "generated/l10n.h"
#include "platform/views/notify.h"
#include "platform/async/run_detached.h"
#include "route/app_route.h"

namespace orv {

namespace {

// The lists run in parallel, one index per year: with 3 of 10 heard in 2021 and 0 of 4 in 2020
// they are {"2021","2020"}, {3,0} and {10,4}.
struct YearCounts
{
    QStringList years;
    QVariantList listened;
    QVariantList messages;
};

// The language travels with the counts, so the heading and the number made for it are published
// together.
struct MessageCounts
{
    QString lang;
    qint64 count = 0;
    qint64 listened = 0;
};

// The catalog's messages and those listened to in the shown language.
QCoro::Task<MessageCounts> countMessages(SqlManager *sql)
{
    auto langTask = currentMessageLang();
    const QString lang = co_await langTask;
    MessageCounts counts;
    // Any value other than "zh" becomes "en", so the query and heading() work with the same two
    // words.
    counts.lang = lang == QLatin1String("zh") ? QStringLiteral("zh") : QStringLiteral("en");
    auto countTask = sql->queryCount();
    counts.count = co_await countTask;
    auto listenedTask = sql->queryListenedCount(counts.lang);
    counts.listened = co_await listenedTask;
    co_return counts;
}

// The messages and those listened to per year, newest year first.
QCoro::Task<YearCounts> countYears()
{
    auto langTask = currentMessageLang();
    const QString lang = co_await langTask;
    const QString shown = lang == QLatin1String("zh") ? QStringLiteral("zh") : QStringLiteral("en");
    // All years counted in one read on the database worker, so no other write can fall
    // between two years; the lists are built here and published whole.
    auto counted = SqlManager::transaction([shown](CatalogTx &tx) {
        SqlConnection &c = tx.connection();
        const SqlRows all = c.query(QStringLiteral("SELECT album, COUNT(*) AS n FROM message GROUP BY album"));
        // IN counts a message once even if its number is marked several times in that language; a
        // join would count it once per mark.
        const SqlRows heard = c.query(QStringLiteral("SELECT album, COUNT(*) AS n FROM message WHERE number IN "
                                                     "(SELECT number FROM listened WHERE lang = ?) GROUP BY album"),
                                      {shown});
        // Summed with += because albums that SQL groups apart can become the same key here: NULL
        // and an empty album both read as empty text.
        QHash<QString, qint64> total;
        QHash<QString, qint64> listened;
        for (const SqlRow &r : all)
            total[r.value(QStringLiteral("album")).toString()] += r.value(QStringLiteral("n")).toLongLong();
        for (const SqlRow &r : heard)
            listened[r.value(QStringLiteral("album")).toString()] += r.value(QStringLiteral("n")).toLongLong();
        YearCounts y;
        y.years = total.keys();
        // keys() comes in no fixed order. Sorting as text agrees with sorting by year as long as
        // the years have equally many digits.
        std::sort(y.years.begin(), y.years.end(), std::greater<QString>());
        // The years come from all messages, so one with nothing heard has no entry in listened;
        // value() then gives 0 and the lists keep equal lengths.
        for (const QString &year : y.years) {
            y.listened.append(listened.value(year));
            y.messages.append(total.value(year));
        }
        return y;
    });
    co_return co_await counted;
}

} // namespace

ListenedState::ListenedState(QObject *parent) : QObject(parent), m_sql(&getIt().get<SqlManager>())
{
    // The heading contains a translated word, so it changes with the interface language although
    // no member does.
    connect(&S::of(), &S::languageChanged, this, &ListenedState::headingChanged);
}

QString ListenedState::heading() const
{
    // The language names read the same in both interface languages.
    const QString lang = m_lang == QLatin1String("zh") ? QStringLiteral("中文信息") : QStringLiteral("English Message");
    return lang + QLatin1Char(' ') + S::of().all();
}

void ListenedState::openSettings()
{
    AppRouter::instance().pushLocation(QStringLiteral("/listenedTransfer"),
                                       Ticket::whileAlive(this).whileFresh([this] { onGoBack(); }));
}

// Drawing new tickets comes first and makes loads still under way stale, so they cannot fill the
// lists cleared below.
void ListenedState::reload()
{
    const Ticket messages = m_messageCounts.next();
    const Ticket years = m_yearCounts.next();
    // The year cards hide while the years are counted again.
    if (!m_listenedPerYear.isEmpty() || !m_messagesPerYear.isEmpty()) {
        // m_years is kept, so once years have been loaded the lengths differ and yearsReady() is
        // false until fetchYearAsync() refills both lists.
        m_listenedPerYear.clear();
        m_messagesPerYear.clear();
        emit perYearChanged();
    }
    runDetachedTask("count the listened messages", fetchMessagesAsync(messages));
    runDetachedTask("count the listened messages per year", fetchYearAsync(years));
}

QCoro::Task<> ListenedState::fetchMessagesAsync(Ticket ticket)
{
    const Ticket self = Ticket::whileAlive(this);
    // settle() hands a failure back as a value, which lets the end be signalled before the error
    // is thrown on to the detached runner.
    auto counting = settle(countMessages(m_sql));
    const Settled<MessageCounts> counted = co_await counting;
    if (!counted.ok()) {
        if (self)
            emit messagesLoaded();
        std::rethrow_exception(counted.error());
    }
    // Tested before the ticket, because even the signal for a superseded load needs a living
    // object.
    if (!self)
        co_return;
    if (!ticket) {
        emit messagesLoaded(); // a later reload publishes instead
        co_return;
    }
    const MessageCounts &c = counted.value();
    if (assignNotify(this, m_lang, c.lang, &ListenedState::messageLangChanged))
        emit headingChanged();
    assignNotify(this, m_messageCount, int(c.count), &ListenedState::messageCountChanged);
    assignNotify(this, m_listenedCount, int(c.listened), &ListenedState::listenedCountChanged);
    // 3 of 12 gives 0.25. With no messages the division would be 0/0, so the ratio keeps its
    // earlier value, 1.0 before the first load.
    if (c.count != 0)
        assignNotify(this, m_ratio, double(c.listened) / double(c.count), &ListenedState::listenedRatioChanged);
    emit messagesLoaded();
}

QCoro::Task<> ListenedState::fetchYearAsync(Ticket ticket)
{
    const Ticket self = Ticket::whileAlive(this);
    auto counting = settle(countYears());
    const Settled<YearCounts> counted = co_await counting;
    if (!counted.ok()) {
        if (self)
            emit yearsLoaded();
        std::rethrow_exception(counted.error());
    }
    if (!self)
        co_return;
    if (!ticket) {
        emit yearsLoaded(); // a later reload publishes instead
        co_return;
    }
    const YearCounts &counts = counted.value();
    // The count lists are still empty from reload() here, so new years are not shown with old
    // counts; a single perYearChanged() then covers both lists.
    assignNotify(this, m_years, counts.years, &ListenedState::yearsChanged);
    m_listenedPerYear = counts.listened;
    m_messagesPerYear = counts.messages;
    emit perYearChanged();
    emit yearsLoaded();
}

} // namespace orv
