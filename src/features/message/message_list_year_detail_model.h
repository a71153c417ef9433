#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "widget/catalog/catalog_list_model.h"

namespace orv {

// The messages of one year, all of them or only those listened or not listened in the current
// message language. A queue started here carries "message-" and the year as its key.
class MessageListYearDetailModel : public orv::CatalogListModel
{
    Q_OBJECT
    QML_ELEMENT
    // Setting the year loads its messages.
    Q_PROPERTY(QString year READ year WRITE setYear NOTIFY yearChanged)
    // "" before the first choice, else "b" (all), "c" (listened) or "e" (not listened).
    Q_PROPERTY(QString selected READ selected NOTIFY selectedChanged)
public:
    explicit MessageListYearDetailModel(QObject *parent = nullptr);

    QString year() const { return m_year; }
    void setYear(const QString &year);
    QString selected() const { return m_selected; }
    Q_INVOKABLE void select(const QString &value);

signals:
    void yearChanged();
    void selectedChanged();

protected:
    QString itemListKey(const CatalogRow &row) const override;

private:
    void _switchMessages(const QString &value);
    void _fetchMessages();
    void _fetchSomeMessages(bool listened);

    QString m_year;
    QString m_selected;
};

} // namespace orv
