// The page property panel with real widgets and real events, over a real document and a real
// page designer in a scroll area: paper, orientation, units and lengths typed into the fields,
// guides and grid, the background, the picture dialog, and both languages at the dock's width.
#include "designer/PageDesigner.h"
#include "widgetbase/ColorButton.h"
#include "panels/PagePanel.h"

#include "content/KvXLang.h"
#include "document/KvXBorderItem.h"
#include "document/KvXShapeItem.h"
#include "page/KvXDesignBase.h"

#include "KvDialogAnswers.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolBox>
#include <QToolTip>
#include <QtTest>

#include <memory>

using namespace kvtest;

namespace {

// The document, the designer in its scroll area and the panel, wired as the main window wires them.
struct THost {
    // The document the panel edits; the constructor copies its Width and Height into the designer,
    // and the tests set its fields directly before calling Refresh.
    TDorrimDesignBase doc;
    QScrollArea scroll;
    // Created on the heap and handed to the scroll area, which takes ownership through setWidget;
    // the host keeps only a plain pointer.
    TKvXPageDesigner* designer;
    // Held in a unique_ptr so it is made only after the designer exists, since its constructor
    // takes both the document and the designer.
    std::unique_ptr<TPageToolPanel> panel;
    // Counters for the panel's callbacks; the tests compare them to check that a change reached
    // the host, and how many times.
    int modified = 0;
    int paperChanged = 0;
    int unitsChanged = 0;
    // Start at -1 so a test can tell "never reported" apart from a reported false (0) or true (1).
    int showGrid = -1;
    int showGuides = -1;

    // Builds the parts in the order the panel needs: the designer gets the page size and is shown
    // in the scroll area before the panel is made, so the panel reads a designer that already has
    // a page and a zoom.
    THost()
    {
        scroll.resize(500, 600);
        designer = new TKvXPageDesigner;
        scroll.setWidget(designer);
        designer->SetIntegerValue(dvPageWidth, doc.Width);
        designer->SetIntegerValue(dvPageHeight, doc.Height);
        scroll.show();
        // Runs after show, once the scroll area has a real size.
        designer->UpdateZoom();
        panel = std::make_unique<TPageToolPanel>(doc, *designer);
        // Each callback only counts or records, so a test can see what the panel reported without
        // a main window.
        panel->OnModified = [this] { ++modified; };
        panel->OnPaperChanged = [this] { ++paperChanged; };
        panel->OnUnitsChanged = [this](TKvUnits) { ++unitsChanged; };
        panel->OnShowGridChanged = [this](bool on) { showGrid = on; };
        panel->OnShowGuidesChanged = [this](bool on) { showGuides = on; };
        // 242 pixels stands for the dock's width; languagesAtDockWidth checks that every control
        // fits inside it.
        panel->resize(242, 640);
        panel->show();
    }

    // Looks a control up by object name anywhere under the panel. A missing name is logged rather
    // than failed, so the test goes on to crash or fail at the first use of the null pointer.
    template <class T>
    T* Find(const QString& name)
    {
        auto* w = panel->findChild<T*>(name);
        if (!w)
            qWarning("no control %s", qPrintable(name));
        return w;
    }

    // Shows the tool-box page that holds the control, as a user opens it first.
    void Open(QWidget* control)
    {
        // Pages of the tool box that are not current are hidden, so a control on them could not
        // take clicks or keys until its page is opened.
        auto* tabs = Find<QToolBox>(QStringLiteral("PageTabs"));
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(control))
                tabs->setCurrentIndex(i);
    }

    // Replaces the edit's text by typing and confirms it with Return. The tool tip shown at the
    // field once Return is down goes to Tip (releasing a key hides tool tips).
    void Type(const QString& name, const QString& text)
    {
        // Select-all and Backspace empty the field through real key events, so the panel sees the
        // same edits a user makes. The new text then goes in one key at a time, and the panel may
        // apply each prefix along the way.
        auto* edit = Find<QLineEdit>(name);
        Open(edit);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        // Hides any tip left from earlier keystrokes, so the check after Return sees only a tip
        // that Return raised.
        QToolTip::hideText();
        QTest::keyPress(edit, Qt::Key_Return);
        // Read between press and release because releasing the key hides tool tips; an empty
        // string means the value was taken without a message.
        tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        QTest::keyRelease(edit, Qt::Key_Return);
    }
    // The tip from the last Type call, or empty if none was shown.
    QString tip;

