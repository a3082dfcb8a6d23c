// The last-used look of each item kind, from which new items start.
#include "KvXDesignBase.h"

#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"
#include "calendar/KvXMonthItem.h"
#include "calendar/KvXMonthTextItem.h"
#include "calendar/KvXSchoolItem.h"

namespace {

template <typename Item>
TKvPropInfo LookProp(const char* name, Item& (TKvXLastDesignItems::*get)())
{
    TKvPropInfo p;
    p.Name = name;
    p.Kind = pkObject;
    p.Ref = [get](TKvPersistent& o) -> void* {
        // The cast is unchecked: O must be a TKvXLastDesignItems, and these properties appear only
        // in this class's info.
        return static_cast<TKvPersistent*>(&(static_cast<TKvXLastDesignItems&>(o).*get)());
    };
    return p;
}

} // namespace

const TKvClassInfo& TKvXLastDesignItems::StaticClassInfo()
{
    using L = TKvXLastDesignItems;
    // There is one property per look, nine in all; the rectangle, rounded-rectangle and ellipse
    // looks are stored separately.
    static const TKvClassInfo info{"TKvXLastDesignItems",
                                   nullptr,
                                   {
                                       LookProp("LMonth", &L::LMonth),
                                       LookProp("LImage", &L::LImage),
                                       LookProp("LMonthText", &L::LMonthText),
                                       LookProp("LText", &L::LText),
                                       LookProp("LShapeRect", &L::LShapeRect),
                                       LookProp("LShapeRoundRect", &L::LShapeRoundRect),
                                       LookProp("LShapeEllipse", &L::LShapeEllipse),
                                       LookProp("LLine", &L::LLine),
                                       LookProp("LSchool", &L::LSchool),
                                   }};
    return info;
}

// Every look is created here without an owner, so the getters can dereference without a null check
// and each property always finds an object.
TKvXLastDesignItems::TKvXLastDesignItems()
    : FMonth(std::make_unique<TKvDMonthItem>(nullptr)),
      FImage(std::make_unique<TKvDImageItem>(nullptr)),
      FMonthText(std::make_unique<TKvDMonthTextItem>(nullptr)),
      FText(std::make_unique<TKvDTextItem>(nullptr)),
      FShapeRect(std::make_unique<TKvDShapeItem>(nullptr)),
      FShapeRoundRect(std::make_unique<TKvDShapeItem>(nullptr)),
      FShapeEllipse(std::make_unique<TKvDShapeItem>(nullptr)),
      FLine(std::make_unique<TKvDLineItem>(nullptr)),
      FSchool(std::make_unique<TKvDSchoolItem>(nullptr))
{
}

TKvXLastDesignItems::~TKvXLastDesignItems() = default;

void NeutraliseItem(TKvDesignItem& item)
{
    item.SetSelected(false);
    item.DetachFromGroup();
    item.SetZIdx(0);
    item.SetLocked(false);
    item.SetBooleanValue(dbVisible, true);
    item.SetIntegerValue(diGroupID, 0);
    // -1 clears every anchor target; the next loop zeroes the anchor distances and the minimum and
    // maximum sizes.
    for (TKvIntegerIndex index : {diAXIdx, diAYIdx, diAlLTo, diAlTTo, diAlRTo, diAlBTo})
        item.SetIntegerValue(index, -1);
    for (TKvIntegerIndex index : {diAlL, diAlT, diAlB, diAlR, diMinW, diMinH, diMaxW, diMaxH})
        item.SetIntegerValue(index, 0);
}

namespace {

// Sets a plain flat frame in one colour and width, with black secondary and shadow colours, no
// shadow, colour-only positioning and an empty picture.
void SetFrame(TKvDBorderItem& item, TColor borderColor, int borderWidth)
{
    item.SetColorValue(biBorderColor, borderColor);
    item.SetColorValue(biBorderToColor, clBlack);
    item.SetColorValue(biBorderShadowColor, clBlack);
    item.SetColorValue(biBorderShadowToColor, clBlack);
    item.SetIntegerValue(biBorderWidth, borderWidth);
    item.SetIntegerValue(biBorderShadow, 0);
    item.SetBorderStyle(bsFlat);
    item.SetPosition(ipColorOnly);
    item.SetPicture(TKvPicture());
}

} // namespace

