#pragma once
// File operations shared by the whole program. Each one throws FileError, naming the file,
// when it fails; a failed atomic replacement leaves the target as it was.
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace os {

class FileError : public platform::Error {
public:
    using platform::Error::Error;
};

// A replacement that failed once the new file had taken the target's place (at the sync of its
// folder): the target holds the new contents, though a power cut may still take them back. Every
// operation that puts a file in place (copyFile, writeFileAtomic, makeFileAtomic, moveFile) fails
// so after its rename. A caller that undoes a step, or says what was kept, goes by this.
class FileReplacedError : public FileError {
public:
    using FileError::FileError;
};

// Runs `put`, a step that puts a file in place. A failure once the file had taken its place leaves
// the step done: its error is given back, for the caller to tell with what was done. Any other
// failure is thrown, and the step is not done.
std::optional<FileReplacedError> putInPlace(const std::function<void()>& put);
// The same for a step whose file, once in place, is all that counts (the files the start makes of
// its own): the error of a file that took its place goes to the log.
void putInPlaceNoted(const std::function<void()>& put);

// Throws FileError naming `path` with the cause of the system error number `error` (errno), in
// the user's words.
[[noreturn]] void failWithSystemError(const QString& path, int error);

// A file put in place (copied, written or renamed over a path) takes the place of the file there
// together with that file's companions: the journal files the database engine keeps beside a
// database (<name>-journal, -wal, -shm). They belong to the content they were made for; left beside
// other content, the engine would roll them into it.
QStringList companionsOf(const QString& path);
// True when the path names a companion: another file's name followed by -journal, -wal or -shm.
bool isCompanion(const QString& path);

// A document of the user's (an exported workbook) has no companions: its replacement leaves
// alone the files beside it, whatever their names.
enum class Companions { Take, Leave };

// How a file put in place is written.
struct CopyOptions {
    // Readable and writable by its owner only, whatever the target's permissions were (otherwise a
    // replaced file keeps the target's permissions).
    bool ownerOnly = false;
    // Not synced to disk one by one: the caller syncs once after many copies (DeferredSync). Each
    // file is still written whole, every write checked, before it is renamed over the target.
    bool deferSync = false;
    Companions companions = Companions::Take;
};

// Copies a file into a temporary file beside the target, then renames it over the target and syncs
// the folder (unless deferSync): the target is either the old file or the whole new one, never a
// part, whenever the program stops or the power fails.
// A copy that does not reach the disk whole (a full disk, a file too large) fails naming the target
// and the system's reason; the temporary file is removed and the target stays as it was. A failure
// after the rename throws FileReplacedError.
void copyFile(const QString& from, const QString& to, CopyOptions options = {});

// Writes a small file whole, atomically and checked as copyFile.
void writeFileAtomic(const QString& path, const QByteArray& contents, CopyOptions options = {});
// Writes `contents` into a temporary file beside `path` and syncs it, as writeFileAtomic would,
// then removes it, and replaces a file at `path` by its own contents: fails as writeFileAtomic would
// fail now (a folder at the path, a folder that takes no file, a full disk, a file that cannot be
// replaced), and changes no contents. For a step that must know its file can be written before it
// does what cannot be undone.
void checkReplaceable(const QString& path, const QByteArray& contents);

// One sync to disk, at the end of many copies made with deferSync into `folder`'s file system. Made
// before the first copy, so that it also hears of a write the system failed to put on disk meanwhile.
class DeferredSync {
public:
    explicit DeferredSync(const QString& folder);
    ~DeferredSync();
    DeferredSync(const DeferredSync&) = delete;
    DeferredSync& operator=(const DeferredSync&) = delete;
    // Puts everything written to the file system on disk; throws FileError naming the folder.
    void sync();

private:
    QString folder_;
    int fd_ = -1;
};

// Makes a file whole or not at all when another writer (the database engine) writes it: `make`
// creates it under the temporary name it is given, beside `path` (a name that isTemporary
// knows). The file is then synced and renamed over `path` with its
// companions, as copyFile puts a copy in place, and the folder synced. When `make` or the sync fails (a full disk) the
// temporary file goes, with its companions, and `path` stays as it was. A failure after the rename
// throws FileReplacedError.
void makeFileAtomic(const QString& path, const std::function<void(const QString& temporary)>& make);

// True when no file of the program's own is at `path` to be kept: none, or an empty one (a making
// that a full disk or a stop cut off before its first byte).
bool missingOrEmpty(const QString& path);

// A file's whole contents; a failure (a folder where the file should be too) names `named`, or
// `path` when `named` is empty, with the cause in the user's words.
QByteArray readFile(const QString& path, const QString& named = {});

// Renames a file over the target in one step (both in one folder or file system). The caller syncs
// the folder (one sync after many renames). A failure after the rename throws FileReplacedError.
void moveFile(const QString& from, const QString& to);

// Deletes a file, with its companions, when it exists. A name that cannot be looked up (a folder on
// the way that may not be searched, an input/output error) is no proof that the file has gone: it
// fails with the cause.
void removeIfPresent(const QString& path);

// Throws FileError naming `path`, or the companion at fault, when their deletion would be refused
// for a cause seen beforehand: their folder takes no change (a read-only disk or folder, no
// permission) or a folder stands in the place of one of them. Lets an operation that deletes
// several files find such a cause before the first one goes.
void checkRemovable(const QString& path);

// Deletes a folder with everything in it, when it exists.
void removeFolder(const QString& folder);

// True when the path names a temporary file of a replacement (<name>.quorix-tmp.<six letters>
// beside <name>) or a companion of one: the program's scratch, never a file of the user's.
bool isTemporary(const QString& path);

// Deletes the temporary files that replacements interrupted by a stop of the program left in the
// folder (isTemporary), with their companions; nothing else. One that cannot go does not keep the
// others: those that stayed are named, each with its cause, in one error thrown at the end.
void removeUnfinishedReplacements(const QString& folder);

// Throws FileError naming `path` with the cause when its permissions keep the program from reading
// the file there, or from listing and entering the folder there. Opens nothing: a pipe or a device
// is only looked at.
void checkReadable(const QString& path);

// True when `path` lies on a file system that stores nothing but shows the running system (/proc,
// /sys and the like): a file there may never end (/proc/kcore) or never answer a read (/proc/kmsg).
bool isSystemView(const QString& path);

// Copies a folder with everything in it into the target folder, replacing files of the same name.
void copyFolder(const QString& from, const QString& to);

// Called with every path these operations are about to touch (a debug hook: the database layer
// refuses a file operation on an open database). An empty function removes the hook.
using FileGuard = std::function<void(const QString& path)>;
void setFileGuard(FileGuard guard);

// Called after each step that puts a file in place for good: the sync of the file written whole
// before its rename (with the file it is to replace; none for a deferred sync), the rename (with
// the file put in place) and the sync of its folder (with the folder). A test's view of what
// reaches the disk, in order; an empty function removes it.
enum class DiskStep { FileSynced, Renamed, FolderSynced };
using DiskObserver = std::function<void(DiskStep step, const QString& path)>;
void setDiskObserver(DiskObserver observer);

}  // namespace os
