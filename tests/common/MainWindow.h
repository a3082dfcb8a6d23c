#pragma once
// The main window in widget tests: started as the program starts it, and read as a user sees it.
#include "window/MainWindow.h"
#include "designer/PageDesigner.h"

#include <QAction>
#include <QApplication>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace kvtest {

// A caption as it reads, without its keyboard mnemonic marker; "&&" stays, as the word lists
// write a shown "&".
inline QString ShownCaption(const QString& caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size()) {
            if (caption.at(i + 1) == QLatin1Char('&'))
                shown += QLatin1Char('&');
            else
                continue;
            ++i;
        }
        shown += caption.at(i);
    }
    return shown;
}
inline QString ShownCaption(const QAction* action)
{
    return ShownCaption(action->text());
}

// The window started on File (a blank page when empty); null when it was never exposed.
inline std::unique_ptr<TKvDorrimalForm> StartedWindow(const QString& file = QString())
{
    auto form = std::make_unique<TKvDorrimalForm>();
    form->Startup(file);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

// The started window made the active one with the page focused, for tests that press its
// shortcuts: the offscreen platform activates no window by itself.
inline std::unique_ptr<TKvDorrimalForm> ActiveWindow()
{
    auto form = StartedWindow();
    if (!form)
        return nullptr;
    QApplication::setActiveWindow(form.get());
    form->CalPage()->setFocus();
    return form;
}

// A rectangle, a text and an ellipse apart from each other, in that paint order, none selected.
inline void ThreeItemsApart(TKvDorrimalForm& f)
{
    for (const char* action : {"actNewRect", "actNewText", "actNewEllipse"})
        f.Action(QString::fromLatin1(action))->trigger();
    TKvXDesignCollection& page = f.CalPage()->Collection();
    for (int i = 0; i < page.Count(); ++i) {
        page.DesignItem(i)->SetIntegerValue(diLeft, 1000 + 5000 * i);
        page.DesignItem(i)->SetIntegerValue(diTop, 1000 + 4000 * i);
    }
    f.CalPage()->Rebuild();
    f.CalPage()->ClearSelection();
}

// The middle of an item on the page, in the page's pixels: where a click selects it.
inline QPoint Centre(const TKvDesignItem* item)
{
    const TRect& r = item->HitRects[0];
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// The design tree's captions from top to bottom, children indented by two spaces.
inline QStringList NodeTexts(const QTreeWidget* tree)
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        texts << QString((*it)->parent() ? 2 : 0, QLatin1Char(' ')) + (*it)->text(0);
    return texts;
}

} // namespace kvtest
