/*
 * Answers what a row of transport buttons shows by asking the hub at each read, and passes presses
 * straight to it. Only the button names are stored here; the hub's signals are forwarded as this
 * object's notify signals, which make bound views read again. The hub is looked up once, in the
 * constructor, so one registered later is not picked up.
 */
#include "widget/control_buttons_state.h"

#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"
#include "platform/views/notify.h"

namespace orv {

ControlButtonsState::ControlButtonsState(QObject *parent) : QObject(parent)
{
    // The hub from the service registry, as every listening surface uses it.
    if (!getIt().isRegistered<PageManager>())
        return;
    m_hub = &getIt().get<PageManager>();
    // One hub signal feeds two notify signals, because busy and showsPause both derive from the
    // button state.
    connect(m_hub, &PageManager::playButtonStateChanged, this, &ControlButtonsState::busyChanged);
    connect(m_hub, &PageManager::playButtonStateChanged, this, &ControlButtonsState::showsPauseChanged);
    connect(m_hub, &PageManager::isFirstSongChanged, this, &ControlButtonsState::previousEnabledChanged);
    connect(m_hub, &PageManager::isLastSongChanged, this, &ControlButtonsState::nextEnabledChanged);
}

void ControlButtonsState::setButtons(const QStringList &v)
{
    assignNotify(this, m_buttons, v, &ControlButtonsState::buttonsChanged);
}

// Names match exactly, with case: "Next" gives "next", but "next" gives an empty entry.
QStringList ControlButtonsState::slotKinds() const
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

bool ControlButtonsState::busy() const
{
    return m_hub && m_hub->playButtonState() == PageManager::ButtonState::LoadingButton;
}

bool ControlButtonsState::showsPause() const
{
    return m_hub && m_hub->playButtonState() == PageManager::ButtonState::Playing;
}

bool ControlButtonsState::previousEnabled() const
{
    // No hub counts as disabled, so a true result also proves m_hub is set; pressPrevious relies
    // on that to call it without a check, as pressNext does on nextEnabled.
    return m_hub && !m_hub->isFirstSong();
}

bool ControlButtonsState::nextEnabled() const
{
    return m_hub && !m_hub->isLastSong();
}

void ControlButtonsState::pressPlayPause()
{
    // showsPause is false without a hub and would lead to the play call, so null is ruled out
    // first.
    if (!m_hub)
        return;
    // While loading the button stays a play button under the spinner.
    if (showsPause())
        m_hub->pause();
    else
        m_hub->play();
}

void ControlButtonsState::pressPrevious()
{
    if (previousEnabled())
        m_hub->previous();
}

void ControlButtonsState::pressNext()
{
    if (nextEnabled())
        m_hub->next();
}

} // namespace orv
