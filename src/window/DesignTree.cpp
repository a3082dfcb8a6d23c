/*
 * Keeps a QTreeWidget with one top-level node per group, each made on first use; the item nodes
 * under them hold the item's pointer in Qt::UserRole. Every change the code makes runs through
 * Quietly, which sets FQuiet so the two handlers connected in the constructor report nothing.
 * FQuiet is restored, not cleared, so nested calls such as Rebuild calling Empty keep reports off
 * until the outermost one ends. Finding the node for an item means walking over every node.
 */
#include "window/DesignTree.h"

#include "content/KvXLang.h"
#include "icons/Icons.h"
#include "page/KvXDesignBase.h"

#include <QKeyEvent>

namespace {

// Indexed by TKvTreeGroup, so the keys must stay in the enum's order: page set-up first, then one
// per item kind.
const char* const GroupKeys[tgCount] = {"CapPageSetup", "CapImages", "CapMonths", "CapGroups",
                                        "CapShapes",    "CapLines",  "CapTexts"};

QString Word(const char* key)
{
    // A missing key shows as nothing rather than as English.
    return Translate(QString::fromLatin1(key));
}

} // namespace

TKvTreeGroup KvTreeGroupOf(const TKvDesignItem* item)
{
    // Item kind 0 gives group 1, as group 0 is the page set-up; ikOther gives tgCount, which
    // AddNode skips.
    return TKvTreeGroup(1 + int(KvItemKindOf(item)));
}

TKvDesignTree::TKvDesignTree(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("DesignTree"));
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // A group node has no item pointer, so the user choosing one reports null.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        if (!FQuiet && OnCurrentChanged)
            OnCurrentChanged(ItemOf(node));
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) {
        TKvDesignItem* item = ItemOf(node);
        // Group nodes hold no item and are never renamed.
        if (FQuiet || !item || !OnRenamed)
            return;
        // Setting the text the node already shows (the kind of an unnamed item) renames nothing.
        if (KvItemShownName(item) == node->text(0))
            return;
        OnRenamed(item, node->text(0));
    });
}

TKvDesignItem* TKvDesignTree::ItemOf(const QTreeWidgetItem* node)
{
    // Group nodes store their group under UserRole + 1 instead, so UserRole is empty for them and
    // this gives null.
    return node ? static_cast<TKvDesignItem*>(node->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

void TKvDesignTree::Quietly(const std::function<void()>& change)
{
    // The earlier state is kept so a nested call does not turn reports back on too early.
    const bool quiet = FQuiet;
    FQuiet = true;
    change();
    FQuiet = quiet;
}

void TKvDesignTree::Empty()
{
    Quietly([this] {
        clear();
        // clear deletes every node, so the cached group pointers are reset; otherwise GroupNode
        // would hand back a freed node.
        for (auto& node : FGroupNodes)
            node = nullptr;
    });
}

void TKvDesignTree::Rebuild(const TKvXDesignCollection& page)
{
    Quietly([&] {
        Empty();
        // Made first so the page set-up node is always the top one; the other group nodes follow
        // in the order their first item appears on the page.
        GroupNode(tgPageSetup);
        for (int i = 0; i < page.Count(); ++i)
            AddNode(page.DesignItem(i));
        expandAll();
    });
}

QTreeWidgetItem* TKvDesignTree::GroupNode(TKvTreeGroup group)
{
    if (!FGroupNodes[group]) {
        Quietly([&] {
            // A new top-level node goes after the existing ones.
            auto* node = new QTreeWidgetItem(this, QStringList(Word(GroupKeys[group])));
            node->setData(0, Qt::UserRole + 1, int(group));
            FGroupNodes[group] = node;
        });
    }
    return FGroupNodes[group];
}

QTreeWidgetItem* TKvDesignTree::AddItem(TKvDesignItem* item)
{
    QTreeWidgetItem* node = AddNode(item);
    // This also opens the new item's group if it was just made.
    Quietly([this] { expandAll(); });
    return node;
}

QTreeWidgetItem* TKvDesignTree::AddNode(TKvDesignItem* item)
{
    const TKvTreeGroup group = KvTreeGroupOf(item);
    // Kinds the tree does not show get no node and no group.
    if (group == tgCount)
        return nullptr;
    QTreeWidgetItem* node = nullptr;
    Quietly([&] {
        node = new QTreeWidgetItem(GroupNode(group), QStringList(KvItemShownName(item)));
        node->setData(0, Qt::UserRole, QVariant::fromValue<void*>(item));
        // Editable, so EditKeyPressed or a click on a selected node starts a rename, which
        // itemChanged then reports.
        node->setFlags(node->flags() | Qt::ItemIsEditable);
        MarkLocked(node, item);
    });
    return node;
}

QTreeWidgetItem* TKvDesignTree::NodeOf(const TKvDesignItem* item) const
{
    if (!item)
        return nullptr;
    // The iterator needs a non-const tree, but nothing is changed; the first node holding Item is
    // returned.
    for (QTreeWidgetItemIterator it(const_cast<TKvDesignTree*>(this)); *it; ++it)
        if (ItemOf(*it) == item)
            return *it;
    return nullptr;
}

void TKvDesignTree::ShowCurrent(const TKvDesignItem* item)
{
    QTreeWidgetItem* node = NodeOf(item);
    // An item with no node falls back to the page set-up node, which is created if Empty left
    // none.
    if (!node)
        node = GroupNode(tgPageSetup);
    Quietly([&] { setCurrentItem(node); });
}

void TKvDesignTree::RefreshName(const TKvDesignItem* item)
{
    Quietly([&] {
        // Every node holding Item is updated, not just the first.
        for (QTreeWidgetItemIterator it(this); *it; ++it)
            if (ItemOf(*it) == item)
                (*it)->setText(0, KvItemShownName(item));
    });
}

void TKvDesignTree::MarkLocked(QTreeWidgetItem* node, const TKvDesignItem* item)
{
    // A lock in front of the name, as layer lists show it; the name itself stays the item's name,
    // so renaming in the tree edits nothing but the name.
    Quietly([&] { node->setIcon(0, item->Locked() ? KvIcon(kiLock) : QIcon()); });
}

void TKvDesignTree::RefreshLockMarks(const TKvDesignItem* background)
{
    // The background's node is skipped, so whatever icon it has stays.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (const TKvDesignItem* item = ItemOf(*it); item && item != background)
            MarkLocked(*it, item);
}

void TKvDesignTree::ApplyLanguage()
{
    Quietly([this] {
        for (int g = 0; g < tgCount; ++g)
            if (FGroupNodes[g])
                FGroupNodes[g]->setText(0, Word(GroupKeys[g]));
        // Unnamed items show their kind, in the new language too.
        for (QTreeWidgetItemIterator it(this); *it; ++it)
            if (const TKvDesignItem* item = ItemOf(*it); item && item->DisplayName().isEmpty())
                (*it)->setText(0, KvItemShownName(item));
    });
}

void TKvDesignTree::keyReleaseEvent(QKeyEvent* event)
{
    // Delete released in the tree is the page designer's own Delete key.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        !event->isAutoRepeat() && !isPersistentEditorOpen(currentItem()) && OnDeleteKey) {
        OnDeleteKey();
        event->accept();
        return;
    }
    // Every other key release goes to the tree as usual.
    QTreeWidget::keyReleaseEvent(event);
}
