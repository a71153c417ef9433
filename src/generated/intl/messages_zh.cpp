#include "messages_zh.h"

namespace orv::intl::messages_zh {

namespace {

// Generated from texts_zh.json, in ascending order of the keys' character codes.
const MessageLookupByLibrary::Entry kEntries[] = {
#include "generated/intl/texts_zh.inc"
};

QHash<QString, QString> notInlinedMessages()
{
    QHash<QString, QString> map;
    map.reserve(std::size(kEntries));
    for (const auto &e : kEntries)
        map.insert(QString::fromUtf16(e.key), QString::fromUtf16(e.text));
    return map;
}

} // namespace

MessageLookup::MessageLookup() : MessageLookupByLibrary(QStringLiteral("zh"), notInlinedMessages()) {}

const MessageLookup &messages()
{
    static const MessageLookup table;
    return table;
}

} // namespace orv::intl::messages_zh
