/*
 * Resets and releases the program-wide state. It closes the key list and archive databases, drops
 * the transport window and restores each setting to its start value. It also holds the data
 * folder's lock in a pointer private to this file.
 */
#include "core/Globali.h"

#include "platform/dao/Dao.h"
#include "platform/os/FileLock.h"

namespace {

std::unique_ptr<os::FileLock> bloccoDati;

template <class Puntatore>
void chiudi(Puntatore& oggetto)
{
    // A close that throws is swallowed, and reset still runs, so the pointer is empty afterwards
    // either way.
    try {
        if (oggetto)
            oggetto->close();
    } catch (const std::exception&) {
        // what could not close cleanly is let go all the same
    }
    oggetto.reset();
}

}  // namespace

void ChiudiListaVirtuali()
{
    chiudi(RsLstVirt);
    chiudi(DbLstVirt);
}

void ChiudiLstInstall() { chiudi(DbInstall); }

void AzzeraStato()
{
    ChiudiListaVirtuali();
    ChiudiLstInstall();
    Comunicazione.reset();
    CaricaComunicazione = nullptr;
    ScaricaComunicazione = nullptr;
    AvvioCompletato = false;
    DirDati.clear();
    FilePass.clear();
    Lingua = 0;
    Stampante = -1;
    CampiObbl = CampiObblPredefiniti;
    PassDb.clear();
    PassAttiva = false;
    PinSessione.clear();
    ManutScaduta = false;
    PortaAperta = false;
    bloccoDati.reset();  // last: the files are let go
}

bool BloccaCartellaDati()
{
    // Any lock taken before is let go first, so a failed take leaves no lock held and the result
    // is false.
    bloccoDati.reset();
    bloccoDati = os::FileLock::take(DirDati + QLatin1Char('/') + FileBloccoDati);
    return bloccoDati != nullptr;
}

void ImpostaPinSessione(const QString& pin) { PinSessione = pin; }
