// The object property panel in the real main window, driven with real events: each field of each
// item kind typed into or chosen, and the property it lands in; bad input; colours and fonts
// through their dialogs; the month's relative month, names, layout and the apply-to-all-months
// commands; the panel following the selection, moves, resizes, units and the language; and a
// look at every kind's sections in English and German at the dock's width.
#include "widgetbase/ColorButton.h"
#include "designer/PageDesigner.h"
#include "widgetbase/SectionBox.h"
#include "window/DeleteQuestion.h"
#include "window/Project.h"
#include "panels/ObjectPanel.h"

#include "calendar/KvXCalendar.h"
#include "calendar/KvXMonthItem.h"
#include "content/KvXLang.h"
#include "document/KvXBorderItem.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"
#include "page/KvXDesignBase.h"

#include "HomeFolder.h"
#include "KvDialogAnswers.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <optional>
#include <utility>

using namespace kvtest;

namespace {

// The page designer beside a dock of the main window's width holding the panel, wired as the
// main window wires them: the page's selection shows the panel (or hides it), moves and resizes
// refresh its fields, a resize remembers the look, and any item change marks the page modified.
class TDesk : public QWidget {
public:
    // Lays out a row of two scroll areas: the fixed-width dock on the left, and the designer's
    // scroll area taking the rest with stretch 1. The panel starts hidden and is shown only by the
    // selection handler below. Looks is reset to its defaults and handed to the panel as
    // LastDesign, the same object Insert copies from, so a later insert of a kind can start from
    // what was set on an earlier item.
    TDesk()
    {
        resize(1000, 760);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        FDock = new QScrollArea;
        FDock->setObjectName(QStringLiteral("ObjectPanel"));
        // 242 is the width panelsFitTheDock checks the panel against in its last step; changing
        // one means changing the other.
        FDock->setFixedWidth(242);
        // With a resizable widget the scroll area sizes the panel to its viewport, so a panel that
        // insists on more width shows up as wider than the viewport in panelsFitTheDock.
        FDock->setWidgetResizable(true);
        FDesigner = new TKvXPageDesigner;
        // The window says what a delete meets; the desk does as the window does.
        FDesigner->OnDeleteQuery = KvAnswerDeleteQuery;
        // The panel is built on the designer, and every later call reaches the designer's items
        // only by their collection index through ShowItem.
        FPanel = new TToolPanel(FDesigner);
        FDock->setWidget(FPanel);
        FPanel->hide();
        auto* centre = new QScrollArea;
        centre->setWidget(FDesigner);
        row->addWidget(FDock);
        row->addWidget(centre, 1);
        Looks.SetDefaults();
        FPanel->LastDesign = &Looks;
        // The units are read through this callback rather than copied, so a change to Units, or a
        // new callback as in unitsReformatTheFields, shows only after the panel refreshes.
        FPanel->UnitsSource = [this] { return Units; };
        // Holds the last item renamed through the name field; theNameFieldRenamesTheItem compares
        // it with the rectangle it renamed.
        FPanel->OnRenamed = [this](TKvDesignItem* item) { Renamed = item; };
        // Any change reported by the page sets Modified; the tests clear it just before the edit
        // they look at, so a true value comes from that edit alone.
        FDesigner->SetOnChanged([this](TKvXPageDesigner*) { Modified = true; });
        // Only the first selected item is shown, so with several items selected the panel follows
        // Item(0). With nothing selected the panel is hidden first and then given index -1, so
        // Item() no longer holds an item that a delete is about to remove.
        FDesigner->OnSelectedChanged = [this](TKvXPageDesigner*) {
            const TKvXDesignCollection& page = FDesigner->Collection();
            if (page.Selection.Count() == 0) {
                FPanel->hide();
                FPanel->ShowItem(-1);
            } else {
                // The item goes to the panel before show, so its fields are filled by the time the
                // panel appears.
                FPanel->ShowItem(page.Selection.Item(0)->Index());
                FPanel->show();
            }
        };
        // A move changes only the position, so only the position fields are refreshed.
        FDesigner->OnMoved = [this](TKvXPageDesigner*) { FPanel->RefreshPosition(); };
        // A resize refreshes the same fields and also stores the resized item's look in Looks. The
        // null check covers a resize that reaches here while the panel shows no item.
        FDesigner->OnSized = [this](TKvXPageDesigner*) {
            FPanel->RefreshPosition();
            if (FPanel->Item())
                Looks.Remember(*FPanel->Item());
        };
        // Set once, before any item exists; Insert copies page.DeviceScale() into each new item.
        FDesigner->SetZoom(zoHeight);
    }
    // Closing moves the focus out of the panel's fields, which commits what was typed through the
    // handlers above: they must still find this desk alive, so close before the members go.
    ~TDesk() override { close(); }

    TToolPanel* ToolPanel() const { return FPanel; }
    TKvXPageDesigner* CalPage() const { return FDesigner; }
    QScrollArea* Dock() const { return FDock; }

    // A new item from the last-used look of its kind, named and placed as the insert commands
    // do, and selected. Action is the name of the command.
    TKvDesignItem* Insert(const QString& action)
    {
        // Pairs each command with the class it adds, the look it copies and the base of its
        // display name. Both rectangle commands use "Rectangle", so they share one counter: a
        // rounded rectangle inserted after a plain one becomes "Rectangle 2".
        struct TKind {
            const char* Action;
            const TKvClassInfo& Class;
            TKvDesignItem* Look;
            const char* Name;
        };
        const TKind kinds[] = {
            {"actNewMonth", TKvDMonthItem::StaticClassInfo(), &Looks.LMonth(), "Month"},
            {"actNewText", TKvDTextItem::StaticClassInfo(), &Looks.LText(), "Text"},
            {"actNewRect", TKvDShapeItem::StaticClassInfo(), &Looks.LShapeRect(), "Rectangle"},
            {"actNewRoundRect", TKvDShapeItem::StaticClassInfo(), &Looks.LShapeRoundRect(), "Rectangle"},
            {"actNewEllipse", TKvDShapeItem::StaticClassInfo(), &Looks.LShapeEllipse(), "Ellipse"},
            {"actNewImage", TKvDImageItem::StaticClassInfo(), &Looks.LImage(), "Image"},
        };
        // For the image command the file is asked for first, with the non-native dialog that the
        // tests answer through AnswerFileDialog before calling Insert. An empty name, as from a
        // cancelled dialog, returns nullptr before any item is added.
        QString file;
        if (action == QLatin1String("actNewImage")) {
            file = QFileDialog::getOpenFileName(this, QString(), QString(), QString(), nullptr,
                                                QFileDialog::DontUseNativeDialog);
            if (file.isEmpty())
                return nullptr;
        }
        // A plain walk over the table; an action that matches no row adds nothing and returns
        // nullptr.
        for (const TKind& k : kinds) {
            if (action != QLatin1String(k.Action))
                continue;
            TKvXDesignCollection& page = FDesigner->Collection();
            TKvDesignItem* item = page.AddItemOf(k.Class);
            // The look is copied first, so the scale, change handler, name and place set below win
            // over whatever the look carried.
            item->Assign(*k.Look);
            item->SetDeviceScale(page.DeviceScale());
            // The item reports its changes through the page's handler, as InsertLine also does,
            // which is how field edits reach the page's change handler and set Modified.
            item->OnChange = page.ItemsOnChange();
            // QMap gives 0 for a name not seen yet, so the pre-increment makes the first item of
            // each name number 1: the first rectangle is "Rectangle 1", as
            // thePanelFollowsTheSelection expects.
            item->SetDisplayName(QStringLiteral("%1 %2").arg(QLatin1String(k.Name)).arg(++FCounters[QLatin1String(k.Name)]));
            // The lengths are in hundredths of a millimetre: typing 12.5 mm stores 1250 in
            // lengthFieldsWriteTheItem. So 500 is 5.00 mm, which unitsReformatTheFields shows as
            // 0.197 in.
            item->SetIntegerValue(diLeft, 500);
            item->SetIntegerValue(diTop, 500);
            if (action == QLatin1String("actNewText")) {
                auto* text = static_cast<TKvDTextItem*>(item);
                text->SetText(QStringLiteral("Text"));
                // Both axes get 2540 / 72, about 35.28, with 2540 units to the inch as the picture
                // sizing below uses.
                text->FitToText(2540.0f / 72.0f, 2540.0f / 72.0f);
            } else if (action == QLatin1String("actNewRoundRect")) {
                static_cast<TKvDShapeItem*>(item)->SetShapeType(stRoundRect);
            } else if (action == QLatin1String("actNewEllipse")) {
                static_cast<TKvDShapeItem*>(item)->SetShapeType(stEllipse);
            } else if (!file.isEmpty()) {
                // The picture's pixels at 150 per inch.
                auto* image = static_cast<TKvDImageItem*>(item);
                TKvPicture picture;
                // A picture that loads is set on the item; the size below is taken from the
                // picture either way.
                if (picture.LoadFromFile(file))
                    image->SetPicture(picture);
                // Pixels times 2540 / 150, rounded: a 300 by 150 picture gives 5080 by 2540, and a
                // 60 by 40 picture gives 1016 by 677 (677.33 rounded).
                image->SetIntegerValue(diWidth, int(std::lround(picture.Width() * 2540.0 / 150.0)));
                image->SetIntegerValue(diHeight, int(std::lround(picture.Height() * 2540.0 / 150.0)));
                // Images start with proportional scaling on; constrainedImagesKeepTheirProportions
                // finds ProportionalChk already checked.
                image->SetProportionalScale(true);
                // The full path is stored; FileNameLabel in the panel shows only "first.png" for
                // it.
                image->SetStringValue(biFileName, file);
            }
            // Selecting it is what shows the panel on the new item, through the selection handler
            // in the constructor.
            Select(item);
            return item;
        }
        return nullptr;
    }

    // Selects only Item, as a click on it in the design tree does.
    void Select(TKvDesignItem* item)
    {
        // The other items are cleared first, so the new item ends up as the only selection and is
        // the Item(0) the panel shows.
        SelectNothing();
        item->SetSelected(true);
        // Rebuild brings the page up to date with the new flags before the tests click on it or
        // read its hit rectangles.
        FDesigner->Rebuild();
    }
    void SelectNothing()
    {
        // The selection is copied before any flag is cleared, so clearing does not disturb the
        // list being walked. thePanelFollowsTheSelection sees the panel hidden after this call
        // alone.
        const QList<TKvDesignItem*> selected = FDesigner->Collection().Selection.Items();
        for (TKvDesignItem* item : selected)
            item->SetSelected(false);
    }
    void German()
    {
        // Loads the German file from the build folder into the current language.
        // languageSwitchRecaptions checks that LangID reads $0007 afterwards, and init loads the
        // built-in language again before the next test.
        QVERIFY(LoadLanguageFile(CurrentLanguage(), QStringLiteral(DORRIMAL_BINARY_DIR "/deutschvq.lg"), 0, false, 0));
    }

