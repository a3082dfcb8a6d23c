#pragma once
// The main window's commands that take the page out of the program: export as a picture (BMP,
// JPEG, PNG), printing and proof printing at true size (a PDF printer included), the printer
// set-up, and a year from one design — the page rendered once per month into numbered pictures
// or one printed job. Before any of them, pictures that would come out below 150 DPI are named
// and the user may stop. The export dialog and the printer live as long as the window.
#include "page/KvXPageExport.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;
class TDorrimDesignBase;
class TExportForm;
class TKvStoredProperties;
class TKvXPageDesigner;

class TKvOutputCommands : public QObject {
    Q_OBJECT
public:
    TKvOutputCommands(QWidget* window, TKvXPageDesigner* page, TDorrimDesignBase* document,
                      std::function<QString()> projectFile);
    ~TKvOutputCommands() override;

    // "Save as JPG", "Save as BMP" and "Save as PNG" (PNG is offered in the file dialog of the
    // other two as well).
    void ExportPicture(TKvPictureFormat format);
    // "Year…" of the export menu: numbered pictures name-YYYY-MM.ext.
    void ExportYear();
    // The printer (with its settings), then its paper; both are kept for the prints after.
    void PrinterSetup();
    // "Print" and "Print Proof"; nothing happens while a job is printing.
    void Print(bool proof);
    // "Print Year…": one page per month in one job.
    void PrintYear();

    // Names the pictures that would print below 150 DPI and asks whether to go on; true to go on
    // (also when nothing is coarse or the user asked not to be told again).
    bool Preflight();
    bool PreflightQuiet() const { return FPreflightQuiet; }
    void SetPreflightQuiet(bool value) { FPreflightQuiet = value; }

    bool Busy() const { return FBusy; }
    TExportForm* ExportForm() const { return FExportForm; }
    QPrinter& Printer();

    // The export dialog's choices and the preflight's "do not show again", kept in the settings.
    void SaveState(TKvStoredProperties& state) const;
    void ApplyState(const TKvStoredProperties& state);

private:
    bool RunExport(TKvPictureFormat format, bool series);
    bool RunPrint(bool proof, bool series);
    void ShowWarning(const QString& text);

    QWidget* FWindow;
    TKvXPageDesigner* FPage;
    TDorrimDesignBase* FDocument;
    std::function<QString()> FProjectFile;
    TExportForm* FExportForm = nullptr;
    std::unique_ptr<QPrinter> FPrinter;
    bool FPaperChosen = false; // the printer set-up chose a printer and its paper: later prints keep them
    bool FPreflightQuiet = false;
    bool FBusy = false;
};
