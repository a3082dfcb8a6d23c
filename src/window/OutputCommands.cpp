#include "window/OutputCommands.h"

#include "dialogs/ExportDialog.h"
#include "widgetbase/MessageDialog.h"
#include "session/Printing.h"
#include "widgetbase/ProgressWindow.h"
#include "designer/PageDesigner.h"
#include "widgetbase/FileDialogs.h"
#include "dialogs/YearDialog.h"
#include "calendar/KvXMonthItem.h"
#include "document/KvClasses.h"
#include "document/KvXBorderItem.h"
#include "page/KvXDesignBase.h"
#include "page/KvXPageExport.h"
#include "page/KvXPageSeries.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>

namespace {

QString UnableToSave(const QString& file)
{
    return KvWord("MsgUnableSave", "Unable to save %s", {file}) + QStringLiteral("\r\n") +
           KvWord("MsgDiskFull", "Disk may be full or write protected!");
}

QString MonthName(const QDate& month)
{
    static const char* const keys[12][2] = {
        {"CapJanuary", "January"}, {"CapFebruary", "February"}, {"CapMarch", "March"},
        {"CapApril", "April"},     {"CapMay", "May"},           {"CapJune", "June"},
        {"CapJuly", "July"},       {"CapAugust", "August"},     {"CapSeptember", "September"},
        {"CapOctober", "October"}, {"CapNovember", "November"}, {"CapDecember", "December"}};
    return KvWord(keys[month.month() - 1][0], keys[month.month() - 1][1]) + QLatin1Char(' ') +
           QString::number(month.year());
}

QStringList MonthNames(const QList<QDate>& months)
{
    QStringList names;
    for (const QDate& m : months)
        names.append(MonthName(m));
    return names;
}

// The picture save dialog: the default extension follows the file type chosen in it, so a name
// typed without one gets the extension of the type shown.
class TPictureSaveDialog : public TKvXSaveDialog {
public:
    using TKvXSaveDialog::TKvXSaveDialog;
    bool ConfirmOverwrite = true;

protected:
    void Prepare(QFileDialog& dialog) const override
    {
        TKvXSaveDialog::Prepare(dialog);
        dialog.setObjectName(QStringLiteral("SavePictureDlg"));
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !ConfirmOverwrite);
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            const qsizetype star = filter.indexOf(QLatin1String("*."));
            if (star >= 0)
                dialog.setDefaultSuffix(filter.mid(star + 2).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(' '), 0, 0));
        });
    }
};

const char* const JpgFilter = "JPG Images (*.jpg)|*.jpg";
const char* const BmpFilter = "BMP Images (*.bmp)|*.bmp";
const char* const PngFilter = "PNG Images (*.png)|*.png";

const char* ExtensionOf(TKvPictureFormat format)
{
    return format == pfmJpeg ? "jpg" : format == pfmBmp ? "bmp" : "png";
}

// The title of the save dialog of one picture.
QString ExportCaption(TKvPictureFormat format)
{
    switch (format) {
    case pfmJpeg: return KvWord("CapExportAsJPEG", "Export as JPEG");
    case pfmBmp: return KvWord("CapExportAsBMP", "Export as BMP");
    case pfmPng: break;
    }
    return KvWord("CapExportAsPNG", "Export as PNG");
}

// What the printer set-up changes, kept so that cancelling its second step undoes the first.
struct TPrinterChoice {
    explicit TPrinterChoice(const QPrinter& printer)
        : Format(printer.outputFormat()), Name(printer.printerName()), File(printer.outputFileName()),
          Layout(printer.pageLayout()), Copies(printer.copyCount()), Collate(printer.collateCopies()),
          Color(printer.colorMode()), Duplex(printer.duplex())
    {
    }

    void Restore(QPrinter& printer) const
    {
        // The file name first: setting one switches the output format by its extension.
        printer.setOutputFileName(File);
        if (Format == QPrinter::PdfFormat) {
            printer.setOutputFormat(QPrinter::PdfFormat);
        } else {
            printer.setOutputFormat(QPrinter::NativeFormat);
            printer.setPrinterName(Name);
        }
        printer.setPageLayout(Layout);
        printer.setCopyCount(Copies);
        printer.setCollateCopies(Collate);
        printer.setColorMode(Color);
        printer.setDuplex(Duplex);
    }

    QPrinter::OutputFormat Format;
    QString Name;
    QString File;
    QPageLayout Layout;
    int Copies;
    bool Collate;
    QPrinter::ColorMode Color;
    QPrinter::DuplexMode Duplex;
};

// The item's name in messages: its own, or its kind.
QString ItemName(const TKvDBorderItem* item)
{
    if (item->ClassInfo().InheritsFrom(TKvDBackgroundItem::StaticClassInfo()))
        return KvWord("CapBackground", "Background");
    if (!item->DisplayName().isEmpty())
        return item->DisplayName();
    if (item->ClassInfo().InheritsFrom(TKvDMonthItem::StaticClassInfo()))
        return KvWord("CapMonth", "Month");
    return KvWord("CapImage", "Image");
}

} // namespace

