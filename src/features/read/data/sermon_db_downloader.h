#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

#include "platform/network/joined_download.h"

namespace orv {

enum class SermonDbState {
    unavailable, // nothing can be downloaded for the language
    notDownloaded, // an address is known, the file is missing (or not a database)
    ready, // the file is there and no other version is known
    updateAvailable, // the file is there and the server's version differs from the installed one
};

struct SermonDbStatus
{
    SermonDbState state = SermonDbState::unavailable;
    QString version; // the server's version, empty when none is stored
    QString installedVersion; // empty when none is stored
    bool operator==(const SermonDbStatus &) const = default;
};

// Downloads the message text database of a language on demand and tells its state. The
// addresses and versions come from the catalog service's settings, fetched here when the
// application core has not stored them yet.
//
// The working file stays in place until the new one has arrived whole and reads as a message
// database; only then are the connections to it released and the file replaced. One download
// per language runs at a time: a second caller joins it, with its own progress callback.
class SermonDbDownloader
{
public:
    using Progress = std::function<void(double)>;

    static SermonDbDownloader &instance();

    // Fills the message database keys from the catalog service when no Chinese address is
    // stored. Never fails.
    QCoro::Task<> ensureConfig();
    QCoro::Task<SermonDbStatus> status(QString lang);
    // Completes when the new file is in place; fails with a readable error otherwise (the old
    // file and its installed version kept).
    QCoro::Task<> download(QString lang, Progress progress = {});

    bool isDownloading(const QString &lang) const;
    // 0..1 of the running download of the language, or a negative value.
    double downloadProgress(const QString &lang) const;

    // Makes a download refuse a file that is not a message text database.
    static void registerContentChecks();

private:
    SermonDbDownloader();
    static QCoro::Task<> runDownload(QString lang, QString url, Progress report);

    JoinedDownload<QString> m_downloads;
};

} // namespace orv
