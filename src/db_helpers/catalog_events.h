#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace orv {

// Says that a table of the catalog database was written, after the write is committed. Pages
// that the home shell keeps alive (the Play tab's listening count, …) read their counts again
// on it instead of only when they are made. GUI thread only.
class CatalogEvents : public QObject
{
    Q_OBJECT
public:
    static CatalogEvents &instance();

    // Announces a committed write to `table` (on a later turn of the event loop, once for a
    // burst of writes to the same table).
    static void announce(const QString &table);

signals:
    void tableChanged(const QString &table);

private:
    CatalogEvents() = default;
    QStringList m_pending;
};

} // namespace orv
