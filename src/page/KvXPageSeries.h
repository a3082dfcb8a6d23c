#pragma once
// What a page needs to be made more than once or checked before it leaves the program: the series
// of months a design is rendered for (one page per month, each resolving its relative months
// against its own month), the numbered file names of such a series, and the pictures that would
// come out too coarse at their size on paper.
#include "document/KvXDesignCollection.h"

#include <QDate>
#include <QList>
#include <QString>

class TKvDBorderItem;

// The months of a series: Count months from the first day of First.
struct TKvMonthSeries {
    static constexpr int MaxCount = 24;
    QDate First;
    int Count = 12;

    // The start-up date of page i: the first day of that month.
    QDate Month(int i) const { return First.addMonths(i); }
    QList<QDate> Months() const;
};

// The usual series: the twelve months of the year after Today's.
TKvMonthSeries DefaultMonthSeries(const QDate& today);

// "wall.jpg" and 2027-01 give "wall-2027-01.jpg"; a name without an extension gets the suffix at
// its end. The folder stays.
QString SeriesFileName(const QString& fileName, const QDate& month);

// Pictures print sharp from this resolution on at their size on paper.
constexpr int MinimumPictureDpi = 150;

// The resolution at which an item's picture reaches paper: its pixels over the inches it covers.
// 0 when the item shows no picture whose scale depends on its size (a colour, a picture drawn
// pixel for pixel, tiles, which are always drawn at 360 dots per inch, or a picture without
// pixels).
int EffectivePictureDpi(const TKvDBorderItem& item);

struct TKvCoarsePicture {
    const TKvDBorderItem* Item = nullptr; // the page background or a picture item
    int Dpi = 0;
};

// The background and every picture item whose picture prints below MinimumDpi, in paint order.
QList<TKvCoarsePicture> CoarsePictures(const TKvXDesignCollection& page, int minimumDpi = MinimumPictureDpi);
