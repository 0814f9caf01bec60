#include "view/frmVisual.h"

#include "archive/InstallazioneAperta.h"
#include "archive/frmDatiInst.h"
#include "archive/frmLstInstall.h"
#include "codelist/ComandiTxLista.h"
#include "codelist/GrigliaCodici.h"
#include "codelist/frmFileCommenti.h"
#include "core/BasLingua.h"
#include "link/frmPIN.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"
#include "reports/Stampa.h"
#include "reports/StampaCodici.h"
#include "view/EsportaInExcel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The fields of Installazioni behind the customer-data dialog's nine texts, in its order.
const char* const CampiDatiInst[] = {"Nome", "Indir", "Num", "Cap", "Citta", "Prov", "Nominativo", "Tel", "Commenti"};

QPushButton* pulsante(QWidget* finestra, int left, int width) { return ui::AtTwips(new QPushButton(finestra), left, 6780, width, 615); }

}  // namespace

void frmVisual::Collega()
{
    ApriVistaInstallazione = [](const IntestazioneInstallazione& inst, std::function<void(int32_t)> chiudi) {
        auto* vista = new frmVisual;
        vista->ID = inst.ID;
        vista->Nome = inst.Nome;
        vista->Via = inst.Via;
        vista->Num = inst.Num;
        vista->Cap = inst.Cap;
        vista->Citta = inst.Citta;
        vista->Prov = inst.Prov;
        vista->Persona = inst.Persona;
        vista->Tel = inst.Tel;
        vista->Commenti = inst.Commenti;
        QObject::connect(vista, &frmVisual::Chiudi, vista, std::move(chiudi));
        vista->Show();
        return vista;
    };
}

frmVisual::frmVisual()
{
    setSizeTwips(10800, 7470);
    setFixedBorder(true);
    setMovable(false);
    CreaCampiCliente(this, {&lblID, &lblNome, &lblVia, &lblNum, &lblCap, &lblCitta, &lblProv, &lblPersona, &lblTel, &lblCommenti},
                     {&txtDati[0], &txtDati[1], &txtDati[2], &txtDati[3], &txtDati[4], &txtDati[5], &txtDati[6],
                      &txtDati[7], &txtDati[8], &txtDati[11]});
    // The comment line leaves room for the date of the last update beside it.
    txtDati[11]->resize(ui::TwipsToPx(3975), txtDati[11]->height());
    lblData = EtichettaCliente(this, 5100, 1485, 1935);
    txtDati[10] = CasellaCliente(this, 7080, 1440, 1095);
    CreaRigaMemoria(this, {&lblLocDisp, &lblTipoMem, &lblTastiRx}, {&txtDati[12], &txtDati[9]}, &txtTastiRx,
                    {txtDati[0], txtDati[1], txtDati[2], txtDati[3], txtDati[4], txtDati[5], txtDati[6], txtDati[7],
                     txtDati[8], nullptr, txtDati[10], txtDati[11]});
    txtTastiRx->Commutabile = false;
    cmdVisualComp = ui::AtTwips(new QPushButton(this), 8640, 360, 1095, 495);
    cmdVisualComp->hide();
    dbgrdDati = ui::AtTwips(new GrigliaCodici(this, Lista, RegoleGriglia::VisualizzaInstallazione()), 0, 2160, 10755, 4455);
    dialoghi = new DialoghiCodici(*this, *dbgrdDati, Lista);
    apertura_ = std::make_unique<InstallazioneAperta>(*this, Lista, *dbgrdDati, *dialoghi);
    cmdChiudi = pulsante(this, 0, 1095);
    cmdSalva = pulsante(this, 1140, 1095);
    cmdDatiInst = pulsante(this, 2280, 1095);
    cmdStampa = pulsante(this, 3420, 1095);
    cmdToExcel = pulsante(this, 4600, 1335);
    cmdFileCommenti = pulsante(this, 6000, 1335);
    cmdSostTx = pulsante(this, 7400, 1215);
    cmdAddTx = pulsante(this, 8680, 1335);
    lblMessage = dbgrdDati->CreaAvviso(10080, 6780, 675, 615, txtDati[12]);

    connect(&tmrLoad, &ui::Timer::tick, this, [this] {
        Protetto([this] { tmrLoad_Timer(); });
        endOpening();
    });
    connect(dbgrdDati, &GrigliaCodici::CambioRiga, this, [this] { ui::Protetto([this] { dbgrdDati_CambioRiga(); }); });
    connect(cmdChiudi, &QPushButton::clicked, this, &frmVisual::cmdChiudi_Click);
    connect(cmdSalva, &QPushButton::clicked, this, &frmVisual::cmdSalva_Click);
    connect(cmdDatiInst, &QPushButton::clicked, this, [this] { ui::Protetto([this] { cmdDatiInst_Click(); }); });
    connect(cmdFileCommenti, &QPushButton::clicked, this, [this] { ui::Protetto([this] { cmdFileCommenti_Click(); }); });
    connect(cmdVisualComp, &QPushButton::clicked, this, [this] { ui::Protetto([this] { cmdVisualComp_Click(); }); });
    connect(cmdStampa, &QPushButton::clicked, this, [this] { ui::Protetto([this] { cmdStampa_Click(); }); });
    connect(&tmrStampa, &ui::Timer::tick, this, [this] { FineAvvisoStampa(tmrStampa); });
    connect(cmdToExcel, &QPushButton::clicked, this, &frmVisual::cmdToExcel_Click);
    connect(cmdAddTx, &QPushButton::clicked, this, &frmVisual::cmdAddTx_Click);
    connect(cmdSostTx, &QPushButton::clicked, this, &frmVisual::cmdSostTx_Click);
    comandiTx_ = ComandiTxPerLista(*this, Lista, *dbgrdDati, true);
}

