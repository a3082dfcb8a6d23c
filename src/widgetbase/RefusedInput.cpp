/*
 * Holds at most one pending typed entry with the callback that undoes it, checks typed whole
 * numbers, and refuses bad input by putting the kept value back with a tool tip and a status-bar
 * message.
 */
#include "widgetbase/RefusedInput.h"

#include "widgetbase/MessageDialog.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QStringList>
#include <QToolTip>

#include <algorithm>
#include <limits>

namespace {

// How long the status bar keeps the message.
constexpr int StatusMilliseconds = 8000;

QMainWindow* MainWindowOf(QWidget* widget)
{
    // Climbs through owner windows, so a dialog whose parent is the main window still finds it.
    for (QWidget* w = widget ? widget->window() : nullptr; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (auto* main = qobject_cast<QMainWindow*>(w))
            return main;
    return nullptr;
}

} // namespace

void TKvTypedEntry::Begin(const QLineEdit* edit, std::function<void()> restore)
{
    // Repeat calls for the same field keep the first restore, which returns to the value from
    // before typing began.
    if (FEdit == edit)
        return;
    FEdit = edit;
    FRestore = std::move(restore);
}

void TKvTypedEntry::End(const QLineEdit* edit)
{
    if (!edit || FEdit == edit) {
        FEdit = nullptr;
        FRestore = nullptr;
    }
}

bool TKvTypedEntry::Undo(const QLineEdit* edit)
{
    // A call for another field still ends the current entry.
    if (!edit || FEdit != edit || !FRestore) {
        End();
        return false;
    }
    // The entry is ended before the callback runs, so any Begin it triggers starts a fresh entry.
    const std::function<void()> restore = std::move(FRestore);
    End();
    restore();
    return true;
}

bool KvWholeNumber(const QString& text, int* value)
{
    bool ok = false;
    // Parsed as 64-bit, then clamped: "3000000000" gives 2147483647 and answers true.
    const qlonglong typed = text.trimmed().toLongLong(&ok);
    if (ok && value)
        *value = int(std::clamp<qlonglong>(typed, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return ok;
}

void KvRefuseTyped(QLineEdit* edit, const QString& kept, const QString& why)
{
    if (!edit)
        return;
    edit->setText(kept);
    // Selected, so the next keystroke replaces the kept value.
    if (edit->hasFocus())
        edit->selectAll();
    QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), why, edit);
    // Only an existing status bar: asking the window for one would add it.
    if (QMainWindow* main = MainWindowOf(edit))
        if (auto* bar = main->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
            bar->showMessage(why, StatusMilliseconds);
}

QString KvNotANumberText(const QString& typed)
{
    return KvWord("TxtNotANumber", "\"%s\" is not a number; the value is kept.", {typed.trimmed()});
}

QString KvOutOfRangeText(const QString& lowest, const QString& highest)
{
    return KvWord("TxtOutOfRange", "Only values from %s to %s are taken; the value is kept.", {lowest, highest});
}
