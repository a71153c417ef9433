#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orv {

// What the chat page decides beside the state machine: an answer's reference marks turned into
// links, what a link tap opens, and copying an answer.
class ChatPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ChatPageState(QObject *parent = nullptr);

    // Every "[ID:n]" mark (either bracket kind, either colon, the letters in any case) whose n is
    // a key of the references becomes the link "[📄ID:n](ref:n)"; other marks stay as they are.
    Q_INVOKABLE static QString convertReferencesToLinks(const QString &text, const QVariantMap &references);

    // A tap on a link of an answer: a "ref:" link whose key the references hold opens that
    // reference (referenceOpened); any other link does nothing. Returns whether one opened.
    Q_INVOKABLE bool openLink(const QString &link, const QVariantMap &references);

    // The answer text as stored (marks as the service wrote them) goes to the clipboard.
    Q_INVOKABLE void copyToClipboard(const QString &text);

signals:
    // The reference sheet's content, all plain text; hasDocumentName false: no name line.
    void referenceOpened(const QString &documentName, bool hasDocumentName, const QString &content);
    // The notice after copying ("✅ " and the copied text's notice).
    void copied(const QString &notice);
};

} // namespace orv
