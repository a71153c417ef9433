/*
 * Keeps the chat's messages as list rows and turns each change into the narrowest signal a view
 * needs. A new message goes through add, which builds its key and two piece models before the row
 * appears; a repeated id goes through update, which compares old and new states, refreshes the
 * pieces affected and then reports the changed roles. Both finish by moving the streaming mark if
 * the message is streaming, while only stopStreaming and clear take it away. Lookups by id all go
 * through indexOf, so messages without an id are reachable only by row.
 */
#include "features/ai_chat/bloc/chat_message_model.h"

#include "platform/views/notify.h"

#include <QRegularExpression>

namespace orv {

namespace {

// The text the answer pieces are built from, which depends on the references as well as on the
// message text.
QString shownMarkdown(const ChatMessage &m)
{
    return ChatMessageModel::referencesAsLinks(m.text, m.customProperties.value(QStringLiteral("references")).toMap());
}

// The roles whose values differ between two states of one message.
QList<int> changedRoles(const ChatMessage &a, const ChatMessage &b)
{
    using R = ChatMessageModel::Role;
    // The two piece roles are left out because a row keeps the same piece models through an
    // update, and those models are changed in place. The message id is left out because update
    // pairs messages by equal id.
    QList<int> roles;
    const auto prop = [&](const char *name) {
        const QString key = QString::fromLatin1(name);
        return a.customProperties.value(key) != b.customProperties.value(key);
    };
    if (a.text != b.text)
        roles << R::TextRole;
    if (a.author.id != b.author.id)
        roles << R::AuthorIdRole;
    if (a.author.name != b.author.name)
        roles << R::AuthorNameRole;
    if (a.createdAt != b.createdAt)
        roles << R::CreatedAtRole;
    if (a.isMarkdown != b.isMarkdown)
        roles << R::IsMarkdownRole;
    if (prop("isStreaming"))
        roles << R::IsStreamingRole;
    if (prop("thinkingProcess"))
        roles << R::ThinkingProcessRole;
    if (prop("finalAnswer"))
        roles << R::FinalAnswerRole;
    if (prop("references"))
        roles << R::ReferencesRole;
    if (prop("stopped"))
        roles << R::StoppedRole;
    // Accompanies every single-property role above, since the whole map is a role too: a change of
    // "stopped" alone yields StoppedRole and CustomPropertiesRole.
    if (a.customProperties != b.customProperties)
        roles << R::CustomPropertiesRole;
    return roles;
}

} // namespace

QString ChatMessageModel::referencesAsLinks(const QString &text, const QVariantMap &references)
{
    if (references.isEmpty())
        return text;
    // Accepts ASCII or full-width brackets and colon, in any mix, and either letter case. The
    // digits are captured as text, so "[ID:02]" looks up the key "02", not "2".
    static const QRegularExpression mark(QStringLiteral("[\\[【][Ii][Dd][：:](\\d+)[\\]】]"));
    QString out;
    out.reserve(text.size() + 32);
    // End of the last mark handled; the text between marks is copied from here. With only the key
    // "2" held, "a [ID:2] b [ID:9]" becomes "a [📄ID:2](ref:2) b [ID:9]".
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = mark.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString digits = m.captured(1);
        out += QStringView(text).mid(last, m.capturedStart() - last);
        if (references.contains(digits))
            out += QStringLiteral("[📄ID:%1](ref:%1)").arg(digits);
        else
            out += m.captured(0);
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

ChatMessageModel::ChatMessageModel(QObject *parent) : QAbstractListModel(parent) {}

int ChatMessageModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a row has no children, so a valid parent counts zero.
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
    // A property that isn't set reads as an invalid QVariant, so this and the property roles below
    // give false, an empty string or an empty map.
    case IsStreamingRole: return p.value(QStringLiteral("isStreaming")).toBool();
    case ThinkingProcessRole: return p.value(QStringLiteral("thinkingProcess")).toString();
    case FinalAnswerRole: return p.value(QStringLiteral("finalAnswer")).toString();
    case ReferencesRole: return p.value(QStringLiteral("references")).toMap();
    case StoppedRole: return p.value(QStringLiteral("stopped")).toBool();
    case CustomPropertiesRole: return p;
    case AnswerPiecesRole: return QVariant::fromValue<QObject *>(row.pieces.data());
    case ThinkingPiecesRole: return QVariant::fromValue<QObject *>(row.thinking.data());
    default: return {};
    }
}

