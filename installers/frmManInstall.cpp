/*
 * Shows the installations whose Manut field is 'X', ordered by ID, in a read-only grid, through a
 * single window reached by Mostra and Aperta. Form_Load places the window, opens a snapshot
 * recordset and lets CaricaLingua build the grid's columns for the current language. Form_Activate
 * requeries that snapshot and refreshes the model each time the window is activated, and enables
 * printing only when rows exist. Form_Unload takes the model off the grid before it releases the
 * model and then the recordset.
 */
#include "installers/frmManInstall.h"

#include "core/BasLingua.h"
#include "core/Conversioni.h"
#include "core/Globali.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"
#include "platform/ui/Placement.h"
#include "reports/Stampa.h"
#include "reports/StampaInstallazioni.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace {

// A snapshot query, so the grid changes only when Form_Activate requeries it.
const QString PerManutenzione = QStringLiteral("SELECT * FROM Installazioni WHERE Manut='X' ORDER BY ID");

// One column of the grid: its caption's language text, its field and its designed width (twips).
struct Colonna {
    // A pointer to the language text, so the caption is read when CaricaLingua runs rather than
    // when the list is built.
    const QString* didascalia;
    const char* campo;
    int larghezza;
};

// The columns as designed (Italian).
QList<Colonna> ColonneItaliane()
{
    return {{&capId, "ID", 600},           {&capInstallazione, "Nome", 2100}, {&capIndirizzo, "Indir", 1920},
            {&capNumero, "Num", 645},      {&capCAP, "Cap", 570},             {&capCitta, "Citta", 1365},
            {&capPv, "Prov", 495},         {&capPersona, "Nominativo", 1530}, {&capTel, "Tel", 1095}};
}

// Position 6 holds Prov for languages 3 and 4, the only ones ProvinciaNascosta hides, because
// ColonnePer never moves it for them. For language 2 it holds Cap, which stays shown.
constexpr int ColonnaProvincia = 6;  // French and German show no province

// The columns of a language: English puts the number before the street and the post code after
// the region; French puts the number before the street.
QList<Colonna> ColonnePer(int16_t lingua)
{
    QList<Colonna> colonne = ColonneItaliane();
    // Example: language 2 gives ID, Nome, Num, Indir, Citta, Prov, Cap, Nominativo, Tel.
    if (lingua == 2 || lingua == 3) {
        colonne[2] = {&capNumero, "Num", 645};
        colonne[3] = {&capIndirizzo, "Indir", 1920};
    }
    if (lingua == 2) {
        colonne[4] = {&capCitta, "Citta", 1365};
        colonne[5] = {&capPv, "Prov", 495};
        colonne[6] = {&capCAP, "Cap", 570};
    }
    return colonne;
}

bool ProvinciaNascosta(int16_t lingua) { return lingua == 3 || lingua == 4; }

}  // namespace

// QPointer becomes null when the window is destroyed, and Aperta also requires the window to be
// loaded.
QPointer<frmManInstall> frmManInstall::aperta_;

frmManInstall::frmManInstall()
{
    setSizeTwips(10950, 5700);
    setFixedBorder(true);
    setMovable(false);
    dbgrdInstall = ui::AtTwips(new QTableView(this), 0, 120, 10845, 4935);
    dbgrdInstall->verticalHeader()->hide();
    dbgrdInstall->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cmdChiudi = ui::AtTwips(new QPushButton(this), 0, 5160, 1215, 495);
    setCancelButton(cmdChiudi);
    cmdStampa = ui::AtTwips(new QPushButton(this), 1320, 5160, 1215, 495);
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { Unload(); });
    connect(cmdStampa, &QPushButton::clicked, this, &frmManInstall::cmdStampa_Click);
    connect(&tmrStampa, &ui::Timer::tick, this, [this] { FineAvvisoStampa(tmrStampa); });
}

frmManInstall::~frmManInstall() = default;

