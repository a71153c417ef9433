/*
 * Serves lyric lines to item views as a flat list, one row per line, with the active and the
 * selected row kept as plain indexes beside the lines. Replacing the lines resets the whole model,
 * while moving either index reports only the row it left and the row it reached.
 */
#include "platform/lyrics/lyric_model.h"

namespace orv {

LyricModel::LyricModel(QObject *parent) : QAbstractListModel(parent) {}

int LyricModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant LyricModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_lines.size())
        return {};
    const LyricLine &l = m_lines.at(index.row());
    switch (role) {
    case StartMsRole: return l.startMs;
    case Qt::DisplayRole:
    case LineTextRole: return l.text;
    case TranslationTextRole: return l.translation;
    case HasTranslationRole: return l.hasTranslation;
    case IsActiveRole: return index.row() == m_active;
    case IsSelectedRole: return index.row() == m_selected;
    default: return {};
    }
}

QHash<int, QByteArray> LyricModel::roleNames() const
{
    return {
        {StartMsRole, "startMs"},
        {LineTextRole, "lineText"},
        {TranslationTextRole, "translationText"},
        {HasTranslationRole, "hasTranslation"},
        {IsActiveRole, "isActive"},
        {IsSelectedRole, "isSelected"},
    };
}

void LyricModel::setLines(QVector<LyricLine> lines, int activeIndex)
{
    beginResetModel();
    m_lines = std::move(lines);
    m_active = activeIndex;
    // A selected row number refers to the old lines, so it does not carry over.
    m_selected = -1;
    endResetModel();
}

void LyricModel::touchRow(int row, int role)
{
    // -1 has no row to report, so the setters can pass old and new indexes unchecked.
    if (row < 0 || row >= m_lines.size())
        return;
    const QModelIndex i = index(row);
    emit dataChanged(i, i, {role});
}

void LyricModel::setActiveIndex(int index)
{
    if (index == m_active)
        return;
    const int old = m_active;
    // Stored before the signals, because data() compares against it when a view reads back. Moving
    // from 2 to 3 reports both rows.
    m_active = index;
    touchRow(old, IsActiveRole);
    touchRow(index, IsActiveRole);
}

void LyricModel::setSelectedIndex(int index)
{
    if (index == m_selected)
        return;
    const int old = m_selected;
    m_selected = index;
    touchRow(old, IsSelectedRole);
    touchRow(index, IsSelectedRole);
}

} // namespace orv
