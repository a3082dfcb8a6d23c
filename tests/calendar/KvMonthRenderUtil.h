#pragma once
// Rendering calendar items on a small page for pixel checks: a 100 mm square page rendered at
// 254 DPI, so that one pixel is 0.1 mm (10 document units) and item geometry stays readable.
#include "calendar/KvXCalendar.h"
#include "document/KvXHolidaySource.h"
#include "page/KvXPageComposer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace monthtest {

constexpr int Dpi = 254;

// Document units to pixels at Dpi.
constexpr int Px(int units)
{
    return units / 10;
}

// The pixel of a 24-bit page as a colour value.
inline TColor PixelAt(const TKvBitmap& b, int x, int y)
{
    const std::uint8_t* p = b.ScanLine(y) + x * b.BytesPerPixel();
    return RGBColor(p[2], p[1], p[0]);
}

// Pixels of exactly one colour inside a rectangle.
inline int CountColor(const TKvBitmap& b, const TRect& r, TColor color)
{
    int n = 0;
    for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, b.Height()); ++y)
        for (int x = std::max(r.Left, 0); x < std::min(r.Right, b.Width()); ++x)
            n += PixelAt(b, x, y) == color ? 1 : 0;
    return n;
}

// The bounding box of the pixels of one colour inside a rectangle (empty when there are none).
inline TRect ColorBounds(const TKvBitmap& b, const TRect& r, TColor color)
{
    TRect box(r.Right, r.Bottom, r.Left, r.Top);
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (PixelAt(b, x, y) == color) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box;
}

// A holiday list of fixed dates with one colour pair.
class THolidayTable : public TKvHolidaySource {
public:
    void Add(int year, int month, int day) { FDays[{year, month}].push_back(day); }
    void IsHoliday(int year, int month, TKvHolidayMonth& result) const override
    {
        const auto it = FDays.find({year, month});
        if (it == FDays.end())
            return;
        for (int day : it->second) {
            result.Flags[day] = 1;
            result.Colors[day] = RGBColor(1, 2, 3);
            result.BackColors[day] = RGBColor(4, 5, 6);
        }
    }

private:
    std::map<std::pair<int, int>, std::vector<int>> FDays;
};

// A page of 100 mm x 100 mm with a white background and a holiday list.
class TPageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetThisDate(QDate(2024, 3, 15));
        Composer.SetPage(10000, 10000, 0, 0, 0, 0);
        Page().SetHolidayBase(&Holidays);
        // English names with Sunday first, whatever the machine's locale.
        Page().SetFormatSettings(TKvXFormatSettings());
    }

    TKvXDesignCollection& Page() { return Composer.Collection(); }

    template <typename T>
    T* Add(int left, int top, int width, int height)
    {
        auto* item = static_cast<T*>(Page().AddItemOf(T::StaticClassInfo()));
        item->SetIntegerValue(diLeft, left);
        item->SetIntegerValue(diTop, top);
        item->SetIntegerValue(diWidth, width);
        item->SetIntegerValue(diHeight, height);
        return item;
    }

    TKvBitmap Render()
    {
        TKvBitmap picture;
        EXPECT_TRUE(Composer.RenderToPicture(picture, Dpi, nullptr, Dpi));
        // DORRIMAL_TEST_DUMP=folder keeps every rendered page for a look.
        const QString dump = qEnvironmentVariable("DORRIMAL_TEST_DUMP");
        if (!dump.isEmpty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            const QString name = QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') +
                                 QString::fromLatin1(info->name()) + QLatin1Char('-') + QString::number(++FDumps);
            picture.Image().save(dump + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
        return picture;
    }

    TKvXPageComposer Composer;
    THolidayTable Holidays;

private:
    int FDumps = 0;
};

} // namespace monthtest
