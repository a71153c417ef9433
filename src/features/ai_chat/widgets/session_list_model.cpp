/*
 * Shows the bloc's sessions as list rows and hides a deleted one before the service has answered.
 * rebuild() copies the sessions into m_rows, leaving out the ids in m_hidden. remove() enters an
 * id there as Pending; onDeleted() marks it Done and the next session list clears it, while
 * onDeleteFailed() takes it out and rebuilds. A change of the current session only updates flags
 * in the existing rows.
 */
#include "features/ai_chat/widgets/session_list_model.h"

#include "features/ai_chat/data/api_service.h"
#include "generated/l10n.h"

namespace orv {

namespace {

bool present(const QVariant &v)
{
    return v.isValid() && !v.isNull();
}

QString asText(const QVariant &v)
{
    return AiApiService::text(QCborValue::fromVariant(v));
}

} // namespace

SessionListModel::SessionListModel(QObject *parent) : QAbstractListModel(parent)
{
    // Rows hold the translated default title as plain text, so a language change has to build them
    // anew.
    connect(&S::of(), &S::languageChanged, this, &SessionListModel::rebuild);
}

void SessionListModel::setBloc(ChatBloc *bloc)
{
    if (m_bloc == bloc)
        return;
    // Null for signal and slot cuts every connection from the old bloc to this model; otherwise
    // its signals would go on changing the rows.
    if (m_bloc)
        disconnect(m_bloc, nullptr, this, nullptr);
    m_bloc = bloc;
    // The hidden ids belong to deletions asked of the old bloc and must not hide sessions of the
    // new one.
    m_hidden.clear();
    if (bloc) {
        connect(bloc, &ChatBloc::sessionsChanged, this, &SessionListModel::onSessionsChanged);
        connect(bloc, &ChatBloc::currentSessionIdChanged, this, &SessionListModel::onCurrentChanged);
        connect(bloc, &ChatBloc::sessionDeleted, this, &SessionListModel::onDeleted);
        connect(bloc, &ChatBloc::sessionDeleteFailed, this, &SessionListModel::onDeleteFailed);
    }
    rebuild();
    emit blocChanged();
}

// "id" wins over "session_id". A missing or null "id" falls through to the second key, but one
// that is present and empty does not. With neither, the result is empty, and such a row can be
// neither opened nor removed.
QString SessionListModel::idOf(const QVariantMap &session)
{
    const QVariant id = session.value(QStringLiteral("id"));
    if (present(id))
        return asText(id);
    const QVariant sessionId = session.value(QStringLiteral("session_id"));
    if (present(sessionId))
        return asText(sessionId);
    return {};
}

void SessionListModel::rebuild()
{
    QList<Row> rows;
    if (m_bloc) {
        const QString current = m_bloc->currentSessionId().value_or(QString());
        for (const QVariant &v : m_bloc->sessions()) {
            const QVariantMap s = v.toMap();
            Row r;
            r.id = idOf(s);
            // Rows without an id are always kept, as they cannot be told apart by m_hidden.
            if (!r.id.isEmpty() && m_hidden.contains(r.id))
                continue;
            const QVariant title = s.value(QStringLiteral("title"));
            r.title = present(title) ? asText(title) : S::of().newSession();
            r.messageCount = s.value(QStringLiteral("messageCount")).toInt();
            // No current session also reads as an empty string, so without the first test each row
            // lacking an id would be marked current.
            r.isCurrent = !r.id.isEmpty() && r.id == current;
            rows.append(r);
        }
    }
    // Taken before m_rows is replaced, so that countChanged goes out only when the number of rows
    // differs.
    const int before = count();
    beginResetModel();
    m_rows = rows;
    endResetModel();
    if (before != count())
        emit countChanged();
}

void SessionListModel::onSessionsChanged()
{
    // Deletions the service accepted are in this list already (or it still holds them).
    for (auto it = m_hidden.begin(); it != m_hidden.end();) {
        // Pending entries stay: a list fetched before the deletion went through still holds the
        // session, and its row would flash up again. After sessionDeleted the entry is Done, and
        // the next list clears it.
        if (it.value() == Deletion::Done)
            it = m_hidden.erase(it);
        else
            ++it;
    }
    rebuild();
}

void SessionListModel::onCurrentChanged()
{
    const QString current = m_bloc ? m_bloc->currentSessionId().value_or(QString()) : QString();
    for (int i = 0; i < m_rows.size(); ++i) {
        const bool isCurrent = !m_rows.at(i).id.isEmpty() && m_rows.at(i).id == current;
        // Only rows whose flag flips are reported. A model reset would also be correct but would
        // make the view rebuild its rows.
        if (m_rows.at(i).isCurrent != isCurrent) {
            m_rows[i].isCurrent = isCurrent;
            emit dataChanged(index(i), index(i), {IsCurrentRole});
        }
    }
}

void SessionListModel::onDeleted(const QString &id)
{
    // The test matters because operator[] would insert an entry for a deletion that did not start
    // in this model.
    if (m_hidden.contains(id))
        m_hidden[id] = Deletion::Done;
}

void SessionListModel::onDeleteFailed(const QString &id)
{
    // True only if the id was hidden here. rebuild() takes the order from the bloc, which is how
    // the row regains its position.
    if (m_hidden.remove(id))
        rebuild(); // the refused row comes back in its place
}

int SessionListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SessionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows.at(index.row());
    switch (role) {
    case SessionIdRole: return r.id;
    case TitleRole: return r.title;
    case MessageCountRole: return r.messageCount;
    case IsCurrentRole: return r.isCurrent;
    case CanOpenRole: return !r.id.isEmpty();
    default: return {};
    }
}

QHash<int, QByteArray> SessionListModel::roleNames() const
{
    return {{SessionIdRole, "sessionId"},
            {TitleRole, "title"},
            {MessageCountRole, "messageCount"},
            {IsCurrentRole, "isCurrent"},
            {CanOpenRole, "canOpen"}};
}

bool SessionListModel::open(int row)
{
    if (!m_bloc || row < 0 || row >= m_rows.size() || m_rows.at(row).id.isEmpty())
        return false;
    m_bloc->selectSession(m_rows.at(row).id);
    return true;
}

bool SessionListModel::remove(int row)
{
    if (!m_bloc || row < 0 || row >= m_rows.size() || m_rows.at(row).id.isEmpty())
        return false;
    // A copy, since removeAt() destroys the row that holds the original.
    const QString id = m_rows.at(row).id;
    // Hidden before the bloc is asked: if deleteSession() signals a new list or a failure during
    // the call, the handlers already find the entry.
    m_hidden.insert(id, Deletion::Pending);
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    emit countChanged();
    m_bloc->deleteSession(id);
    return true;
}

// Searches the visible rows only, so a session already hidden by a running deletion gives false
// and is not requested twice.
bool SessionListModel::removeSession(const QString &sessionId)
{
    if (sessionId.isEmpty())
        return false;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == sessionId)
            return remove(int(i));
    }
    return false;
}

} // namespace orv
