// The object property panel's month sections (month and year, colours, font and date position,
// grid) and the commands that copy one group of settings to every other month of the page.
#include "panels/ObjectPanel.h"

#include "widgetbase/ColorButton.h"
#include "widgetbase/RefusedInput.h"
#include "designer/PageDesigner.h"
#include "calendar/KvXCalendar.h"
#include "calendar/KvXMonthItem.h"
#include "content/KvXLang.h"
#include "page/KvXDesignBase.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Stored Month and Year values of the relative choices.
constexpr int RelPrevious = -101;
// Month and Year store 0 for the current month or year. FillMonth reads -101 and 101 as previous
// and next, and a month 1..12 as specified.
constexpr int RelNext = 101;
// Stored years up to 200 are relative ones, so a typed year is at least 201.
constexpr int MinAbsoluteYear = 201;
// Typed years are clamped to MinAbsoluteYear..MaxYear in YearTyped.
constexpr int MaxYear = 9999;

// These are the button-group ids. The month choice starts with the current month (id 0), while the
// year choice starts with the previous year (id 0).
enum TMonthChoice { mcCurrent, mcPrevious, mcNext, mcSpecify };
enum TYearChoice { ycPrevious, ycCurrent, ycNext, ycSpecify };

// The layouts' buttons show pictures; their tool tips name them.
QString LayoutTip(int type)
{
    // type is the layout value, mtBox..mtVertLine, which ApplyMonthLanguage uses as the indexes
    // 0..2.
    static const char* const keys[3] = {"TxtLayoutGridOfWeeks", "TxtLayoutRowOfDays", "TxtLayoutColumnOfDays"};
    return Translate(QString::fromLatin1(keys[type]));
}

// A small picture of a layout: a grid of weeks, a row or a column of day cells.
QIcon LayoutIcon(TKvDMonthType type)
{
    // The 32 by 24 pixmap matches the icon size the type buttons set.
    const int w = 32, h = 24;
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor outline(60, 60, 60), header(70, 110, 180), cell(250, 250, 250), weekend(230, 150, 150);
    p.setPen(outline);
    switch (type) {
    // The grid of weeks is a header strip above 4 rows of 7 cells of 4 pixels each (1 + 7 × 4 = 29
    // wide). The seventh column uses the weekend colour.
    case mtBox:
        p.setBrush(header);
        p.drawRect(1, 1, 29, 5);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 7; ++c) {
                p.setBrush(c == 6 ? weekend : cell);
                p.drawRect(1 + c * 4, 7 + r * 4, 4, 4);
            }
        break;
    // The row of days is 10 cells of 3 pixels; c % 7 == 6 colours the seventh cell (c = 6) as a
    // weekend.
    case mtHorzLine:
        for (int c = 0; c < 10; ++c) {
            p.setBrush(c % 7 == 6 ? weekend : cell);
            p.drawRect(1 + c * 3, 8, 3, 8);
        }
        break;
    // The column of days is 7 cells stacked 3 pixels apart, with the last one in the weekend
    // colour.
    case mtVertLine:
        for (int r = 0; r < 7; ++r) {
            p.setBrush(r == 6 ? weekend : cell);
            p.drawRect(10, 1 + r * 3, 12, 3);
        }
        break;
    }
    return QIcon(pixmap);
}

} // namespace

// ---- sections ----

