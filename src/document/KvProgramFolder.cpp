#include "KvProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString WithSlash(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString Home()
{
    return qEnvironmentVariable("DORRIMAL_HOME");
}

QString ExecutableFolder()
{
    const QString dir = QCoreApplication::applicationDirPath();
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

// The data folder of an installed program: <prefix>/share/dorrimal beside <prefix>/bin, whatever
// the prefix.
QString InstalledDataFolder()
{
    return QDir::cleanPath(ExecutableFolder() + QStringLiteral("/../share/dorrimal"));
}

bool IsInstalled()
{
    return QFileInfo(InstalledDataFolder()).isDir();
}

} // namespace

QStringList DataFolders()
{
    // The user's own folder comes first, so a language or template put there wins over the
    // program's copy; the program's data is still found behind it, wherever the program is.
    QStringList folders;
    if (!Home().isEmpty())
        folders << WithSlash(Home());
    const QString beside = WithSlash(ExecutableFolder());
    if (!folders.contains(beside))
        folders << beside;
    if (IsInstalled() && !folders.contains(WithSlash(InstalledDataFolder())))
        folders << WithSlash(InstalledDataFolder());
    return folders;
}

QString WritableFolder()
{
    QString folder = Home();
    if (folder.isEmpty()) {
        // An installed program never writes into its bin folder, even where it may (run as root,
        // or installed under the user's home): that folder is shared by every user and program.
        const QFileInfo exe(ExecutableFolder());
        if (!IsInstalled() && exe.isDir() && exe.isWritable())
            folder = exe.absoluteFilePath();
        else
            folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/dorrimal");
    }
    QDir().mkpath(folder);
    return WithSlash(folder);
}

QString FindDataFile(const QString& name)
{
    for (const QString& folder : DataFolders()) {
        const QString path = folder + name;
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}
