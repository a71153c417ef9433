/*
 * Declares a flat list model that C++ fills through setVerses and setHighlight and that QML reads
 * through its roles and count but cannot create.
 */
#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include "features/bible/services/bible_records.h"

namespace orv {

// The verses of the shown chapter for the verse list, with the highlighted row.
class BibleVerseListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the audio Bible page owns it")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    // Begins above Qt::UserRole to stay clear of the roles Qt uses itself.
    enum Role { VerseRole = Qt::UserRole + 1, TextRole, StartMsRole, HighlightedRole };

    explicit BibleVerseListModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    // A verse has no children, so a valid parent gives 0, as Qt expects of a flat list.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_verses.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setVerses(const QList<BibleVerse> &verses);
    void setHighlight(int row);
    const QList<BibleVerse> &verses() const { return m_verses; }

signals:
    void countChanged();

private:
    QList<BibleVerse> m_verses;
    // A row counted from 0, not a verse number.
    int m_highlight = 0;
};

} // namespace orv
