#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "features/message/message_playlist_model.h"

namespace orv {

// The playlists offered for one catalog item (by its category and number): a tap on a playlist
// adds the item to it. The only feedback is that playlist's count.
class MessagePlaylistAddModel : public orv::MessagePlaylistModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString number READ number WRITE setNumber NOTIFY numberChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY categoryChanged)
public:
    explicit MessagePlaylistAddModel(QObject *parent = nullptr);

    QString number() const { return m_number; }
    void setNumber(const QString &number);
    QString category() const { return m_category; }
    void setCategory(const QString &category);

    // Adds the item to the playlist at index, unless it is in it already or its source row
    // cannot be found; then reads the list again.
    Q_INVOKABLE void addSong(int index);

    // The check and the insert as one transaction: quick taps leave one row. A message is
    // copied from the first table that holds it (message, played, collect, plDetail); any
    // other item from the first hymn of that number, whose category it takes. An item already
    // in the playlist under the category it is stored with is not added again. True when a
    // row was added.
    static QCoro::Task<bool> addToPlaylist(QString category, QString number, QString playlist);

signals:
    void numberChanged();
    void categoryChanged();

private:
    QString m_number;
    QString m_category;
};

} // namespace orv
