#pragma once
// What kind an item is and what it is called where the user sees it (the design tree, the object
// panel's name field).
#include <QString>

class TKvDesignItem;

// The kinds the user tells items apart by; the design tree has one group for each.
enum TKvItemKind { ikImage, ikMonth, ikGroup, ikShape, ikLine, ikText, ikOther };

TKvItemKind KvItemKindOf(const TKvDesignItem* item);
// The name of Item's kind in the current language ("Month", "Rectangle", ...), shown for an item
// without a name of its own: a page made by another program may hold such items.
QString KvItemKindName(const TKvDesignItem* item);
// Item's own name, or its kind's name when it has none.
QString KvItemShownName(const TKvDesignItem* item);
