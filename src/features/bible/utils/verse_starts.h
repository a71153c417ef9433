#pragma once

#include <QHash>
#include <QList>
#include <QPair>

namespace orv {

// Verse number → start in milliseconds, in the order the entries were first added; a later
// entry for the same verse replaces the value in place. Each step takes constant time, so a
// file of tens of thousands of entries reads in linear time.
class VerseStarts
{
public:
    void set(int verse, qint64 ms);
    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    bool contains(int verse) const;
    qint64 value(int verse, qint64 fallback = 0) const;
    const QList<QPair<int, qint64>> &entries() const { return m_entries; }

private:
    QList<QPair<int, qint64>> m_entries;
    QHash<int, qsizetype> m_index; // verse → its place in m_entries
};

} // namespace orv
