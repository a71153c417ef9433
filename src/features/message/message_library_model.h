#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "widget/catalog/catalog_list_model.h"

namespace orv {

// The two lists of the personal library: the favourites (table collect, in stored order, queue
// key "collect") and the play history (table played, newest first, queue key "playback").
// Both remove one item by its category and number and clear the whole table; each change is
// stored first and the list read again after it, never edited in place.
//
// The history marks by number, not id: the record keeping re-inserts a message's history row
// under a new id each time it becomes current, so a queue started here carries old ids.
class MessageLibraryModel : public orv::CatalogListModel
{
    Q_OBJECT
    QML_ELEMENT
    // Setting the library loads its rows.
    Q_PROPERTY(Library library READ library WRITE setLibrary NOTIFY libraryChanged)
public:
    enum class Library { None, Collect, PlayHistory };
    Q_ENUM(Library)

    explicit MessageLibraryModel(QObject *parent = nullptr);

    Library library() const { return m_library; }
    void setLibrary(Library library);

    // The table of a library.
    static QString tableOf(Library library);
    // The second line of a library row: for a message the number and the place, for anything
    // else the number, the artist and the album, each a blank apart.
    static QString categorySubtitle(const CatalogRow &row);

    // The row's button: removes every row of the table with the row's category and number.
    Q_INVOKABLE void remove(int index);
    // The app bar's menu: removes every row of the table.
    Q_INVOKABLE void clean();
    // Reads the table again.
    Q_INVOKABLE void reload();

signals:
    void libraryChanged();

protected:
    QString subtitleOf(const CatalogRow &row) const override;

private:
    Library m_library = Library::None;
};

} // namespace orv
