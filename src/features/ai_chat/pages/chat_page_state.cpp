/*
 * Prepares reference links for the chat page and answers taps on them, and copies answers. It
 * keeps no state: each call works on its arguments, and openLink() and copyToClipboard() report
 * through signals. The links that convertReferencesToLinks() makes come back to openLink(), so
 * both need the same references and the same "ref:" prefix.
 */
#include "features/ai_chat/pages/chat_page_state.h"

#include "features/ai_chat/bloc/chat_message_model.h"
#include "features/ai_chat/data/api_service.h"
#include "generated/l10n.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orv {

ChatPageState::ChatPageState(QObject *parent) : QObject(parent) {}

QString ChatPageState::convertReferencesToLinks(const QString &text, const QVariantMap &references)
{
    return ChatMessageModel::referencesAsLinks(text, references);
}

bool ChatPageState::openLink(const QString &link, const QVariantMap &references)
{
    static const QString prefix = QStringLiteral("ref:");
    if (!link.startsWith(prefix))
        return false;
    // "ref:3" gives the key "3".
    const QString key = link.mid(prefix.size());
    const QVariant chunkValue = references.value(key);
    if (!chunkValue.isValid())
        return false;
    // A value that is no map becomes an empty one, so the reference still opens, with no name and
    // the "no content" text.
    const QVariantMap chunk = chunkValue.toMap();
    const QVariant name = chunk.value(QStringLiteral("document_name"));
    const QVariant content = chunk.value(QStringLiteral("content"));
    const bool hasName = name.isValid() && !name.isNull();
    const bool hasContent = content.isValid() && !content.isNull();
    emit referenceOpened(hasName ? AiApiService::text(QCborValue::fromVariant(name)) : QString(), hasName,
                         hasContent ? AiApiService::text(QCborValue::fromVariant(content)) : S::of().NoContent());
    return true;
}

void ChatPageState::copyToClipboard(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    emit copied(QStringLiteral("✅ ") + S::of().CopyClipboard());
}

} // namespace orv
