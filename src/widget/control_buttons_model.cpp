#include "widget/control_buttons_model.h"

namespace orv {

ControlButtonsModel::ControlButtonsModel(QObject *parent) : QObject(parent) {}

void ControlButtonsModel::setMini(bool v)
{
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
    if (previousEnabled())
        emit previousRequested();
}

void ControlButtonsModel::pressNext()
{
    if (nextEnabled())
        emit nextRequested();
}

} // namespace orv
