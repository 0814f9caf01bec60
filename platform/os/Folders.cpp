/*
 * Finds and makes the program's folders: the program folder, which can be overridden, the per-user
 * data folder under the XDG data location, the chooser's start folder, and private folders made
 * with owner-only permissions.
 */
#include "platform/os/Folders.h"

#include "platform/os/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace os {

namespace {

// Empty while no override is set; setProgramFolder fills or clears it.
QString programFolderOverride;

}  // namespace

QString programFolder()
{
    if (!programFolderOverride.isEmpty())
        return programFolderOverride;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // With no application object yet, the executable's resolved path is cut before its last
    // section, e.g. /opt/q/bin/prog gives /opt/q/bin.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

void setProgramFolder(const QString& folder)
{
    programFolderOverride = folder;
}

QString commonDataFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset variable reads as empty text, which is not absolute, so it falls back to the home
    // folder just as a relative value does.
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    // cleanPath drops a trailing or doubled slash, e.g. XDG_DATA_HOME=/data/ gives /data/Quorix.
    return QDir::cleanPath(base + QStringLiteral("/Quorix"));
}

QString chooserStartFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}

void createPrivateFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return;
    std::error_code error;
    // Only the parents are made here; the folder itself comes from mkdir below with mode 0700.
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(QFileInfo(folder).absolutePath()).toStdString()),
                                        error);
    if (error)
        failWithSystemError(folder, error.value());
    // Made with its mode at once, so that it is never readable by others, not even for a moment.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0) {
        // Saved at once, before the QFileInfo call below can change errno.
        const int cause = errno;
        if (cause != EEXIST || !QFileInfo(folder).isDir())  // made meanwhile by another program: there
            failWithSystemError(folder, cause);
    }
}

}  // namespace os
