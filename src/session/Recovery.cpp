#include "session/Recovery.h"

#include "session/FileReplace.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>

namespace {

const QLatin1String DocumentExt(".vqp");
const QLatin1String InfoExt(".info");
const QLatin1String LockExt(".lock");
const QLatin1String PartExt(".part");

// An info file is a few short lines; anything larger is not one.
constexpr qint64 MaxInfoBytes = 64 * 1024;

QString FolderPath(const QString& id, const QLatin1String& ext)
{
    return RecoveryFolder() + id + ext;
}

// Writes through Writer into Id's temporary file, checks it reached the disk, renames it over
// Target and makes the rename durable. Target stays as it was on any failure.
bool WriteDurably(const QString& id, const QString& target, const TKvDocumentWriter& writer)
{
    const QString part = FolderPath(id, PartExt);
    QFile::remove(part);
    if (!writer(part) || !KvCompleteOnDisk(part) || !KvRenameFile(part, target)) {
        QFile::remove(part);
        return false;
    }
    KvSyncFolder(RecoveryFolder());
    return true;
}

QByteArray InfoBytes(const TKvRecoveryInfo& info)
{
    // One "key=value" per line; names with line breaks cannot be files of a project, and titles
    // lose theirs.
    auto line = [](const char* key, QString value) {
        value.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        return QByteArray(key) + '=' + value.toUtf8() + '\n';
    };
    return line("File", info.ProjectFile) + line("Title", info.Title) +
           line("Saved", info.Saved.toUTC().toString(Qt::ISODateWithMs));
}

std::shared_ptr<QLockFile> NewLock(const QString& id)
{
    auto lock = std::make_shared<QLockFile>(FolderPath(id, LockExt));
    // A lock is stale when its process is gone, never by age: a copy may run for weeks.
    lock->setStaleLockTime(std::chrono::hours(24 * 365 * 10));
    return lock;
}

} // namespace

QString RecoveryFolder()
{
    QString folder = qEnvironmentVariable("DORRIMAL_HOME");
    if (!folder.isEmpty()) {
        folder += QStringLiteral("/recovery");
    } else {
        QString state = qEnvironmentVariable("XDG_STATE_HOME");
        if (state.isEmpty() || QDir::isRelativePath(state))
            state = QDir::homePath() + QStringLiteral("/.local/state");
        folder = state + QStringLiteral("/dorrimal/recovery");
    }
    QDir().mkpath(folder);
    // Projects may be private: the folder is the user's alone.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir::cleanPath(folder) + QLatin1Char('/');
}

TKvRecoveryEntry::TKvRecoveryEntry()
{
    static QAtomicInt counter;
    FId = QStringLiteral("%1-%2-%3")
              .arg(QCoreApplication::applicationPid())
              .arg(QDateTime::currentMSecsSinceEpoch())
              .arg(counter.fetchAndAddRelaxed(1));
}

TKvRecoveryEntry::~TKvRecoveryEntry() = default;

std::unique_ptr<TKvRecoveryEntry> TKvRecoveryEntry::Adopt(const TKvOrphan& orphan)
{
    auto entry = std::make_unique<TKvRecoveryEntry>();
    entry->FId = orphan.Id;
    entry->FLock = orphan.Lock;
    entry->FWritten = QFileInfo::exists(orphan.DocumentFile);
    return entry;
}

QString TKvRecoveryEntry::DocumentFile() const
{
    return FolderPath(FId, DocumentExt);
}

QString TKvRecoveryEntry::InfoFile() const
{
    return FolderPath(FId, InfoExt);
}

bool TKvRecoveryEntry::Lock()
{
    if (FLock && FLock->isLocked())
        return true;
    FLock = NewLock(FId);
    return FLock->tryLock(0);
}

bool TKvRecoveryEntry::Write(const TKvDocumentWriter& writer, const TKvRecoveryInfo& info)
{
    // The lock comes first: a start that looks for left-overs meanwhile must not take the entry
    // of a copy that runs.
    if (!Lock())
        return false;
    if (!WriteDurably(FId, DocumentFile(), writer))
        return false;
    FWritten = true;
    const QByteArray bytes = InfoBytes(info);
    return WriteDurably(FId, InfoFile(), [&bytes](const QString& file) {
        QFile out(file);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size() && out.flush();
    });
}

void TKvRecoveryEntry::Remove()
{
    if (FWritten || QFileInfo::exists(DocumentFile())) {
        QFile::remove(DocumentFile());
        QFile::remove(InfoFile());
        QFile::remove(FolderPath(FId, PartExt));
    }
    FWritten = false;
    if (FLock) {
        FLock->unlock();
        FLock.reset();
    }
}

bool ReadRecoveryInfo(const QString& infoFile, TKvRecoveryInfo& info)
{
    QFile file(infoFile);
    if (!QFileInfo(infoFile).isFile() || QFileInfo(infoFile).size() > MaxInfoBytes || !file.open(QIODevice::ReadOnly))
        return false;
    bool any = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const qsizetype eq = raw.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = raw.left(eq);
        const QString value = QString::fromUtf8(raw.mid(eq + 1));
        if (key == "File")
            info.ProjectFile = value;
        else if (key == "Title")
            info.Title = value;
        else if (key == "Saved")
            info.Saved = QDateTime::fromString(value, Qt::ISODateWithMs);
        else
            continue;
        any = true;
    }
    return any;
}

QList<TKvOrphan> FindOrphans()
{
    QList<TKvOrphan> orphans;
    const QDir dir(RecoveryFolder());
    for (const QFileInfo& document : dir.entryInfoList({QStringLiteral("*.vqp")}, QDir::Files)) {
        TKvOrphan orphan;
        orphan.Id = document.completeBaseName();
        orphan.DocumentFile = document.absoluteFilePath();
        // Held by a copy that runs: its project, not a left-over.
        orphan.Lock = NewLock(orphan.Id);
        if (!orphan.Lock->tryLock(0))
            continue;
        if (!ReadRecoveryInfo(FolderPath(orphan.Id, InfoExt), orphan.Info) || !orphan.Info.Saved.isValid())
            orphan.Info.Saved = document.lastModified();
        orphans << orphan;
    }
    std::sort(orphans.begin(), orphans.end(),
              [](const TKvOrphan& a, const TKvOrphan& b) { return a.Info.Saved > b.Info.Saved; });
    return orphans;
}

void DiscardOrphan(const TKvOrphan& orphan)
{
    QFile::remove(orphan.DocumentFile);
    QFile::remove(FolderPath(orphan.Id, InfoExt));
    QFile::remove(FolderPath(orphan.Id, PartExt));
    if (orphan.Lock)
        orphan.Lock->unlock();
}
