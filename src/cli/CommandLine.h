#pragma once
// The command line: the window with an optional project, or the headless commands that render
// or dump a file without a display. The window's command line is lenient, as a desktop program's
// is: "/open:" in any letter case, the toolkit's own options (-style, -platform, ...) left to the
// toolkit, and only the first of several files opened. The headless commands stay strict.
#include <QDate>
#include <QString>
#include <QStringList>

enum TKvCommand { cmdWindow, cmdExport, cmdDump, cmdVersion, cmdHelp, cmdUsageError, cmdThumbnail, cmdPrintPdf };

struct TKvCommandLine {
    TKvCommand Command = cmdWindow;
    QString OpenFile;   // the window's project ("FILE" or "/open:FILE")
    QString Input;      // the file to export or dump
    QString Output;     // the picture to write
    int Dpi = 300;
    int Quality = 100;
    bool Proof = false;
    QDate Date;         // --date, invalid when not given
    int Months = 0;     // --months: pages of a series, one per month (0: the page once)
    QDate From;         // --from: the series' first month (first day), invalid for next January
    QString Error;      // why the arguments were refused (cmdUsageError), in English
    const char* ErrorKey = nullptr; // the same in the word lists: their key,
    const char* ErrorEnglish = nullptr; // the English text when a list lacks it
    QStringList ErrorArgs;              // and what fills its "%s"
    int ThumbnailSize = 0; // --thumbnail: the square the page is fitted into, in pixels
    QStringList Ignored;   // the window's further files, which are not opened
};

// How many arguments the toolkit's own option Arg takes with it (0 or 1), or -1 when Arg is none
// of them. Both "-style" and "--style" count, and "-style=NAME" takes its value within.
int ToolkitOptionValues(const QString& arg);

TKvCommandLine ParseCommandLine(const QStringList& args);
// How the program is called, told in the language of the messages (ChooseHeadlessLanguage).
QString UsageText();
// Why Command's arguments were refused, in the language of the messages.
QString UsageErrorText(const TKvCommandLine& command);
// True for commands that run without a window (and choose the offscreen platform).
bool IsHeadless(TKvCommand command);