    void Click(const QString& name)
    {
        // Takes any QAbstractButton, so the same helper clicks radio buttons, check boxes, push
        // buttons and colour buttons.
        auto* button = Find<QAbstractButton>(name);
        Open(button);
        // Clicks six pixels in from the left edge at half height instead of the centre.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // Opens the paper list with the mouse, walks to the row with the keys and takes it with
    // Return, so that only the chosen row reaches the panel.
    void ChoosePaper(int row)
    {
        // Going through the popup with keys means only the Return selection reaches the panel as a
        // chosen paper; Home first puts the count of Down presses in step with the row number
        // whatever row was current.
        auto* box = Find<QComboBox>(QStringLiteral("PaperBox"));
        Open(box);
        QTest::mouseClick(box, Qt::LeftButton);
        QAbstractItemView* list = box->view();
        // The popup opens asynchronously, so the test waits for it instead of sending keys to a
        // hidden view.
        QTRY_VERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        // Waits for the popup to close, so that the selection has been committed before the caller
        // looks at the document.
        QTRY_VERIFY(!list->isVisible());
    }

    // Adds a shape straight to the designer's collection, which is how the scaling tests get an
    // item whose size they can follow when the page changes.
    TKvDShapeItem* AddRect(int left, int top, int width, int height)
    {
        // The cast relies on AddItemOf creating an item of the class whose info it is given.
        auto* item = static_cast<TKvDShapeItem*>(designer->Collection().AddItemOf(TKvDShapeItem::StaticClassInfo()));
        item->SetIntegerValue(diLeft, left);
        item->SetIntegerValue(diTop, top);
        item->SetIntegerValue(diWidth, width);
        item->SetIntegerValue(diHeight, height);
        return item;
    }
};

// Picks Colour in the next colour dialog.
void AnswerColorDialog(const QColor& colour)
{
    // Arms a handler for the next modal QColorDialog, so the click that opens it does not block;
    // Return accepts the dialog with the colour set.
    WhenModal<QColorDialog>([colour](QColorDialog* dialog) {
        dialog->setCurrentColor(colour);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
}

bool LoadGerman()
{
    // Loads the German language file from the build directory over the current language.
    return LoadLanguageFile(CurrentLanguage(), QStringLiteral(DORRIMAL_BINARY_DIR "/deutschvq.lg"), 0, false, 0);
}

} // namespace

// Each _data slot supplies rows to the slot of the same name without the suffix; QtTest runs the
// test once per row.
class PagePanelTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void refreshShowsDocument();
    void lengthFields_data();
    void lengthFields();
    void orientationScalesItems();
    void paperChangeScalesItems();
    void userDefinedSizeAndApply();
    void unitChangeReformats();
    void guidesAndGrid();
    void colours_data();
    void colours();
    void transparency_data();
    void transparency();
    void backgroundSizeAndPosition();
    void browsePicture();
    void languagesAtDockWidth();
};

void PagePanelTest::init()
{
    // QtTest calls init before every test function, so the built-in language is restored even
    // after languagesAtDockWidth has loaded German.
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
}

void PagePanelTest::refreshShowsDocument()
{
    THost h;
    h.doc.Units = muInches;
    // With a named paper the size fields and the Apply button are disabled, which the checks below
    // confirm.
    h.doc.PaperIdx = 1; // Letter
    // 21590 in hundredths of a millimetre is 215.90 mm, which shows as 8.500 in inches.
    h.doc.Width = 21590;
    h.doc.Height = 27940;
    h.doc.Portrait = false;
    h.doc.LeftMargin = 2540;
    h.doc.Columns = 3;
    // The rows list ends at 12, so 40 selects its last entry while the document keeps 40, as the
    // final check confirms.
    h.doc.Rows = 40; // out of the list: shows its last entry
    h.doc.ShowGrid = true;
    h.doc.GuidesOver = false;
    // The slider shows 255 minus the stored transparency: 200 is shown as 55.
    h.designer->Collection().Background()->SetByteValue(dyTransparency, 200);
    h.designer->Collection().Background()->SetPosition(ipCenter);
    h.panel->Refresh();
    QCOMPARE(h.Find<QComboBox>(QStringLiteral("PaperBox"))->currentText(), QStringLiteral("Letter 8 1/2 x 11 in"));
    QVERIFY(!h.Find<QLineEdit>(QStringLiteral("WidthEdit"))->isEnabled());
    QVERIFY(!h.Find<QPushButton>(QStringLiteral("ApplyPageBtn"))->isEnabled());
    QVERIFY(h.Find<QRadioButton>(QStringLiteral("inchesBtn"))->isChecked());
    QVERIFY(h.Find<QRadioButton>(QStringLiteral("LandscapeBtn"))->isChecked());
    QCOMPARE(h.Find<QLineEdit>(QStringLiteral("WidthEdit"))->text(), QStringLiteral("8.500"));
    QCOMPARE(h.Find<QLineEdit>(QStringLiteral("LeftEdit"))->text(), QStringLiteral("1.000"));
    QCOMPARE(h.Find<QComboBox>(QStringLiteral("ColumnsBox"))->currentText(), QStringLiteral("3"));
    QCOMPARE(h.Find<QComboBox>(QStringLiteral("RowsBox"))->currentText(), QStringLiteral("12"));
    QVERIFY(h.Find<QCheckBox>(QStringLiteral("ShowGridChk"))->isChecked());
    QVERIFY(!h.Find<QCheckBox>(QStringLiteral("GuidesOverChk"))->isChecked());
    // Confirms the 255 - 200 mapping.
    QCOMPARE(h.Find<QSlider>(QStringLiteral("TransparencyTrack"))->value(), 55);
    QVERIFY(h.Find<QRadioButton>(QStringLiteral("StretchImgBtn"))->isChecked());
    // Filling the controls changes nothing.
    QCOMPARE(h.modified, 0);
    // Refresh must not write the clamped combo value back into the document.
    QCOMPARE(h.doc.Rows, 40);
}

// Every length field, with good and bad input, in both units: the document and the designer keep
// the stored value and the edit shows it when confirmed.
void PagePanelTest::lengthFields_data()
{
    // A row gives the field, the designer value it also drives, the units, the typed text, the
    // stored value, the text shown afterwards and the expected tip.
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("designerIndex");
    QTest::addColumn<bool>("inches");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("why"); // the message at a refused field
    // Every field starts at 1000 (10.00 mm). Values apply while typing; a field confirmed with
    // text that is not a number, or a number the document cannot hold, refuses it and puts back
    // what its valid prefixes gave.
    const QString mm = QStringLiteral("Only values from 0.00 to 655.35 are taken; the value is kept.");
    // Builds the refusal message for the exact text typed, quotes included.
    auto notANumber = [](const char* typed) {
        return QStringLiteral("\"%1\" is not a number; the value is kept.").arg(QLatin1String(typed));
    };
    // Lengths are stored in hundredths of a millimetre: 12.5 mm is 1250.
    QTest::newRow("left mm") << "LeftEdit" << int(dvLeftMargin) << false << "12.5" << 1250 << "12.50" << QString();
    // A comma is taken as a decimal separator, and the field shows the point form.
    QTest::newRow("right comma") << "RightEdit" << int(dvRightMargin) << false << "7,25" << 725 << "7.25" << QString();
    QTest::newRow("top letters") << "TopEdit" << int(dvTopMargin) << false << "abc" << 1000 << "10.00"
                                 << notANumber("abc");
    QTest::newRow("bottom negative") << "BottomEdit" << int(dvBottomMargin) << false << "-5" << 1000 << "10.00" << mm;
    // 99999 mm is above the 655.35 mm limit, so it is refused with the range message.
    QTest::newRow("left too large") << "LeftEdit" << int(dvLeftMargin) << false << "99999" << 1000 << "10.00" << mm;
    QTest::newRow("left huge exponent") << "LeftEdit" << int(dvLeftMargin) << false << "1e30" << 1000 << "10.00"
                                        << mm;
    // An empty field counts as not a number, and the message then quotes empty text.
    QTest::newRow("left empty") << "LeftEdit" << int(dvLeftMargin) << false << "" << 1000 << "10.00" << notANumber("");
    // In inches, 0.5 in becomes 0.5 × 2540 = 1270.
    QTest::newRow("grid x inches") << "GridXEdit" << int(dvGridX) << true << "0.5" << 1270 << "0.500" << QString();
    QTest::newRow("grid y nan") << "GridYEdit" << int(dvGridY) << false << "nan" << 1000 << "10.00"
                                << notANumber("nan");
    QTest::newRow("column spacing") << "ColumnSpacingEdit" << int(dvColumnSpacing) << false << "3" << 300 << "3.00"
                                    << QString();
    // 8.5 in is 21590, and the edit shows three decimals in inches.
    QTest::newRow("row spacing inches") << "RowSpacingEdit" << int(dvRowSpacing) << true << "8.5" << 21590 << "8.500"
                                        << QString();
    // The inch limit is 65535 / 2540 = 25.801; the field falls back to 1000, shown as 1000 / 2540
    // = 0.394.
    QTest::newRow("row spacing inches too large")
        << "RowSpacingEdit" << int(dvRowSpacing) << true << "30" << 1000 << "0.394"
        << QStringLiteral("Only values from 0.000 to 25.801 are taken; the value is kept.");
    // "1" was taken while typing; the refusal puts the spacing back.
    QTest::newRow("row spacing text") << "RowSpacingEdit" << int(dvRowSpacing) << true << "1in" << 1000 << "0.394"
                                      << notANumber("1in");
}

void PagePanelTest::lengthFields()
{
    QFETCH(QString, field);
    QFETCH(int, designerIndex);
    QFETCH(bool, inches);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    QFETCH(QString, why);
    // Gives every length field the same 1000 in both the document and the designer, so a changed
    // value can come only from the typing.
    THost h;
    for (int* v : {&h.doc.LeftMargin, &h.doc.RightMargin, &h.doc.TopMargin, &h.doc.BottomMargin, &h.doc.GridX,
                   &h.doc.GridY, &h.doc.ColumnSpacing, &h.doc.RowSpacing})
        *v = 1000;
    for (TKvDesignerValueIndex i : {dvLeftMargin, dvTopMargin, dvRightMargin, dvBottomMargin, dvGridX, dvGridY,
                                    dvColumnSpacing, dvRowSpacing})
        h.designer->SetIntegerValue(i, 1000);
    h.doc.Units = inches ? muInches : muMilimeters;
    h.panel->Refresh();
    h.Type(field, typed);
    // Maps each designer index to the document field it mirrors; the array is indexed by the
    // designer value, so its order must follow TKvDesignerValueIndex, with nullptr at indexes that
    // no row uses.
    const int TDorrimDesignBase::* const fields[] = {
        &TDorrimDesignBase::LeftMargin, &TDorrimDesignBase::TopMargin, &TDorrimDesignBase::RightMargin,
        &TDorrimDesignBase::BottomMargin, &TDorrimDesignBase::GridX, &TDorrimDesignBase::GridY, nullptr, nullptr,
        nullptr, nullptr, &TDorrimDesignBase::ColumnSpacing, &TDorrimDesignBase::RowSpacing};
    QCOMPARE(h.doc.*fields[designerIndex], stored);
    // The designer must hold the same value as the document, both after a value is taken and after
    // a refusal.
    QCOMPARE(h.designer->GetIntegerValue(TKvDesignerValueIndex(designerIndex)), stored);
    QCOMPARE(h.Find<QLineEdit>(field)->text(), shown);
    QCOMPARE(h.tip, why);
    // When the value is taken, OnModified must fire exactly when the stored value moved away from
    // 1000.
    if (why.isEmpty())
        QCOMPARE(h.modified > 0, stored != 1000);
}

void PagePanelTest::orientationScalesItems()
{
    THost h;
    // A 2:1 rectangle, so the ratio check below shows whether the item was scaled by one factor or
    // by two.
    TKvDShapeItem* item = h.AddRect(2000, 3000, 8000, 4000);
    h.Click(QStringLiteral("LandscapeBtn"));
    QVERIFY(!h.doc.Portrait);
    // Orientation lives in Portrait; Width and Height keep the portrait paper, and only the
    // designer swaps them.
    QCOMPARE(h.doc.Width, 21000); // the document keeps the portrait size
    QCOMPARE(h.designer->PageWidth(), 29700);
    QCOMPARE(h.designer->PageHeight(), 21000);
    // One common factor: the item keeps its proportions and fits the lower page.
    QVERIFY(item->Height() < 4000);
    QVERIFY(qAbs(double(item->Width()) / item->Height() - 2.0) < 0.01);
    // One click gives one paper change.
    QCOMPARE(h.paperChanged, 1);
    QVERIFY(h.modified > 0);
    h.Click(QStringLiteral("PortraitBtn"));
    QCOMPARE(h.designer->PageWidth(), 21000);
    QCOMPARE(h.designer->PageHeight(), 29700);
}

void PagePanelTest::paperChangeScalesItems()
{
    THost h;
    TKvDShapeItem* item = h.AddRect(1000, 1000, 10000, 10000);
    // The third row of the list is A5, stored as paper index 11.
    h.ChoosePaper(2); // A5
    QCOMPARE(h.doc.PaperIdx, 11);
    QCOMPARE(h.doc.Width, 14800);
    QCOMPARE(h.doc.Height, 21000);
    QCOMPARE(h.designer->PageWidth(), 14800);
    QCOMPARE(h.designer->PageHeight(), 21000);
    // Items scale by the width ratio: 10000 × 14800 / 21000 ≈ 7048, with two units allowed for
    // rounding.
    QVERIFY(qAbs(item->Width() - 7048) <= 2); // 10000 x 148 / 210
    // The square stays square, so height uses the same factor.
    QCOMPARE(item->Width(), item->Height());
    QCOMPARE(h.Find<QLineEdit>(QStringLiteral("WidthEdit"))->text(), QStringLiteral("148.00"));
    QVERIFY(!h.Find<QLineEdit>(QStringLiteral("WidthEdit"))->isEnabled());
    QCOMPARE(h.paperChanged, 1);
}

void PagePanelTest::userDefinedSizeAndApply()
{
    THost h;
    // The row that selects the user-defined paper, which enables the size fields and Apply.
    h.ChoosePaper(12);
    QCOMPARE(h.doc.PaperIdx, PaperUserDefined);
    // The page keeps its size until other numbers are applied.
    QCOMPARE(h.doc.Width, 21000);
    QVERIFY(h.Find<QLineEdit>(QStringLiteral("WidthEdit"))->isEnabled());
    QVERIFY(h.Find<QPushButton>(QStringLiteral("ApplyPageBtn"))->isEnabled());
    const int before = h.paperChanged;
    // Zero is below the 0.01 lower limit of the page size, so Apply must refuse it.
    h.Type(QStringLiteral("WidthEdit"), QStringLiteral("0"));
    QTest::mouseClick(h.Find<QPushButton>(QStringLiteral("ApplyPageBtn")), Qt::LeftButton);
    // The refusal tip comes from the Apply click, not from typing, so the test waits for it to
    // show.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Only values from 0.01 to 655.35 are taken; the value is kept."));
    QCOMPARE(h.doc.Width, 21000);
    QCOMPARE(h.designer->PageWidth(), 21000);
    // The field is set back to the current 210.00 mm.
    QCOMPARE(h.Find<QLineEdit>(QStringLiteral("WidthEdit"))->text(), QStringLiteral("210.00"));
    // Apply reports a paper change even when it refused the value.
    QCOMPARE(h.paperChanged, before + 1); // the paper status is refreshed all the same
    h.Type(QStringLiteral("WidthEdit"), QStringLiteral("200"));
    // A comma decimal in the height: 250,5 mm is stored as 25050.
    h.Type(QStringLiteral("HeightEdit"), QStringLiteral("250,5"));
    QCOMPARE(h.doc.Width, 21000); // typing alone does not resize
    QTest::mouseClick(h.Find<QPushButton>(QStringLiteral("ApplyPageBtn")), Qt::LeftButton);
    QCOMPARE(h.doc.Width, 20000);
    QCOMPARE(h.doc.Height, 25050);
    QCOMPARE(h.designer->PageWidth(), 20000);
    QCOMPARE(h.designer->PageHeight(), 25050);
    // A negative height is refused at Apply and the height stays 25050.
    h.Type(QStringLiteral("HeightEdit"), QStringLiteral("-3"));
    QTest::mouseClick(h.Find<QPushButton>(QStringLiteral("ApplyPageBtn")), Qt::LeftButton);
    QCOMPARE(h.doc.Height, 25050);
}

void PagePanelTest::unitChangeReformats()
{
    THost h;
    // 1270 hundredths of a millimetre is exactly half an inch.
    h.doc.LeftMargin = 1270;
    h.panel->Refresh();
    h.Click(QStringLiteral("inchesBtn"));
    QCOMPARE(h.doc.Units, muInches);
    QCOMPARE(h.panel->Units(), muInches);
    QCOMPARE(h.unitsChanged, 1);
    // The A4 width 21000 shows as 210 / 25.4 = 8.268 in.
    QCOMPARE(h.Find<QLineEdit>(QStringLiteral("WidthEdit"))->text(), QStringLiteral("8.268"));
    QCOMPARE(h.Find<QLineEdit>(QStringLiteral("LeftEdit"))->text(), QStringLiteral("0.500"));
    // Every unit label is named UnitLabel, so the panel switches all of them together.
    for (auto* unit : h.panel->findChildren<QLabel*>(QStringLiteral("UnitLabel")))
        QCOMPARE(unit->text(), QStringLiteral("in"));
    h.Type(QStringLiteral("LeftEdit"), QStringLiteral("1"));
    // Typed in inches, 1 in is stored as 2540.
    QCOMPARE(h.doc.LeftMargin, 2540);
    h.Click(QStringLiteral("mmBtn"));
    // Back in millimetres, the same 2540 shows as 25.40.
    QCOMPARE(h.Find<QLineEdit>(QStringLiteral("LeftEdit"))->text(), QStringLiteral("25.40"));
    QCOMPARE(h.unitsChanged, 2);
}

void PagePanelTest::guidesAndGrid()
{
    THost h;
    auto* columns = h.Find<QComboBox>(QStringLiteral("ColumnsBox"));
    h.Open(columns);
    columns->setFocus();
    // Two Down presses change the columns combo to 3; arrow keys on a focused combo apply at once,
    // with no popup.
    QTest::keyClick(columns, Qt::Key_Down);
    QTest::keyClick(columns, Qt::Key_Down);
    QCOMPARE(h.doc.Columns, 3);
    QCOMPARE(h.designer->GetIntegerValue(dvColumns), 3);
    auto* rows = h.Find<QComboBox>(QStringLiteral("RowsBox"));
    rows->setFocus();
    // End picks the last entry of the rows list, which is 12.
    QTest::keyClick(rows, Qt::Key_End);
    QCOMPARE(h.doc.Rows, 12);
    QCOMPARE(h.designer->GetIntegerValue(dvRows), 12);

    // Ties each check box to its document field and designer flag, so one loop checks all six
    // toggles.
    struct TCheck {
        const char* Name;
        bool TDorrimDesignBase::*Field;
        TKvDesignerBoolIndex Index;
    };
    const TCheck checks[] = {{"ShowGuidesChk", &TDorrimDesignBase::ShowGuides, dbShowGuides},
                             {"SnapToGuidesChk", &TDorrimDesignBase::SnapToGuides, dbSnapToGuides},
                             {"GuidesOverChk", &TDorrimDesignBase::GuidesOver, dbGuidesOver},
                             {"ShowGridChk", &TDorrimDesignBase::ShowGrid, dbShowGrid},
                             {"SnapToGridChk", &TDorrimDesignBase::SnapToGrid, dbSnapToGrid},
                             {"GridOverChk", &TDorrimDesignBase::GridOver, dbGridOver}};
    for (const TCheck& c : checks) {
        // Each check is compared with its own starting state, so the loop does not depend on the
        // defaults.
        const bool before = h.doc.*c.Field;
        h.Click(QLatin1String(c.Name));
        QCOMPARE(h.doc.*c.Field, !before);
        QCOMPARE(h.designer->GetBooleanValue(c.Index), !before);
    }
    // Both start off, so the single toggle in the loop turned them on and the callbacks reported
    // true.
    QCOMPARE(h.showGrid, 1);
    QCOMPARE(h.showGuides, 1);
    h.Click(QStringLiteral("ShowGridChk"));
    QCOMPARE(h.showGrid, 0);
}

void PagePanelTest::colours_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QColor>("picked");
    // TColor keeps red in the lowest byte: QColor(255, 0, 0) is 0x0000FF and (10, 20, 30) is
    // 0x1E140A.
    QTest::addColumn<TColor>("stored");
    QTest::newRow("guides") << "GuidesColorBox" << QColor(255, 0, 0) << TColor(0x0000FF);
    QTest::newRow("grid") << "GridColorBox" << QColor(0, 128, 255) << TColor(0xFF8000);
    QTest::newRow("background") << "FRGBPicker" << QColor(10, 20, 30) << TColor(0x1E140A);
    QTest::newRow("frame") << "BorderColBox" << QColor(0, 255, 0) << TColor(0x00FF00);
    QTest::newRow("shadow") << "BorderShadowColBox" << QColor(1, 2, 3) << TColor(0x030201);
}

