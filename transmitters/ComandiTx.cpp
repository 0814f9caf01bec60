#include "transmitters/ComandiTx.h"

#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Conversioni.h"
#include "link/SessioneProgresso.h"
#include "link/Trasferimento.h"
#include "platform/Error.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"
#include "transmitters/ComandiChiave.h"
#include "transmitters/RiportoTx.h"
#include "transmitters/frmCreaTx.h"
#include "transmitters/frmMessVirt.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <optional>

namespace {

// Keeps the window disabled while a result is carried and enables it on every way out. The
// carrying lets events run after each installation: meanwhile it counts as an operation in progress,
// so the main window's closing waits for its end.
class Occupa {
public:
    Occupa(ui::ChildWindow* finestra, bool& flag) : finestra_(finestra), flag_(flag)
    {
        flag_ = true;
        if (finestra_)
            finestra_->setFormEnabled(false);
    }
    ~Occupa()
    {
        flag_ = false;
        if (finestra_)
            finestra_->setFormEnabled(true);
    }
    Occupa(const Occupa&) = delete;
    Occupa& operator=(const Occupa&) = delete;

private:
    QPointer<ui::ChildWindow> finestra_;
    bool& flag_;
    TrasferimentoInCorso occupato_;
};

// The notice over the window while the installations are updated.
class AvvisoAggiornamento {
public:
    explicit AvvisoAggiornamento(ui::ChildWindow* finestra) { frmMessVirt::Mostra(finestra, msgAggiornamentoInCorso); }
    ~AvvisoAggiornamento() { frmMessVirt::Chiudi(); }
    AvvisoAggiornamento(const AvvisoAggiornamento&) = delete;
    AvvisoAggiornamento& operator=(const AvvisoAggiornamento&) = delete;
};

}  // namespace

ComandiTx::ComandiTx(OspiteTx ospite) : ospite_(std::move(ospite)) {}

ComandiTx::~ComandiTx()
{
    if (objCreaTx)
        objCreaTx->Unload();  // the window goes: its dialog goes with it, reporting nothing
}

