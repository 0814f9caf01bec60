#include "platform/os/Files.h"

#include "platform/Causa.h"

#include <QDebug>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <algorithm>
#include <climits>
#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <system_error>

namespace os {

namespace {

FileGuard fileGuard;
DiskObserver diskObserver;

void observe(DiskStep step, const QString& path)
{
    if (diskObserver)
        diskObserver(step, path);
}

void guard(const QString& path)
{
    if (fileGuard)
        fileGuard(path);
}

[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw FileError(QStringLiteral("'%1': %2").arg(path, reason));
}

// Reads the open file `fd` to its end, a piece at a time. A read the system refuses (a folder,
// which opens and refuses its first read; a disk that fails) names `blamed` with its cause.
void readAll(int fd, const QString& blamed, const std::function<void(const char* data, qsizetype size)>& take)
{
    char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            take(buffer, n);
        else if (errno != EINTR)
            failWithSystemError(blamed, errno);
    }
}

// Names the file at fault: the source when it is missing, otherwise the target.
[[noreturn]] void failTransfer(const QString& from, const QString& to, const std::error_code& error)
{
    failWithSystemError(QFileInfo::exists(from) ? to : from, error.value());
}

std::filesystem::path toPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Whether a name that could not be looked up is surely not there: no such name, a file where a
// folder on its way should be, or a name beyond the folder's limit (the companion of a file whose
// name is near it), which cannot be there. Any other cause (a folder that may not be searched, an
// input/output error) leaves the file where it may well be.
bool surelyAbsent(int lookupError)
{
    return lookupError == ENOENT || lookupError == ENOTDIR || lookupError == ENAMETOOLONG;
}

// Deletes the file at `path` when there is one. A read-only disk refuses the deletion of a name
// that is not there too: only a file that may stay is a failure.
void removeOne(const QString& path)
{
    std::error_code error;
    std::filesystem::remove(toPath(path), error);
    if (!error)
        return;
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 && surelyAbsent(errno))
        return;
    failWithSystemError(path, error.value());
}

void removeCompanions(const QString& path)
{
    for (const QString& companion : companionsOf(path))
        removeOne(companion);
}

// The longest name the folder of `path` takes, in bytes.
qsizetype nameLimit(const QString& path)
{
    const long limit = ::pathconf(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : NAME_MAX;
}

// What marks a temporary file of the program: the target's name, this word and six letters. No
// name that a user gives a copy of their own (Dati.pgm.giugno, Setup.ini.backup) looks like it.
const QString temporaryMark = QStringLiteral(".quorix-tmp.");

// <target>.quorix-tmp.<six letters>: the name isTemporary knows. A target whose name leaves no
// room for the mark and the letters within the folder's limit lends only its beginning: any name
// the target may have, the temporary file may have too.
QString temporaryName(const QString& target)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const QFileInfo info(target);
    QString base = info.fileName();
    const qsizetype room = nameLimit(target) - temporaryMark.size() - 6;
    while (QFile::encodeName(base).size() > room)
        base.chop(base.back().isLowSurrogate() ? 2 : 1);
    QString name = target.left(target.size() - info.fileName().size()) + base + temporaryMark;
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return name;
}

// A file system may report a write it could not put on disk only when the file is synced. A
// failure is named after `named`, the file the user knows.
void syncFile(const QString& path, const QString& named)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        failWithSystemError(named, errno);
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;  // EINVAL: nothing to sync there
    const int error = errno;
    ::close(fd);
    if (!synced)
        failWithSystemError(named, error);
}

// A rename is on disk only once its folder is synced: a power cut before that may leave the old
// name or neither. A failure is named after `named`, the file put in place.
void syncFolderOf(const QString& named)
{
    const QString folder = QFileInfo(named).absolutePath();
    syncFile(folder, named);
    observe(DiskStep::FolderSynced, folder);
}

// The steps that follow the rename putting a file in place (its folder's sync, a test's observer):
// whatever fails there, the file has taken its place.
template <typename Steps>
void afterRename(Steps steps)
{
    try {
        steps();
    } catch (const FileReplacedError&) {
        throw;
    } catch (const FileError& e) {
        throw FileReplacedError(e.description());
    }
}

