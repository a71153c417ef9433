#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "features/read/data/read_models.h"
#include "platform/async/stale_result.h"

namespace orv {

// openRelatedVerses: the Bible verses one sermon block refers to. While the cross references
// are read a progress dialog stands; then a notice (failure, nothing found) or the sheet. A
// query overtaken by a newer one, or whose progress dialog was dismissed, shows nothing.
class RelatedVersesState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString title READ title NOTIFY versesChanged)
    Q_PROPERTY(QVariantList verses READ verses NOTIFY versesChanged)
    Q_PROPERTY(QString version READ version NOTIFY versesChanged)

public:
    explicit RelatedVersesState(QObject *parent = nullptr) : QObject(parent) {}

    bool busy() const { return m_busy; }
    QString title() const { return m_title; }
    QVariantList verses() const { return m_verses; }
    QString version() const { return m_version; }

    Q_INVOKABLE void openRelatedVerses(qint64 blockId, const QString &lang);
    // The progress dialog went away before the answer: the answer is dropped.
    Q_INVOKABLE void dismiss();

    // "相关经文（N）" / "Related scriptures (N)".
    static QString sheetTitle(int count, const QString &lang);
    // Row data of a verse: reference, text, and whether it needs the three-line row.
    static QVariantMap verseRow(const RefVerse &v);

signals:
    void busyChanged();
    void versesChanged();
    void notice(const QString &text);
    void sheetReady();

private:
    QCoro::Task<> openAsync(qint64 blockId, QString lang, Ticket ticket);
    void setBusy(bool on);

    StaleGuard m_loads{this};
    bool m_busy = false;
    QString m_title;
    QVariantList m_verses;
    QString m_version;
};

} // namespace orv
