#pragma once
// The design tree: the page's items under one node per kind, with "Page Setup" first. It shows
// what the page holds and reports what the user does in it (a node chosen, a name edited, the
// Delete key); keeping it in step with the page is the window's business. Changes the program
// makes itself run quietly: they report nothing.
#include "designer/ItemNames.h"

#include <QTreeWidget>

#include <functional>

class TKvDesignItem;
class TKvXDesignCollection;

// The kinds of group node in the design tree: the page set-up, then one per item kind in the
// order of TKvItemKind.
enum TKvTreeGroup {
    tgPageSetup,
    tgImages = 1 + ikImage,
    tgMonths = 1 + ikMonth,
    tgGroups = 1 + ikGroup,
    tgShapes = 1 + ikShape,
    tgLines = 1 + ikLine,
    tgTexts = 1 + ikText,
    tgCount = 1 + ikOther
};

// The group an item is shown under; tgCount for a kind the tree does not show.
TKvTreeGroup KvTreeGroupOf(const TKvDesignItem* item);

class TKvDesignTree : public QTreeWidget {
public:
    explicit TKvDesignTree(QWidget* parent = nullptr);

    // Shows Page's items (and the page set-up node), every group open; no node is current.
    void Rebuild(const TKvXDesignCollection& page);
    // No nodes at all, not even the page set-up node.
    void Empty();
    QTreeWidgetItem* GroupNode(TKvTreeGroup group);
    // Adds a node for Item under its group and opens the groups; null for a kind not shown.
    QTreeWidgetItem* AddItem(TKvDesignItem* item);
    QTreeWidgetItem* NodeOf(const TKvDesignItem* item) const;
    static TKvDesignItem* ItemOf(const QTreeWidgetItem* node);
    // Makes the node of Item (the page set-up node for none) current without reporting it.
    void ShowCurrent(const TKvDesignItem* item);
    // Shows Item's name again after it changed elsewhere.
    void RefreshName(const TKvDesignItem* item);
    // Shows on every item node whether its item is locked (never on Background).
    void RefreshLockMarks(const TKvDesignItem* background);
    // Group captions and unnamed items' kinds in the current language.
    void ApplyLanguage();

    // Whether a change the program makes is running: nothing is reported meanwhile.
    bool IsQuiet() const { return FQuiet; }
    // Runs Change with reports off.
    void Quietly(const std::function<void()>& change);

    // A node was made current by the user (null: none, or a group node's item).
    std::function<void(TKvDesignItem* item)> OnCurrentChanged;
    // The user edited an item's name in its node.
    std::function<void(TKvDesignItem* item, const QString& name)> OnRenamed;
    // Delete was pressed (and released) while no name was being edited.
    std::function<void()> OnDeleteKey;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QTreeWidgetItem* AddNode(TKvDesignItem* item);
    void MarkLocked(QTreeWidgetItem* node, const TKvDesignItem* item);

    QTreeWidgetItem* FGroupNodes[tgCount] = {};
    bool FQuiet = false;
};
