#include "platform/Causa.h"

#include <QHash>
#include <cerrno>
#include <cstring>
#include <cups/ipp.h>
#include <optional>
#include <sqlcipher/sqlite3.h>

namespace platform {

namespace {

QHash<Causa, QString>& testi()
{
    static QHash<Causa, QString> perCausa{
        {Causa::DiscoPieno, QStringLiteral("il disco è pieno")},
        {Causa::Permesso, QStringLiteral("accesso negato: mancano i permessi necessari")},
        {Causa::SolaLettura, QStringLiteral("il file o la sua cartella è di sola lettura")},
        {Causa::InUso, QStringLiteral("il file è in uso da un altro programma: riprovare quando l'altro programma lo ha rilasciato")},
        {Causa::NonTrovato, QStringLiteral("file o cartella non trovati")},
        {Causa::Cartella, QStringLiteral("al posto del file c'è una cartella")},
        {Causa::ErroreDisco, QStringLiteral("il disco risponde con un errore di ingresso/uscita: il disco può essere guasto o scollegato")},
        {Causa::Danneggiato, QStringLiteral("il file è danneggiato o non è stato scritto con la password dei file di questo programma")},
        {Causa::StampaNonAttiva, QStringLiteral("il sistema di stampa non risponde")},
        {Causa::NessunaStampante, QStringLiteral("nessuna stampante installata")},
        {Causa::StampanteNonAccetta, QStringLiteral("la stampante non accetta documenti: va riattivata nelle impostazioni di stampa del sistema")},
        {Causa::StampanteRimossa, QStringLiteral("la stampante non è più installata")},
        {Causa::DocumentoNonStampabile, QStringLiteral("la stampante non può stampare documenti di questo tipo")},
        {Causa::DocumentoTroppoGrande, QStringLiteral("il documento è più grande di quanto il sistema di stampa accetti")},
        {Causa::LimiteStampe, QStringLiteral("il sistema di stampa non accetta altri documenti: è raggiunta la quota di stampe consentita o il numero massimo di documenti in attesa")},
        {Causa::StampaOccupata, QStringLiteral("il sistema di stampa è occupato: riprovare tra poco")},
        {Causa::StampaAnnullata, QStringLiteral("il lavoro di stampa è stato annullato nel sistema di stampa")},
        {Causa::NessunDispositivo, QStringLiteral("nessun dispositivo risponde a questo nome: non è collegato o è stato scollegato")},
        {Causa::ErroreDispositivo, QStringLiteral("il dispositivo risponde con un errore di ingresso/uscita: dietro la porta non c'è hardware, oppure il dispositivo è guasto o è stato scollegato")},
    };
    return perCausa;
}

std::optional<Causa> causaDiErrno(int numeroErrore)
{
    switch (numeroErrore) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Causa::DiscoPieno;
    case EACCES:
    case EPERM:
        return Causa::Permesso;
    case EROFS:
        return Causa::SolaLettura;
    case EBUSY:
    case ETXTBSY:
        return Causa::InUso;
    case ENOENT:
    case ENOTDIR:
        return Causa::NonTrovato;
    case EISDIR:
    case ENOTEMPTY:  // a file deleted where a folder with files in it stands
        return Causa::Cartella;
    case EIO:
        return Causa::ErroreDisco;
    default:
        return std::nullopt;
    }
}

std::optional<Causa> causaDiDispositivo(int numeroErrore)
{
    switch (numeroErrore) {
    case ENXIO:  // also a terminal asked for by a program that has none
        return Causa::NessunDispositivo;
    case EIO:
        return Causa::ErroreDispositivo;
    default:
        return causaDiErrno(numeroErrore);
    }
}

std::optional<Causa> causaDiMotore(int risultato, int numeroErrore)
{
    switch (risultato & 0xff) {
    case SQLITE_FULL:
        return Causa::DiscoPieno;
    case SQLITE_READONLY:
        return Causa::SolaLettura;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Causa::Permesso;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Causa::InUso;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return Causa::Danneggiato;
    case SQLITE_IOERR:
        // A journal the engine may not delete after rolling it back: the folder refuses changes.
        if (risultato == SQLITE_IOERR_DELETE && (numeroErrore == EACCES || numeroErrore == EPERM || numeroErrore == EROFS))
            return Causa::SolaLettura;
        // A read or a write the disk did not do, whether or not the system gave its reason.
        return causaDiErrno(numeroErrore).value_or(Causa::ErroreDisco);
    case SQLITE_CANTOPEN:
        return causaDiErrno(numeroErrore);
    default:
        return std::nullopt;
    }
}

std::optional<Causa> causaDiStampa(int stato)
{
    switch (stato) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
    case IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED:
        return Causa::StampanteNonAccetta;
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_GONE:
        return Causa::StampanteRimossa;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
    case IPP_STATUS_ERROR_ACCOUNT_INFO_NEEDED:
    case IPP_STATUS_ERROR_ACCOUNT_CLOSED:
    case IPP_STATUS_ERROR_ACCOUNT_AUTHORIZATION_FAILED:
    case IPP_STATUS_ERROR_CUPS_ACCOUNT_INFO_NEEDED:
    case IPP_STATUS_ERROR_CUPS_ACCOUNT_CLOSED:
    case IPP_STATUS_ERROR_CUPS_ACCOUNT_AUTHORIZATION_FAILED:
        return Causa::Permesso;
    case IPP_STATUS_ERROR_NOT_POSSIBLE:  // the scheduler's "Quota limit reached." and "Too many active jobs."
    case IPP_STATUS_ERROR_ACCOUNT_LIMIT_REACHED:
    case IPP_STATUS_ERROR_CUPS_ACCOUNT_LIMIT_REACHED:
    case IPP_STATUS_ERROR_TOO_MANY_JOBS:
    case IPP_STATUS_ERROR_TOO_MANY_DOCUMENTS:
        return Causa::LimiteStampe;
    case IPP_STATUS_ERROR_BUSY:
    case IPP_STATUS_ERROR_TEMPORARY:
    case IPP_STATUS_ERROR_TIMEOUT:
        return Causa::StampaOccupata;
    case IPP_STATUS_ERROR_JOB_CANCELED:
        return Causa::StampaAnnullata;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:  // also a scheduler that cannot be reached at all
        return Causa::StampaNonAttiva;
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_ERROR:
    case IPP_STATUS_ERROR_DOCUMENT_UNPRINTABLE:
        return Causa::DocumentoNonStampabile;
    case IPP_STATUS_ERROR_REQUEST_ENTITY:
    case IPP_STATUS_ERROR_REQUEST_VALUE:  // what the library makes of the scheduler's HTTP "too large"
        return Causa::DocumentoTroppoGrande;
    default:
        return std::nullopt;
    }
}

