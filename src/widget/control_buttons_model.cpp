/*
 * Holds the state of a row of transport buttons and turns presses into request signals. Once a hub
 * is attached, its change signals run readHub, which copies its values in through the setters, and
 * the request signals are connected to the hub's playback calls. A press changes no state here;
 * the new state arrives when the hub reports it.
 */
#include "widget/control_buttons_model.h"

#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"

namespace orv {

ControlButtonsModel::ControlButtonsModel(QObject *parent) : QObject(parent)
{
    // The hub from the service registry, as every listening surface uses it.
    if (getIt().isRegistered<PageManager>())
        attachHub(&getIt().get<PageManager>());
}

void ControlButtonsModel::attachHub(PageManager *hub)
{
    // Attaching the same hub again is ignored, since a second set of connections would send each
    // press twice.
    if (!hub || m_hub == hub)
        return;
    m_hub = hub;
    connect(hub, &PageManager::playButtonStateChanged, this, &ControlButtonsModel::readHub);
    connect(hub, &PageManager::isFirstSongChanged, this, &ControlButtonsModel::readHub);
    connect(hub, &PageManager::isLastSongChanged, this, &ControlButtonsModel::readHub);
    connect(this, &ControlButtonsModel::playRequested, hub, &PageManager::play);
    connect(this, &ControlButtonsModel::pauseRequested, hub, &PageManager::pause);
    connect(this, &ControlButtonsModel::previousRequested, hub, &PageManager::previous);
    connect(this, &ControlButtonsModel::nextRequested, hub, &PageManager::next);
    // The connections report only later changes, so the present values are read here.
    readHub();
}

void ControlButtonsModel::readHub()
{
    // Each of the three hub signals rereads everything; the setters emit only for a value that
    // differs.
    switch (m_hub->playButtonState()) {
    case PageManager::ButtonState::Playing:
        setPlayState(PlayState::Playing);
        break;
    case PageManager::ButtonState::LoadingButton:
        setPlayState(PlayState::Loading);
        break;
    case PageManager::ButtonState::Paused:
        setPlayState(PlayState::Paused);
        break;
    }
    setIsFirst(m_hub->isFirstSong());
    setIsLast(m_hub->isLastSong());
}

void ControlButtonsModel::setMini(bool v)
{
    // The sizes are computed from this flag and share its signal: mini takes the play box from 70
    // to 48 and its icon from 50 to 30.
    if (m_mini != v) {
        m_mini = v;
        emit changed();
    }
}

void ControlButtonsModel::setButtons(const QStringList &v)
{
    if (m_buttons != v) {
        m_buttons = v;
        emit changed();
    }
}

void ControlButtonsModel::setPlayState(PlayState v)
{
    if (m_state != v) {
        m_state = v;
        emit changed();
    }
}

void ControlButtonsModel::setIsFirst(bool v)
{
    // previousEnabled is the negation of this flag. Both end flags start true, so the skip buttons
    // stay disabled until a value is set.
    if (m_isFirst != v) {
        m_isFirst = v;
        emit changed();
    }
}

void ControlButtonsModel::setIsLast(bool v)
{
    if (m_isLast != v) {
        m_isLast = v;
        emit changed();
    }
}

// The result keeps the length and order of m_buttons, so an unknown name still holds its place:
// Previous, Stop, Next gives "previous", "", "next".
QStringList ControlButtonsModel::slotKinds() const
{
    QStringList out;
    for (const QString &b : m_buttons) {
        if (b == QLatin1String("Previous"))
            out << QStringLiteral("previous");
        else if (b == QLatin1String("Play/Pause"))
            out << QStringLiteral("playPause");
        else if (b == QLatin1String("Next"))
            out << QStringLiteral("next");
        else
            out << QString();
    }
    return out;
}

void ControlButtonsModel::pressPlayPause()
{
    // While loading the button stays a play button under the spinner.
    if (m_state == PlayState::Playing)
        emit pauseRequested();
    else
        emit playRequested();
}

void ControlButtonsModel::pressPrevious()
{
    // Checked here too, so a press that arrives while the button is disabled sends nothing.
    if (previousEnabled())
        emit previousRequested();
}

void ControlButtonsModel::pressNext()
{
    if (nextEnabled())
        emit nextRequested();
}

} // namespace orv