void PagePanelTest::colours()
{
    QFETCH(QString, button);
    QFETCH(QColor, picked);
    QFETCH(TColor, stored);
    THost h;
    // Armed before the click, because the click opens the colour dialog modally.
    AnswerColorDialog(picked);
    h.Click(button);
    const TKvDBackgroundItem& bg = *h.designer->Collection().Background();
    // Picks the field that the clicked button writes: two document colours or three background
    // colours.
    const TColor actual = button == QLatin1String("GuidesColorBox") ? h.doc.GuidesColor
        : button == QLatin1String("GridColorBox")                  ? h.doc.GridColor
        : button == QLatin1String("FRGBPicker")                    ? bg.BackColor()
        : button == QLatin1String("BorderColBox")                  ? bg.BorderColor()
                                                                   : bg.BorderShadowColor();
    QCOMPARE(actual, stored);
    // The button must show the picked colour after the dialog closes.
    QCOMPARE(h.Find<TKvColorButton>(button)->Color(), stored);
    if (button == QLatin1String("GuidesColorBox"))
        QCOMPARE(h.designer->GuidesColor(), stored);
    if (button == QLatin1String("GridColorBox"))
        QCOMPARE(h.designer->GridColor(), stored);
    // The shadow button also sets the shadow's end colour, so both ends match.
    if (button == QLatin1String("BorderShadowColBox"))
        QCOMPARE(bg.BorderShadowToColor(), stored);
    QVERIFY(h.modified > 0);
}

