#pragma once
// The two optional passwords. Neither is kept in a form that gives it back: each is stored as a
// salted PBKDF2-HMAC-SHA256 digest.
//  - The main password guards the start: Dati0.pgm (FilePass) holds one line, ten blanks for none,
//    otherwise the digest of the password padded with blanks to ten characters.
//  - The database password lives in table Password of LstInstall.pgm, row "Database": its digest in
//    HASH, and in PWD a fixed marker that only says a password is set (PassDb holds that marker).
#include <QString>

namespace dao {
class Database;
}

// The typed text padded with blanks, or cut, to ten characters.
QString PassDieci(const QString& typed);

// The stored form of a password ("pbkdf2-sha256$<iterations>$<salt>$<digest>", base64): a new salt
// each time, so storing one password twice gives two different texts.
QString CodificaPassword(const QString& password);
// True when stored is the stored form of password. A stored text that is not such a form matches nothing.
bool VerificaPassword(const QString& stored, const QString& password);
bool FormaPasswordValida(const QString& stored);

// ---- main password (Dati0.pgm)
enum class StatoPassPrinc {
    Mancante,    // no file, or no line in it
    Nessuna,     // the line is ten blanks
    Impostata,   // the line is a stored form
    Danneggiata  // any other line
};
StatoPassPrinc LeggiStatoPassPrinc();
bool VerificaPassPrinc(const QString& typed);      // typed padded to ten characters
void ImpostaPassPrinc(const QString& typed);       // stores the padded text's digest
void TogliPassPrinc();                             // ten blanks

// ---- database password (table Password of LstInstall.pgm)
inline const QString MarcaPassDb = QStringLiteral("********");
// Start-up upgrade of an open LstInstall.pgm: adds the field HASH and turns a password kept in clear
// in PWD into its digest and the marker. Returns what PassDb is to hold ("" or the marker).
QString AggiornaPasswordDb(dao::Database& db);
// On DbInstall: stores typed (unpadded); an empty text stores no password. Returns the new PassDb.
QString ImpostaPassDb(const QString& typed);
bool VerificaPassDb(const QString& typed);
void TogliPassDb();
