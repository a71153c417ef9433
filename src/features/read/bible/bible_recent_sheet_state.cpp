/*
 * Turns one version's stored reading history into rows for a list. start falls back to "ckjv" and
 * launches load as a detached task; load takes a ticket, clears the previous outcome, awaits the
 * history and publishes either an error text or the finished rows. relativeTime words the age of
 * an entry from a process-wide clock that setClock can replace.
 */
#include "features/read/bible/bible_recent_sheet_state.h"

#include <QDateTime>
#include "features/read/data/annotation_dao.h"
#include "generated/reading_texts.h"
#include "platform/views/notify.h"
#include "platform/async/run_detached.h"
#include "widget/failure_text.h"

namespace orv {

namespace {
BibleRecentSheetState::Clock &clock()
{
    static BibleRecentSheetState::Clock c;
    return c;
}
qint64 nowMs()
{
    return clock() ? clock()() : QDateTime::currentMSecsSinceEpoch();
}
} // namespace

// These names are the keys of the maps load builds, so change both together.
BibleRecentSheetState::BibleRecentSheetState(QObject *parent)
    : QObject(parent), m_rows({"title", "subtitle", "bookName", "chapter"})
{}

void BibleRecentSheetState::setClock(Clock c)
{
    clock() = std::move(c);
}

QString BibleRecentSheetState::relativeTime(qint64 msSinceEpoch, const QString &version)
{
    const ReadingTexts &texts = ReadingTexts::of(version != QLatin1String("ckjv"));
    // Each division drops its remainder: 119 minutes read as 1 hour, 47 hours as 1 day. A time
    // ahead of the clock gives zero or less and reads as just now.
    const qint64 minutes = (nowMs() - msSinceEpoch) / 60000;
    if (minutes < 1)
        return texts.justNow();
    if (minutes < 60)
        return QString::number(minutes) + texts.minutesAgo();
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QString::number(hours) + texts.hoursAgo();
    const qint64 days = hours / 24;
    if (days < 30)
        return QString::number(days) + texts.daysAgo();
    // From 30 days on the local calendar date is shown, in the same form for both languages.
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch).date().toString(QStringLiteral("yyyy-MM-dd"));
}

void BibleRecentSheetState::start(const QString &version)
{
    runDetachedTask("bible recent", load(version.isEmpty() ? QStringLiteral("ckjv") : version));
}

QCoro::Task<> BibleRecentSheetState::load(QString version)
{
    // Each opening loads afresh: the progress circle, not the rows or the failure of an
    // earlier opening, shows until this load ends.
    const Ticket ticket = m_loads.next();
    m_rows.setRows({});
    assignNotify(this, m_errorText, QString(), &BibleRecentSheetState::errorTextChanged);
    assignNotify(this, m_loading, true, &BibleRecentSheetState::loadingChanged);
    auto reading = ticket.run(AnnotationDao::listBibleHistory(version));
    const StaleResult<QList<BibleHistoryEntry>> read = co_await reading;
    // An overtaken load leaves loading and loadFinished alone, since the newer load reports both.
    if (!read)
        co_return;
    if (!read->ok()) {
        assignNotify(this, m_errorText, QString::fromUtf8("加载失败：") + failureText(read->error()),
                     &BibleRecentSheetState::errorTextChanged);
    } else {
        const QString label = version == QLatin1String("ckjv") ? QStringLiteral("CKJV") : QStringLiteral("KJV");
        QList<QVariantMap> rows;
        for (const BibleHistoryEntry &e : read->value())
            rows.append({{"title", e.bookName + QString::number(e.chapter)},
                         {"subtitle", label + QStringLiteral(" · ") + relativeTime(e.lastReadAt, version)},
                         {"bookName", e.bookName},
                         {"chapter", int(e.chapter)}});
        m_rows.setRows(std::move(rows));
    }
    // Cleared after the rows or error are set, so whoever reacts to it finds the outcome in place.
    assignNotify(this, m_loading, false, &BibleRecentSheetState::loadingChanged);
    emit loadFinished();
}

} // namespace orv
