#include "features/ai_chat/bloc/chat_message_model.h"

#include "platform/notify.h"

namespace orv {

ChatMessageModel::ChatMessageModel(QObject *parent) : QAbstractListModel(parent) {}

int ChatMessageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ChatMessageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    const ChatMessage &m = row.message;
    const QVariantMap &p = m.customProperties;
    switch (role) {
    case MessageIdRole: return row.key;
    case TextRole: return m.text;
    case AuthorIdRole: return m.author.id;
    case AuthorNameRole: return m.author.name;
    case CreatedAtRole: return m.createdAt;
    case IsMarkdownRole: return m.isMarkdown;
    case IsStreamingRole: return p.value(QStringLiteral("isStreaming")).toBool();
    case ThinkingProcessRole: return p.value(QStringLiteral("thinkingProcess")).toString();
    case FinalAnswerRole: return p.value(QStringLiteral("finalAnswer")).toString();
    case ReferencesRole: return p.value(QStringLiteral("references")).toMap();
    case StoppedRole: return p.value(QStringLiteral("stopped")).toBool();
    case CustomPropertiesRole: return p;
    default: return {};
    }
}

QHash<int, QByteArray> ChatMessageModel::roleNames() const
{
    return {
        {MessageIdRole, "messageId"},
        {TextRole, "text"},
        {AuthorIdRole, "authorId"},
        {AuthorNameRole, "authorName"},
        {CreatedAtRole, "createdAt"},
        {IsMarkdownRole, "isMarkdown"},
        {IsStreamingRole, "isStreaming"},
        {ThinkingProcessRole, "thinkingProcess"},
        {FinalAnswerRole, "finalAnswer"},
        {ReferencesRole, "references"},
        {StoppedRole, "stopped"},
        {CustomPropertiesRole, "customProperties"},
    };
}

QString ChatMessageModel::keyOf(const ChatMessage &m)
{
    const QString id = m.id();
    if (!id.isEmpty())
        return id;
    return QStringLiteral("%1_%2_%3").arg(m.author.id, QString::number(m.createdAt.toMSecsSinceEpoch()),
                                              QString::number(++m_serial));
}

int ChatMessageModel::indexOf(const QString &id) const
{
    if (id.isEmpty())
        return -1;
    // From the newest: the answer being received is the one updated over and over.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (m_rows.at(i).message.id() == id)
            return i;
    }
    return -1;
}

void ChatMessageModel::noteStreaming(const ChatMessage &m)
{
    if (m.isStreaming() && !m.id().isEmpty())
        assignNotify(this, m_streamingId, m.id(), &ChatMessageModel::streamingMessageIdChanged);
}

void ChatMessageModel::add(const ChatMessage &message)
{
    if (indexOf(message.id()) >= 0)
        return;
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append(Row{keyOf(message), message});
    endInsertRows();
    emit countChanged();
    noteStreaming(message);
}

void ChatMessageModel::update(const ChatMessage &message)
{
    const int row = indexOf(message.id());
    if (row < 0) {
        add(message);
        return;
    }
    m_rows[row].message = message;
    const QModelIndex i = index(row);
    emit dataChanged(i, i);
    noteStreaming(message);
}

void ChatMessageModel::setText(int row, const QString &text)
{
    if (row < 0 || row >= m_rows.size() || m_rows[row].message.text == text)
        return;
    m_rows[row].message.text = text;
    const QModelIndex i = index(row);
    emit dataChanged(i, i, {TextRole});
}

void ChatMessageModel::clear()
{
    if (!m_rows.isEmpty()) {
        beginResetModel();
        m_rows.clear();
        endResetModel();
        emit countChanged();
    }
    assignNotify(this, m_streamingId, QString(), &ChatMessageModel::streamingMessageIdChanged);
}

void ChatMessageModel::stopStreaming(const QString &id)
{
    if (!id.isEmpty() && id == m_streamingId)
        assignNotify(this, m_streamingId, QString(), &ChatMessageModel::streamingMessageIdChanged);
}

QList<ChatMessage> ChatMessageModel::messages() const
{
    QList<ChatMessage> out;
    out.reserve(m_rows.size());
    for (const Row &r : m_rows)
        out.append(r.message);
    return out;
}

std::optional<ChatMessage> ChatMessageModel::find(const QString &id) const
{
    const int row = indexOf(id);
    if (row < 0)
        return std::nullopt;
    return m_rows.at(row).message;
}

} // namespace orv
