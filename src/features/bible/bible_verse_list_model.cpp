/*
 * Serves the verses of a chapter to a list view and moves one highlighted row among them. The
 * highlight is kept apart from the verses, so moving it reports at most two changed rows instead
 * of resetting the list.
 */
#include "features/bible/bible_verse_list_model.h"

namespace orv {

QVariant BibleVerseListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_verses.size())
        return {};
    const BibleVerse &v = m_verses.at(index.row());
    switch (role) {
    case VerseRole: return v.verse;
    case TextRole: return v.verseText;
    // Handed over as a double, the number type of QML's JavaScript.
    case StartMsRole: return double(v.startMs);
    case HighlightedRole: return index.row() == m_highlight;
    }
    return {};
}

QHash<int, QByteArray> BibleVerseListModel::roleNames() const
{
    return {
        {VerseRole, "verse"}, {TextRole, "verseText"}, {StartMsRole, "startMs"}, {HighlightedRole, "isHighlighted"}};
}

void BibleVerseListModel::setVerses(const QList<BibleVerse> &verses)
{
    // Compared before the assignment overwrites the old list; the signal waits for the end of the
    // reset, so listeners read the new count.
    const bool countChanges = verses.size() != m_verses.size();
    beginResetModel();
    m_verses = verses;
    m_highlight = 0;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

void BibleVerseListModel::setHighlight(int row)
{
    if (row == m_highlight)
        return;
    const int old = m_highlight;
    m_highlight = row;
    // Either row may lie outside the list, so each is tested by itself. A move from row 2 to row 5
    // reports those two, for this role alone.
    if (old >= 0 && old < m_verses.size())
        emit dataChanged(index(old), index(old), {HighlightedRole});
    if (row >= 0 && row < m_verses.size())
        emit dataChanged(index(row), index(row), {HighlightedRole});
}

} // namespace orv
