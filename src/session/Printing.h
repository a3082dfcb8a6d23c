#pragma once
// Printing at true size. The page is rendered at 360 dots per inch into a 24-bit picture and
// stretched onto the printer page so that one page millimetre is one paper millimetre, cut at the
// printer's unprintable top and left margins. PDF output is a printer too: the same path writes a
// PDF whose page has the document's paper size and no margins. A print may be a series: one paper
// page per month, each rendered with the start-up date moved to its month.
#include "page/KvXPageComposer.h"

#include <QDate>
#include <QList>
#include <QString>

class QPrinter;

// The printer's device metrics, all in device pixels (0 when a query fails).
struct TKvPrinterMetrics {
    int HorzRes = 0, VertRes = 0;               // the printable area
    int LogPixelsX = 0, LogPixelsY = 0;         // dots per inch
    int PhysicalWidth = 0, PhysicalHeight = 0;  // the whole paper
    int OffsetX = 0, OffsetY = 0;               // the unprintable left and top margins
};

TKvPrinterMetrics ReadPrinterMetrics(const QPrinter& printer);

// Where the print picture goes: Source is the part of the picture (w x h pixels) copied, Dest the
// rectangle of the printable area it is stretched into. The picture covers the whole paper page
// (pw + 1 by ph + 1 device pixels from the paper's corner), and what lies in the unprintable
// margins is cut from the picture.
struct TKvPrintPlacement {
    TRect Source;
    TRect Dest;
};
TKvPrintPlacement PrintPlacement(int pageWidth, int pageHeight, int pictureWidth, int pictureHeight,
                                 const TKvPrinterMetrics& metrics);

enum TKvPrintResult { prDone, prCancelled, prFailed };

struct TKvPrintJob {
    QString Title;          // the job's name in the spooler
    int Resolution = 360;   // of the print picture
    bool Portrait = true;
    bool Proof = false;     // pictures as crossed placeholder boxes
    QList<QDate> Months;    // start-up dates of a series (today's marks off); empty: the page as it is
};

// Prints the job on Printer (which the caller has set up: printer, paper, copies). A PDF printer's
// file is written through a temporary file that replaces the target only when every page is
// done. Progress counts the steps of all pages; Cancel is honoured between pages.
TKvPrintResult PrintPages(QPrinter& printer, TKvXPageComposer& composer, const TKvPrintJob& job,
                          TKvProgress* progress);

// Steps of one printed page.
int PrintPageSteps(const TKvXPageComposer& composer);

// The job title: the product name, " - " and the project's file name (empty when unsaved).
QString PrintJobTitle(const QString& projectFile);

// Gives Printer the document's paper in its orientation; for a PDF printer also no margins, so
// the PDF page is the page.
void SetPrinterPaper(QPrinter& printer, int pageWidth, int pageHeight, bool portrait);
