#pragma once
// The property registry. Every persistent class declares its published properties once, in
// declaration order; a derived class's list follows its parent's, and a property it re-publishes
// keeps its base position. The file writer and reader, stored property paths and the panels all
// walk these lists, so no class spells out its serialisation by hand.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TKvPersistent;
class TKvOwnedCollection;
class TKvCollectionItem;

enum TKvPropKind {
    pkInteger,    // signed 32-bit
    pkByte,       // 0..255
    pkWord,       // 0..65535
    pkBoolean,
    pkColor,      // integer with colour names; the value is the TColor as qint64
    pkCharset,    // integer with character-set names
    pkEnum,       // value name from Enum
    pkSet,        // names from Enum in brackets; the value is the bits as uint
    pkSingle,     // single precision
    pkString,
    pkFont,       // nested font sub-properties
    pkPicture,    // picture written as its "Data"
    pkObject,     // nested persistent object, written with dotted names
    pkCollection, // owned collection, written as <item ... end>
    pkVariant,    // QVariant of int, qint64, bool, double, float or QString; written when valid
    pkStrings,    // QStringList, written as Name.Strings = ( ... ) when not empty
};

// Names of an enumeration's values by ordinal.
struct TKvEnumInfo {
    const char* TypeName;
    std::vector<const char*> Names;
    int ValueOf(const QString& name) const; // -1 when unknown (names compare case-insensitively)
    QString NameOf(int value) const;        // empty when out of range
};

struct TKvPropInfo {
    const char* Name = "";
    TKvPropKind Kind = pkInteger;
    const TKvEnumInfo* Enum = nullptr;
    // Scalar kinds: read and write through the class's own getters and setters.
    std::function<QVariant(const TKvPersistent&)> Get;
    std::function<void(TKvPersistent&, const QVariant&)> Set;
    // pkObject: the nested TKvPersistent (nullptr when there is none); pkFont: the TKvFont;
    // pkPicture: the TKvPicture; pkCollection: the TKvOwnedCollection. For pkFont and pkPicture
    // an optional Set receives QVariant::fromValue<const void*>(&newValue), so a value read from a
    // file goes through the class's own setter; without Set the reader changes *Ref in place.
    std::function<void*(TKvPersistent&)> Ref;
    // Written only when it differs from Default (when HasDefault); never when not Stored.
    bool HasDefault = false;
    QVariant Default;
    bool Stored = true;
};

// A published property read and written through two functions of the object: Get(const Object&)
// returns a value a QVariant holds, Set(Object&, const QVariant&) applies one.
template <typename Object, typename Get, typename Set>
TKvPropInfo AccessorProp(const char* name, TKvPropKind kind, Get get, Set set, const TKvEnumInfo* info = nullptr)
{
    TKvPropInfo p;
    p.Name = name;
    p.Kind = kind;
    p.Enum = info;
    p.Get = [get](const TKvPersistent& o) { return QVariant(get(static_cast<const Object&>(o))); };
    p.Set = [set](TKvPersistent& o, const QVariant& v) { set(static_cast<Object&>(o), v); };
    return p;
}

// Byte data a class stores for itself after its published properties ("Data", "CData").
struct TKvExtraPropInfo {
    const char* Name = "";
    // Fills Bytes; false when the property is not to be written.
    std::function<bool(const TKvPersistent&, QByteArray&)> Write;
    std::function<void(TKvPersistent&, const QByteArray&)> Read;
};

// Run-time description of a persistent class.
struct TKvClassInfo {
    TKvClassInfo(const char* className, const TKvClassInfo* parent, std::vector<TKvPropInfo> own,
                 std::function<TKvCollectionItem*(TKvOwnedCollection*)> createItem = {},
                 std::vector<TKvExtraPropInfo> extra = {})
        : ClassName(className), Parent(parent), Own(std::move(own)), CreateItem(std::move(createItem)),
          Extra(std::move(extra))
    {
    }
    TKvClassInfo(const TKvClassInfo&) = delete;
    TKvClassInfo& operator=(const TKvClassInfo&) = delete;

    const char* ClassName;
    const TKvClassInfo* Parent;
    std::vector<TKvPropInfo> Own;
    // The virtual constructor of collection item classes (empty for other classes).
    std::function<TKvCollectionItem*(TKvOwnedCollection*)> CreateItem;
    // This class's own extra properties; the writer takes the parent's first.
    std::vector<TKvExtraPropInfo> Extra;

    // Every published property, base class first; a re-published name keeps its base position.
    const std::vector<TKvPropInfo>& Properties() const;
    const TKvPropInfo* Find(const QString& name) const; // case-insensitive
    bool InheritsFrom(const TKvClassInfo& other) const;

private:
    mutable std::vector<TKvPropInfo> FAll;
    mutable bool FBuilt = false;
};

class TKvPersistent {
public:
    virtual ~TKvPersistent() = default;
    virtual const TKvClassInfo& ClassInfo() const = 0;
    QString ClassName() const { return QString::fromLatin1(ClassInfo().ClassName); }
};

// An owner of persistent objects being read from a file: some setters act differently then.
// A component may have an owner, which frees it (so owned components are created with new);
// stored property paths find owned components by name.
class TKvComponent : public TKvPersistent {
public:
    explicit TKvComponent(TKvComponent* owner = nullptr);
    ~TKvComponent() override;
    TKvComponent(const TKvComponent&) = delete;
    TKvComponent& operator=(const TKvComponent&) = delete;

    bool Reading() const { return FReading; }
    void SetReading(bool value) { FReading = value; }
    QString Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }
    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }

    TKvComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    TKvComponent* Component(int index) const { return FComponents[std::size_t(index)]; }
    // The first owned component of that name, ignoring case; nullptr when none or Name is empty.
    TKvComponent* FindComponent(const QString& name) const;

private:
    QString FName;
    bool FReading = false;
    int FTag = 0;
    TKvComponent* FOwner = nullptr;
    std::vector<TKvComponent*> FComponents;
};
