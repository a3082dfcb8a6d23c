/*
 * Describes how the project document is stored and how its content moves to and from the live
 * page. The property tables list each saved field by name, kind and accessor, and the derived
 * class's table chains to the base class's. SaveFromCollection sorts the page's items into one
 * typed collection per kind. LoadToCollection and LoadToComposer rebuild the page from them,
 * swapping width and height by orientation each way. Each Clear resets the defaults, and the
 * derived Clear runs the base Clear first. The paper table lists the paper sizes, with a last row
 * for a user-defined size whose name can be changed.
 */
#include "KvXDesignBase.h"

#include "document/KvFieldProps.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"
#include "calendar/KvXMonthItem.h"
#include "calendar/KvXMonthTextItem.h"
#include "calendar/KvXSchoolItem.h"

#include <QIODevice>

// SaveToStream writes this type, and CheckDocType loads only files that carry exactly this type.
const char* const ProjectDocType = "Velmora Dorrimal Project";

namespace {

using kvfields::Field;

// Ref casts the object to C and returns the address of its collection member, so the object passed
// in must be a C.
template <typename C>
TKvPropInfo CollectionProp(const char* name, TKvXTypedCollection C::*member)
{
    TKvPropInfo p;
    p.Name = name;
    p.Kind = pkCollection;
    p.Ref = [member](TKvPersistent& o) -> void* { return &(static_cast<C&>(o).*member); };
    return p;
}

const TKvEnumInfo& UnitsInfo()
{
    // One static object, so the Units field can keep its address in the class table.
    static const TKvEnumInfo info{"TKvUnits",
                                  {"muPixels", "muHiMetric", "muLoMetric", "muMilimeters", "muCenimeters",
                                   "muHiEnglish", "muLoEnglish", "muInches", "muTwips"}};
    return info;
}

} // namespace

// The item class's own CreateItem serves as the collection's factory.
TKvXTypedCollection::TKvXTypedCollection(TKvComponent* owner, const TKvClassInfo& itemClass)
    : TKvXDesignCollection(owner, itemClass, itemClass.CreateItem)
{
}

// ---- TKvXCustomDesignBase ----

const TKvClassInfo& TKvXCustomDesignBase::StaticClassInfo()
{
    using B = TKvXCustomDesignBase;
    // Built once on first call. The parent entry makes the inherited fields part of the same list.
    static const TKvClassInfo info{
        "TKvXCustomDesignBase",
        &TKvXIni::StaticClassInfo(),
        {
            Field("DPI", pkWord, &B::DPI),
            Field("Width", pkWord, &B::Width),
            Field("Height", pkWord, &B::Height),
            Field("LeftMargin", pkWord, &B::LeftMargin),
            Field("RightMargin", pkWord, &B::RightMargin),
            Field("TopMargin", pkWord, &B::TopMargin),
            Field("BottomMargin", pkWord, &B::BottomMargin),
            [] {
                TKvPropInfo p;
                p.Name = "Picture";
                p.Kind = pkPicture;
                // Picture is a plain member, so Ref can return its address directly.
                p.Ref = [](TKvPersistent& o) -> void* { return &static_cast<B&>(o).Picture; };
                return p;
            }(),
            [] {
                TKvPropInfo p;
                p.Name = "Background";
                p.Kind = pkObject;
                // Clear replaces the background object, so Ref asks Background() at each call
                // instead of keeping one address.
                p.Ref = [](TKvPersistent& o) -> void* {
                    return static_cast<TKvPersistent*>(&static_cast<B&>(o).Background());
                };
                return p;
            }(),
            CollectionProp("Groups", &B::Groups),
            CollectionProp("Images", &B::Images),
            CollectionProp("Months", &B::Months),
            CollectionProp("MonthTexts", &B::MonthTexts),
            CollectionProp("Texts", &B::Texts),
            CollectionProp("Shapes", &B::Shapes),
            CollectionProp("Schools", &B::Schools),
        }};
    return info;
}

