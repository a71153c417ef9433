/*
 * Works out the documents, temporary and audio cache folders and tries to create each one before
 * handing back its path.
 */
#include "platform/folders.h"

#include <QDir>
#include <QStandardPaths>

namespace orv::folders {

namespace {
QString ensured(const QString &path)
{
    // mkpath also succeeds when the folder exists; the path is returned whatever the outcome.
    QDir().mkpath(path);
    return path;
}
} // namespace

QString documentsDir()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::home().filePath(QStringLiteral("Documents"));
    return ensured(docs);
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
