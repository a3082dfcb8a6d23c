#pragma once
// Typed values a field does not take. A number field that refuses what was typed shows its last
// good value again and says why: as a tool tip at the field, and in the status bar of the main
// window it belongs to (a dialog's owner window counts), where the message stays readable after
// the key or click that left the field has hidden the tool tip.
#include <QString>

class QLineEdit;

// Puts Kept back into Edit and shows Why at the field and in the main window's status bar.
void KvRefuseTyped(QLineEdit* edit, const QString& kept, const QString& why);

// The reasons, in the current language: Typed is not a number; a number outside Lowest..Highest
// (both as the field shows them).
QString KvNotANumberText(const QString& typed);
QString KvOutOfRangeText(const QString& lowest, const QString& highest);