    // The last-used look of each kind. Insert copies from it, and the resize handler stores into
    // it.
    TKvXLastDesignItems Looks;
    // Millimetres, the unit in which the length fields show two decimals, as in "12.50".
    TKvUnits Units = muMilimeters;
    bool Modified = false;
    // Null until the panel renames an item.
    TKvDesignItem* Renamed = nullptr;

private:
    TKvXPageDesigner* FDesigner;
    TToolPanel* FPanel;
    QScrollArea* FDock;
    // One counter per display-name base, counting from 1.
    QMap<QString, int> FCounters;
};

std::unique_ptr<TDesk> StartedDesk()
{
    // The desk is shown and waited on before any test drives it. If the window is never exposed,
    // nullptr comes back, so each test stops at QVERIFY(f) instead of testing widgets that report
    // themselves hidden.
    auto desk = std::make_unique<TDesk>();
    desk->show();
    if (!QTest::qWaitForWindowExposed(desk.get()))
        return nullptr;
    return desk;
}

TKvDesignItem* Item(TDesk& f, int i)
{
    // The item at index i of the page's collection, in the order in which items were added.
    return f.CalPage()->Collection().DesignItem(i);
}

template <typename T = QWidget>
T* Field(TDesk& f, const char* name)
{
    // Searches every child below the panel by object name, so a field is found whichever section
    // holds it. T defaults to QWidget, and the result is null if no child has the name and type.
    return f.ToolPanel()->findChild<T*>(QString::fromLatin1(name));
}

// Opens the section that holds Widget, as a user clicks its title.
void OpenSectionOf(TDesk& f, QWidget* widget)
{
    // Walks every section and makes current the one containing the widget. If no section holds it,
    // the box is left as it was. A field in a closed section is not visible, so Type and Click
    // call this before their visibility checks.
    TKvSectionBox* box = f.ToolPanel()->ToolBox();
    for (int i = 0; i < box->count(); ++i)
        if (box->widget(i)->isAncestorOf(widget))
            box->setCurrentIndex(i);
}

// Types Text into a line edit as a user does: select all, type, leave with Tab.
void Type(TDesk& f, QLineEdit* edit, const QString& text, bool leave = true)
{
    // A failed check returns from Type at once, and the failure is recorded for the running test.
    QVERIFY(edit);
    OpenSectionOf(f, edit);
    QVERIFY2(edit->isVisible(), qPrintable(edit->objectName()));
    QVERIFY2(edit->isEnabled(), qPrintable(edit->objectName()));
    edit->setFocus();
    // Both selectAll and Ctrl+A select the old text, so the typed characters replace it rather
    // than being added to it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // An empty text is typed as Backspace over the selection, which leaves the field empty; "width
    // empty" in badLengthsAreRefused needs that.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
    // Keyboard clicks change the text without leaving the field, so the edit is committed by
    // emitting editingFinished. With leave false a test can look at what the panel took while
    // typing, as constrainedImagesKeepTheirProportions does.
    if (leave)
        emit edit->editingFinished();
}

void Click(TDesk& f, QAbstractButton* button)
{
    QVERIFY(button);
    OpenSectionOf(f, button);
    QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
    QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
    // Check boxes and radio buttons take clicks on their mark and caption only.
    const bool marked = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(marked ? 6 : button->width() / 2, button->height() / 2));
}

// Picks Color in the colour dialog that clicking Button opens.
void PickColor(TDesk& f, const char* button, const QColor& color)
{
    // The handler is set up before the click, because the dialog opens as part of the click and
    // has to be answered there. It sets the colour and accepts, as a user picking it would.
    WhenModal<QColorDialog>([color](QColorDialog* d) {
        d->setCurrentColor(color);
        d->accept();
    });
    Click(f, Field<QAbstractButton>(f, button));
}

void Select(TDesk& f, TKvDesignItem* item)
{
    f.Select(item);
}

TKvDesignItem* Insert(TDesk& f, const char* action)
{
    return f.Insert(QString::fromLatin1(action));
}

// A line item: no command inserts one, so it comes from the collection.
TKvDesignItem* InsertLine(TDesk& f)
{
    TKvXDesignCollection& page = f.CalPage()->Collection();
    TKvDesignItem* line = page.AddItemOf(TKvDLineItem::StaticClassInfo());
    line->OnChange = page.ItemsOnChange();
    line->SetDisplayName(QStringLiteral("Line 1"));
    // Placed at 10.00 mm by 10.00 mm, 50.00 mm wide and 1.00 mm high, then selected so the panel
    // shows it.
    line->SetIntegerValue(diLeft, 1000);
    line->SetIntegerValue(diTop, 1000);
    line->SetIntegerValue(diWidth, 5000);
    line->SetIntegerValue(diHeight, 100);
    f.Select(line);
    return line;
}

// The columns of the tables of length fields: the command that inserts the item (none for a
// line), the field, what is typed, the property and its value then, and what the field shows.
void LengthColumns()
{
    // The columns in the order each row fills them; "index" is the property's enum value as an
    // int, and "expected" is its value in hundredths of a millimetre.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("shown");
}

QString PictureFile(const testsupport::THomeFolder& home, const QString& name, int w, int h)
{
    // Writes a solid w by h pixel picture into the test's home folder and returns its path. Insert
    // sizes an image from these pixels at 150 per inch.
    const QString file = home.File(name);
    QImage photo(w, h, QImage::Format_RGB32);
    photo.fill(QColor(30, 120, 200));
    photo.save(file);
    return file;
}

} // namespace

class ObjectPanelTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void thePanelFollowsTheSelection();
    void sectionsDependOnTheKind_data();
    void sectionsDependOnTheKind();
    void lengthFieldsWriteTheItem_data();
    void lengthFieldsWriteTheItem();
    void badLengthsAreRefused_data();
    void badLengthsAreRefused();
    void lockedItemsKeepTheirPositionAndSize();
    void opacityFieldsAreInvertedAndClamped_data();
    void opacityFieldsAreInvertedAndClamped();
    void coloursComeFromTheColourDialog_data();
    void coloursComeFromTheColourDialog();
    void constrainedImagesKeepTheirProportions();
    void theNameFieldRenamesTheItem();
    void textFieldsKeepTheTextScale();
    void fontDialogsKeepTheStoredName();
    void shapesFillAndLines();
    void monthAndYearChoices();
    void relativeYearsStayWhenOnlyTheMonthChanges_data();
    void relativeYearsStayWhenOnlyTheMonthChanges();
    void monthNamesLayoutAndDatePosition();
    void applyToAllMonths_data();
    void applyToAllMonths();
    void imagePictureStyleAndPosition();
    void unitsReformatTheFields();
    void editsAreRememberedAndMarkTheProjectModified();
    void languageSwitchRecaptions();
    void panelsFitTheDock_data();
    void panelsFitTheDock();

private:
    // Optional so that init can build a fresh home folder for each test with emplace, which first
    // destroys the one left by the test before.
    std::optional<testsupport::THomeFolder> FHome;
};

void ObjectPanelTest::init()
{
    // Every test starts from an empty private home folder holding the German language file.
    FHome.emplace();
    QVERIFY(FHome->AddGermanLanguage());
    // Each test starts in the built-in language, even after a test that switched to German.
    QVERIFY(LoadLanguage(CurrentLanguage(), BuiltInLanguageStream(), 0, false, 0));
}

void ObjectPanelTest::thePanelFollowsTheSelection()
{
    // Each test builds its own desk, so no item, look or counter carries over from another test.
    auto f = StartedDesk();
    QVERIFY(f);
    TToolPanel* panel = f->ToolPanel();
    QVERIFY(!panel->isVisible());
    // Two inserts: the last one is selected, so the panel shows the rectangle and its caption
    // "Rectangle 1".
    TKvDesignItem* month = Insert(*f, "actNewMonth");
    TKvDesignItem* rect = Insert(*f, "actNewRect");
    // Moves the rectangle to 90.00 mm by 120.00 mm; Rebuild refreshes the page so the click below
    // can find it there.
    rect->SetIntegerValue(diLeft, 9000);
    rect->SetIntegerValue(diTop, 12000);
    f->CalPage()->Rebuild();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->Item(), rect);
    QCOMPARE(panel->Caption(), QStringLiteral("Rectangle 1"));

    // With nothing selected it hides; selecting an item shows it again.
    f->SelectNothing();
    QVERIFY(!panel->isVisible());
    Select(*f, month);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->Item(), month);
    // A new month from the default look is 6000 wide, shown as 60.00.
    QCOMPARE(Field<QLineEdit>(*f, "WidthEdit")->text(), QStringLiteral("60.00"));

    // Clicking the rectangle on the page shows it.
    TKvXPageDesigner* d = f->CalPage();
    // The click lands in the centre of the rectangle's first hit rectangle, in the designer's own
    // coordinates.
    const TRect& r = rect->HitRects[0];
    const QPoint centre((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    QTest::mouseClick(d, Qt::LeftButton, {}, centre);
    QCOMPARE(panel->Item(), rect);
    QCOMPARE(Field<QLineEdit>(*f, "LeftEdit")->text(), QStringLiteral("90.00"));

    // Moving it on the page updates the position fields.
    QTest::mousePress(d, Qt::LeftButton, {}, centre);
    QTest::mouseMove(d, centre + QPoint(20, 10));
    QTest::mouseRelease(d, Qt::LeftButton, {}, centre + QPoint(20, 10));
    QVERIFY(rect->Left() > 9000);
    QCOMPARE(Field<QLineEdit>(*f, "LeftEdit")->text(), FormatLength(muMilimeters, rect->Left()));
    QCOMPARE(Field<QLineEdit>(*f, "TopEdit")->text(), FormatLength(muMilimeters, rect->Top()));

    // Resizing it updates the size fields.
    const TRect& h = rect->HitRects[4];
    const QPoint from(h.Left + 3, h.Top + 3);
    QTest::mousePress(d, Qt::LeftButton, {}, from);
    QTest::mouseMove(d, from + QPoint(25, 15));
    QTest::mouseRelease(d, Qt::LeftButton, {}, from + QPoint(25, 15));
    QCOMPARE(Field<QLineEdit>(*f, "WidthEdit")->text(), FormatLength(muMilimeters, rect->Width()));
    QCOMPARE(Field<QLineEdit>(*f, "HeightEdit")->text(), FormatLength(muMilimeters, rect->Height()));

    // Clicking the empty page deselects, and the panel hides.
    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(d->width() - 5, d->height() - 5));
    QVERIFY(!panel->isVisible());

    // Deleting the item shown leaves no stale panel behind.
    Select(*f, month);
    QVERIFY(panel->isVisible());
    // The delete asks first through KvAnswerDeleteQuery; the prepared "Yes" answers it, so the
    // month is removed and the rectangle is left as the only item.
    AnswerNextMessage(QStringLiteral("Yes"));
    f->CalPage()->DeleteSelection();
    QCOMPARE(f->CalPage()->Collection().Count(), 1);
    QVERIFY(!panel->isVisible());
}

