// A download address (and the same bytes as a bare name) through the file-name rule; whatever
// comes out must be a plain name that fits with its temporary suffixes.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "db_helpers/content_file_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString name = orv::contentFileName(input, QStringLiteral("default.db"));
    if (name.isEmpty() || !orv::isPlainContentFileName(name))
        abort();
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String("..")) || name.contains(u':'))
        abort();
    if (name.toUtf8().size() + qsizetype(sizeof(".downloading-journal") - 1) > 255)
        abort();
    orv::isPlainContentFileName(input);
    return 0;
}
