#include "widgetbase/RefusedInput.h"

#include "widgetbase/MessageDialog.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QStringList>
#include <QToolTip>

namespace {

// How long the status bar keeps the message.
constexpr int StatusMilliseconds = 8000;

QMainWindow* MainWindowOf(QWidget* widget)
{
    for (QWidget* w = widget ? widget->window() : nullptr; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (auto* main = qobject_cast<QMainWindow*>(w))
            return main;
    return nullptr;
}

// Fills the "%s" placeholders of Pattern in order.
QString Filled(QString pattern, const QStringList& args)
{
    qsizetype from = 0;
    for (const QString& arg : args) {
        const qsizetype at = pattern.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        pattern.replace(at, 2, arg);
        from = at + arg.size();
    }
    return pattern;
}

} // namespace

void KvRefuseTyped(QLineEdit* edit, const QString& kept, const QString& why)
{
    if (!edit)
        return;
    edit->setText(kept);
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
    return Filled(KvWord("TxtNotANumber", "\"%s\" is not a number; the value is kept."),
                  {typed.trimmed()});
}

QString KvOutOfRangeText(const QString& lowest, const QString& highest)
{
    return Filled(KvWord("TxtOutOfRange", "Only values from %s to %s are taken; the value is kept."),
                  {lowest, highest});
}
