#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "platform/async/stale_result.h"

namespace orv {

// The listened and favourite toggles of the message Playing tab, backed by the local catalog
// database. Both flags always show what is stored for the item shown: every write is awaited
// and the state read back, and an answer that arrives after the item changed is dropped.
class MessageRecordToggles : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY categoryChanged)
    Q_PROPERTY(QString number READ number WRITE setNumber NOTIFY numberChanged)
    Q_PROPERTY(bool listened READ listened NOTIFY listenedChanged)
    Q_PROPERTY(bool favorite READ favorite NOTIFY favoriteChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit MessageRecordToggles(QObject *parent = nullptr);

    bool active() const { return m_active; }
    void setActive(bool v);
    QString category() const { return m_category; }
    void setCategory(const QString &v);
    QString number() const { return m_number; }
    void setNumber(const QString &v);
    bool listened() const { return m_listened; }
    bool favorite() const { return m_favorite; }
    bool busy() const { return m_busy > 0; }

    // The language of the listened marks for the current item.
    QString lang() const;

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggleListened();
    Q_INVOKABLE void toggleFavorite();

    // The same steps as tasks, for callers that wait for them.
    QCoro::Task<> refreshNow();
    QCoro::Task<> toggleListenedNow();
    QCoro::Task<> toggleFavoriteNow();

signals:
    void activeChanged();
    void categoryChanged();
    void numberChanged();
    void listenedChanged();
    void favoriteChanged();
    void busyChanged();
    // A refresh or toggle finished and its answer was applied (or dropped as stale).
    void settled();

private:
    struct Flags
    {
        bool listened = false;
        bool favorite = false;
    };
    enum class Toggle { Listened, Favorite };
    static QCoro::Task<Flags> readStored(QString category, QString number, QString lang);
    // The write of one toggle, then the stored state read back.
    static QCoro::Task<> writeToggle(Toggle which, bool wasOn, QString category, QString number, QString lang);
    QCoro::Task<> toggleNow(Toggle which);
    void itemMoved();
    void apply(const Ticket &item, const Flags &f);
    void setBusy(int delta);

    bool m_active = true;
    QString m_category;
    QString m_number;
    bool m_listened = false;
    bool m_favorite = false;
    int m_busy = 0;
    bool m_toggling = false;
    StaleGuard m_items{this};
    bool m_refreshQueued = false;
};

} // namespace orv
