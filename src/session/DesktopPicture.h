#pragma once
// The file of the current desktop picture: the registry layer's desktop value when it names one,
// else the desktop's own setting where one can be read (the GNOME, Cinnamon and MATE settings
// through gsettings, Xfce's through xfconf-query, KDE Plasma's configuration file). Programs are
// started directly, never through a shell, and given two seconds each.
#include <QString>

class TKvRegistry;

QString DesktopPictureFile(const TKvRegistry& registry);
QString DesktopPictureFile();

// A desktop setting's text as a file name: quotes removed, a "file://" address turned into its
// path. Empty for anything that is no local file name.
QString DesktopSettingToFile(const QString& value);