void PagePanelTest::transparency_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("why");
    // Starts at Transparency 155 (the panel shows 100).
    QTest::newRow("in range") << "128" << 127 << "128" << QString();
    // Values above 255 are clamped to 255, which stores transparency 0, with no refusal message.
    QTest::newRow("above") << "300" << 0 << "255" << QString();
    // Negative values clamp to 0, which stores 255.
    QTest::newRow("negative") << "-4" << 255 << "0" << QString();
    QTest::newRow("letters") << "x1" << 155 << "100" << QStringLiteral("\"x1\" is not a number; the value is kept.");
    // Applied while typing: "2" counts, but "2.5" is no whole number: the refusal puts it back.
    QTest::newRow("fraction") << "2.5" << 155 << "100" << QStringLiteral("\"2.5\" is not a number; the value is kept.");
}

void PagePanelTest::transparency()
{
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    QFETCH(QString, why);
    THost h;
    TKvDBackgroundItem& bg = *h.designer->Collection().Background();
    // Starting from 155 instead of a default gives every row a known value to return to.
    bg.SetByteValue(dyTransparency, 155);
    h.panel->Refresh();
    h.Type(QStringLiteral("TransparencyEdit"), typed);
    QCOMPARE(bg.Transparency(), stored);
    QCOMPARE(h.Find<QLineEdit>(QStringLiteral("TransparencyEdit"))->text(), shown);
    // The slider follows the edit by the same 255 minus transparency rule.
    QCOMPARE(h.Find<QSlider>(QStringLiteral("TransparencyTrack"))->value(), 255 - stored);
    QCOMPARE(h.tip, why);
}

