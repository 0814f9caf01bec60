#include "platform/os/Folders.h"

#include "platform/os/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace os {

namespace {

QString programFolderOverride;

}  // namespace

QString programFolder()
{
    if (!programFolderOverride.isEmpty())
        return programFolderOverride;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

void setProgramFolder(const QString& folder)
{
    programFolderOverride = folder;
}

QString commonDataFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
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
    // Made with its mode at once, so that it is never readable by others, not even for a moment.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent) || !QDir().mkdir(folder, ownerOnly))
        throw FileError(QStringLiteral("'%1': the folder cannot be created").arg(folder));
}

}  // namespace os