TKvOutputCommands::TKvOutputCommands(QWidget* window, TKvXPageDesigner* page, TDorrimDesignBase* document,
                                     std::function<QString()> projectFile)
    : QObject(window), FWindow(window), FPage(page), FDocument(document), FProjectFile(std::move(projectFile))
{
    FExportForm = new TExportForm(window);
}

TKvOutputCommands::~TKvOutputCommands() = default;

QPrinter& TKvOutputCommands::Printer()
{
    if (!FPrinter)
        FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *FPrinter;
}

void TKvOutputCommands::ShowWarning(const QString& text)
{
    KvShowWarning(FWindow, KvWord("CapWarning", "Warning"), text);
}

bool TKvOutputCommands::Preflight()
{
    if (FPreflightQuiet)
        return true;
    const QList<TKvCoarsePicture> coarse = CoarsePictures(FPage->Collection());
    if (coarse.isEmpty())
        return true;
    QString text = KvWord("MsgLowResolutionPictures",
                          "These pictures print below 150 DPI at their size on paper and may look blurred:");
    for (const TKvCoarsePicture& c : coarse)
        text += QStringLiteral("\n    %1: %2 DPI").arg(ItemName(c.Item)).arg(c.Dpi);
    bool quiet = false;
    const int answer = KvMessageDlg(FWindow, text, miWarning, {{"CapContinue", mrOk}, {"CapCancel", mrCancel}},
                                    mrOk, &quiet);
    FPreflightQuiet = quiet;
    return answer == mrOk;
}

void TKvOutputCommands::ExportPicture(TKvPictureFormat format)
{
    RunExport(format, false);
}

void TKvOutputCommands::ExportYear()
{
    RunExport(pfmJpeg, true);
}

bool TKvOutputCommands::RunExport(TKvPictureFormat format, bool series)
{
    const bool jpeg = format == pfmJpeg;
    if (FBusy)
        return false;
    FBusy = true;
    const auto done = qScopeGuard([this] { FBusy = false; });

    TKvMonthSeries months;
    if (series) {
        TYearForm year(FWindow, false);
        if (year.exec() != QDialog::Accepted)
            return false;
        months = year.Series();
    }
    if (!Preflight())
        return false;
    FExportForm->IsJpeg = jpeg;
    FExportForm->PageWidth = FPage->PageWidth();
    FExportForm->PageHeight = FPage->PageHeight();
    if (FExportForm->exec() != QDialog::Accepted)
        return false;

    TPictureSaveDialog save(FWindow);
    // Exported pictures have a folder of their own: the next export of this run starts where the
    // last one went, before the project's folder.
    save.Kind = fkExports;
    const QString project = FProjectFile ? FProjectFile() : QString();
    if (!project.isEmpty() && !QFileInfo(TKvXFileDialog::LastFolder(fkExports)).isDir())
        save.InitialDir = QFileInfo(project).absolutePath();
    // The file types offered, the one of the command first; a name typed without an extension
    // takes the type left chosen.
    QList<TKvPictureFormat> formats;
    if (series)
        formats = {pfmJpeg, pfmBmp, pfmPng};
    else if (format == pfmPng)
        formats = {pfmPng};
    else
        formats = {format, pfmPng};
    QStringList filters;
    for (TKvPictureFormat f : formats)
        filters << QLatin1String(f == pfmJpeg ? JpgFilter : f == pfmBmp ? BmpFilter : PngFilter);
    save.Filter = filters.join(QLatin1Char('|'));
    save.DefaultExt = QLatin1Char('.') + QLatin1String(ExtensionOf(format));
    save.Caption = series ? KvWord("CapExport", "Export") : ExportCaption(format);
    // The project's name with the picture's extension; a series numbers it (name-YYYY-MM.jpg).
    save.FileName = (project.isEmpty() ? KvWord("CapUntitled", "Untitled") : QFileInfo(project).completeBaseName()) +
                    save.DefaultExt;
    // A series writes numbered files, not the name chosen: those are confirmed below.
    save.ConfirmOverwrite = !series;
    if (!save.Execute())
        return false;

    TKvExportJob job;
    job.FileName = save.FileName;
    const QString suffix = QFileInfo(job.FileName).suffix().toLower();
    if (suffix == QLatin1String("bmp") || suffix == QLatin1String("png") || suffix == QLatin1String("jpg") ||
        suffix == QLatin1String("jpeg"))
        job.Format = PictureFormatOf(job.FileName);
    else
        job.Format = formats.value(save.FilterIndex - 1, format);
    job.Resolution = FExportForm->Resolution();
    job.Quality = FExportForm->Quality();
    if (series) {
        job.Months = months.Months();
        for (const QString& name : ExportFileNames(job))
            if (QFileInfo::exists(name)) {
                if (!KvAskYesNo(FWindow, KvWord("MsgReplaceSeries", "%s already exists.\r\nReplace the pictures of this series?",
                                               {QFileInfo(name).fileName()}),
                                mrNo))
                    return false;
                break;
            }
    }

    TKvExportOutcome outcome;
    {
        TKvProgressWindow progress(FWindow, KvWord("CapWorking", "Working"), series);
        if (series)
            progress.SetPages(MonthNames(job.Months), ExportPageSteps(FPage->Composer()));
        outcome = ExportPages(FPage->Composer(), job, &progress);
    }
    // The page was laid out at the export resolution: lay it out again for the screen.
    FPage->Rebuild();
    switch (outcome.Result) {
    case erDone:
    case erCancelled:
        return true;
    case erNoMemory:
        ShowWarning(KvWord("MsgNotEnoughMemory",
                           "Not enough memory to perform the operation!\r\nUse lower image resolution."));
        return false;
    case erUnableSave:
        ShowWarning(UnableToSave(outcome.FailedFile));
        return false;
    }
    return false;
}

