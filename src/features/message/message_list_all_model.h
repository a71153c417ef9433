#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "widget/catalog/catalog_list_model.h"

namespace orv {

// The All tab: every message, ordered by descending or ascending id, or only those listened or
// not listened in the current message language. Whatever it shows, its queue's key is
// "message-All".
class MessageListAllModel : public orv::CatalogListModel
{
    Q_OBJECT
    QML_ELEMENT
    // "" before the first choice (the list is then in descending id order), else "a", "b", "c"
    // or "e".
    Q_PROPERTY(QString selected READ selected NOTIFY selectedChanged)
public:
    explicit MessageListAllModel(QObject *parent = nullptr);

    QString selected() const { return m_selected; }
    // A choice of the selector.
    Q_INVOKABLE void select(const QString &value);

signals:
    void selectedChanged();

private:
    void _switchMessages(const QString &value);
    void _fetchMessages(const QString &order);
    void _fetchSomeMessages(bool listened);

    QString m_selected;
};

} // namespace orv