TKvXCustomDesignBase::TKvXCustomDesignBase(TKvComponent* owner)
    : TKvXIni(owner),
      Groups(this, TKvDGroupItem::StaticClassInfo()),
      Images(this, TKvDImageItem::StaticClassInfo()),
      Months(this, TKvDMonthItem::StaticClassInfo()),
      MonthTexts(this, TKvDMonthTextItem::StaticClassInfo()),
      Texts(this, TKvDTextItem::StaticClassInfo()),
      Shapes(this, TKvDShapeItem::StaticClassInfo()),
      Lines(this, TKvDLineItem::StaticClassInfo()),
      Schools(this, TKvDSchoolItem::StaticClassInfo()),
      FBackground(std::make_unique<TKvDBackgroundItem>(nullptr))
{
    // The qualified call runs this class's Clear without virtual dispatch, so the derived class
    // resets its own fields in its own constructor.
    TKvXCustomDesignBase::Clear();
}

TKvXCustomDesignBase::~TKvXCustomDesignBase() = default;

// After this, all collections are empty and the page is 1024×768 with DPI 0, with the background
// sized to match.
void TKvXCustomDesignBase::Clear()
{
    TKvXIni::Clear();
    for (TKvXTypedCollection* c : Collections())
        c->ClearItems();
    Picture.Clear();
    FBackground = std::make_unique<TKvDBackgroundItem>(nullptr);
    Width = 1024;
    Height = 768;
    DPI = 0;
    FBackground->SetIntegerValue(diWidth, 1024);
    FBackground->SetIntegerValue(diHeight, 768);
}

void TKvXCustomDesignBase::AddItem(const TKvDesignItem& item)
{
    // The tests run in order and the first match wins. An item of a kind not listed here is
    // ignored.
    TKvXTypedCollection* target = nullptr;
    // A month text is a text, so it is tested first.
    if (dynamic_cast<const TKvDGroupItem*>(&item))
        target = &Groups;
    else if (dynamic_cast<const TKvDImageItem*>(&item))
        target = &Images;
    else if (dynamic_cast<const TKvDMonthItem*>(&item))
        target = &Months;
    else if (dynamic_cast<const TKvDMonthTextItem*>(&item))
        target = &MonthTexts;
    else if (dynamic_cast<const TKvDTextItem*>(&item))
        target = &Texts;
    else if (dynamic_cast<const TKvDShapeItem*>(&item))
        target = &Shapes;
    else if (dynamic_cast<const TKvDLineItem*>(&item))
        target = &Lines;
    else if (dynamic_cast<const TKvDSchoolItem*>(&item))
        target = &Schools;
    if (!target)
        return;
    // The collection makes the new item. The stored copy then takes its values through Assign.
    TKvDesignItem* copy = target->AddItem();
    copy->Assign(item);
    // A colour-only fill keeps no picture.
    if (auto* frame = dynamic_cast<TKvDBorderItem*>(copy); frame && frame->Position() == ipColorOnly)
        frame->PictureRef().Clear();
}

void TKvXCustomDesignBase::SaveFromCollection(TKvXDesignCollection& coll)
{
    // The fields are words, so only the low 16 bits are kept. For example, a margin of 70000 is
    // stored as 4464.
    LeftMargin = coll.LeftMargin() & 0xFFFF;
    TopMargin = coll.TopMargin() & 0xFFFF;
    RightMargin = coll.RightMargin() & 0xFFFF;
    BottomMargin = coll.BottomMargin() & 0xFFFF;
    // A landscape page is stored with width and height swapped. For example, a 29700×21000 page is
    // stored as Width 21000 and Height 29700. LoadToCollection swaps them back by the same rule.
    if (IsPortrait()) {
        Width = coll.PageWidth() & 0xFFFF;
        Height = coll.PageHeight() & 0xFFFF;
    } else {
        Width = coll.PageHeight() & 0xFFFF;
        Height = coll.PageWidth() & 0xFFFF;
    }
    FBackground->Assign(*coll.Background());
    if (FBackground->Position() == ipColorOnly)
        FBackground->PictureRef().Clear();
    // Z numbers are renewed before the items are copied, so the copies are made after renumbering.
    coll.RenumberZ();
    // Emptied first, so saving twice does not store items twice.
    for (TKvXTypedCollection* c : Collections())
        c->ClearItems();
    for (int i = 0; i < coll.Count(); ++i)
        AddItem(*coll.DesignItem(i));
}