// A file being replaced: written into a temporary file beside it, which takes its place only once
// every byte is written and (unless deferred) synced, and is removed on every other way out.
class Replacement {
public:
    Replacement(const QString& path, const CopyOptions& options) : target_(resolved(path)), options_(options)
    {
        struct stat existing {};
        const bool replacing = ::stat(QFile::encodeName(target_).constData(), &existing) == 0;
        fd_ = createTemporary(replacing || options_.ownerOnly ? 0600 : 0666);
        if (replacing && !options_.ownerOnly)
            ::fchmod(fd_, existing.st_mode & 07777);
    }
    ~Replacement()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!placed_)
            ::unlink(QFile::encodeName(temporary_).constData());
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Every byte or an error: a write that comes up short (a full disk, a file size limit) goes on
    // with the rest, and the next write reports why the system refused it.
    void write(const char* data, qint64 size)
    {
        while (size > 0) {
            const ssize_t written = ::write(fd_, data, size_t(std::min<qint64>(size, 1 << 30)));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                failWithSystemError(target_, written < 0 ? errno : ENOSPC);
            data += written;
            size -= written;
        }
    }

    // A file system may report a write it could not put on disk only when the file is synced or closed.
    void finish()
    {
        if (!options_.deferSync && ::fsync(fd_) != 0 && errno != EINVAL)  // EINVAL: nothing to sync there
            failWithSystemError(target_, errno);
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0)
            failWithSystemError(target_, errno);
        if (!options_.deferSync)
            observe(DiskStep::FileSynced, target_);
    }

    void putInPlace()
    {
        if (::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(target_).constData()) != 0)
            failWithSystemError(target_, errno);
        placed_ = true;
        afterRename([this] {
            observe(DiskStep::Renamed, target_);
            if (!options_.deferSync)
                syncFolderOf(target_);
        });
    }

private:
    // A link is followed: the file it points to is replaced, the link stays.
    static QString resolved(const QString& path)
    {
        const QFileInfo info(path);
        return info.isSymLink() && info.exists() ? info.symLinkTarget() : path;
    }

    int createTemporary(mode_t mode)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString name = temporaryName(target_);
            const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                temporary_ = name;
                return fd;
            }
            if (errno != EEXIST)
                failWithSystemError(target_, errno);
        }
        failWithSystemError(target_, EEXIST);
    }

    QString target_, temporary_;
    CopyOptions options_;
    int fd_ = -1;
    bool placed_ = false;
};

// Writes through a temporary file beside the target and renames it over the target.
template <typename Writer>
void replaceAtomically(const QString& path, const CopyOptions& options, Writer write)
{
    Replacement file(path, options);
    write(file);
    file.finish();
    if (options.companions == Companions::Take)
        removeCompanions(path);
    file.putInPlace();
}

}  // namespace

void failWithSystemError(const QString& path, int error)
{
    fail(path, platform::CausaSistema(error));
}

QStringList companionsOf(const QString& path)
{
    return {path + QStringLiteral("-journal"), path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
}

bool isCompanion(const QString& path)
{
    const qsizetype segno = path.lastIndexOf(QLatin1Char('-'));
    return segno > 0 && companionsOf(path.left(segno)).contains(path);
}

void copyFile(const QString& from, const QString& to, CopyOptions options)
{
    guard(from);
    guard(to);
    const int fd = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        failWithSystemError(from, errno);
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    replaceAtomically(to, options, [&](Replacement& target) {
        // A read that fails discards the unfinished temporary file.
        readAll(fd, from, [&](const char* data, qsizetype size) { target.write(data, size); });
    });
}

void writeFileAtomic(const QString& path, const QByteArray& contents, CopyOptions options)
{
    guard(path);
    replaceAtomically(path, options, [&](Replacement& file) { file.write(contents.constData(), contents.size()); });
}

DeferredSync::DeferredSync(const QString& folder)
    : folder_(folder), fd_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (fd_ < 0)
        failWithSystemError(folder_, errno);
}

DeferredSync::~DeferredSync() { ::close(fd_); }

void DeferredSync::sync()
{
    if (::syncfs(fd_) != 0)
        failWithSystemError(folder_, errno);
    observe(DiskStep::FolderSynced, QFileInfo(folder_).absoluteFilePath());
}

void makeFileAtomic(const QString& path, const std::function<void(const QString& temporary)>& make)
{
    guard(path);
    QString temporary;
    do
        temporary = temporaryName(path);
    while (QFileInfo::exists(temporary));
    try {
        make(temporary);
        syncFile(temporary, path);
        observe(DiskStep::FileSynced, path);
        moveFile(temporary, path);
    } catch (...) {
        for (const QString& file : QStringList{temporary} + companionsOf(temporary))
            ::unlink(QFile::encodeName(file).constData());
        throw;
    }
    afterRename([&] { syncFolderOf(path); });
}