void frmManInstall::Mostra()
{
    // Read before Show: a window that is already the active child gets no activation from Show, so
    // Form_Activate is called by hand below to requery.
    const bool giaAttiva = Aperta() && aperta_->isActiveChild();
    if (!Aperta())
        aperta_ = new frmManInstall;
    aperta_->Show();
    // For a new window Show runs Form_Load, whose catch calls Unload when the recordset cannot be
    // opened.
    if (!Aperta())
        return;  // the load failed and closed it
    if (giaAttiva)
        aperta_->Form_Activate();  // no activation comes: the list is read again all the same
    aperta_->dbgrdInstall->setFocus();
}

frmManInstall* frmManInstall::Aperta() { return aperta_ && aperta_->isLoaded() ? aperta_.data() : nullptr; }

void frmManInstall::Form_Load()
{
    place(ui::AtFractions(ui::HostArea(), windowSize(), 3, 3));
    try {
        // If this throws, rsInstall_ stays null, and Form_Activate relies on that to skip the
        // requery.
        rsInstall_ = DbInstall->openRecordset(PerManutenzione, {}, dao::RecordsetType::Snapshot);
        CaricaLingua();
    } catch (const std::exception& e) {
        ui::MostraErrore(e);
        Unload();
    }
}

void frmManInstall::CaricaLingua()
{
    setWindowTitle(capListaInstManutenzione);
    cmdChiudi->setText(capChiudi);
    cmdStampa->setText(capStampa);

    const QList<Colonna> colonne = ColonnePer(Lingua);
    QList<dao::ModelColumn> campi;
    for (const Colonna& c : colonne)
        campi.append({QLatin1String(c.campo), c.didascalia->toUpper(), true});
    // The model works on the recordset it is given, so the recordset must outlive it; Form_Unload
    // releases them in that order.
    modello_ = std::make_unique<dao::RecordsetModel>(*rsInstall_, campi);
    dbgrdInstall->setModel(modello_.get());
    QHeaderView* intestazioni = dbgrdInstall->horizontalHeader();
    for (int i = 0; i < colonne.size(); ++i)  // never narrower than its caption
        intestazioni->resizeSection(i, std::max(ui::TwipsToPx(colonne[i].larghezza), intestazioni->sectionSizeHint(i)));
    dbgrdInstall->setColumnHidden(ColonnaProvincia, ProvinciaNascosta(Lingua));
    // No whole column stays selected.
    connect(dbgrdInstall->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Clicking a header selects a whole column; that selection is cleared at once.
        if (!dbgrdInstall->selectionModel()->selectedColumns().isEmpty())
            dbgrdInstall->selectionModel()->clearSelection();
    });
}

void frmManInstall::Form_Activate()
{
    if (!rsInstall_)
        return;  // its load failed
    try {
        rsInstall_->requery();
        modello_->refresh();
        // Printing is enabled only when the requeried snapshot holds at least one row.
        cmdStampa->setEnabled(rsInstall_->recordCount() > 0);
    } catch (const std::exception& e) {
        // After a failed requery printing stays off until the next successful activation.
        cmdStampa->setEnabled(false);
        ui::MostraErrore(e);
    }
}

// Prints the installations due; the list then stands on its first row.
void frmManInstall::cmdStampa_Click()
{
    if (NessunaStampante())
        return;
    // The notice is removed later by tmrStampa's tick, through FineAvvisoStampa.
    MostraAvvisoStampa(*this, tmrStampa);
    const QString titolo = TogliAmp(capMenuListaManutenzione);
    ComponiStampa(titolo, [&] {
        StampaInstallazioni(titolo, *rsInstall_, ColonnaManutenzione::No);
        // After the report has run over the recordset, the grid's current cell is set back to the
        // first row.
        dbgrdInstall->setCurrentIndex(modello_->index(0, 0));
    });
}

void frmManInstall::Form_Unload(ui::CloseReason)
{
    // The grid is detached first, so it never refers to a model that has been destroyed.
    dbgrdInstall->setModel(nullptr);
    modello_.reset();
    rsInstall_.reset();
}
