/*
 * Parses an INI-style file once, at construction, into a map from normalised key paths to maps of
 * lower-cased value names and their values, and answers every lookup from that map. Section lines
 * choose which inner map the following "name=value" lines fill. OpenKeyReadOnly stores a current
 * key for ValueExists and ReadString, while Value looks up a key and a name in one call. The free
 * functions read fixed key and value names through Value and turn the answers into folder and
 * program paths.
 */
#include "KvRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace {

// A registry file is a few lines of settings; anything larger is not one.
constexpr qint64 MaxRegistryFileBytes = 1024 * 1024;

// Removes one pair of double quotes and the escapes \\ and \" inside them; text without quotes
// is taken as it is (folder names keep their backslashes).
QString Unquote(const QString& text)
{
    // The text is trimmed before the quote test, so a lone '"' (size 1) comes back unchanged.
    const QString t = text.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('"')) || !t.endsWith(QLatin1Char('"')))
        return t;
    QString out;
    out.reserve(t.size());
    for (qsizetype i = 1; i < t.size() - 1; ++i) {
        QChar c = t[i];
        // The escaped character must still lie inside the quotes, so the closing quote is never
        // consumed and a backslash just before it stays as it is.
        if (c == QLatin1Char('\\') && i + 1 < t.size() - 1 &&
            (t[i + 1] == QLatin1Char('\\') || t[i + 1] == QLatin1Char('"')))
            c = t[++i];
        out += c;
    }
    return out;
}

QString WithSlash(const QString& folder)
{
    // An empty folder stays empty so that callers can still tell "not set"; either kind of
    // separator counts as trailing.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

} // namespace

TKvRegistry::TKvRegistry(const QString& fileName)
{
    // Load's result is not checked: a failure leaves FKeys empty.
    Load(fileName.isEmpty() ? RegistryFileName() : fileName);
}

QString TKvRegistry::NormalizeKey(const QString& key)
{
    // For example, "\HKCU\Software\\X\" yields the segments HKCU, Software and X, and so
    // "software\x". Empty segments are skipped here, and segments made only of spaces are removed
    // after trimming.
    QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (QString& p : parts)
        p = p.trimmed().toLower();
    parts.removeAll(QString());
    // The root is dropped only as the first segment, after lower-casing.
    if (!parts.isEmpty() && (parts.front() == QLatin1String("hkey_current_user") || parts.front() == QLatin1String("hkcu")))
        parts.removeFirst();
    return parts.join(QLatin1Char('\\'));
}

bool TKvRegistry::Load(const QString& fileName)
{
    QFile file(fileName);
    // A file over the cap is refused before reading. The read cap also bounds the read if the file
    // grows after the size check.
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > MaxRegistryFileBytes)
        return false;
    const QByteArray bytes = file.read(MaxRegistryFileBytes);
    // Value lines before the first section header have no section and are dropped.
    QHash<QString, QString>* section = nullptr;
    for (const QByteArray& rawLine : bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Headers that normalise alike, such as "[HKCU\A]" and "[a]", share one map, so their
            // values merge.
            section = &FKeys[NormalizeKey(line.mid(1, line.size() - 2))];
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The split is on the first '=', so a value may itself contain '='. A line that starts
        // with '=' has no name and is skipped.
        if (!section || eq <= 0)
            continue;
        QString name = Unquote(line.left(eq));
        // A quoted "@" also unquotes to @, so both forms name the key's default value.
        if (name == QLatin1String("@"))
            name.clear();
        const QString key = name.toLower();
        if (!section->contains(key))
            section->insert(key, Unquote(line.mid(eq + 1)));
    }
    return true;
}

bool TKvRegistry::OpenKeyReadOnly(const QString& key)
{
    // The previous key is closed first, so a failed open leaves no key open.
    CloseKey();
    const QString k = NormalizeKey(key);
    if (!FKeys.contains(k))
        return false;
    FOpenKey = k;
    FKeyOpen = true;
    return true;
}

void TKvRegistry::CloseKey()
{
    FOpenKey.clear();
    FKeyOpen = false;
}

bool TKvRegistry::KeyExists(const QString& key) const
{
    return FKeys.contains(NormalizeKey(key));
}

bool TKvRegistry::ValueExists(const QString& name) const
{
    return FKeyOpen && FKeys.value(FOpenKey).contains(name.toLower());
}

QString TKvRegistry::ReadString(const QString& name) const
{
    return FKeyOpen ? FKeys.value(FOpenKey).value(name.toLower()) : QString();
}

QString TKvRegistry::Value(const QString& key, const QString& name) const
{
    return FKeys.value(NormalizeKey(key)).value(name.toLower());
}

QString RegistryFileName()
{
    const QString home = qEnvironmentVariable("DORRIMAL_HOME");
    if (!home.isEmpty())
        return QDir(home).filePath(QStringLiteral("registry.ini"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/dorrimal/registry.ini");
}

QString SiblingProductFolder(const TKvRegistry& registry)
{
    using namespace kvregistry;
    // Fallback order: the install value, then the sibling's own path setting, then the other
    // edition's install value.
    QString folder = registry.Value(InstallKey, SiblingInstallValue);
    if (folder.isEmpty())
        folder = registry.Value(SiblingKey, SiblingPathValue);
    if (folder.isEmpty())
        folder = registry.Value(InstallKey, SiblingOtherEditionValue);
    return WithSlash(folder);
}

QString SiblingProductFolder()
{
    // Each call without a registry reads the file again.
    return SiblingProductFolder(TKvRegistry());
}

QString SiblingOtherEditionFolder(const TKvRegistry& registry)
{
    return WithSlash(registry.Value(kvregistry::InstallKey, kvregistry::SiblingOtherEditionValue));
}

QString DownloadProgram(const TKvRegistry& registry)
{
    const QString named = registry.Value(kvregistry::InstallKey, kvregistry::DownloadProgramValue);
    if (named.isEmpty())
        return QString();
    QFileInfo info(named);
    // A folder gets the fixed program file name appended before the checks below.
    if (info.isDir())
        info.setFile(QDir(named).filePath(kvregistry::DownloadProgramFile));
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

QString DownloadProgram()
{
    return DownloadProgram(TKvRegistry());
}
