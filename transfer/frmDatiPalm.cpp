#include "transfer/frmDatiPalm.h"

#include "codes/DialoghiCodici.h"
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "core/FinestraPrincipale.h"
#include "link/ComandiMemoria.h"
#include "link/DomandaConBox.h"
#include "link/FormatoMemoria.h"
#include "link/PinDigest.h"
#include "link/Strip.h"
#include "link/Trasferimento.h"
#include "link/frmCom.h"
#include "link/frmPIN.h"
#include "link/frmPinStrip.h"
#include "link/SessioneProgresso.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"
#include "platform/ui/Placement.h"
#include "codelist/DisposizioneCliente.h"
#include "transfer/Conversione64.h"
#include "codelist/GrigliaCodici.h"
#include "transfer/ImportaManutentori.h"
#include "transfer/ScritturaMemoria.h"
#include "transfer/frmDifferenze.h"
#include "transfer/frmImpData.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

namespace {

QPointer<frmDatiPalm> istanza;

constexpr int TentativiNumero = 3;
const QString SqlPerLocazione = QStringLiteral("SELECT * FROM Codici ORDER BY LocMem");

// Lost contact with the programmer: true when the user wants to try again.
bool Riprova()
{
    return ui::MsgBox(msgProblemiCollegamento, ui::Buttons::RetryCancel, ui::Icon::Critical) == ui::Answer::Retry;
}

QString Canale(bool on) { return on ? QStringLiteral("X") : QStringLiteral(" "); }

}  // namespace

frmDatiPalm::frmDatiPalm()
{
    setSizeTwips(10065, 7290);
    setFixedBorder(true);
    setMovable(false);
    chiaveLettura_ = std::make_unique<ChiaveLettura>(*this, Chiave, [this]() -> ui::ChildWindow* {
        if (DiffAperto && objDifferenze)
            return objDifferenze;
        return this;
    });
    CreaCampiCliente(this, {&lblID, &lblNome, &lblVia, &lblNum, &lblCap, &lblCitta, &lblProv, &lblPersona, &lblTel, &lblCommenti},
                     {&txtDati[0], &txtDati[1], &txtDati[2], &txtDati[3], &txtDati[4], &txtDati[5], &txtDati[6],
                      &txtDati[7], &txtDati[8], &txtDati[11]});
    CreaRigaMemoria(this, {&lblLocDisp, &lblTipoMem, &lblTastiRx}, {&txtDati[9], &txtDati[10]}, &txtTastiRx, txtDati);
    // The mark goes into the archive or the memory only with a save; it is no change of the list.
    connect(txtTastiRx, &CasellaTastiRx::Commutata, this, [this](const QString& tastiRx) { TastiRxPalm = tastiRx; });
    cmdVisualComp = ui::AtTwips(new QPushButton(this), 8640, 360, 1095, 495);
    cmdConvTo64 = ui::AtTwips(new QPushButton(this), 8640, 960, 1095, 495);
    dbgrdDati = ui::AtTwips(new GrigliaCodici(this, Lista, RegoleGriglia::MemoriaPalmare()), 0, 2160, 9975, 4455);
    dialoghi = new DialoghiCodici(*this, *dbgrdDati, Lista);
    cmdChiudi = ui::AtTwips(new QPushButton(this), 0, 6660, 1215, 615);
    cmdSalva = ui::AtTwips(new QPushButton(this), 1320, 6660, 1095, 615);
    cmdAddCod = ui::AtTwips(new QPushButton(this), 2520, 6660, 1095, 615);
    cmdElimCod = ui::AtTwips(new QPushButton(this), 3720, 6660, 1215, 615);
    cmdImpCod = ui::AtTwips(new QPushButton(this), 5040, 6660, 1095, 615);
    cmdImpMan = ui::AtTwips(new QPushButton(this), 6240, 6660, 1095, 615);
    cmdStrip = ui::AtTwips(new QPushButton(this), 7440, 6660, 1095, 615);
    lblMessage = dbgrdDati->CreaAvviso(8880, 6720, 615, 615, txtDati[9]);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmDatiPalm::cmdChiudi_Click);
    connect(cmdStrip, &QPushButton::clicked, this, &frmDatiPalm::cmdStrip_Click);
    connect(cmdImpCod, &QPushButton::clicked, this, [this] { dialoghi->ApriImpCod(ID); });
    connect(cmdAddCod, &QPushButton::clicked, this, &frmDatiPalm::cmdAddCod_Click);
    connect(cmdElimCod, &QPushButton::clicked, this, [this] { dialoghi->ApriElimCod(); });
    connect(dialoghi, &DialoghiCodici::CodiciAggiunti, this, [this] {
        if (Chiave.IdKey > 0 && Chiave.RsKey)
            Protetto([this] { Chiave.RsKey->requery(); });  // the dialog has marked the key codes it took
    });
    connect(cmdVisualComp, &QPushButton::clicked, this, &frmDatiPalm::cmdVisualComp_Click);
    connect(cmdSalva, &QPushButton::clicked, this, &frmDatiPalm::cmdSalva_Click);
    connect(cmdConvTo64, &QPushButton::clicked, this, &frmDatiPalm::cmdConvTo64_Click);
    connect(cmdImpMan, &QPushButton::clicked, this, [this] { cmdImpMan_Click(*this, *dbgrdDati, Lista); });
    connect(&tmrLoad, &ui::Timer::tick, this, [this] {
        Protetto([this] { tmrLoad_Timer(); });
        endOpening();
    });
}