void ObjectPanelTest::sectionsDependOnTheKind_data()
{
    // Section and widget names, separated by blanks.
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<QByteArray>("sections");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<QByteArray>("hidden");
    // The widgets only a month shows. Every other kind lists them as hidden.
    const QByteArray monthOnly = "ApplyFrameBtn MonthBackGroup ApplyTransparencyBtn";
    QTest::newRow("month") << QByteArray("actNewMonth")
                           << QByteArray("SizeTab MonthTab ColorsTab FontTab GridTab FrameTab TransparencyTab")
                           << monthOnly << QByteArray("ProportionalChk");
    QTest::newRow("text") << QByteArray("actNewText") << QByteArray("SizeTab TextTab TransparencyTab") << QByteArray()
                          << monthOnly + " ProportionalChk";
    QTest::newRow("rectangle") << QByteArray("actNewRect") << QByteArray("SizeTab FillTab FrameTab TransparencyTab")
                               << QByteArray() << monthOnly + " ProportionalChk";
    // The ellipse row does not list ProportionalChk, so its visibility is not checked for an
    // ellipse.
    QTest::newRow("ellipse") << QByteArray("actNewEllipse") << QByteArray("SizeTab FillTab FrameTab TransparencyTab")
                             << QByteArray() << monthOnly;
    QTest::newRow("image") << QByteArray("actNewImage") << QByteArray("SizeTab ImagesTab FrameTab TransparencyTab")
                           << QByteArray("ProportionalChk") << monthOnly;
    // An empty action stands for a line, which InsertLine adds since no command does.
    QTest::newRow("line") << QByteArray() << QByteArray("SizeTab LineTab TransparencyTab") << QByteArray()
                          << monthOnly + " ProportionalChk";
}

void ObjectPanelTest::sectionsDependOnTheKind()
{
    QFETCH(QByteArray, action);
    QFETCH(QByteArray, sections);
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, hidden);
    auto f = StartedDesk();
    QVERIFY(f);
    // The picture's file is answered before Insert opens the file dialog.
    if (action == "actNewImage")
        AnswerFileDialog(PictureFile(*FHome, QStringLiteral("p.png"), 60, 40));
    if (action.isEmpty())
        InsertLine(*f);
    else
        Insert(*f, action.constData());
    QByteArrayList names;
    for (QWidget* w : f->ToolPanel()->Sections())
        names << w->objectName().toLatin1();
    // The section names must match in number and in order.
    QCOMPARE(names, sections.split(' '));
    TKvSectionBox* box = f->ToolPanel()->ToolBox();
    // Each section has a non-empty title in the box.
    QCOMPARE(box->count(), names.size());
    for (int i = 0; i < box->count(); ++i)
        QVERIFY(!box->itemText(i).isEmpty());
    // Splitting an empty list gives one empty name, which is skipped. The hidden lists are never
    // empty in the data.
    for (const QByteArray& name : shown.split(' ')) {
        if (name.isEmpty())
            continue;
        QWidget* w = Field(*f, name.constData());
        OpenSectionOf(*f, w);
        // Each widget is checked with its own section open, so a hidden widget is hidden by the
        // panel and not just by a closed section.
        QVERIFY2(w->isVisible(), name.constData());
    }
    for (const QByteArray& name : hidden.split(' ')) {
        QWidget* w = Field(*f, name.constData());
        OpenSectionOf(*f, w);
        QVERIFY2(!w->isVisible(), name.constData());
    }
}

void ObjectPanelTest::lengthFieldsWriteTheItem_data()
{
    LengthColumns();
    // The typed number is in millimetres and is stored in hundredths: "12.5" becomes 1250 and
    // shows again as "12.50".
    QTest::newRow("left") << "actNewRect" << "LeftEdit" << "12.5" << int(diLeft) << 1250 << "12.50";
    QTest::newRow("left negative") << "actNewRect" << "LeftEdit" << "-3" << int(diLeft) << -300 << "-3.00";
    QTest::newRow("top") << "actNewEllipse" << "TopEdit" << "100" << int(diTop) << 10000 << "100.00";
    // A comma is taken as the decimal point: "7,25" becomes 725 and is shown with a point.
    QTest::newRow("top comma") << "actNewMonth" << "TopEdit" << "7,25" << int(diTop) << 725 << "7.25";
    QTest::newRow("width") << "actNewRect" << "WidthEdit" << "40" << int(diWidth) << 4000 << "40.00";
    QTest::newRow("height") << "actNewMonth" << "HeightEdit" << "25.55" << int(diHeight) << 2555 << "25.55";
    // 10.004 mm is 1000.4 hundredths; it is stored as 1000 and shown as "10.00".
    QTest::newRow("rounded") << "actNewRect" << "WidthEdit" << "10.004" << int(diWidth) << 1000 << "10.00";
    QTest::newRow("frame width") << "actNewRect" << "BorderWidthEdit" << "2" << int(biBorderWidth) << 200 << "2.00";
    QTest::newRow("frame shadow") << "actNewMonth" << "BorderShadowEdit" << "1.5" << int(biBorderShadow) << 150
                                  << "1.50";
    QTest::newRow("day shadow") << "actNewMonth" << "DayShadowEdit" << "0.5" << int(wmDayShadow) << 50 << "0.50";
    QTest::newRow("grid width") << "actNewMonth" << "MonthGridEdit" << "0.3" << int(wmMonthGrid) << 30 << "0.30";
    QTest::newRow("text shadow") << "actNewText" << "TextShadowEdit" << "1" << int(tiTextShadow) << 100 << "1.00";
    // The line rows have no action, so the item comes from InsertLine.
    QTest::newRow("line width") << "" << "LineWidthEdit" << "0.8" << int(liLineWidth) << 80 << "0.80";
    QTest::newRow("line shadow") << "" << "LineShadowEdit" << "0.4" << int(liLineShadow) << 40 << "0.40";
}

void ObjectPanelTest::lengthFieldsWriteTheItem()
{
    QFETCH(QString, action);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, index);
    QFETCH(int, expected);
    QFETCH(QString, shown);
    auto f = StartedDesk();
    QVERIFY(f);
    TKvDesignItem* item = action.isEmpty() ? InsertLine(*f) : Insert(*f, action.toLatin1().constData());
    // The width and frame before typing, for the growth check below.
    const int width = item->Width();
    const int border = item->GetIntegerValue(biBorderWidth);
    auto* edit = Field<QLineEdit>(*f, field.toLatin1().constData());
    Type(*f, edit, typed);
    QCOMPARE(item->GetIntegerValue(TKvIntegerIndex(index)), expected);
    QCOMPARE(edit->text(), shown);
    // A frame grows the item around its content; the size field shows it at once.
    if (field == QLatin1String("BorderWidthEdit"))
        QCOMPARE(item->Width(), width + 2 * (expected - border));
    // In every row the width field matches the item's width afterwards, including rows that
    // changed a property other than the width.
    QCOMPARE(Field<QLineEdit>(*f, "WidthEdit")->text(), FormatLength(muMilimeters, item->Width()));
}

void ObjectPanelTest::badLengthsAreRefused_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("why"); // the message at the field
    // A4: the longer side is 29700, so sizes and positions stop at 356.40 mm and frames at half.
    const QString size = QStringLiteral("Only values from 0.00 to 356.40 are taken; the value is kept.");
    const QString position = QStringLiteral("Only values from -356.40 to 356.40 are taken; the value is kept.");
    const QString frame = QStringLiteral("Only values from 0.00 to 178.20 are taken; the value is kept.");
    auto notANumber = [](const char* typed) {
        return QStringLiteral("\"%1\" is not a number; the value is kept.").arg(QLatin1String(typed));
    };
    QTest::newRow("width letters") << "actNewRect" << "WidthEdit" << "abc" << int(diWidth) << notANumber("abc");
    // An empty field counts as not a number, and the message shows empty quotes.
    QTest::newRow("width empty") << "actNewRect" << "WidthEdit" << "" << int(diWidth) << notANumber("");
    QTest::newRow("width negative") << "actNewRect" << "WidthEdit" << "-50" << int(diWidth) << size;
    // "9" and "99" were taken while typing; the refusal puts the width back.
    QTest::newRow("width too large") << "actNewRect" << "WidthEdit" << "99999" << int(diWidth) << size;
    // "1e30" reads as a number and is refused for its range; "inf" is refused as not a number.
    QTest::newRow("height overflow") << "actNewMonth" << "HeightEdit" << "1e30" << int(diHeight) << size;
    QTest::newRow("height negative") << "actNewMonth" << "HeightEdit" << "-0.5" << int(diHeight) << size;
    QTest::newRow("height not finite") << "actNewMonth" << "HeightEdit" << "inf" << int(diHeight) << notANumber("inf");
    QTest::newRow("left letters") << "actNewRect" << "LeftEdit" << "abc" << int(diLeft) << notANumber("abc");
    // A unit written after the number is not taken; the field's unit label is the only unit.
    QTest::newRow("left with a unit") << "actNewRect" << "LeftEdit" << "12mm" << int(diLeft) << notANumber("12mm");
    QTest::newRow("left far right") << "actNewRect" << "LeftEdit" << "100000" << int(diLeft) << position;
    QTest::newRow("top far up") << "actNewRect" << "TopEdit" << "-100000" << int(diTop) << position;
    QTest::newRow("frame too wide") << "actNewRect" << "BorderWidthEdit" << "500" << int(biBorderWidth) << frame;
    QTest::newRow("frame negative") << "actNewRect" << "BorderShadowEdit" << "-1" << int(biBorderShadow) << frame;
    // The day shadow stops at 60.00, the width of a new month from the default look as shown in
    // thePanelFollowsTheSelection.
    QTest::newRow("day shadow wider than the month")
        << "actNewMonth" << "DayShadowEdit" << "1000" << int(wmDayShadow)
        << QStringLiteral("Only values from 0.00 to 60.00 are taken; the value is kept.");
    QTest::newRow("grid letters") << "actNewMonth" << "MonthGridEdit" << "thin" << int(wmMonthGrid) << notANumber("thin");
    QTest::newRow("text shadow letters") << "actNewText" << "TextShadowEdit" << "x1" << int(tiTextShadow)
                                         << notANumber("x1");
    // The line width is held to the same range as the frames, 0.00 to 178.20.
    QTest::newRow("line width too large") << "" << "LineWidthEdit" << "1000" << int(liLineWidth) << frame;
}

