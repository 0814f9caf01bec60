#pragma once
// An exclusive lock that one process holds on a file while the lock object lives. It is the
// system's lock on the open file, not the file's presence: a process that ends in any way (a kill,
// a power cut) lets it go with its open files, so a lock file left behind is simply taken over.
// Processes the holder starts do not inherit it.
//
//   auto lock = os::FileLock::take(folder + "/Quorix.lock");
//   if (!lock) { /* another process holds it */ }
#include <QString>
#include <memory>

namespace os {

class FileLock {
public:
    // Takes the lock on `path` (made empty when missing) without waiting: nullptr when another
    // process, or another lock object of this one, holds it. Throws FileError, naming the file and
    // its cause in the user's words, when the file cannot be made or opened.
    static std::unique_ptr<FileLock> take(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace os