QWidget* TToolPanel::CreateColorsSection()
{
    QWidget* section = NewSection("ColorsTab", "CapColors");
    auto* layout = static_cast<QVBoxLayout*>(section->layout());
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    const struct {
        const char* Name;
        const char* Key;
        TKvColorIndex Index;
    } colors[] = {
        {"BackColorBtn", "CapMainBackgroundColor", biBackColor},
        {"SaturdayBackColorBtn", "CapSaturdayBackgroundColor", wmSaturdayBackColor},
        {"SundayBackColorBtn", "CapSundayBackgroundColor", wmSundayBackColor},
        {"HolidayBackColorBtn", "CapHolidayBackgroundColor", wmHolidayBackColor},
        {"DayColorBtn", "CapWorkingDaysColor", wmDayColor},
        {"SaturdayColorBtn", "CapSaturdayColor", wmSaturdayColor},
        {"SundayColorBtn", "CapSundayColor", wmSundayColor},
        {"HolidayColorBtn", "CapHolidayColor", wmHolidayColor},
        {"DayShadowColorBtn", "CapShadow", wmDayShadowColor},
    };
    int row = 0;
    // Each colour takes the next grid row, in the table's order.
    for (const auto& c : colors)
        AddColor(grid, row++, c.Name, c.Key, c.Index);
    layout->addLayout(grid);
    auto* shadowGrid = new QGridLayout;
    shadowGrid->setColumnStretch(0, 1);
    // The day shadow distance is limited by the month item's own width.
    auto width = [](const TKvDesignItem& item) { return item.Width(); };
    AddLength(section, shadowGrid, 0, "DayShadowEdit", "CapDistance", wmDayShadow, width);
    layout->addLayout(shadowGrid);
    // The apply command copies all of the section's colours plus contrast and shadow distance; see
    // ApplyColorsToAllMonths.
    layout->addWidget(NewCommand("ApplyColorsBtn", "CapApplyToallMonths", &TToolPanel::ApplyColorsToAllMonths));
    layout->addStretch(1);
    return section;
}

QWidget* TToolPanel::CreateFontSection()
{
    QWidget* section = NewSection("FontTab", "CapFont");
    auto* layout = static_cast<QVBoxLayout*>(section->layout());
    QGroupBox* fontGroup = NewGroup("DayFontGroup", "CapCalendarBaseFont");
    auto* fontLayout = new QVBoxLayout(fontGroup);
    FDayFontBtn = new QToolButton;
    FDayFontBtn->setObjectName(QStringLiteral("DayFontBtn"));
    FDayFontBtn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(FDayFontBtn, &QToolButton::clicked, this, [this] { DayFontClicked(); });
    fontLayout->addWidget(FDayFontBtn);
    auto* styleRow = new QHBoxLayout;
    styleRow->addStretch(1);
    AddStyleToggles(styleRow, {"DayBoldBtn", "DayItalicBtn", "DayUnderlineBtn"}, FDayStyleBtns,
                    &TToolPanel::DayStyleToggled);
    fontLayout->addLayout(styleRow);
    layout->addWidget(fontGroup);

    // The nine places of a day number in its cell, laid out as they sit.
    QGroupBox* posGroup = NewGroup("DatePosGroup", "CapDatePositioning");
    auto* posLayout = new QVBoxLayout(posGroup);
    auto* grid = new QGridLayout;
    FDatePosGroup = new QButtonGroup(section);
    // Ids are 1..9, placed at row (pos - 1) / 3 and column (pos - 1) % 3. For example pos 5 sits
    // at row 1, column 1 (the centre), and pos 7 at row 2, column 0 (bottom left), matching
    // DatePosCaption's table.
    for (int pos = 1; pos <= 9; ++pos) {
        auto* radio = new QRadioButton;
        radio->setObjectName(QStringLiteral("DatePos%1").arg(pos));
        FDatePosGroup->addButton(radio, pos);
        grid->addWidget(radio, (pos - 1) / 3, (pos - 1) % 3, Qt::AlignCenter);
    }
    posLayout->addLayout(grid);
    FDatePosLabel = new QLabel;
    FDatePosLabel->setObjectName(QStringLiteral("DatePosLabel"));
    FDatePosLabel->setAlignment(Qt::AlignCenter);
    posLayout->addWidget(FDatePosLabel);
    connect(FDatePosGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!on)
            return;
        // The caption below the grid follows the checked position before the position is stored.
        FDatePosLabel->setText(DatePosCaption(id));
        Edit([id](TKvDesignItem& item) { item.SetIntegerValue(miDatePos, id); });
    });
    layout->addWidget(posGroup);
    layout->addWidget(NewCommand("ApplyFontBtn", "CapApplyToallMonths", &TToolPanel::ApplyFontToAllMonths));
    layout->addStretch(1);
    return section;
}

