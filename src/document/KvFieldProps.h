#pragma once
// Published properties of classes that keep their values in plain fields: one line per property
// in a class's registry entry.
#include "KvPersistent.h"

#include <QByteArray>
#include <QString>
#include <type_traits>

namespace kvfields {

// A scalar or string field. Integers, colours and enumerations travel as qint64, Booleans as
// bool, strings as QString; a Word keeps its low 16 bits, as the format stores it.
template <typename C, typename F>
TKvPropInfo Field(const char* name, TKvPropKind kind, F C::*member, const TKvEnumInfo* names = nullptr)
{
    TKvPropInfo p;
    p.Name = name;
    p.Kind = kind;
    p.Enum = names;
    p.Get = [member](const TKvPersistent& o) -> QVariant {
        const F& value = static_cast<const C&>(o).*member;
        if constexpr (std::is_same_v<F, bool> || std::is_same_v<F, QString>)
            return QVariant(value);
        else
            return QVariant(qint64(value));
    };
    p.Set = [member, kind](TKvPersistent& o, const QVariant& v) {
        if constexpr (std::is_same_v<F, bool>) {
            Q_UNUSED(kind);
            static_cast<C&>(o).*member = v.toBool();
        } else if constexpr (std::is_same_v<F, QString>) {
            Q_UNUSED(kind);
            static_cast<C&>(o).*member = v.toString();
        } else {
            qint64 value = v.toLongLong();
            if (kind == pkWord)
                value &= 0xFFFF;
            static_cast<C&>(o).*member = F(value);
        }
    };
    return p;
}

template <typename C, typename F>
TKvPropInfo FieldWithDefault(const char* name, TKvPropKind kind, F C::*member, const QVariant& value,
                             const TKvEnumInfo* names = nullptr)
{
    TKvPropInfo p = Field(name, kind, member, names);
    p.HasDefault = true;
    p.Default = value;
    return p;
}

// An owned collection reached through an accessor.
template <typename C, typename Coll>
TKvPropInfo CollectionField(const char* name, Coll& (C::*accessor)())
{
    TKvPropInfo p;
    p.Name = name;
    p.Kind = pkCollection;
    p.Ref = [accessor](TKvPersistent& o) -> void* {
        return static_cast<TKvOwnedCollection*>(&(static_cast<C&>(o).*accessor)());
    };
    return p;
}

// Byte data written as an extra property only when not empty.
template <typename C>
TKvExtraPropInfo BytesExtra(const char* name, QByteArray C::*member)
{
    TKvExtraPropInfo e;
    e.Name = name;
    e.Write = [member](const TKvPersistent& o, QByteArray& bytes) {
        bytes = static_cast<const C&>(o).*member;
        return !bytes.isEmpty();
    };
    e.Read = [member](TKvPersistent& o, const QByteArray& bytes) { static_cast<C&>(o).*member = bytes; };
    return e;
}

} // namespace kvfields
