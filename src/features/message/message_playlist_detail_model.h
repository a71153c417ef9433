#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "widget/catalog/catalog_list_model.h"

namespace orv {

// The items of one playlist in the order they were added; a queue started here carries
// "playlist-" and the playlist's name as its key. Removing an item removes every item of that
// number in the playlist, whatever its category; clearing keeps the playlist's name.
class MessagePlaylistDetailModel : public orv::CatalogListModel
{
    Q_OBJECT
    QML_ELEMENT
    // Setting the name loads the playlist's items.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
public:
    explicit MessagePlaylistDetailModel(QObject *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    static QString listKeyOf(const QString &name);

    Q_INVOKABLE void remove(int index);
    Q_INVOKABLE void clean();
    Q_INVOKABLE void reload();

signals:
    void nameChanged();

protected:
    QString subtitleOf(const CatalogRow &row) const override;

private:
    QString m_name;
};

} // namespace orv
