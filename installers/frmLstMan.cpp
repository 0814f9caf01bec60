#include "installers/frmLstMan.h"

#include "codelist/ComandiTxLista.h"
#include "codelist/GrigliaCodici.h"
#include "codes/DialoghiCodici.h"
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Conversioni.h"
#include "core/FinestraPrincipale.h"
#include "installers/AggiornaInstallazioni.h"
#include "installers/frmMessage.h"
#include "link/SessioneProgresso.h"
#include "link/Trasferimento.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"
#include "reports/Stampa.h"
#include "reports/StampaCodici.h"
#include "transfer/ScritturaMemoria.h"
#include "transmitters/DbChiave.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

QPointer<frmLstMan> frmLstMan::aperta_;

frmLstMan::frmLstMan()
{
    setSizeTwips(9690, 7335);
    setFixedBorder(true);
    setMovable(false);
    dbgrdDati = ui::AtTwips(new GrigliaCodici(this, Lista, RegoleGriglia::ListaManutentori()), 0, 0, 9615, 6495);
    dialoghi = new DialoghiCodici(*this, *dbgrdDati, Lista);
    const auto pulsante = [this](int left, int width) { return ui::AtTwips(new QPushButton(this), left, 6720, width, 615); };
    cmdChiudi = pulsante(0, 1215);
    cmdSalva = pulsante(1320, 1095);
    cmdAddCod = pulsante(2520, 1095);
    cmdElimCod = pulsante(3720, 1215);
    cmdStampa = pulsante(5040, 1095);
    cmdSostTx = pulsante(6840, 1095);
    cmdAddTx = pulsante(8040, 1575);
    cmdAddTx->setEnabled(false);
    chiaveLettura_ = std::make_unique<ChiaveLettura>(*this, Chiave, [this]() -> ui::ChildWindow* { return this; });
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { ui::Protetto([this] { cmdChiudi_Click(); }); });
    connect(cmdSalva, &QPushButton::clicked, this, [this] { ui::Protetto([this] { cmdSalva_Click(); }); });
    connect(cmdAddCod, &QPushButton::clicked, this, [this] { ui::Protetto([this] { cmdAddCod_Click(); }); });
    connect(cmdElimCod, &QPushButton::clicked, this, [this] { ui::Protetto([this] { dialoghi->ApriElimCod(); }); });
    connect(cmdStampa, &QPushButton::clicked, this, [this] { ui::Protetto([this] { cmdStampa_Click(); }); });
    connect(&tmrStampa, &ui::Timer::tick, this, [this] { FineAvvisoStampa(tmrStampa); });
    connect(dialoghi, &DialoghiCodici::CodiciAggiunti, this, [this] {
        if (Chiave.IdKey > 0 && Chiave.RsKey)
            ui::Protetto([this] { Chiave.RsKey->requery(); });  // the dialog has marked the key codes it took
    });
    // Every refresh after a dialog (added or deleted codes) may empty or fill the list.
    connect(dbgrdDati, &GrigliaCodici::LocazioniLibere, this, [this] { AbilitaPulsantiTx(); });
    connect(dbgrdDati, &GrigliaCodici::CambioRiga, this, &frmLstMan::dbgrdDati_CambioRiga);
    CollegaComandiTx();
    connect(&tmrLoad, &ui::Timer::tick, this, [this] {
        try {
            tmrLoad_Timer();
        } catch (const std::exception& e) {
            ui::MostraErrore(e);
            Unload();
        }
        endOpening();
    });
}

frmLstMan::~frmLstMan() = default;

frmLstMan* frmLstMan::Mostra()
{
    if (!Aperta())
        aperta_ = new frmLstMan;
    aperta_->Show();
    return Aperta();
}

frmLstMan* frmLstMan::Aperta() { return aperta_ && aperta_->isLoaded() ? aperta_.data() : nullptr; }

void frmLstMan::Form_Load()
{
    AbilitaMenuPrincipali(false);
    place(ui::AtFractions(ui::HostArea(), windowSize(), 3, 3));
    CaricaLingua();
    dbgrdDati->ColonnaSel = -1;
    dbgrdDati->ColonnaCopiata = false;
    beginOpening();
    tmrLoad.setInterval(100);  // the list is read once the window is drawn
    tmrLoad.setEnabled(true);
}

void frmLstMan::CaricaLingua()
{
    setWindowTitle(capListaManutentori);
    const std::pair<QPushButton*, const QString*> pulsanti[] = {
        {cmdChiudi, &capAnnulla},  {cmdSalva, &capSalva},   {cmdAddCod, &capAggiungiCodici},     {cmdElimCod, &capEliminaCodici},
        {cmdStampa, &capStampa},   {cmdSostTx, &capSostituzioneTx}, {cmdAddTx, &capProgrammazioneTx}};
    for (const auto& [button, testo] : pulsanti)
        button->setText(*testo);
    dbgrdDati->Intestazioni();
}

