/*
 * Counts the claims on each partial file and deletes leftovers that have none. A claim object
 * raises the count for its lifetime; the cleanup lists a folder on another thread, then checks
 * each name against the counts. The table has no lock, so claims and checks must stay on one
 * thread.
 */
#include "platform/files/partial_files.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include "platform/async/off_thread.h"

namespace orv::files {

namespace {

// A path may be claimed more than once (two callers may share one partial file).
QHash<QString, int> &claims()
{
    static QHash<QString, int> c;
    return c;
}

QString key(const QString &path)
{
    // Claims and lookups must share this form: "a/./b" and "a/b" become one key.
    return QDir::cleanPath(QDir(path).absolutePath());
}

const char *const kJournals[] = {"-journal", "-wal", "-shm"};

// The partial file a name belongs to: itself, or the file its journal was made for.
QString partialOf(const QString &name)
{
    // "x.part-wal" gives "x.part", so a claim on the partial file also protects its journals.
    for (const char *journal : kJournals) {
        if (name.endsWith(QLatin1String(journal)))
            return name.chopped(qsizetype(qstrlen(journal)));
    }
    return name;
}

} // namespace

PartialFileClaim::PartialFileClaim(QString path) : m_path(key(path))
{
    ++claims()[m_path];
}

PartialFileClaim::~PartialFileClaim()
{
    auto it = claims().find(m_path);
    // The entry has to go at zero, because isPartialFileClaimed tests only whether the key exists.
    if (it != claims().end() && --it.value() <= 0)
        claims().erase(it);
}

bool isPartialFileClaimed(const QString &path)
{
    return claims().contains(key(path));
}

QCoro::Task<QStringList> removeUnclaimedPartialFiles(QString dir, QStringList suffixes)
{
    QStringList patterns;
    for (const QString &suffix : suffixes) {
        patterns << QLatin1Char('*') + suffix;
        for (const char *journal : kJournals)
            patterns << QLatin1Char('*') + suffix + QLatin1String(journal);
    }
    auto listed = offThread([dir, patterns] { return QDir(dir).entryList(patterns, QDir::Files | QDir::Hidden); });
    const QStringList names = co_await listed;
    QStringList removed;
    for (const QString &name : names) {
        const QString path = QDir(dir).filePath(name);
        // Checked after the wait, so a file claimed during the listing is spared. Nothing suspends
        // between this check and the removal.
        if (isPartialFileClaimed(QDir(dir).filePath(partialOf(name))))
            continue;
        if (QFile::remove(path))
            removed << name;
    }
    co_return removed;
}

} // namespace orv::files