QWidget* TToolPanel::CreateMonthSection()
{
    QWidget* section = NewSection("MonthTab", "CapMonth");
    auto* layout = static_cast<QVBoxLayout*>(section->layout());

    auto* typeRow = new QHBoxLayout;
    FMonthTypeGroup = new QButtonGroup(section);
    const char* const typeNames[3] = {"BoxTypeBtn", "HorzLineTypeBtn", "VertLineTypeBtn"};
    // The layout values mtBox..mtVertLine serve as both indexes into typeNames and button ids.
    for (int type = mtBox; type <= mtVertLine; ++type) {
        auto* button = new QToolButton;
        button->setObjectName(QString::fromLatin1(typeNames[type]));
        button->setCheckable(true);
        button->setIcon(LayoutIcon(TKvDMonthType(type)));
        button->setIconSize(QSize(32, 24));
        FMonthTypeGroup->addButton(button, type);
        typeRow->addWidget(button);
    }
    typeRow->addStretch(1);
    connect(FMonthTypeGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            Edit([id](TKvDesignItem& item) { static_cast<TKvDMonthItem&>(item).SetMonthType(TKvDMonthType(id)); });
    });
    layout->addLayout(typeRow);

    QGroupBox* monthGroup = NewGroup("MonthGroup", "CapMonth");
    auto* monthLayout = new QVBoxLayout(monthGroup);
    FMonthGroup = new QButtonGroup(section);
    const struct {
        const char* Name;
        const char* Key;
        int Id;
    } months[] = {{"CurrentMonthBtn", "TxtCurrentMonth", mcCurrent},
                  {"PrevMonthBtn", "TxtPreviousMonth", mcPrevious},
                  {"NextMonthBtn", "TxtNextMonth", mcNext},
                  {"SpecifyMonthBtn", "TxtSpecify", mcSpecify}};
    for (const auto& m : months) {
        QRadioButton* radio = NewRadio(m.Name, m.Key);
        FMonthGroup->addButton(radio, m.Id);
        monthLayout->addWidget(radio);
    }
    FMonthList = new QComboBox;
    FMonthList->setObjectName(QStringLiteral("MonthList"));
    // Twelve empty entries are created, with index m - 1 holding month m; ApplyMonthLanguage gives
    // them their names.
    for (int m = 1; m <= 12; ++m)
        FMonthList->addItem(QString());
    monthLayout->addWidget(FMonthList);
    layout->addWidget(monthGroup);

    FYearBox = NewGroup("YearGroup", "CapYear");
    auto* yearLayout = new QVBoxLayout(FYearBox);
    FYearGroup = new QButtonGroup(section);
    const struct {
        const char* Name;
        const char* Key;
        int Id;
    } years[] = {{"PrevYearBtn", "TxtPreviousYear", ycPrevious},
                 {"CurrentYearBtn", "TxtCurrentYear", ycCurrent},
                 {"NextYearBtn", "TxtNextYear", ycNext},
                 {"SpecifyYearBtn", "TxtSpecify", ycSpecify}};
    for (const auto& y : years) {
        QRadioButton* radio = NewRadio(y.Name, y.Key);
        FYearGroup->addButton(radio, y.Id);
        yearLayout->addWidget(radio);
    }
    FYearEdit = new QLineEdit;
    FYearEdit->setObjectName(QStringLiteral("YearEdit"));
    FYearEdit->setFixedWidth(64);
    FYearEdit->setAlignment(Qt::AlignRight);
    yearLayout->addWidget(FYearEdit);
    layout->addWidget(FYearBox);
    // Both radio groups act only on the button turning on, so one choice gives one
    // MonthChoiceChanged.
    connect(FMonthGroup, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            MonthChoiceChanged();
    });
    connect(FYearGroup, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            MonthChoiceChanged();
    });
    // A change of the month list calls MonthChoiceChanged even when no month is specified; the
    // stored values then stay 0.
    connect(FMonthList, &QComboBox::currentIndexChanged, this, [this] { MonthChoiceChanged(); });
    // textEdited fires only for the user's typing, so FillMonth's setText does not reach
    // YearTyped.
    connect(FYearEdit, &QLineEdit::textEdited, this, [this](const QString& text) { YearTyped(text); });
    // Leaving the field goes to YearLeft, which refuses text that is not a number.
    connect(FYearEdit, &QLineEdit::editingFinished, this, [this] { YearLeft(); });

    QGroupBox* monthNames = NewGroup("MonthNamesGroup", "CapMonthNames");
    auto* monthNamesLayout = new QVBoxLayout(monthNames);
    FMonthLengthGroup = new QButtonGroup(section);
    QRadioButton* longMonth = NewRadio("LongMonthNamesBtn", "capLongMonthNames");
    QRadioButton* shortMonth = NewRadio("ShortMonthNamesBtn", "CapShortMonthNames");
    // The two radios get the ids mtLong and mtShort.
    FMonthLengthGroup->addButton(longMonth, mtLong);
    FMonthLengthGroup->addButton(shortMonth, mtShort);
    monthNamesLayout->addWidget(longMonth);
    monthNamesLayout->addWidget(shortMonth);
    layout->addWidget(monthNames);
    connect(FMonthLengthGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            Edit([id](TKvDesignItem& item) {
                // An id of 0 is stored as mtLong, and any other id as mtShort.
                static_cast<TKvDMonthItem&>(item).SetMonthLength(id == 0 ? mtLong : mtShort);
            });
    });

    QGroupBox* dayNames = NewGroup("DayNamesGroup", "CapDayNames");
    auto* dayNamesLayout = new QVBoxLayout(dayNames);
    FDayLengthGroup = new QButtonGroup(section);
    const struct {
        const char* Name;
        const char* Key;
        TKvDDayLength Length;
    } days[] = {{"LongDayNamesBtn", "CapLong_DayNames", dtLong},
                {"ShortDayNamesBtn", "CapShort_DayNames", dtShort},
                {"LetterDayNamesBtn", "CapSingleLetter", dtLetter}};
    for (const auto& d : days) {
        QRadioButton* radio = NewRadio(d.Name, d.Key);
        FDayLengthGroup->addButton(radio, d.Length);
        dayNamesLayout->addWidget(radio);
    }
    layout->addWidget(dayNames);
    connect(FDayLengthGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            Edit([id](TKvDesignItem& item) { static_cast<TKvDMonthItem&>(item).SetDayLength(TKvDDayLength(id)); });
    });
    layout->addWidget(NewCommand("ApplyNamesBtn", "CapApplyNameSetToallMonths", &TToolPanel::ApplyNamesToAllMonths));

    QGroupBox* weeks = NewGroup("WeekNumbersGroup", "CapWeekNumbers");
    auto* weeksLayout = new QVBoxLayout(weeks);
    FWeekNumbersList = new QComboBox;
    FWeekNumbersList->setObjectName(QStringLiteral("WeekNumbersList"));
    // Entry n holds n as its data. The handler uses the index itself as the TKvDWeekNumbers value.
    for (int n = wnNone; n <= wnUS; ++n)
        FWeekNumbersList->addItem(QString(), n);
    weeksLayout->addWidget(FWeekNumbersList);
    layout->addWidget(weeks);
    connect(FWeekNumbersList, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1, given when the list has no current entry, makes no edit.
        if (index >= 0)
            Edit([index](TKvDesignItem& item) { static_cast<TKvDMonthItem&>(item).SetWeekNumbers(TKvDWeekNumbers(index)); });
    });
    layout->addStretch(1);
    return section;
}

