#include "designer/ItemNames.h"

#include "calendar/KvXMonthItem.h"
#include "content/KvXLang.h"
#include "document/KvXBorderItem.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"

QString KvItemKindName(const TKvDesignItem* item)
{
    const TKvClassInfo& info = item->ClassInfo();
    const char* key = info.InheritsFrom(TKvDMonthItem::StaticClassInfo()) ? "CapMonth"
        : info.InheritsFrom(TKvDImageItem::StaticClassInfo())             ? "CapImage"
        : info.InheritsFrom(TKvDShapeItem::StaticClassInfo())             ? "CapRectangle"
        : info.InheritsFrom(TKvDTextItem::StaticClassInfo())              ? "CapText"
                                                                          : "CapGroups";
    if (info.InheritsFrom(TKvDShapeItem::StaticClassInfo()) &&
        static_cast<const TKvDShapeItem*>(item)->ShapeType() == stEllipse)
        key = "CapEllipse";
    // A missing key shows as nothing rather than as English.
    return Translate(QString::fromLatin1(key));
}

QString KvItemShownName(const TKvDesignItem* item)
{
    return item->DisplayName().isEmpty() ? KvItemKindName(item) : item->DisplayName();
}
