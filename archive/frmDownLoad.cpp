/*
 * Opens, edits and closes one installation's code list. The constructor builds the controls, and
 * Form_Load starts a 100 ms timer whose tick opens the installation, either directly or after
 * frmImpData answers with a new ID. InstallazioneAperta holds the working copy and the PIN check.
 * ScritturaMemoria writes the list to the memory and then calls back to reopen the copy. Lista,
 * the grid and the dialogs share the list, and stato_ holds the PIN, receiver keys and strip
 * through reference members. A step run through Protetto that fails unloads the editor, and
 * unloading releases the copy and raises Chiudi.
 */
#include "archive/frmDownLoad.h"

#include "archive/InstallazioneAperta.h"

#include "codelist/DisposizioneCliente.h"
#include "codelist/GrigliaCodici.h"
#include "codes/DialoghiCodici.h"
#include "core/BasLingua.h"
#include "core/FinestraPrincipale.h"
#include "core/Globali.h"
#include "link/DomandaConBox.h"
#include "link/Strip.h"
#include "link/Trasferimento.h"
#include "link/frmPIN.h"
#include "link/frmPinStrip.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"
#include "transfer/ImportaManutentori.h"
#include "transfer/frmImpData.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>


frmDownLoad::frmDownLoad()
{
    setSizeTwips(10065, 7290);
    setFixedBorder(true);
    setMovable(false);
    // txtDati[11] is the comments box, passed tenth with the customer fields; indices 9 and 10 go
    // to the memory row, showing free locations and memory type.
    CreaCampiCliente(this, {&lblID, &lblNome, &lblVia, &lblNum, &lblCap, &lblCitta, &lblProv, &lblPersona, &lblTel, &lblCommenti},
                     {&txtDati[0], &txtDati[1], &txtDati[2], &txtDati[3], &txtDati[4], &txtDati[5], &txtDati[6],
                      &txtDati[7], &txtDati[8], &txtDati[11]});
    CreaRigaMemoria(this, {&lblLocDisp, &lblTipoMem, &lblTastiRx}, {&txtDati[9], &txtDati[10]}, &txtTastiRx, txtDati);
    // The mark goes into the archive or the memory only with a save; it is no change of the list.
    connect(txtTastiRx, &CasellaTastiRx::Commutata, this, [this](const QString& tastiRx) { TastiRxInst = tastiRx; });
    cmdVisualComp = ui::AtTwips(new QPushButton(this), 8640, 360, 1095, 495);
    cmdVisualComp->hide();
    // The grid must exist before dialoghi, apertura_ and scrittura_, which take references to it
    // and to Lista.
    dbgrdDati = ui::AtTwips(new GrigliaCodici(this, Lista, RegoleGriglia::EditorInstallazione()), 0, 2160, 9975, 4455);
    dialoghi = new DialoghiCodici(*this, *dbgrdDati, Lista);
    apertura_ = std::make_unique<InstallazioneAperta>(*this, Lista, *dbgrdDati, *dialoghi);
    // After a write, the callback reopens the working copy through apertura_.
    scrittura_ = std::make_unique<ScritturaMemoria>(*this, *dbgrdDati, Lista, DomandaConBox,
                                                    [this] { apertura_->RiapriCopia(); });
    cmdChiudi = ui::AtTwips(new QPushButton(this), 0, 6660, 1095, 615);
    cmdSalva = ui::AtTwips(new QPushButton(this), 1140, 6660, 1095, 615);
    cmdSaveToDb = ui::AtTwips(new QPushButton(this), 2280, 6660, 1095, 615);
    cmdAddCod = ui::AtTwips(new QPushButton(this), 3420, 6660, 1095, 615);
    cmdElimCod = ui::AtTwips(new QPushButton(this), 4560, 6660, 1095, 615);
    cmdImpCod = ui::AtTwips(new QPushButton(this), 5700, 6660, 1095, 615);
    cmdImpMan = ui::AtTwips(new QPushButton(this), 6840, 6660, 1095, 615);
    cmdStrip = ui::AtTwips(new QPushButton(this), 7980, 6660, 1095, 615);
    // The warning label is made by the grid and tied to the free-locations box.
    lblMessage = dbgrdDati->CreaAvviso(9120, 6720, 855, 555, txtDati[9]);
    // endOpening runs even when the step failed, because Protetto returns after unloading, so it
    // always closes what beginOpening started.
    connect(&tmrShow, &ui::Timer::tick, this, [this] {
        Protetto([this] { tmrShow_Timer(); });
        endOpening();
    });
    connect(cmdChiudi, &QPushButton::clicked, this, &frmDownLoad::cmdChiudi_Click);
    connect(cmdSaveToDb, &QPushButton::clicked, this, &frmDownLoad::cmdSaveToDb_Click);
    connect(cmdSalva, &QPushButton::clicked, this, &frmDownLoad::cmdSalva_Click);
    connect(cmdAddCod, &QPushButton::clicked, this, [this] { dialoghi->ApriAddCod(); });
    connect(cmdElimCod, &QPushButton::clicked, this, [this] { dialoghi->ApriElimCod(); });
    connect(cmdImpCod, &QPushButton::clicked, this, [this] { dialoghi->ApriImpCod(ID); });
    connect(cmdImpMan, &QPushButton::clicked, this, [this] { cmdImpMan_Click(*this, *dbgrdDati, Lista); });
    connect(cmdStrip, &QPushButton::clicked, this, &frmDownLoad::cmdStrip_Click);
    connect(cmdVisualComp, &QPushButton::clicked, this, &frmDownLoad::cmdVisualComp_Click);
}

