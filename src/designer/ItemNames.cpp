/*
 * Sorts design items into the kinds the user sees and names them. The kind comes from inheritance
 * checks on the item's class info, the kind's caption from the translated word for its key, and
 * the shown name is the item's own name when it has one.
 */
#include "designer/ItemNames.h"

#include "calendar/KvXMonthItem.h"
#include "content/KvXLang.h"
#include "document/KvXBorderItem.h"
#include "document/KvXDesignCollection.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"

TKvItemKind KvItemKindOf(const TKvDesignItem* item)
{
    const TKvClassInfo& info = item->ClassInfo();
    // The first check that matches decides. A class that derives from two of the checked classes
    // counts as the earlier kind.
    if (info.InheritsFrom(TKvDMonthItem::StaticClassInfo()))
        return ikMonth;
    if (info.InheritsFrom(TKvDImageItem::StaticClassInfo()))
        return ikImage;
    if (info.InheritsFrom(TKvDGroupItem::StaticClassInfo()))
        return ikGroup;
    if (info.InheritsFrom(TKvDShapeItem::StaticClassInfo()))
        return ikShape;
    if (info.InheritsFrom(TKvDLineItem::StaticClassInfo()))
        return ikLine;
    if (info.InheritsFrom(TKvDTextItem::StaticClassInfo()))
        return ikText;
    return ikOther;
}

QString KvItemKindName(const TKvDesignItem* item)
{
    // Groups and other items both use this key.
    const char* key = "CapGroups";
    switch (KvItemKindOf(item)) {
    case ikMonth: key = "CapMonth"; break;
    case ikImage: key = "CapImage"; break;
    case ikShape:
        // ikShape means the class inherits from TKvDShapeItem, which this cast relies on.
        key = static_cast<const TKvDShapeItem*>(item)->ShapeType() == stEllipse ? "CapEllipse" : "CapRectangle";
        break;
    case ikLine: key = "CapLine"; break;
    case ikText: key = "CapText"; break;
    case ikGroup:
    case ikOther: break;
    }
    // A missing key shows as nothing rather than as English.
    return Translate(QString::fromLatin1(key));
}

QString KvItemShownName(const TKvDesignItem* item)
{
    return item->DisplayName().isEmpty() ? KvItemKindName(item) : item->DisplayName();
}
