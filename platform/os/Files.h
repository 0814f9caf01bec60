#pragma once
// File operations shared by the whole program. Each one throws FileError, naming the file,
// when it fails; a failed atomic replacement leaves the target as it was.
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace os {

class FileError : public platform::Error {
public:
    using platform::Error::Error;
};

// A file put in place (copied, written or renamed over a path) takes the place of the file there
// together with that file's companions: the journal files the database engine keeps beside a
// database (<name>-journal, -wal, -shm). They belong to the content they were made for; left beside
// other content, the engine would roll them into it.
QStringList companionsOf(const QString& path);
// True when the path names a companion: another file's name followed by -journal, -wal or -shm.
bool isCompanion(const QString& path);

// Copies a file into a temporary file beside the target, then renames it over the target: the
// target is either the old file or the whole new one, never a part, whenever the program stops.
void copyFile(const QString& from, const QString& to);

// Writes a small file whole, atomically as copyFile.
void writeFileAtomic(const QString& path, const QByteArray& contents);

// Renames a file over the target in one step (both in one folder or file system).
void moveFile(const QString& from, const QString& to);

// Deletes a file, with its companions, when it exists.
void removeIfPresent(const QString& path);

// Deletes the temporary files that replacements interrupted by a stop of the program left in the
// folder (<name>.XXXXXX beside <name>); nothing else.
void removeUnfinishedReplacements(const QString& folder);

// Copies a folder with everything in it into the target folder, replacing files of the same name.
void copyFolder(const QString& from, const QString& to);

// Called with every path these operations are about to touch (a debug hook: the database layer
// refuses a file operation on an open database). An empty function removes the hook.
using FileGuard = std::function<void(const QString& path)>;
void setFileGuard(FileGuard guard);

}  // namespace os
