#pragma once

#include "message_lookup.h"

namespace orv::intl::messages_en {

// The English texts by message key.
class MessageLookup final : public MessageLookupByLibrary
{
public:
    MessageLookup();
};

// The English table, built on first use and kept until the process ends.
const MessageLookup &messages();

} // namespace orv::intl::messages_en
