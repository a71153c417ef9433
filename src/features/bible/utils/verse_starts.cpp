/*
 * Pairs an append-only list with a hash of places in it; no entry is ever moved, so those places
 * stay valid.
 */
#include "features/bible/utils/verse_starts.h"

namespace orv {

void VerseStarts::set(int verse, qint64 ms)
{
    const auto it = m_index.constFind(verse);
    if (it != m_index.constEnd()) {
        m_entries[*it].second = ms;
        return;
    }
    // The size before the append is the new entry's index, so this line goes first.
    m_index.insert(verse, m_entries.size());
    m_entries.append({verse, ms});
}

bool VerseStarts::contains(int verse) const
{
    return m_index.contains(verse);
}

qint64 VerseStarts::value(int verse, qint64 fallback) const
{
    const auto it = m_index.constFind(verse);
    return it == m_index.constEnd() ? fallback : m_entries.at(*it).second;
}

} // namespace orv
