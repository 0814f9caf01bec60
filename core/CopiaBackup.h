#pragma once
// The backup copy of the data folder.
#include <QString>
#include <functional>

// Told the number of files to copy before the first one (fatti 0), then after each file copied.
using AvanzamentoCopia = std::function<void(int fatti, int totale)>;

// Copies every file and subfolder of the data folder into `destinazione`, replacing files of the
// same name and leaving other files there. A database open at the time, or with a journal beside
// it (a change cut off), is copied as one consistent state through the database layer; journals
// are not copied. The copy is as private as the data folder: its
// folders and files are for their owner only. Each file is written whole before it takes its
// place; the whole copy is synced to disk once, at its end. Throws os::FileError, before copying
// anything, when `destinazione` is the data folder or lies inside it (the copy would copy itself),
// and the error of the first file that cannot be copied whole (the files copied until then stay).
void CopiaDiBackup(const QString& destinazione, const AvanzamentoCopia& avanzamento = {});