void TKvXLastDesignItems::SetDefaults()
{
    TKvDMonthItem& m = *FMonth;
    TKvFont dayFont = m.DayFont();
    dayFont.Name = QStringLiteral("Arial");
    m.SetDayFont(dayFont);
    m.SetMonthType(mtBox);
    m.SetIntegerValue(miDatePos, 5);
    m.SetIntegerValue(miYear, 0);
    m.SetIntegerValue(miMonth, 0);
    m.SetIntegerValue(diLeft, 500);
    m.SetIntegerValue(diTop, 500);
    m.SetIntegerValue(diWidth, 6000);
    m.SetIntegerValue(diHeight, 5000);
    m.SetColorValue(wmTodayColor, clNone);
    m.SetColorValue(biBackColor, 0x00C8DCE6);
    m.SetColorValue(wmSaturdayBackColor, 0x0074A7E9);
    m.SetColorValue(wmSundayBackColor, 0x006400C8);
    m.SetColorValue(wmDayColor, 0x0053504A);
    m.SetColorValue(wmSaturdayColor, 0x00FFFFFF);
    m.SetColorValue(wmSundayColor, 0x0000FFFF);
    m.SetColorValue(wmDayShadowColor, 0);
    // Holiday colours copy the Sunday colours set just above, so these lines must stay after them.
    m.SetColorValue(wmHolidayBackColor, m.SundayBackColor());
    m.SetColorValue(wmHolidayColor, m.SundayColor());
    m.SetColorValue(wmMonthGridColor, 0);
    m.SetIntegerValue(wmDayShadow, 0);
    m.SetIntegerValue(wmDayContrast, -44);
    m.SetBooleanValue(wmCalculateBackColors, false);
    m.SetProportionalScale(false);
    m.SetMonthLength(mtLong);
    m.SetDayLength(dtLetter);
    m.SetIntegerValue(miDaySpace, 2);
    m.SetIntegerValue(wmMonthGrid, 0);
    // A zero-width black frame.
    SetFrame(m, clBlack, 0);
    m.SetLocked(false);
    m.SetBooleanValue(dbVisible, true);

    TKvDTextItem& t = *FText;
    t.SetIntegerValue(diWidth, 4000);
    t.SetIntegerValue(diHeight, 4000);
    TKvFont textFont = t.TextFont();
    textFont.Name = QStringLiteral("Arial");
    textFont.SetSize(24);
    t.SetTextFont(textFont);
    t.SetText(QString());
    // One document unit per point at 72 points to the inch; an empty text keeps its box.
    const float perPoint = ConvertUnits(muInches, muHiMetric, 1.0 / 72);
    t.FitToText(perPoint, perPoint);
    t.SetProportionalScale(false);
    t.SetColorValue(tiTextColor, 0);
    t.SetColorValue(tiTextShadowColor, 0);
    t.SetIntegerValue(tiTextShadow, 0);
    t.SetAlignment(taLeftJustify);
    t.SetTextStyle(tsFlat);
    t.SetByteValue(tiContrast, 0);

    TKvDShapeItem& r = *FShapeRect;
    r.SetIntegerValue(diWidth, 8000);
    r.SetIntegerValue(diHeight, 8000);
    r.SetColorValue(shShapeColor, 0x00808000);
    r.SetBooleanValue(shFilled, true);
    r.SetProportionalScale(false);
    r.SetColorValue(biBackColor, 0x00FFFFFF);
    SetFrame(r, clBlack, 100);
    r.SetShapeType(stRectangle);
    // The rectangle is finished before it is copied: the rounded-rectangle and ellipse looks take
    // all its settings and differ only in shape type.
    FShapeRoundRect->Assign(r);
    FShapeRoundRect->SetShapeType(stRoundRect);
    FShapeEllipse->Assign(r);
    FShapeEllipse->SetShapeType(stEllipse);
}

void TKvXLastDesignItems::Remember(const TKvDesignItem& item)
{
    TKvDesignItem* look = nullptr;
    const QString className = item.ClassName();
    // A shape must match both by cast and by exact class name, so a subclass of the shape class is
    // not treated as a shape here. The shape type then picks which of the three looks it fills,
    // and any other type goes to the rectangle.
    if (auto* shape = dynamic_cast<const TKvDShapeItem*>(&item); shape && className == FShapeRect->ClassName()) {
        look = shape->ShapeType() == stRoundRect ? static_cast<TKvDesignItem*>(FShapeRoundRect.get())
             : shape->ShapeType() == stEllipse   ? static_cast<TKvDesignItem*>(FShapeEllipse.get())
                                                 : static_cast<TKvDesignItem*>(FShapeRect.get());
    } else {
        // Other items fill the look with exactly the same class name. An item of no known class
        // leaves every look unchanged.
        for (TKvDesignItem* candidate : std::initializer_list<TKvDesignItem*>{
                 FMonth.get(), FImage.get(), FMonthText.get(), FText.get(), FLine.get(), FSchool.get()}) {
            if (candidate->ClassName() == className) {
                look = candidate;
                break;
            }
        }
    }
    if (!look)
        return;
    look->Assign(item);
    // The image look keeps no picture, so a new image item starts without one.
    if (look == FImage.get())
        FImage->SetPicture(TKvPicture());
    // After a shape is remembered, all three shape looks are neutralised, not only the one just
    // assigned; any other look neutralises only itself.
    if (dynamic_cast<TKvDShapeItem*>(look)) {
        for (TKvDShapeItem* shape : {FShapeRect.get(), FShapeRoundRect.get(), FShapeEllipse.get()})
            NeutraliseItem(*shape);
    } else {
        NeutraliseItem(*look);
    }
}
