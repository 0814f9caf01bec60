#pragma once
// The cause of a failure in the user's words. A system error number, a database engine result or
// a printing system status becomes, for the causes a user can act on, the program's own words in
// the user's language, alone; any other cause is the system's text as it stands. Files, the
// database layer and the printer word their causes here.
//
//   throw os::FileError(QStringLiteral("'%1': %2").arg(path, platform::CausaSistema(errno)));
//   // "'…/Setup.ini': le disque est plein"
#include <QString>

namespace platform {

enum class Causa {
    DiscoPieno,              // no space left, or the file may not grow
    Permesso,                // the user may not read or write there
    SolaLettura,             // the file, its folder or its disk is read-only
    InUso,                   // another program holds the file
    NonTrovato,              // the file or its folder is not there
    Cartella,                // a folder stands where a file should be
    ErroreDisco,             // the disk answers a read or a write with an input/output error
    Danneggiato,             // a database file that is damaged or has another file password
    StampaNonAttiva,         // the printing system does not answer
    NessunaStampante,        // no printer is installed
    StampanteNonAccetta,     // the printer's queue does not accept documents
    StampanteRimossa,        // the printer is no longer installed
    DocumentoNonStampabile,  // the printer cannot print a document of that kind
    DocumentoTroppoGrande,   // the document is larger than the printing system takes
    LimiteStampe,            // a print quota, or the number of documents waiting, is at its limit
    StampaOccupata,          // the printing system is busy for now
    StampaAnnullata,         // the job was cancelled in the printing system while it was sent
    NessunDispositivo,       // no device answers behind a device's name (none connected, or it went)
    ErroreDispositivo        // a device answers its opening with an input/output error
};

// The program's words for a cause, in the user's language (set with the language; Italian until then).
void ImpostaTestoCausa(Causa causa, const QString& testo);
QString TestoCausa(Causa causa);

// A failed system call's error number (errno).
QString CausaSistema(int numeroErrore);
// A device's error number at its opening (a serial port): the causes a device gives, in the
// program's words; any other as CausaSistema.
QString CausaDispositivo(int numeroErrore);
// A database engine's result code, with the system error behind it (0: none) and the engine's text.
QString CausaMotore(int risultato, int numeroErrore, const QString& testoMotore);
// A printing system's status (an IPP status) with its text: for a status a user can meet, the
// program's words alone; for any other, the printing system's text.
QString CausaStampa(int stato, const QString& testoStampa);

}  // namespace platform
