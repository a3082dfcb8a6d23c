#pragma once
// Replacing a file so that a failure at any point leaves a whole file under its name: the new
// contents are written under a free temporary name in the same folder, checked to have reached the
// disk, and renamed over the old file. With a backup name, the old file becomes the backup.
#include <QString>

#include <functional>

// A name is taken by anything, a dangling symbolic link too: a writer would follow the link.
bool KvPathTaken(const QString& path);

// "calendar.vqp" → "calendar.~vqp"; the name itself when it has no extension.
QString KvBackupFileName(const QString& fileName);

// Whether FileName is such a backup: its extension holds a "~".
bool KvIsBackupFileName(const QString& fileName);

// The first of prj.tmp, prj1.tmp, prj2.tmp … that names nothing in Folder; empty when all do.
QString KvFreeTempName(const QString& folder);

// Whether the written file is a non-empty regular file whose bytes have reached the disk: only
// then may it replace a previous file.
bool KvCompleteOnDisk(const QString& path);

// Makes the renames in Folder durable; failures leave the files as renamed.
void KvSyncFolder(const QString& folder);

using TKvRenameFile = std::function<bool(const QString& from, const QString& to)>;

// The platform's rename: the target name holds either the old or the new file.
bool KvRenameFile(const QString& from, const QString& to);

// Puts Temp in place of File. With a Backup name (not File itself) and an existing File, File
// becomes the backup and a previous backup is dropped only once the new file is in place; any
// failed rename puts every file back. False when File names something other than a file or a
// rename fails. Rename is the operation used for every rename, so that tests can make one fail.
bool KvReplaceFile(const QString& temp, const QString& file, const QString& backup,
                   const TKvRenameFile& rename = KvRenameFile);