// What is not a number, and a number beyond the field's limits, changes nothing: the item keeps
// its place, size and the property, the field shows the value kept, and the reason shows at it.
void ObjectPanelTest::badLengthsAreRefused()
{
    QFETCH(QString, action);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, index);
    QFETCH(QString, why);
    auto f = StartedDesk();
    QVERIFY(f);
    TKvDesignItem* item = action.isEmpty() ? InsertLine(*f) : Insert(*f, action.toLatin1().constData());
    // The item's place and size, and the edited property, taken before typing.
    const QList<int> before{item->Left(), item->Top(), item->Width(), item->Height(),
                            item->GetIntegerValue(TKvIntegerIndex(index))};
    auto* edit = Field<QLineEdit>(*f, field.toLatin1().constData());
    // The field's text before typing, which must come back after the refusal.
    const QString shown = edit->text();
    Type(*f, edit, typed);
    QCOMPARE((QList<int>{item->Left(), item->Top(), item->Width(), item->Height(),
                         item->GetIntegerValue(TKvIntegerIndex(index))}),
             before);
    QCOMPARE(edit->text(), shown);
    // The reason shows as a tooltip at the field; it is hidden again so the next row starts with
    // no tooltip.
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), why);
    QToolTip::hideText();
    // The page shows the item where it was: it can still be clicked.
    QVERIFY(item->Width() > 0 && item->Height() > 0);
}

void ObjectPanelTest::lockedItemsKeepTheirPositionAndSize()
{
    auto f = StartedDesk();
    QVERIFY(f);
    TKvDesignItem* rect = Insert(*f, "actNewRect");
    // The lock is set on the item behind the panel's back, so the item is deselected and selected
    // again for the panel to read it.
    rect->SetLocked(true);
    f->SelectNothing();
    Select(*f, rect);
    const QList<int> before{rect->Left(), rect->Top(), rect->Width(), rect->Height()};
    // Each position and size field is read-only: keys typed into it leave the text as it was.
    for (const char* name : {"LeftEdit", "TopEdit", "WidthEdit", "HeightEdit"}) {
        auto* edit = Field<QLineEdit>(*f, name);
        OpenSectionOf(*f, edit);
        QVERIFY2(edit->isReadOnly(), name);
        const QString shown = edit->text();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("42"));
        QCOMPARE(edit->text(), shown);
    }
    QCOMPARE((QList<int>{rect->Left(), rect->Top(), rect->Width(), rect->Height()}), before);
    // Its frame is no position: it still takes a width.
    Type(*f, Field<QLineEdit>(*f, "BorderWidthEdit"), QStringLiteral("2"));
    QCOMPARE(rect->GetIntegerValue(biBorderWidth), 200);
    // An unlocked item's fields take numbers again.
    rect->SetLocked(false);
    f->SelectNothing();
    Select(*f, rect);
    Type(*f, Field<QLineEdit>(*f, "LeftEdit"), QStringLiteral("30"));
    QCOMPARE(rect->Left(), 3000);
}

void ObjectPanelTest::opacityFieldsAreInvertedAndClamped_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("transparency");
    QTest::addColumn<int>("backTransparency");
    QTest::addColumn<bool>("useBack");
    QTest::addColumn<QString>("shown");
    // The field shows transparency from 0 to 255 and the item stores 255 minus it: typing 0 stores
    // 255, 128 stores 127 and 255 stores 0.
    QTest::newRow("opaque") << "TransparencyEdit" << "0" << 255 << 255 << false << "0";
    QTest::newRow("half") << "TransparencyEdit" << "128" << 127 << 255 << false << "128";
    QTest::newRow("invisible") << "TransparencyEdit" << "255" << 0 << 255 << false << "255";
    // Out of range is clamped: 300 shows as 255 and stores 0, and −5 shows as 0 and stores 255.
    QTest::newRow("too large") << "TransparencyEdit" << "300" << 0 << 255 << false << "255";
    QTest::newRow("negative") << "TransparencyEdit" << "-5" << 255 << 255 << false << "0";
    // Text that is not a whole number, such as "half" or "12.5", shows as 0 and stores 255.
    QTest::newRow("letters") << "TransparencyEdit" << "half" << 255 << 255 << false << "0";
    QTest::newRow("fraction") << "TransparencyEdit" << "12.5" << 255 << 255 << false << "0";
    // In these rows the back transparency is used only when it stores below 255: 100 stores 155
    // with the flag on, and 0 stores 255 with it off.
    QTest::newRow("back") << "BackTransparencyEdit" << "100" << 255 << 155 << true << "100";
    QTest::newRow("back opaque") << "BackTransparencyEdit" << "0" << 255 << 255 << false << "0";
    QTest::newRow("back letters") << "BackTransparencyEdit" << "x" << 255 << 255 << false << "0";
}

void ObjectPanelTest::opacityFieldsAreInvertedAndClamped()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, transparency);
    QFETCH(int, backTransparency);
    QFETCH(bool, useBack);
    QFETCH(QString, shown);
    auto f = StartedDesk();
    QVERIFY(f);
    // A month, the kind that has both the transparency and the back transparency fields.
    TKvDesignItem* month = Insert(*f, "actNewMonth");
    auto* edit = Field<QLineEdit>(*f, field.toLatin1().constData());
    Type(*f, edit, typed);
    QCOMPARE(month->Transparency(), transparency);
    QCOMPARE(month->BackTransparency(), backTransparency);
    QCOMPARE(month->UseBackTransparency(), useBack);
    QCOMPARE(edit->text(), shown);
    // The track beside the edit follows it.
    const QString track = field.left(field.size() - 4) + QStringLiteral("Track");
    // The slider shows the same number as the field.
    QCOMPARE(Field<QSlider>(*f, track.toLatin1().constData())->value(), shown.toInt());
}

void ObjectPanelTest::coloursComeFromTheColourDialog_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("alsoIndex");
    // alsoIndex is −1 when the button sets one property. The frame shadow button sets both the
    // shadow colour and the shadow-to colour.
    QTest::newRow("frame") << "actNewRect" << "BorderColBtn" << int(biBorderColor) << -1;
    QTest::newRow("frame shadow") << "actNewImage" << "BorderShadowColBtn" << int(biBorderShadowColor)
                                  << int(biBorderShadowToColor);
    QTest::newRow("fill") << "actNewEllipse" << "FillColorBtn" << int(shShapeColor) << -1;
    QTest::newRow("text") << "actNewText" << "TextColorBtn" << int(tiTextColor) << -1;
    QTest::newRow("text shadow") << "actNewText" << "TextShadowColBtn" << int(tiTextShadowColor) << -1;
    QTest::newRow("line") << "" << "LineColorBtn" << int(liLineColor) << -1;
    QTest::newRow("line shadow") << "" << "LineShadowColBtn" << int(liLineShadowColor) << -1;
    QTest::newRow("month back") << "actNewMonth" << "BackColorBtn" << int(biBackColor) << -1;
    QTest::newRow("saturday back") << "actNewMonth" << "SaturdayBackColorBtn" << int(wmSaturdayBackColor) << -1;
    QTest::newRow("sunday back") << "actNewMonth" << "SundayBackColorBtn" << int(wmSundayBackColor) << -1;
    QTest::newRow("holiday back") << "actNewMonth" << "HolidayBackColorBtn" << int(wmHolidayBackColor) << -1;
    QTest::newRow("working days") << "actNewMonth" << "DayColorBtn" << int(wmDayColor) << -1;
    QTest::newRow("saturday") << "actNewMonth" << "SaturdayColorBtn" << int(wmSaturdayColor) << -1;
    QTest::newRow("sunday") << "actNewMonth" << "SundayColorBtn" << int(wmSundayColor) << -1;
    QTest::newRow("holiday") << "actNewMonth" << "HolidayColorBtn" << int(wmHolidayColor) << -1;
    QTest::newRow("day shadow") << "actNewMonth" << "DayShadowColorBtn" << int(wmDayShadowColor) << -1;
    QTest::newRow("grid") << "actNewMonth" << "MonthGridColorBtn" << int(wmMonthGridColor) << -1;
    QTest::newRow("month frame") << "actNewMonth" << "BorderColBtn" << int(biBorderColor) << -1;
}

void ObjectPanelTest::coloursComeFromTheColourDialog()
{
    QFETCH(QString, action);
    QFETCH(QString, button);
    QFETCH(int, index);
    QFETCH(int, alsoIndex);
    auto f = StartedDesk();
    QVERIFY(f);
    if (action == QLatin1String("actNewImage")) {
        const QString file = PictureFile(*FHome, QStringLiteral("p.png"), 60, 40);
        AnswerFileDialog(file);
    }
    TKvDesignItem* item = action.isEmpty() ? InsertLine(*f) : Insert(*f, action.toLatin1().constData());
    // Cleared after the insert, so only the colour pick can set it again.
    f->Modified = false;
    // Red 0x12, green 0x34, blue 0x56 is stored as $00563412.
    PickColor(*f, button.toLatin1().constData(), QColor(0x12, 0x34, 0x56));
    QCOMPARE(item->GetColorValue(TKvColorIndex(index)), TColor(0x00563412));
    if (alsoIndex >= 0)
        QCOMPARE(item->GetColorValue(TKvColorIndex(alsoIndex)), TColor(0x00563412));
    // The button shows the picked colour as well.
    QCOMPARE(Field<TKvColorButton>(*f, button.toLatin1().constData())->Color(), TColor(0x00563412));
    QVERIFY(f->Modified);
    // A cancelled dialog changes nothing.
    WhenModal<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(Qt::green);
        d->reject();
    });
    Click(*f, Field<QAbstractButton>(*f, button.toLatin1().constData()));
    QCOMPARE(item->GetColorValue(TKvColorIndex(index)), TColor(0x00563412));
}

