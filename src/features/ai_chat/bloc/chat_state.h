#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

namespace orv {

// What the chat state machine publishes; two states are equal when all five fields are.
struct ChatState
{
    // Session maps as the agent client returns them ("id", "title", "messageCount", ...).
    QVariantList sessions;
    // The session the next question continues; none: the next question starts one.
    std::optional<QString> currentSessionId;
    bool isLoading = false;
    bool isStreaming = false;
    std::optional<QString> error;

    bool operator==(const ChatState &o) const = default;
};

} // namespace orv
