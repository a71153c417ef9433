#include "features/read/sermon/related_verses_state.h"

#include "features/read/data/crossref_service.h"
#include "generated/reading_texts.h"
#include "platform/notify.h"

#include <QPointer>

namespace orv {

QString RelatedVersesState::sheetTitle(int count, const QString &lang)
{
    return ReadingTexts::of(lang == QLatin1String("en")).relatedVerses().arg(count);
}

QVariantMap RelatedVersesState::verseRow(const RefVerse &v)
{
    return {{QStringLiteral("reference"), v.reference()},
            {QStringLiteral("verseText"), v.verseText},
            {QStringLiteral("bookName"), v.bookName},
            {QStringLiteral("chapter"), v.chapter},
            {QStringLiteral("verse"), v.verse},
            {QStringLiteral("threeLine"), v.verseText.size() > 40}};
}

void RelatedVersesState::setBusy(bool on) { assignNotify(this, m_busy, on, &RelatedVersesState::busyChanged); }

void RelatedVersesState::openRelatedVerses(qint64 blockId, const QString &lang)
{
    _open(blockId, lang == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("zh"), ++m_ticket);
}

void RelatedVersesState::dismiss()
{
    ++m_ticket;
    setBusy(false);
}

QCoro::Task<> RelatedVersesState::_open(qint64 blockId, QString lang, quint64 ticket)
{
    QPointer<RelatedVersesState> self(this);
    const bool en = lang == QLatin1String("en");
    setBusy(true);
    QList<RefVerse> verses;
    bool failed = false;
    try {
        auto read = CrossrefService::instance().versesOfBlock(blockId, lang);
        verses = co_await read;
    } catch (...) {
        failed = true;
    }
    if (!self || ticket != m_ticket)
        co_return;
    setBusy(false);
    if (failed) {
        emit notice(en ? QStringLiteral("Scripture data not downloaded")
                       : QStringLiteral("相关经文数据未下载，暂时无法查看"));
        co_return;
    }
    if (verses.isEmpty()) {
        emit notice(en ? QStringLiteral("Unrelated scriptures") : QStringLiteral("该段暂无关联经文"));
        co_return;
    }
    m_version = CrossrefService::pairedVersion(lang);
    m_title = sheetTitle(int(verses.size()), lang);
    m_verses.clear();
    for (const RefVerse &v : verses)
        m_verses.append(verseRow(v));
    emit versesChanged();
    emit sheetReady();
}

} // namespace orv
