/*
 * Finds the image file of the desktop's current wallpaper. A wallpaper stored in the program's
 * registry wins. Otherwise the gsettings schemas, then Xfce's xfconf, then Plasma's applet config
 * file are asked in turn. Each answer goes through DesktopSettingToFile, which turns quoted values
 * and file URLs into an absolute local path. From the desktop sources, only a path naming an
 * existing regular file is returned, and empty means none was found. ProgramOutput runs the helper
 * tools with a timeout and keeps only the first line they print.
 */
#include "KvDesktopPicture.h"

#include "content/KvRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Bound in milliseconds for each wait on a helper: one wait for the run and one more after a kill,
// so a hung tool costs at most about four seconds.
constexpr int ProgramTimeoutMs = 2000;

// The first line a program prints, or empty when it is not there or fails.
QString ProgramOutput(const QString& program, const QStringList& arguments)
{
    // findExecutable searches PATH, so a tool this desktop lacks gives empty before any process is
    // started.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return QString();
    QProcess process;
    process.start(path, arguments, QIODevice::ReadOnly);
    // On timeout the child is killed and waited for again before returning, so the QProcess is not
    // destroyed with its child still running.
    if (!process.waitForFinished(ProgramTimeoutMs)) {
        process.kill();
        process.waitForFinished(ProgramTimeoutMs);
        return QString();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    // gsettings prints a quoted value here; the quotes are left for DesktopSettingToFile to strip.
    return QString::fromUtf8(process.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

QString FromGSettings()
{
    // Schemas are tried in this order and the first usable path wins; an unknown schema makes
    // gsettings fail, which ProgramOutput turns into empty.
    const struct {
        const char* Schema;
        const char* Key;
    } settings[] = {{"org.gnome.desktop.background", "picture-uri"},
                    {"org.cinnamon.desktop.background", "picture-uri"},
                    {"org.mate.background", "picture-filename"}};
    for (const auto& s : settings) {
        const QString file = DesktopSettingToFile(
            ProgramOutput(QStringLiteral("gsettings"), {QStringLiteral("get"), QString::fromLatin1(s.Schema),
                                                        QString::fromLatin1(s.Key)}));
        if (!file.isEmpty())
            return file;
    }
    return QString();
}

QString FromXfconf()
{
    // "-l" lists property paths; the one found must end in /last-image or Xfce contributes
    // nothing.
    const QString list = ProgramOutput(QStringLiteral("xfconf-query"), {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"),
                                                                         QStringLiteral("-l")});
    // Only the first line is read: the first monitor's first workspace is listed first.
    if (!list.endsWith(QLatin1String("/last-image")))
        return QString();
    return DesktopSettingToFile(ProgramOutput(
        QStringLiteral("xfconf-query"), {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"), list}));
}

QString FromPlasma()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc");
    QFile file(config);
    // A missing, unreadable or larger than 4 MiB file yields empty, and nothing is parsed.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * 1024 * 1024)
        return QString();
    // Each section header resets inImage, so only Image= lines inside the image wallpaper's
    // General group are taken.
    bool inImage = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inImage = line.contains(QLatin1String("[Wallpaper][org.kde.image][General]"));
        else if (inImage && line.startsWith(QLatin1String("Image=")))
            if (const QString f = DesktopSettingToFile(line.mid(6)); !f.isEmpty())
                return f;
    }
    return QString();
}

} // namespace

QString DesktopSettingToFile(const QString& value)
{
    QString text = value.trimmed();
    // Strips one pair of matching outer quotes, such as 'x' or "x"; a lone or mismatched quote
    // stays and then fails the absolute-path test.
    if (text.size() >= 2 && (text.startsWith(QLatin1Char('\'')) || text.startsWith(QLatin1Char('"'))) &&
        text.endsWith(text.front()))
        text = text.mid(1, text.size() - 2);
    // file: URLs become local paths through QUrl, which decodes percent escapes; any other text
    // counts only if it is already absolute, so a relative name gives empty.
    if (text.startsWith(QLatin1String("file:")))
        return QUrl(text).toLocalFile();
    return QDir::isAbsolutePath(text) ? text : QString();
}

QString DesktopPictureFile(const TKvRegistry& registry)
{
    // A wallpaper named in the registry is returned as it is, without checking that the file
    // exists.
    const QString named = registry.Value(kvregistry::DesktopKey, kvregistry::WallpaperValue);
    if (!named.isEmpty())
        return named;
    // A path that names no regular file is skipped, and the next source is asked.
    for (QString (*source)() : {FromGSettings, FromXfconf, FromPlasma})
        if (const QString file = source(); !file.isEmpty() && QFileInfo(file).isFile())
            return file;
    return QString();
}

// Reads the wallpaper setting from a freshly constructed default registry.
QString DesktopPictureFile()
{
    return DesktopPictureFile(TKvRegistry());
}
