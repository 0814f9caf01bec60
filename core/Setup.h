#pragma once
// The settings files of the data folder: Setup.ini (one "KEY=value" line per setting, CR LF),
// and the 128-byte record files Archivi/Impost.reg (mandatory customer-data fields) and
// Archivi/Idprog.reg (the next installation number). A missing Setup.ini, or a short or damaged
// .reg file, throws os::FileError naming the file.
#include <QList>
#include <QString>
#include <array>
#include <cstdint>

// Writes Setup.ini with its defaults; an existing file is left as it is.
void CreaSetup();

// The trimmed text after the first "=" of the first line containing key + "=" (case-sensitive);
// "" when no line holds the key.
QString LeggiSetup(const QString& key);

// A key's value read as a number (leading blanks, sign, digits, decimals; anything else ends
// it), rounded to an integer: "" and non-numeric text give 0.
int16_t LeggiSetupIntero(const QString& key);

// Replaces every line containing key + "=" by text, the whole new line; a key without a line gets
// text as a new last line. Setup.ini is replaced in one step: it is never missing or half written.
void ScriviSetup(const QString& key, const QString& text);

// A key and the whole line that replaces its lines.
struct RigaSetup {
    QString key;
    QString text;
};

// Several settings of one choice, stored together: Setup.ini is written once, so that all of them
// are stored or none.
void ScriviSetup(const QList<RigaSetup>& righe);

// Setup.ini as it stands, byte for byte, and putting it back in one step: settings stored as part of
// an operation whose later step failed go back to what they were.
QByteArray ContenutoSetup();
void RipristinaSetup(const QByteArray& contenuto);

// The number for a new installation: the stored next number, skipping numbers in use (a row of the
// archive DbInstall, a code file or its Backup copy). Leaves Idprog.reg as it is. Throws
// std::overflow_error above 32767.
int16_t NuovoIdInst();

// Moves the stored next number on past `usato`, the number a new installation has just taken: to
// one above the higher of the two. A number passed by because it was in use (a code file a kill
// left without its row) is behind the counter too, so that once the installation is deleted its
// number is never offered again.
void IncIdProg(int32_t usato);

// The next installation number stored in Idprog.reg, and writing it (the file made anew).
int32_t LeggiIdProg();
void ScriviIdProg(int32_t numero);

// Index of the current printer in the printers collection, -1 when no printer is installed.
int16_t IndiceStampanteDefault();

// True when i is below the number of printers installed.
bool StampanteValida(int16_t i);

// Stores the printer chosen, printer number `indice` of the collection: its name (STAMPANTE) and
// its index (PRN).
void ScriviStampanteScelta(int16_t indice, const QString& nome);

// Start-up: Stampante is the chosen printer, found by its name, and made the current printer; PRN
// follows it to its index now. A file with no name (an older program's) goes by PRN and gets the
// name of that printer; an invalid index is replaced by the default printer's. A chosen printer no
// longer installed is said, and the default printer stands in for it while its name is kept. With
// no printer installed Stampante is -1 and the file is kept. A Setup.ini whose folder's sync alone
// failed holds the printer: the disk's error goes to the log, as for the start's other files.
void VerificaStampante();

// The nine mandatory-field flags (Nome, Indir, Num, Cap, Citta, Prov, Nominativo, Tel, Commenti).
using FlagsCampiObbl = std::array<int16_t, 9>;

// Start-up: CampiObbl from Impost.reg; without the file only Nome is mandatory.
void CaricaCampiObbl();

// Writes each flag into its record of Impost.reg (made when missing), leaving the other bytes.
void ScriviCampiObbl(const FlagsCampiObbl& flags);

// LINGUA of Setup.ini as a language number 1 to 4; 0 when none is chosen, also for a value that no
// language has (negative, above 4, or beyond a 16-bit number).
int16_t LinguaMemorizzata();
