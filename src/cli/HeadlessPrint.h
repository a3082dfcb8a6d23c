#pragma once
// The headless commands that make more than one picture or a PDF: a series of numbered pictures,
// one per month, and printing at true size into a PDF (one page, or one page per month).
#include "cli/CommandLine.h"

// Exit status: 0 done, 1 the file could not be read, rendered or written (nothing is left of a
// file that failed).
int RunExportSeries(const TKvCommandLine& command);
int RunPrintPdf(const TKvCommandLine& command);
