/*
 * Supplies the search page's two tabs with queries and card data. start() hands each tab a
 * coroutine that switches the shared database service to the page's language, searches, and turns
 * the hits into cards through hitCard(), plus a cache slot with its key. Language and date code
 * are copied at that moment and start() works once, so both must be set before it; a later change
 * still notifies bindings but leaves the tabs' queries as they were.
 */
#include "features/read/sermon/sermon_search_state.h"

#include "common/service_locator.h"
#include "features/read/data/sermon_db_service.h"
#include "features/read/widgets/read_text_clean.h"
#include "platform/views/notify.h"

namespace orv {

SermonSearchState::SermonSearchState(QObject *parent) : QObject(parent) {}

// Any value other than exactly "en" is stored as "zh", so "EN" and an empty string both give "zh".
void SermonSearchState::setLang(const QString &v)
{
    assignNotify(this, m_lang, v == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("zh"),
                 &SermonSearchState::argsChanged);
}

void SermonSearchState::setDateCode(const QString &v)
{
    assignNotify(this, m_dateCode, v, &SermonSearchState::argsChanged);
}

SearchCacheSlot &SermonSearchState::allSlot()
{
    static SearchCacheSlot slot;
    return slot;
}

SearchCacheSlot &SermonSearchState::sermonSlot()
{
    static SearchCacheSlot slot;
    return slot;
}

QString SermonSearchState::shownText(const SermonSearchHit &hit)
{
    QString text = hit.fullText;
    if (text.isEmpty()) {
        text = hit.snippet;
        text.replace(QChar(31), QLatin1Char(' '));
    }
    return collapseBlankLines(text);
}

SermonHitCard SermonSearchState::hitCard(const SermonSearchHit &hit, const QString &query)
{
    SermonHitCard card{hit.dateCode, hit.title, hit.blockNumber, shownText(hit), trimReadWhiteSpace(query)};
    // A quoted query was searched as its phrase without the quotes: a text that lacks the
    // query as typed is marked where the phrase stands.
    if (!card.blockText.contains(card.highlight, Qt::CaseInsensitive)) {
        // With the quotes typed, "new life" is not found in a text reading new life, so the mark
        // falls to the phrase; an empty query is contained in any text and never gets here.
        const QString phrase = SermonDbService::planSearch(query).phrase;
        if (!phrase.isEmpty())
            card.highlight = phrase;
    }
    return card;
}

QString SermonSearchState::countText(int count) const
{
    return ReadingTexts::of(en()).resultCount().arg(count);
}

void SermonSearchState::start()
{
    if (m_started)
        return;
    m_started = true;
    const QString lang = m_lang;
    const QString code = m_dateCode;
    auto rows = [](const QList<SermonSearchHit> &hits, const QString &query) {
        QList<SermonHitCard> out;
        out.reserve(hits.size());
        for (const SermonSearchHit &h : hits)
            out.append(hitCard(h, query));
        return SearchHitList(std::move(out));
    };
    // The query is a by-value parameter and lives in the coroutine frame; lang and rows are read
    // from the closure, even after the awaits, so the closure must outlive the task.
    m_allTab.setRunner([lang, rows](QString query) -> QCoro::Task<SearchHitList> {
        SermonDbService &db = getIt().get<SermonDbService>();
        auto switched = db.switchLanguage(lang);
        co_await switched;
        auto found = db.search(query);
        co_return rows(co_await found, query);
    });
    m_allTab.setCacheSlot(&allSlot(), lang);
    if (code.isEmpty())
        return;
    m_sermonTab.setRunner([lang, code, rows](QString query) -> QCoro::Task<SearchHitList> {
        SermonDbService &db = getIt().get<SermonDbService>();
        auto switched = db.switchLanguage(lang);
        co_await switched;
        auto found = db.searchInSermon(code, query);
        co_return rows(co_await found, query);
    });
    // Kept as it stands: this slot is restored by the date code alone, in either language.
    m_sermonTab.setCacheSlot(&sermonSlot(), code);
}

} // namespace orv
