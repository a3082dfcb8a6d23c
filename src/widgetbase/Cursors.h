#pragma once
// The program's own mouse cursors, drawn at start: the move cursor over a selected item (and for
// drag scrolling), a pointing hand and a colour picker. Slots as the screen's cursor list numbers
// them; any other slot gives the arrow.
#include <QCursor>

enum TKvCursorSlot { crDefaultSlot = 0, crHMove = 1, crHPoint = 2, crPick = 3 };

QCursor KvCursor(int slot);
// The picture and hot spot of a custom cursor, for tests and previews (null for other slots).
QPixmap KvCursorPixmap(int slot, QPoint* hotSpot = nullptr);
