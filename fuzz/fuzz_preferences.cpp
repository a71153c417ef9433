// The preferences file as it may be found on disk (edited by hand, cut by a crash): opened,
// then every member read through every typed accessor.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdint>

#include "platform/files/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("preferences.json"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    orv::Preferences prefs(path);
    QStringList keys = QJsonDocument::fromJson(bytes).object().keys();
    keys << QStringLiteral("missing");
    for (const QString &k : keys) {
        prefs.getString(k);
        prefs.getBool(k);
        prefs.getInt(k);
        prefs.getDouble(k);
        prefs.stringOr(k);
    }
    return 0;
}
