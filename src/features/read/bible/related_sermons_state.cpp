#include "features/read/bible/related_sermons_state.h"

#include <QPointer>

#include "features/read/data/crossref_service.h"
#include "features/read/widgets/read_text_clean.h"
#include "generated/reading_texts.h"
#include "platform/notify.h"
#include "platform/run_detached.h"
#include "widget/failure_text.h"

namespace orv {

RelatedSermonsState::RelatedSermonsState(QObject *parent)
    : QObject(parent), m_rows({"heading", "blockText", "dateCode", "blockNumber"})
{
}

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

QCoro::Task<> RelatedSermonsState::openAsync(QString version, qint64 verseId)
{
    QPointer<RelatedSermonsState> self(this);
    const quint64 ticket = ++m_ticket;
    const QString lang = version == QLatin1String("kjv") ? QStringLiteral("en") : QStringLiteral("zh");
    assignNotify(this, m_lang, lang, &RelatedSermonsState::titleChanged);
    assignNotify(this, m_busy, true, &RelatedSermonsState::busyChanged);
    QList<SermonRefHit> hits;
    QString failure;
    try {
        auto query = CrossrefService::instance().sermonsOfVerse(verseId, version, lang);
        hits = co_await query;
    } catch (const std::exception &e) {
        failure = failureText(e);
        if (failure.isEmpty())
            failure = QStringLiteral("unknown failure");
    } catch (...) {
        failure = QStringLiteral("unknown failure");
    }
    if (!self || ticket != m_ticket)
        co_return;
    assignNotify(this, m_busy, false, &RelatedSermonsState::busyChanged);
    const bool en = lang == QLatin1String("en");
    if (!failure.isEmpty()) {
        if (failure.contains(QLatin1String("not ready")))
            emit messageRequested(en ? QStringLiteral("Database not downloaded")
                                     : QString::fromUtf8("中文讲道数据库未下载，请到「阅读」页下载后再反查"));
        else
            emit messageRequested(QString::fromUtf8("Query failed：") + failure);
        co_return;
    }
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
    emit titleChanged();
    emit sheetRequested();
}

QVariantMap RelatedSermonsState::target(int row) const
{
    const QVariantMap r = m_rows.get(row);
    return {{"dateCode", r.value(QStringLiteral("dateCode"))},
            {"lang", m_lang},
            {"block", r.value(QStringLiteral("blockNumber"))}};
}

} // namespace orv
