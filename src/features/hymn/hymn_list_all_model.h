#pragma once

#include <QtQml/qqmlregistration.h>

#include "widget/catalog/catalog_list_model.h"

namespace orv {

// Every hymn of the hymn catalog in stored order; a queue started here carries "hymn-All".
// A pull to refresh reloads the hymn catalog from the catalog service and reads the table
// again, showing whatever it holds then (the old hymns when the reload failed).
class HymnListAllModel : public orv::CatalogListModel
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit HymnListAllModel(QObject *parent = nullptr);

    // Reads the table again.
    Q_INVOKABLE void reload();
    // The pull: reloads the catalog, then reads the table. Returns at once.
    Q_INVOKABLE void refresh();

    // Reloads the hymn catalog. A pull that comes while one runs joins it and completes with
    // it, so two reloads never run side by side.
    static QCoro::Task<> pullHymns();

    // The hymn rows' second line: the number, the artist and the album, a blank apart.
    static QString hymnSubtitle(const CatalogRow &row);

protected:
    QString subtitleOf(const CatalogRow &row) const override { return hymnSubtitle(row); }
};

} // namespace orv