void PagePanelTest::backgroundSizeAndPosition()
{
    THost h;
    TKvDBackgroundItem& bg = *h.designer->Collection().Background();
    auto* track = h.Find<QSlider>(QStringLiteral("TransparencyTrack"));
    h.Open(track);
    track->setFocus();
    // End sets the slider to its maximum, 255, which is transparency 0.
    QTest::keyClick(track, Qt::Key_End);
    QCOMPARE(bg.Transparency(), 0);
    QCOMPARE(h.Find<QLineEdit>(QStringLiteral("TransparencyEdit"))->text(), QStringLiteral("255"));

    // Clicks the radio button opposite to the current state, then clicks the other one, so the
    // flip is tested whatever the starting state.
    h.Click(bg.FullPage() ? QStringLiteral("MarginsBtn") : QStringLiteral("FullPageBtn"));
    const bool full = bg.FullPage();
    h.Click(full ? QStringLiteral("MarginsBtn") : QStringLiteral("FullPageBtn"));
    QCOMPARE(bg.FullPage(), !full);

    const std::pair<const char*, TKvDImagePosition> positions[] = {
        {"BestFitImgBtn", ipBestFit}, {"StretchImgBtn", ipStretch},     {"TileImgBtn", ipTile},
        {"FitWidthImgBtn", ipFitWidth}, {"FitHeightImgBtn", ipFitHeight}, {"ColorImgBtn", ipColorOnly}};
    // Each image position button must set its own position on the background item.
    for (const auto& [name, position] : positions) {
        h.Click(QLatin1String(name));
        QCOMPARE(bg.Position(), position);
    }
    h.Type(QStringLiteral("BorderWidthEdit"), QStringLiteral("2"));
    // The border width is in hundredths of a millimetre: 2 mm is 200.
    QCOMPARE(bg.BorderWidth(), 200);
    h.Type(QStringLiteral("BorderShadowEdit"), QStringLiteral("zz"));
    // Text that is not a number is refused and the shadow stays at 0.
    QCOMPARE(bg.BorderShadow(), 0);
    QCOMPARE(h.Find<QLineEdit>(QStringLiteral("BorderShadowEdit"))->text(), QStringLiteral("0.00"));
}