void ObjectPanelTest::constrainedImagesKeepTheirProportions()
{
    auto f = StartedDesk();
    QVERIFY(f);
    // 300 by 150 pixels at 150 per inch gives an item of 5080 by 2540, a 2:1 shape.
    const QString file = PictureFile(*FHome, QStringLiteral("wide.png"), 300, 150);
    AnswerFileDialog(file);
    TKvDesignItem* image = Insert(*f, "actNewImage");
    QVERIFY(image->ProportionalScale());
    auto* check = Field<QCheckBox>(*f, "ProportionalChk");
    OpenSectionOf(*f, check);
    QVERIFY(check->isChecked());
    // 100 mm wide makes the height 50 mm, shown as "50.00".
    Type(*f, Field<QLineEdit>(*f, "WidthEdit"), QStringLiteral("100"));
    QCOMPARE(image->Width(), 10000);
    QCOMPARE(image->Height(), 5000);
    QCOMPARE(Field<QLineEdit>(*f, "HeightEdit")->text(), QStringLiteral("50.00"));
    // Typing the height drives the width: 33.33 mm gives 3333 high and twice that, 6666, wide.
    Type(*f, Field<QLineEdit>(*f, "HeightEdit"), QStringLiteral("33.33"));
    QCOMPARE(image->Height(), 3333);
    QCOMPARE(image->Width(), 6666);
    // Off: each side on its own.
    Click(*f, check);
    QVERIFY(!image->ProportionalScale());
    Type(*f, Field<QLineEdit>(*f, "WidthEdit"), QStringLiteral("10"));
    QCOMPARE(image->Width(), 1000);
    QCOMPARE(image->Height(), 3333);
    // A width beyond 1.2 times the page's longer side is refused: the height followed "100" while
    // it was typed, and both sides are put back.
    Click(*f, check);
    // Typed without leaving: "1", "10" and "100" are taken as typed, and the height follows each
    // of them. "1000" lies beyond 356.40 and is not taken, so the item stays at 10000 by 5000.
    Type(*f, Field<QLineEdit>(*f, "WidthEdit"), QStringLiteral("1000"), false);
    QCOMPARE(image->Width(), 10000);
    QCOMPARE(image->Height(), 5000);
    // Leaving the field refuses 1000 and restores both sides to their values before the typing
    // began, 1000 by 3333.
    emit Field<QLineEdit>(*f, "WidthEdit")->editingFinished();
    QCOMPARE(image->Width(), 1000);
    QCOMPARE(image->Height(), 3333);
    QCOMPARE(Field<QLineEdit>(*f, "HeightEdit")->text(), QStringLiteral("33.33"));
}

void ObjectPanelTest::theNameFieldRenamesTheItem()
{
    auto f = StartedDesk();
    QVERIFY(f);
    TKvDesignItem* rect = Insert(*f, "actNewRect");
    f->Modified = false;
    Type(*f, Field<QLineEdit>(*f, "NameEdit"), QStringLiteral("Frame round the photo"));
    QCOMPARE(rect->DisplayName(), QStringLiteral("Frame round the photo"));
    QCOMPARE(f->Renamed, rect); // the host renames the item's node in the design tree
    QVERIFY(f->Modified);
    // An empty name is taken, unlike an empty length.
    Type(*f, Field<QLineEdit>(*f, "NameEdit"), QString());
    QCOMPARE(rect->DisplayName(), QString());
    // Renamed elsewhere (in the design tree), the caption follows when asked.
    rect->SetDisplayName(QStringLiteral("Box"));
    // The panel does not see a rename made elsewhere until RefreshCaption is called.
    f->ToolPanel()->RefreshCaption();
    QCOMPARE(f->ToolPanel()->Caption(), QStringLiteral("Box"));
}

void ObjectPanelTest::textFieldsKeepTheTextScale()
{
    auto f = StartedDesk();
    QVERIFY(f);
    auto* text = static_cast<TKvDTextItem*>(Insert(*f, "actNewText"));
    auto* memo = Field<QPlainTextEdit>(*f, "TextMemo");
    OpenSectionOf(*f, memo);
    QCOMPARE(memo->toPlainText(), QStringLiteral("Text"));
    // The scale and height of one line, to compare with two lines.
    const float xs = text->XTScale(), ys = text->YTScale();
    const int height = text->Height();
    // A second line of the same font doubles the box at the same scale.
    memo->setFocus();
    // Return and "Text" typed at the end of the memo; the item stores the line break as "\r\n".
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("Text"));
    QCOMPARE(text->Text(), QStringLiteral("Text\r\nText"));
    // The height may differ from twice one line by 2 units plus 5% of one line: for a 1000-unit
    // line, by up to 52 units.
    QVERIFY(std::abs(text->Height() - 2 * height) <= 2 + height / 20);
    // Each scale must stay within 1% of its value before.
    QVERIFY(std::abs(text->XTScale() - xs) < xs * 0.01f);
    QVERIFY(std::abs(text->YTScale() - ys) < ys * 0.01f);
    QCOMPARE(Field<QLineEdit>(*f, "HeightEdit")->text(), FormatLength(muMilimeters, text->Height()));

    // Size: a number, or 12 for anything else; out of range is clamped.
    auto* size = Field<QComboBox>(*f, "TextSizeBox");
    // The size is typed into the combo box's own line edit and committed on leaving.
    Type(*f, size->lineEdit(), QStringLiteral("36"));
    QCOMPARE(text->TextFont().Size(), 36);
    // Text that is not a number gives 12, and the box shows "12".
    Type(*f, size->lineEdit(), QStringLiteral("big"));
    QCOMPARE(text->TextFont().Size(), 12);
    QCOMPARE(size->currentText(), QStringLiteral("12"));
    // Sizes are held to 1 to 999: 5000 becomes 999 and 0 becomes 1.
    Type(*f, size->lineEdit(), QStringLiteral("5000"));
    QCOMPARE(text->TextFont().Size(), 999);
    Type(*f, size->lineEdit(), QStringLiteral("0"));
    QCOMPARE(text->TextFont().Size(), 1);
    // Picking from the list: the index is set and textActivated is emitted, which is the signal
    // the panel handles for a chosen entry.
    size->setCurrentIndex(size->findText(QStringLiteral("24")));
    emit size->textActivated(QStringLiteral("24"));
    QCOMPARE(text->TextFont().Size(), 24);

    // Style buttons and alignment.
    Click(*f, Field<QAbstractButton>(*f, "TextBoldBtn"));
    QVERIFY(text->TextFont().Style.Contains(fsBold));
    Click(*f, Field<QAbstractButton>(*f, "TextItalicBtn"));
    Click(*f, Field<QAbstractButton>(*f, "TextUnderlineBtn"));
    QVERIFY(text->TextFont().Style.Contains(fsItalic));
    QVERIFY(text->TextFont().Style.Contains(fsUnderline));
    Click(*f, Field<QAbstractButton>(*f, "TextBoldBtn"));
    QVERIFY(!text->TextFont().Style.Contains(fsBold));
    // The alignment buttons set one alignment each, the last one clicked.
    Click(*f, Field<QAbstractButton>(*f, "AlignCenterBtn"));
    QCOMPARE(text->Alignment(), taCenter);
    Click(*f, Field<QAbstractButton>(*f, "AlignRightBtn"));
    QCOMPARE(text->Alignment(), taRightJustify);
    Click(*f, Field<QAbstractButton>(*f, "AlignLeftBtn"));
    QCOMPARE(text->Alignment(), taLeftJustify);

    // Blend shows the contrast instead of the colours.
    QVERIFY(Field(*f, "TextColorGroup")->isVisible());
    Click(*f, Field<QAbstractButton>(*f, "TextBlendBtn"));
    QCOMPARE(text->TextStyle(), tsBlendRaised);
    QVERIFY(!Field(*f, "TextColorGroup")->isVisible());
    QVERIFY(Field(*f, "TextContrastGroup")->isVisible());
    // The contrast is clamped: 999 is stored as 255.
    Type(*f, Field<QLineEdit>(*f, "TextContrastEdit"), QStringLiteral("80"));
    QCOMPARE(text->Contrast(), 80);
    Type(*f, Field<QLineEdit>(*f, "TextContrastEdit"), QStringLiteral("999"));
    QCOMPARE(text->Contrast(), 255);
    Click(*f, Field<QAbstractButton>(*f, "TextNormalBtn"));
    QCOMPARE(text->TextStyle(), tsFlat);
}

