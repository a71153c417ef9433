/*
 * Reads one property of one hit through Qt's meta-object system, without knowing the hit's C++
 * type, and offers those properties to a list view as roles.
 */
#include "features/read/widgets/search_hit_list.h"

#include <QMetaProperty>

namespace orv {

QVariant SearchHitList::property(qsizetype row, int propertyIndex) const
{
    // A default-built list has neither type nor m_at, so the type test also guards the call
    // through m_at below.
    if (!m_type || row < 0 || row >= m_size)
        return {};
    return m_type->property(propertyIndex).readOnGadget(m_at(m_hits.get(), row));
}

SearchHitModel::SearchHitModel(const QMetaObject *hitType, QObject *parent)
    : QAbstractListModel(parent), m_type(hitType)
{}

void SearchHitModel::setHits(const SearchHitList &hits)
{
    // A view keeps the role names it read first: a list of another type would be read wrongly.
    Q_ASSERT(hits.isEmpty() || hits.type() == m_type);
    beginResetModel();
    // Without asserts, a list of another type is shown as empty.
    m_hits = hits.type() == m_type ? hits : SearchHitList();
    endResetModel();
}

int SearchHitModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_hits.size());
}

QVariant SearchHitModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role < Qt::UserRole)
        return {};
    return m_hits.property(index.row(), role - Qt::UserRole);
}

QHash<int, QByteArray> SearchHitModel::roleNames() const
{
    QHash<int, QByteArray> names;
    if (!m_type)
        return names;
    // Qt::UserRole plus the property index is the role, and data() subtracts it again; inherited
    // properties below the offset get no name.
    for (int i = m_type->propertyOffset(); i < m_type->propertyCount(); ++i)
        names.insert(Qt::UserRole + i, m_type->property(i).name());
    return names;
}

} // namespace orv
