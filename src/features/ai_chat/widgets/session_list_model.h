#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "features/ai_chat/bloc/chat_bloc.h"

namespace orv {

// The rows of the sessions sheet, derived from the chat page's session list: the id ("id",
// else "session_id", as text), the title (or the "new session" text), the message count and
// whether the row is the open conversation. A row without any id can be neither opened nor
// deleted. A deleted row leaves at once and comes back when the service refuses the deletion.
class SessionListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orv::ChatBloc *bloc READ bloc WRITE setBloc NOTIFY blocChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        SessionIdRole = Qt::UserRole + 1,
        TitleRole,
        MessageCountRole,
        IsCurrentRole,
        CanOpenRole,
    };
    Q_ENUM(Role)

    explicit SessionListModel(QObject *parent = nullptr);

    ChatBloc *bloc() const { return m_bloc; }
    void setBloc(ChatBloc *bloc);
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The session id of a session map; empty when it has none.
    static QString idOf(const QVariantMap &session);

    // Opens the row's session; false (and nothing sent) for a row without an id.
    Q_INVOKABLE bool open(int row);
    // After a confirmed swipe: the row leaves and its deletion is sent; false for a row
    // without an id.
    Q_INVOKABLE bool remove(int row);
    // The same for the row of a session named by its id. A confirmation names the session it
    // asked about: the list can reload while it is open (an answer ends), and the row that was
    // at an index then is another session.
    Q_INVOKABLE bool removeSession(const QString &sessionId);

signals:
    void blocChanged();
    void countChanged();

private:
    struct Row
    {
        QString id;
        QString title;
        int messageCount = 0;
        bool isCurrent = false;
    };
    enum class Deletion { Pending, Done };

    void rebuild();
    void onSessionsChanged();
    void onCurrentChanged();
    void onDeleted(const QString &id);
    void onDeleteFailed(const QString &id);

    QPointer<ChatBloc> m_bloc;
    QList<Row> m_rows;
    QHash<QString, Deletion> m_hidden;
};

} // namespace orv
