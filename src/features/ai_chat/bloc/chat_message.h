#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include "features/ai_chat/bloc/chat_user.h"

namespace orv {

// One message of the conversation as the chat view draws it. Its custom properties hold "id",
// "isStreaming", "thinkingProcess", "finalAnswer", "references" and "stopped" where set.
struct ChatMessage
{
    QString text;
    ChatUser author;
    QDateTime createdAt;
    bool isMarkdown = true;
    QVariantMap customProperties;

    // The "id" property; empty for a question the user has just sent.
    QString id() const { return customProperties.value(QStringLiteral("id")).toString(); }
    bool isStreaming() const { return customProperties.value(QStringLiteral("isStreaming")).toBool(); }
    bool operator==(const ChatMessage &o) const
    {
        return text == o.text && author == o.author && createdAt == o.createdAt && isMarkdown == o.isMarkdown
               && customProperties == o.customProperties;
    }
};

} // namespace orv
