/*
 * Declares small registered classes whose class infos describe each property either through paired
 * getter and setter lambdas (AccessorProp) or through a Ref lambda that hands out the field's
 * address. TTestDoc, a TKvXIni document, holds one field per property, a TTestNested object, two
 * TTestItems collections, a string list and two byte arrays exposed as extra properties. Clear
 * resets the fields and counts its calls, and the Number setter records whether the document was
 * reading, so tests can watch how loading drives the object. TTypedDoc adds no properties; it
 * stamps a document type before saving and accepts only that type when loading.
 */
#pragma once
// Small registered classes that together carry every property kind of the text object format.
#include "document/KvClasses.h"
#include "render/KvFont.h"
#include "render/KvPicture.h"

#include <QStringList>

namespace classestest {

// The Shape setter rebuilds the enum with TTestShape(v.toInt()), so ShapeInfo must list the names
// in this declaration order for a stored name to map back to the right value.
enum TTestShape { tsCircle, tsSquare, tsTriangle };
// These values are bit positions in TTestDoc::Flags, not masks: tfA together with tfC is (1u << 0)
// | (1u << 2) = 5.
enum TTestFlag { tfA, tfB, tfC };

// The function-local static is built on first call and lives for the whole program, which is why
// class infos can keep &ShapeInfo() as a pointer.
inline const TKvEnumInfo& ShapeInfo()
{
    static const TKvEnumInfo info{"TTestShape", {"tsCircle", "tsSquare", "tsTriangle"}};
    return info;
}

inline const TKvEnumInfo& FlagInfo()
{
    static const TKvEnumInfo info{"TTestFlag", {"tfA", "tfB", "tfC"}};
    return info;
}

// A collection item with a display name, a number and a Single.
class TTestItem : public TKvCollectionItem {
public:
    // The owning collection is handed to the base, so an item knows its collection from the moment
    // it exists.
    explicit TTestItem(TKvOwnedCollection* c) : TKvCollectionItem(c) {}
    static const TKvClassInfo& StaticClassInfo()
    {
        // The info has no base class (nullptr), two accessor properties and a factory; TTestItems
        // passes that factory on, so every item its collection creates is a TTestItem.
        static const TKvClassInfo info{
            "TTestItem",
            nullptr,
            {
                AccessorProp<TTestItem>("DisplayName", pkString, [](const TTestItem& i) { return i.DisplayName; },
                                        [](TTestItem& i, const QVariant& v) { i.DisplayName = v.toString(); }),
                AccessorProp<TTestItem>("Number", pkInteger, [](const TTestItem& i) { return i.Number; },
                                        [](TTestItem& i, const QVariant& v) { i.Number = v.toInt(); }),
            },
            [](TKvOwnedCollection* c) -> TKvCollectionItem* { return new TTestItem(c); }};
        return info;
    }
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    QString DisplayName;
    int Number = 0;
};

class TTestItems : public TKvCollection {
public:
    // The item class info and its CreateItem are passed together, which is what makes the
    // static_casts in At and AddItem valid.
    TTestItems() : TKvCollection(TTestItem::StaticClassInfo(), TTestItem::StaticClassInfo().CreateItem) {}
    TTestItem* At(int i) const { return static_cast<TTestItem*>(Item(i)); }
    TTestItem* AddItem(const QString& name, int number)
    {
        // Add returns the base type; the cast holds because the collection's factory only ever
        // creates TTestItem objects.
        auto* item = static_cast<TTestItem*>(Add());
        item->DisplayName = name;
        item->Number = number;
        return item;
    }
};

// A nested object with a picture whose setter counts its calls.
class TTestNested : public TKvPersistent {
public:
    static const TKvClassInfo& StaticClassInfo()
    {
        static const TKvClassInfo info{
            "TTestNested",
            nullptr,
            {
                AccessorProp<TTestNested>("Width", pkInteger, [](const TTestNested& n) { return n.Width; },
                                          [](TTestNested& n, const QVariant& v) { n.Width = v.toInt(); }),
                [] {
                    TKvPropInfo p;
                    p.Name = "Picture";
                    p.Kind = pkPicture;
                    // Ref exposes the picture in place, so a reader or writer can work on the
                    // field itself instead of a copy.
                    p.Ref = [](TKvPersistent& o) -> void* { return &static_cast<TTestNested&>(o).Picture; };
                    // Set expects a QVariant holding a const void* to a TKvPicture, not the
                    // picture as a value.
                    p.Set = [](TKvPersistent& o, const QVariant& v) {
                        auto& n = static_cast<TTestNested&>(o);
                        // A null pointer in the variant changes nothing and is not counted, so
                        // PictureSets counts only the pictures that were actually assigned.
                        if (auto* picture = static_cast<const TKvPicture*>(v.value<const void*>())) {
                            n.Picture = *picture;
                            ++n.PictureSets;
                        }
                    };
                    return p;
                }(),
            }};
        return info;
    }
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    int Width = 0;
    TKvPicture Picture;
    // Raised only by the Picture setter and never by Clear, so a test can tell how often loading
    // went through Set.
    int PictureSets = 0;
};

// A document with one property of every kind, and two byte-data extra properties.
class TTestDoc : public TKvXIni {
public:
    // The object name "Doc" is the name ObjectToText callers pass in, and a child created with
    // this document as owner can be reached by its own name.
    explicit TTestDoc(TKvComponent* owner = nullptr) : TKvXIni(owner) { SetName(QStringLiteral("Doc")); }

