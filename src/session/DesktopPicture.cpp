#include "session/DesktopPicture.h"

#include "content/KvRegistry.h"
#include "render/KvPicture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int ProgramTimeoutMs = 2000;
// A setting's value is one line; a program printing more than this is not answering the question.
constexpr qint64 MaxProgramOutput = 64 * 1024;
// The desktop's configuration file holds a few sections per screen and activity.
constexpr qint64 MaxPlasmaConfigBytes = 4 * 1024 * 1024;

// The output of a started program, collected as it comes so that no more than MaxBytes is ever
// held: false when the program is missing, fails, runs past the time or prints more.
bool RunProgram(const QString& path, const QStringList& arguments, int timeoutMs, qint64 maxBytes, QByteArray& output)
{
    output.clear();
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(path, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(timeoutMs))
        return false;
    QDeadlineTimer deadline(timeoutMs);
    bool ok = true;
    while (ok && process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired())
            ok = false;
        else if (process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            ok = (output += process.readAllStandardOutput()).size() <= maxBytes;
        else if (process.state() != QProcess::NotRunning)
            // Its output closed but it runs on: nothing more can come to read.
            process.waitForFinished(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    if (!ok) {
        process.kill();
        process.waitForFinished(timeoutMs);
        output.clear();
        return false;
    }
    output += process.readAllStandardOutput();
    if (output.size() > maxBytes || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        output.clear();
        return false;
    }
    return true;
}

// The first line a program prints, or empty when it is not there or fails.
QString ProgramOutput(const QString& program, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    QByteArray output;
    if (path.isEmpty() || !RunProgram(path, arguments, ProgramTimeoutMs, MaxProgramOutput, output))
        return QString();
    return QString::fromUtf8(output).section(QLatin1Char('\n'), 0, 0).trimmed();
}

QString FromGSettings()
{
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
    QByteArray text;
    if (!ReadFileBounded(config, MaxPlasmaConfigBytes, text))
        return QString();
    bool inImage = false;
    for (const QByteArray& raw : text.split('\n')) {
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
    if (text.size() >= 2 && (text.startsWith(QLatin1Char('\'')) || text.startsWith(QLatin1Char('"'))) &&
        text.endsWith(text.front()))
        text = text.mid(1, text.size() - 2);
    if (text.startsWith(QLatin1String("file:")))
        return QUrl(text).toLocalFile();
    return QDir::isAbsolutePath(text) ? text : QString();
}

QString DesktopPictureFile(const TKvRegistry& registry)
{
    const QString named = registry.Value(kvregistry::DesktopKey, kvregistry::WallpaperValue);
    if (!named.isEmpty())
        return named;
    for (QString (*source)() : {FromGSettings, FromXfconf, FromPlasma})
        if (const QString file = source(); !file.isEmpty() && QFileInfo(file).isFile())
            return file;
    return QString();
}

QString DesktopPictureFile()
{
    return DesktopPictureFile(TKvRegistry());
}
