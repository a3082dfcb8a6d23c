/*
 * Builds the holiday list: a scroll area of fixed-size row panels, each holding a date picker, a
 * recurrence box, a title field and a colour swatch, under a header that does not scroll with the
 * rows. Row geometry is defined at 96 dpi and scaled to the screen, and LayoutHeader sizes the
 * header columns to match the row fields. Rows report focus and clicks to the list through an
 * event filter, and the list keeps FCurrent and the row highlights in step. The swatch asks the
 * list for the colour picker. The list converts between its rows and the records of a holiday
 * database in both directions, keeping each record's Lines text.
 */
#include "dialogs/HolidayList.h"

#include "widgetbase/ColorButton.h"
#include "widgetbase/MessageDialog.h"
#include "calendar/KvXSkinBaseW1.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Row geometry at 96 pixels per inch: the row, and the left edges of its fields with a gap of
// Gap after each; fields are FieldHeight high, Top from the row's top.
constexpr int RowWidth = 496, RowHeight = 33;
// At 96 dpi the date and recurrence fields are each 118 - 4 - 4 = 110 wide, and the title is 470 -
// 232 - 4 = 234 wide, or 260 when the swatch is hidden.
constexpr int DateX = 4, RecurrenceX = 118, TitleX = 232, SwatchX = 470, Gap = 4, Top = 6, FieldHeight = 22;
// The header's columns start half a gap before each field, so that a caption stands over its field.
constexpr int HeaderX[5] = {DateX - Gap / 2, RecurrenceX, TitleX, SwatchX, RowWidth + Gap / 2};

// Scales a 96-dpi length to the widget's logical dpi with integer division: at 144 dpi a row
// height of 33 becomes 4752 / 96 = 49. A dpi of 96 or one that is not positive leaves the value as
// it is.
int Scaled(const QWidget* w, int v)
{
    const int dpi = w->logicalDpiX();
    return dpi == 96 || dpi <= 0 ? v : v * dpi / 96;
}

} // namespace

// ---- TKvHolidaySwatch ----

TKvHolidaySwatch::TKvHolidaySwatch(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void TKvHolidaySwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Shrinking by one pixel keeps the outline drawn by drawRect inside the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    // With no background colour set (clNone) the swatch shows white.
    p.fillRect(r, BgColor == clNone ? QColor(Qt::white) : TKvColorButton::ToQColor(BgColor));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(r);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(TKvColorButton::ToQColor(Color));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("F"));
}

void TKvHolidaySwatch::mousePressEvent(QMouseEvent*)
{
    // Clicks go to whatever the owner assigned; an unset OnClick ignores them.
    if (OnClick)
        OnClick();
}

// ---- TKvIdxHolidayPanel ----

TKvIdxHolidayPanel::TKvIdxHolidayPanel(TKvIdxWHolidayList* list) : FList(list)
{
    setObjectName(QStringLiteral("HolidayRow"));
    // Without auto-fill, the background role set by SetSelected would not be painted.
    setAutoFillBackground(true);
    FDate = new QDateEdit(this);
    FDate->setObjectName(QStringLiteral("DateEdit"));
    FDate->setCalendarPopup(true);
    // The picker is limited to the list's date range, which is the same range AppendFromDatabase
    // checks before adding a row.
    FDate->setDateRange(TKvIdxWHolidayList::MinimumDate(), TKvIdxWHolidayList::MaximumDate());
    FRecurrence = new QComboBox(this);
    FRecurrence->setObjectName(QStringLiteral("RecurrenceBox"));
    // Two empty entries hold the places for "once" (index 0) and "every year" (index 1); Relabel
    // sets their texts.
    FRecurrence->addItems({QString(), QString()});
    FTitle = new QLineEdit(this);
    FTitle->setObjectName(QStringLiteral("TitleEdit"));
    FSwatch = new TKvHolidaySwatch(this);
    FSwatch->setObjectName(QStringLiteral("Swatch"));
    // The swatch is not in the event filter below; it selects its row through SwatchClicked
    // instead.
    FSwatch->OnClick = [this] { FList->SwatchClicked(this); };
    // Any click or focus inside the row selects it.
    for (QWidget* child : {static_cast<QWidget*>(FDate), static_cast<QWidget*>(FRecurrence),
                           static_cast<QWidget*>(FTitle), static_cast<QWidget*>(this)})
        child->installEventFilter(this);
    Relabel();
    SetSelected(false);
}

bool TKvIdxHolidayPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
        FList->RowActivated(this);
    // The event is passed on, not consumed, so the clicked or focused field still handles it.
    return QFrame::eventFilter(watched, event);
}

