#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

#include "view/play/widgets/lyric_file_error.h"

namespace orv {

// The lyric files of the player screens, kept in the temporary folder under the item's category
// and number ("message-zh-12.lrc", hymn translations "…-tran.lrc"). Downloads replace a file only
// once the new body has arrived whole, and announce it, so every page showing that item can
// read the fresh text.
class LyricFileCache : public QObject
{
    Q_OBJECT
public:
    static LyricFileCache &instance();

    // The file for an item; none when category or number is empty or could leave the folder.
    static std::optional<QString> mainFile(const QString &category, const QString &number);
    static std::optional<QString> translationFile(const QString &category, const QString &number);

    // The file as UTF-8 text, read off the GUI thread. Throws LyricFileError when the file is
    // missing, unreadable or not UTF-8.
    static QCoro::Task<QString> read(QString path);

    // The most a lyric file download takes: hundreds of times a long sermon's timed text.
    static constexpr qint64 kMaxFileBytes = 16LL * 1024 * 1024;

    // Fetches an http(s) address into `path`. Throws (HttpError, LyricFileError) and leaves the
    // old file untouched on any failure: a bad status, a cut body, a body past kMaxFileBytes,
    // an unusable address.
    QCoro::Task<> download(QString url, QString path);

signals:
    void stored(const QString &path);

private:
    LyricFileCache() = default;
};

} // namespace orv
