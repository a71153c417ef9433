/*
 * Looks up the Bible verses that one sermon block refers to and turns the answer into the title,
 * rows and version of a sheet. openRelatedVerses() and dismiss() both act on m_loads, so an
 * earlier query loses its ticket. openAsync() ends a live query either in notice() or in
 * versesChanged() followed by sheetReady().
 */
#include "features/read/sermon/related_verses_state.h"

#include "features/read/data/crossref_service.h"
#include "generated/reading_texts.h"
#include "platform/views/notify.h"

namespace orv {

QString RelatedVersesState::sheetTitle(int count, const QString &lang)
{
    return ReadingTexts::of(lang == QLatin1String("en")).relatedVerses().arg(count);
}

QVariantMap RelatedVersesState::verseRow(const RefVerse &v)
{
    // threeLine goes by the length in QChars: a text of 40 gives false, one of 41 gives true.
    return {{QStringLiteral("reference"), v.reference()}, {QStringLiteral("verseText"), v.verseText},
            {QStringLiteral("bookName"), v.bookName},     {QStringLiteral("chapter"), v.chapter},
            {QStringLiteral("verse"), v.verse},           {QStringLiteral("threeLine"), v.verseText.size() > 40}};
}

void RelatedVersesState::setBusy(bool on)
{
    assignNotify(this, m_busy, on, &RelatedVersesState::busyChanged);
}

void RelatedVersesState::openRelatedVerses(qint64 blockId, const QString &lang)
{
    openAsync(blockId, lang == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("zh"), m_loads.next());
}

void RelatedVersesState::dismiss()
{
    m_loads.drop();
    // Dropping the ticket makes openAsync() return before its own setBusy(false), so the flag has
    // to be cleared here.
    setBusy(false);
}

QCoro::Task<> RelatedVersesState::openAsync(qint64 blockId, QString lang, Ticket ticket)
{
    const bool en = lang == QLatin1String("en");
    setBusy(true);
    auto reading = ticket.run(CrossrefService::instance().versesOfBlock(blockId, lang));
    const StaleResult<QList<RefVerse>> read = co_await reading;
    if (!read)
        co_return;
    setBusy(false);
    if (!read->ok()) {
        emit notice(en ? QStringLiteral("Scripture data not downloaded")
                       : QStringLiteral("相关经文数据未下载，暂时无法查看"));
        co_return;
    }
    const QList<RefVerse> &verses = read->value();
    if (verses.isEmpty()) {
        emit notice(en ? QStringLiteral("Unrelated scriptures") : QStringLiteral("该段暂无关联经文"));
        co_return;
    }
    m_version = CrossrefService::pairedVersion(lang);
    m_title = sheetTitle(int(verses.size()), lang);
    m_verses.clear();
    for (const RefVerse &v : verses)
        m_verses.append(verseRow(v));
    // title, verses and version share this signal, so the three fields are set before it.
    emit versesChanged();
    emit sheetReady();
}

} // namespace orv