void TKvOutputCommands::PrinterSetup()
{
    if (FBusy || Printer().printerState() == QPrinter::Active)
        return;
    QPrinter& printer = Printer();
    if (!FPaperChosen)
        SetPrinterPaper(printer, FPage->PageWidth(), FPage->PageHeight(), FDocument->Portrait);
    const QString caption = KvWord("CapPrinterSetup", "Printer Setup");
    const TPrinterChoice before(printer);

    // First the printer (a PDF file is one too) with its own settings, as the print dialog offers
    // them, but nothing that belongs to one print: no page range, and OK instead of Print.
    QPrintDialog choose(&printer, FWindow);
    choose.setWindowTitle(caption);
    choose.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (auto* buttons = choose.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(KvWord("CapOK", "OK"));
    if (choose.exec() != QDialog::Accepted)
        return;

    // Then the paper of the printer chosen. Cancelling here cancels the whole set-up.
    QPageSetupDialog paper(&printer, FWindow);
    paper.setWindowTitle(caption);
    if (paper.exec() != QDialog::Accepted) {
        before.Restore(printer);
        return;
    }
    FPaperChosen = true;
}

void TKvOutputCommands::Print(bool proof)
{
    RunPrint(proof, false);
}

void TKvOutputCommands::PrintYear()
{
    RunPrint(false, true);
}

bool TKvOutputCommands::RunPrint(bool proof, bool series)
{
    // A job in progress keeps the printer: a second request does nothing.
    if (FBusy || Printer().printerState() == QPrinter::Active)
        return false;
    FBusy = true;
    const auto done = qScopeGuard([this] { FBusy = false; });

    QList<QDate> months;
    if (series) {
        TYearForm year(FWindow, true);
        if (year.exec() != QDialog::Accepted)
            return false;
        months = year.Series().Months();
        proof = year.Proof();
    }
    // A proof shows no pictures, so their resolution does not matter there.
    if (!proof && !Preflight())
        return false;
    QPrinter& printer = Printer();
    if (!FPaperChosen)
        SetPrinterPaper(printer, FPage->PageWidth(), FPage->PageHeight(), FDocument->Portrait);
    // Qt's print dialog gives a CUPS printer the default paper of its driver when it is accepted,
    // whatever paper the printer had: an A4 page would go out on Letter. The paper is the page's
    // or the one Printer Setup chose, so it is put back.
    const QPageSize paper = printer.pageLayout().pageSize();
    QPrintDialog dialog(&printer, FWindow);
    dialog.setWindowTitle(KvWord(proof ? "CapPrintProof" : "CapPrint", proof ? "Print Proof" : "Print"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!printer.pageLayout().pageSize().isEquivalentTo(paper))
        printer.setPageSize(paper);
    // A PDF has no unprintable margins: the page is the whole sheet.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));

    TKvPrintJob job;
    job.Title = PrintJobTitle(FProjectFile ? FProjectFile() : QString());
    job.Portrait = FDocument->Portrait;
    job.Proof = proof;
    job.Months = months;
    TKvPrintResult result = prDone;
    {
        TKvProgressWindow progress(FWindow, KvWord("CapPrinting", "Printing"), series);
        if (series)
            progress.SetPages(MonthNames(months), PrintPageSteps(FPage->Composer()));
        result = PrintPages(printer, FPage->Composer(), job, &progress);
    }
    FPage->Rebuild();
    if (result == prFailed) {
        ShowWarning(KvWord("MsgPrintingError", "Printing Error!"));
        return false;
    }
    return true;
}

void TKvOutputCommands::SaveState(TKvStoredProperties& state) const
{
    FExportForm->SaveState(state);
    state.Define(QStringLiteral("LowResolutionWarning:Quiet"), 20)->SetValue(FPreflightQuiet ? 1 : 0);
}

void TKvOutputCommands::ApplyState(const TKvStoredProperties& state)
{
    FExportForm->ApplyState(state);
    if (const TKvStoredProperty* p = state.FindProperty(QStringLiteral("LowResolutionWarning:Quiet")))
        FPreflightQuiet = p->Value().toInt() != 0;
}
