#pragma once

#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "widget/catalog/stale_list_model.h"

namespace orv {

class PageManager;

// The Years tab: the distinct years of the catalog, newest first, the year whose list is
// playing marked. A row without a year (NULL or empty album) makes no year.
// Roles: "year", "marked".
class MessageListYearModel : public orv::StaleListModel
{
    Q_OBJECT
    QML_ELEMENT
public:
    enum Role { YearRole = Qt::UserRole + 1, MarkedRole };

    explicit MessageListYearModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QStringList &years() const { return m_years; }
    // The year's detail page; the year travels as one encoded path segment.
    static QString yearLocation(const QString &year);
    Q_INVOKABLE void tap(int index);

    // Distinct non-empty years in the order of their first occurrence, then newest first.
    static QStringList distinctYears(const QStringList &albums);

private:
    void _fetchYear();
    void onCurrentSong();

    QPointer<PageManager> m_hub;
    QStringList m_years;
};

} // namespace orv
