#pragma once
// The maintenance schedule: an installation is due when its memory was last written (or, never
// written, it was created) more than GIORNI days ago. Days are counted as
// year × 365 + (month − 1) × 30 + day.
#include <QString>
#include <cstdint>
#include <functional>

// Day count of the second date minus that of the first; both dates month first (mm-dd-yyyy).
int32_t GiorniTraDate(const QString& primaData, const QString& secondaData);

// True when an installation with this DataMod (dd-mm-yyyy) is due under `giorni` days today.
bool ScadutaManut(const QString& dataMod, int16_t giorni);

// Marks every installation of DbInstall: Manut "X" when due (then ManutScaduta := true), " " when
// not. An empty archive is left alone. A row it cannot rewrite (its other fields break a rule) is
// left as it was and the scan goes on; without an open archive it does nothing. It waits for
// another program's write on the archive; when the archive cannot be marked (held past the wait,
// read-only, a full disk) or Setup.ini cannot be read, it throws, naming the file: no mark is
// changed and ManutScaduta stays as it was, so that no list of due installations is announced
// from marks the scan could not write.
void VerificaManutenzioni();

// The same scan under `giorni` days, joined by the step that stores them (the settings the days
// come from): `primaDellaConferma` runs once every mark is written and before the marks are
// committed, also when there is nothing to mark. When it throws, or the commit fails after it, no
// mark changes and the error goes on to the caller, who undoes what the step stored.
void VerificaManutenzioniConGiorni(int16_t giorni, const std::function<void()>& primaDellaConferma);
