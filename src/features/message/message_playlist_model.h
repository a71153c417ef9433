#pragma once

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "widget/catalog/stale_list_model.h"

namespace orv {

// One playlist as the playlist pages list it: its name and how many items it holds.
struct PlaylistEntry
{
    QString listName;
    qint64 length = 0;
    bool operator==(const PlaylistEntry &) const = default;
};

// The user's playlists, in the stored order of their names, each with its count of items.
// A playlist is its name alone, an exact text: blanks and letter case count. The page's name
// field lives as long as the page, so the create dialog opens again with the last name typed.
// Roles: "listName", "length".
class MessagePlaylistModel : public orv::StaleListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The text of the create dialog's name field.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
public:
    enum Role { ListNameRole = Qt::UserRole + 1, LengthRole };

    explicit MessagePlaylistModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<PlaylistEntry> &entries() const { return m_entries; }
    QString name() const { return m_name; }
    void setName(const QString &name);

    // The detail page of a playlist; the name travels as one encoded path segment.
    static QString detailLocation(const QString &name);

    // Reads the names and counts again.
    Q_INVOKABLE void reload();
    // Confirm of the create dialog: a playlist of the name field's text exactly as typed,
    // unless it is empty or exists already; then the list is read again.
    Q_INVOKABLE void addList();
    // Deletes the playlist's items, then its name, then reads the list again.
    Q_INVOKABLE void remove(int index);
    // Opens the playlist's detail page; the list is read again when that page is closed.
    Q_INVOKABLE void open(int index);

signals:
    void nameChanged();

protected:
    // Runs a change of the tables, then reads the list again as the newest load.
    void changeThenReload(QCoro::Task<> change);

private:
    QList<PlaylistEntry> m_entries;
    QString m_name;
};

} // namespace orv
