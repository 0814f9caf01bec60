#pragma once
// A workbook read back before it is put in place. The spreadsheet library writes each part of the
// workbook into a temporary file first and packs those files into the workbook without looking at
// whether the system wrote them whole: on a full disk a part comes out cut off, yet the library
// reports success. Every part is therefore unpacked and checked (its size, its checksum, its XML to
// the last closing tag).
#include <QString>

// Throws os::FileError naming `destinazione` (the file the user chose) when the workbook at
// `scritto` is not whole.
void VerificaCartellaIntera(const QString& scritto, const QString& destinazione);