frmDatiPalm::~frmDatiPalm() = default;

frmDatiPalm* frmDatiPalm::Mostra()
{
    if (!istanza || !istanza->isLoaded())  // an unloaded window is on its way out: a new one
        istanza = new frmDatiPalm;
    istanza->Show();
    return istanza;
}

frmDatiPalm* frmDatiPalm::Aperta() { return istanza && istanza->isLoaded() ? istanza.data() : nullptr; }

// ---- frame ----

void frmDatiPalm::Form_Load()
{
    try {
        place(ui::AtFractions(ui::HostArea(), windowSize(), 3, 3));
        PinArchivio.clear();
        cmdVisualComp->hide();
        cmdConvTo64->hide();
        CaricaLingua();
        dbgrdDati->ColonnaSel = -1;
        dbgrdDati->ColonnaCopiata = Modificato = Convertito = false;
        beginOpening();
        tmrLoad.setInterval(10);
        tmrLoad.setEnabled(true);
        AbilitaMenuPrincipali(false);
        NuovaInstallazione = false;
    } catch (const std::exception& e) {
        ui::MostraErrore(e);
        Unload();
    }
}

void frmDatiPalm::CaricaLingua()
{
    setWindowTitle(capDatiPalmare);
    DidascalieCliente({lblID, lblNome, lblVia, lblNum, lblCap, lblCitta, lblProv, lblPersona, lblTel, lblCommenti},
                      CaselleDiCliente(txtDati));
    DidascalieRigaMemoria(lblLocDisp, lblTipoMem, lblTastiRx);
    const std::pair<QPushButton*, const QString*> pulsanti[] = {
        {cmdChiudi, &capAnnulla},         {cmdSalva, &capSalva},           {cmdAddCod, &capAggiungiCodici},
        {cmdElimCod, &capEliminaCodici},  {cmdStrip, &capSetupStrip},      {cmdVisualComp, &capVisualizzaCompatto},
        {cmdConvTo64, &capConverte64},    {cmdImpCod, &capImportaCodici},  {cmdImpMan, &capImportaManutentori}};
    for (const auto& [button, testo] : pulsanti)
        button->setText(*testo);
    dbgrdDati->Intestazioni();
}

// The installations menu and the installers' list: none of their windows may open meanwhile (they
// would share the working copy).
void frmDatiPalm::AbilitaMenuPrincipali(bool abilita)
{
    if (FinestraPrincipale* principale = FinestraPrincipale::istanza()) {
        principale->mnuInstall->setEnabled(abilita);
        principale->mnuLstUMan->setEnabled(abilita);
    }
}

void frmDatiPalm::cmdChiudi_Click()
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

void frmDatiPalm::ChiudiCopieLavoro()
{
    RsLettura.reset();
    dialoghi->RilasciaLista();
    Lista.Chiudi();
    dbgrdDati->Collega();
    if (copia_)
        copia_->Annulla();
    chiaveLettura_->Annulla();
}

