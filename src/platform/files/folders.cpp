#include "platform/files/folders.h"

#include <QDir>
#include <QStandardPaths>

namespace orv::folders {

namespace {
QString ensured(const QString &path)
{
    QDir().mkpath(path);
    return path;
}
} // namespace

QString documentsDir()
{
    // Every database open asks for this folder, and on Linux finding it reads the user-dirs file:
    // it is looked up again only when the home or configuration folder it comes from changes.
    struct Found
    {
        QByteArray home, config;
        QString docs;
    };
    static thread_local Found found;
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    if (found.docs.isEmpty() || home != found.home || config != found.config) {
        QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (docs.isEmpty())
            docs = QDir::home().filePath(QStringLiteral("Documents"));
        found = {home, config, docs};
    }
    return ensured(found.docs);
}

QString temporaryDir()
{
    return ensured(QDir(QDir::tempPath()).filePath(QStringLiteral("orvella")));
}

QString audioCacheDir()
{
    return ensured(QDir(temporaryDir()).filePath(QStringLiteral("audio-cache")));
}

} // namespace orv::folders
