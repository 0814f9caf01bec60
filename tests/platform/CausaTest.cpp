// The causes of failures a user can act on, in the program's words and the user's language alone,
// without the system's English after them; any other cause keeps the system's text.
#include "core/BasLingua.h"
#include "platform/Causa.h"

#include <cerrno>
#include <cstring>
#include <cups/ipp.h>
#include <functional>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

using namespace platform;

namespace {

// Returns the system's own text for an error number, decoded from the local encoding. This is what
// a cause without words of its own is expected to return.
QString sistema(int numeroErrore) { return QString::fromLocal8Bit(std::strerror(numeroErrore)); }

// One case: a description shown when the case fails, the call that produces the text, and the text
// expected.
struct CasoCausa {
    const char* caso;
    std::function<QString()> causa;
    QString atteso;  // in French
};

}  // namespace

// CausaDispositivo words EIO for a device behind a port rather than for a disk, and ENXIO for a
// name no device answers. Its EACCES reads as a file's does.
TEST(Causa, WhatAUserCanActOnIsSaidInTheirLanguageAloneWithoutTheSystemsEnglish)
{
    // Selects language 3, whose texts the cases below give in French.
    ImpostaLingua(3);
    // Several causes share one text: a full disk, a file too large and the engine's full database
    // all read as plein.
    const QString plein = "le disque est plein", refuse = "accès refusé : les autorisations nécessaires manquent",
                  lecture = "le fichier ou son dossier est en lecture seule",
                  utilise = "le fichier est utilisé par un autre programme : réessayer quand l'autre programme l'aura libéré",
                  introuvable = "fichier ou dossier introuvable",
                  disque = "le disque répond par une erreur d'entrée/sortie : le disque est peut-être défectueux ou débranché",
                  dossier = "un dossier se trouve à la place du fichier";
    // CausaMotore takes the engine's result code, the system's error number behind it (0 when
    // none) and the engine's message. In these cases a given number sets the text, as ENOSPC under
    // SQLITE_IOERR_WRITE reads as a full disk. With 0 the engine's code sets it, as
    // SQLITE_IOERR_SHORT_READ reads as a failing disk.
    const CasoCausa casi[] = {
        {"a full disk", [] { return CausaSistema(ENOSPC); }, plein},
        {"a file too large", [] { return CausaSistema(EFBIG); }, plein},
        {"a full disk under the engine", [] { return CausaMotore(SQLITE_FULL, 0, "database or disk is full"); }, plein},
        {"a disk that fills as the engine writes",
         [] { return CausaMotore(SQLITE_IOERR_WRITE, ENOSPC, "disk I/O error"); }, plein},
        {"no permission", [] { return CausaSistema(EACCES); }, refuse},
        {"a read-only disk", [] { return CausaSistema(EROFS); }, lecture},
        {"a journal the engine cannot make on a read-only disk",
         [] { return CausaMotore(SQLITE_CANTOPEN, EROFS, "unable to open database file"); }, lecture},
        {"a read-only database to roll back",
         [] { return CausaMotore(SQLITE_READONLY_ROLLBACK, 0, "attempt to write a readonly database"); }, lecture},
        {"a file another program holds", [] { return CausaMotore(SQLITE_BUSY, 0, "database is locked"); }, utilise},
        {"a file that is not there", [] { return CausaSistema(ENOENT); }, introuvable},
        {"a damaged database", [] { return CausaMotore(SQLITE_NOTADB, 0, "file is not a database"); },
         "le fichier est endommagé ou n'a pas été écrit avec le mot de passe des fichiers de ce programme"},
        {"a disk that fails under a file", [] { return CausaSistema(EIO); }, disque},
        {"a disk that fails as the engine writes", [] { return CausaMotore(SQLITE_IOERR_WRITE, EIO, "disk I/O error"); }, disque},
        {"a read of the engine's that the system gave no reason for",
         [] { return CausaMotore(SQLITE_IOERR_SHORT_READ, 0, "disk I/O error"); }, disque},
        {"a file deleted where a folder with files in it stands", [] { return CausaSistema(ENOTEMPTY); }, dossier},
        {"another system error keeps the system's text", [] { return CausaSistema(EMFILE); }, sistema(EMFILE)},
        {"no device behind a device's name", [] { return CausaDispositivo(ENXIO); },
         "aucun périphérique ne répond à ce nom : il n'est pas branché, ou il a été débranché"},
        {"a device's input/output error", [] { return CausaDispositivo(EIO); },
         "le périphérique répond par une erreur d'entrée/sortie : il n'y a pas de matériel derrière le port, ou le "
         "périphérique est défectueux ou a été débranché"},
        {"a device the user may not open", [] { return CausaDispositivo(EACCES); }, refuse},
        {"another error of a device keeps the system's text", [] { return CausaDispositivo(ENOMEM); }, sistema(ENOMEM)},
    };
    // Each case's description goes with a failure, so the message names the case that failed.
    for (const CasoCausa& c : casi)
        EXPECT_EQ(c.causa(), c.atteso) << c.caso;
    // Back in language 1, the same causes come out in Italian. An engine fsync error with EIO
    // reads as the system's EIO does.
    ImpostaLingua(1);
    EXPECT_EQ(CausaSistema(ENOSPC), "il disco è pieno");
    EXPECT_EQ(CausaMotore(SQLITE_IOERR_FSYNC, EIO, "disk I/O error"),
              "il disco risponde con un errore di ingresso/uscita: il disco può essere guasto o scollegato");
    EXPECT_EQ(CausaSistema(ENOTEMPTY), "al posto del file c'è una cartella");
}