void PagePanelTest::browsePicture()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("sky.png"));
    // A real 40 × 30 image, so the panel loads an actual picture from disk.
    QImage sky(40, 30, QImage::Format_RGB32);
    sky.fill(QColor(40, 90, 200));
    QVERIFY(sky.save(file));
    THost h;
    TKvDBackgroundItem& bg = *h.designer->Collection().Background();
    // Starting at colour only shows that choosing a picture switches the position to Stretch.
    bg.SetPosition(ipColorOnly);
    h.panel->Refresh();
    // Answers the next file dialog with the new file, before the click that opens it.
    AnswerFileDialog(file);
    h.Click(QStringLiteral("BrowseBtn"));
    QCOMPARE(bg.FileName(), file);
    QVERIFY(!bg.WallPack());
    QCOMPARE(bg.Picture().Width(), 40);
    QCOMPARE(bg.Position(), ipStretch);
    QVERIFY(h.Find<QRadioButton>(QStringLiteral("StretchImgBtn"))->isChecked());

    // A file that is not a picture leaves the background without one.
    const QString bad = dir.filePath(QStringLiteral("bad.png"));
    QFile out(bad);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("not a picture");
    out.close();
    // Replacing the chooser callback skips the dialog: the panel takes the returned name as chosen
    // whenever the callback returns true.
    h.panel->OnChoosePicture = [bad](QString& name) {
        name = bad;
        return true;
    };
    h.Click(QStringLiteral("BrowseBtn"));
    QCOMPARE(bg.FileName(), bad);
    // The bad file's name is kept, but the picture stays empty.
    QVERIFY(bg.Picture().Empty());
}

