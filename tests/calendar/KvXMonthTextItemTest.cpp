// The generated text of month-name items: the long month name and the year of the decoded
// month, regenerated at every layout from the page's calendar names.
#include "calendar/KvXCalendar.h"
#include "calendar/KvXMonthTextItem.h"
#include "document/KvXDesignCollection.h"

#include <gtest/gtest.h>

namespace {

TKvDMonthTextItem* AddMonthText(TKvXDesignCollection& page, int month, int year)
{
    // The item is created through the page from its class information and cast back, so it belongs
    // to the page and is laid out with it.
    auto* item = static_cast<TKvDMonthTextItem*>(page.AddItemOf(TKvDMonthTextItem::StaticClassInfo()));
    item->SetIntegerValue(diWidth, 4000);
    item->SetIntegerValue(diHeight, 1000);
    item->SetIntegerValue(mxMonth, month);
    item->SetIntegerValue(mxYear, year);
    return item;
}

} // namespace

TEST(MonthTextItem, TextIsTheLongMonthNameAndYear)
{
    // Month and year 0 give the current month or year; 101 moves one forward and -101 one back,
    // 112 moves twelve months forward, and 11 with 1999 picks an absolute month and year.
    const struct {
        QDate Start;
        int Month, Year;
        const char* Text;
    } cases[] = {
        {QDate(2024, 3, 15), 0, 0, "March 2024"},
        {QDate(2024, 1, 10), -101, 0, "December 2023"},
        {QDate(2024, 6, 1), 5, 101, "May 2025"},
        {QDate(2024, 6, 1), 101, 0, "July 2024"},
        {QDate(2024, 6, 1), 11, 1999, "November 1999"},
        {QDate(2024, 12, 31), 112, 0, "December 2025"},
        {QDate(2024, 6, 1), 1, 42, "January 1966"},
    };
    TKvXDesignCollection page;
    page.SetFormatSettings(TKvXFormatSettings());
    // A single item is reused; each case sets a new current date and its own month and year before
    // the layout regenerates the text.
    TKvDMonthTextItem* item = AddMonthText(page, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        SetThisDate(c.Start);
        item->SetIntegerValue(mxMonth, c.Month);
        item->SetIntegerValue(mxYear, c.Year);
        page.Layout(96, 96);
        EXPECT_EQ(item->Text(), QString::fromLatin1(c.Text));
        // ActualYear must match the number after the first space, so "December 2023" expects 2023.
        EXPECT_EQ(item->ActualYear, QString::fromLatin1(c.Text).section(QLatin1Char(' '), 1).toInt());
    }
}

TEST(MonthTextItem, NamesFollowThePageAndOnlyANewTextRepaints)
{
    SetThisDate(QDate(2024, 3, 15));
    TKvXDesignCollection page;
    page.SetFormatSettings(TKvXFormatSettings());
    TKvDMonthTextItem* item = AddMonthText(page, 0, 0);
    int changes = 0;
    // Counts OnChange calls, to show below that regenerating the text never raises it.
    item->OnChange = [&](TKvDesignItem*) { ++changes; };
    page.Layout(96, 96);
    EXPECT_EQ(item->Text(), QStringLiteral("March 2024"));

    // The same text again leaves the picture alone.
    item->PictureDirty = false;
    page.Layout(96, 96);
    EXPECT_FALSE(item->PictureDirty);

    TKvXFormatSettings settings;
    settings.LongMonthNames[3] = QStringLiteral("M\u00e4rz");
    // The short name is changed as well, to show that the text ignores it.
    settings.ShortMonthNames[3] = QStringLiteral("Mrz");
    page.SetFormatSettings(settings);
    item->PictureDirty = false;
    page.Layout(96, 96);
    EXPECT_EQ(item->Text(), QStringLiteral("M\u00e4rz 2024")) << "always the long name";
    EXPECT_TRUE(item->PictureDirty);
    // The item keeps a copy of the page's names equal to the settings just set.
    EXPECT_EQ(item->CalendarSettings, settings);

    settings.LongMonthNames[3] = QString();
    page.SetFormatSettings(settings);
    page.Layout(96, 96);
    // An empty long name still leaves the separating blank before the year.
    EXPECT_EQ(item->Text(), QStringLiteral(" 2024"));
    EXPECT_EQ(changes, 0) << "a generated text is no edit";

    // An item on no page uses the locale's names.
    TKvXFormatSettings locale;
    GetLocaleCalendarSettings(locale);
    // With no page the names come from the locale; month 101 moves one month past the March date
    // set earlier, giving index 4, and the year shows as that date's 2024.
    TKvDMonthTextItem loose(nullptr);
    loose.SetIntegerValue(mxMonth, 101);
    loose.UpdateDeviceGeometry(96, 96);
    EXPECT_EQ(loose.Text(), locale.LongMonthNames[4] + QStringLiteral(" 2024"));
}
