#pragma once
// What the sample and template makers build their pages from: items added to a working page and
// set up as the property panels would, so that the files they write are the program's own.
#include "calendar/KvXMonthItem.h"
#include "calendar/KvXMonthTextItem.h"
#include "document/KvXTextItem.h"
#include "page/KvXDesignBase.h"
#include "page/KvXPageComposer.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <initializer_list>
#include <utility>

// Document units per screen pixel of a text measured at 96 DPI: texts keep their font's size.
constexpr float TrueSize = 2540.0f / 96.0f;

// Relative values as the property panels write them.
constexpr int kThisMonth = 0;
constexpr int kNextMonth = 101;
constexpr int kThisYear = 0;
constexpr int kNextYear = 101;
constexpr int kThisWeek = 0;

struct TPalette {
    TColor Page, Ink, Muted, Accent, Weekend, WeekendBack, SundayBack, Holiday, Today, Grid, Frame, Shadow;
};

template <typename T>
T* AddItem(TKvXDesignCollection& page)
{
    return static_cast<T*>(page.AddItemOf(T::StaticClassInfo()));
}

// Frames first: on a page a frame grows the item around its content, so the size is set after.
inline void Place(TKvDesignItem& item, int left, int top, int width, int height)
{
    item.SetIntegerValue(diLeft, left);
    item.SetIntegerValue(diTop, top);
    item.SetIntegerValue(diWidth, width);
    item.SetIntegerValue(diHeight, height);
}

inline TKvFont Font(const char* name, int points, TFontStyles style = {})
{
    TKvFont font;
    font.Name = QString::fromLatin1(name);
    font.SetSize(points);
    font.Style = style;
    return font;
}

// A text at its font's true size with its top-left corner at (Left, Top).
inline TKvDTextItem* AddText(TKvXDesignCollection& page, const QString& text, const TKvFont& font, TColor color,
                             int left, int top)
{
    auto* item = AddItem<TKvDTextItem>(page);
    item->SetTextFont(font);
    item->SetText(text);
    item->SetColorValue(tiTextColor, color);
    item->SetIntegerValue(diLeft, left);
    item->SetIntegerValue(diTop, top);
    item->UpdateDeviceGeometry(0, 0);
    item->FitToText(TrueSize, TrueSize);
    return item;
}

// The name of a month (and its year) at its font's true size with its top-left corner at (Left, Top).
inline TKvDMonthTextItem* AddMonthText(TKvXDesignCollection& page, int month, int year, const TKvFont& font,
                                       TColor color, int left, int top)
{
    auto* item = AddItem<TKvDMonthTextItem>(page);
    item->SetTextFont(font);
    item->SetColorValue(tiTextColor, color);
    item->SetIntegerValue(mxMonth, month);
    item->SetIntegerValue(mxYear, year);
    item->SetIntegerValue(diLeft, left);
    item->SetIntegerValue(diTop, top);
    // A generated text exists only after a layout.
    item->UpdateDeviceGeometry(0, 0);
    item->FitToText(TrueSize, TrueSize);
    return item;
}

// The palette's colours, white cells and Arial days of Points points.
inline void ApplyLook(TKvDWeekMonthItem& item, const TPalette& p, int points = 10)
{
    item.SetDayFont(Font("Arial", points));
    item.SetColorValue(biBackColor, clWhite);
    item.SetColorValue(biBorderColor, p.Frame);
    item.SetColorValue(biBorderShadowColor, p.Shadow);
    item.SetColorValue(wmSaturdayBackColor, p.WeekendBack);
    item.SetColorValue(wmSundayBackColor, p.SundayBack);
    item.SetColorValue(wmHolidayBackColor, p.SundayBack);
    item.SetColorValue(wmHolidayColor, p.Holiday);
    item.SetColorValue(wmTodayColor, p.Today);
    item.SetColorValue(wmDayColor, p.Ink);
    item.SetColorValue(wmSaturdayColor, p.Weekend);
    item.SetColorValue(wmSundayColor, p.Holiday);
    item.SetColorValue(wmDayShadowColor, p.Shadow);
    item.SetColorValue(wmMonthGridColor, p.Grid);
}

inline TKvDMonthItem* AddMonth(TKvXDesignCollection& page, const TPalette& p, TKvDMonthType type, int month, int year)
{
    auto* m = AddItem<TKvDMonthItem>(page);
    ApplyLook(*m, p);
    m->SetMonthType(type);
    m->SetIntegerValue(miMonth, month);
    m->SetIntegerValue(miYear, year);
    return m;
}

// Copies the page into the document and writes it; a file that cannot be written is told.
inline bool WritePage(TKvXPageComposer& composer, TDorrimDesignBase& document, const QString& path, bool compressed)
{
    document.SaveFromCollection(composer.Collection());
    if (!document.SaveToFile(path, compressed)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A maker's whole run, `Program OUTPUT_FOLDER`: on the offscreen platform unless another is
// asked for, each page written by its function into the folder under its file name, in order.
// 0 when all were written, 1 when one was not (the rest are not tried), 2 for a wrong call.
inline int RunMaker(int argc, char** argv, const char* program,
                    std::initializer_list<std::pair<const char*, bool (*)(const QString& path)>> pages)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", program);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const auto& [name, make] : pages)
        if (!make(out.filePath(QString::fromLatin1(name))))
            return 1;
    return 0;
}
