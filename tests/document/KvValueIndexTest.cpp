// Which indexed setter takes which index. Every level of the items numbers its values from where
// the level below stops, per kind of value, so the same number names an integer, a colour and a
// Boolean at once: an index handed to the setter of another kind would quietly set some other
// property. Each kind therefore has an index type of its own, and these checks hold at compile
// time that every setter, getter and property-list helper takes its own kind and nothing else,
// not a plain number, not an old-style enumeration value and not the page's index, on every level
// that overrides them.
#include "document/KvXBorderItem.h"
#include "document/KvXDesignCollection.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"

namespace {

// One bit per kind of value; a mask says which setters (or getters, or helpers) take an index.
enum : unsigned { kInteger = 1, kByte = 2, kString = 4, kColor = 8, kBoolean = 16 };

// An unscoped enumeration, as the indices once were: its values pass for int.
enum TOldStyleIndex { osFirst };

template <typename Item, typename Index>
constexpr unsigned SettersTaking()
{
    unsigned kinds = 0;
    if constexpr (requires(Item& item, Index index) { item.SetIntegerValue(index, 0); })
        kinds |= kInteger;
    if constexpr (requires(Item& item, Index index) { item.SetByteValue(index, 0); })
        kinds |= kByte;
    if constexpr (requires(Item& item, Index index) { item.SetStringValue(index, QString()); })
        kinds |= kString;
    if constexpr (requires(Item& item, Index index) { item.SetColorValue(index, clBlack); })
        kinds |= kColor;
    if constexpr (requires(Item& item, Index index) { item.SetBooleanValue(index, true); })
        kinds |= kBoolean;
    return kinds;
}

template <typename Item, typename Index>
constexpr unsigned GettersTaking()
{
    unsigned kinds = 0;
    if constexpr (requires(const Item& item, Index index) { item.GetIntegerValue(index); })
        kinds |= kInteger;
    if constexpr (requires(const Item& item, Index index) { item.GetByteValue(index); })
        kinds |= kByte;
    if constexpr (requires(const Item& item, Index index) { item.GetStringValue(index); })
        kinds |= kString;
    if constexpr (requires(const Item& item, Index index) { item.GetColorValue(index); })
        kinds |= kColor;
    if constexpr (requires(const Item& item, Index index) { item.GetBooleanValue(index); })
        kinds |= kBoolean;
    return kinds;
}

// The property lists' helpers, the one place where a declared property meets its index.
template <typename Index>
constexpr unsigned PropertyHelpersTaking()
{
    unsigned kinds = 0;
    if constexpr (requires(Index index) { kvprops::IntegerIndex("", index); })
        kinds |= kInteger;
    if constexpr (requires(Index index) { kvprops::ByteIndex("", index); })
        kinds |= kByte;
    if constexpr (requires(Index index) { kvprops::StringIndex("", index); })
        kinds |= kString;
    if constexpr (requires(Index index) { kvprops::ColorIndex("", index); })
        kinds |= kColor;
    if constexpr (requires(Index index) { kvprops::BooleanIndex("", index); })
        kinds |= kBoolean;
    return kinds;
}

template <typename Item, typename Index>
constexpr bool TakenBy(unsigned kinds)
{
    return SettersTaking<Item, Index>() == kinds && GettersTaking<Item, Index>() == kinds;
}

// Each index type against every setter and getter of Item.
template <typename Item>
constexpr bool EachKindTakesOnlyItsOwn()
{
    return TakenBy<Item, TKvIntegerIndex>(kInteger) && TakenBy<Item, TKvByteIndex>(kByte)
        && TakenBy<Item, TKvStringIndex>(kString) && TakenBy<Item, TKvColorIndex>(kColor)
        && TakenBy<Item, TKvBoolIndex>(kBoolean) && TakenBy<Item, int>(0) && TakenBy<Item, TOldStyleIndex>(0)
        && TakenBy<Item, TKvPageValueIndex>(0);
}

// The base, row by row, so that a failure names the index type.
static_assert(TakenBy<TKvDesignItem, TKvIntegerIndex>(kInteger));
static_assert(TakenBy<TKvDesignItem, TKvByteIndex>(kByte));
static_assert(TakenBy<TKvDesignItem, TKvStringIndex>(kString));
static_assert(TakenBy<TKvDesignItem, TKvColorIndex>(kColor));
static_assert(TakenBy<TKvDesignItem, TKvBoolIndex>(kBoolean));
static_assert(TakenBy<TKvDesignItem, int>(0));
static_assert(TakenBy<TKvDesignItem, TOldStyleIndex>(0));
static_assert(TakenBy<TKvDesignItem, TKvPageValueIndex>(0));

// A level that added an overload taking a number would let numbers through again.
static_assert(EachKindTakesOnlyItsOwn<TKvDBorderItem>());
static_assert(EachKindTakesOnlyItsOwn<TKvDImageItem>());
static_assert(EachKindTakesOnlyItsOwn<TKvDBackgroundItem>());
static_assert(EachKindTakesOnlyItsOwn<TKvDShapeItem>());
static_assert(EachKindTakesOnlyItsOwn<TKvDLineItem>());
static_assert(EachKindTakesOnlyItsOwn<TKvDTextItem>());

static_assert(PropertyHelpersTaking<TKvIntegerIndex>() == kInteger);
static_assert(PropertyHelpersTaking<TKvByteIndex>() == kByte);
static_assert(PropertyHelpersTaking<TKvStringIndex>() == kString);
static_assert(PropertyHelpersTaking<TKvColorIndex>() == kColor);
static_assert(PropertyHelpersTaking<TKvBoolIndex>() == kBoolean);
static_assert(PropertyHelpersTaking<int>() == 0);
static_assert(PropertyHelpersTaking<TOldStyleIndex>() == 0);

// The page's setter takes its own index alone.
template <typename Index>
constexpr bool PageTakes = requires(TKvXDesignCollection& page, Index index) {
    page.SetPageValue(index, 0);
    page.PageValue(index);
};
template <typename Index>
constexpr bool PageTakesAtAll = requires(TKvXDesignCollection& page, Index index) { page.SetPageValue(index, 0); }
    || requires(const TKvXDesignCollection& page, Index index) { page.PageValue(index); };
static_assert(PageTakes<TKvPageValueIndex>);
static_assert(!PageTakesAtAll<int>);
static_assert(!PageTakesAtAll<TOldStyleIndex>);
static_assert(!PageTakesAtAll<TKvIntegerIndex>);
static_assert(!PageTakesAtAll<TKvBoolIndex>);

} // namespace