    static const TKvClassInfo& StaticClassInfo()
    {
        // Chaining to TKvXIni's info puts the base's properties ahead of these in declaration
        // order.
        static const TKvClassInfo info{
            "TTestDoc",
            &TKvXIni::StaticClassInfo(),
            {
                AccessorProp<TTestDoc>("Number", pkInteger, [](const TTestDoc& d) { return d.Number; },
                                       [](TTestDoc& d, const QVariant& v) {
                                            d.Number = v.toInt();
                                            // Records whether the setter ran while Reading() was
                                            // true, so a test can tell a load from a plain
                                            // assignment.
                                            d.ReadingSeen = d.Reading();
                                        }),
                AccessorProp<TTestDoc>("Level", pkByte, [](const TTestDoc& d) { return d.Level; },
                                       [](TTestDoc& d, const QVariant& v) { d.Level = v.toInt(); }),
                AccessorProp<TTestDoc>("Count", pkWord, [](const TTestDoc& d) { return d.Count; },
                                       [](TTestDoc& d, const QVariant& v) { d.Count = v.toInt(); }),
                AccessorProp<TTestDoc>("Enabled", pkBoolean, [](const TTestDoc& d) { return d.Enabled; },
                                       [](TTestDoc& d, const QVariant& v) { d.Enabled = v.toBool(); }),
                AccessorProp<TTestDoc>("Fore", pkColor, [](const TTestDoc& d) { return qint64(d.Fore); },
                                       [](TTestDoc& d, const QVariant& v) { d.Fore = TColor(v.toLongLong()); }),
                AccessorProp<TTestDoc>("Back", pkColor, [](const TTestDoc& d) { return qint64(d.Back); },
                                       [](TTestDoc& d, const QVariant& v) { d.Back = TColor(v.toLongLong()); }),
                AccessorProp<TTestDoc>("Charset", pkCharset, [](const TTestDoc& d) { return d.Charset; },
                                       [](TTestDoc& d, const QVariant& v) { d.Charset = v.toInt(); }),
                AccessorProp<TTestDoc>("Shape", pkEnum, [](const TTestDoc& d) { return int(d.Shape); },
                                       [](TTestDoc& d, const QVariant& v) { d.Shape = TTestShape(v.toInt()); }, &ShapeInfo()),
                AccessorProp<TTestDoc>("Flags", pkSet, [](const TTestDoc& d) { return d.Flags; },
                                       [](TTestDoc& d, const QVariant& v) { d.Flags = v.toUInt(); }, &FlagInfo()),
                AccessorProp<TTestDoc>("Scale", pkSingle, [](const TTestDoc& d) { return d.Scale; },
                                       [](TTestDoc& d, const QVariant& v) { d.Scale = v.toFloat(); }),
                AccessorProp<TTestDoc>("Caption", pkString, [](const TTestDoc& d) { return d.Caption; },
                                       [](TTestDoc& d, const QVariant& v) { d.Caption = v.toString(); }),
                AccessorProp<TTestDoc>("Text", pkString, [](const TTestDoc& d) { return d.Text; },
                                       [](TTestDoc& d, const QVariant& v) { d.Text = v.toString(); }),
                [] {
                    // Font has a Ref and no Set, so it is only ever reached through its address
                    // and changed in place.
                    TKvPropInfo p;
                    p.Name = "Font";
                    p.Kind = pkFont;
                    p.Ref = [](TKvPersistent& o) -> void* { return &static_cast<TTestDoc&>(o).Font; };
                    return p;
                }(),
                [] {
                    TKvPropInfo p;
                    p.Name = "Nested";
                    p.Kind = pkObject;
                    // The address is cast to TKvPersistent* before it becomes void*, so whoever
                    // reads the void* back as TKvPersistent* gets the correct base subobject.
                    p.Ref = [](TKvPersistent& o) -> void* { return static_cast<TKvPersistent*>(&static_cast<TTestDoc&>(o).Nested); };
                    return p;
                }(),
                [] {
                    TKvPropInfo p;
                    p.Name = "Items";
                    p.Kind = pkCollection;
                    // Cast to TKvOwnedCollection* first for the same reason: the void* must point
                    // at the collection base, not at the TTestItems object.
                    p.Ref = [](TKvPersistent& o) -> void* { return static_cast<TKvOwnedCollection*>(&static_cast<TTestDoc&>(o).Items); };
                    return p;
                }(),
                [] {
                    TKvPropInfo p;
                    // Nothing in this file adds items to Empty, so it carries a collection
                    // property that has no items.
                    p.Name = "Empty";
                    p.Kind = pkCollection;
                    p.Ref = [](TKvPersistent& o) -> void* { return static_cast<TKvOwnedCollection*>(&static_cast<TTestDoc&>(o).Empty); };
                    return p;
                }(),
                AccessorProp<TTestDoc>("Lines", pkStrings, [](const TTestDoc& d) { return d.Lines; },
                                       [](TTestDoc& d, const QVariant& v) { d.Lines = v.toStringList(); }),
            },
            {},
            {
                TKvExtraPropInfo{"Small",
                                 [](const TKvPersistent& o, QByteArray& b) {
                                     b = static_cast<const TTestDoc&>(o).Small;
                                     // Returns false for an empty array, reporting that this extra
                                     // property has no data.
                                     return !b.isEmpty();
                                 },
                                 [](TKvPersistent& o, const QByteArray& b) { static_cast<TTestDoc&>(o).Small = b; }},
                TKvExtraPropInfo{"Big",
                                 [](const TKvPersistent& o, QByteArray& b) {
                                     b = static_cast<const TTestDoc&>(o).Big;
                                     return !b.isEmpty();
                                 },
                                 [](TKvPersistent& o, const QByteArray& b) { static_cast<TTestDoc&>(o).Big = b; }},
            }};
        return info;
    }
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void Clear() override
    {
        // Counts every call, letting a test check whether a load cleared the document first.
        ++Clears;
        Number = 0;
        Level = 0;
        Count = 0;
        Enabled = false;
        Fore = clBlack;
        Back = clBlack;
        Charset = 0;
        Shape = tsCircle;
        Flags = 0;
        Scale = 0;
        Caption.clear();
        Text.clear();
        // Assigning a freshly constructed TKvFont resets every font attribute at once.
        Font = TKvFont();
        Nested.Width = 0;
        Nested.Picture.Clear();
        Items.Clear();
        Empty.Clear();
        Lines.clear();
        Small.clear();
        Big.clear();
    }

