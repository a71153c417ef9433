#include "messages_en.h"

namespace orv::intl::messages_en {

namespace {

// Generated from texts_en.json, in ascending order of the keys' character codes.
const MessageLookupByLibrary::Entry kEntries[] = {
#include "generated/intl/texts_en.inc"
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

MessageLookup::MessageLookup() : MessageLookupByLibrary(QStringLiteral("en"), notInlinedMessages()) {}

const MessageLookup &messages()
{
    static const MessageLookup table;
    return table;
}

} // namespace orv::intl::messages_en