bool TKvXCustomDesignBase::HasUnreadablePicture()
{
    // The background is checked first. Items that are not border items have no picture and are
    // skipped. The method returns on the first unreadable picture found.
    if (FBackground->Picture().Unreadable())
        return true;
    for (TKvXTypedCollection* c : Collections())
        for (int i = 0; i < c->Count(); ++i)
            if (auto* item = dynamic_cast<const TKvDBorderItem*>(c->DesignItem(i)); item && item->Picture().Unreadable())
                return true;
    return false;
}

void TKvXCustomDesignBase::LoadToCollection(TKvXDesignCollection& coll)
{
    // Any items on the page are removed before the stored ones are added.
    coll.ClearItems();
    coll.Background()->Assign(*FBackground);
    const bool portrait = IsPortrait();
    // Puts back the orientation swap made by SaveFromCollection.
    coll.ResizePage(portrait ? Width : Height, portrait ? Height : Width, LeftMargin, TopMargin, RightMargin, BottomMargin);
    coll.LayoutDirty = true;
    coll.Background()->OnChange = coll.ItemsOnChange();
    // Items come out grouped by kind in collection order, not in Z order. LoadToComposer sorts
    // them afterwards.
    for (TKvXTypedCollection* c : Collections()) {
        for (int i = 0; i < c->Count(); ++i) {
            TKvDesignItem* item = coll.AddItemOf(c->ItemClass());
            // A class the page cannot create is skipped.
            if (!item)
                continue;
            // Scale and change handler are set before the values are assigned.
            item->SetDeviceScale(coll.DeviceScale());
            item->OnChange = coll.ItemsOnChange();
            item->Assign(*c->DesignItem(i));
        }
    }
}

void TKvXCustomDesignBase::LoadToComposer(TKvXPageComposer& composer)
{
    TKvXDesignCollection& page = composer.Collection();
    LoadToCollection(page);
    // Groups are rebuilt before the Z sort, once all items exist.
    page.RebuildGroups();
    page.SortByZ();
    // Read after ResizePage, so the composer gets the page's oriented size.
    composer.PageWidth = page.PageWidth();
    composer.PageHeight = page.PageHeight();
}

// ---- TDorrimDesignBase ----

const TKvClassInfo& TDorrimDesignBase::StaticClassInfo()
{
    using D = TDorrimDesignBase;
    // Chains to the base table, so a project saves the base fields and then these fields.
    static const TKvClassInfo info{
        "TDorrimDesignBase",
        &TKvXCustomDesignBase::StaticClassInfo(),
        {
            Field("Units", pkEnum, &D::Units, &UnitsInfo()),
            Field("PaperIdx", pkWord, &D::PaperIdx),
            Field("GridX", pkWord, &D::GridX),
            Field("GridY", pkWord, &D::GridY),
            Field("GridColor", pkColor, &D::GridColor),
            Field("ShowGrid", pkBoolean, &D::ShowGrid),
            Field("SnapToGrid", pkBoolean, &D::SnapToGrid),
            Field("GridOver", pkBoolean, &D::GridOver),
            Field("Columns", pkWord, &D::Columns),
            Field("Rows", pkWord, &D::Rows),
            Field("ColumnSpacing", pkWord, &D::ColumnSpacing),
            Field("RowSpacing", pkWord, &D::RowSpacing),
            Field("GuidesColor", pkColor, &D::GuidesColor),
            Field("ShowGuides", pkBoolean, &D::ShowGuides),
            Field("SnapToGuides", pkBoolean, &D::SnapToGuides),
            Field("GuidesOver", pkBoolean, &D::GuidesOver),
            Field("Portrait", pkBoolean, &D::Portrait),
        }};
    return info;
}

TDorrimDesignBase::TDorrimDesignBase(TKvComponent* owner) : TKvXCustomDesignBase(owner)
{
    SetName(QStringLiteral("DorrimalBase"));
    // Clear sets the defaults. SetName is not undone by it.
    TDorrimDesignBase::Clear();
}

