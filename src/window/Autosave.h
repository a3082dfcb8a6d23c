#pragma once
// Autosave: a changed project is written aside every few minutes, and at once before work that
// could end the program (a print, a year export), into a recovery entry (session/Recovery.h) –
// never over the project itself. The window's part is short: the page is copied into a document of
// its own, which shares the pictures' bytes; writing that copy (its text, its compression, the
// disk) happens on a worker thread, so typing and dragging never wait for it.
#include "session/Recovery.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <future>
#include <memory>

class TDorrimDesignBase;

class TKvAutosave : public QObject {
    Q_OBJECT
public:
    // What the window tells the autosave.
    struct TSource {
        // Whether the project has changes not saved, and a count that grows with every change.
        std::function<bool()> Modified;
        std::function<quint64()> Changes;
        // The page as the project would save it, in a document of its own (main thread).
        std::function<std::unique_ptr<TDorrimDesignBase>()> Snapshot;
        // The project's file (empty: untitled) and the name the window shows.
        std::function<TKvRecoveryInfo()> Describe;
    };

    explicit TKvAutosave(TSource source, QObject* parent = nullptr);
    ~TKvAutosave() override;

    // Seconds between writes; 0 or less turns the timer off (writes before risky work still
    // happen).
    void SetInterval(int seconds);
    int Interval() const { return FInterval; }

    // Writes the changes not yet written aside, in the background; nothing when there are none
    // or a write is under way.
    void WriteSoon();
    // Writes them and waits for the write to end: before a print or a year export.
    void WriteNow();
    // A new project was put on the page: the previous one's entry goes (its changes were saved
    // or given up), the next change starts an entry of its own.
    void ProjectReplaced();
    // The project has no unsaved changes any more (saved, or reloaded): its entry goes.
    void Settle();
    // The recovered project goes on in the entry it came from.
    void Adopt(const TKvOrphan& orphan);
    // The window closes normally: nothing needs recovering.
    void Close();

    // The entry of the project on the page (its files may not exist yet).
    const TKvRecoveryEntry& Entry() const { return *FEntry; }
    // Waits for a write under way.
    void Wait();

signals:
    // A write ended; Ok false when it failed (the disk full, the folder not writable).
    void Written(bool ok);

private:
    bool Start();
    void Collect(bool ok);

    TSource FSource;
    QTimer FTimer;
    int FInterval = 0;
    std::unique_ptr<TKvRecoveryEntry> FEntry;
    std::future<bool> FRunning;
    quint64 FWrittenChanges = 0;
    quint64 FPendingChanges = 0; // what the write under way holds
    quint64 FSerial = 0;
    bool FClosed = false;
};
