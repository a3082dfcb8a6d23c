#pragma once
// Where the program's files live. Read-only data (languages, templates, image sets) is looked up
// beside the executable and then in the installed data folder (<prefix>/share/dorrimal beside
// <prefix>/bin); writable files (the settings and holiday files) go beside the executable when that
// folder is writable and the program is not installed, else into the user's configuration folder.
// DORRIMAL_HOME replaces both.
#include <QString>
#include <QStringList>

// Folders to search for read-only data, in order, each with a trailing '/'.
QStringList DataFolders();
// The folder of the writable files, with a trailing '/' (created when missing).
QString WritableFolder();
// The first existing file of that name in the data folders, or empty.
QString FindDataFile(const QString& name);
