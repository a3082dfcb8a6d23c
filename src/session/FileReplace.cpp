#include "session/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// prj.tmp, then prj1.tmp … up to this number.
constexpr int MaxTempNumber = 9999;

// The extension of the file name part, from its last dot; empty without one.
QString ExtensionOf(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

bool KvPathTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString KvBackupFileName(const QString& fileName)
{
    const QString ext = ExtensionOf(fileName);
    if (ext.isEmpty())
        return fileName;
    return fileName.left(fileName.size() - ext.size()) + QLatin1String(".~") + ext.mid(1);
}

bool KvIsBackupFileName(const QString& fileName)
{
    return ExtensionOf(fileName).contains(QLatin1Char('~'));
}

QString KvFreeTempName(const QString& folder)
{
    const QDir dir(folder);
    QString candidate = dir.filePath(QStringLiteral("prj.tmp"));
    for (int i = 1; KvPathTaken(candidate); ++i) {
        if (i > MaxTempNumber)
            return QString();
        candidate = dir.filePath(QStringLiteral("prj%1.tmp").arg(i));
    }
    return candidate;
}

bool KvCompleteOnDisk(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() <= 0)
        return false;
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // File systems that cannot sync (EINVAL) keep nothing back to report.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
#else
    return true;
#endif
}

void KvSyncFolder(const QString& folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

bool KvRenameFile(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool KvReplaceFile(const QString& temp, const QString& file, const QString& backupName,
                   const TKvRenameFile& rename)
{
    const QString folder = QFileInfo(file).absolutePath();
    const bool fileExists = KvPathTaken(file);
    if (fileExists && !QFileInfo(file).isFile())
        return false; // never move a folder that happens to carry the name
    const QString backup = backupName == file ? QString() : backupName;

    if (backup.isEmpty() || !fileExists) {
        if (!rename(temp, file))
            return false;
        KvSyncFolder(folder);
        return true;
    }

    // The previous backup waits under a free name until the new file is in place, so that any
    // failure below can put every file back.
    QString previousBackup;
    if (KvPathTaken(backup)) {
        if (!QFileInfo(backup).isFile())
            return false;
        previousBackup = KvFreeTempName(folder);
        if (previousBackup.isEmpty() || !rename(backup, previousBackup))
            return false;
    }
    if (!rename(file, backup)) {
        if (!previousBackup.isEmpty())
            rename(previousBackup, backup);
        return false;
    }
    if (!rename(temp, file)) {
        rename(backup, file);
        if (!previousBackup.isEmpty())
            rename(previousBackup, backup);
        return false;
    }
    if (!previousBackup.isEmpty())
        QFile::remove(previousBackup);
    KvSyncFolder(folder);
    return true;
}
