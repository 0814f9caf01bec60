#pragma once
// Where the program's files live: the program's own folder (shipped templates, pictures, manuals)
// and the common data folder (the archive, settings and logs).
#include <QString>

namespace os {

// The folder of the executable, or the folder a test put in its place.
QString programFolder();

// Puts a folder in place of the executable's folder; an empty text goes back to the executable's.
void setProgramFolder(const QString& folder);

// $XDG_DATA_HOME/Quorix, or ~/.local/share/Quorix when XDG_DATA_HOME is unset or not absolute.
// Only the path: createPrivateFolder makes it.
QString commonDataFolder();

// The folder the file choosers start in: the user's desktop folder when it exists, otherwise the
// home folder (a chooser opened on a missing folder would refuse its OK at first sight).
QString chooserStartFolder();

// Creates a folder (and its missing parents) readable by its owner only (mode 0700).
// Throws FileError naming the folder with the cause when it cannot be made; an existing folder is
// left as it is.
void createPrivateFolder(const QString& folder);

}  // namespace os
