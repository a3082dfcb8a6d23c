#pragma once
// Read-only registry values of the current user, kept in an INI file "registry.ini" in the user's
// configuration folder. Each section names a key by its path below the user's root
// ("[HKEY_CURRENT_USER\Software\Velmora\Install]"; the root may be left out or written "HKCU"),
// each line "Name=Value" a string value; "@" names the key's default value. Names and values may
// be written in double quotes, where \\ and \" stand for \ and ". Key paths and value names are
// compared without regard to case, as the registry does; a repeated value keeps its first line.
//
// The program only reads these values: the sibling product's install folders and the desktop
// picture. Nothing here writes the file.
#include <QHash>
#include <QString>

class TKvRegistry {
public:
    // Reads FileName (RegistryFileName() when empty). A missing or unreadable file gives an empty
    // registry, in which every key fails to open.
    explicit TKvRegistry(const QString& fileName = QString());

    // Opens a key for reading; false when no section names it (the previous key stays closed).
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    bool KeyExists(const QString& key) const;
    bool ValueExists(const QString& name) const;
    // The value of the open key, or empty when there is no open key or no such value.
    QString ReadString(const QString& name) const;

    // One value of one key; empty when either is missing.
    QString Value(const QString& key, const QString& name) const;

    // A key path in the form sections are matched by: no root, no empty segments, lower case.
    static QString NormalizeKey(const QString& key);

private:
    bool Load(const QString& fileName);

    QHash<QString, QHash<QString, QString>> FKeys; // normalised key -> lower-case name -> value
    QString FOpenKey;
    bool FKeyOpen = false;
};

// The file the registry layer reads: DORRIMAL_HOME/registry.ini when that variable is set, else
// registry.ini in the user's configuration folder ($XDG_CONFIG_HOME/dorrimal).
QString RegistryFileName();

// The sibling desktop-calendar product's install folder, with a trailing '/': the first non-empty
// answer of its install value, its own "WallpaperPath" setting and its other edition's install
// value. Empty when none is set.
QString SiblingProductFolder(const TKvRegistry& registry);
QString SiblingProductFolder();
// The folder of the sibling product's other edition (its second install value), with a trailing
// '/', or empty.
QString SiblingOtherEditionFolder(const TKvRegistry& registry);

// The maker's separate download program: the install value "Velmora Fetchwell" names the program
// file, or the folder holding the program "fetchwell". Empty unless that names an executable file.
QString DownloadProgram(const TKvRegistry& registry);
QString DownloadProgram();

// Registry names the sibling product lookup reads.
namespace kvregistry {
inline const QString InstallKey = QStringLiteral("Software\\Velmora\\Install\\");
inline const QString SiblingInstallValue = QStringLiteral("Velmora Murevo 5.x");
inline const QString SiblingOtherEditionValue = QStringLiteral("Velmora Murevo 5.x Lite");
inline const QString SiblingKey = QStringLiteral("Software\\Velmora\\Murevo");
inline const QString SiblingPathValue = QStringLiteral("WallpaperPath");
inline const QString DesktopKey = QStringLiteral("\\Control Panel\\Desktop");
inline const QString WallpaperValue = QStringLiteral("Wallpaper");
inline const QString DownloadProgramValue = QStringLiteral("Velmora Fetchwell");
inline const QString DownloadProgramFile = QStringLiteral("fetchwell");
} // namespace kvregistry