void PagePanelTest::languagesAtDockWidth()
{
    // DORRIMAL_SCREENSHOTS=folder writes every page of the panel in both languages for a look.
    const QString folder = qEnvironmentVariable("DORRIMAL_SCREENSHOTS");
    // One host for both languages, so loading German has to relabel the panel's existing controls.
    THost h;
    auto* tabs = h.Find<QToolBox>(QStringLiteral("PageTabs"));
    // Item 1 is the guides page; its title shows which language is loaded.
    QCOMPARE(tabs->itemText(1), QStringLiteral("Guides"));
    for (const char* language : {"en", "de"}) {
        if (QLatin1String(language) == QLatin1String("de")) {
            QVERIFY(LoadGerman());
            QCOMPARE(tabs->itemText(1), QStringLiteral("Hilfslinien"));
            // Compared with Translate, so the check follows the language file rather than a fixed
            // German text.
            QCOMPARE(h.Find<QCheckBox>(QStringLiteral("ShowGridChk"))->text(), Translate(QStringLiteral("TxtDisplayGrid")));
        }
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            // Lets the layout settle after the page change so the sizes checked below are current.
            QApplication::processEvents();
            // Nothing wider than the dock: every control lies inside the panel.
            for (QWidget* w : tabs->widget(i)->findChildren<QWidget*>()) {
                if (!w->isVisible())
                    continue;
                // Maps each visible control into panel coordinates; one that lies even partly
                // outside the panel's rect fails with its language and object name.
                const QRect r(w->mapTo(h.panel.get(), QPoint(0, 0)), w->size());
                QVERIFY2(h.panel->rect().contains(r),
                         qPrintable(QStringLiteral("%1 %2 lies outside the panel").arg(QLatin1String(language), w->objectName())));
            }
            if (!folder.isEmpty())
                h.panel->grab().save(QStringLiteral("%1/page-%2-%3.png").arg(folder, QLatin1String(language)).arg(i));
        }
    }
}

// Creates the application object that the widgets need, then runs every private slot in order.
QTEST_MAIN(PagePanelTest)
#include "PagePanelTest.moc"
