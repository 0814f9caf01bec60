#include "platform/os/Files.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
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

std::filesystem::path toPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

void removeOne(const QString& path)
{
    std::error_code error;
    std::filesystem::remove(toPath(path), error);
    if (error)
        fail(path, QString::fromStdString(error.message()));
}

void removeCompanions(const QString& path)
{
    for (const QString& companion : companionsOf(path))
        removeOne(companion);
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
    removeCompanions(path);
    if (!file.commit())
        fail(path, file.errorString());
}

}  // namespace

QStringList companionsOf(const QString& path)
{
    return {path + QStringLiteral("-journal"), path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
}

bool isCompanion(const QString& path)
{
    const qsizetype segno = path.lastIndexOf(QLatin1Char('-'));
    return segno > 0 && companionsOf(path.left(segno)).contains(path);
}

void copyFile(const QString& from, const QString& to)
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
    removeCompanions(to);
    std::error_code error;
    std::filesystem::rename(toPath(from), toPath(to), error);
    if (error)
        failTransfer(from, to, error);
}

void removeIfPresent(const QString& path)
{
    guard(path);
    removeOne(path);
    removeCompanions(path);  // after the file: a database never stays without its journal
}

void removeUnfinishedReplacements(const QString& folder)
{
    // The temporary name of a replacement: the target's name (a name and its extension) and six letters.
    static const QRegularExpression temporary(QStringLiteral("^.+\\.([A-Za-z0-9]{1,3}|\\$\\$\\$)\\.[A-Za-z]{6}$"));
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (temporary.match(name).hasMatch())
            removeIfPresent(dir.filePath(name));
    }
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
