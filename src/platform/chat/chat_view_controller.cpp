/*
 * Turns row changes of a chat model into the welcome flag and scroll requests, and gates what the
 * input sends. setModel connects the model's signals: inserts refresh the flag and look for the
 * user's newest row, while removals and resets only refresh the flag. The first accepted submit
 * sets m_sent, which is never cleared, so the flag stays off from then on.
 */
#include "platform/chat/chat_view_controller.h"

#include "platform/views/notify.h"

namespace orv {

ChatViewController::ChatViewController(QObject *parent) : QObject(parent) {}

void ChatViewController::setModel(QAbstractItemModel *model)
{
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &ChatViewController::onRowsInserted);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ChatViewController::updateWelcome);
        connect(model, &QAbstractItemModel::modelReset, this, &ChatViewController::updateWelcome);
    }
    emit modelChanged();
    updateWelcome();
}

void ChatViewController::setAuthorRole(const QByteArray &role)
{
    assignNotify(this, m_authorRole, role, &ChatViewController::authorRoleChanged);
}

void ChatViewController::setCurrentUserId(const QString &id)
{
    assignNotify(this, m_currentUserId, id, &ChatViewController::currentUserIdChanged);
}

void ChatViewController::setLoading(bool on)
{
    assignNotify(this, m_loading, on, &ChatViewController::loadingChanged);
}

ChatViewController::KeyAction ChatViewController::keyAction(bool shift, bool composing)
{
    if (composing)
        return LeaveToInputMethod;
    return shift ? NewLine : Send;
}

bool ChatViewController::submit(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || m_loading)
        return false;
    // Set before the signal, so its receivers already find the welcome hidden.
    m_sent = true;
    updateWelcome();
    emit sendRequested(trimmed);
    return true;
}

// Looked up by name on each insert, so a changed role name or model needs no cache update; -1
// means no match.
int ChatViewController::authorRoleId() const
{
    if (!m_model)
        return -1;
    const QHash<int, QByteArray> roles = m_model->roleNames();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
        if (it.value() == m_authorRole)
            return it.key();
    }
    return -1;
}

void ChatViewController::onRowsInserted(const QModelIndex &parent, int first, int last)
{
    updateWelcome();
    // Only top-level rows count as messages.
    if (parent.isValid() || !m_model)
        return;
    const int role = authorRoleId();
    if (role < 0)
        return;
    // The newest of the user's own messages is the one scrolled to.
    for (int row = last; row >= first; --row) {
        if (m_model->index(row, 0).data(role).toString() == m_currentUserId) {
            emit scrollToRequested(row);
            return;
        }
    }
}

void ChatViewController::updateWelcome()
{
    // A missing or destroyed model counts as empty.
    const bool empty = !m_model || m_model->rowCount() == 0;
    assignNotify(this, m_welcomeVisible, empty && !m_sent, &ChatViewController::welcomeVisibleChanged);
}

} // namespace orv
