#pragma once

#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "widget/catalog/stale_list_model.h"

namespace orv {

class PageManager;

// The album tab: the distinct albums of the hymn catalog in the order each first occurs, read
// once when the tab is made. An album whose list is playing is marked. A hymn without an album
// (NULL or empty) makes no row. Roles: "album", "marked".
class HymnAlbumModel : public orv::StaleListModel
{
    Q_OBJECT
    QML_ELEMENT
public:
    enum Role { AlbumRole = Qt::UserRole + 1, MarkedRole };

    explicit HymnAlbumModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QStringList &albums() const { return m_albums; }
    // The album's detail page; the album travels as one encoded path segment.
    static QString albumLocation(const QString &album);
    // Distinct non-empty names, compared as exact texts, in first-seen order.
    static QStringList distinctAlbums(const QStringList &values);
    // The current item was started from this album's list and belongs to it.
    static bool albumMarked(const QVariantMap &current, const QString &album);

    Q_INVOKABLE void tap(int index);

private:
    void _fetchAlbum();
    void onCurrentSong();

    QPointer<PageManager> m_hub;
    QStringList m_albums;
};

} // namespace orv