QWidget* TToolPanel::CreateGridSection()
{
    QWidget* section = NewSection("GridTab", "CapGrid");
    auto* layout = static_cast<QVBoxLayout*>(section->layout());
    auto* grid = new QGridLayout;
    grid->setColumnStretch(0, 1);
    // The grid line width is limited by the month item's own width.
    AddLength(section, grid, 0, "MonthGridEdit", "CapWidth", wmMonthGrid,
              [](const TKvDesignItem& item) { return item.Width(); });
    layout->addLayout(grid);
    auto* colorGrid = new QGridLayout;
    colorGrid->setColumnStretch(1, 1);
    AddColor(colorGrid, 0, "MonthGridColorBtn", "CapGridColor", wmMonthGridColor);
    layout->addLayout(colorGrid);
    layout->addWidget(NewCommand("ApplyGridBtn", "CapApplyToallMonths", &TToolPanel::ApplyGridToAllMonths));
    layout->addStretch(1);
    return section;
}

// ---- filling ----

void TToolPanel::FillMonth()
{
    const TKvDMonthItem* month = Month();
    // Without a selected month item nothing is filled.
    if (!month)
        return;
    FDayFontBtn->setText(KvFontCaption(month->DayFont(), false));
    FDayFontBtn->setToolTip(FDayFontBtn->text());
    for (int s = 0; s < 3; ++s)
        FDayStyleBtns[s]->setChecked(month->DayFont().Style.Contains(ToggledStyles[s]));
    FillDatePos();
    // A type with no button leaves the type buttons as they were.
    if (QAbstractButton* b = FMonthTypeGroup->button(month->MonthType()))
        b->setChecked(true);
    // Any month length other than mtShort is shown on the long-names radio.
    FMonthLengthGroup->button(month->MonthLength() == mtShort ? mtShort : mtLong)->setChecked(true);
    if (QAbstractButton* b = FDayLengthGroup->button(month->DayLength()))
        b->setChecked(true);
    // The list index is the stored TKvDWeekNumbers value.
    FWeekNumbersList->setCurrentIndex(month->WeekNumbers());

    // Relative values the panel has no radio for show as the current month; the item keeps them
    // until a radio is used.
    const int m = month->Month();
    const int y = month->Year();
    // Examples: m = -101 shows previous, m = 0 current and m = 5 specify with May listed. m = -5
    // has no radio, so it shows current.
    const bool specify = m >= 1 && m <= 12;
    FMonthGroup->button(m == RelPrevious ? mcPrevious : m == RelNext ? mcNext : specify ? mcSpecify : mcCurrent)
        ->setChecked(true);
    // Examples: -101 previous, 0 current, 101 next; any other value, such as 2031, is a specified
    // year.
    const int yearChoice = y == RelPrevious ? ycPrevious : y == 0 ? ycCurrent : y == RelNext ? ycNext : ycSpecify;
    FYearGroup->button(yearChoice)->setChecked(true);
    // Without a specified year, the edit is primed with this year for when Specify is chosen.
    FSpecifiedYear = yearChoice == ycSpecify ? y : ThisYear();
    FYearEdit->setText(QString::number(FSpecifiedYear));
    // Without a specified month, the list shows this month but stays disabled.
    FMonthList->setCurrentIndex((specify ? m : ThisMonth()) - 1);
    FMonthList->setEnabled(specify);
    // The year choice shows only with a specified month, because MonthChoiceChanged stores a year
    // only in that case.
    FYearBox->setVisible(specify);
    FYearEdit->setEnabled(yearChoice == ycSpecify);
}