void TKvIdxHolidayPanel::ApplyGeometry(bool colorVisible)
{
    auto s = [this](int v) { return Scaled(this, v); };
    setFixedSize(s(RowWidth), s(RowHeight));
    const int h = s(FieldHeight);
    FDate->setGeometry(s(DateX), s(Top), s(RecurrenceX - DateX - Gap), h);
    FRecurrence->setGeometry(s(RecurrenceX), s(Top), s(TitleX - RecurrenceX - Gap), h);
    FTitle->setGeometry(s(TitleX), s(Top), s((colorVisible ? SwatchX : RowWidth) - TitleX - Gap), h);
    FSwatch->setGeometry(s(SwatchX), s(Top), s(FieldHeight), s(FieldHeight));
    // Hiding the swatch lets the title take its place, matching the header's wider title column.
    FSwatch->setVisible(colorVisible);
}

void TKvIdxHolidayPanel::Relabel()
{
    FRecurrence->setItemText(0, KvWord("TxtOnce", "Once"));
    FRecurrence->setItemText(1, KvWord("TxtEveryYear", "Every year"));
}

QDate TKvIdxHolidayPanel::Date() const { return FDate->date(); }
void TKvIdxHolidayPanel::SetDate(const QDate& date) { FDate->setDate(date); }
// Any selected entry after the first counts as yearly, and no selection (-1) counts as once.
int TKvIdxHolidayPanel::Recurrence() const { return FRecurrence->currentIndex() > 0 ? 1 : 0; }
// Any nonzero value selects "every year".
void TKvIdxHolidayPanel::SetRecurrence(int value) { FRecurrence->setCurrentIndex(value != 0 ? 1 : 0); }
QString TKvIdxHolidayPanel::Title() const { return FTitle->text(); }
void TKvIdxHolidayPanel::SetTitle(const QString& value) { FTitle->setText(value); }
TColor TKvIdxHolidayPanel::Color() const { return FSwatch->Color; }
TColor TKvIdxHolidayPanel::BgColor() const { return FSwatch->BgColor; }

void TKvIdxHolidayPanel::SetColors(TColor color, TColor bgColor)
{
    FSwatch->Color = color;
    FSwatch->BgColor = bgColor;
    FSwatch->update();
}

void TKvIdxHolidayPanel::SetSelected(bool value)
{
    FSelected = value;
    // The row is painted in the highlight colour when selected and the window colour otherwise.
    setBackgroundRole(value ? QPalette::Highlight : QPalette::Window);
}

// ---- TKvIdxWHolidayList ----

TKvIdxWHolidayList::TKvIdxWHolidayList(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("HolidayList"));
    // The stretch added after the layout's rows keeps them packed at the top when they are fewer
    // than the view can hold.
    FContainer = new QWidget;
    FLayout = new QVBoxLayout(FContainer);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
    FLayout->addStretch(1);
    setWidget(FContainer);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setBackgroundRole(QPalette::Base);

    // The header needs a model with four columns and no rows, only to carry its captions.
    FHeaderModel = new QStandardItemModel(0, 4, this);
    // The header is a child of the scroll area, not of the scrolled container, so it stays put
    // while the rows scroll beneath it.
    FHeader = new QHeaderView(Qt::Horizontal, this);
    FHeader->setObjectName(QStringLiteral("HolidayHeader"));
    FHeader->setModel(FHeaderModel);
    FHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FHeader->setSectionResizeMode(QHeaderView::Fixed);
    FHeader->setSectionsClickable(false);
    FHeader->setStretchLastSection(false);
    Relabel();
    // The top viewport margin leaves a strip as tall as the header, which LayoutHeader fills.
    setViewportMargins(0, FHeader->sizeHint().height(), 0, 0);
    LayoutHeader();

    // Room for the header, the rows' width and eight of them.
    setMinimumWidth(Scaled(this, RowWidth) + verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
    setMinimumHeight(FHeader->sizeHint().height() + Scaled(this, RowHeight) * 8 + 2 * frameWidth());
}

void TKvIdxWHolidayList::LayoutHeader()
{
    auto s = [this](int v) { return Scaled(this, v); };
    // The title's column reaches as far as the swatch, or to the row's end when it is hidden.
    for (int column = 0; column < 4; ++column) {
        // Example: with the swatch hidden, the title column runs from 232 to 498 and is 266 wide,
        // and column 3 is hidden.
        const int end = column == 2 && !FColorVisible ? HeaderX[4] : HeaderX[column + 1];
        FHeader->resizeSection(column, s(end - HeaderX[column]));
    }
    FHeader->setSectionHidden(3, !FColorVisible);
    const QRect area = viewport()->geometry();
    const int height = FHeader->sizeHint().height();
    // Places the header in the margin strip just above the viewport, as wide as the viewport.
    FHeader->setGeometry(area.left(), area.top() - height, area.width(), height);
}

void TKvIdxWHolidayList::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The viewport moves with every resize, so the header is placed again after the base class has
    // laid it out.
    LayoutHeader();
}

