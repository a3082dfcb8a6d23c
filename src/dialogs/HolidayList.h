#pragma once
// The editable list of holidays: one row per holiday with a date picker, the recurrence (once or
// every year), a title and a colour swatch, at most one row selected, under column headers that
// stay in place while the rows scroll. The list maps its rows to the records of a holiday database
// and back; the holiday dialog shows it.
#include "render/KvTypes.h"

#include <QDate>
#include <QFrame>
#include <QScrollArea>
#include <functional>

class QComboBox;
class QDateEdit;
class QHeaderView;
class QStandardItemModel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class TWHolidayBase;
class TKvIdxWHolidayList;

// The swatch: the letter "F" in the text colour on the background colour.
class TKvHolidaySwatch : public QWidget {
    Q_OBJECT
public:
    explicit TKvHolidaySwatch(QWidget* parent = nullptr);
    TColor Color = 0;
    TColor BgColor = clNone;
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// One holiday row. Lines is the record's free text, carried so that writing the rows back keeps it.
class TKvIdxHolidayPanel : public QFrame {
    Q_OBJECT
public:
    explicit TKvIdxHolidayPanel(TKvIdxWHolidayList* list);

    QDate Date() const;
    void SetDate(const QDate& date);
    // 0 once, 1 every year.
    int Recurrence() const;
    void SetRecurrence(int value);
    QString Title() const;
    void SetTitle(const QString& value);
    TColor Color() const;
    TColor BgColor() const;
    void SetColors(TColor color, TColor bgColor);
    QString Lines;

    QDateEdit* DateEdit() const { return FDate; }
    QComboBox* RecurrenceBox() const { return FRecurrence; }
    QLineEdit* TitleEdit() const { return FTitle; }
    TKvHolidaySwatch* Swatch() const { return FSwatch; }

    void SetSelected(bool value);
    bool Selected() const { return FSelected; }
    // Places the children for the screen's resolution and the swatch's visibility.
    void ApplyGeometry(bool colorVisible);
    // The two recurrence entries in the current language.
    void Relabel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TKvIdxWHolidayList* FList;
    QDateEdit* FDate;
    QComboBox* FRecurrence;
    QLineEdit* FTitle;
    TKvHolidaySwatch* FSwatch;
    bool FSelected = false;
};

class TKvIdxWHolidayList : public QScrollArea {
    Q_OBJECT
public:
    explicit TKvIdxWHolidayList(QWidget* parent = nullptr);

    int Count() const { return int(FRows.size()); }
    TKvIdxHolidayPanel* Row(int index) const { return FRows.value(index); }
    // The selected row, -1 for none.
    int CurrentIndex() const { return FCurrent; }
    void SetCurrentIndex(int index);

    TKvIdxHolidayPanel* AddRow(const QDate& date, int recurrence, const QString& title, TColor bgColor, TColor color);
    void DeleteRow(int index);
    void Clear();

    // Clears the rows and appends one per record of Database.
    void FillFromDatabase(const TWHolidayBase& database);
    // Appends one row per record whose date can be shown; the others are skipped.
    void AppendFromDatabase(const TWHolidayBase& database);
    // Empties the records of Database and adds one per row, in order.
    void WriteToDatabase(TWHolidayBase& database) const;

    bool ColorVisible() const { return FColorVisible; }
    void SetColorVisible(bool value);
    // The two-colour picker of the swatches: given the text and background colours, answers
    // whether the user confirmed new ones (none: the swatch only selects its row).
    std::function<bool(TColor& color, TColor& bgColor)> ColorDlg;

    // The column headers and the rows' recurrence entries in the current language.
    void Relabel();
    // The dates a row can hold.
    static QDate MinimumDate() { return QDate(100, 1, 1); }
    static QDate MaximumDate() { return QDate(9999, 12, 31); }

    // Called by the rows.
    void RowActivated(TKvIdxHolidayPanel* row);
    void SwatchClicked(TKvIdxHolidayPanel* row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Sizes the header's columns to the rows' fields and places it above the rows.
    void LayoutHeader();

    QWidget* FContainer;
    QVBoxLayout* FLayout;
    QHeaderView* FHeader;
    QStandardItemModel* FHeaderModel;
    QList<TKvIdxHolidayPanel*> FRows;
    int FCurrent = -1;
    bool FColorVisible = true;
};