// The windows of these menus work on the same code files and key.
void frmLstMan::AbilitaMenuPrincipali(bool abilita)
{
    if (FinestraPrincipale* principale = FinestraPrincipale::istanza()) {
        principale->mnuInstall->setEnabled(abilita);
        principale->mnuDatiPalm->setEnabled(abilita);
    }
}

void frmLstMan::tmrLoad_Timer()
{
    tmrLoad.setEnabled(false);
    copia_ = CopiaLavoro::Manutentori();
    // A list never saved comes from the template by way of its backup copy, which then exists too.
    if (!QFileInfo::exists(copia_->Archivio()) && !QFileInfo::exists(copia_->Backup()))
        os::copyFile(PercorsoArchivi(QStringLiteral("Dati.pgm")), copia_->Backup());
    if (!copia_->Apri())
        throw os::FileError(QStringLiteral("'DatiMan.pgm': ") + msgFileNonTrovato);
    Lista.FileLavoro = copia_->Lavoro();
    Lista.TipoMem = TipoLista;
    Lista.MaxLoc = Capacita;
    Lista.Modificato = false;
    ApriLista();
    TrasferimentoInCorso occupato;  // the grid drawn, then the key read: events run meanwhile
    QApplication::processEvents();
    chiaveLettura_->Leggi();
}

// The working copy in the grid.
void frmLstMan::ApriLista()
{
    Lista.DbLavoro = copia_->Database();
    Lista.ApriRecordset();
    dbgrdDati->Collega();
    AbilitaPulsantiTx();
}

// Prints the list (once it is read); the grid then stands on its first row.
void frmLstMan::cmdStampa_Click()
{
    if (Lista.RsLocMem && StampaListaManutentori(*this, tmrStampa, *Lista.RsLocMem))
        dbgrdDati->setCurrentIndex(dbgrdDati->model()->index(0, GrigliaCodici::colLocMem));
}

// Replacement needs a code to replace; a virtual code not yet in a transmitter is programmed instead.
void frmLstMan::AbilitaPulsantiTx()
{
    const bool righe = Lista.RsLocMem && Lista.RsLocMem->recordCount() > 0;
    cmdSostTx->setEnabled(righe);
    if (!righe)
        cmdAddTx->setEnabled(false);
}

void frmLstMan::dbgrdDati_CambioRiga()
{
    const QModelIndex corrente = dbgrdDati->currentIndex();
    if (!corrente.isValid())
        return;
    const bool virtuale =
        corrente.sibling(corrente.row(), GrigliaCodici::colCodVirt).data().toString() == QLatin1String("X");
    cmdAddTx->setEnabled(virtuale);
    cmdSostTx->setEnabled(!virtuale);
}

void frmLstMan::CollegaComandiTx()
{
    comandiTx_ = ComandiTxPerLista(*this, Lista, *dbgrdDati, false);
    connect(cmdSostTx, &QPushButton::clicked, this, [this] { ui::Protetto([this] { comandiTx_->cmdSostTx_Click(); }); });
    connect(cmdAddTx, &QPushButton::clicked, this, [this] { ui::Protetto([this] { comandiTx_->cmdAddTx_Click(); }); });
}

void frmLstMan::cmdAddCod_Click() { chiaveLettura_->AggiungiCodici(*dialoghi); }

void frmLstMan::cmdChiudi_Click()
{
    if (!Lista.AbbandonoConfermato())
        return;
    try {
        ChiudiCopieLavoro();
    } catch (const std::exception& e) {
        ui::MostraErrore(e);
    }
    Unload();
}

void frmLstMan::ChiudiCopieLavoro()
{
    dialoghi->RilasciaLista();
    Lista.Chiudi();
    dbgrdDati->Collega();
    if (copia_)
        copia_->Annulla();
    chiaveLettura_->Annulla();
}

bool frmLstMan::Form_QueryUnload(ui::CloseReason reason)
{
    if (reason == ui::CloseReason::Program)
        return true;
    if (AvvisoTrasferimento::Istanza().Attivo())
        return false;  // a reservation is under way
    return Lista.AbbandonoConfermato();
}

void frmLstMan::Form_Unload(ui::CloseReason reason)
{
    ListaCodici::AbbandonaAllaChiusura(reason, [this] { ChiudiCopieLavoro(); });
    tmrLoad.setEnabled(false);
    dialoghi->Scollega();
    AbilitaMenuPrincipali(true);
}

// SALVA saves whether or not anything changed: the key's chosen codes reserved on the same key,
// the key copy written back, the list committed and carried into the installations. A failure
// before the commit shows its text; the window stays open (enabled) with the steps already done,
// on its copies (the key's copy opens again when it is next needed), for SALVA to be pressed again.
void frmLstMan::cmdSalva_Click()
{
    try {
        bool rifiutati = false;
        if (Chiave.IdKey >= 1 && !PrenotaCodiciScelti(rifiutati))
            return;
        setFormEnabled(true);
        if (Chiave.IdKey > 0) {
            Chiave.Salva();
            if (rifiutati)
                ui::MsgBox(msgCodiciNonPrenotati, ui::Buttons::OK, ui::Icon::Critical);
        }
    } catch (const std::exception& e) {
        setFormEnabled(true);
        ui::MostraErrore(e);
        return;
    }
    if (Conferma())
        AggiornaInstallazioni();
}