frmVisual::~frmVisual() = default;

// ---- frame ----

void frmVisual::Form_Load()
{
    place(ui::AtFractions(ui::HostArea(), windowSize(), 3, 3));
    CaricaLingua();
    cmdAddTx->setEnabled(false);
    beginOpening();
    tmrLoad.setInterval(100);
    tmrLoad.setEnabled(true);
}

void frmVisual::CaricaLingua()
{
    setWindowTitle(capVisualizzazioneDati);
    DidascalieCliente({lblID, lblNome, lblVia, lblNum, lblCap, lblCitta, lblProv, lblPersona, lblTel, lblCommenti},
                      CaselleDiCliente(txtDati));
    lblData->setText(capDataAggiornamento + QLatin1Char(':'));
    DidascalieRigaMemoria(lblLocDisp, lblTipoMem, lblTastiRx);
    const std::pair<QPushButton*, const QString*> pulsanti[] = {
        {cmdChiudi, &capAnnulla},           {cmdSalva, &capSalva},
        {cmdDatiInst, &capModificaDatiInst}, {cmdStampa, &capStampa},
        {cmdToExcel, &capEsportaExcel},      {cmdFileCommenti, &capFileCommenti},
        {cmdSostTx, &capSostituzioneTx},     {cmdAddTx, &capProgrammazioneTx},
        {cmdVisualComp, &capVisualizzaCompatto}};
    for (const auto& [button, testo] : pulsanti)
        button->setText(*testo);
    dbgrdDati->Intestazioni();
}

void frmVisual::Protetto(const std::function<void()>& passo)
{
    if (!ui::Protetto(passo))
        Unload();
}

// ---- opening ----

// Everything but the codes is shown before the PIN lock.
void frmVisual::tmrLoad_Timer()
{
    tmrLoad.setEnabled(false);
    if (!apertura_->Apri(ID)) {
        Unload();
        return;
    }
    apertura_->MostraCliente(CaselleDiCliente(txtDati));
    MostraMemoria();
    if (!apertura_->PinRichiesto()) {
        VisualizzaCodici();
        return;
    }
    objPIN = apertura_->ChiediPin(
        [this](int16_t Modo, int16_t Blocco) { Protetto([&] { objPIN_Chiudi(Modo, Blocco); }); });
}

