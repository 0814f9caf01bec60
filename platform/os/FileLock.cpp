#include "platform/os/FileLock.h"

#include "platform/os/Files.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace os {

std::unique_ptr<FileLock> FileLock::take(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        failWithSystemError(path, errno);
    // flock, not a record lock: it belongs to this open file alone, so no other opening of the file
    // in this process (a copy of the data folder reading it) can let it go by closing.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return nullptr;
        failWithSystemError(path, error);
    }
    return std::unique_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock() { ::close(fd_); }

}  // namespace os
