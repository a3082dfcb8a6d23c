#pragma once
// Where the program's files live. Read-only data (languages, templates, image sets) is looked up
// beside the executable and then in the installed data folder (<prefix>/share/dorrimal beside
// <prefix>/bin); writable files (the settings and holiday files) go beside the executable when that
// folder is writable and the program is not installed, else into the user's configuration folder.
// DORRIMAL_HOME is the user's own folder: it replaces the writable folder and is searched for data
// before the program's folders, which are searched all the same (as a user's data folder comes
// before the system's in the XDG base directories).
#include <QString>
#include <QStringList>

// Folders to search for read-only data, in order, each with a trailing '/': DORRIMAL_HOME when
// set, beside the executable, the installed data folder.
QStringList DataFolders();
// The folder of the writable files, with a trailing '/' (created when missing).
QString WritableFolder();
// The first existing file of that name in the data folders, or empty.
QString FindDataFile(const QString& name);