// The memory type of the installation's row (any type but 24LC64 is a 24LC16), its date, the
// receiver-keys mark and the free locations.
void frmVisual::MostraMemoria()
{
    const dao::Recordset& riga = apertura_->Riga();
    const bool lc64 = riga.value(QStringLiteral("TipoMem")).toInt() == 2;
    Lista.TipoMem = lc64 ? 2 : 1;
    Lista.MaxLoc = lc64 ? 1000 : 300;
    txtDati[9]->setText(QString::number(Lista.MaxLoc) + capParolaCodici + (lc64 ? "(24LC64)" : "(24LC16)"));
    cmdVisualComp->setVisible(!lc64);
    cmdSostTx->setVisible(lc64);
    lblTastiRx->setVisible(lc64);
    txtTastiRx->setVisible(lc64);
    txtDati[10]->setText(riga.text(QStringLiteral("DataMod")));
    txtTastiRx->Mostra(apertura_->TastiRxInst);
    txtDati[12]->setText(QString::number(Lista.LocazioniLibere()));
    if (Lista.RsCodTrasm->recordCount() == 0)
        cmdSostTx->setEnabled(false);
}

void frmVisual::objPIN_Chiudi(int16_t Modo, int16_t Blocco)
{
    setFormEnabled(true);
    if (Blocco != 1)
        return;
    if (Modo != 0)
        VisualizzaCodici();
    else
        cmdChiudi_Click();
}

void frmVisual::VisualizzaCodici() { dbgrdDati->Collega(); }

// ---- grid ----

// Programmazione TX for a row holding a virtual code, Sostituzione TX for any other.
void frmVisual::dbgrdDati_CambioRiga()
{
    const QModelIndex cella = dbgrdDati->currentIndex();
    if (!cella.isValid())
        return;
    const bool virtuale = cella.siblingAtColumn(GrigliaCodici::colCodVirt).data().toString() == QLatin1String("X");
    cmdAddTx->setEnabled(virtuale);
    cmdSostTx->setEnabled(!virtuale);
}

dao::Recordset& frmVisual::RigaInstallazione() { return apertura_->Riga(); }

IntestazioneInstallazione frmVisual::Proprieta() const { return {ID, Nome, Via, Num, Cap, Citta, Prov, Persona, Tel, Commenti}; }

// ---- customer data, comments, compressed view ----

void frmVisual::cmdDatiInst_Click()
{
    objDatiInst = new frmDatiInst;
    objDatiInst->ID = ID;
    QString* testi[] = {&objDatiInst->Nome,  &objDatiInst->Via,     &objDatiInst->Num, &objDatiInst->Cap,     &objDatiInst->Citta,
                        &objDatiInst->Prov, &objDatiInst->Persona, &objDatiInst->Tel, &objDatiInst->Commenti};
    for (size_t i = 0; i < std::size(testi); ++i)
        *testi[i] = apertura_->Riga().text(QLatin1String(CampiDatiInst[i]));
    objDatiInst->Memorizza = [this] { MemorizzaDatiCliente(); };
    connect(objDatiInst, &frmDatiInst::Chiudi, this,
            [this](int16_t& Modal) { ui::Protetto([&] { objDatiInst_Chiudi(Modal); }); });
    objDatiInst->place(ui::BelowTopCentred(windowRect(), objDatiInst->windowSize()));
    setFormEnabled(false);
    if (objDatiInst && objDatiInst->isLoaded())
        objDatiInst->Show();
}

void frmVisual::objDatiInst_Chiudi(int16_t Modal)
{
    setFormEnabled(true);
    if (Modal == 1)
        apertura_->MostraCliente(CaselleDiCliente(txtDati));
}

// The customer data go into Installazioni at once, whatever becomes of the codes. A row that
// cannot be written is left as stored: the dialog tells it and stays with what was typed.
void frmVisual::MemorizzaDatiCliente()
{
    dao::Recordset& riga = apertura_->Riga();
    const QString testi[] = {objDatiInst->Nome, objDatiInst->Via,     objDatiInst->Num,
                             objDatiInst->Cap,  objDatiInst->Citta,   objDatiInst->Prov,
                             objDatiInst->Persona, objDatiInst->Tel, objDatiInst->Commenti};
    riga.edit();
    try {
        for (size_t i = 0; i < std::size(testi); ++i)
            riga.setValue(QLatin1String(CampiDatiInst[i]), testi[i]);
        riga.update();
    } catch (...) {
        riga.cancelUpdate();
        throw;
    }
}

