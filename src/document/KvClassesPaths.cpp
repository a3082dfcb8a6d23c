// Stored property paths: a list of named properties of a component and the components it owns,
// captured into values and applied back (window sizes, a few fields of dialogs).
#include "KvClasses.h"
#include "KvClassesInternal.h"

#include <QStringList>

using namespace kvtext;

namespace {

// What a path resolves to: a property of an object, or a sub-property of a font property.
struct TPathTarget {
    // Owner of Prop. ResolvePath fills it in the font branch before it knows whether the
    // sub-property exists, so read it only after ResolvePath returned true.
    TKvPersistent* Object = nullptr;
    const TKvPropInfo* Prop = nullptr;
    QString FontField; // non-empty: Prop is a pkFont and this names the font's sub-property
};

// "Name[Index]": the name and the index (0 when the index is not a number); -1 without brackets.
QString SplitSegment(const QString& segment, int& index)
{
    // -1 is what a caller sees for a segment with no '[' or one that does not end with ']';
    // "Items[2" has no closing bracket, so it comes back whole and trimmed with -1.
    index = -1;
    const qsizetype open = segment.indexOf(QLatin1Char('['));
    if (open < 0 || !segment.endsWith(QLatin1Char(']')))
        return segment.trimmed();
    bool ok = false;
    // Takes the text between the first '[' and the final ']'. For "Columns[ 3 ]" open is 7 and the
    // size is 12, so mid(8, 3) is " 3 ", which gives 3. A non-number such as "Columns[x]" gives
    // index 0 rather than a failure.
    index = segment.mid(open + 1, segment.size() - open - 2).trimmed().toInt(&ok);
    if (!ok)
        index = 0;
    return segment.left(open).trimmed();
}

// Path form: an optional "Component:" prefix looked up through root.FindComponent, then dotted
// segments. Every segment but the last must lead to an object, to an indexed collection item, or
// (next-to-last only) to a font. For example, "Grid:Columns[1].Width" walks to item 1 of Grid's
// Columns collection and then finds Width there.
bool ResolvePath(TKvComponent& root, const QString& path, TPathTarget& target)
{
    TKvPersistent* object = &root;
    QString rest = path;
    // Only the first colon splits the path; any later colon stays in the dotted part.
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        TKvComponent* component = root.FindComponent(rest.left(colon).trimmed());
        if (!component)
            return false;
        object = component;
        rest = rest.mid(colon + 1);
    }
    const QStringList segments = rest.split(QLatin1Char('.'));
    if (segments.isEmpty() || segments.size() > MaxPathSegments)
        return false;
    // Each segment but the last replaces object with what that segment leads to.
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
        int index = -1;
        const QString name = SplitSegment(segments[i], index);
        const TKvPropInfo* prop = object->ClassInfo().Find(name);
        // Walking into a property needs Ref, its accessor for the sub-object's address; a property
        // readable only through Get cannot be walked through.
        if (!prop || !prop->Ref)
            return false;
        // An indexed segment must name a collection, and an index at or past Count fails.
        if (index >= 0) {
            if (prop->Kind != pkCollection)
                return false;
            auto* collection = static_cast<TKvOwnedCollection*>(prop->Ref(*object));
            if (!collection || index >= collection->Count())
                return false;
            object = collection->Item(index);
            continue;
        }
        // A font ends the walk only as the next-to-last segment. "Font.Height" gives FontField
        // "Height", and success depends on the font proxy's class having that sub-property.
        if (prop->Kind == pkFont && i + 2 == segments.size()) {
            target.Object = object;
            target.Prop = prop;
            target.FontField = segments.back().trimmed();
            return TKvFontProxy::StaticClassInfo().Find(target.FontField) != nullptr;
        }
        // Pictures, scalars and fonts that are not next-to-last cannot be walked through.
        if (prop->Kind != pkObject)
            return false;
        object = static_cast<TKvPersistent*>(prop->Ref(*object));
        if (!object)
            return false;
    }
    // The last segment is looked up as written after trimming; brackets on it are not split off.
    target.Object = object;
    target.Prop = object->ClassInfo().Find(segments.back().trimmed());
    return target.Prop != nullptr;
}

