/*
 * Builds the months of a series and their numbered file names, and measures the resolution at
 * which a border item's picture reaches paper. CoarsePictures applies that measure to the page
 * background and then to each item in z-order, keeping those below the threshold.
 */
#include "KvXPageSeries.h"

#include "document/KvMeasures.h"
#include "document/KvXBorderItem.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

QList<QDate> TKvMonthSeries::Months() const
{
    QList<QDate> months;
    // Count of 0 or less gives an empty list.
    for (int i = 0; i < Count; ++i)
        months.append(Month(i));
    return months;
}

TKvMonthSeries DefaultMonthSeries(const QDate& today)
{
    TKvMonthSeries series;
    // Any day of year Y gives January 1 of Y+1, so page i is month i+1 of that year.
    series.First = QDate(today.year() + 1, 1, 1);
    series.Count = 12;
    return series;
}

QString SeriesFileName(const QString& fileName, const QDate& month)
{
    // Year is zero-padded to four digits and month to two, so March gives "-03".
    const QString suffix = QStringLiteral("-%1-%2").arg(month.year(), 4, 10, QLatin1Char('0')).arg(month.month(), 2, 10, QLatin1Char('0'));
    // The extension is what follows the last dot of the name itself, not of a folder.
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot inside a folder name (before the slash) or leading the file name (".jpg") is no
    // extension, so the suffix goes at the end.
    if (dot <= slash + 1)
        return fileName + suffix;
    return fileName.left(dot) + suffix + fileName.mid(dot);
}

int EffectivePictureDpi(const TKvDBorderItem& item)
{
    const TKvPicture& picture = item.Picture();
    const TKvDImagePosition position = item.Position();
    if (picture.Empty() || picture.DrawsAsPlaceholder() ||
        !(position == ipBestFit || position == ipStretch || position == ipFitWidth || position == ipFitHeight))
        return 0;
    const int pw = picture.Width(), ph = picture.Height();
    // The content box: the blend frames lie over the picture, the others inset it.
    const bool blendFrame = item.BorderStyle() == bsBlendLowered || item.BorderStyle() == bsBlendRaised;
    const int frame = blendFrame ? 0 : item.BorderWidth();
    const double w = double(item.Width()) - 2.0 * frame - item.BorderShadow();
    const double h = double(item.Height()) - 2.0 * frame - item.BorderShadow();
    if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0)
        return 0;
    // Sizes are in 2540ths of an inch: a 25400-wide box is 10 inches, so a 3000-pixel-wide picture
    // gives 300 DPI.
    const double win = w / 2540.0, hin = h / 2540.0;
    const double dx = pw / win, dy = ph / hin;
    double dpi = 0;
    switch (position) {
    case ipStretch: dpi = std::min(dx, dy); break;    // the coarser axis shows
    case ipBestFit: dpi = std::max(dx, dy); break;    // the axis that fills the box sets the scale
    case ipFitWidth: dpi = dx; break;
    case ipFitHeight: dpi = dy; break;
    default: break;
    }
    // Floor, so 149.9 counts as 149 and is reported below 150.
    return int(std::floor(dpi));
}

QList<TKvCoarsePicture> CoarsePictures(const TKvXDesignCollection& page, int minimumDpi)
{
    QList<TKvCoarsePicture> result;
    auto check = [&](const TKvDesignItem* item) {
        if (!item || !item->ClassInfo().InheritsFrom(TKvDBorderItem::StaticClassInfo()))
            return;
        const auto* border = static_cast<const TKvDBorderItem*>(item);
        const int dpi = EffectivePictureDpi(*border);
        // Zero means no scaled picture and is never reported.
        if (dpi > 0 && dpi < minimumDpi)
            result.append({border, dpi});
    };
    // Background first, then ZOrder's items, gives the paint order.
    auto& coll = const_cast<TKvXDesignCollection&>(page);
    check(coll.Background());
    for (TKvDesignItem* item : coll.ZOrder.Items())
        check(item);
    return result;
}
