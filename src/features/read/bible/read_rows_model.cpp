/*
 * Serves a list of field maps to QML, with each configured field name acting as a role. A role
 * number is Qt::UserRole + 1 plus the name's position in m_roles; data() reverses that sum to find
 * the name, then looks it up in the row's map.
 */
#include "features/read/bible/read_rows_model.h"

namespace orv {

ReadRowsModel::ReadRowsModel(QByteArrayList roles, QObject *parent)
    : QAbstractListModel(parent), m_roles(std::move(roles))
{}

QHash<int, QByteArray> ReadRowsModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + 1 + i, m_roles.at(i));
    return names;
}

QVariant ReadRowsModel::data(const QModelIndex &index, int role) const
{
    const int field = role - Qt::UserRole - 1;
    if (!index.isValid() || index.row() >= m_rows.size() || field < 0 || field >= m_roles.size())
        return {};
    return m_rows.at(index.row()).value(QString::fromLatin1(m_roles.at(field)));
}

void ReadRowsModel::setRows(QList<QVariantMap> rows)
{
    const int before = rowCount();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    // Announced after the reset has ended, so a handler already reads the new rows.
    if (rowCount() != before)
        emit countChanged();
}

void ReadRowsModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

} // namespace orv