void ObjectPanelTest::fontDialogsKeepTheStoredName()
{
    // "Arial" is drawn by its substitute; confirming the dialog unchanged keeps the stored name.
    QCOMPARE(KvStoredFontName(QStringLiteral("Arial"), QFontInfo(QFont(QStringLiteral("Arial"))).family()),
             QStringLiteral("Arial"));
    // A different family is stored under its own name, while a difference only in case keeps the
    // stored name.
    QCOMPARE(KvStoredFontName(QStringLiteral("Arial"), QStringLiteral("DejaVu Serif")), QStringLiteral("DejaVu Serif"));
    QCOMPARE(KvStoredFontName(QStringLiteral("Arial"), QStringLiteral("arial")), QStringLiteral("Arial"));

    auto f = StartedDesk();
    QVERIFY(f);
    auto* text = static_cast<TKvDTextItem*>(Insert(*f, "actNewText"));
    auto* button = Field<QToolButton>(*f, "TextFontBtn");
    // The button shows the text font's name.
    QCOMPARE(button->text(), QStringLiteral("Arial"));
    WhenModal<QFontDialog>([](QFontDialog* d) { d->accept(); });
    Click(*f, button);
    QCOMPARE(text->TextFont().Name, QStringLiteral("Arial"));
    // Accepting the dialog unchanged keeps both the name and the size 24.
    QCOMPARE(text->TextFont().Size(), 24);
    const int width = text->Width();
    WhenModal<QFontDialog>([](QFontDialog* d) {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSize(48);
        font.setItalic(true);
        d->setCurrentFont(font);
        d->accept();
    });
    Click(*f, button);
    QCOMPARE(text->TextFont().Name, QStringLiteral("DejaVu Serif"));
    QCOMPARE(text->TextFont().Size(), 48);
    QVERIFY(text->TextFont().Style.Contains(fsItalic));
    QCOMPARE(button->text(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(Field<QComboBox>(*f, "TextSizeBox")->currentText(), QStringLiteral("48"));
    // Going from 24 to 48 points makes the box more than one and a half times as wide.
    QVERIFY(text->Width() > width * 3 / 2); // the box follows the bigger text
    // The rejected dialog had another family chosen; the stored name stays DejaVu Serif.
    WhenModal<QFontDialog>([](QFontDialog* d) {
        d->setCurrentFont(QFont(QStringLiteral("Liberation Mono")));
        d->reject();
    });
    Click(*f, button);
    QCOMPARE(text->TextFont().Name, QStringLiteral("DejaVu Serif"));

    // The month's calendar font: name and style, its size is the grid's own.
    auto* month = static_cast<TKvDMonthItem*>(Insert(*f, "actNewMonth"));
    auto* dayFont = Field<QToolButton>(*f, "DayFontBtn");
    // The day font's height is kept, to show that the dialog's 30 points is not applied to it.
    const int height = month->DayFont().Height;
    QCOMPARE(dayFont->text(), QStringLiteral("Arial"));
    WhenModal<QFontDialog>([](QFontDialog* d) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(30);
        font.setBold(true);
        d->setCurrentFont(font);
        d->accept();
    });
    Click(*f, dayFont);
    QCOMPARE(month->DayFont().Name, QStringLiteral("DejaVu Sans"));
    QVERIFY(month->DayFont().Style.Contains(fsBold));
    QCOMPARE(month->DayFont().Height, height);
    // The bold button follows the style taken from the dialog, and clicking it clears bold again.
    QVERIFY(Field<QAbstractButton>(*f, "DayBoldBtn")->isChecked());
    Click(*f, Field<QAbstractButton>(*f, "DayBoldBtn"));
    QVERIFY(!month->DayFont().Style.Contains(fsBold));
    Click(*f, Field<QAbstractButton>(*f, "DayItalicBtn"));
    QVERIFY(month->DayFont().Style.Contains(fsItalic));
}

void ObjectPanelTest::shapesFillAndLines()
{
    auto f = StartedDesk();
    QVERIFY(f);
    auto* shape = static_cast<TKvDShapeItem*>(Insert(*f, "actNewRoundRect"));
    auto* transparent = Field<QCheckBox>(*f, "TransparentChk");
    OpenSectionOf(*f, transparent);
    // TransparentChk is the opposite of Filled: a new rounded rectangle is filled and the box is
    // unchecked, and each click flips both.
    QCOMPARE(transparent->isChecked(), !shape->Filled());
    QVERIFY(shape->Filled());
    Click(*f, transparent);
    QVERIFY(!shape->Filled());
    Click(*f, transparent);
    QVERIFY(shape->Filled());

    // Adding a line moves the panel to the line.
    auto* line = static_cast<TKvDLineItem*>(InsertLine(*f));
    QCOMPARE(f->ToolPanel()->Item(), line);
    Type(*f, Field<QLineEdit>(*f, "LineWidthEdit"), QStringLiteral("1.25"));
    QCOMPARE(line->LineWidth(), 125);
    PickColor(*f, "LineShadowColBtn", QColor(255, 0, 0));
    // Pure red is stored with red in the low byte, as 0x000000FF, the same order as 0x12, 0x34,
    // 0x56 giving 0x00563412.
    QCOMPARE(line->LineShadowColor(), TColor(0x000000FF));
}

void ObjectPanelTest::monthAndYearChoices()
{
    // Today is fixed at 15 March 2024, so the current month reads March and Specify picks month 3.
    // QDate() at the end lets the date go back to the real one.
    SetThisDate(QDate(2024, 3, 15));
    auto f = StartedDesk();
    QVERIFY(f);
    auto* month = static_cast<TKvDMonthItem*>(Insert(*f, "actNewMonth"));
    auto radio = [&f](const char* name) { return Field<QAbstractButton>(*f, name); };
    auto* list = Field<QComboBox>(*f, "MonthList");
    auto* year = Field<QLineEdit>(*f, "YearEdit");
    OpenSectionOf(*f, list);
    // A new month follows the current month: the list is disabled and the year choices are hidden.
    QVERIFY(radio("CurrentMonthBtn")->isChecked());
    QVERIFY(!list->isEnabled());
    QVERIFY(!Field(*f, "YearGroup")->isVisible());
    QCOMPARE(list->currentText(), QStringLiteral("March"));

    // The previous month is stored as −101 and the next as 101, both with year 0.
    Click(*f, radio("PrevMonthBtn"));
    QCOMPARE(month->Month(), -101);
    QCOMPARE(month->Year(), 0);
    Click(*f, radio("NextMonthBtn"));
    QCOMPARE(month->Month(), 101);
    // Specify with the current year: the month follows the current year.
    Click(*f, radio("SpecifyMonthBtn"));
    QVERIFY(list->isEnabled());
    QVERIFY(Field(*f, "YearGroup")->isVisible());
    QVERIFY(radio("CurrentYearBtn")->isChecked());
    QCOMPARE(month->Month(), 3);
    QCOMPARE(month->Year(), 0);
    // The list index is the month minus 1: index 7 is month 8.
    list->setCurrentIndex(7);
    QCOMPARE(month->Month(), 8);
    // The next and previous years use the same values as the months, 101 and −101, and the year
    // field stays disabled while they are chosen.
    Click(*f, radio("NextYearBtn"));
    QCOMPARE(month->Year(), 101);
    Click(*f, radio("PrevYearBtn"));
    QCOMPARE(month->Year(), -101);
    QVERIFY(!year->isEnabled());
    // Specify year fills in the fixed date's year, 2024.
    Click(*f, radio("SpecifyYearBtn"));
    QCOMPARE(month->Year(), 2024);
    Type(*f, year, QStringLiteral("2031"));
    QCOMPARE(month->Year(), 2031);
    QCOMPARE(month->Month(), 8);
    // A year that is not a number is refused; small years would read as relative ones.
    Type(*f, year, QStringLiteral("next"));
    QCOMPARE(month->Year(), 2031);
    QCOMPARE(year->text(), QStringLiteral("2031"));
    QCOMPARE(QToolTip::text(), QStringLiteral("\"next\" is not a number; the value is kept."));
    // A typed 150 is stored as 201, and 123456 is stored as 9999.
    Type(*f, year, QStringLiteral("150"));
    QCOMPARE(month->Year(), 201);
    Type(*f, year, QStringLiteral("123456"));
    QCOMPARE(month->Year(), 9999);
    // The current month sets both the month and the year to 0.
    Click(*f, radio("CurrentMonthBtn"));
    QCOMPARE(month->Month(), 0);
    QCOMPARE(month->Year(), 0);

    // A relative month the panel has no radio for shows as the current month and is kept.
    month->SetIntegerValue(miMonth, 113);
    f->SelectNothing();
    Select(*f, month);
    QVERIFY(radio("CurrentMonthBtn")->isChecked());
    QCOMPARE(month->Month(), 113);
    // An absolute year shows in the year edit.
    month->SetIntegerValue(miMonth, 12);
    month->SetIntegerValue(miYear, 2030);
    f->SelectNothing();
    Select(*f, month);
    QVERIFY(radio("SpecifyMonthBtn")->isChecked());
    QVERIFY(radio("SpecifyYearBtn")->isChecked());
    QCOMPARE(list->currentIndex(), 11);
    QCOMPARE(year->text(), QStringLiteral("2030"));
    SetThisDate(QDate());
}

void ObjectPanelTest::relativeYearsStayWhenOnlyTheMonthChanges_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    // Relative years the year radios do not offer, this year written as a relative one, and an
    // absolute year.
    QTest::newRow("fifty years on") << 150 << "150";
    QTest::newRow("two years back") << -102 << "-102";
    QTest::newRow("this year, relative") << 100 << "100";
    QTest::newRow("ninety-nine years back") << 1 << "1";
    QTest::newRow("absolute") << 2030 << "2030";
}

// Choosing another month of a month grid with a year the radios do not offer keeps that year;
// typing a year replaces it.
void ObjectPanelTest::relativeYearsStayWhenOnlyTheMonthChanges()
{
    QFETCH(int, stored);
    QFETCH(QString, shown);
    // The same fixed date as monthAndYearChoices, so the month choices behave the same way.
    SetThisDate(QDate(2024, 3, 15));
    auto f = StartedDesk();
    QVERIFY(f);
    auto* month = static_cast<TKvDMonthItem*>(Insert(*f, "actNewMonth"));
    // May, with the row's year, selected anew so the panel reads both.
    month->SetIntegerValue(miMonth, 5);
    month->SetIntegerValue(miYear, stored);
    f->SelectNothing();
    Select(*f, month);
    auto* list = Field<QComboBox>(*f, "MonthList");
    auto* year = Field<QLineEdit>(*f, "YearEdit");
    OpenSectionOf(*f, list);
    // Every row shows under Specify year, 100 as well: the current-year radio goes with the year
    // 0.
    QVERIFY(Field<QAbstractButton>(*f, "SpecifyYearBtn")->isChecked());
    QCOMPARE(year->text(), shown);
    // The month list moved with the keys, as a user does.
    list->setFocus();
    // Two Down keys move May to July, and the stored year is left as it was.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(month->Month(), 7);
    QCOMPARE(month->Year(), stored);
    // Choosing another month radio and Specify again still keeps it.
    Click(*f, Field<QAbstractButton>(*f, "NextMonthBtn"));
    Click(*f, Field<QAbstractButton>(*f, "SpecifyMonthBtn"));
    QCOMPARE(month->Year(), stored);
    // Typing into the year field takes the typed year.
    Type(*f, year, QStringLiteral("2027"));
    QCOMPARE(month->Year(), 2027);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(month->Year(), 2027);
    SetThisDate(QDate());
}