bool frmLstMan::PrenotaCodiciScelti(bool& rifiutati)
{
    while (Chiave.InProgrammatore() != Chiave.IdKey) {
        if (ui::MsgBox(msgChiaveNonValida, ui::Buttons::RetryCancel, ui::Icon::Critical) != ui::Answer::Retry) {
            setFormEnabled(true);
            return false;
        }
    }
    setFormEnabled(false);
    Chiave.Riapri();
    QStringList scelti;  // the codes the add-codes dialog took since loading
    auto rsScelti = Chiave.DbKey->openRecordset(QStringLiteral("SELECT Codice FROM Codici WHERE Stato='L' ORDER BY Codice"),
                                                {}, dao::RecordsetType::Snapshot);
    for (; !rsScelti->eof(); rsScelti->moveNext())
        scelti << rsScelti->text(QStringLiteral("Codice"));
    rsScelti.reset();
    if (scelti.isEmpty())
        return true;
    SessioneProgresso sessione(this, capPrenotazioneCodici, {.fermabile = false});
    sessione.Inizia(int(scelti.size()));
    for (const QString& codice : scelti) {
        Chiave.RsKey->findFirst(QStringLiteral("Codice = ? AND Stato = 'L'"), {codice.toInt()});
        if (!Chiave.RsKey->noMatch() && !PrenotaCodice(*Chiave.RsKey, codice)) {
            rifiutati = true;
            SvuotaCodice(codice);  // back to free on the key: this list must not hold it as its own
        }
        sessione.Avanza();
    }
    sessione.Termina();
    QApplication::processEvents();
    return true;
}

// The list's rows holding a virtual code the key refused are emptied, as the memory window does.
void frmLstMan::SvuotaCodice(const QString& codice)
{
    auto rs = Lista.DbLavoro->openRecordset(QStringLiteral("SELECT * FROM Codici WHERE CodTrasm = ? AND CodVirt = 'X'"),
                                            {codice});
    for (; !rs->eof(); rs->moveNext())
        SvuotaRigaRifiutata(*rs);
    rs.reset();
    dbgrdDati->Aggiorna();
}

// The list committed over DatiMan.pgm: true once it has taken the file's place, even when its
// Backup copy then failed, or a copy's folder sync did (told as such: the list is saved and goes
// on to the installations).
// False when the file is as it was: told, with the window still holding the list.
// The carrying is marked as under way before the commit, for the next start to find if the program
// stops before the carrying ends; a commit that fails takes away the mark it made.
bool frmLstMan::Conferma()
{
    dialoghi->RilasciaLista();
    Lista.Chiudi();
    dbgrdDati->Collega();
    const bool giaInterrotto = AggiornamentoInterrotto();  // an earlier list still to be carried
    SegnaAggiornamento();
    try {
        copia_->Salva();
    } catch (const std::exception& e) {
        if (!copia_->Confermata()) {
            if (!giaInterrotto)
                TogliSegnoAggiornamento();
            NienteSalvato(e);
            return false;
        }
        ui::MostraErrore(e, SalvatoMa(e), ui::Icon::Exclamation);
    }
    copia_.reset();
    Lista.Modificato = false;  // committed: nothing left to drop
    return true;
}

// The commit failed before DatiMan.pgm changed: the changes stay in the working copy, which the
// window shows again behind the box, for SALVA once the cause is removed (it commits the copy even
// when the grid cannot open it: that error is told after the box). A copy that is gone took them
// with it: only the cause is told.
void frmLstMan::NienteSalvato(const std::exception& causa)
{
    if (!QFileInfo::exists(copia_->Lavoro())) {
        ui::MostraErrore(causa);
        return;
    }
    const auto avviso = [&] { ui::MostraErrore(causa, msgNienteSalvato.arg(TogliAmp(capSalva)), ui::Icon::Exclamation); };
    try {
        ApriLista();
    } catch (...) {
        avviso();
        throw;
    }
    avviso();
}

// The committed list carried into the installations. All updated: said, and the window closes.
// Some not updated: the report, whose closing closes this window. An error that stops the carrying
// is told and the window closes (the list is committed), with no report.
void frmLstMan::AggiornaInstallazioni()
{
    EsitoAggiornamento esito{};
    try {
        esito = ::AggiornaInstallazioni(*this);
    } catch (const std::exception& e) {
        ui::MostraErrore(e);
        setFormEnabled(true);
        Unload();
        return;
    }
    if (esito == EsitoAggiornamento::Aggiornate) {
        ui::MsgBox(msgInstAggiornate, ui::Buttons::OK, ui::Icon::Information);
        Unload();
        return;
    }
    objMessage = new frmMessage;
    connect(objMessage, &frmMessage::Chiudi, this, [this] {
        setFormEnabled(true);
        Unload();
    });
    objMessage->Show();
    objMessage->place(ui::ThirdDown(windowRect(), objMessage->windowSize()));
}
