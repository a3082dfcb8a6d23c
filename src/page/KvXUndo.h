#pragma once
// The undo history of a page: the states the page went through, one per edit, and the step back
// and forth between them.
//
// A state is the whole page as an edit leaves it: the document's page settings, the background,
// every item in collection order, and the calendar names the page is drawn with. Items are kept
// as free-standing copies made through their own Assign, so a state holds exactly what opening
// the page from a file would give it. Consecutive states share what an edit did not change: an
// item copy equal to the one the previous state holds is that same copy, and pictures share their
// graphic (bytes and pixels) with the page anyway, so a step costs the items it changed and a list
// of references, never a picture.
//
// The history knows the live items by identity while they exist; restoring a state recreates
// what is missing and gives the new items the identities of the copies they came from. Which
// items a step touched (those selected when it was made, and those it added or removed) is kept
// with the step, so the window can select them after undo or redo.
//
// The display settings of grid and guides are not part of a state: they are views of the page,
// switched from the View menu too, and an undo must not switch them back behind the user's back.
#include "document/KvXCalendarSettings.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

class TDorrimDesignBase;
class TKvDesignItem;
class TKvPersistent;
class TKvXDesignCollection;

// True when two persistent objects are of one class and hold the same published values (fonts by
// value, pictures by their graphic, nested objects and collections property by property), leaving
// out the property named Except when one is given.
bool KvSamePublished(const TKvPersistent& a, const TKvPersistent& b, const char* except = nullptr);

struct TKvXPageState {
    // The document's published page settings in their declaration order (see TKvXUndoHistory).
    std::vector<QVariant> Settings;
    std::shared_ptr<const TKvDesignItem> Background;
    // Identity and copy of every item, in collection order.
    std::vector<std::pair<quint64, std::shared_ptr<const TKvDesignItem>>> Items;
    std::shared_ptr<const TKvXFormatSettings> Names;
};

// What the page is made of while it is edited; the history reads states from it and writes
// them back into it.
struct TKvXPageParts {
    TDorrimDesignBase& Document;
    TKvXDesignCollection& Collection;
    // The calendar names: kept in the settings, applied to the collection.
    TKvXFormatSettings& Names;
};

class TKvXUndoHistory {
public:
    // At most Limit steps are kept; the oldest go first.
    explicit TKvXUndoHistory(int limit = 1000);
    ~TKvXUndoHistory();
    TKvXUndoHistory(const TKvXUndoHistory&) = delete;
    TKvXUndoHistory& operator=(const TKvXUndoHistory&) = delete;

    // Forgets every step; the page as it is now is the saved starting state.
    void Reset(TKvXPageParts page);

    // Records the page as an edit left it, as a step named by CaptionKey (a word-list key).
    // Nothing is recorded when the page equals the current state. A step with a CoalesceKey that
    // follows a step with the same key, with nothing in between (no other step, undo, redo or
    // Seal), extends that step instead: the keystrokes typed into one field are one step.
    // ChangesDocument is false for steps that change nothing a project file holds (the calendar
    // names). Answers whether a step was recorded or extended. Later steps (to redo) are dropped.
    bool Record(TKvXPageParts page, const QString& captionKey, const QString& coalesceKey = QString(),
                bool changesDocument = true);
    // Ends the extension of the last step: the next edit is a step of its own.
    void Seal() { FOpen = false; }

    bool CanUndo() const { return FIndex > 0; }
    bool CanRedo() const { return FIndex + 1 < int(FSteps.size()); }
    // The caption keys of the step an undo or redo would take back or bring again.
    QString UndoCaptionKey() const;
    QString RedoCaptionKey() const;
    // Brings back the state before the last step (after the next one). Selected receives the
    // items of the page the step touched, in collection order. False when there is nothing to do.
    bool Undo(TKvXPageParts page, QList<TKvDesignItem*>& selected);
    bool Redo(TKvXPageParts page, QList<TKvDesignItem*>& selected);
    // Undo and redo first record changes no step recorded, under this caption, so that an undo
    // takes back the latest change and never more.
    QString FallbackCaptionKey;

    // Every state whose names are From takes To instead: default names that followed a change of
    // language stay followed when a step is undone or redone. The current state too, so the page
    // (whose names the caller changed) still equals it.
    void ReplaceNames(const TKvXFormatSettings& from, const TKvXFormatSettings& to);

    // The page differs from the state last marked saved in something a project file holds.
    bool Modified() const;
    void MarkSaved() { FSaved = FIndex; }

    int StepCount() const { return int(FSteps.size()) - 1; }
    int Position() const { return FIndex; }
    const TKvXPageState& Current() const { return *FSteps[std::size_t(FIndex)].State; }

private:
    struct TStep {
        QString CaptionKey;
        QString CoalesceKey;
        bool ChangesDocument = true;
        // The step changed the page itself (settings, background, names) rather than items.
        bool PageLevel = false;
        QList<quint64> Touched;
        std::shared_ptr<const TKvXPageState> State;
    };

    // The page now, sharing with Previous whatever is unchanged. Changed receives the identities
    // of items added, removed or changed (beyond their z-order number); PageLevel whether the page
    // itself changed.
    std::shared_ptr<const TKvXPageState> Capture(TKvXPageParts page, const TKvXPageState* previous,
                                                 QList<quint64>* changed, bool* pageLevel);
    // Writes Target into the page, which shows the current state.
    void Apply(TKvXPageParts page, const TKvXPageState& target, const TKvXPageState& current);
    void SelectTouched(const TStep& step, const TKvXPageState& shown, QList<TKvDesignItem*>& selected) const;
    quint64 IdOf(const TKvDesignItem* item);

    int FLimit;
    std::vector<TStep> FSteps; // FSteps[0] is the starting state; it has no caption
    int FIndex = 0;
    int FSaved = 0; // -1: the saved state is no longer in the history
    bool FOpen = false;
    quint64 FNextId = 1;
    QHash<const TKvDesignItem*, quint64> FIds;
};