void frmVisual::cmdFileCommenti_Click()
{
    CreaFileCommenti(ID);
    objFileCommenti = new frmFileCommenti;
    objFileCommenti->ID = ID;
    QString* testi[] = {&objFileCommenti->Nome, &objFileCommenti->Via,     &objFileCommenti->Num,
                        &objFileCommenti->Cap,  &objFileCommenti->Citta,   &objFileCommenti->Prov,
                        &objFileCommenti->Persona, &objFileCommenti->Tel, &objFileCommenti->Commenti};
    for (size_t i = 0; i < std::size(testi); ++i)
        *testi[i] = apertura_->Riga().text(QLatin1String(CampiDatiInst[i]));
    connect(objFileCommenti, &frmFileCommenti::Chiudi, this, [this] { setFormEnabled(true); });
    setFormEnabled(false);
    objFileCommenti->place(windowRect().topLeft());  // loads it: a file it cannot read closes it again
    if (objFileCommenti && objFileCommenti->isLoaded())
        objFileCommenti->Show();
}

// The heading names the installation as it was opened.
void frmVisual::cmdVisualComp_Click() { dialoghi->ApriVisualComp(Proprieta()); }

// ---- saving and closing ----

// A commit that fails is told and the view stays on its working copy, to try again or cancel.
void frmVisual::cmdSalva_Click()
{
    if (apertura_->Salva(capSalva))
        Unload();
}

void frmVisual::cmdChiudi_Click()
{
    if (!Lista.AbbandonoConfermato())
        return;
    ui::Protetto([this] { apertura_->Abbandona(); });
    Unload();
}

// The close box and the main window's closing: Yes commits as SALVA does (a failed commit keeps
// the view open on its working copy, and the main window with it), No drops the copy (at the
// unload), Cancel stays.
bool frmVisual::Form_QueryUnload(ui::CloseReason reason)
{
    if (reason == ui::CloseReason::Program || !Lista.Modificato)
        return true;
    const ui::Answer risposta = ui::MsgBox(msgSalvareCambiamenti + Nome + QStringLiteral("' ?"),
                                           ui::Buttons::YesNoCancel, ui::Icon::Question);
    if (risposta == ui::Answer::Cancel)
        return false;
    return risposta == ui::Answer::No || apertura_->Salva(capSalva);
}

void frmVisual::Form_Unload(ui::CloseReason reason)
{
    ListaCodici::AbbandonaAllaChiusura(reason, [this] { apertura_->Abbandona(); });
    tmrLoad.setEnabled(false);
    for (QObject* figlio : std::initializer_list<QObject*>{objPIN, objDatiInst, objFileCommenti})
        if (figlio)
            figlio->disconnect(this);
    dialoghi->Scollega();
    apertura_->Rilascia();
    Q_EMIT Chiudi(ID);
}

// ---- commands of the printout, the export and the transmitters ----

// The installation sheet, headed by the customer data as now stored (an edit made through the
// customer-data dialog included) and listing the codes as typed; the grid then stands on its
// first row.
void frmVisual::cmdStampa_Click()
{
    if (StampaSchedaInstallazione(*this, tmrStampa, IntestazioneDaRiga(RigaInstallazione()), *Lista.RsLocMem))
        dbgrdDati->setCurrentIndex(dbgrdDati->model()->index(0, GrigliaCodici::colLocMem));
}

void frmVisual::cmdToExcel_Click()
{
    EsportaInExcel(*this, *Lista.DbLavoro, RigaInstallazione());
}

void frmVisual::cmdAddTx_Click()
{
    ui::Protetto([this] { comandiTx_->cmdAddTx_Click(); });
}

void frmVisual::cmdSostTx_Click()
{
    ui::Protetto([this] { comandiTx_->cmdSostTx_Click(); });
}
