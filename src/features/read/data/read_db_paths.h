#pragma once

#include <QString>

#include <optional>

namespace orv {

// The one place that turns a message language or a Bible version into the path of its content
// database in the documents folder, and says whether that file is there. Any language but "en"
// is "zh"; any version but "kjv" is "ckjv".
class ReadDbPaths
{
public:
    static QString sermonDefaultName(const QString &lang);
    static QString crossrefsDefaultName();
    static QString bibleDefaultName(const QString &version);

    // The full path when the file is there and is an SQLite database (a 0-byte file or a saved
    // error page counts as missing); none otherwise.
    static std::optional<QString> sermonPath(const QString &lang);
    static std::optional<QString> crossrefsPath();
    static std::optional<QString> biblePath(const QString &version);

    // Where the file would be, present or not.
    static QString sermonFile(const QString &lang);
    static QString crossrefsFile();
    static QString bibleFile(const QString &version);

    // The message file's name from the address stored under the key: its last path segment when the whole
    // address ends in ".db" (any case) and the segment is a plain file name, else the default.
    static QString _fileNameFromPref(const QString &key, const QString &defaultName);
    static QString _docFile(const QString &fileName);
    // Whether the file exists and starts with the SQLite header.
    static bool isDatabaseFile(const QString &path);
};

} // namespace orv
