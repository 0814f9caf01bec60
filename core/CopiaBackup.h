#pragma once
// The backup copy of the data folder.
#include <QString>
#include <QStringList>
#include <functional>

// Told the number of files to copy before the first one (fatti 0), then after each file copied.
using AvanzamentoCopia = std::function<void(int fatti, int totale)>;

// Whether the user has stopped the copy: asked after each entry of the data folder read and after
// each file copied, where the caller lets its window's events run.
using CopiaInterrotta = std::function<bool()>;

// What a backup copy did.
struct EsitoBackup {
    bool fatta = false;          // false: `interrotta` stopped it, the earlier copy left as it was
    QStringList nonCopiati;      // what was left out, each "'path': cause", in the user's language
    QString segnoRimasto;        // the copy is whole, but its mark of an incomplete copy could not go: why
};

// Copies every file and subfolder of the data folder into `destinazione`, replacing files of the
// same name and leaving other files there. A database open at the time, or with a journal beside
// it (a change cut off), is copied as one consistent state through the database layer; journals,
// the data folder's lock file and the program's scratch are not copied: working copies (*.$$$,
// which their windows may drop at any moment) and the temporary files of replacements a stop cut
// off (os::isTemporary), each with what a folder at such a name holds; none is ever opened.
// A file that vanishes during the copy is passed over. The copy is as private as the data folder:
// its folders and files are for their owner only.
// Only folders and regular files are copied, and only those the program may read: a pipe, a socket
// or a device is never opened, and neither is what the system shows of itself (/proc, /sys); each,
// and each folder or file that its permissions keep the program from reading, is left out and named.
// Links are followed: a link to a file is copied as that file, a link to a folder as a folder
// holding what it holds. A link to nothing, a link to a folder holding the link (the copy would
// never end) or the backup folder (the copy would copy itself), a link into the backup folder (the
// copy would nest an earlier copy in itself) and a link to what the copy leaves out are left out
// and named.
//
// The new copy is made whole in a folder of its own inside `destinazione` and synced to disk;
// only then do its files take the places of the earlier copy's, and the folder is synced again.
// From just before the first of them until that is done a file in `destinazione` says that the
// copy there is incomplete (a copy killed while its files take their places); a copy cut off
// earlier, or at a first file that cannot take its place, leaves the earlier copy as it was,
// unmarked, and the next copy removes what it left (its temporary files in `destinazione` too). A
// mark that cannot go from a whole copy is told in `segnoRimasto`. Returns with `fatta` false, `destinazione` as it was,
// when `interrotta` stops the copy (before the files take their places).
// Throws os::FileError, before copying anything, when `destinazione` is the data folder or lies
// inside it (the copy would copy itself). A copy that fails throws os::FileError saying that the
// backup copy was not made, why (naming the file at fault, except a file of the backup folder when
// the disk is full), and that the earlier copy in `destinazione` is unchanged, or incomplete where
// its mark says so.
EsitoBackup CopiaDiBackup(const QString& destinazione, const AvanzamentoCopia& avanzamento = {},
                          const CopiaInterrotta& interrotta = {});
