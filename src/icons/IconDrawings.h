#pragma once
// The icon pictures, one function each, drawn on a 16-unit grid (icons/IconCanvas.h). The icon
// table (icons/Icons.cpp) names which one draws which icon.
#include "icons/IconCanvas.h"

namespace kvicon {

// File and view (FileIcons.cpp).
void DrawNew(TCanvas& c);
void DrawUseTemplate(TCanvas& c);
void DrawUseMurevo(TCanvas& c);
void DrawOpen(TCanvas& c);
void DrawSave(TCanvas& c);
void DrawSaveAs(TCanvas& c);
void DrawPrint(TCanvas& c);
void DrawPrintPreview(TCanvas& c);
void DrawFitWidth(TCanvas& c);
void DrawFitHeight(TCanvas& c);
void DrawFitPage(TCanvas& c);
void DrawZoomSign(TCanvas& c, bool plus);
void DrawZoomText(TCanvas& c, const QString& text);
void DrawExportPicture(TCanvas& c);

// Edit (EditIcons.cpp).
void DrawCut(TCanvas& c);
void DrawCopy(TCanvas& c);
void DrawPaste(TCanvas& c);
void DrawMultiplePaste(TCanvas& c);
void DrawDelete(TCanvas& c);
void DrawSelectAll(TCanvas& c);
void DrawUndo(TCanvas& c, bool mirrored);

// Item kinds and arranging (PageIcons.cpp).
void DrawImageItem(TCanvas& c);
void DrawImageSetItem(TCanvas& c);
void DrawMonthGridItem(TCanvas& c);
void DrawTextItem(TCanvas& c);
void DrawMonthNameItem(TCanvas& c);
void DrawRectangle(TCanvas& c);
void DrawRoundRectangle(TCanvas& c);
void DrawEllipse(TCanvas& c);
void DrawLock(TCanvas& c, bool locked);
void DrawOrder(TCanvas& c, bool up, bool all);
void DrawShowGrid(TCanvas& c);
void DrawShowGuides(TCanvas& c);

// Calendar, languages, help, and the desktop pictures (ProgramIcons.cpp).
void DrawHolidays(TCanvas& c);
void DrawCalendarOptions(TCanvas& c);
void DrawLanguages(TCanvas& c);
void DrawHelp(TCanvas& c);
void DrawAbout(TCanvas& c);
void DrawExit(TCanvas& c);
// The program: a wall-calendar page.
void DrawApplication(TCanvas& c);
// A project file (Filled) or a template file.
void DrawFile(TCanvas& c, bool filled);

} // namespace kvicon
