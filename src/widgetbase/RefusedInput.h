#pragma once
// Typed values a field does not take. A number field that refuses what was typed shows its last
// good value again and says why: as a tool tip at the field, and in the status bar of the main
// window it belongs to (a dialog's owner window counts), where the message stays readable after
// the key or click that left the field has hidden the tool tip.
#include <QString>

#include <functional>

class QLineEdit;

// The entry being typed into one of a panel's fields, which apply values while they are typed:
// how to put back what the entry changed, should the field be left holding text it refuses.
class TKvTypedEntry {
public:
    // Remembers Restore when typing into Edit begins; later keystrokes in that field keep the first.
    void Begin(const QLineEdit* edit, std::function<void()> restore);
    // The entry in Edit was taken; without Edit, whatever entry there was (the panel shows
    // something else now).
    void End(const QLineEdit* edit = nullptr);
    // Puts back what the entry in Edit changed and ends it; false when Edit was not being typed into.
    bool Undo(const QLineEdit* edit);

private:
    const QLineEdit* FEdit = nullptr;
    std::function<void()> FRestore;
};

// Whether Text is a whole number; its value, held within the int range, in *Value.
bool KvWholeNumber(const QString& text, int* value = nullptr);

// Puts Kept back into Edit and shows Why at the field and in the main window's status bar.
void KvRefuseTyped(QLineEdit* edit, const QString& kept, const QString& why);

// The reasons, in the current language: Typed is not a number; a number outside Lowest..Highest
// (both as the field shows them).
QString KvNotANumberText(const QString& typed);
QString KvOutOfRangeText(const QString& lowest, const QString& highest);
