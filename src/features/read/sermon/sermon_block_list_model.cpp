/*
 * Serves the blocks of a sermon text to a list view and caches the rich text the builder makes for
 * a row. reset() installs text, verse counts and builder together; data() fills the cache on
 * demand, and the invalidate methods mark rows for another build. The text is borrowed and must
 * stay alive until the next reset().
 */
#include "features/read/sermon/sermon_block_list_model.h"

#include "features/read/sermon/sermon_reader_text.h"

namespace orv {

void SermonBlockListModel::reset(const SermonReaderText *text, QMap<qint64, int> verseCounts, Builder builder)
{
    beginResetModel();
    m_text = text;
    m_verseCounts = std::move(verseCounts);
    m_builder = std::move(builder);
    // Both caches get one slot per block, while data() checks a row against the text's block count
    // alone, so a change in that count needs another reset().
    const int n = text ? int(text->blocks().size()) : 0;
    m_cache = QList<QString>(n);
    m_built = QList<bool>(n, false);
    endResetModel();
}

void SermonBlockListModel::invalidateRows(const QList<int> &rows)
{
    for (int row : rows) {
        if (row < 0 || row >= m_built.size() || !m_built[row])
            continue; // never shown: built when it is
        m_built[row] = false;
        const QModelIndex i = index(row);
        // The view answers by asking for the text again, which runs the builder; the other roles
        // are not announced as changed.
        emit dataChanged(i, i, {RichTextRole});
    }
}

void SermonBlockListModel::invalidateAll()
{
    QList<int> rows;
    for (int i = 0; i < m_built.size(); ++i)
        rows.append(i);
    invalidateRows(rows);
}

int SermonBlockListModel::builtCount() const
{
    return int(std::count(m_built.begin(), m_built.end(), true));
}

int SermonBlockListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_text ? 0 : int(m_text->blocks().size());
}

int SermonBlockListModel::blockNumberAt(int row) const
{
    if (!m_text || row < 0 || row >= m_text->blocks().size())
        return -1;
    return int(m_text->blocks()[row].blockNumber);
}

QVariant SermonBlockListModel::data(const QModelIndex &index, int role) const
{
    if (!m_text || !index.isValid() || index.row() >= m_text->blocks().size())
        return {};
    const int row = index.row();
    const auto &block = m_text->blocks()[row];
    switch (role) {
    case BlockNumberRole: return block.blockNumber;
    case BlockIdRole: return block.blockId;
    case LinkedRole: return m_verseCounts.value(block.blockNumber, 0) >= 1;
    case RichTextRole:
        // The flag is kept apart from the string so that a row whose text is empty still counts as
        // built.
        if (!m_built[row]) {
            m_cache[row] = m_builder ? m_builder(row) : QString();
            m_built[row] = true;
        }
        return m_cache[row];
    default: return {};
    }
}

QHash<int, QByteArray> SermonBlockListModel::roleNames() const
{
    return {
        {BlockNumberRole, "blockNumber"}, {BlockIdRole, "blockId"}, {RichTextRole, "richText"}, {LinkedRole, "linked"}};
}

} // namespace orv
