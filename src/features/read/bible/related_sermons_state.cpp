/*
 * Looks up the sermon paragraphs for a verse and ends a lookup that is still current in either a
 * message or a request for the sheet. open() starts openAsync() detached; that sets language and
 * busy, awaits the query and fills the row model before the sheet is requested. target() later
 * turns a chosen row into what is needed to open its sermon.
 */
#include "features/read/bible/related_sermons_state.h"

#include "features/read/data/crossref_service.h"
#include "features/read/data/read_data_error.h"
#include "features/read/widgets/read_text_clean.h"
#include "generated/reading_texts.h"
#include "platform/views/notify.h"
#include "platform/async/run_detached.h"
#include "widget/failure_text.h"

namespace orv {

RelatedSermonsState::RelatedSermonsState(QObject *parent)
    : QObject(parent), m_rows({"heading", "blockText", "dateCode", "blockNumber"})
{}

// The text holds the row count, so titleChanged has to follow a change of rows as well as one of
// language.
QString RelatedSermonsState::title() const
{
    return ReadingTexts::of(m_lang == QLatin1String("en")).quotes().arg(m_rows.rowCount());
}

QString RelatedSermonsState::cleanBlockText(const QString &text)
{
    return collapseBlankLines(text);
}

void RelatedSermonsState::open(const QString &version, qint64 verseId)
{
    runDetachedTask("related sermons", openAsync(version, verseId));
}

// The arguments are taken by value because the coroutine resumes after open() has returned, when
// the caller's strings may be gone.
QCoro::Task<> RelatedSermonsState::openAsync(QString version, qint64 verseId)
{
    const Ticket ticket = m_queries.next();
    const QString lang = version == QLatin1String("kjv") ? QStringLiteral("en") : QStringLiteral("zh");
    assignNotify(this, m_lang, lang, &RelatedSermonsState::titleChanged);
    assignNotify(this, m_busy, true, &RelatedSermonsState::busyChanged);
    auto query = ticket.run(CrossrefService::instance().sermonsOfVerse(verseId, version, lang));
    StaleResult<QList<SermonRefHit>> result = co_await query;
    // An empty result means the ticket is no longer current. Busy and the rows are left alone, as
    // they may belong to a newer lookup by now.
    if (!result)
        co_return;
    // Cleared ahead of the branches below, so failure, no hits and success alike end the progress
    // display.
    assignNotify(this, m_busy, false, &RelatedSermonsState::busyChanged);
    const bool en = lang == QLatin1String("en");
    if (result->failedWith<ReadDbNotReady>()) {
        emit messageRequested(en ? QStringLiteral("Database not downloaded")
                                 : QString::fromUtf8("中文讲道数据库未下载，请到「阅读」页下载后再反查"));
        co_return;
    }
    if (!result->ok()) {
        QString failure = failureText(result->error());
        if (failure.isEmpty())
            failure = QStringLiteral("unknown failure");
        emit messageRequested(QString::fromUtf8("Query failed：") + failure);
        co_return;
    }
    const QList<SermonRefHit> &hits = result->value();
    if (hits.isEmpty()) {
        emit messageRequested(en ? QStringLiteral("No preaching citing this scripture")
                                 : QString::fromUtf8("没有讲道引用此节经文"));
        co_return;
    }
    QList<QVariantMap> rows;
    for (const SermonRefHit &h : hits)
        rows.append({{"heading", QStringLiteral("%1 %2 # %3").arg(h.dateCode, h.title, QString::number(h.blockNumber))},
                     {"blockText", cleanBlockText(h.blockText)},
                     {"dateCode", h.dateCode},
                     {"blockNumber", h.blockNumber}});
    m_rows.setRows(std::move(rows));
    // Emitted even if the language stayed the same, because the count has changed, and before the
    // sheet is requested so that it opens with the right title.
    emit titleChanged();
    emit sheetRequested();
}

// A row outside the list yields an empty record: dateCode and block are then invalid values, while
// lang is still filled in.
QVariantMap RelatedSermonsState::target(int row) const
{
    const QVariantMap r = m_rows.get(row);
    return {{"dateCode", r.value(QStringLiteral("dateCode"))},
            {"lang", m_lang},
            {"block", r.value(QStringLiteral("blockNumber"))}};
}

} // namespace orv