// The program's words alone where it has words for the cause: the system's text, in English,
// would only repeat them, or mislead. The system's text for a cause it has no words of its own for.
QString parole(std::optional<Causa> causa, const QString& testoSistema)
{
    return causa ? TestoCausa(*causa) : testoSistema;
}

QString testoDelSistema(int numeroErrore) { return QString::fromLocal8Bit(std::strerror(numeroErrore)); }

}  // namespace

void ImpostaTestoCausa(Causa causa, const QString& testo) { testi()[causa] = testo; }

QString TestoCausa(Causa causa) { return testi().value(causa); }

QString CausaSistema(int numeroErrore)
{
    return parole(causaDiErrno(numeroErrore), testoDelSistema(numeroErrore));
}

QString CausaDispositivo(int numeroErrore)
{
    return parole(causaDiDispositivo(numeroErrore), testoDelSistema(numeroErrore));
}

QString CausaMotore(int risultato, int numeroErrore, const QString& testoMotore)
{
    return parole(causaDiMotore(risultato, numeroErrore), testoMotore);
}

QString CausaStampa(int stato, const QString& testoStampa)
{
    // The scheduler's text is English whatever the user's language, and for a stopped scheduler
    // it is a misleading "Bad file descriptor": the program's words say all there is to act on.
    return parole(causaDiStampa(stato), testoStampa);
}

}  // namespace platform
