#include "window/Autosave.h"

#include "page/KvXDesignBase.h"

#include <QPointer>

TKvAutosave::TKvAutosave(TSource source, QObject* parent)
    : QObject(parent), FSource(std::move(source)), FEntry(std::make_unique<TKvRecoveryEntry>())
{
    connect(&FTimer, &QTimer::timeout, this, &TKvAutosave::WriteSoon);
}

TKvAutosave::~TKvAutosave()
{
    // The program ends without a crash: nothing is left to recover.
    Close();
}

void TKvAutosave::SetInterval(int seconds)
{
    FInterval = std::max(seconds, 0);
    if (FInterval > 0 && !FClosed)
        FTimer.start(FInterval * 1000);
    else
        FTimer.stop();
}

bool TKvAutosave::Start()
{
    if (FClosed || FRunning.valid() || !FSource.Modified() || FSource.Changes() == FWrittenChanges)
        return false;
    FPendingChanges = FSource.Changes();
    const quint64 serial = ++FSerial;
    // The copy is taken here, on the main thread; the worker reads only the copy and the pictures'
    // bytes, which never change once made.
    std::shared_ptr<TDorrimDesignBase> document = FSource.Snapshot();
    const TKvRecoveryInfo info = FSource.Describe();
    TKvRecoveryEntry* entry = FEntry.get();
    QPointer<TKvAutosave> self(this);
    FRunning = std::async(std::launch::async, [document, info, entry, serial, self] {
        const bool ok = entry->Write([&document](const QString& file) { return document->SaveToFile(file, true); }, info);
        QMetaObject::invokeMethod(
            self.data(),
            [self, serial] {
                // Collected already when the main thread waited for it.
                if (self && serial == self->FSerial && self->FRunning.valid())
                    self->Collect(self->FRunning.get());
            },
            Qt::QueuedConnection);
        return ok;
    });
    return true;
}

void TKvAutosave::Collect(bool ok)
{
    if (ok && FPendingChanges > FWrittenChanges)
        FWrittenChanges = FPendingChanges;
    emit Written(ok);
}

void TKvAutosave::WriteSoon()
{
    Start();
}

void TKvAutosave::WriteNow()
{
    Wait();
    if (Start())
        Wait();
}

void TKvAutosave::Wait()
{
    if (FRunning.valid())
        Collect(FRunning.get());
}

void TKvAutosave::ProjectReplaced()
{
    Wait();
    FEntry->Remove();
    FEntry = std::make_unique<TKvRecoveryEntry>();
    FWrittenChanges = FSource.Changes();
}

void TKvAutosave::Settle()
{
    if (FSource.Modified())
        return;
    Wait();
    FEntry->Remove();
    FWrittenChanges = FSource.Changes();
}

void TKvAutosave::Adopt(const TKvOrphan& orphan)
{
    Wait();
    FEntry->Remove();
    FEntry = TKvRecoveryEntry::Adopt(orphan);
    // What the entry holds is what was recovered; the next change writes it again.
    FWrittenChanges = FSource.Changes();
}

void TKvAutosave::Close()
{
    FClosed = true;
    FTimer.stop();
    Wait();
    if (FEntry)
        FEntry->Remove();
}