void TToolPanel::FillDatePos()
{
    const TKvDMonthItem* month = Month();
    // The shown caller, FillMonth, has already checked that Month() is set.
    const int pos = month->DatePos();
    CheckButton(FDatePosGroup, pos);
    FDatePosLabel->setText(DatePosCaption(pos));
}

QString TToolPanel::DatePosCaption(int pos) const
{
    // Two-word captions are the two words joined by one blank.
    static const char* const keys[9][2] = {
        {"CapTop", "CapLeft"},    {"CapTop", nullptr},    {"CapTop", "CapRight"},
        {"CapLeft", nullptr},     {"CapCenter", nullptr}, {"CapRight", nullptr},
        {"CapBottom", "CapLeft"}, {"CapBottom", nullptr}, {"CapBottom", "CapRight"},
    };
    // A position outside 1..9 gives an empty caption.
    if (pos < 1 || pos > 9)
        return QString();
    // Example: pos 3 gives the translations of CapTop and CapRight joined, and pos 5 gives
    // CapCenter alone.
    QString caption = Translate(QString::fromLatin1(keys[pos - 1][0]));
    if (keys[pos - 1][1])
        caption += QLatin1Char(' ') + Translate(QString::fromLatin1(keys[pos - 1][1]));
    return caption;
}

void TToolPanel::ApplyMonthLanguage()
{
    // The month list speaks the program's language, as the rest of the panel does.
    static const char* const monthKeys[12] = {"CapJanuary", "CapFebruary", "CapMarch",     "CapApril",
                                              "CapMay",     "CapJune",     "CapJuly",      "CapAugust",
                                              "CapSeptember", "CapOctober", "CapNovember", "CapDecember"};
    // The list was filled with twelve entries, so entry m - 1 takes month m's name.
    for (int m = 1; m <= 12; ++m)
        FMonthList->setItemText(m - 1, Translate(QString::fromLatin1(monthKeys[m - 1])));
    for (int type = mtBox; type <= mtVertLine; ++type)
        FMonthTypeGroup->button(type)->setToolTip(LayoutTip(type));
    // weekKeys is indexed by the values wnNone..wnUS, which are also the list's indexes.
    const char* const weekKeys[] = {"TxtWeekNumbersNone", "TxtWeekNumbersISO", "TxtWeekNumbersUS"};
    for (int n = wnNone; n <= wnUS; ++n)
        FWeekNumbersList->setItemText(n, Translate(QString::fromLatin1(weekKeys[n])));
    // The date position caption is refreshed only while a month item is selected.
    if (Month())
        FDatePosLabel->setText(DatePosCaption(Month()->DatePos()));
}

