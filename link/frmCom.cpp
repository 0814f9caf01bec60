/*
 * Runs the programmer's serial link through one lazily created instance. Carica creates
 * Comunicazione and starts a one-shot timer. The timer's handler reads the COM setting, applies
 * 4800,N,8,1, opens the port and records the outcome in AvvioCompletato and PortaAperta. Scarica
 * closes the port. InviaPac frames a request, sends it and waits for one 18-byte reply, retrying
 * on failure; the query methods build on it to read the memory type, the installation number and
 * the header.
 */
#include "link/frmCom.h"

#include "core/BasLingua.h"
#include "core/Conversioni.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "link/FormatoMemoria.h"
#include "link/Pacchetto.h"
#include "link/frmImpCom.h"
#include "platform/Causa.h"
#include "platform/ui/MsgBox.h"

#include <optional>

namespace {

constexpr int TentativiScambio = 3;
constexpr int AttesaMs = 300;
constexpr int AttesaChiaveMs = 1000;  // virtual-code key commands "05.."
// Digits 2-5 of a request hold the header address that the reply is compared with (0000, 0010 or
// 0006).
const QString RichiestaTipoMemoria = QStringLiteral("010000000000000000");
const QString RichiestaNumero = QStringLiteral("020010000000000000");
const QString RichiestaTestata = QStringLiteral("020000000000000000");
const QString RichiestaTestata2 = QStringLiteral("020006000000000000");

// Why the port did not open, as the user can act on it: a device another program holds, one that
// is not there, one that is not a serial port, or what the device answered (no permission, no
// device behind its name, an input/output error, ...), naming the device.
QString portaNonAperta(const comm::SerialControl& porta)
{
    switch (porta.openFailure()) {
    case comm::OpenFailure::InUse:
        return msgPortaComTenuta.arg(porta.device()) + QStringLiteral("\r\n\r\n") + msgPortaComGiaAperta;
    case comm::OpenFailure::NoDevice:
        return msgPortaComAssente.arg(porta.device());
    case comm::OpenFailure::System:
        return msgPortaComNonApribile.arg(porta.device(), platform::CausaDispositivo(porta.systemError()));
    case comm::OpenFailure::NotSerial:
        return msgPortaComNonApribile.arg(porta.device(), msgNonPortaSeriale);
    default:
        return msgPortaComNonApribile.arg(porta.device(), porta.errorString());
    }
}

}  // namespace

frmCom::frmCom()
{
    tmrAvvio.setInterval(10);
    connect(&tmrAvvio, &ui::Timer::tick, this, &frmCom::tmrAvvio_Timer);
}

void frmCom::Carica()
{
    // Only the first load creates the instance; Scarica leaves it alive, so later loads reuse it.
    if (!Comunicazione)
        Comunicazione = decltype(Comunicazione)(new frmCom, [](frmCom* finestra) { delete finestra; });
    // A second Carica while loaded does not restart the timer, so the port is not opened again.
    if (Comunicazione->caricato_)
        return;
    Comunicazione->caricato_ = true;
    Comunicazione->tmrAvvio.setEnabled(true);
}

void frmCom::Collega()
{
    CaricaComunicazione = &frmCom::Carica;
    ScaricaComunicazione = &frmCom::Scarica;
}

void frmCom::Scarica()
{
    if (!Comunicazione || !Comunicazione->caricato_)
        return;
    // The timer is stopped first so that a pending start-up cannot reopen the port after it is
    // closed.
    Comunicazione->tmrAvvio.setEnabled(false);
    Comunicazione->ComPalm.close();
    Comunicazione->caricato_ = false;
}

void frmCom::tmrAvvio_Timer()
{
    // The timer is stopped at once, so it fires only once per load.
    tmrAvvio.setEnabled(false);
    std::optional<int16_t> numero;
    try {
        numero = LeggiSetupIntero(QStringLiteral("COM"));
    } catch (const std::exception&) {
        // an unreadable setting is refused like a bad port number
    }
    // A number of 0 or less means no port was chosen. The settings open without AvvioCompletato
    // being set, unlike the other refusals.
    if (numero && *numero <= 0) {
        ui::MsgBox(msgPortaNonSelezionata, ui::Buttons::OK, ui::Icon::Exclamation);
        frmImpCom::Mostra();
        return;
    }
    // A missing or unreadable setting, a number the port rejects, or rejected settings all give
    // the same invalid-port message.
    if (!numero || !ComPalm.setPortNumber(*numero) || !ComPalm.setSettings(QStringLiteral("4800,N,8,1"))) {
        ui::MsgBox(msgPortaNonValida, ui::Buttons::OK, ui::Icon::Exclamation);
        AvvioCompletato = true;
        frmImpCom::Mostra();
        return;
    }
    // On failure PortaAperta is cleared, and the message names the device and the cause.
    if (!ComPalm.open()) {
        ui::MsgBox(portaNonAperta(ComPalm), ui::Buttons::OK, ui::Icon::Critical);
        AvvioCompletato = true;
        PortaAperta = false;
        return;
    }
    PortaAperta = true;
    AvvioCompletato = true;
}