bool frmDatiPalm::Form_QueryUnload(ui::CloseReason reason)
{
    if (reason == ui::CloseReason::Program)
        return true;
    if (AvvisoTrasferimento::Istanza().Attivo())
        return false;  // a reading or a SALVA works on the working copy: it ends first
    return Lista.AbbandonoConfermato();
}

void frmDatiPalm::Form_Unload(ui::CloseReason reason)
{
    ListaCodici::AbbandonaAllaChiusura(reason, [this] { ChiudiCopieLavoro(); });
    tmrLoad.setEnabled(false);
    // Nothing the window opened reports back to it any more; a comparison still hidden goes with it.
    for (QObject* dialogo : std::initializer_list<QObject*>{objPIN, objImpData, objSmistId, objDifferenze, objPinStrip})
        if (dialogo)
            dialogo->disconnect(this);
    dialoghi->Scollega();
    if (objDifferenze && objDifferenze->isLoaded() && !objDifferenze->isVisible())
        objDifferenze->Unload();
    AbilitaMenuPrincipali(true);
}

void frmDatiPalm::cmdSalva_Click()
{
    StatoMemoria stato;
    stato.ID = ID;
    stato.TipoMemPalm = TipoMemPalm;
    stato.StripPalm = StripPalm;
    stato.TastiRxPalm = TastiRxPalm;
    stato.NumLoc = NumLoc;
    stato.NumCod = NumCod;
    stato.Convertito = Convertito;
    if (ScritturaMemoria(*this, *dbgrdDati, Lista, DomandaConBox).SalvaPalm(stato, Chiave, capSalva) != EsitoScrittura::NonArchiviata)
        return;
    Convertito = stato.Convertito;  // the memory holds the list now
    NumLoc = stato.NumLoc;
    Protetto([this] { RiapriCopieLavoro(); });
}

// The list opens again, as SALVA left it, for SALVA to be pressed again (the key's copy opens
// again of itself).
void frmDatiPalm::RiapriCopieLavoro()
{
    ApriLista();
    dbgrdDati->Aggiorna(false);
}