void checkReplaceable(const QString& path, const QByteArray& contents)
{
    guard(path);
    if (QFileInfo(path).isDir())
        failWithSystemError(path, EISDIR);  // the rename alone would tell
    {
        Replacement file(path, {});
        file.write(contents.constData(), contents.size());
        file.finish();
    }  // never put in place: the temporary file goes
    // The file there is put back in its own place, as the write would replace it: what refuses the
    // rename (an immutable file) refuses now, and the file keeps its contents.
    if (QFileInfo(path).isFile())
        putInPlaceNoted([&] { writeFileAtomic(path, readFile(path)); });
}

QByteArray readFile(const QString& path, const QString& named)
{
    const QString blamed = named.isEmpty() ? path : named;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        failWithSystemError(blamed, errno);
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    QByteArray contents;
    readAll(fd, blamed, [&](const char* data, qsizetype size) { contents.append(data, size); });
    return contents;
}

bool missingOrEmpty(const QString& path)
{
    const QFileInfo info(path);
    return !info.exists() || (info.isFile() && info.size() == 0);
}

void moveFile(const QString& from, const QString& to)
{
    guard(from);
    guard(to);
    removeCompanions(to);
    std::error_code error;
    std::filesystem::rename(toPath(from), toPath(to), error);
    if (error)
        failTransfer(from, to, error);
    afterRename([&] { observe(DiskStep::Renamed, to); });
}

void removeIfPresent(const QString& path)
{
    guard(path);
    removeOne(path);
    removeCompanions(path);  // after the file: a database never stays without its journal
}

void checkRemovable(const QString& path)
{
    for (const QString& file : QStringList{path} + companionsOf(path)) {
        const QFileInfo info(file);
        if (info.isDir() && !info.isSymLink())
            failWithSystemError(file, EISDIR);
    }
    const QFileInfo file(path);
    // Deleting a file changes its folder: the folder must let itself be written and searched.
    if (::faccessat(AT_FDCWD, QFile::encodeName(file.absolutePath()).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        failWithSystemError(path, errno);
}

void removeFolder(const QString& folder)
{
    guard(folder);
    std::error_code error;
    std::filesystem::remove_all(toPath(folder), error);
    if (error)
        failWithSystemError(folder, error.value());
}

bool isTemporary(const QString& path)
{
    static const QRegularExpression temporary(QStringLiteral("^.+%1[A-Za-z]{6}$").arg(QRegularExpression::escape(temporaryMark)));
    const QString name = QFileInfo(path).fileName();
    return temporary.match(isCompanion(name) ? name.left(name.lastIndexOf(QLatin1Char('-'))) : name).hasMatch();
}

void removeUnfinishedReplacements(const QString& folder)
{
    const QDir dir(folder);
    QStringList kept;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (!isTemporary(name))
            continue;
        try {
            removeIfPresent(dir.filePath(name));
        } catch (const FileError& e) {
            kept << e.description();
        }
    }
    if (!kept.isEmpty())
        throw FileError(kept.join(QStringLiteral("\r\n")));
}

void checkReadable(const QString& path)
{
    guard(path);
    const int access = QFileInfo(path).isDir() ? R_OK | X_OK : R_OK;
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), access, AT_EACCESS) != 0)
        failWithSystemError(path, errno);
}

bool isSystemView(const QString& path)
{
    static constexpr decltype(statfs::f_type) views[] = {
        PROC_SUPER_MAGIC,   SYSFS_MAGIC,    DEBUGFS_MAGIC,  TRACEFS_MAGIC,  SECURITYFS_MAGIC, CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC,
        DEVPTS_SUPER_MAGIC, BPF_FS_MAGIC,   PSTOREFS_MAGIC, EFIVARFS_MAGIC, BINFMTFS_MAGIC,   NSFS_MAGIC};
    struct statfs info {};
    return ::statfs(QFile::encodeName(path).constData(), &info) == 0
           && std::find(std::begin(views), std::end(views), info.f_type) != std::end(views);
}

void copyFolder(const QString& from, const QString& to)
{
    guard(from);
    guard(to);
    std::error_code error;
    std::filesystem::copy(toPath(from), toPath(to),
                          std::filesystem::copy_options::recursive
                              | std::filesystem::copy_options::overwrite_existing,
                          error);
    if (error)
        failWithSystemError(from, error.value());
}

std::optional<FileReplacedError> putInPlace(const std::function<void()>& put)
{
    try {
        put();
    } catch (const FileReplacedError& e) {
        return e;
    }
    return std::nullopt;
}

void putInPlaceNoted(const std::function<void()>& put)
{
    if (const std::optional<FileReplacedError> error = putInPlace(put))
        qWarning("a file is in place, but: %s", qUtf8Printable(error->description()));
}

void setFileGuard(FileGuard guard)
{
    fileGuard = std::move(guard);
}

void setDiskObserver(DiskObserver observer)
{
    diskObserver = std::move(observer);
}

}  // namespace os