void TKvIdxWHolidayList::SetCurrentIndex(int index)
{
    // Any out-of-range index means no selection rather than an error.
    if (index < -1 || index >= Count())
        index = -1;
    FCurrent = index;
    // Every row is updated, so the previous selection loses its highlight.
    for (int i = 0; i < Count(); ++i)
        FRows[i]->SetSelected(i == index);
    if (index >= 0)
        ensureWidgetVisible(FRows[index], 0, 0);
}

TKvIdxHolidayPanel* TKvIdxWHolidayList::AddRow(const QDate& date, int recurrence, const QString& title,
                                               TColor bgColor, TColor color)
{
    auto* row = new TKvIdxHolidayPanel(this);
    row->SetDate(date);
    row->SetRecurrence(recurrence);
    row->SetTitle(title);
    // Note the order: SetColors takes the text colour first, while AddRow takes the background
    // first.
    row->SetColors(color, bgColor);
    row->ApplyGeometry(FColorVisible);
    // Inserting at the row count places the new row after the existing ones but before the
    // trailing stretch.
    FLayout->insertWidget(FRows.size(), row);
    FRows.append(row);
    return row;
}

void TKvIdxWHolidayList::DeleteRow(int index)
{
    if (index < 0 || index >= Count())
        return;
    TKvIdxHolidayPanel* row = FRows.takeAt(index);
    row->hide();
    // The panel is destroyed once control returns to the event loop; hiding it and clearing its
    // parent take it out of view and out of the container immediately.
    row->deleteLater();
    row->setParent(nullptr);
    // Keeps FCurrent on the same row: with current 3, deleting row 1 makes it 2, and deleting the
    // current row leaves no selection.
    if (FCurrent == index)
        FCurrent = -1;
    else if (FCurrent > index)
        --FCurrent;
}

void TKvIdxWHolidayList::Clear()
{
    while (Count() > 0)
        DeleteRow(Count() - 1);
    FCurrent = -1;
}

void TKvIdxWHolidayList::FillFromDatabase(const TWHolidayBase& database)
{
    Clear();
    AppendFromDatabase(database);
}

void TKvIdxWHolidayList::AppendFromDatabase(const TWHolidayBase& database)
{
    for (int i = 0; i < database.Data().Count(); ++i) {
        const TKvXBHolidayItem* record = database.Holiday(i);
        int y = 0, m = 0, d = 0;
        ParseHolidayIdx(record->idx, y, m, d);
        // An impossible date, such as a 30 February, makes an invalid QDate here.
        const QDate date(y, m, d);
        // A date that cannot exist, or that the picker cannot show, is left out.
        if (!date.isValid() || date < MinimumDate() || date > MaximumDate())
            continue;
        TKvIdxHolidayPanel* row =
            AddRow(date, record->Schedule == schOnce ? 0 : 1, record->Title, record->BgColor, record->Color);
        // The free text is not shown, but it is kept on the row so WriteToDatabase can restore it.
        row->Lines = record->Lines;
    }
}

void TKvIdxWHolidayList::WriteToDatabase(TWHolidayBase& database) const
{
    // The records are rebuilt from the rows in row order, with each row's date encoded back into
    // an idx.
    database.Data().Clear();
    for (const TKvIdxHolidayPanel* row : FRows) {
        const QDate date = row->Date();
        TKvXBHolidayItem* record = database.AddHoliday(HolidayIdx(date.year(), date.month(), date.day()),
                                                       row->Recurrence() != 0 ? schYearly : schOnce, row->Title(),
                                                       row->Color(), row->BgColor());
        record->Lines = row->Lines;
    }
}

void TKvIdxWHolidayList::SetColorVisible(bool value)
{
    FColorVisible = value;
    // Rows that already exist are laid out again; later rows get the setting in AddRow.
    for (TKvIdxHolidayPanel* row : FRows)
        row->ApplyGeometry(value);
    LayoutHeader();
}

void TKvIdxWHolidayList::Relabel()
{
    // Setting the labels on the model refreshes the header's captions.
    FHeaderModel->setHorizontalHeaderLabels({KvWord("CapDate", "Date"), KvWord("CapRecurrence", "Recurrence"),
                                             KvWord("CapTitle", "Title"), KvWord("CapColor", "Color")});
    for (TKvIdxHolidayPanel* row : FRows)
        row->Relabel();
}

void TKvIdxWHolidayList::RowActivated(TKvIdxHolidayPanel* row)
{
    const int index = FRows.indexOf(row);
    // A row that is already current is left alone, so refocusing a field does not scroll the list
    // again.
    if (index >= 0 && index != FCurrent)
        SetCurrentIndex(index);
}

void TKvIdxWHolidayList::SwatchClicked(TKvIdxHolidayPanel* row)
{
    // A hidden swatch does nothing, not even select its row.
    if (!FColorVisible)
        return;
    RowActivated(row);
    TColor color = row->Color(), bgColor = row->BgColor();
    // The picker works on copies, so the row's colours change only when it confirms; with no
    // picker set, the click only selects the row.
    if (ColorDlg && ColorDlg(color, bgColor))
        row->SetColors(color, bgColor);
}