void ComandiTx::cmdAddTx_Click()
{
    if (Occupato())
        return;
    const int32_t idKey = LeggiIdKey();
    if (idKey == -1) {
        ui::MsgBox(msgProblemiCollegamento, ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    if (idKey == 0) {
        ui::MsgBox(msgNessunaChiave, ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    const QString testo = ospite_.rigaCorrente()->text(QStringLiteral("CodTrasm"));
    if (ui::MsgBox(msgProgrammaVirtuale1 + testo + QStringLiteral("\r\n") + msgProgrammaVirtuale2, ui::Buttons::YesNo,
                   ui::Icon::Exclamation) != ui::Answer::Yes)
        return;
    const int32_t codice = CodiceDi(testo);
    const QString stato = StatoCodKey(codice);
    if (stato.isEmpty()) {
        ChiaveSenzaStato(codice);
    } else if (stato == QLatin1String("0")) {
        ui::MsgBox(msgCodiceNonRiservato, ui::Buttons::OK, ui::Icon::Exclamation);
    } else if (stato == QLatin1String("2")) {
        // The archive catches up with the key; the working copy's cleared marks need no saving.
        ui::MsgBox(msgCodiceGiaProgrammato, ui::Buttons::OK, ui::Icon::Exclamation);
        Occupa occupa(ospite_.finestra, riporto_);
        const TxInSospeso tx = InSospeso(1, codice);
        Annota(tx);
        CodVirtProgrammato(tx);
    } else if (PrimaDiProgrammare(codice)) {
        Apri(1, codice, idKey);
    }
}

// No valid state from the key: another key, or a key that cannot be read.
void ComandiTx::ChiaveSenzaStato(int32_t codice)
{
    if (ospite_.vista) {
        const int32_t inizio = LeggiCodInizioKey();
        const int32_t fine = LeggiCodFineKey();
        if (inizio == -1 || fine == -1 || (codice >= inizio && codice <= fine)) {
            ui::MsgBox(msgProblemiChiave, ui::Buttons::OK, ui::Icon::Critical);
            return;
        }
    }
    ui::MsgBox(msgChiaveSenzaCodice, ui::Buttons::OK, ui::Icon::Exclamation);
}

void ComandiTx::cmdSostTx_Click()
{
    if (Occupato())
        return;
    const QString testo = ospite_.rigaCorrente()->text(QStringLiteral("CodTrasm"));
    if (testo == CodiceVuoto) {
        ui::MsgBox(msgSostCodiceNullo, ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    if (ui::MsgBox(msgSostituisciCodice1 + testo + msgSostituisciCodice2, ui::Buttons::YesNo, ui::Icon::Question) !=
        ui::Answer::Yes)
        return;
    if (!PrimaDiProgrammare(CodiceDi(testo)))
        return;
    codiceSostituito_ = testo;
    Apri(0, CodiceDi(testo), 0);
}

// What is written down and can now be finished is finished first, in the window's working copy too:
// a carrying that a later one concerns must not be finished over it. What still stands is said in
// one box, with the refusal when one still left short concerns the code, or the note cannot take
// the new transmitter.
bool ComandiTx::PrimaDiProgrammare(int32_t codice)
{
    Occupa occupa(ospite_.finestra, riporto_);
    EsitoCompletamento completamento;
    try {
        completamento = CompletaTxInSospeso(
            {.diciIncompleti = false,
             .finestra = ospite_.finestra,
             .copia = {.db = ospite_.copiaLavoro(), .tipoMem = ospite_.tipoMem(), .cambiata = ospite_.aggiorna}});
    } catch (const std::exception& e) {
        ui::MostraErrore(e, msgTxNonAnnotabile, ui::Icon::Critical);
        return false;
    }
    const QString motivo = MotivoPerNonProgrammare(codice);
    MostraIncompleti(completamento, motivo);
    return motivo.isEmpty();
}

void ComandiTx::Annota(const TxInSospeso& tx)
{
    try {
        AnnotaInSospeso(tx);
    } catch (const std::exception& e) {
        // Written down again, or said not to be, once the carrying ends (RiportaNellArchivio).
        qWarning("the programmed transmitter could not be written down: %s", qUtf8Printable(platform::Descrizione(e)));
    }
}

void ComandiTx::Apri(int16_t modo, int32_t codice, int32_t idVirt)
{
    objCreaTx = new frmCreaTx;
    objCreaTx->OldTx = codice;
    objCreaTx->Modo = modo;
    objCreaTx->IdVirt = idVirt;
    objCreaTx->Record = ospite_.perCodice();
    objCreaTx->MotivoPerNonProgrammare = ::MotivoPerNonProgrammare;
    // Written down as soon as the programmer reports it: a stop of the program before the carrying
    // has ended leaves it to the next start.
    connect(objCreaTx, &frmCreaTx::Programmato, this,
            [this, dialogo = objCreaTx.data()] { Annota(InSospeso(dialogo->Modo, dialogo->NewTx())); });
    connect(objCreaTx, &frmCreaTx::Chiudi, this,
            [this, dialogo = objCreaTx.data()](int16_t esito, int16_t modo, int32_t nuovo, int16_t, int16_t, int16_t, int16_t) {
                ui::Protetto([&] { objCreaTx_Chiudi(esito, modo, nuovo, dialogo->ProgrammatoDopoArresto()); });
            });
    objCreaTx->Load();  // its size is known once it is loaded
    objCreaTx->place(ui::ThirdDown(ospite_.finestra->windowRect(), objCreaTx->windowSize()));
    objCreaTx->Show();
    ospite_.finestra->setFormEnabled(false);
}

// The window stays disabled until the result is carried: no save, cancel or new programming can
// reach the files being changed.
// A transmitter programmed after the user chose to stop was never shown as a success: once it is
// carried, the user is told what and where, before the program ends.
void ComandiTx::objCreaTx_Chiudi(int16_t esito, int16_t modo, int32_t nuovo, bool dopoArresto)
{
    objCreaTx = nullptr;
    Occupa occupa(ospite_.finestra, riporto_);
    if (esito == 0)
        return;
    ospite_.segnaModificato();  // first: whatever stops the carrying, leaving the window asks
    if (!ospite_.vista)
        QCoreApplication::processEvents();
    const TxInSospeso tx = InSospeso(modo, nuovo);
    const EsitoRiporto riporto = modo == 1 ? CodVirtProgrammato(tx) : ospite_.vista ? SostituisciCodice(tx) : SostituisciDaLista(tx);
    ospite_.carryFatto(modo, nuovo);
    if (dopoArresto)  // what was carried, as the box before it told
        ui::MsgBox((riporto.falliti.isEmpty() ? msgTxProgrammatoDopoArresto : msgTxProgrammatoDopoArrestoParziale)
                       .arg(QString::number(nuovo), ospite_.finestra->windowTitle()),
                   ui::Buttons::OK, ui::Icon::Information);
}

TxInSospeso ComandiTx::InSospeso(int16_t modo, int32_t nuovo) const
{
    if (modo == 1)
        return {.tipo = TxInSospeso::Tipo::Virtuale, .daLista = !ospite_.vista, .vecchio = QString::number(nuovo), .nuovo = 0};
    return {.tipo = TxInSospeso::Tipo::Sostituzione, .daLista = !ospite_.vista, .vecchio = codiceSostituito_, .nuovo = nuovo};
}

// From the view: every row of the old code, in the working copy as in every 24LC64 installation,
// so that saving the view keeps the replacement; then the installers' list in place.
EsitoRiporto ComandiTx::SostituisciCodice(const TxInSospeso& tx)
{
    SostituisciRighe(*ospite_.copiaLavoro(), tx.nuovo, QString::number(CodiceDi(tx.vecchio)));
    ospite_.aggiorna();
    const EsitoRiporto esito = RiportaNellArchivio(tx, false);
    MostraEsitoRiporto(tx, esito);
    return esito;
}

// From the installers' list: its selected row, shown at once; the list's own file in place too
// (a later ANNULLA of the working copy must not bring the old code back into the installations at
// the next SALVA), and the installers' rows of every 24LC64 installation.
EsitoRiporto ComandiTx::SostituisciDaLista(const TxInSospeso& tx)
{
    SostituisciRigaCorrente(*ospite_.rigaCorrente(), tx.nuovo);
    ospite_.aggiorna();
    std::optional<SessioneProgresso> sessione;
    const EsitoRiporto esito =
        RiportaNellArchivio(tx, false,
                            {.inizia =
                                 [&](int voci) {
                                     sessione.emplace(ospite_.finestra, capSostituzioneCodiceInst,
                                                      SessioneProgresso::Opzioni{.fermabile = false});
                                     sessione->Inizia(voci);
                                 },
                             .avanza = [&] { sessione->Avanza(); }});
    sessione.reset();
    MostraEsitoRiporto(tx, esito);
    return esito;
}

EsitoRiporto ComandiTx::CodVirtProgrammato(const TxInSospeso& tx)
{
    EsitoRiporto esito;
    {
        AvvisoAggiornamento avviso(ospite_.finestra);
        TogliMarcaVirtuale(*ospite_.copiaLavoro(), CodiceDi(tx.vecchio));
        ospite_.aggiorna();
        // DatiMan.pgm from either window, as a replacement reaches it: the installers' list's
        // ANNULLA must not leave its file holding a replaced code still marked virtual.
        esito = RiportaNellArchivio(tx, false);
    }
    MostraEsitoRiporto(tx, esito);
    return esito;
}
