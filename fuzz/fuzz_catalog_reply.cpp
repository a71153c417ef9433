// A reply of the catalog service: as a message catalog, as the hymn catalog, and as the
// settings reply (the object under "data", every field the check reads).
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdint>
#include <exception>

#include "db_helpers/catalog_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    // The catalog tables' columns, and one no item names.
    const QStringList columns{"id",  "category", "number", "title",  "artist", "album", "license",
                              "artUri", "url",   "hymnPic", "lyric1", "lyric2", "other"};
    for (const QString &category : {QStringLiteral("message-zh"), QString()}) {
        try {
            orv::CatalogReply::rows(body, category, columns);
        } catch (const std::exception &) {}
    }
    const QJsonObject settings = QJsonDocument::fromJson(body).object().value(QLatin1String("data")).toObject();
    for (const char *field : {"aiBaseUrl", "agentId", "bibleImg", "bibleArtist", "message"}) {
        try {
            orv::CatalogReply::requiredText(settings, field);
        } catch (const std::exception &) {}
    }
    for (const char *field :
         {"messageZhVer", "messageZhUrl", "messageEnVer", "messageCrossrefsUrl", "ckjvBibleVer", "kjvBibleUrl"}) {
        for (bool numbers : {true, false}) {
            try {
                orv::CatalogReply::optionalText(settings, field, numbers);
            } catch (const std::exception &) {}
        }
    }
    return 0;
}
