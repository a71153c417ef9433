#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace orv {

class PageManager;

// The transport row's decisions: which slots it has, what is enabled and what a press of the
// play button asks the hub for. It reads the hub's button state and first/last flags.
class ControlButtonsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList buttons READ buttons WRITE setButtons NOTIFY buttonsChanged)
    Q_PROPERTY(QStringList slots READ slotKinds NOTIFY buttonsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool showsPause READ showsPause NOTIFY showsPauseChanged)
    Q_PROPERTY(bool previousEnabled READ previousEnabled NOTIFY previousEnabledChanged)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY nextEnabledChanged)

public:
    // Reads the registry's hub (none registered: nothing to show, presses do nothing).
    explicit ControlButtonsState(QObject *parent = nullptr);

    QStringList buttons() const { return m_buttons; }
    void setButtons(const QStringList &v);

    // One entry per requested button: "previous", "playPause", "next", or "" for an unknown name.
    QStringList slotKinds() const;
    bool busy() const;
    bool showsPause() const;
    bool previousEnabled() const;
    bool nextEnabled() const;

    Q_INVOKABLE void pressPlayPause();
    Q_INVOKABLE void pressPrevious();
    Q_INVOKABLE void pressNext();

signals:
    void buttonsChanged();
    void busyChanged();
    void showsPauseChanged();
    void previousEnabledChanged();
    void nextEnabledChanged();

private:
    PageManager *m_hub = nullptr;
    QStringList m_buttons;
};

} // namespace orv
