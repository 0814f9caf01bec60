#include "archive/frmLstInstall.h"

#include "archive/frmDownLoad.h"
#include "archive/frmElimInst.h"
#include "codes/DialoghiCodici.h"
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/FinestraPrincipale.h"
#include "core/Globali.h"
#include "core/IntestazioneInstallazione.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"
#include "platform/ui/Placement.h"
#include "reports/Stampa.h"
#include "reports/StampaInstallazioni.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

namespace {

QPointer<frmLstInstall> istanza;

const QString SqlTutte = QStringLiteral("SELECT * FROM Installazioni ORDER BY ID");

// One grid column: its field, its heading and its width in twips (0: hidden).
struct Colonna {
    const char* campo;
    const QString* titolo;
    int larghezza;
};

// The columns of Lingua: the design order is the Italian one; English puts the number before
// the street and the town before province and post code; French and German have no province.
QList<Colonna> ColonneDi(int16_t lingua)
{
    QList<Colonna> c{{"ID", &capId, 600},          {"Nome", &capInstallazione, 2295}, {"Indir", &capIndirizzo, 1920},
                     {"Num", &capNumero, 645},     {"Cap", &capCAP, 570},              {"Citta", &capCitta, 1365},
                     {"Prov", &capPv, 495},        {"Nominativo", &capPersona, 1815}, {"Tel", &capTel, 1335},
                     {"Manut", &capMan, 660}};
    if (lingua == 2 || lingua == 3) {
        c[2] = {"Num", &capNumero, 645};
        c[3] = {"Indir", &capIndirizzo, 1920};
    }
    if (lingua == 2) {
        c[4] = {"Citta", &capCitta, 1365};
        c[5] = {"Prov", &capPv, 495};
        c[6] = {"Cap", &capCAP, 570};
    }
    if (lingua == 3 || lingua == 4) {
        c[6].larghezza = 0;
        c[9].larghezza = lingua == 3 ? 700 : 800;
    }
    return c;
}

// Fills a filter combo from its list: one entry per installation, showing the field and holding
// the ID. The text chosen before stays chosen, as the filter in force: the same entry while its
// installation still holds that text, else the first entry with that text. When no installation
// holds it any more (the view changed the last one), an entry of that text alone, first, keeps
// showing it, so that an empty list says which filter emptied it.
void RiempiElenco(QComboBox* combo, dao::Recordset& elenco, const QString& campo)
{
    const bool sceltaFatta = combo->currentIndex() >= 0;
    const QVariant sceltoId = combo->currentData();
    const QString sceltoTesto = combo->currentText();
    combo->clear();
    for (elenco.moveFirst(); !elenco.eof(); elenco.moveNext())
        combo->addItem(elenco.text(campo), elenco.value(QStringLiteral("ID")));
    int scelta = -1;
    if (sceltaFatta) {
        const int stessaVoce = combo->findData(sceltoId);
        scelta = stessaVoce >= 0 && combo->itemText(stessaVoce) == sceltoTesto
                     ? stessaVoce
                     : combo->findText(sceltoTesto, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (scelta < 0) {
            combo->insertItem(0, sceltoTesto);
            scelta = 0;
        }
    }
    combo->setCurrentIndex(scelta);
}

QLabel* etichettaFiltro(QWidget* parent, int left, int width)
{
    auto* l = ui::AtTwips(new QLabel(parent), left, 330, width, 255);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

frmLstInstall::frmLstInstall()
{
    // The controls reach 6255 twips down and 12240 across.
    setSizeTwips(12360, 6375);
    setFixedBorder(true);
    setMovable(false);
    Frame1 = ui::AtTwips(new QGroupBox(this), 120, 60, 12000, 735);
    Label2 = etichettaFiltro(Frame1, 120, 1095);
    dbcmbNome = ui::AtTwips(new QComboBox(Frame1), 1260, 300, 3015, 315);
    Label3 = etichettaFiltro(Frame1, 4380, 615);
    dbcmbCitta = ui::AtTwips(new QComboBox(Frame1), 5040, 300, 2175, 315);
    Label1 = etichettaFiltro(Frame1, 7320, 855);
    dbcmbVia = ui::AtTwips(new QComboBox(Frame1), 8220, 300, 2055, 315);
    cmdRipristina = ui::AtTwips(new QPushButton(Frame1), 10380, 270, 1500, 375);
    for (QComboBox* combo : {dbcmbNome, dbcmbCitta, dbcmbVia})
        combo->installEventFilter(this);

    dbgrdInstall = ui::AtTwips(new QTableView(this), 120, 900, 12000, 4500);
    dbgrdInstall->verticalHeader()->hide();
    dbgrdInstall->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are chosen whole: no column ever stays selected.
    dbgrdInstall->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdInstall->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrdInstall->horizontalHeader()->setSectionsClickable(false);

    int sinistra = 120;
    const auto pulsante = [&](int larghezza) {
        auto* p = ui::AtTwips(new QPushButton(this), sinistra, 5520, larghezza, 615);
        sinistra += larghezza + 180;
        return p;
    };
    cmdChiudi = pulsante(1335);
    cmdVisual = pulsante(1335);
    cmdNewMille = pulsante(2055);
    cmdNew3Cento = pulsante(2055);
    cmdElimina = pulsante(1335);
    cmdDownLoad = pulsante(1335);
    cmdStampa = pulsante(1335);
    setCancelButton(cmdChiudi);

    connect(dbcmbNome, &QComboBox::activated, this, [this] { Filtra(Filtro::Nome); });
    connect(dbcmbCitta, &QComboBox::activated, this, [this] { Filtra(Filtro::Citta); });
    connect(dbcmbVia, &QComboBox::activated, this, [this] { Filtra(Filtro::Via); });
    connect(cmdRipristina, &QPushButton::clicked, this, &frmLstInstall::cmdRipristina_Click);
    connect(dbgrdInstall, &QTableView::doubleClicked, this, &frmLstInstall::dbgrdInstall_Clic);
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { Unload(); });
    connect(cmdVisual, &QPushButton::clicked, this, &frmLstInstall::cmdVisual_Click);
    connect(cmdNewMille, &QPushButton::clicked, this, [this] { cmdNuova_Click(2); });
    connect(cmdNew3Cento, &QPushButton::clicked, this, [this] { cmdNuova_Click(1); });
    connect(cmdElimina, &QPushButton::clicked, this, &frmLstInstall::cmdElimina_Click);
    connect(cmdDownLoad, &QPushButton::clicked, this, &frmLstInstall::cmdDownLoad_Click);
    connect(cmdStampa, &QPushButton::clicked, this, &frmLstInstall::cmdStampa_Click);
    connect(&tmrStampa, &ui::Timer::tick, this, [this] { FineAvvisoStampa(tmrStampa); });
}

frmLstInstall::~frmLstInstall() = default;

frmLstInstall* frmLstInstall::Mostra()
{
    if (!istanza || !istanza->isLoaded())  // an unloaded window is on its way out: a new one
        istanza = new frmLstInstall;
    istanza->Show();
    return istanza;
}

frmElimInst* frmLstInstall::eliminazione() const { return objElimInst; }

// ---- loading and closing ----

void frmLstInstall::Form_Load()
{
    place(ui::AtFractions(ui::HostArea(), windowSize(), 3, 3));
    NuovaInst = false;
    CaricaLingua();
    try {
        MostraLista(ArchivioInstallazioni().openRecordset(SqlTutte, {}, dao::RecordsetType::Snapshot));
        ApriElenchi();
    } catch (const dao::DaoError& e) {
        ui::MostraErrore(e);
        QMetaObject::invokeMethod(this, [this] { Unload(); }, Qt::QueuedConnection);
        return;
    }
    AggiornaPulsanti();
    AbilitaMenuPrincipali(false);
}

void frmLstInstall::CaricaLingua()
{
    setWindowTitle(capListaInstallazioni);
    Frame1->setTitle(capRicerca);
    Label2->setText(capCercaInstallazione);
    Label3->setText(capCercaCitta);
    Label1->setText(capCercaIndirizzo);
    const std::pair<QPushButton*, const QString*> pulsanti[] = {
        {cmdRipristina, &capRipristina}, {cmdChiudi, &capChiudi},     {cmdVisual, &capVisualizza},
        {cmdNewMille, &capNuovaInst1000}, {cmdNew3Cento, &capNuovaInst300}, {cmdElimina, &capElimina},
        {cmdDownLoad, &capModifica},     {cmdStampa, &capStampa}};
    for (const auto& [pulsante, testo] : pulsanti)
        pulsante->setText(*testo);
}

// The three filter lists, each in the order of its field; empty values are left out.
void frmLstInstall::ApriElenchi()
{
    const auto elenco = [](const char* campo) {
        return ArchivioInstallazioni().openRecordset(
            QStringLiteral("SELECT ID, %1 FROM Installazioni WHERE %1 <> '' ORDER BY %1").arg(QLatin1String(campo)), {},
            dao::RecordsetType::Snapshot);
    };
    rsNomi = elenco("Nome");
    rsVie = elenco("Indir");
    rsCitta = elenco("Citta");
    RiempiCombo();
}

void frmLstInstall::RiempiCombo()
{
    RiempiElenco(dbcmbNome, *rsNomi, QStringLiteral("Nome"));
    RiempiElenco(dbcmbVia, *rsVie, QStringLiteral("Indir"));
    RiempiElenco(dbcmbCitta, *rsCitta, QStringLiteral("Citta"));
}

void frmLstInstall::Form_Unload(ui::CloseReason)
{
    if (objElimInst)
        objElimInst->disconnect(this);
    if (objDownLoad)
        objDownLoad->disconnect(this);
    dbgrdInstall->setModel(nullptr);
    modello_.reset();
    rsLista.reset();
    rsNomi.reset();
    rsVie.reset();
    rsCitta.reset();
    AbilitaMenuPrincipali(true);
}

// The programmer-data menu and the installers' list stay closed while the list is open.
void frmLstInstall::AbilitaMenuPrincipali(bool abilita)
{
    if (FinestraPrincipale* principale = FinestraPrincipale::istanza()) {
        principale->mnuDatiPalm->setEnabled(abilita);
        principale->mnuLstUMan->setEnabled(abilita);
    }
}

// ---- the rows shown ----

// Shows `lista` in the grid, in place of the rows shown so far, standing on its first row.
void frmLstInstall::MostraLista(std::unique_ptr<dao::Recordset> lista)
{
    const QList<Colonna> colonne = ColonneDi(Lingua);
    QList<dao::ModelColumn> campi;
    for (const Colonna& c : colonne)
        campi.append({QLatin1String(c.campo), c.titolo->toUpper(), true});
    auto modello = std::make_unique<dao::RecordsetModel>(*lista, campi);
    dbgrdInstall->setModel(modello.get());
    modello_ = std::move(modello);
    rsLista = std::move(lista);
    for (int i = 0; i < colonne.size(); ++i) {
        dbgrdInstall->setColumnHidden(i, colonne[i].larghezza == 0);
        if (colonne[i].larghezza > 0)
            dbgrdInstall->setColumnWidth(i, ui::TwipsToPx(colonne[i].larghezza));
    }
    VaiARiga(0);
}

// Reads the rows shown and the filter lists again, keeping the filter; the commands follow the
// rows read. False, after telling, when the archive could not be read.
bool frmLstInstall::Requery()
{
    bool letto = true;
    try {
        rsLista->requery();
        modello_->refresh();
        for (auto* elenco : {rsNomi.get(), rsVie.get(), rsCitta.get()})
            elenco->requery();
        RiempiCombo();
    } catch (const dao::DaoError& e) {
        ui::MostraErrore(e);
        letto = false;
    }
    AggiornaPulsanti();
    return letto;
}

// The commands that act on the current row, and the printout of the rows shown, only with rows.
void frmLstInstall::AggiornaPulsanti()
{
    const bool righe = HaRighe();
    for (QPushButton* p : {cmdVisual, cmdElimina, cmdDownLoad, cmdStampa})
        p->setEnabled(righe);
}

bool frmLstInstall::HaRighe() const { return rsLista && rsLista->recordCount() > 0; }

void frmLstInstall::VaiARiga(int riga)
{
    if (riga < 0 || riga >= modello_->rowCount())
        return;
    dbgrdInstall->setCurrentIndex(modello_->index(riga, 0));
    dbgrdInstall->selectRow(riga);
}

int frmLstInstall::PosizioneCorrente() const { return std::max(0, dbgrdInstall->currentIndex().row()); }

int32_t frmLstInstall::IdCorrente() const { return RigaCorrente().value(QStringLiteral("ID")).toInt(); }

dao::Recordset& frmLstInstall::RigaCorrente() const
{
    rsLista->setAbsolutePosition(PosizioneCorrente());
    return *rsLista;
}

// ---- filters ----

void frmLstInstall::Filtra(Filtro proprio)
{
    struct Voce {
        QComboBox* combo;
        const char* campo;
    };
    const Voce nome{dbcmbNome, "Nome"}, citta{dbcmbCitta, "Citta"}, via{dbcmbVia, "Indir"};
    const Voce voci[3][3] = {{nome, citta, via}, {citta, nome, via}, {via, nome, citta}};
    const auto& ordine = voci[static_cast<int>(proprio)];
    if (ordine[0].combo->currentIndex() < 0)
        return;
    // The chosen texts are values bound to the query: any text filters as it stands.
    QStringList condizione;
    QVariantList valori;
    for (const Voce& v : ordine) {
        if (v.combo->currentIndex() < 0)
            continue;
        condizione << dao::sameTextCondition(QLatin1String(v.campo));  // "Roma" filters "ROMA" too
        valori << v.combo->currentText();
    }
    Riapri(QStringLiteral("SELECT * FROM Installazioni WHERE ") + condizione.join(QStringLiteral(" AND ")) +
               QStringLiteral(" ORDER BY ID"),
           valori);
}

void frmLstInstall::cmdRipristina_Click()
{
    for (QComboBox* combo : {dbcmbNome, dbcmbCitta, dbcmbVia})
        combo->setCurrentIndex(-1);
    RiempiCombo();  // without the entries kept for a filter no installation matched
    Riapri(SqlTutte, {});
}

void frmLstInstall::Riapri(const QString& sql, const QVariantList& valori)
{
    try {
        MostraLista(ArchivioInstallazioni().openRecordset(sql, valori, dao::RecordsetType::Snapshot));
    } catch (const dao::DaoError& e) {
        ui::MostraErrore(e);
        Unload();
        return;
    }
    AggiornaPulsanti();
}

// A combo takes Enter (its filter, once an entry is chosen) and Esc (RIPRISTINA) before the
// window's cancel button does.
bool frmLstInstall::eventFilter(QObject* watched, QEvent* event)
{
    const QObject* combo[] = {dbcmbNome, dbcmbCitta, dbcmbVia};  // in the order of Filtro
    const auto trovato = std::find(std::begin(combo), std::end(combo), watched);
    if (trovato != std::end(combo) && event->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(event)->key();
        if (tasto == Qt::Key_Escape) {
            cmdRipristina_Click();
            return true;
        }
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            if (static_cast<QComboBox*>(watched)->currentIndex() >= 0)
                Filtra(static_cast<Filtro>(trovato - std::begin(combo)));
            return true;
        }
    }
    return ui::ChildWindow::eventFilter(watched, event);
}

// ---- commands on the rows ----
// Each does nothing on an empty list: there is no row to act on.

void frmLstInstall::dbgrdInstall_Clic() { cmdVisual_Click(); }

void frmLstInstall::cmdVisual_Click()
{
    if (HaRighe())
        ApriVista();
}

void frmLstInstall::cmdDownLoad_Click()
{
    if (!HaRighe())
        return;
    const dao::Recordset& riga = RigaCorrente();
    ApriEditor(riga.value(QStringLiteral("ID")).toInt(), int16_t(riga.value(QStringLiteral("TipoMem")).toInt()));
}

void frmLstInstall::cmdNuova_Click(int16_t memType)
{
    NuovaInst = true;
    ApriEditor(0, memType);
}

void frmLstInstall::ApriEditor(int32_t id, int16_t memType)
{
    objDownLoad = new frmDownLoad;
    objDownLoad->ID = id;
    objDownLoad->MemType = memType;
    if (id != 0) {
        const dao::Recordset& riga = RigaCorrente();
        QString frmDownLoad::*cliente[] = {&frmDownLoad::Nome, &frmDownLoad::Via,   &frmDownLoad::Num,
                                           &frmDownLoad::Cap,  &frmDownLoad::Citta, &frmDownLoad::Prov,
                                           &frmDownLoad::Persona, &frmDownLoad::Tel};
        const char* campi[] = {"Nome", "Indir", "Num", "Cap", "Citta", "Prov", "Nominativo", "Tel"};
        for (int i = 0; i < 8; ++i)
            (*objDownLoad).*cliente[i] = riga.text(QLatin1String(campi[i]));
    }
    connect(objDownLoad, &frmDownLoad::Chiudi, this, &frmLstInstall::objDownLoad_Chiudi);
    setFormEnabled(false);
    try {
        objDownLoad->Show();
    } catch (...) {  // a failure to show is ignored, as the editor reports its own
    }
}

// After a new installation the list is read again and stands on its last row.
void frmLstInstall::objDownLoad_Chiudi()
{
    setFormEnabled(true);
    if (!NuovaInst)
        return;
    NuovaInst = false;
    Requery();
    if (HaRighe())
        VaiARiga(rsLista->recordCount() - 1);
}

frmDownLoad* frmLstInstall::editor() const { return objDownLoad && objDownLoad->isLoaded() ? objDownLoad.data() : nullptr; }

ui::ChildWindow* frmLstInstall::vista() const { return objVisual && objVisual->isLoaded() ? objVisual.data() : nullptr; }

void frmLstInstall::ApriVista()
{
    if (!ApriVistaInstallazione)
        return;
    const IntestazioneInstallazione installazione = IntestazioneDaRiga(RigaCorrente());
    setFormEnabled(false);
    try {
        // The main window's closing may unload the list before the view.
        objVisual = ApriVistaInstallazione(installazione, [lista = QPointer<frmLstInstall>(this)](int32_t IDInst) {
            if (lista && lista->isLoaded())
                lista->objVisual_Chiudi(IDInst);
        });
    } catch (...) {  // a failure to show is ignored, as the view reports its own
    }
    if (!objVisual)
        setFormEnabled(true);  // no view came up to give the list back
}

// The view may have changed the customer data: the list is read again and stands on that installation.
void frmLstInstall::objVisual_Chiudi(int32_t IDInst)
{
    setFormEnabled(true);
    if (!Requery() || !HaRighe())
        return;
    rsLista->findFirst(QStringLiteral("ID = ?"), {IDInst});
    VaiARiga(rsLista->noMatch() ? 0 : rsLista->absolutePosition());
}

void frmLstInstall::cmdElimina_Click()
{
    if (!HaRighe())
        return;
    setFormEnabled(false);
    try {
        objElimInst = new frmElimInst;
        objElimInst->NumId = IdCorrente();
        PosizioneLista = PosizioneCorrente();
        connect(objElimInst, &frmElimInst::Chiudi, this, [this](int16_t& Modal) { objElimInst_Chiudi(Modal); });
        objElimInst->Show();
        if (objElimInst && objElimInst->isLoaded())
            objElimInst->place(ui::ThirdDown(windowRect(), objElimInst->windowSize()));
    } catch (const dao::DaoError& e) {
        // The list stays usable: it can be closed, which gives the main window its menus back.
        ui::MostraErrore(e);
        if (objElimInst)
            objElimInst->Unload();
        setFormEnabled(true);
    }
}

void frmLstInstall::objElimInst_Chiudi(int16_t Modal)
{
    setFormEnabled(true);
    if (Modal != 1)
        return;
    Requery();
    if (HaRighe())
        VaiARiga(PosizioneLista < rsLista->recordCount() ? PosizioneLista : rsLista->recordCount() - 1);
}

// Prints the rows shown, with the filter in force; the list then stands on its first row.
void frmLstInstall::cmdStampa_Click()
{
    if (!HaRighe() || NessunaStampante())
        return;
    MostraAvvisoStampa(*this, tmrStampa);
    ComponiStampa(capListaInstallazioni, [this] {
        StampaInstallazioni(capListaInstallazioni, *rsLista, ColonnaManutenzione::Si);
        VaiARiga(0);
    });
}
