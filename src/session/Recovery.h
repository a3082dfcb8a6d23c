#pragma once
// Recovery files: a changed project written aside now and then, so that a crash, a kill or a power
// cut loses at most the last minutes of work. Each project a running copy holds gets an entry of
// its own in the recovery folder – "<id>.vqp" (the document), "<id>.info" (what it was: the
// project's file and title, when it was written) and "<id>.lock" (held by the copy while it runs).
// The id joins the process, the time and a counter, so running copies and projects opened in a
// row never write over each other's entries. An entry whose lock no running copy holds is left
// over from a copy that stopped without closing: the next start offers it.
#include <QDateTime>
#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

// The folder of recovery files, with a trailing '/': "recovery" in DORRIMAL_HOME when that is set,
// else "dorrimal/recovery" in the user's state folder (XDG_STATE_HOME, ~/.local/state). Created
// when missing.
QString RecoveryFolder();

// What an entry says of its project.
struct TKvRecoveryInfo {
    QString ProjectFile; // the project's own file; empty for an untitled project
    QString Title;       // the name the window showed
    QDateTime Saved;     // when the document was last written aside
};

// Writes a document to a file; answers whether every byte was written.
using TKvDocumentWriter = std::function<bool(const QString& file)>;

// The entry of the project a running copy holds. Nothing is on disk until the first Write.
class TKvRecoveryEntry {
public:
    TKvRecoveryEntry();
    ~TKvRecoveryEntry();
    TKvRecoveryEntry(const TKvRecoveryEntry&) = delete;
    TKvRecoveryEntry& operator=(const TKvRecoveryEntry&) = delete;

    // Takes over an entry left over from a stopped copy (as FindOrphans found it, its lock
    // held): the recovered project goes on in it.
    static std::unique_ptr<TKvRecoveryEntry> Adopt(const struct TKvOrphan& orphan);

    QString Id() const { return FId; }
    QString DocumentFile() const;
    QString InfoFile() const;
    // Writes the document through Writer into a temporary file of the folder, makes sure it
    // reached the disk and renames it over the entry's document; then the info the same way. A
    // failure or a kill at any point leaves the previous document whole (or none). Safe to call
    // from a worker thread while no other call on this entry runs.
    bool Write(const TKvDocumentWriter& writer, const TKvRecoveryInfo& info);
    // Removes the entry's files and its lock.
    void Remove();
    bool Written() const { return FWritten; }

private:
    bool Lock();

    QString FId;
    std::shared_ptr<QLockFile> FLock;
    bool FWritten = false;
};

// An entry left over from a copy that stopped without closing, its lock now held by this copy.
struct TKvOrphan {
    QString Id;
    QString DocumentFile;
    TKvRecoveryInfo Info;
    std::shared_ptr<QLockFile> Lock;
};

// The left-over entries, newest first. Entries another running copy holds are not among them.
QList<TKvOrphan> FindOrphans();
// Removes a left-over entry's files (and its lock).
void DiscardOrphan(const TKvOrphan& orphan);
// Reads an entry's info file; false when it is missing or says nothing.
bool ReadRecoveryInfo(const QString& infoFile, TKvRecoveryInfo& info);