    int Number = 0;
    int Level = 0;
    int Count = 0;
    bool Enabled = false;
    TColor Fore = clBlack;
    TColor Back = clBlack;
    int Charset = 0;
    TTestShape Shape = tsCircle;
    uint Flags = 0;
    float Scale = 0;
    QString Caption;
    QString Text;
    TKvFont Font;
    TTestNested Nested;
    TTestItems Items;
    TTestItems Empty;
    QStringList Lines;
    QByteArray Small;
    QByteArray Big;

    int Clears = 0;
    // Set only by the Number setter and left alone by Clear, so it keeps what the last assignment
    // to Number saw.
    bool ReadingSeen = false;
};

// A document that loads only its own type, at any version.
class TTypedDoc : public TTestDoc {
public:
    static const TKvClassInfo& StaticClassInfo()
    {
        // Lists no properties of its own; every property comes from TTestDoc through the base
        // pointer.
        static const TKvClassInfo info{"TTypedDoc", &TTestDoc::StaticClassInfo(), {}};
        return info;
    }
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    // The version argument is ignored: any version of "Test Doc" gives dcLoad, and any other type
    // gives dcRefuse.
    int CheckDocType(const QString& docType, int) override { return docType == QLatin1String("Test Doc") ? dcLoad : dcRefuse; }
    void BeforeSave() override
    {
        // Stamping the type that CheckDocType accepts means a document saved from this class can
        // be loaded back by it.
        SetDocType(QStringLiteral("Test Doc"));
        SetDocVer(1);
    }
};

} // namespace classestest
