#pragma once
// The backup copy of the data folder.
#include <QString>

// Copies every file and subfolder of the data folder into `destinazione`, replacing files of the
// same name and leaving other files there. A database open at the time, or with a journal beside
// it (a change cut off), is copied as one consistent state through the database layer; journals
// are not copied. Throws os::FileError, before copying anything, when
// `destinazione` is the data folder or lies inside it (the copy would copy itself), and the
// error of the first file that cannot be copied (the files copied until then stay).
void CopiaDiBackup(const QString& destinazione);
