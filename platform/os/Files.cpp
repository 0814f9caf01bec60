#include "platform/os/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

namespace os {

namespace {

FileGuard fileGuard;

void guard(const QString& path)
{
    if (fileGuard)
        fileGuard(path);
}

[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw FileError(QStringLiteral("'%1': %2").arg(path, reason));
}

// Names the file at fault: the source when it is missing, otherwise the target.
[[noreturn]] void failTransfer(const QString& from, const QString& to, const std::error_code& error)
{
    fail(QFileInfo::exists(from) ? to : from, QString::fromStdString(error.message()));
}

// Writes through a temporary file beside the target and renames it over the target.
template <typename Writer>
void replaceAtomically(const QString& path, Writer write)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        fail(path, file.errorString());
    write(file);
    if (!file.commit())
        fail(path, file.errorString());
}

std::filesystem::path toPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

void copyFile(const QString& from, const QString& to)
{
    guard(from);
    guard(to);
    std::error_code error;
    std::filesystem::copy_file(toPath(from), toPath(to),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        failTransfer(from, to, error);
}

void copyFileAtomic(const QString& from, const QString& to)
{
    guard(from);
    guard(to);
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        fail(from, source.errorString());
    replaceAtomically(to, [&](QSaveFile& target) {
        char buffer[64 * 1024];
        qint64 n;
        while ((n = source.read(buffer, sizeof buffer)) > 0) {
            if (target.write(buffer, n) != n)
                break;  // commit() reports the write error
        }
        if (n < 0)
            fail(from, source.errorString());  // the unfinished temporary file is discarded
    });
}

void writeFileAtomic(const QString& path, const QByteArray& contents)
{
    guard(path);
    replaceAtomically(path, [&](QSaveFile& file) { file.write(contents); });
}

void moveFile(const QString& from, const QString& to)
{
    guard(from);
    guard(to);
    std::error_code error;
    std::filesystem::rename(toPath(from), toPath(to), error);
    if (error)
        failTransfer(from, to, error);
}

void removeIfPresent(const QString& path)
{
    guard(path);
    std::error_code error;
    std::filesystem::remove(toPath(path), error);
    if (error)
        fail(path, QString::fromStdString(error.message()));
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
        fail(from, QString::fromStdString(error.message()));
}

void setFileGuard(FileGuard guard)
{
    fileGuard = std::move(guard);
}

}  // namespace os
