#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "features/ai_chat/bloc/chat_message.h"
#include "platform/chat/text_pieces.h"
#include "platform/markdown/markdown_chunks.h"

namespace orv {

// The message list of the chat view, oldest first. Messages are found by their "id" property;
// one without it (a question just sent) is named by its author, creation time and arrival.
// The streaming mark names the answer that is still arriving, for the view's scrolling.
// Each message also has its Markdown as a piece model (role "answerPieces", reference marks
// made links), kept here: while an answer grows only its last piece changes, and the growing
// text itself never passes through the view's bindings. Its thinking is kept as plain-text
// pieces the same way (role "thinkingPieces"). An update reports only the roles whose values
// changed.
class ChatMessageModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a ChatBloc")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString streamingMessageId READ streamingMessageId NOTIFY streamingMessageIdChanged)
public:
    enum Role {
        MessageIdRole = Qt::UserRole + 1,
        TextRole,
        AuthorIdRole,
        AuthorNameRole,
        CreatedAtRole,
        IsMarkdownRole,
        IsStreamingRole,
        ThinkingProcessRole,
        FinalAnswerRole,
        ReferencesRole,
        StoppedRole,
        CustomPropertiesRole,
        AnswerPiecesRole,
        ThinkingPiecesRole,
    };
    Q_ENUM(Role)

    explicit ChatMessageModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    QString streamingMessageId() const { return m_streamingId; }

    // Adds as the newest; a message whose id is already listed is not added again.
    void add(const ChatMessage &message);
    // Replaces the message with the same id in its place, or adds it as the newest.
    void update(const ChatMessage &message);
    // Words the message in this row anew, whatever its id (a failure added below an answer has none).
    void setText(int row, const QString &text);
    void clear();
    // The message with this id no longer streams; nothing happens for another id.
    void stopStreaming(const QString &id);

    QList<ChatMessage> messages() const;
    std::optional<ChatMessage> find(const QString &id) const;
    int indexOf(const QString &id) const;
    const ChatMessage &at(int row) const { return m_rows.at(row).message; }
    // The Markdown pieces the view shows for the message in this row.
    MarkdownChunkModel *piecesAt(int row) const { return m_rows.at(row).pieces; }

    // The text with each reference mark ([ID:n] or 【ID:n】) whose key the references hold made
    // a link "ref:n"; the others stay as written.
    static QString referencesAsLinks(const QString &text, const QVariantMap &references);

signals:
    void countChanged();
    void streamingMessageIdChanged();

private:
    struct Row
    {
        QString key;
        ChatMessage message;
        // Owned by this model; released with their row.
        QPointer<MarkdownChunkModel> pieces;
        QPointer<TextPieceModel> thinking;
    };
    QString keyOf(const ChatMessage &m);
    MarkdownChunkModel *piecesFor(const ChatMessage &m);
    TextPieceModel *thinkingFor(const ChatMessage &m);
    static void release(QList<Row> &rows);
    void noteStreaming(const ChatMessage &m);

    QList<Row> m_rows;
    QString m_streamingId;
    quint64 m_serial = 0;
};

} // namespace orv