// A property's value as a stored property keeps it: enumerations and sets by name, colours as
// signed 32-bit numbers, Singles as doubles.
bool ReadValue(const TKvPropInfo& prop, const TKvPersistent& object, QVariant& value)
{
    // A property with no Get cannot be captured, so Capture skips it.
    if (!prop.Get)
        return false;
    const QVariant v = prop.Get(object);
    switch (prop.Kind) {
    case pkInteger:
    case pkByte:
    case pkWord:
    case pkCharset: value = v.toInt(); return true;
    // A colour keeps its value narrowed to qint32, so a colour with the top bit set is stored as a
    // negative number.
    case pkColor: value = int(qint32(TColor(v.toLongLong()))); return true;
    case pkBoolean: value = v.toBool(); return true;
    case pkEnum:
        if (!prop.Enum)
            return false;
        // Enumerations are stored by the name NameOf gives for the value.
        value = prop.Enum->NameOf(v.toInt());
        return true;
    case pkSet:
        if (!prop.Enum)
            return false;
        // Sets are stored without brackets, in the "a,b" form.
        value = SetToString(*prop.Enum, v.toUInt(), false);
        return true;
    // A Single is read as float and widened, so the stored double has only float precision.
    case pkSingle: value = double(v.toFloat()); return true;
    case pkString: value = v.toString(); return true;
    case pkVariant: value = v; return true;
    case pkStrings: value = v.toStringList(); return true;
    // Fonts, pictures, objects and collections have no stored form here.
    default: return false;
    }
}

// CoerceVariant turns the loose value into what the setter takes. A value that does not fit leaves
// the property untouched and returns false.
bool WriteValue(const TKvPropInfo& prop, TKvPersistent& object, const QVariant& value)
{
    QVariant v;
    if (!prop.Set || !CoerceVariant(prop.Kind, prop.Enum, value, v))
        return false;
    prop.Set(object, v);
    return true;
}

} // namespace

// A font sub-property is read through a proxy around the live font; any other path reads its
// property directly. The Find below cannot miss, because ResolvePath already checked the same
// name.
bool GetPropertyPath(TKvComponent& root, const QString& path, QVariant& value)
{
    TPathTarget t;
    if (!ResolvePath(root, path, t))
        return false;
    if (t.FontField.isEmpty())
        return ReadValue(*t.Prop, *t.Object, value);
    auto* font = static_cast<TKvFont*>(t.Prop->Ref(*t.Object));
    if (!font)
        return false;
    TKvFontProxy proxy(*font);
    return ReadValue(*proxy.ClassInfo().Find(t.FontField), proxy, value);
}

bool SetPropertyPath(TKvComponent& root, const QString& path, const QVariant& value)
{
    TPathTarget t;
    if (!ResolvePath(root, path, t))
        return false;
    if (t.FontField.isEmpty())
        return WriteValue(*t.Prop, *t.Object, value);
    auto* font = static_cast<TKvFont*>(t.Prop->Ref(*t.Object));
    if (!font)
        return false;
    // The sub-property is written to a copy of the font, which StoreFont then hands to the owner.
    // The owner's setter thus receives a whole font instead of having its font changed in place.
    TKvFont copy = *font;
    TKvFontProxy proxy(copy);
    if (!WriteValue(*proxy.ClassInfo().Find(t.FontField), proxy, value))
        return false;
    StoreFont(*t.Prop, *t.Object, copy);
    return true;
}

// ---- TKvStoredProperty ----

TKvStoredProperty::TKvStoredProperty(TKvOwnedCollection* collection) : TKvCollectionItem(collection) {}

// Built once as a function-local static. There is no parent class, two properties (Name as a
// string, Value as a variant), and a factory that creates items in a given collection.
const TKvClassInfo& TKvStoredProperty::StaticClassInfo()
{
    static const TKvClassInfo info{
        "TKvStoredProperty",
        nullptr,
        {
            [] {
                TKvPropInfo p;
                p.Name = "Name";
                p.Kind = pkString;
                p.Get = [](const TKvPersistent& o) { return QVariant(static_cast<const TKvStoredProperty&>(o).Name()); };
                p.Set = [](TKvPersistent& o, const QVariant& v) { static_cast<TKvStoredProperty&>(o).SetName(v.toString()); };
                return p;
            }(),
            [] {
                TKvPropInfo p;
                p.Name = "Value";
                p.Kind = pkVariant;
                p.Get = [](const TKvPersistent& o) { return static_cast<const TKvStoredProperty&>(o).Value(); };
                p.Set = [](TKvPersistent& o, const QVariant& v) { static_cast<TKvStoredProperty&>(o).SetValue(v); };
                return p;
            }(),
        },
        [](TKvOwnedCollection* c) -> TKvCollectionItem* { return new TKvStoredProperty(c); }};
    return info;
}

