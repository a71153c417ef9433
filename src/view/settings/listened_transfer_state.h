#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orv {

class SqlManager;

// The listening record settings: the automatic listened mark ("noteListen") and the reset of
// the marks of both message languages.
class ListenedTransferState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool autoMark READ autoMark NOTIFY autoMarkChanged)
public:
    explicit ListenedTransferState(QObject *parent = nullptr);

    bool autoMark() const { return m_autoMark; }

    // The tile and the switch alike: one toggle each.
    Q_INVOKABLE void switchListenedSetting();
    // The confirmed reset; nobody waits for it.
    Q_INVOKABLE void resetRecords();

signals:
    void autoMarkChanged();
    void resetFinished();

private:
    SqlManager *m_sql = nullptr;
    bool m_autoMark = false;
};

} // namespace orv