QHash<int, QByteArray> ChatMessageModel::roleNames() const
{
    return {
        {MessageIdRole, "messageId"},       {TextRole, "text"},
        {AuthorIdRole, "authorId"},         {AuthorNameRole, "authorName"},
        {CreatedAtRole, "createdAt"},       {IsMarkdownRole, "isMarkdown"},
        {IsStreamingRole, "isStreaming"},   {ThinkingProcessRole, "thinkingProcess"},
        {FinalAnswerRole, "finalAnswer"},   {ReferencesRole, "references"},
        {StoppedRole, "stopped"},           {CustomPropertiesRole, "customProperties"},
        {AnswerPiecesRole, "answerPieces"},  {ThinkingPiecesRole, "thinkingPieces"},
    };
}

QString ChatMessageModel::keyOf(const ChatMessage &m)
{
    const QString id = m.id();
    if (!id.isEmpty())
        return id;
    // The serial keeps keys apart when one author has two messages in the same millisecond. The
    // key is made once, in add, and stored with the row, because calling this again would give a
    // different one.
    return QStringLiteral("%1_%2_%3")
        .arg(m.author.id, QString::number(m.createdAt.toMSecsSinceEpoch()), QString::number(++m_serial));
}

int ChatMessageModel::indexOf(const QString &id) const
{
    // An empty id matches nothing, so two messages without ids are never taken for the same one:
    // add appends both, and update falls back to add.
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
    // Only sets the mark. A message that isn't streaming leaves it alone, so storing a finished
    // message doesn't by itself end the marking.
    if (m.isStreaming() && !m.id().isEmpty())
        assignNotify(this, m_streamingId, m.id(), &ChatMessageModel::streamingMessageIdChanged);
}

MarkdownChunkModel *ChatMessageModel::piecesFor(const ChatMessage &m)
{
    // Parented to the model, so pieces still in a row are destroyed with it at the latest.
    auto *pieces = new MarkdownChunkModel(this);
    pieces->setMarkdown(shownMarkdown(m));
    return pieces;
}

TextPieceModel *ChatMessageModel::thinkingFor(const ChatMessage &m)
{
    auto *pieces = new TextPieceModel(this);
    pieces->setText(m.customProperties.value(QStringLiteral("thinkingProcess")).toString());
    return pieces;
}

void ChatMessageModel::release(QList<Row> &rows)
{
    // Later: a view may still hold a row's pieces until it has heard of the change.
    for (Row &r : rows) {
        // The QPointer is null if the piece model has already been destroyed.
        if (r.pieces)
            r.pieces->deleteLater();
        if (r.thinking)
            r.thinking->deleteLater();
    }
}

void ChatMessageModel::add(const ChatMessage &message)
{
    if (indexOf(message.id()) >= 0)
        return;
    const int row = int(m_rows.size());
    // The row must be appended between the begin and end calls, at the index announced;
    // countChanged follows once the new count can be read.
    beginInsertRows({}, row, row);
    m_rows.append(Row{keyOf(message), message, piecesFor(message), thinkingFor(message)});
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
    Row &r = m_rows[row];
    // Compared before the stored message is overwritten, as afterwards both sides would be equal.
    const QList<int> roles = changedRoles(r.message, message);
    // References count too: when they arrive after the text, a mark such as "[ID:2]" already shown
    // has to become a link though the text is the same.
    const bool shownChanged = roles.contains(TextRole) || roles.contains(ReferencesRole);
    r.message = message;
    if (shownChanged && r.pieces)
        r.pieces->setMarkdown(shownMarkdown(message));
    if (roles.contains(ThinkingProcessRole) && r.thinking)
        r.thinking->setText(message.customProperties.value(QStringLiteral("thinkingProcess")).toString());
    // The pieces are already up to date here, so a view reacting to dataChanged reads matching
    // text and pieces. An identical message emits nothing.
    if (!roles.isEmpty()) {
        const QModelIndex i = index(row);
        emit dataChanged(i, i, roles);
    }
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
        // The rows are moved out within the reset and released only after it, so the model is
        // already empty when views read it again and the old pieces outlive the reset.
        QList<Row> gone = std::exchange(m_rows, {});
        endResetModel();
        release(gone);
        emit countChanged();
    }
    // Runs for an empty list as well, so no mark survives a clear.
    assignNotify(this, m_streamingId, QString(), &ChatMessageModel::streamingMessageIdChanged);
}

void ChatMessageModel::stopStreaming(const QString &id)
{
    // The comparison keeps a late stop for an earlier answer from clearing the mark of a newer
    // one. The message's own "isStreaming" property is untouched and changes only through update.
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
    // Returned as a copy, so a caller can alter it and pass it to update, which still sees the old
    // state to compare with.
    return m_rows.at(row).message;
}

} // namespace orv
