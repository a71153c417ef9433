#include "features/read/data/read_db_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/pref_keys.h"
#include "db_helpers/content_files.h"
#include "features/bible/services/bible_db_service.h"
#include "platform/files/folders.h"
#include "platform/files/preferences.h"

namespace orv {

namespace {
bool isEn(const QString &lang)
{
    return lang == QLatin1String("en");
}
bool kjv(const QString &version)
{
    return version == QLatin1String("kjv");
}

std::optional<QString> ifPresent(const QString &path)
{
    if (ReadDbPaths::isDatabaseFile(path))
        return path;
    return std::nullopt;
}
} // namespace

QString ReadDbPaths::sermonDefaultName(const QString &lang)
{
    return isEn(lang) ? QStringLiteral("message-en.db") : QStringLiteral("message-zh.db");
}

QString ReadDbPaths::crossrefsDefaultName()
{
    return QStringLiteral("message-crossrefs.db");
}

QString ReadDbPaths::bibleDefaultName(const QString &version)
{
    return kjv(version) ? QStringLiteral("bible-kjv.db") : QStringLiteral("bible-ckjv.db");
}

QString ReadDbPaths::_fileNameFromPref(const QString &key, const QString &defaultName)
{
    const std::optional<QString> stored = Preferences::instance().getString(key);
    if (!stored || !stored->toLower().endsWith(QLatin1String(".db")))
        return defaultName;
    // The foundation's rule decodes the last segment and refuses anything that is not a plain
    // name in the documents folder ("..", separators, our own databases).
    return contentFileName(*stored, defaultName);
}

QString ReadDbPaths::_docFile(const QString &fileName)
{
    return QDir(folders::documentsDir()).filePath(fileName);
}

bool ReadDbPaths::isDatabaseFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

QString ReadDbPaths::sermonFile(const QString &lang)
{
    return _docFile(_fileNameFromPref(PrefKey::messageUrl(lang), sermonDefaultName(lang)));
}

// The cross-reference and Bible files are downloaded (at start-up, by the Bible page) under
// the foundation's name for their address; they are looked for under that same name, or an
// address with a query after ".db" would download one file and look for another.
QString ReadDbPaths::crossrefsFile()
{
    const QString path =
        contentFilePath(Preferences::instance().stringOr(PrefKey::messageCroUrl), crossrefsDefaultName());
    return path.isEmpty() ? _docFile(crossrefsDefaultName()) : path;
}

QString ReadDbPaths::bibleFile(const QString &version)
{
    const QString path = BibleDbService::filePath(kjv(version) ? QStringLiteral("kjv") : QStringLiteral("ckjv"));
    return path.isEmpty() ? _docFile(bibleDefaultName(version)) : path;
}

std::optional<QString> ReadDbPaths::sermonPath(const QString &lang)
{
    return ifPresent(sermonFile(lang));
}

std::optional<QString> ReadDbPaths::crossrefsPath()
{
    return ifPresent(crossrefsFile());
}

std::optional<QString> ReadDbPaths::biblePath(const QString &version)
{
    return ifPresent(bibleFile(version));
}

} // namespace orv
