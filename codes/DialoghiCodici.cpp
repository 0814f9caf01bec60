/*
 * Opens each code-list dialog over the window and handles its closing. Every Apri method creates a
 * fresh dialog held in a QPointer and connects its Chiudi to a handler that enables the window
 * again. It then places and shows the dialog and calls Attendi to disable the window. Reported
 * changes come back through Aggiorna or AggiornaOChiudi, which refresh the grid inside
 * ui::Protetto. The compressed view also borrows a snapshot held in indice_ until its Chiudi.
 */
#include "codes/DialoghiCodici.h"

#include "codelist/GrigliaCodici.h"
#include "codelist/ListaCodici.h"
#include "codes/frmAddCod.h"
#include "codes/frmElimCod.h"
#include "codes/frmImpCod.h"
#include "codes/frmMemCod.h"
#include "codes/frmOldTx.h"
#include "codes/frmVisualComp.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"

#include <QLabel>

// Parented to the window, so it is destroyed with it; the grid's click callbacks capture this and
// route into ApriMemCod and ApriOldTx.
DialoghiCodici::DialoghiCodici(ui::ChildWindow& finestra, GrigliaCodici& griglia, ListaCodici& lista)
    : QObject(&finestra), finestra_(finestra), griglia_(griglia), lista_(lista)
{
    griglia_.ApriCodiceSingolo = [this](int16_t locMem) { ApriMemCod(locMem); };
    griglia_.ApriCodiceSostituito = [this](const QString& codiceCHG) { ApriOldTx(codiceCHG); };
}

DialoghiCodici::~DialoghiCodici() = default;

void DialoghiCodici::Attendi() { finestra_.setFormEnabled(false); }

void DialoghiCodici::Aggiorna()
{
    ui::Protetto([this] { griglia_.Aggiorna(); });
}

void DialoghiCodici::AggiornaOChiudi()
{
    // ui::Protetto returns false when the refresh threw, and the window then unloads rather than
    // keep a half-refreshed list.
    if (!ui::Protetto([this] { griglia_.Aggiorna(); }))
        finestra_.Unload();
}

void DialoghiCodici::ApriAddCod(const ChiaveAggiunta& chiave)
{
    objAddCod = new frmAddCod;
    objAddCod->MaxCod = lista_.MaxLoc;
    objAddCod->TipoMem = lista_.TipoMem;
    objAddCod->FileName = lista_.FileLavoro;
    objAddCod->IdKey = chiave.IdKey;
    objAddCod->Etichetta = chiave.Etichetta;
    objAddCod->CodVirtDa = chiave.CodVirtDa;
    objAddCod->CodVirtA = chiave.CodVirtA;
    // Modal arrives by reference; 1 means codes were written, and any other value only enables the
    // window again.
    connect(objAddCod, &frmAddCod::Chiudi, this, [this](int16_t& Modal) {
        finestra_.setFormEnabled(true);
        if (Modal != 1)
            return;
        AggiornaOChiudi();
        // A failed refresh has unloaded the window, and then no CodiciAggiunti is raised.
        if (finestra_.isLoaded())
            Q_EMIT CodiciAggiunti();
    });
    objAddCod->place(ui::BelowTopCentred(finestra_.windowRect(), objAddCod->windowSize()));
    objAddCod->Show();
    Attendi();
    griglia_.ColonnaCopiata = false;
}

void DialoghiCodici::ApriElimCod()
{
    objElimCod = new frmElimCod;
    objElimCod->FileName = lista_.FileLavoro;
    objElimCod->MemType = lista_.TipoMem;
    connect(objElimCod, &frmElimCod::Chiudi, this, [this](int16_t& Modal) {
        finestra_.setFormEnabled(true);
        if (Modal == 1)
            AggiornaOChiudi();
    });
    objElimCod->place(ui::BelowTopCentred(finestra_.windowRect(), objElimCod->windowSize()));
    objElimCod->Show();
    Attendi();
    griglia_.ColonnaCopiata = false;
}