void frmDatiPalm::cmdConvTo64_Click()
{
    if (Lista.RsLocMem->recordCount() == 0
        || ui::MsgBox(msgConversione64, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::No)
        return;
    if (ConvertiIn64(Lista, *this)) {
        Convertito = true;
        MostraTipoMemoria();
        txtTastiRx->Mostra(TastiRxPalm);
        txtDati[9]->setText(QString::number(MaxLoc - Lista.RsLocMem->recordCount()));
    }
    dbgrdDati->Collega();
}

void frmDatiPalm::cmdStrip_Click()
{
    objPinStrip = frmPinStrip::Apri(*this, ID, StripPalm, [this](const QString& TxStrip) { StripPalm = TxStrip; });
}

// The compressed view names the installation as the window shows it.
void frmDatiPalm::cmdVisualComp_Click()
{
    dialoghi->ApriVisualComp({ID, Nome, Via, Num, Cap, Citta, Prov, Persona, Tel, Commenti});
}

// Codes typed or taken from the key seen at the reading go into the working copy.
void frmDatiPalm::cmdAddCod_Click() { chiaveLettura_->AggiungiCodici(*dialoghi); }

void frmDatiPalm::SfondoGriglia(bool inAttesa)
{
    dbgrdDati->setStyleSheet(inAttesa ? QStringLiteral("QTableView { background-color: #C0C0C0; }")
                                      : QStringLiteral("QTableView { background-color: #C0FFC0; }"));
}

// A run-time error of the connection or the reading (a damaged code file, a file that cannot be
// copied): its description, then the window closes. Its working copy stays until the main window
// deletes it; the archive is left as it was.
void frmDatiPalm::Protetto(const std::function<void()>& passo)
{
    try {
        passo();
    } catch (const std::exception& e) {
        ui::MostraErrore(e);
        Unload();
    }
}

// ---- connection ----

void frmDatiPalm::tmrLoad_Timer()
{
    tmrLoad.setEnabled(false);
    CollegaPalmare();
}

void frmDatiPalm::CollegaPalmare()
{
    DiffAperto = false;
    if (!PortaAperta || !Comunicazione) {
        ui::MsgBox(msgNessunaPortaCom, ui::Buttons::OK, ui::Icon::Critical);
        Unload();
        return;
    }
    TrasferimentoInCorso trasferimento;
    if (!LeggiTipoMemoria() || !LeggiNumero() || !LeggiPin()) {
        Unload();
        return;
    }
    QString dataMod;
    CercaInstallazione(ID, dataMod);
    if (PinAssente(PinMemoria))
        PinMemoria.clear();
    if (PinMemoria.isEmpty() || PinMemoria == PinArchivio || PinMemoria == PinSessione) {
        LeggiMemoria();
        return;
    }
    setFormEnabled(false);
    objPIN = new frmPIN;
    objPIN->PINPalm = PinMemoria;
    objPIN->TipoBloc = 0;
    connect(objPIN, &frmPIN::Chiudi, this,
            [this](int16_t Modo, int16_t Blocco) { Protetto([&] { objPIN_Chiudi(Modo, Blocco); }); });
    objPIN->place(ui::ThirdDown(windowRect(), objPIN->windowSize()) - QPoint(0, ui::TwipsToPx(500)));
    objPIN->Show();
}

// The memory type, asked again as long as the user answers Retry; false when the window must close.
bool frmDatiPalm::LeggiTipoMemoria()
{
    int16_t tipo = Comunicazione->MemoryType();
    while (tipo == -1) {
        if (!Riprova())
            return false;
        tipo = Comunicazione->MemoryType();
    }
    if (tipo == 0) {
        ui::MsgBox(msgNessunaMemoria, ui::Buttons::OK, ui::Icon::Critical);
        return false;
    }
    TipoMemPalm = tipo;
    return true;
}

// The installation number: a few tries, then Retry/Cancel like the memory type. A number the
// archive cannot hold (above 2147483647) counts as none: the memory is taken as a new installation.
bool frmDatiPalm::LeggiNumero()
{
    for (;;) {
        for (int prova = 0; prova < TentativiNumero; ++prova) {
            QString dataMod;
            ID = -1;
            switch (Comunicazione->InfodbMod(ID, dataMod)) {
            case EsitoNumero::NessunaRisposta: continue;
            case EsitoNumero::NonValido: ID = 0; return true;
            default: return true;
            }
        }
        if (!Riprova())
            return false;
    }
}

// The PIN block. A block that could not be read is not "no PIN": the user may try again or cancel.
bool frmDatiPalm::LeggiPin()
{
    for (;;) {
        PinMemoria = LeggiPinPalm(DomandaConBox);
        if (!PinMemoria.isEmpty())
            return true;
        if (!Riprova())
            return false;
    }
}

bool frmDatiPalm::CercaInstallazione(int32_t id, QString& dataMod)
{
    RsInstallazione = DbInstall->openRecordset(QStringLiteral("SELECT * FROM Installazioni WHERE ID = ?"), {id});
    if (RsInstallazione->eof()) {
        for (int i = 0; i <= 8; ++i)
            txtDati[i]->clear();
        return false;
    }
    for (int i = 0; i <= 8; ++i)
        txtDati[i]->setText(RsInstallazione->text(RsInstallazione->fieldName(i)));
    txtDati[11]->setText(RsInstallazione->text(QStringLiteral("Commenti")));
    dataMod = RsInstallazione->text(QStringLiteral("DataMod"));
    ID = RsInstallazione->value(QStringLiteral("ID")).toInt();
    QString* cliente[] = {&Nome, &Via, &Num, &Cap, &Citta, &Prov, &Persona, &Tel, &Commenti};
    const char* campi[] = {"Nome", "Indir", "Num", "Cap", "Citta", "Prov", "Nominativo", "Tel", "Commenti"};
    for (int i = 0; i < 9; ++i)
        *cliente[i] = RsInstallazione->text(QLatin1String(campi[i]));
    PinArchivio = RsInstallazione->text(QStringLiteral("PIN"));
    TipoMemArchivio = static_cast<int16_t>(RsInstallazione->value(QStringLiteral("TipoMem")).toInt());
    return true;
}

void frmDatiPalm::objPIN_Chiudi(int16_t Modo, int16_t /*Blocco*/)
{
    setFormEnabled(true);
    if (Modo == 1)
        LeggiMemoria();
    else
        Unload();
}

// ---- reading ----

void frmDatiPalm::MostraTipoMemoria()
{
    const bool lc16 = TipoMemPalm == Mem24LC16;
    if (!lc16 && TipoMemPalm != Mem24LC64) {
        MaxLoc = 0;
        return;
    }
    MaxLoc = CapacitaLocazioni(TipoMemPalm);
    txtDati[10]->setText(QString::number(MaxLoc) + capParolaCodici + (lc16 ? "(24LC16)" : "(24LC64)"));
    cmdVisualComp->setVisible(lc16);
    cmdConvTo64->setVisible(lc16);
    lblTastiRx->setVisible(!lc16);
    txtTastiRx->setVisible(!lc16);
}

void frmDatiPalm::LeggiMemoria()
{
    TrasferimentoInCorso trasferimento;
    MostraTipoMemoria();
    TastiRxPalm = LeggiTastiRx(DomandaConBox);
    txtTastiRx->Mostra(TastiRxPalm);

    QString dataMod;
    if (ID == 0 || !CercaInstallazione(ID, dataMod)) {
        ui::MsgBox(msgInstNonCatalogata, ui::Buttons::OK, ui::Icon::Information);
        setFormEnabled(false);
        NuovaInstallazione = true;
        ApriNuovaInstallazione(objImpData, ID, &frmDatiPalm::objImpData_Chiudi);
        return;
    }

    if (PinMemoria.isEmpty() && !PinArchivio.isEmpty())
        ui::MsgBox(msgPinSbloccato, ui::Buttons::OK, ui::Icon::Information);
    if (PinArchivio != PinMemoria) {
        RsInstallazione->edit();
        RsInstallazione->setValue(QStringLiteral("PIN"), PinMemoria.isEmpty() ? QVariant() : QVariant(PinMemoria));
        RsInstallazione->update();
        PinArchivio = PinMemoria;
    }

    ApriCopiaLavoro();
    setFormEnabled(false);
    if (!LeggiTestata())
        return;
    if (!LeggiEConfronta()) {
        AnnullaLettura();
        return;
    }
    RsLettura.reset();
    if (!DiffAperto)
        SalvaStripLetta();  // else once the comparison has said which installation this memory is
    chiaveLettura_->Leggi();
    SegnalaNonLette();
}

// The installation's code file copied to the working copy (restored from Backup, or from the
// template after a message, when it is missing), opened, with the grid on its rows.
void frmDatiPalm::ApriCopiaLavoro()
{
    copia_ = CopiaLavoro::Installazione(ID);
    if (!copia_->Apri()) {
        ui::MsgBox(QStringLiteral("'Dati%1.pgm': ").arg(ID) + msgFileNonTrovato, ui::Buttons::OK, ui::Icon::Critical);
        os::copyFile(PercorsoArchivi(QStringLiteral("Dati.pgm")), copia_->Archivio());
        copia_->Apri();
    }
    ApriLista();
    RsLettura = Lista.DbLavoro->openRecordset(SqlPerLocazione);
}

// The code list on the working copy, shown in the grid.
void frmDatiPalm::ApriLista()
{
    Lista.FileLavoro = copia_->Lavoro();
    Lista.DbLavoro = copia_->Database();
    Lista.ApriRecordset();
    dbgrdDati->Collega();
}

// The header. One that cannot be read is asked again or the reading is given up: it is never taken
// for an empty memory. One that was never written (counts beyond the capacity) is an empty memory.
bool frmDatiPalm::LeggiTestata()
{
    for (;;) {
        NumCod = 0;
        NumLoc = 0;
        switch (Comunicazione->InfoPalm(NumCod, NumLoc, StripPalm, TipoMemPalm)) {
        case EsitoTestata::Letta: return true;
        case EsitoTestata::NonInizializzata:
            NumLoc = NumCod = 0;
            StripPalm = StripDefault;
            if (!NuovaInstallazione)
                ui::MsgBox(msgNessunCodice, ui::Buttons::OK, ui::Icon::Information);
            return true;
        case EsitoTestata::NessunaRisposta:
            if (!Riprova()) {
                AnnullaLettura();
                return false;
            }
        }
    }
}

// The locations, then the new installation or the comparison, in one progress session (shown only
// when the header counts codes). False when the user stopped it.
bool frmDatiPalm::LeggiEConfronta()
{
    SessioneProgresso sessione(this, capLetturaCodici, {.visibile = NumCod > 0});
    if (NumCod > 0)
        sessione.Inizia(NumLoc);
    if (!LeggiLocazioni(sessione))
        return false;
    return NuovaInstallazione ? RiempiNuovaInstallazione(sessione) : Confronta(sessione);
}

bool frmDatiPalm::LeggiLocazioni(SessioneProgresso& sessione)
{
    ImmaginiLoc.assign(std::max<int>(NumLoc, 0) + 1, QString());
    LocNonLette.clear();
    if (NumCod <= 0)
        return true;
    for (int n = 1; n <= NumLoc; ++n) {
        if (sessione.Interrotta())
            return false;
        QString immagine;
        LeggiLoc(n, immagine, DomandaConBox);
        if (immagine.isEmpty())
            LocNonLette.push_back(n);
        ImmaginiLoc[n] = immagine;
        sessione.Avanza(capLocazioneN + QString::number(n));
    }
    if (sessione.Interrotta())
        return false;
    sessione.Inizia(NumLoc);
    sessione.Titolo(capAggiornamentoDatabase);
    return true;
}

bool frmDatiPalm::RiempiNuovaInstallazione(SessioneProgresso& sessione)
{
    for (int n = 1; NumCod > 0 && n <= NumLoc; ++n) {
        if (sessione.Interrotta())
            return false;
        int32_t code = 0, contatore = 0;
        bool ch[4] = {false, false, false, false};
        LeggiRecordLoc(ImmaginiLoc[n], code, ch[0], ch[1], ch[2], ch[3], contatore, TipoMemPalm);
        RsLettura->addNew();
        RsLettura->setValue(QStringLiteral("LocMem"), n);
        RsLettura->setValue(QStringLiteral("CodVirt"), QStringLiteral(" "));
        RsLettura->setValue(QStringLiteral("CodTrasm"), code > 0 ? QString::number(code) : CodiceVuoto);
        const char* canali[] = {"ChA", "ChB", "ChC", "ChD"};
        for (int c = 0; c < 4; ++c)
            RsLettura->setValue(QLatin1String(canali[c]), Canale(ch[c]));
        RsLettura->setValue(QStringLiteral("Contatore"), contatore);
        // A location that could not be read shows free but is never written back: the memory may
        // hold a working transmitter there. The reading names it at its end.
        RsLettura->setValue(QStringLiteral("DaAggior"), false);
        RsLettura->update();
        sessione.Avanza(capLocazioneN + QString::number(n));
    }
    if (sessione.Interrotta())
        return false;
    sessione.Termina();
    setFormEnabled(true);
    Lista.Requery();
    const bool vuota = Lista.RsLocMem->eof();
    dbgrdDati->Aggiorna(!vuota);
    if (vuota) {
        ui::MsgBox(msgNessunCodice, ui::Buttons::OK, ui::Icon::Information);
    } else {
        Lista.RsLocMem->moveFirst();
        dbgrdDati->selectRow(0);
    }
    return true;
}

bool frmDatiPalm::ConfrontaLocazione(int32_t memCode, int32_t dbCode, const std::array<bool, 4>& ch,
                                     const std::array<QString, 4>& testi)
{
    if (memCode != dbCode)
        return false;
    for (int c = 0; c < 4; ++c)
        if ((testi[c] == QLatin1String(" ") && ch[c]) || (testi[c] == QLatin1String("X") && !ch[c]))
            return false;
    return true;
}

bool frmDatiPalm::Confronta(SessioneProgresso& sessione)
{
    NumLocUguali = 0;
    if (!RsLettura->eof())
        RsLettura->moveFirst();
    objDifferenze = new frmDifferenze;
    connect(objDifferenze, &frmDifferenze::Chiudi, this,
            [this](int16_t Cambiato) { Protetto([&] { objDifferenze_Chiudi(Cambiato); }); });
    objDifferenze->Load();
    frmDifferenze* diff = objDifferenze;
    const auto canaliArchivio = [this] {
        std::array<QString, 4> testi;
        const char* canali[] = {"ChA", "ChB", "ChC", "ChD"};
        for (int c = 0; c < 4; ++c)
            testi[c] = RsLettura->text(QLatin1String(canali[c]));
        return testi;
    };
    const auto scriviArchivio = [&](int r, const std::array<QString, 4>& testi) {
        diff->setCella(r, frmDifferenze::ColCodDb, RsLettura->text(QStringLiteral("CodTrasm")));
        for (int c = 0; c < 4; ++c)
            diff->setCella(r, frmDifferenze::ColChDb + c, Canale(testi[c] == QLatin1String("X")));
    };

    for (int n = 1; NumCod > 0 && n <= NumLoc; ++n) {
        if (sessione.Interrotta())
            return false;
        int32_t memCode = 0, contatore = 0;
        std::array<bool, 4> ch{};
        LeggiRecordLoc(ImmaginiLoc[n], memCode, ch[0], ch[1], ch[2], ch[3], contatore, TipoMemPalm);
        const bool nonLetta = std::find(LocNonLette.begin(), LocNonLette.end(), n) != LocNonLette.end();
        const auto scriviPalmare = [&](int r) {
            diff->setCella(r, frmDifferenze::ColLoc, QString::number(n));
            diff->setCella(r, frmDifferenze::ColCodPalm,
                           nonLetta ? CodiceIlleggibile : memCode > 0 ? QString::number(memCode) : CodiceVuoto);
            for (int c = 0; c < 4; ++c)
                diff->setCella(r, frmDifferenze::ColChPalm + c, nonLetta ? QString() : Canale(ch[c]));
            diff->setCella(r, frmDifferenze::ColContatore, nonLetta ? QString() : QString::number(contatore));
        };
        if (RsLettura->eof()) {
            scriviPalmare(diff->NuovaRiga());
        } else {
            const auto testi = canaliArchivio();
            const auto dbCode = static_cast<int32_t>(ValNumero(RsLettura->text(QStringLiteral("CodTrasm"))));
            if (!nonLetta && ConfrontaLocazione(memCode, dbCode, ch, testi)) {
                ++NumLocUguali;
                RsLettura->edit();
                RsLettura->setValue(QStringLiteral("Contatore"), contatore);
                RsLettura->update();
            } else {
                const int r = diff->NuovaRiga();
                scriviPalmare(r);
                scriviArchivio(r, testi);
            }
            RsLettura->moveNext();
        }
        sessione.Avanza(capLocazioneN + QString::number(n));
    }
    if (sessione.Interrotta())
        return false;
    while (!RsLettura->eof()) {
        if (sessione.Interrotta())
            return false;
        const int r = diff->NuovaRiga();
        diff->setCella(r, frmDifferenze::ColLoc, QString::number(RsLettura->absolutePosition() + 1));
        diff->setCella(r, frmDifferenze::ColCodPalm, CodiceVuoto);
        scriviArchivio(r, canaliArchivio());
        RsLettura->moveNext();
    }
    sessione.Termina();
    QApplication::processEvents();

    if (diff->flexPalm->rowCount() < 1) {
        // Nothing to show: the comparison goes without reporting to the window, which is inside
        // its reading; the reading itself goes on as the comparison's close would (its strip
        // included), so an error on the way ends the reading and closes the window only once it
        // has returned.
        diff->disconnect(this);
        diff->Unload();
        DiffAperto = false;
        QApplication::processEvents();
        DopoConfronto(0);
        return true;
    }
    setFormEnabled(false);
    DiffAperto = true;
    SfondoGriglia(true);
    diff->NomeFile = Lista.FileLavoro;
    diff->MemDb = TipoMemArchivio;
    diff->MemPlm = TipoMemPalm;
    diff->NumLocSame = NumLocUguali;
    diff->DimensioniMostrate();
    diff->place(ui::ThirdDown(windowRect(), diff->windowSize()));
    diff->Show();
    return true;
}

// The memory's strip into the strip file of the installation (made for a new installation).
void frmDatiPalm::SalvaStripLetta()
{
    const QString path = PercorsoStrip(ID);
    if (os::missingOrEmpty(path))
        CreaDbStrip(path);
    SalvaStrip(path, StripPalm);
    QApplication::processEvents();
}

// The reading ends by naming the locations it could not read (SALVA leaves them as they are).
void frmDatiPalm::SegnalaNonLette()
{
    if (LocNonLette.empty())
        return;
    QStringList numeri;
    for (int n : LocNonLette)
        numeri << QString::number(n);
    ui::MsgBox(msgErroreLettura + numeri.join(QStringLiteral(", ")), ui::Buttons::OK, ui::Icon::Exclamation);
}

void frmDatiPalm::AnnullaLettura()
{
    ui::MsgBox(msgLetturaAnnullata, ui::Buttons::OK, ui::Icon::Exclamation);
    ChiudiCopieLavoro();
    Unload();
}

// ---- new installation ----

// The handler hears the dialog from before it loads: a dialog that fails while loading reports
// Chiudi(0, 0) at once, and the window must not stay disabled waiting for it.
void frmDatiPalm::ApriNuovaInstallazione(QPointer<frmImpData>& dialogo, int32_t id, GestoreNuovaInstallazione gestore)
{
    dialogo = new frmImpData;
    dialogo->ID = id;
    dialogo->PINPalm = PinMemoria;
    dialogo->TipoMem = TipoMemPalm;
    connect(dialogo, &frmImpData::Chiudi, this, [this, gestore](int16_t Modalita, int32_t nuovoId) {
        Protetto([&] { (this->*gestore)(Modalita, nuovoId); });
    });
    dialogo->place(ui::BelowTopCentred(windowRect(), dialogo->windowSize()));
    if (dialogo && dialogo->isLoaded())
        dialogo->Show();
}

// The new number into the memory, checked; when it does not take the user may retry or give up
// (the window then closes: connecting again would take the same memory for yet another installation).
bool frmDatiPalm::ScriviNumero(int32_t id)
{
    while (!ScriviIdPalm(id))
        if (!Riprova())
            return false;
    return true;
}

void frmDatiPalm::objImpData_Chiudi(int16_t Modalita, int32_t nuovoId)
{
    TrasferimentoInCorso occupato;  // events run before the new number goes into the memory
    if (objImpData)
        objImpData->Unload();
    QApplication::processEvents();
    setFormEnabled(true);
    if (Modalita != 1 || !ScriviNumero(nuovoId)) {
        Unload();
        return;
    }
    CollegaPalmare();
}

// The window takes the list as the comparison left it.
void frmDatiPalm::DopoConfronto(int16_t Cambiato)
{
    setFormEnabled(true);
    SfondoGriglia(false);
    dbgrdDati->Aggiorna(Cambiato > 0);
    if (Lista.RsLocMem->eof())
        ui::MsgBox(msgNessunCodice, ui::Buttons::OK, ui::Icon::Information);
}

void frmDatiPalm::objDifferenze_Chiudi(int16_t Cambiato)
{
    DopoConfronto(Cambiato);
    if (Cambiato != 2) {
        SalvaStripLetta();
        return;
    }
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 11})
        txtDati[i]->clear();
    setFormEnabled(false);
    NuovaInstallazione = true;
    ApriNuovaInstallazione(objSmistId, 0, &frmDatiPalm::objSmistId_Chiudi);
}

void frmDatiPalm::objSmistId_Chiudi(int16_t Modalita, int32_t nuovoId)
{
    TrasferimentoInCorso occupato;  // events run before the new number goes into the memory
    if (objSmistId)
        objSmistId->Unload();
    QApplication::processEvents();
    setFormEnabled(true);
    if (Modalita != 1 || !ScriviNumero(nuovoId)) {
        Unload();
        return;
    }
    NumeraInstallazione(nuovoId);
    SalvaStripLetta();
}

// The working copy now belongs to the new installation: its archive paths follow the new number.
void frmDatiPalm::NumeraInstallazione(int32_t id)
{
    ID = id;
    QString dataMod;
    CercaInstallazione(ID, dataMod);
    Lista.Chiudi();
    dbgrdDati->Collega();
    copia_ = CopiaLavoro::Installazione(ID);
    ApriLista();
    dbgrdDati->Aggiorna(false);
}
