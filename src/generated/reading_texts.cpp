// The accessors, one per key, are generated from the reading texts' data files into
// reading_texts_accessors.cpp.
#include "generated/reading_texts.h"

#include "generated/intl/message_lookup.h"

namespace orv {

namespace {

using Entry = intl::MessageLookupByLibrary::Entry;

// Generated from reading_en.json and reading_zh.json, in ascending order of the keys' character codes.
const Entry kEnglish[] = {
#include "generated/intl/reading_en.inc"
};
const Entry kChinese[] = {
#include "generated/intl/reading_zh.inc"
};

template <std::size_t N>
QVariantMap textsOf(const Entry (&entries)[N])
{
    QVariantMap map;
    for (const Entry &e : entries)
        map.insert(QString::fromUtf16(e.key), QString::fromUtf16(e.text));
    return map;
}

} // namespace

const ReadingTexts &ReadingTexts::of(bool en)
{
    static const ReadingTexts enTexts(textsOf(kEnglish));
    static const ReadingTexts zhTexts(textsOf(kChinese));
    return en ? enTexts : zhTexts;
}

} // namespace orv