// The import dialog writes into the working copy: each run refreshes the list while the window
// stays disabled; only the dialog's closing enables it again.
void DialoghiCodici::ApriImpCod(int32_t idScar)
{
    objImpCod = new frmImpCod;
    objImpCod->IdScar = idScar;
    objImpCod->TipoMem = lista_.TipoMem;
    connect(objImpCod, &frmImpCod::Aggiorna, this, [this] { Aggiorna(); });
    connect(objImpCod, &frmImpCod::Chiudi, this, [this] { finestra_.setFormEnabled(true); });
    objImpCod->place(finestra_.windowRect().topLeft());
    objImpCod->Show();
    Attendi();
    griglia_.ColonnaCopiata = false;
}

// The view reads the list from a snapshot of its own, which stays open until the view closes.
void DialoghiCodici::ApriVisualComp(const IntestazioneInstallazione& installazione)
{
    // An open failure is shown and the window stays enabled, since Attendi has not run yet.
    try {
        indice_ = lista_.DbLavoro->openRecordset(QStringLiteral("SELECT * FROM Codici ORDER BY LocMem"), {},
                                                 dao::RecordsetType::Snapshot);
    } catch (const dao::DaoError& e) {
        ui::MostraErrore(e);
        return;
    }
    // An empty list releases the snapshot at once and opens nothing.
    if (indice_->recordCount() == 0) {
        indice_.reset();
        return;
    }
    objVisualComp = new frmVisualComp;
    objVisualComp->ID = installazione.ID;
    objVisualComp->Nome = installazione.Nome;
    objVisualComp->Via = installazione.Via;
    objVisualComp->Num = installazione.Num;
    objVisualComp->Cap = installazione.Cap;
    objVisualComp->Citta = installazione.Citta;
    objVisualComp->Prov = installazione.Prov;
    objVisualComp->Persona = installazione.Persona;
    objVisualComp->Tel = installazione.Tel;
    objVisualComp->Commenti = installazione.Commenti;
    // The view gets a raw pointer, while ownership stays in indice_; RilasciaLista releases it on
    // the view's Chiudi.
    objVisualComp->Indice = indice_.get();
    connect(objVisualComp, &frmVisualComp::Chiudi, this, [this] {
        finestra_.setFormEnabled(true);
        RilasciaLista();
    });
    Attendi();  // before the compaction, which lets window events run
    objVisualComp->Show();
}

void DialoghiCodici::ApriMemCod(int16_t locMem)
{
    objMemCod = new frmMemCod;
    objMemCod->TipoMem = lista_.TipoMem;
    objMemCod->LocMem = locMem;
    objMemCod->FileName = lista_.FileLavoro;
    connect(objMemCod, &frmMemCod::Chiudi, this, [this](int16_t& modal) {
        finestra_.setFormEnabled(true);
        if (modal == 1)
            Aggiorna();
    });
    objMemCod->Load();
    objMemCod->place(ui::BelowTopCentred(finestra_.windowRect(), objMemCod->windowSize()));
    objMemCod->Show();
    Attendi();
}

void DialoghiCodici::ApriOldTx(const QString& codiceCHG)
{
    objOldTx = new frmOldTx;
    objOldTx->Load();
    objOldTx->lblOldTx->setText(codiceCHG);
    connect(objOldTx, &frmOldTx::Chiudi, this, [this] { finestra_.setFormEnabled(true); });
    objOldTx->Show();
    // Centred across the window and a third of the way down the grid's spare height. A window 800
    // wide, a dialog 300 wide and 100 high, and a grid at y 100 that is 400 high give left+250 and
    // top+200.
    const QRect f = finestra_.windowRect();
    const QSize d = objOldTx->windowSize();
    objOldTx->place({f.left() + (f.width() - d.width()) / 2, f.top() + griglia_.y() + (griglia_.height() - d.height()) / 3});
    Attendi();
}

void DialoghiCodici::Scollega()
{
    // Closed dialogs leave a null QPointer and are skipped; disconnecting the live ones from this
    // stops their Chiudi and Aggiorna lambdas from reaching the unloading window.
    for (QObject* dialogo : std::initializer_list<QObject*>{objAddCod, objElimCod, objImpCod, objVisualComp, objMemCod, objOldTx})
        if (dialogo)
            dialogo->disconnect(this);
}

void DialoghiCodici::RilasciaLista() { indice_.reset(); }