frmDownLoad::~frmDownLoad() = default;

// ---- frame ----

void frmDownLoad::Form_Load()
{
    place(ui::AtFractions(ui::HostArea(), windowSize(), 3, 3));
    CaricaLingua();
    // At open, no column is selected and none counts as copied.
    dbgrdDati->ColonnaSel = -1;
    dbgrdDati->ColonnaCopiata = false;
    beginOpening();
    tmrShow.setInterval(100);
    tmrShow.setEnabled(true);
}

void frmDownLoad::CaricaLingua()
{
    setWindowTitle(capTitoloModifica);
    DidascalieCliente({lblID, lblNome, lblVia, lblNum, lblCap, lblCitta, lblProv, lblPersona, lblTel, lblCommenti},
                      CaselleDiCliente(txtDati));
    DidascalieRigaMemoria(lblLocDisp, lblTipoMem, lblTastiRx);
    const std::pair<QPushButton*, const QString*> pulsanti[] = {
        {cmdChiudi, &capAnnulla},          {cmdSalva, &capSalvaSuPalmare},   {cmdSaveToDb, &capSalvaSuDatabase},
        {cmdAddCod, &capAggiungiCodici},   {cmdElimCod, &capEliminaCodici},  {cmdStrip, &capSetupStrip},
        {cmdImpCod, &capImportaCodici},    {cmdImpMan, &capImportaManutentori},
        {cmdVisualComp, &capVisualizzaCompatto}};
    for (const auto& [button, testo] : pulsanti)
        button->setText(*testo);
    dbgrdDati->Intestazioni();
}

void frmDownLoad::Protetto(const std::function<void()>& passo)
{
    // ui::Protetto reports the error and returns false, and the editor then unloads.
    if (!ui::Protetto(passo))
        Unload();
}

// ---- opening ----

void frmDownLoad::tmrShow_Timer()
{
    // The timer is disabled at its first tick, so the opening runs once.
    tmrShow.setEnabled(false);
    if (ID != 0) {
        ApriInstallazione();
        return;
    }
    TrasferimentoInCorso occupato;  // events run before the new installation's data are asked
    QApplication::processEvents();
    setFormEnabled(false);
    objImpData = new frmImpData;
    objImpData->ID = 0;
    objImpData->TipoMem = MemType;
    // Heard from before it loads: a dialog failing at load answers 0 at once.
    connect(objImpData, &frmImpData::Chiudi, this, [this](int16_t Modalita, int32_t nuovoId) {
        Protetto([&] { objImpData_Chiudi(Modalita, nuovoId); });
    });
    objImpData->place(ui::BelowTopCentred(windowRect(), objImpData->windowSize()));
    // The QPointer is null, or the dialog unloaded, if it failed while loading; in that case it
    // has already answered 0 and is not shown.
    if (objImpData && objImpData->isLoaded())
        objImpData->Show();
}

void frmDownLoad::objImpData_Chiudi(int16_t Modalita, int32_t nuovoId)
{
    TrasferimentoInCorso occupato;  // events run before the new installation opens
    if (objImpData)
        objImpData->Unload();
    QApplication::processEvents();
    setFormEnabled(true);
    // Any Modalita other than 1, such as a cancelled new installation, closes the editor with
    // nothing opened.
    if (Modalita != 1) {
        Unload();
        return;
    }
    ID = nuovoId;
    ApriInstallazione();
}

void frmDownLoad::ApriInstallazione()
{
    // An installation that cannot be opened unloads the editor.
    if (!apertura_->Apri(ID)) {
        Unload();
        return;
    }
    apertura_->MostraCliente(CaselleDiCliente(txtDati));
    // The comments text is kept for the compact view, which takes it with the customer data.
    Commenti = txtDati[11]->text();
    PinInst = apertura_->PinInst;
    TastiRxInst = apertura_->TastiRxInst;
    // Without a required PIN the list is shown at once; otherwise it is shown when the PIN window
    // answers.
    if (!apertura_->PinRichiesto()) {
        MostraDati();
        return;
    }
    objPIN = apertura_->ChiediPin(
        [this](int16_t Modo, int16_t Blocco) { Protetto([&] { objPIN_Chiudi(Modo, Blocco); }); });
}

