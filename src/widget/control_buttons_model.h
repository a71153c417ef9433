#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace orv {

class PageManager;

// The transport row's decisions: which slots it has, their sizes, what is enabled and what a
// press of the play button asks for. The hub's values are bound in by the view.
class ControlButtonsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool mini READ mini WRITE setMini NOTIFY changed)
    Q_PROPERTY(QStringList buttons READ buttons WRITE setButtons NOTIFY changed)
    Q_PROPERTY(orv::ControlButtonsModel::PlayState playState READ playState WRITE setPlayState NOTIFY changed)
    Q_PROPERTY(bool isFirst READ isFirst WRITE setIsFirst NOTIFY changed)
    Q_PROPERTY(bool isLast READ isLast WRITE setIsLast NOTIFY changed)
    Q_PROPERTY(QStringList slots READ slotKinds NOTIFY changed)
    Q_PROPERTY(int playBoxSize READ playBoxSize NOTIFY changed)
    Q_PROPERTY(int playIconSize READ playIconSize NOTIFY changed)
    Q_PROPERTY(int skipIconSize READ skipIconSize NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool showsPause READ showsPause NOTIFY changed)
    Q_PROPERTY(bool previousEnabled READ previousEnabled NOTIFY changed)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY changed)

public:
    // Mirrors the hub's play button state.
    enum class PlayState { Paused, Playing, Loading };
    Q_ENUM(PlayState)

    explicit ControlButtonsModel(QObject *parent = nullptr);

    bool mini() const { return m_mini; }
    void setMini(bool v);
    QStringList buttons() const { return m_buttons; }
    void setButtons(const QStringList &v);
    PlayState playState() const { return m_state; }
    void setPlayState(PlayState v);
    bool isFirst() const { return m_isFirst; }
    void setIsFirst(bool v);
    bool isLast() const { return m_isLast; }
    void setIsLast(bool v);

    // One entry per requested button: "previous", "playPause", "next", or "" for an unknown name.
    QStringList slotKinds() const;
    int playBoxSize() const { return m_mini ? 48 : 70; }
    int playIconSize() const { return m_mini ? 30 : 50; }
    int skipIconSize() const { return m_mini ? 25 : 45; }
    bool busy() const { return m_state == PlayState::Loading; }
    bool showsPause() const { return m_state == PlayState::Playing; }
    bool previousEnabled() const { return !m_isFirst; }
    bool nextEnabled() const { return !m_isLast; }

    // Follows the hub's values and sends the presses to it (the view does this once).
    Q_INVOKABLE void attachHub(orv::PageManager *hub);

    Q_INVOKABLE void pressPlayPause();
    Q_INVOKABLE void pressPrevious();
    Q_INVOKABLE void pressNext();

signals:
    void changed();
    void playRequested();
    void pauseRequested();
    void previousRequested();
    void nextRequested();

private:
    void readHub();
    PageManager *m_hub = nullptr;
    bool m_mini = false;
    QStringList m_buttons;
    PlayState m_state = PlayState::Paused;
    bool m_isFirst = true;
    bool m_isLast = true;
};

} // namespace orv
