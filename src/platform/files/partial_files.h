#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace orv::files {

// The partial files that downloads of this run are writing. A download claims its partial file
// before it creates it and releases it when it is done with it; only unclaimed partial files
// are ever removed as leftovers. GUI thread only.
class PartialFileClaim
{
public:
    explicit PartialFileClaim(QString path);
    ~PartialFileClaim();
    PartialFileClaim(const PartialFileClaim &) = delete;
    PartialFileClaim &operator=(const PartialFileClaim &) = delete;

private:
    QString m_path;
};

bool isPartialFileClaimed(const QString &path);

// Removes the files of dir whose names end in one of the suffixes, with the SQLite journals
// made beside them ("-journal", "-wal", "-shm"), unless a download of this run claims them: what
// a kill, a crash or a cut during a download left. The folder is listed off the GUI thread.
// Hands back the names removed.
QCoro::Task<QStringList> removeUnclaimedPartialFiles(QString dir, QStringList suffixes);

} // namespace orv::files
