/*
 * Moves a file over another with the system's replacing rename and, on failure, puts a message in
 * the caller's string if there is one. Windows gets a second attempt that deletes the target and
 * then renames.
 */
#include "platform/files/file_replace.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

namespace orv::files {

bool replaceFile(const QString &from, const QString &to, QString *error)
{
#ifdef Q_OS_WIN
    const std::wstring src = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring dst = QDir::toNativeSeparators(to).toStdWString();
    // Write-through makes the call return only once the move has reached the disk.
    if (MoveFileExW(src.c_str(), dst.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // A handle without FILE_SHARE_DELETE elsewhere blocks the replacing move; removing the
    // old file first may still work.
    if (QFile::exists(to) && !QFile::remove(to)) {
        if (error)
            *error = QStringLiteral("cannot replace %1").arg(to);
        return false;
    }
    // QFile::rename does not overwrite an existing file, which is why the target had to be removed
    // first.
    if (QFile::rename(from, to))
        return true;
    if (error)
        *error = QStringLiteral("cannot move %1 to %2").arg(from, to);
    return false;
#else
    // POSIX rename replaces an existing target atomically, but fails when the two paths are on
    // different file systems.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = QStringLiteral("cannot move %1 to %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
#endif
}

} // namespace orv::files