// Each status of the printing system that a user can meet, in the program's words alone: the
// scheduler's English (or a stopped scheduler's "Bad file descriptor") adds nothing to act on.
TEST(Causa, APrintingRefusalAUserCanMeetIsSaidInTheProgramsWordsAlone)
{
    // Selects language 4, whose texts the cases below give in German.
    ImpostaLingua(4);
    const QString gesperrt = "der Drucker nimmt keine Dokumente an: er muss in den Druckereinstellungen des Systems "
                             "wieder aktiviert werden",
                  entfernt = "der Drucker ist nicht mehr installiert",
                  verweigert = "Zugriff verweigert: die nötigen Berechtigungen fehlen",
                  still = "das Drucksystem antwortet nicht", art = "der Drucker kann Dokumente dieser Art nicht drucken",
                  gross = "das Dokument ist größer, als das Drucksystem annimmt",
                  grenze = "das Drucksystem nimmt keine weiteren Dokumente an: das Druckkontingent oder die Höchstzahl "
                           "wartender Dokumente ist erreicht",
                  belegt = "das Drucksystem ist ausgelastet: bitte gleich noch einmal versuchen",
                  abgebrochen = "der Druckauftrag wurde im Drucksystem abgebrochen";
    // One CUPS status, the text the scheduler sends with it, and the text expected.
    const struct {
        ipp_status_t stato;
        // Passed along with every status. Most cases expect words of the program's own whatever it
        // says; only the internal error is expected to return it as it is.
        const char* testoCups;
        QString atteso;  // in German
    } casi[] = {
        {IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS, "Destination \"Q\" is not accepting jobs.", gesperrt},
        {IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED, "Printer deactivated.", gesperrt},
        {IPP_STATUS_ERROR_NOT_FOUND, "The printer or class does not exist.", entfernt},
        {IPP_STATUS_ERROR_GONE, "Gone", entfernt},
        {IPP_STATUS_ERROR_FORBIDDEN, "Forbidden", verweigert},
        {IPP_STATUS_ERROR_NOT_AUTHENTICATED, "Unauthorized", verweigert},
        {IPP_STATUS_ERROR_NOT_AUTHORIZED, "Not authorized", verweigert},
        {IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED, "Authentication canceled", verweigert},
        {IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, "Bad file descriptor", still},
        {IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED, "Unsupported document-format", art},
        {IPP_STATUS_ERROR_DOCUMENT_FORMAT_ERROR, "Bad document", art},
        {IPP_STATUS_ERROR_DOCUMENT_UNPRINTABLE, "Unprintable", art},
        {IPP_STATUS_ERROR_REQUEST_ENTITY, "Request Entity Too Large", gross},
        {IPP_STATUS_ERROR_REQUEST_VALUE, "Request Entity Too Large", gross},
        {IPP_STATUS_ERROR_ACCOUNT_INFO_NEEDED, "client-error-account-info-needed", verweigert},
        {IPP_STATUS_ERROR_ACCOUNT_CLOSED, "client-error-account-closed", verweigert},
        {IPP_STATUS_ERROR_ACCOUNT_AUTHORIZATION_FAILED, "client-error-account-authorization-failed", verweigert},
        {IPP_STATUS_ERROR_CUPS_ACCOUNT_INFO_NEEDED, "cups-error-account-info-needed", verweigert},
        {IPP_STATUS_ERROR_CUPS_ACCOUNT_CLOSED, "cups-error-account-closed", verweigert},
        {IPP_STATUS_ERROR_CUPS_ACCOUNT_AUTHORIZATION_FAILED, "cups-error-account-authorization-failed", verweigert},
        {IPP_STATUS_ERROR_NOT_POSSIBLE, "Quota limit reached.", grenze},
        {IPP_STATUS_ERROR_NOT_POSSIBLE, "Too many active jobs.", grenze},
        {IPP_STATUS_ERROR_ACCOUNT_LIMIT_REACHED, "client-error-account-limit-reached", grenze},
        {IPP_STATUS_ERROR_CUPS_ACCOUNT_LIMIT_REACHED, "cups-error-account-limit-reached", grenze},
        {IPP_STATUS_ERROR_TOO_MANY_JOBS, "server-error-too-many-jobs", grenze},
        {IPP_STATUS_ERROR_TOO_MANY_DOCUMENTS, "server-error-too-many-documents", grenze},
        {IPP_STATUS_ERROR_BUSY, "server-error-busy", belegt},
        {IPP_STATUS_ERROR_TEMPORARY, "server-error-temporary-error", belegt},
        {IPP_STATUS_ERROR_TIMEOUT, "client-error-timeout", belegt},
        {IPP_STATUS_ERROR_JOB_CANCELED, "server-error-job-canceled", abgebrochen},
        {IPP_STATUS_ERROR_INTERNAL, "Broken pipe", "Broken pipe"},  // no words of its own: CUPS's text
    };
    // Several cases share a text, so ippErrorString puts the status's IPP name on a failure.
    for (const auto& c : casi)
        EXPECT_EQ(CausaStampa(c.stato, c.testoCups), c.atteso) << ippErrorString(c.stato);
    // Leaves the language at 1 once the German cases are done.
    ImpostaLingua(1);
}