void ObjectPanelTest::monthNamesLayoutAndDatePosition()
{
    auto f = StartedDesk();
    QVERIFY(f);
    auto* month = static_cast<TKvDMonthItem*>(Insert(*f, "actNewMonth"));
    // Each button of a group sets the month at once, in the order a user clicks them.
    for (const auto& [button, type] :
         {std::pair{"HorzLineTypeBtn", mtHorzLine}, std::pair{"VertLineTypeBtn", mtVertLine}, std::pair{"BoxTypeBtn", mtBox}}) {
        Click(*f, Field<QAbstractButton>(*f, button));
        QCOMPARE(month->MonthType(), type);
    }
    for (const auto& [button, length] : {std::pair{"ShortMonthNamesBtn", mtShort}, std::pair{"LongMonthNamesBtn", mtLong}}) {
        Click(*f, Field<QAbstractButton>(*f, button));
        QCOMPARE(month->MonthLength(), length);
    }
    for (const auto& [button, length] :
         {std::pair{"LongDayNamesBtn", dtLong}, std::pair{"ShortDayNamesBtn", dtShort}, std::pair{"LetterDayNamesBtn", dtLetter}}) {
        Click(*f, Field<QAbstractButton>(*f, button));
        QCOMPARE(month->DayLength(), length);
    }

    // Week numbers: chosen from a list, shown again when the month is selected anew.
    auto* weeks = Field<QComboBox>(*f, "WeekNumbersList");
    // The list starts at "None"; each Down key moves one entry.
    OpenSectionOf(*f, weeks);
    QCOMPARE(weeks->currentText(), QStringLiteral("None"));
    weeks->setFocus();
    QTest::keyClick(weeks, Qt::Key_Down);
    QCOMPARE(month->WeekNumbers(), wnISO);
    QCOMPARE(weeks->currentText(), QStringLiteral("ISO (weeks from Monday)"));
    QTest::keyClick(weeks, Qt::Key_Down);
    QCOMPARE(month->WeekNumbers(), wnUS);
    f->SelectNothing();
    Select(*f, month);
    // The list index equals the enum value, so selecting the month again shows wnUS at its index.
    QCOMPARE(weeks->currentIndex(), int(wnUS));
    QCOMPARE(month->WeekNumbers(), wnUS);

    auto* label = Field<QLabel>(*f, "DatePosLabel");
    // Buttons DatePos1 to DatePos9 run in reading order from Top Left to Bottom Right; a new month
    // starts at 5, Center.
    QVERIFY(Field<QAbstractButton>(*f, "DatePos5")->isChecked());
    QCOMPARE(label->text(), QStringLiteral("Center"));
    const struct {
        int Pos;
        const char* Caption;
    } positions[] = {{1, "Top Left"}, {2, "Top"},           {3, "Top Right"},   {4, "Left"},     {6, "Right"},
                     {7, "Bottom Left"}, {8, "Bottom"}, {9, "Bottom Right"}, {5, "Center"}};
    // The order ends on 5, so the label is back at "Center" when the loop ends.
    for (const auto& p : positions) {
        Click(*f, Field<QAbstractButton>(*f, QStringLiteral("DatePos%1").arg(p.Pos).toLatin1().constData()));
        QCOMPARE(month->DatePos(), p.Pos);
        QCOMPARE(label->text(), QString::fromLatin1(p.Caption));
    }
}

void ObjectPanelTest::applyToAllMonths_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("colours") << "ApplyColorsBtn";
    QTest::newRow("font") << "ApplyFontBtn";
    QTest::newRow("frame") << "ApplyFrameBtn";
    QTest::newRow("transparency") << "ApplyTransparencyBtn";
    QTest::newRow("grid") << "ApplyGridBtn";
    QTest::newRow("names") << "ApplyNamesBtn";
}

void ObjectPanelTest::applyToAllMonths()
{
    QFETCH(QString, button);
    auto f = StartedDesk();
    QVERIFY(f);
    // Three months with a rectangle between them. The command copies from the third month to the
    // other two and must leave the rectangle alone.
    auto* a = static_cast<TKvDMonthItem*>(Insert(*f, "actNewMonth"));
    auto* b = static_cast<TKvDMonthItem*>(Insert(*f, "actNewMonth"));
    auto* shape = static_cast<TKvDShapeItem*>(Insert(*f, "actNewRect"));
    auto* c = static_cast<TKvDMonthItem*>(Insert(*f, "actNewMonth"));
    const TColor shapeBorder = shape->BorderColor();
    // b has calculated back colours on, which the colours command must turn off.
    b->SetBooleanValue(wmCalculateBackColors, true);
    // The third month is edited through the panel, then copied to the others.
    c->SetMonthType(mtHorzLine);
    c->SetIntegerValue(miMonth, 5);
    c->SetIntegerValue(wmDayContrast, 17);
    c->SetColorValue(wmTodayColor, 0x123456);
    Select(*f, c);
    const QColor red(255, 0, 0);
    // Each branch edits only what the command under test copies.
    if (button == QLatin1String("ApplyColorsBtn")) {
        PickColor(*f, "BackColorBtn", red);
        PickColor(*f, "HolidayColorBtn", QColor(0, 0, 255));
        Type(*f, Field<QLineEdit>(*f, "DayShadowEdit"), QStringLiteral("0.4"));
    } else if (button == QLatin1String("ApplyFontBtn")) {
        Click(*f, Field<QAbstractButton>(*f, "DayItalicBtn"));
        Click(*f, Field<QAbstractButton>(*f, "DatePos7"));
    } else if (button == QLatin1String("ApplyFrameBtn")) {
        PickColor(*f, "BorderColBtn", red);
        PickColor(*f, "BorderShadowColBtn", QColor(0, 255, 0));
        Type(*f, Field<QLineEdit>(*f, "BorderWidthEdit"), QStringLiteral("1"));
        Type(*f, Field<QLineEdit>(*f, "BorderShadowEdit"), QStringLiteral("0.5"));
    } else if (button == QLatin1String("ApplyTransparencyBtn")) {
        Type(*f, Field<QLineEdit>(*f, "TransparencyEdit"), QStringLiteral("55"));
        Type(*f, Field<QLineEdit>(*f, "BackTransparencyEdit"), QStringLiteral("99"));
    } else if (button == QLatin1String("ApplyGridBtn")) {
        Type(*f, Field<QLineEdit>(*f, "MonthGridEdit"), QStringLiteral("0.35"));
        PickColor(*f, "MonthGridColorBtn", red);
    } else if (button == QLatin1String("ApplyNamesBtn")) {
        Click(*f, Field<QAbstractButton>(*f, "ShortMonthNamesBtn"));
        Click(*f, Field<QAbstractButton>(*f, "LongDayNamesBtn"));
    }
    // Cleared just before the Apply click, so the click alone must set it.
    f->Modified = false;
    Click(*f, Field<QAbstractButton>(*f, button.toLatin1().constData()));
    QVERIFY(f->Modified);
    for (TKvDMonthItem* t : {a, b}) {
        if (button == QLatin1String("ApplyColorsBtn")) {
            QVERIFY(!t->CalculateBackColors());
            for (TKvColorIndex index : {biBackColor, wmSaturdayBackColor, wmSundayBackColor, wmHolidayBackColor,
                                        wmHolidayColor, wmDayColor, wmSaturdayColor, wmSundayColor, wmDayShadowColor})
                QCOMPARE(t->GetColorValue(index), c->GetColorValue(index));
            // Red picked is stored as 0x0000FF and blue as 0xFF0000, with red in the low byte; a
            // day shadow of 0.4 mm is 40.
            QCOMPARE(t->BackColor(), TColor(0x0000FF));
            QCOMPARE(t->HolidayColor(), TColor(0xFF0000));
            QCOMPARE(t->DayContrast(), 17);
            QCOMPARE(t->DayShadow(), 40);
        } else if (button == QLatin1String("ApplyFontBtn")) {
            QCOMPARE(t->DayFont(), c->DayFont());
            QVERIFY(t->DayFont().Style.Contains(fsItalic));
            QCOMPARE(t->DatePos(), 7);
        } else if (button == QLatin1String("ApplyFrameBtn")) {
            QCOMPARE(t->BorderColor(), TColor(0x0000FF));
            QCOMPARE(t->BorderShadowColor(), TColor(0x00FF00));
            // The frame shadow button set both shadow colours, and both are copied.
            QCOMPARE(t->BorderShadowToColor(), TColor(0x00FF00));
            QCOMPARE(t->BorderWidth(), 100);
            QCOMPARE(t->BorderShadow(), 50);
        } else if (button == QLatin1String("ApplyTransparencyBtn")) {
            // Typed 55 is stored as 255 − 55 = 200, and 99 as 156, with the back transparency in
            // use.
            QCOMPARE(t->Transparency(), 200);
            QCOMPARE(t->BackTransparency(), 156);
            QVERIFY(t->UseBackTransparency());
        } else if (button == QLatin1String("ApplyGridBtn")) {
            QCOMPARE(t->MonthGrid(), 35);
            QCOMPARE(t->MonthGridColor(), TColor(0x0000FF));
        } else if (button == QLatin1String("ApplyNamesBtn")) {
            QCOMPARE(t->MonthLength(), mtShort);
            QCOMPARE(t->DayLength(), dtLong);
        }
        // Never copied: today's colour, layout, month and year.
        QCOMPARE(t->TodayColor(), clNone);
        QCOMPARE(t->MonthType(), mtBox);
        QCOMPARE(t->Month(), 0);
    }
    // Other kinds are skipped.
    QCOMPARE(shape->BorderColor(), shapeBorder);
}