// The opening lock's answer; the memory write's own PIN window answers to the write.
void frmDownLoad::objPIN_Chiudi(int16_t Modo, int16_t Blocco)
{
    setFormEnabled(true);
    // A Blocco other than 1 only gives the editor back. With 1, Modo 0 takes the ANNULLA path, and
    // any other Modo shows the list.
    if (Blocco != 1)
        return;
    if (Modo != 0)
        MostraDati();
    else
        cmdChiudi_Click();
}

void frmDownLoad::MostraDati()
{
    // MemType 1 gives 300 locations with "(24LC16)" and the compact-view button. Any other value
    // gives 1000 with "(24LC64)" and the receiver-keys box.
    const bool lc16 = MemType == 1;
    Lista.TipoMem = MemType;
    Lista.MaxLoc = lc16 ? 300 : 1000;
    dbgrdDati->Collega();
    txtDati[10]->setText(QString::number(Lista.MaxLoc) + capParolaCodici + (lc16 ? "(24LC16)" : "(24LC64)"));
    cmdVisualComp->setVisible(lc16);
    lblTastiRx->setVisible(!lc16);
    txtTastiRx->setVisible(!lc16);
    MostraLocazioniLibere();
    txtTastiRx->Mostra(TastiRxInst);
    const QString fileStrip = PercorsoStrip(ID);
    // A present, non-empty strip file is read; otherwise the strip database is created and the
    // default strip is saved into it.
    if (!os::missingOrEmpty(fileStrip)) {
        StripInst = StringaStrip(fileStrip);
    } else {
        CreaDbStrip(fileStrip);
        StripInst = StripDefault;
        SalvaStrip(fileStrip, StripInst);
    }
}

void frmDownLoad::MostraLocazioniLibere() { txtDati[9]->setText(QString::number(Lista.LocazioniLibere())); }

// ---- saving and closing ----

// The working copy replaces the archive file and the receiver-keys mark goes into the
// installation's row with it. A save that fails leaves the editor open, to try again or cancel.
void frmDownLoad::cmdSaveToDb_Click()
{
    if (apertura_->Salva(TastiRxInst, capSalvaSuDatabase))
        Unload();
}

void frmDownLoad::cmdChiudi_Click()
{
    // If the user declines the confirmation, the editor stays open with its working copy.
    if (!Lista.AbbandonoConfermato())
        return;
    // The working copy is dropped under Protetto, so a failure is shown before the unload.
    Protetto([this] { AbbandonaCopia(); });
    Unload();
}

void frmDownLoad::AbbandonaCopia() { apertura_->Abbandona(); }

bool frmDownLoad::Form_QueryUnload(ui::CloseReason reason)
{
    // A program-caused close skips both the transfer check and the confirmation.
    if (reason == ui::CloseReason::Program)
        return true;
    if (AvvisoTrasferimento::Istanza().Attivo())
        return false;  // the memory write works on the working copy: it ends first
    return Lista.AbbandonoConfermato();
}

void frmDownLoad::Form_Unload(ui::CloseReason reason)
{
    // ListaCodici decides from the close reason whether the working copy is dropped here.
    ListaCodici::AbbandonaAllaChiusura(reason, [this] { AbbandonaCopia(); });
    tmrShow.setEnabled(false);
    // Dialogs still open are disconnected, so their late answers never reach the unloading editor.
    for (QObject* dialogo : std::initializer_list<QObject*>{objImpData, objPIN, objPinStrip})
        if (dialogo)
            dialogo->disconnect(this);
    // The code-list dialogs are unhooked and the installation released before Chiudi tells the
    // opener.
    dialoghi->Scollega();
    apertura_->Rilascia();
    Q_EMIT Chiudi();
    // The main window's installations menu is enabled again when the editor closes.
    if (FinestraPrincipale* principale = FinestraPrincipale::istanza())
        principale->mnuInstall->setEnabled(true);
}

// ---- commands ----

void frmDownLoad::cmdStrip_Click()
{
    // The strip window's answer only updates StripInst in stato_, where the memory write reads it.
    objPinStrip = frmPinStrip::Apri(*this, ID, StripInst, [this](const QString& TxStrip) { StripInst = TxStrip; });
}

void frmDownLoad::cmdVisualComp_Click()
{
    // The compact view gets the customer data the opener set, plus the comments read at opening.
    dialoghi->ApriVisualComp({ID, Nome, Via, Num, Cap, Citta, Prov, Persona, Tel, Commenti});
}

void frmDownLoad::cmdSalva_Click()
{
    // ID and MemType are copied in at each write; the PIN, keys and strip are already in stato_
    // through the reference members.
    stato_.ID = ID;
    stato_.MemType = MemType;
    scrittura_->SalvaSuPalmare(stato_, capSalvaSuPalmare);
}
