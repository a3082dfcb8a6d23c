#pragma once
// The property registry. Every persistent class declares its published properties once, in
// declaration order; a derived class's list follows its parent's, and a property it re-publishes
// keeps its base position. The file writer and reader, stored property paths and the panels all
// walk these lists, so no class spells out its serialisation by hand.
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
    pkColor,      // integer with colour names
    pkCharset,    // integer with character-set names
    pkEnum,       // value name from Enum
    pkSet,        // names from Enum in brackets
    pkSingle,     // single precision
    pkString,
    pkFont,       // nested font sub-properties
    pkPicture,    // picture written as its "Data"
    pkObject,     // nested persistent object, written with dotted names
    pkCollection, // owned collection, written as <item ... end>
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
    // pkObject, pkFont, pkPicture: the nested value. pkCollection: the collection.
    std::function<void*(TKvPersistent&)> Ref;
    // Written only when it differs from Default (when HasDefault); never when not Stored.
    bool HasDefault = false;
    QVariant Default;
    bool Stored = true;
};

// Run-time description of a persistent class.
struct TKvClassInfo {
    TKvClassInfo(const char* className, const TKvClassInfo* parent, std::vector<TKvPropInfo> own,
                 std::function<TKvCollectionItem*(TKvOwnedCollection*)> createItem = {})
        : ClassName(className), Parent(parent), Own(std::move(own)), CreateItem(std::move(createItem))
    {
    }
    TKvClassInfo(const TKvClassInfo&) = delete;
    TKvClassInfo& operator=(const TKvClassInfo&) = delete;

    const char* ClassName;
    const TKvClassInfo* Parent;
    std::vector<TKvPropInfo> Own;
    // The virtual constructor of collection item classes (empty for other classes).
    std::function<TKvCollectionItem*(TKvOwnedCollection*)> CreateItem;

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
class TKvComponent : public TKvPersistent {
public:
    bool Reading() const { return FReading; }
    void SetReading(bool value) { FReading = value; }
    QString Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }

private:
    QString FName;
    bool FReading = false;
};