void TDorrimDesignBase::Clear()
{
    // The base defaults run first and are then overridden. 21000×29700 matches the A4 row of the
    // paper table, whose code is 9, the PaperIdx set below.
    TKvXCustomDesignBase::Clear();
    Units = muMilimeters;
    PaperIdx = 9;
    GridX = GridY = 0;
    GridColor = clSilver;
    ShowGrid = false;
    GridOver = false;
    Columns = Rows = 1;
    ColumnSpacing = RowSpacing = 0;
    GuidesColor = clAqua;
    ShowGuides = false;
    GuidesOver = true;
    Portrait = true;
    Width = 21000;
    Height = 29700;
}

int TDorrimDesignBase::CheckDocType(const QString& docType, int)
{
    // The version argument is ignored. Only the exact type is accepted.
    return docType == QLatin1String(ProjectDocType) ? dcLoad : dcRefuse;
}

bool TDorrimDesignBase::SaveToStream(QIODevice& stream, bool compressed)
{
    // Set before the base class writes, so every saved project carries the type CheckDocType
    // accepts.
    SetDocType(QLatin1String(ProjectDocType));
    SetDocVer(1);
    return TKvXCustomDesignBase::SaveToStream(stream, compressed);
}

std::unique_ptr<TDorrimDesignBase> DocumentSnapshot(const TDorrimDesignBase& document, TKvUnits units,
                                                    TKvXDesignCollection& page)
{
    auto copy = std::make_unique<TDorrimDesignBase>();
    copy->SetName(document.Name());
    // The page's own settings first: the orientation decides how the page size is stored.
    AssignOwnPublished(TDorrimDesignBase::StaticClassInfo(), *copy, document);
    // Units, DPI and Picture are set explicitly after the copy of published fields, and Units
    // takes the value passed in.
    copy->Units = units;
    copy->DPI = document.DPI;
    copy->Picture = document.Picture;
    // Runs last because it reads the orientation copied above. It also renumbers the page's Z
    // order.
    copy->SaveFromCollection(page);
    return copy;
}

// ---- Paper table ----

namespace {

std::array<TKvPaperSize, 13>& MutablePaperTable()
{
    // A static that lives for the whole program. Its last row stands for a user-defined size, has
    // no fixed dimensions, and is the only row whose name changes.
    static std::array<TKvPaperSize, 13> table{{
        {8, QStringLiteral("A3 297 x 420 mm"), 29700, 42000},
        {9, QStringLiteral("A4 210 x 297 mm"), 21000, 29700},
        {11, QStringLiteral("A5 148 x 210 mm"), 14800, 21000},
        {70, QStringLiteral("A6 Index card 105 x 148 mm"), 10500, 14800},
        {12, QStringLiteral("B4 250 x 354 mm"), 25000, 35400},
        {13, QStringLiteral("B5 182 x 257 mm"), 18200, 25700},
        {88, QStringLiteral("B6 128 x 182 mm"), 12800, 18200},
        {3, QStringLiteral("Tabloid 11 x 17 in"), 27940, 43180},
        {5, QStringLiteral("Legal 8 1/2 x 14 in"), 21590, 35560},
        {1, QStringLiteral("Letter 8 1/2 x 11 in"), 21590, 27940},
        {7, QStringLiteral("Executive 7 1/4 x 10 1/2 in"), 18415, 26670},
        {6, QStringLiteral("Half Letter 5 1/2 x 8 1/2 in"), 13970, 21590},
        {PaperUserDefined, QStringLiteral("User Defined"), 0, 0},
    }};
    return table;
}

} // namespace

const std::array<TKvPaperSize, 13>& PaperTable()
{
    return MutablePaperTable();
}

int PaperRow(int code)
{
    const auto& table = PaperTable();
    // The last row is never matched by code.
    for (std::size_t i = 0; i + 1 < table.size(); ++i)
        if (table[i].Code == code)
            return int(i);
    // Any code not found falls to the user-defined row, index 12. For example, code 9 gives row 1,
    // and an unknown code gives row 12.
    return int(table.size()) - 1;
}

void SetUserDefinedPaperName(const QString& name)
{
    // Renames the shared last row, so every later reader of PaperTable sees the new name.
    MutablePaperTable().back().Name = name;
}
