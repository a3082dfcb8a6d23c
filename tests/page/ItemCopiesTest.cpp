// Every item kind copies every stored property: a copy (and so undo and the clipboard, which copy
// through Assign) cannot leave a property out, whichever kind declares it.
#include "document/KvClasses.h"
#include "document/KvXBorderItem.h"
#include "document/KvXDesignItem.h"
#include "page/KvXDesignBase.h"
#include "render/KvFont.h"
#include "render/KvGraphics.h"
#include "render/KvPicture.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds a standalone item with no owner; CreateItem's result is cast to TKvDesignItem, so every
// class ItemKinds lists must derive from it.
std::unique_ptr<TKvDesignItem> Create(const TKvClassInfo& info)
{
    return std::unique_ptr<TKvDesignItem>(static_cast<TKvDesignItem*>(info.CreateItem(nullptr)));
}

// Every item kind a page stores, and the page background.
std::vector<const TKvClassInfo*> ItemKinds()
{
    // A default document serves only to list its collections, each giving one stored item class;
    // the background class is put first by hand.
    TDorrimDesignBase doc;
    std::vector<const TKvClassInfo*> kinds{&TKvDBackgroundItem::StaticClassInfo()};
    for (TKvXTypedCollection* c : doc.Collections())
        kinds.push_back(&c->ItemClass());
    return kinds;
}

const TKvPicture& Photo()
{
    // Built on the first call and reused, so every picture property receives the same 8 x 6 green
    // JPEG.
    static const TKvPicture photo = [] {
        TKvBitmap pixels(8, 6, pf24bit);
        pixels.Fill(clGreen);
        TKvPicture p;
        p.AssignJpeg(pixels, 90);
        return p;
    }();
    return photo;
}

// Gives P a value other than the one it has.
void Change(const TKvPropInfo& p, TKvPersistent& o)
{
    // Fonts and pictures travel by pointer rather than by QVariant. The setter is used when the
    // property has one, so its side effects run; otherwise the field reached through Ref is
    // overwritten.
    switch (p.Kind) {
    case pkFont: {
        TKvFont font = *static_cast<TKvFont*>(p.Ref(o));
        font.SetSize(font.Size() + 5);
        if (p.Set)
            p.Set(o, QVariant::fromValue<const void*>(&font));
        else
            *static_cast<TKvFont*>(p.Ref(o)) = font;
        return;
    }
    case pkPicture:
        if (p.Set)
            p.Set(o, QVariant::fromValue<const void*>(&Photo()));
        else
            *static_cast<TKvPicture*>(p.Ref(o)) = Photo();
        return;
    default: break;
    }
    // Each remaining kind maps its current value to a different one, e.g. a byte of 254 becomes
    // (254 + 3) & 0xFF = 1, and a colour alternates between two fixed values so it differs
    // whatever it held.
    const QVariant v = p.Get(o);
    switch (p.Kind) {
    case pkBoolean: p.Set(o, !v.toBool()); return;
    case pkByte: p.Set(o, (v.toInt() + 3) & 0xFF); return;
    case pkColor: p.Set(o, qint64(v.toLongLong() == 0x336699 ? 0x996633 : 0x336699)); return;
    // Steps to the next name and wraps, so with three names 2 becomes 0; Enum is dereferenced, so
    // every pkEnum property needs one.
    case pkEnum: p.Set(o, (v.toInt() + 1) % int(p.Enum->Names.size())); return;
    case pkSet: p.Set(o, v.toUInt() ^ 1u); return;
    case pkSingle: p.Set(o, v.toFloat() + 0.25f); return;
    case pkString: p.Set(o, v.toString() + QStringLiteral("x")); return;
    case pkStrings: p.Set(o, QStringList{QStringLiteral("a"), QStringLiteral("b")}); return;
    case pkVariant: p.Set(o, 42); return;
    default: p.Set(o, v.toInt() + 3); return;
    }
}

// Fonts and pictures compare with their own operator== through Ref; every other kind compares the
// QVariants from Get.
bool Same(const TKvPropInfo& p, TKvPersistent& a, TKvPersistent& b)
{
    switch (p.Kind) {
    case pkFont: return *static_cast<TKvFont*>(p.Ref(a)) == *static_cast<TKvFont*>(p.Ref(b));
    case pkPicture: return *static_cast<TKvPicture*>(p.Ref(a)) == *static_cast<TKvPicture*>(p.Ref(b));
    default: return p.Get(a) == p.Get(b);
    }
}

} // namespace

TEST(ItemCopies, AssignCopiesEveryStoredPropertyOfEveryKind)
{
    // Source gets every stored property changed while Fresh keeps the defaults, so a property
    // Assign skips leaves Copy unlike Source.
    for (const TKvClassInfo* info : ItemKinds()) {
        SCOPED_TRACE(info->ClassName);
        const auto fresh = Create(*info);
        const auto source = Create(*info);
        for (const TKvPropInfo& p : info->Properties()) {
            // Nested objects and collections stop the test at once, as Change and Same have no
            // case for them.
            ASSERT_NE(p.Kind, pkObject) << p.Name << ": extend Change and Same for nested objects";
            ASSERT_NE(p.Kind, pkCollection) << p.Name;
            if (!p.Stored)
                continue;
            Change(p, *source);
            // A value the setter refuses would let a missing copy go unnoticed.
            EXPECT_FALSE(Same(p, *source, *fresh)) << p.Name << " did not change";
        }
        const auto copy = Create(*info);
        copy->Assign(*source);
        for (const TKvPropInfo& p : info->Properties()) {
            // Locked is left out because a copy is expected to be unlocked; the checks after the
            // loop cover it.
            if (!p.Stored || QByteArray(p.Name) == "Locked")
                continue;
            EXPECT_TRUE(Same(p, *source, *copy)) << p.Name << " was not copied";
        }
        // A copy is never locked: pasted items can be moved.
        EXPECT_TRUE(source->Locked());
        EXPECT_FALSE(copy->Locked());
    }
}