// ---- handlers ----

void TToolPanel::MonthChoiceChanged()
{
    // Changes caused by filling, or made with no month item selected, are ignored.
    if (FLoading || !Month())
        return;
    // Both values default to 0 (current), and year stays 0 unless a month is specified. Example:
    // Specify with list index 2 and next year stores month 3 and year 101.
    int month = 0, year = 0;
    switch (FMonthGroup->checkedId()) {
    case mcPrevious: month = RelPrevious; break;
    case mcNext: month = RelNext; break;
    case mcSpecify:
        month = FMonthList->currentIndex() + 1;
        switch (FYearGroup->checkedId()) {
        case ycPrevious: year = RelPrevious; break;
        case ycNext: year = RelNext; break;
        case ycSpecify: year = FSpecifiedYear; break;
        default: year = 0; break;
        }
        break;
    default: break;
    }
    // Month and year are written in one edit.
    Edit([month, year](TKvDesignItem& item) {
        item.SetIntegerValue(miMonth, month);
        item.SetIntegerValue(miYear, year);
    });
    // FLoading covers the enabling and visibility changes that follow the choice.
    FLoading = true;
    const bool specify = FMonthGroup->checkedId() == mcSpecify;
    FMonthList->setEnabled(specify);
    FYearBox->setVisible(specify);
    FYearEdit->setEnabled(FYearGroup->checkedId() == ycSpecify);
    FLoading = false;
}

void TToolPanel::YearTyped(const QString& text)
{
    TKvDMonthItem* month = Month();
    // Typing counts only while the year choice is Specify.
    if (FLoading || !month || FYearGroup->checkedId() != ycSpecify)
        return;
    // BeginTyping is given an edit that sets the year stored before this keystroke, captured by
    // value.
    BeginTyping(FYearEdit, [year = month->Year()](TKvDesignItem& item) { item.SetIntegerValue(miYear, year); });
    // Text that is not a number changes nothing; leaving the field with it refuses it. Stored
    // years up to 200 are relative ones, so a typed year is at least 201.
    int typed = 0;
    if (!KvWholeNumber(text, &typed))
        return;
    // Examples: 50 becomes 201, 12345 becomes 9999, and 2031 stays 2031. MonthChoiceChanged then
    // stores FSpecifiedYear.
    FSpecifiedYear = std::clamp(typed, MinAbsoluteYear, MaxYear);
    MonthChoiceChanged();
}

void TToolPanel::YearLeft()
{
    // Text that is not a whole number is refused while a month is selected, the panel is not
    // filling and the field is enabled. The refusal returns before typing ends.
    if (!KvWholeNumber(FYearEdit->text()) && Month() && !FLoading && FYearEdit->isEnabled()) {
        RefuseTyped(FYearEdit, KvNotANumberText(FYearEdit->text()));
        return;
    }
    // After typing ends, the refill shows the clamped year, so a typed 50 reads 201.
    FTyping.End(FYearEdit);
    FLoading = true;
    FillMonth();
    FLoading = false;
}

void TToolPanel::DayFontClicked()
{
    TKvDMonthItem* month = Month();
    if (!month || FLoading)
        return;
    TKvFont font = month->DayFont();
    // The dialog is opened without the size, so the day font's size is kept.
    if (!KvChooseFont(this, font, false))
        return;
    Edit([&font](TKvDesignItem& item) { static_cast<TKvDMonthItem&>(item).SetDayFont(font); });
    FLoading = true;
    FillMonth();
    FLoading = false;
}

void TToolPanel::DayStyleToggled(int style, bool on)
{
    // style indexes ToggledStyles, and only that one flag of the day font changes.
    Edit([style, on](TKvDesignItem& item) {
        auto& month = static_cast<TKvDMonthItem&>(item);
        TKvFont font = month.DayFont();
        KvSetFontStyle(font, ToggledStyles[style], on);
        month.SetDayFont(font);
    });
}

