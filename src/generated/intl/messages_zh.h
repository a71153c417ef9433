#pragma once

#include "message_lookup.h"

namespace orv::intl::messages_zh {

// The Chinese texts by message key.
class MessageLookup final : public MessageLookupByLibrary
{
public:
    MessageLookup();
};

// The Chinese table, built on first use and kept until the process ends.
const MessageLookup &messages();

} // namespace orv::intl::messages_zh