// ---- TKvStoredProperties ----

TKvStoredProperties::TKvStoredProperties(TKvComponent* root)
    : TKvCollection(TKvStoredProperty::StaticClassInfo(),
                    [](TKvOwnedCollection* c) -> TKvCollectionItem* { return new TKvStoredProperty(c); }),
      FRoot(root)
{
}

TKvStoredProperties::~TKvStoredProperties() = default;

QString TKvStoredProperties::ItemDisplayName(const TKvCollectionItem& item) const
{
    return static_cast<const TKvStoredProperty&>(item).Name();
}

// A name that already exists reuses its item. Its order and all four handlers are replaced (an
// empty handler clears the old one), while its captured Value is kept. New names are added at the
// end.
TKvStoredProperty* TKvStoredProperties::Define(const QString& name, int order, TKvStoredPropAllowEvent beforeCapture,
                                               TKvStoredPropEvent afterCapture, TKvStoredPropAllowEvent beforeApply,
                                               TKvStoredPropEvent afterApply)
{
    TKvStoredProperty* p = FindProperty(name);
    if (!p) {
        p = static_cast<TKvStoredProperty*>(Add());
        p->SetName(name);
    }
    p->SetOrder(order);
    p->OnBeforeCapture = std::move(beforeCapture);
    p->OnAfterCapture = std::move(afterCapture);
    p->OnBeforeApply = std::move(beforeApply);
    p->OnAfterApply = std::move(afterApply);
    return p;
}

// A name that is not defined is ignored.
void TKvStoredProperties::Remove(const QString& name)
{
    if (TKvStoredProperty* p = FindProperty(name))
        delete p;
}

// Exchange sort. Position i takes the smallest Order among positions i and later. For orders
// 3,1,2: i=0 exchanges with j=1, giving 1,3,2; i=1 then exchanges with j=2, giving 1,2,3.
void TKvStoredProperties::SortByOrder()
{
    for (int i = 0; i < Count(); ++i)
        for (int j = i + 1; j < Count(); ++j)
            if (Property(j)->Order() < Property(i)->Order())
                Exchange(i, j);
}

// Nothing happens without a root. Sorting first makes capture follow Order. A path that cannot be
// read is skipped and keeps its previous Value.
void TKvStoredProperties::Capture()
{
    if (!FRoot)
        return;
    SortByOrder();
    for (int i = 0; i < Count(); ++i) {
        TKvStoredProperty* p = Property(i);
        QVariant value;
        if (!GetPropertyPath(*FRoot, p->Name(), value))
            continue;
        // OnBeforeCapture may change the value or veto it by clearing allow. A vetoed item keeps
        // its old Value and gets no after-capture call.
        bool allow = true;
        if (p->OnBeforeCapture)
            p->OnBeforeCapture(p, value, allow);
        if (!allow)
            continue;
        p->SetValue(value);
        if (p->OnAfterCapture)
            p->OnAfterCapture(p);
    }
}

void TKvStoredProperties::Apply()
{
    if (!FRoot)
        return;
    SortByOrder();
    for (int i = 0; i < Count(); ++i) {
        TKvStoredProperty* p = Property(i);
        // Items never captured (an invalid or null Value) are skipped, so they cannot overwrite
        // the live property.
        if (!p->Value().isValid() || p->Value().isNull())
            continue;
        // Resolving first means OnBeforeApply runs only for paths that can be reached;
        // SetPropertyPath then resolves the path again.
        TPathTarget t;
        if (!ResolvePath(*FRoot, p->Name(), t))
            continue;
        QVariant value = p->Value();
        bool allow = true;
        if (p->OnBeforeApply)
            p->OnBeforeApply(p, value, allow);
        // The handler may change the value it passes on. OnAfterApply runs only when the setter
        // accepted the value.
        if (!allow || !SetPropertyPath(*FRoot, p->Name(), value))
            continue;
        if (p->OnAfterApply)
            p->OnAfterApply(p);
    }
}
