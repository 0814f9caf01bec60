/*
 * Tests for where the program looks for its folders and how it creates them. Two tests point
 * lookups at other places by changing process environment variables and put the old values back at
 * the end. The private-folder test checks the mode of a new folder and of an existing one. The
 * program-folder test sets a global override and clears it again.
 */
#include "platform/os/Folders.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(Folders, CommonDataFolderFollowsXdgDataHome)
{
    // Saved so the values tried below do not reach later tests that run in the same process.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    struct Case { QByteArray xdg; QString expected; };
    // An absolute path with or without a trailing slash gives the same folder. An empty or
    // relative value falls back to ~/.local/share, because the XDG base directory rules ignore
    // relative paths.
    const Case cases[] = {
        {"/srv/data", "/srv/data/Quorix"},
        {"/srv/data/", "/srv/data/Quorix"},
        {"", QDir::homePath() + "/.local/share/Quorix"},
        {"relative/dir", QDir::homePath() + "/.local/share/Quorix"},
    };
    for (const Case& c : cases) {
        qputenv("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(os::commonDataFolder(), c.expected) << c.xdg.constData();
    }
    qputenv("XDG_DATA_HOME", saved);
}

TEST(Folders, ChoosersStartOnTheDesktopWhenItExistsOtherwiseAtHome)
{
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    TempDir casa;
    qputenv("HOME", casa.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", casa.file(".config").toLocal8Bit());  // no user-dirs.dirs: the desktop is ~/Desktop
    // With no Desktop folder under the new HOME, the chooser starts at HOME itself.
    EXPECT_EQ(os::chooserStartFolder(), casa.path()) << "no desktop folder";
    ASSERT_TRUE(QDir().mkpath(casa.file("Desktop")));
    EXPECT_EQ(os::chooserStartFolder(), casa.file("Desktop"));
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", config);
}

TEST(Folders, PrivateFolderIsOwnerOnlyAndExistingOnesAreLeftAlone)
{
    TempDir dir;
    const QString folder = dir.file("share/Quorix");
    os::createPrivateFolder(folder);
    // Every bit except group and other write: the check below needs owner rwx and no read or
    // search for group or other.
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                     | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(folder).permissions() & all,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                      | QFile::ReadGroup | QFile::ExeGroup);
    os::createPrivateFolder(folder);  // an existing folder keeps the mode its owner gave it
    EXPECT_TRUE(QFileInfo(folder).permissions() & QFile::ReadGroup);
}

TEST(Folders, ProgramFolderIsTheExecutablesUnlessOverridden)
{
    EXPECT_EQ(os::programFolder(), QCoreApplication::applicationDirPath());
    // The override replaces the executable's folder, and an empty value brings that folder back.
    os::setProgramFolder("/opt/quorix");
    EXPECT_EQ(os::programFolder(), "/opt/quorix");
    os::setProgramFolder({});
    EXPECT_EQ(os::programFolder(), QCoreApplication::applicationDirPath());
}