QString frmCom::InviaPac(const QString& TxStr)
{
    if (!ComPalm.isOpen())
        return QString();
    // Commands beginning "05" wait 1000 ms per try instead of 300.
    const int attesaMs = TxStr.startsWith(QLatin1String("05")) ? AttesaChiaveMs : AttesaMs;
    const QByteArray frame = CodificaPac(TxStr);
    for (int prova = 0; prova < TentativiScambio; ++prova) {
        // Stale input is discarded before each write, so a late reply to an earlier request is not
        // taken for this one.
        ComPalm.discardInput();
        ComPalm.write(frame);
        const QByteArray risposta = ComPalm.collect(ByteFrame, attesaMs);
        // Anything other than exactly 18 bytes counts as a failed try.
        if (risposta.size() != ByteFrame)
            continue;
        const QString pacchetto = DecodificaPac(risposta);
        // A frame whose pairs disagree, or a reply beginning "08", is retried like silence.
        if (!pacchetto.isEmpty() && !pacchetto.startsWith(QLatin1String("08")))
            return pacchetto;
    }
    return QString();
}

int16_t frmCom::MemoryType()
{
    const QString risposta = InviaPac(RichiestaTipoMemoria);
    if (risposta.isEmpty())
        return -1;
    // The type sits in the fourth reply byte (digits 6-7). Any value other than 01 or 02 means no
    // memory.
    const QString tipo = risposta.mid(6, 2);
    if (tipo == QLatin1String("01"))
        return Mem24LC16;
    if (tipo == QLatin1String("02"))
        return Mem24LC64;
    return 0;
}

EsitoNumero frmCom::InfodbMod(int32_t& ID, QString& DataMod)
{
    const QString risposta = InviaPac(RichiestaNumero);
    // A reply that does not echo address 0010 counts as no reply.
    if (risposta.isEmpty() || risposta.mid(2, 4) != IndNumeroInst) {
        ID = -1;
        return EsitoNumero::NessunaRisposta;
    }
    const int primoByte = Hex2Long(risposta.mid(6, 2));
    // The first stored byte decides the outcome before the full eight digits are read. FF means
    // the number was never written.
    if (primoByte == 0xFF) {
        ID = 0;
        return EsitoNumero::Assente;
    }
    if (primoByte >= 0x80) {  // beyond the 32-bit signed numbers the archive holds
        ID = -1;
        return EsitoNumero::NonValido;
    }
    ID = Hex2Long(risposta.mid(6, 8));
    DataMod.clear();
    return EsitoNumero::Letto;
}

EsitoTestata frmCom::InfoPalm(int16_t& Pointer, int16_t& NumUte, QString& StripStr, int16_t TipoMem)
{
    // Any TipoMem other than the two known types, including 0 and -1, is checked against the
    // 24LC64 capacity.
    const int capacita = TipoMem == Mem24LC16 || TipoMem == Mem24LC64 ? CapacitaLocazioni(TipoMem)
                                                                       : CapacitaLocazioni(Mem24LC64);
    // Up to three exchanges until one begins with the expected prefix; "" at an empty reply.
    const auto leggi = [this](const QString& richiesta, const QString& prefisso) {
        for (int prova = 0; prova < TentativiScambio; ++prova) {
            const QString risposta = InviaPac(richiesta);
            if (risposta.isEmpty() || risposta.startsWith(prefisso))
                return risposta;
        }
        return QString();
    };

    const QString blocco1 = leggi(RichiestaTestata, QStringLiteral("0A0000"));
    if (blocco1.isEmpty()) {
        NumUte = -1;
        return EsitoTestata::NessunaRisposta;
    }
    // Reply digits 6-9 hold NumLoc, 10-13 hold NumCod, and 14-17 hold the first four strip digits.
    const int numLoc = Hex2Long(blocco1.mid(6, 4));
    const int numCod = Hex2Long(blocco1.mid(10, 4));
    // Counts above the capacity, as in a never-written header, zero both outputs, while StripStr
    // is still filled.
    const bool inizializzata = numLoc <= capacita && numCod <= capacita;
    Pointer = inizializzata ? static_cast<int16_t>(numCod) : 0;
    StripStr = blocco1.mid(14, 4);

    const QString blocco2 = leggi(RichiestaTestata2, QStringLiteral("0A0006"));
    if (blocco2.isEmpty()) {
        NumUte = -1;
        return EsitoTestata::NessunaRisposta;
    }
    // Digits 6-17 of the second reply complete the strip to 16 digits.
    StripStr += blocco2.right(12);
    // NumUte is set only after both blocks arrive. If the second block fails, Pointer and StripStr
    // already hold the first block's values.
    NumUte = inizializzata ? static_cast<int16_t>(numLoc) : 0;
    return inizializzata ? EsitoTestata::Letta : EsitoTestata::NonInizializzata;
}
