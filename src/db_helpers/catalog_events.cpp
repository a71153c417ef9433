/*
 * Queues one signal per table name and drops repeats until that signal goes out.
 */
#include "db_helpers/catalog_events.h"

#include <QMetaObject>

namespace orv {

CatalogEvents &CatalogEvents::instance()
{
    static CatalogEvents *events = new CatalogEvents();
    return *events;
}

void CatalogEvents::announce(const QString &table)
{
    CatalogEvents &e = instance();
    if (e.m_pending.contains(table))
        return;
    e.m_pending.append(table);
    QMetaObject::invokeMethod(
        &e,
        [&e, table] {
        // Cleared before the signal, so a write announced by a listener is queued again.
        e.m_pending.removeAll(table);
        emit e.tableChanged(table);
        },
        Qt::QueuedConnection);
}

} // namespace orv
