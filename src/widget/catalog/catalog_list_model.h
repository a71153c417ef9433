#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "widget/catalog/catalog_row_list.h"
#include "widget/catalog/playing_mark.h"
#include "widget/catalog/stale_list_model.h"

namespace orv {

class PageManager;

// The rows of one catalog list page, the playing-row mark and what a row offers: a tap starts
// the whole shown list from that row, the row menu adds it to the favourites or to a playlist.
// Each list page derives its query, order, filter and list key; the rest is common.
//
// Roles: the twelve row fields by their column names, "subtitle" (number, a blank, the place,
// unless the list says otherwise) and "marked" (the row shows the now-playing equaliser). Only
// "marked" changes when the current item does, and only for the rows whose mark moved.
class CatalogListModel : public orv::StaleListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a list page makes its own")
    Q_PROPERTY(QString listKey READ listKey NOTIFY listKeyChanged)
    Q_PROPERTY(QString playRoute READ playRoute WRITE setPlayRoute NOTIFY playRouteChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        CategoryRole,
        NumberRole,
        TitleRole,
        ArtistRole,
        AlbumRole,
        LicenseRole,
        ArtUriRole,
        UrlRole,
        HymnPicRole,
        Lyric1Role,
        Lyric2Role,
        SubtitleRole,
        MarkedRole,
    };

    explicit CatalogListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const CatalogRowList &rows() const { return m_rows; }
    QString listKey() const { return m_listKey; }
    QString playRoute() const { return m_playRoute; }
    void setPlayRoute(const QString &route);
    // The rows the list marks now.
    QList<int> markedRows() const { return m_marked; }

    // The queue a tap starts: every shown row, in the shown order.
    QVariantList playbackItems() const;
    // A row as a plain map, {} outside the list.
    Q_INVOKABLE QVariantMap rowAt(int index) const;

    // A tap on the row at index: opens the player screen, then starts the shown rows from that
    // row (500 ms after the last tap).
    Q_INVOKABLE void tap(int index);
    // The row menu.
    Q_INVOKABLE void addFavorite(int index);
    Q_INVOKABLE void addToPlaylist(int index);

signals:
    void listKeyChanged();
    void playRouteChanged();

protected:
    void setListKey(const QString &key);
    void setMarkField(PlayingMark::Field field) { m_markField = field; }
    // Replaces the shown rows.
    void setRows(CatalogRowList rows);
    // The list key of one row's queue item; the list's key unless a list says otherwise.
    virtual QString itemListKey(const CatalogRow &row) const;
    // The row's second line; the number, a blank and the place unless a list says otherwise.
    virtual QString subtitleOf(const CatalogRow &row) const;
    // The key the mark compares with; the list's key unless a list says otherwise.
    virtual QString markListKey() const { return m_listKey; }
    // Recomputes the mark (also after the list key changed).
    void updateMarks();

private:
    QPointer<PageManager> m_hub;
    CatalogRowList m_rows;
    QList<int> m_marked;
    QString m_listKey;
    QString m_playRoute = QStringLiteral("/play-message");
    PlayingMark::Field m_markField = PlayingMark::Field::Id;
};

} // namespace orv