// ---- apply to all months ----

std::vector<TKvDMonthItem*> TToolPanel::OtherMonths() const
{
    // OtherMonths returns every month item on the page except the selected one, in page order. It
    // is empty when the page holds one month.
    std::vector<TKvDMonthItem*> months;
    const TKvDMonthItem* current = Month();
    TKvXDesignCollection& page = FDesigner->Collection();
    for (int i = 0; i < page.Count(); ++i) {
        TKvDesignItem* item = page.DesignItem(i);
        if (item != current && item->ClassInfo().InheritsFrom(TKvDMonthItem::StaticClassInfo()))
            months.push_back(static_cast<TKvDMonthItem*>(item));
    }
    return months;
}

void TToolPanel::CopyToOtherMonths(const std::function<void(TKvDMonthItem& to, const TKvDMonthItem& from)>& copy)
{
    TKvDMonthItem* m = Month();
    if (!m)
        return;
    // copy receives the target first and the selected month second, and each target is marked
    // PictureDirty.
    for (TKvDMonthItem* t : OtherMonths()) {
        copy(*t, *m);
        t->PictureDirty = true;
    }
    // Committed is called once, for the selected month only.
    Committed(*m);
}

void TToolPanel::ApplyColorsToAllMonths()
{
    CopyToOtherMonths([](TKvDMonthItem& t, const TKvDMonthItem& m) {
        // wmCalculateBackColors is cleared on each target before the colours are copied. Contrast
        // and shadow distance are copied along with the nine colours.
        t.SetBooleanValue(wmCalculateBackColors, false);
        for (TKvColorIndex index : {biBackColor, wmSaturdayBackColor, wmSundayBackColor, wmHolidayBackColor,
                                    wmHolidayColor, wmDayColor, wmSaturdayColor, wmSundayColor, wmDayShadowColor})
            t.SetColorValue(index, m.GetColorValue(index));
        t.SetIntegerValue(wmDayContrast, m.DayContrast());
        t.SetIntegerValue(wmDayShadow, m.DayShadow());
    });
}

// The day font and the date position are copied together.
void TToolPanel::ApplyFontToAllMonths()
{
    CopyToOtherMonths([](TKvDMonthItem& t, const TKvDMonthItem& m) {
        t.SetDayFont(m.DayFont());
        t.SetIntegerValue(miDatePos, m.DatePos());
    });
}

// The three border colours, the border width and the border shadow are copied.
void TToolPanel::ApplyFrameToAllMonths()
{
    CopyToOtherMonths([](TKvDMonthItem& t, const TKvDMonthItem& m) {
        t.SetColorValue(biBorderColor, m.BorderColor());
        t.SetColorValue(biBorderShadowColor, m.BorderShadowColor());
        t.SetColorValue(biBorderShadowToColor, m.BorderShadowToColor());
        t.SetIntegerValue(biBorderWidth, m.BorderWidth());
        t.SetIntegerValue(biBorderShadow, m.BorderShadow());
    });
}

// Both transparency values and the switch for the back transparency are copied.
void TToolPanel::ApplyTransparencyToAllMonths()
{
    CopyToOtherMonths([](TKvDMonthItem& t, const TKvDMonthItem& m) {
        t.SetByteValue(dyTransparency, m.Transparency());
        t.SetByteValue(dyBackTransparency, m.BackTransparency());
        t.SetBooleanValue(dbUseBackTransparency, m.UseBackTransparency());
    });
}

// The grid width and the grid colour are copied.
void TToolPanel::ApplyGridToAllMonths()
{
    CopyToOtherMonths([](TKvDMonthItem& t, const TKvDMonthItem& m) {
        t.SetIntegerValue(wmMonthGrid, m.MonthGrid());
        t.SetColorValue(wmMonthGridColor, m.MonthGridColor());
    });
}

// Only month-name and day-name lengths are copied; week numbers stay as each month has them.
void TToolPanel::ApplyNamesToAllMonths()
{
    CopyToOtherMonths([](TKvDMonthItem& t, const TKvDMonthItem& m) {
        t.SetMonthLength(m.MonthLength());
        t.SetDayLength(m.DayLength());
    });
}
