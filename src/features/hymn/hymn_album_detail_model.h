#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "widget/catalog/catalog_list_model.h"

namespace orv {

// The hymns of one album in stored order; a queue started here carries "hymn-" and the album.
class HymnAlbumDetailModel : public orv::CatalogListModel
{
    Q_OBJECT
    QML_ELEMENT
    // Setting the album loads its hymns.
    Q_PROPERTY(QString album READ album WRITE setAlbum NOTIFY albumChanged)
public:
    explicit HymnAlbumDetailModel(QObject *parent = nullptr);

    QString album() const { return m_album; }
    void setAlbum(const QString &album);
    static QString listKeyOf(const QString &album);

signals:
    void albumChanged();

protected:
    // The artist, two blanks and the album (no number).
    QString subtitleOf(const CatalogRow &row) const override;
    QString itemListKey(const CatalogRow &row) const override { return listKeyOf(row.album); }

private:
    QString m_album;
};

} // namespace orv
