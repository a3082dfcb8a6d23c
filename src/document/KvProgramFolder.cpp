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

} // namespace

QStringList DataFolders()
{
    if (!Home().isEmpty())
        return {WithSlash(Home())};
    QStringList folders{WithSlash(ExecutableFolder())};
    const QString installed = QDir::cleanPath(ExecutableFolder() + QStringLiteral("/../share/dorrimal"));
    if (QFileInfo(installed).isDir())
        folders << WithSlash(installed);
    return folders;
}

QString WritableFolder()
{
    QString folder = Home();
    if (folder.isEmpty()) {
        const QFileInfo exe(ExecutableFolder());
        if (exe.isDir() && exe.isWritable())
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
