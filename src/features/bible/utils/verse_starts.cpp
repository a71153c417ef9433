#include "features/bible/utils/verse_starts.h"

namespace orv {

void VerseStarts::set(int verse, qint64 ms)
{
    for (auto &e : m_entries) {
        if (e.first == verse) {
            e.second = ms;
            return;
        }
    }
    m_entries.append({verse, ms});
}

bool VerseStarts::contains(int verse) const
{
    for (const auto &e : m_entries)
        if (e.first == verse)
            return true;
    return false;
}

qint64 VerseStarts::value(int verse, qint64 fallback) const
{
    for (const auto &e : m_entries)
        if (e.first == verse)
            return e.second;
    return fallback;
}

} // namespace orv
