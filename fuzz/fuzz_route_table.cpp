// A location handed to the router (a deep link, a path built from catalog values): matched
// against a table of the router's pattern shapes; parameters must come back as encoded.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "platform/routing/route_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const orv::RouteTable table({
        {QStringLiteral("/"), QStringLiteral("home"), QStringLiteral("Home.qml")},
        {QStringLiteral("/year/:yearId"), QStringLiteral("year"), QStringLiteral("Year.qml")},
        {QStringLiteral("/playlist/:id/:name"), QStringLiteral("list"), QStringLiteral("List.qml")},
        {QStringLiteral("/search"), QStringLiteral("search"), QStringLiteral("Search.qml")},
        {QStringLiteral("/read/:book/:chapter/:verse"), QStringLiteral("read"), QStringLiteral("Read.qml")},
    });
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const orv::RouteMatch m = table.match(input);
    if (m.found() && (m.index < 0 || m.index >= table.routes().size()))
        abort();
    orv::RouteTable::pathOf(input);
    // Any value survives a round trip through one segment.
    const QString built = orv::buildLocation(QStringLiteral("/year/:yearId"), {{QStringLiteral("yearId"), input}});
    const orv::RouteMatch back = table.match(built);
    if (!input.isEmpty() && (back.index != 1 || back.params.value(QStringLiteral("yearId")) != input))
        abort();
    return 0;
}