void ObjectPanelTest::imagePictureStyleAndPosition()
{
    auto f = StartedDesk();
    QVERIFY(f);
    // 120 by 60 pixels gives an item of 2032 by 1016.
    const QString first = PictureFile(*FHome, QStringLiteral("first.png"), 120, 60);
    AnswerFileDialog(first);
    auto* image = static_cast<TKvDImageItem*>(Insert(*f, "actNewImage"));
    // A new image is a single image, and the label shows only the file's name.
    QVERIFY(Field<QAbstractButton>(*f, "SingleImageBtn")->isChecked());
    QCOMPARE(Field<QLabel>(*f, "FileNameLabel")->text(), QStringLiteral("first.png"));
    const struct {
        const char* Name;
        TKvDImagePosition Position;
    } positions[] = {{"BestFitImgBtn", ipBestFit}, {"CenterImgBtn", ipCenter},       {"TileImgBtn", ipTile},
                     {"FitWidthImgBtn", ipFitWidth}, {"FitHeightImgBtn", ipFitHeight}, {"StretchImgBtn", ipStretch}};
    // Each position button sets its position when clicked.
    for (const auto& p : positions) {
        Click(*f, Field<QAbstractButton>(*f, p.Name));
        QCOMPARE(image->Position(), p.Position);
    }
    // The contrast group appears only with the blend style.
    QVERIFY(!Field(*f, "ImageContrastGroup")->isVisible());
    Click(*f, Field<QAbstractButton>(*f, "ImageBlendBtn"));
    QCOMPARE(image->ImageStyle(), isBlendRaised);
    QVERIFY(Field(*f, "ImageContrastGroup")->isVisible());
    Type(*f, Field<QLineEdit>(*f, "ImageContrastEdit"), QStringLiteral("40"));
    QCOMPARE(image->Contrast(), 40);
    Click(*f, Field<QAbstractButton>(*f, "ImageNormalBtn"));
    QCOMPARE(image->ImageStyle(), isFlat);

    // Browse replaces the picture; the size stays, the proportions follow the new picture.
    const QString second = PictureFile(*FHome, QStringLiteral("second.png"), 40, 80);
    const int width = image->Width();
    AnswerFileDialog(second);
    Click(*f, Field<QAbstractButton>(*f, "BrowseBtn"));
    QCOMPARE(image->Picture().Width(), 40);
    QCOMPARE(image->FileName(), second);
    // A browsed picture leaves WallPack off.
    QVERIFY(!image->WallPack());
    QCOMPARE(image->Width(), width);
    QCOMPARE(Field<QLabel>(*f, "FileNameLabel")->text(), QStringLiteral("second.png"));
    // The new picture is 40 by 80 pixels, a 1:2 shape, so 20 mm wide gives 4000 high.
    Type(*f, Field<QLineEdit>(*f, "WidthEdit"), QStringLiteral("20"));
    QCOMPARE(image->Height(), 4000);
    // A cancelled dialog keeps the picture.
    AnswerFileDialog(QString());
    Click(*f, Field<QAbstractButton>(*f, "BrowseBtn"));
    QCOMPARE(image->FileName(), second);
}

void ObjectPanelTest::unitsReformatTheFields()
{
    auto f = StartedDesk();
    QVERIFY(f);
    TKvDesignItem* rect = Insert(*f, "actNewRect");
    TToolPanel* panel = f->ToolPanel();
    TKvUnits units = muInches;
    // The callback is replaced by one reading a local value; Refresh shows it in every field.
    panel->UnitsSource = [&units] { return units; };
    panel->Refresh();
    // 500 units is 5 mm, 0.19685 in, shown with three decimals as "0.197". The unit labels change
    // from "mm" to "in".
    QCOMPARE(Field<QLineEdit>(*f, "LeftEdit")->text(), QStringLiteral("0.197"));
    QCOMPARE(Field<QLabel>(*f, "LeftEditUnit")->text(), QStringLiteral("in"));
    QCOMPARE(Field<QLabel>(*f, "BorderWidthEditUnit")->text(), QStringLiteral("in"));
    // 8.5 in is 8.5 × 2540 = 21590 units.
    Type(*f, Field<QLineEdit>(*f, "WidthEdit"), QStringLiteral("8.5"));
    QCOMPARE(rect->Width(), 21590);
    QCOMPARE(Field<QLineEdit>(*f, "WidthEdit")->text(), QStringLiteral("8.500"));
    units = muMilimeters;
    panel->Refresh();
    // Back in millimetres, 21590 shows as "215.90".
    QCOMPARE(Field<QLineEdit>(*f, "WidthEdit")->text(), QStringLiteral("215.90"));
    QCOMPARE(Field<QLabel>(*f, "LeftEditUnit")->text(), QStringLiteral("mm"));
}

void ObjectPanelTest::editsAreRememberedAndMarkTheProjectModified()
{
    auto f = StartedDesk();
    QVERIFY(f);
    // An ellipse from the default look; Modified is cleared after it is added.
    Insert(*f, "actNewEllipse");
    f->Modified = false;
    PickColor(*f, "FillColorBtn", QColor(0, 0x80, 0));
    Type(*f, Field<QLineEdit>(*f, "BorderWidthEdit"), QStringLiteral("3"));
    QVERIFY(f->Modified);
    // The page shows the new look at once.
    TKvDesignItem* ellipse = Item(*f, 0);
    const TKvBitmap& page = f->CalPage()->PagePicture();
    // The centre of the ellipse on the page picture, in device pixels. It must already show the
    // new fill without another Rebuild.
    const int x = ellipse->DevLeft + ellipse->DevWidth / 2, y = ellipse->DevTop + ellipse->DevHeight / 2;
    const QColor shown = page.Image().pixelColor(x, y);
    QCOMPARE(shown, QColor(0, 0x80, 0));
    // The next ellipse starts from it.
    auto* next = static_cast<TKvDShapeItem*>(Insert(*f, "actNewEllipse"));
    QCOMPARE(next->ShapeColor(), TColor(0x008000));
    QCOMPARE(next->BorderWidth(), 300);
}

void ObjectPanelTest::languageSwitchRecaptions()
{
    auto f = StartedDesk();
    QVERIFY(f);
    Insert(*f, "actNewMonth");
    TKvSectionBox* box = f->ToolPanel()->ToolBox();
    // "&&" in the title is an escaped ampersand, so the caption reads "Size & Position".
    QCOMPARE(box->itemText(0), QStringLiteral("Size && Position"));
    QCOMPARE(Field<QAbstractButton>(*f, "ApplyColorsBtn")->text(), QStringLiteral("Apply to All Months"));
    // Switching language recaptions the panel in place: the same month stays shown, with no new
    // selection.
    f->German();
    // LangID shows the German file is the one loaded.
    QCOMPARE(Translate(QStringLiteral("LangID")), QStringLiteral("$0007"));
    QCOMPARE(box->itemText(0), QStringLiteral("Größe && Position"));
    QCOMPARE(Field<QAbstractButton>(*f, "ApplyColorsBtn")->text(), QStringLiteral("Auf alle Monate anwenden"));
    QCOMPARE(Field<QAbstractButton>(*f, "CurrentMonthBtn")->text(), QStringLiteral("Aktueller Monat"));
    QCOMPARE(Field<QLabel>(*f, "DatePosLabel")->text(), QStringLiteral("Mitte"));
}

void ObjectPanelTest::panelsFitTheDock_data()
{
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<int>("language");
    // Two languages times five kinds, ten rows. Each row is named from the action after its first
    // 6 letters ("actNew"), or "Line", then "en" or "de", as in "Month de".
    for (int language : {0, 1})
        for (const char* action : {"actNewMonth", "actNewText", "actNewRect", "actNewImage", ""})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromLatin1(*action ? action + 6 : "Line"),
                                                                 language ? QStringLiteral("de") : QStringLiteral("en"))))
                << QByteArray(action) << language;
}

void ObjectPanelTest::panelsFitTheDock()
{
    QFETCH(QByteArray, action);
    QFETCH(int, language);
    auto f = StartedDesk();
    QVERIFY(f);
    if (language)
        f->German();
    if (action == "actNewImage") {
        // A long file name, so the file label is as wide as it gets; FileNameLabel is left out of
        // the caption check below.
        const QString file = PictureFile(*FHome, QStringLiteral("a photo with a long file name.png"), 60, 40);
        AnswerFileDialog(file);
    }
    if (action.isEmpty())
        InsertLine(*f);
    else
        Insert(*f, action.constData());
    TToolPanel* panel = f->ToolPanel();
    QScrollArea* area = f->Dock();
    QVERIFY(area);
    // When this variable names a folder, a picture of each section is saved there.
    const QString folder = qEnvironmentVariable("DORRIMAL_SCREENSHOTS");
    TKvSectionBox* box = panel->ToolBox();
    for (int i = 0; i < box->count(); ++i) {
        // Every section is opened in turn, because only the open section's widgets are visible.
        box->setCurrentIndex(i);
        // Tall enough for the whole section, as a user drags the splitter to see it all.
        area->widget()->adjustSize();
        // Lets the layouts settle at the new size before anything is measured.
        QApplication::processEvents();
        // The panel is no wider than the dock shows, nothing reaches past its right edge, and no
        // caption is cut short.
        const int shown = area->viewport()->width();
        QVERIFY2(area->widget()->width() <= shown,
                 qPrintable(QStringLiteral("%1 is %2 wide in %3").arg(box->widget(i)->objectName()).arg(area->widget()->width()).arg(shown)));
        // Each visible widget, mapped into the panel's coordinates, must start at 0 or more and
        // end left of both the panel's width and the viewport's.
        for (QWidget* w : box->widget(i)->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            const QRect r(w->mapTo(panel, QPoint(0, 0)), w->size());
            QVERIFY2(r.left() >= 0 && r.right() < std::min(panel->width(), shown),
                     qPrintable(QStringLiteral("%1 at %2..%3 of %4").arg(w->objectName()).arg(r.left()).arg(r.right()).arg(shown)));
            // Buttons and labels, apart from word-wrapping labels and the file label, must be at
            // least as wide as their minimum size hint, which a cut caption is not.
            const bool wraps = qobject_cast<QLabel*>(w) && static_cast<QLabel*>(w)->wordWrap();
            if ((qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)) && !wraps &&
                w->objectName() != QLatin1String("FileNameLabel"))
                QVERIFY2(w->width() >= w->minimumSizeHint().width(),
                         qPrintable(QStringLiteral("%1 \"%2\" is %3 wide, needs %4")
                                        .arg(w->objectName(),
                                             qobject_cast<QAbstractButton*>(w) ? static_cast<QAbstractButton*>(w)->text()
                                                                               : static_cast<QLabel*>(w)->text())
                                        .arg(w->width())
                                        .arg(w->minimumSizeHint().width())));
        }
        // Saved as panel-<kind>-<language>-<section>.png, for example panel-Month-en-SizeTab.png.
        if (!folder.isEmpty()) {
            const QString kind = action.isEmpty() ? QStringLiteral("Line") : QString::fromLatin1(action.mid(6));
            panel->grab().save(QStringLiteral("%1/panel-%2-%3-%4.png")
                                   .arg(folder, kind, language ? QStringLiteral("de") : QStringLiteral("en"),
                                        box->widget(i)->objectName()));
        }
    }
    // Checked after every section: 242 is the dock's fixed width from TDesk.
    QVERIFY(panel->width() <= 242);
}

// Creates the application and runs each private slot as a test; QtTest calls init before each one.
QTEST_MAIN(ObjectPanelTest)
#include "ObjectPanelTest.moc"
