/*
 * Drives the result browser. After the window loads, a timer reads the installation IDs from
 * RICERCA and shows the first one with a match. To show an installation, its code file is copied
 * into the temporary folder and the copy is opened; the matching rows are found with the
 * CriterioRicerca and the grid is bound through a RecordsetModel. ChiudiCodici releases the model,
 * recordset and database before another file is opened. stati_ records for each position whether
 * it is known empty, known showable or not yet asked, so that the buttons' look-ahead searches a
 * file only once.
 */
#include "view/frmVisRic.h"

#include "codelist/GrigliaCodici.h"
#include "codelist/ListaCodici.h"
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "platform/dao/Dao.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

namespace {

const char* const SfondoGriglia = "#FFC080";  // light orange
const char* const SfondoPausa = "#C0C0C0";    // grey

// The order of these columns must match intestazioni in CaricaInstallazione, which sets the
// headings by the same index.
const QList<dao::ModelColumn> ColonneCodici{
    {QStringLiteral("LocMem"), {}, true},  {QStringLiteral("ChA"), {}, true},
    {QStringLiteral("ChB"), {}, true},     {QStringLiteral("ChC"), {}, true},
    {QStringLiteral("ChD"), {}, true},     {QStringLiteral("CodTrasm"), {}, true},
    {QStringLiteral("CodVirt"), QStringLiteral("V"), true}, {QStringLiteral("CogUte"), {}, true},
    {QStringLiteral("NomeUte"), {}, true}, {QStringLiteral("Note"), {}, true}};

// The rows of rs (by position) that meet the criterion, in its order. A file without one of the
// compared fields (a code file older than replaced codes) has none.
std::vector<int> RigheTrovate(dao::Recordset& rs, const CriterioRicerca& criterio)
{
    std::vector<int> righe;
    const QStringList campi = criterio.CampiConfrontati();
    // When no field is compared (mode 2 with nothing ticked) or the recordset lacks one of the
    // fields, this returns no rows before any find is run.
    if (campi.isEmpty() || std::any_of(campi.begin(), campi.end(), [&](const QString& c) { return rs.fieldIndex(c) < 0; }))
        return righe;
    const QString condizione = criterio.Condizione();
    const QVariantList valori = criterio.Valori();
    // The finds walk the snapshot in its LocMem order, so the collected positions ascend and match
    // the model's row numbers.
    for (rs.findFirst(condizione, valori); !rs.noMatch(); rs.findNext(condizione, valori))
        righe.push_back(rs.absolutePosition());
    return righe;
}

}  // namespace

frmVisRic::frmVisRic()
{
    setSizeTwips(10065, 7320);
    setFixedBorder(true);
    setMovable(false);
    // Slots 0 to 8 and 11 are the customer boxes; slots 9, 10 and 12 hold memory type, update date
    // and free locations.
    CreaCampiCliente(this, {&lblID, &lblNome, &lblVia, &lblNum, &lblCap, &lblCitta, &lblProv, &lblPersona, &lblTel, &lblCommenti},
                     {&txtDati[0], &txtDati[1], &txtDati[2], &txtDati[3], &txtDati[4], &txtDati[5], &txtDati[6],
                      &txtDati[7], &txtDati[8], &txtDati[11]});
    lblData = ui::AtTwips(new QLabel(this), 8280, 60, 1725, 255);
    txtDati[10] = CasellaCliente(this, 8280, 360, 1335);
    std::array<QLineEdit*, 12> grigie{};
    // Only the first twelve boxes are copied, so txtDati[12] is left out of the grigie list.
    std::copy_n(txtDati.begin(), grigie.size(), grigie.begin());
    CreaRigaMemoria(this, {&lblLocDisp, &lblTipoMem, &lblTastiRx}, {&txtDati[12], &txtDati[9]}, &txtTastiRx, grigie);
    txtTastiRx->setAttribute(Qt::WA_TransparentForMouseEvents);  // shown only: a double click changes nothing here

    dbgrdDati = ui::AtTwips(new QTableView(this), 0, 2160, 9975, 4455);
    dbgrdDati->verticalHeader()->hide();
    dbgrdDati->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdDati->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdDati->setSelectionMode(QAbstractItemView::SingleSelection);
    ColoraGriglia(SfondoGriglia);

    lblProgInst = ui::AtTwips(new QLabel(this), 120, 6720, 3375, 495);
    QFont monospazio(QStringLiteral("Courier New"));
    monospazio.setStyleHint(QFont::Monospace);
    monospazio.setPointSizeF(8.25);
    monospazio.setBold(true);
    lblProgInst->setFont(monospazio);
    cmdPrec = ui::AtTwips(new QPushButton(this), 4440, 6720, 1575, 495);
    cmdSucc = ui::AtTwips(new QPushButton(this), 6120, 6720, 1575, 495);
    cmdChiudi = ui::AtTwips(new QPushButton(this), 8400, 6720, 1575, 495);

    // A single shot gives one tmrPausa_Timer call per pause.
    tmrPausa.setSingleShot(true);
    tmrPausa.setTimerType(Qt::PreciseTimer);  // never shorter than asked
    tmrPausa.setInterval(DurataPausa);
    connect(&tmrLoad, &ui::Timer::tick, this, [this] {
        Protetto([this] { tmrLoad_Timer(); });
        // endOpening runs after the load step whether or not it failed, closing the beginOpening
        // made in Form_Load.
        endOpening();
    });
    connect(&tmrPausa, &QTimer::timeout, this, [this] { Protetto([this] { tmrPausa_Timer(); }); });
    connect(cmdSucc, &QPushButton::clicked, this, [this] { Protetto([this] { cmdSucc_Click(); }); });
    connect(cmdPrec, &QPushButton::clicked, this, [this] { Protetto([this] { cmdPrec_Click(); }); });
    // The close button unloads directly, without Protetto.
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { Unload(); });
}

// Releasing the files here means the copy is no longer open when cartella_, destroyed after this
// body, removes its folder.
frmVisRic::~frmVisRic() { ChiudiCodici(); }

void frmVisRic::Protetto(const std::function<void()>& passo)
{
    // A step that fails closes the browser instead of leaving it half loaded.
    if (!ui::Protetto(passo))
        Unload();
}

// ---- frame ----

void frmVisRic::Form_Load()
{
    place(ui::AtFractions(ui::HostArea(), windowSize(), 3, 3));
    CaricaLingua();
    // The opener sets these fields before Show; the field list is passed only in mode 2, so modes
    // 0 and 1 compare only their fixed field.
    criterio_ = {ModRic, CodicePos, ModRic == 2 ? CampiCercati : QStringList()};
    // The reading is deferred to a 100 ms tick so the window appears before any file is copied.
    beginOpening();
    tmrLoad.setInterval(100);
    tmrLoad.setEnabled(true);
}

void frmVisRic::CaricaLingua()
{
    setWindowTitle(capVisualizzazioneRicerca);
    DidascalieCliente({lblID, lblNome, lblVia, lblNum, lblCap, lblCitta, lblProv, lblPersona, lblTel, lblCommenti},
                      CaselleDiCliente(txtDati));
    DidascalieRigaMemoria(lblLocDisp, lblTipoMem, lblTastiRx);
    lblData->setText(capDataAggiornamento + QLatin1Char(':'));
    cmdChiudi->setText(capChiudi);
    cmdPrec->setText(capPrecedente);
    cmdSucc->setText(capSuccessivo);
}

void frmVisRic::Form_Unload(ui::CloseReason)
{
    // Both timers stop before the files are released, so no late tick reopens a copy after unload.
    tmrLoad.setEnabled(false);
    tmrPausa.stop();
    ChiudiCodici();
    Q_EMIT Chiudi();
}

// ---- loading ----

void frmVisRic::tmrLoad_Timer()
{
    // The timer is switched off first, so a slow load is not run a second time.
    tmrLoad.setEnabled(false);
    cmdPrec->setEnabled(false);
    auto rs = DbInstall->openRecordset(QStringLiteral("SELECT * FROM RICERCA"), {}, dao::RecordsetType::Snapshot);
    for (; !rs->eof(); rs->moveNext())
        ricerca_ << rs->value(QStringLiteral("ID")).toInt();
    // No position has been searched yet.
    stati_.assign(size_t(ricerca_.size()), Stato::Ignoto);
    // MostraDa starts at position 0 going forward and shows the first installation with a match at
    // its first match.
    if (!MostraDa(0, 1)) {
        NienteDaMostrare();
        return;
    }
    AggiornaPulsanti();
}

bool frmVisRic::MostraDa(int da, int direzione)
{
    // Positions already known to be Vuota are skipped without opening their files; Ignoto and
    // DaMostrare positions are loaded.
    for (int p = da; p >= 0 && p < ricerca_.size(); p += direzione)
        if (stati_[size_t(p)] != Stato::Vuota && CaricaInstallazione(p, direzione))
            return true;
    return false;
}

// Reads the installation at `posizione` and shows it at its first (direzione 1) or last match;
// false, with the grid empty, when it has no match or another PIN keeps it hidden.
bool frmVisRic::CaricaInstallazione(int posizione, int direzione)
{
    // Every installation is copied to the same Codici.pgm, so the previous copy must be closed
    // before it is overwritten.
    ChiudiCodici();
    const int32_t id = ricerca_.at(posizione);
    const QString copia = cartella_.filePath(QStringLiteral("Codici.pgm"));
    dao::copyDatabase(PercorsoArchivi(NomeDatiInstallazione(id)), copia);
    DbCodici = dao::Database::open(copia);
    RsCodici = DbCodici->openRecordset(QStringLiteral("SELECT * FROM Codici ORDER BY LocMem"), {},
                                       dao::RecordsetType::Snapshot);
    auto inst = DbInstall->openRecordset(QStringLiteral("SELECT * FROM Installazioni WHERE ID = ?"), {id},
                                         dao::RecordsetType::Snapshot);
    std::vector<int> righe = RigheTrovate(*RsCodici, criterio_);
    if (righe.empty() || !PinAmmesso(inst->text(QStringLiteral("PIN")))) {
        // No matching rows makes the position Vuota for good; a hidden PIN leaves it Ignoto, since
        // PinSessione may admit it later.
        stati_[size_t(posizione)] = righe.empty() ? Stato::Vuota : Stato::Ignoto;
        ChiudiCodici();
        return false;
    }
    stati_[size_t(posizione)] = Stato::DaMostrare;
    posizione_ = posizione;
    righe_ = std::move(righe);
    MostraDatiInstallazione(*inst);
    modello_ = std::make_unique<dao::RecordsetModel>(*RsCodici, ColonneCodici);
    const QString intestazioni[] = {capLocazioneMemoria, capChA.toUpper(), capChB.toUpper(), capChC.toUpper(),
                                    capChD.toUpper(), capCodiceTrasmettitore, QStringLiteral("V"),
                                    capCognomeUtente, capNomeUtente, capInfoAggiuntive};
    // intestazioni and ColonneCodici both have ten entries, taken by the same index.
    for (int c = 0; c < ColonneCodici.size(); ++c)
        modello_->setHeading(c, intestazioni[c]);
    MostraInGriglia(modello_.get());
    LarghezzeCodici(dbgrdDati);
    // i_ counts from 1. Coming back (-1) starts at the last match, so with righe_ {4, 9, 17} i_ is
    // 3 and row 17 is made current.
    i_ = direzione == 1 ? 1 : int(righe_.size());
    MostraCorrispondenza();
    return true;
}

void frmVisRic::MostraDatiInstallazione(const dao::Recordset& inst)
{
    // A field without a value shows as an empty box.
    const char* campi[] = {"ID", "Nome", "Indir", "Num", "Cap", "Citta", "Prov", "Nominativo", "Tel"};
    for (size_t i = 0; i < std::size(campi); ++i)
        txtDati[i]->setText(inst.text(QLatin1String(campi[i])));
    txtDati[10]->setText(inst.text(QStringLiteral("DataMod")));
    txtDati[11]->setText(inst.text(QStringLiteral("Commenti")));
    // TipoMem 2 is read as the 24LC64 with 1000 locations; any other value as the 24LC16 with 300.
    const bool lc64 = inst.value(QStringLiteral("TipoMem")).toInt() == 2;
    const int capacita = lc64 ? 1000 : 300;
    txtDati[9]->setText(QString::number(capacita) + capParolaCodici + (lc64 ? "(24LC64)" : "(24LC16)"));
    lblTastiRx->setVisible(lc64);
    txtTastiRx->setVisible(lc64);
    // The receiver-keys box shows X when TastiRX holds any non-blank text.
    txtTastiRx->Mostra(inst.text(QStringLiteral("TastiRX")).trimmed().isEmpty() ? QString() : QStringLiteral("X"));
    const int righe = RsCodici->recordCount();
    // An empty file shows the full capacity; otherwise capacity minus rows plus the rows
    // ContaLocLibere counts as free: 300 − 120 + 20 = 200.
    txtDati[12]->setText(QString::number(righe == 0 ? capacita : capacita - righe + ContaLocLibere(*RsCodici)));
}

// The grid shows `modello` (none: empty); the selection of the model it showed goes with it.
void frmVisRic::MostraInGriglia(QAbstractItemModel* modello)
{
    // The view does not delete the selection model that setModel replaces, so the old one is
    // deleted after the swap; a null model empties the grid.
    QItemSelectionModel* selezione = dbgrdDati->selectionModel();
    dbgrdDati->setModel(modello);
    delete selezione;
}

void frmVisRic::ChiudiCodici()
{
    // The release runs from the view down: the grid lets go of the model, then the model, the
    // recordset it reads and the database go in that order. Repeating it is harmless.
    MostraInGriglia(nullptr);
    modello_.reset();
    RsCodici.reset();
    if (DbCodici)
        DbCodici->close();
    DbCodici.reset();
}

// With the database password on, an installation is shown when it has no PIN, the PIN the search
// was made with, or the PIN the user let the program remember for this session.
bool frmVisRic::PinAmmesso(const QString& pin) const
{
    // With no database password, every installation is admitted.
    return PassDb.isEmpty() || ClassificaPin(pin, PinCercato) != ClassePin::AltroPin || pin == PinSessione;
}

// Whether the installation at `posizione` has something to show, asking its file once (a file that
// cannot be read counts as one: showing it tells why).
bool frmVisRic::DaMostrare(int posizione)
{
    // This is a reference, so the cached state is updated in place.
    Stato& stato = stati_[size_t(posizione)];
    if (stato == Stato::Vuota)
        return false;
    const int32_t id = ricerca_.at(posizione);
    // The PIN is checked on every call and never cached, and this reads only the Installazioni
    // row.
    if (!PinAmmesso(DbInstall->scalar(QStringLiteral("SELECT PIN FROM Installazioni WHERE ID = ?"), {id}).toString()))
        return false;
    // Only an Ignoto position is searched; later calls answer from stati_.
    if (stato == Stato::Ignoto)
        stato = CercaNelFile(PercorsoArchivi(NomeDatiInstallazione(id)), criterio_) == EsitoFile::Assente
                    ? Stato::Vuota
                    : Stato::DaMostrare;
    return stato == Stato::DaMostrare;
}

bool frmVisRic::AltraDaMostrare(int passo)
{
    // The look starts one step past the shown installation and is used only to enable the buttons.
    for (int p = posizione_ + passo; p >= 0 && p < ricerca_.size(); p += passo)
        if (DaMostrare(p))
            return true;
    return false;
}

// ---- navigation ----

void frmVisRic::cmdSucc_Click()
{
    cmdPrec->setEnabled(true);
    // At the last match of this installation, the next click moves on to another installation
    // after the pause.
    if (i_ == int(righe_.size())) {
        Pausa(1);
        return;
    }
    ++i_;
    MostraCorrispondenza();
    AggiornaPulsanti();
}

void frmVisRic::cmdPrec_Click()
{
    cmdSucc->setEnabled(true);
    // At the first match, the click goes back to an earlier installation after the pause.
    if (i_ == 1) {
        Pausa(-1);
        return;
    }
    --i_;
    MostraCorrispondenza();
    AggiornaPulsanti();
}

// The grid goes empty and grey and the window takes no input until the timer ends the pause.
void frmVisRic::Pausa(int direzione)
{
    // The direction is kept for tmrPausa_Timer, and disabling the form keeps clicks from stacking
    // up during the pause.
    direzionePausa_ = direzione;
    ChiudiCodici();
    setFormEnabled(false);
    ColoraGriglia(SfondoPausa);
    tmrPausa.start();
}

void frmVisRic::tmrPausa_Timer()
{
    setFormEnabled(true);
    ColoraGriglia(SfondoGriglia);
    // When what lay ahead has nothing left to show, the installation just left is shown again.
    const int d = direzionePausa_;
    // With d = 1 and posizione_ 4 the last position, MostraDa(5, 1) finds nothing, and MostraDa(4,
    // -1) shows position 4 again at its last match.
    if (!MostraDa(posizione_ + d, d) && !MostraDa(posizione_, -d)) {
        NienteDaMostrare();
        return;
    }
    AggiornaPulsanti();
}

void frmVisRic::MostraCorrispondenza()
{
    // i_ counts from 1 while righe_ counts from 0; the cell is column 0 of the matching row.
    const QModelIndex cella = modello_->index(righe_.at(size_t(i_ - 1)), 0);
    dbgrdDati->setCurrentIndex(cella);
    dbgrdDati->scrollTo(cella);
    AggiornaPosizione();
}

void frmVisRic::AggiornaPosizione()
{
    const QString& riga2 = ModRic == 2 ? capContaLocazione : capContaCodice;
    // The installation shows as posizione_ + 1 of all listed, for example 3/7; the match shows as
    // i_ of k.
    lblProgInst->setText(capContaInstallazione + QStringLiteral("%1/%2\n").arg(posizione_ + 1).arg(ricerca_.size()) +
                         riga2 + QStringLiteral("%1/%2").arg(i_).arg(righe_.size()));
}

void frmVisRic::AggiornaPulsanti()
{
    // A button is enabled while matches remain here or another installation ahead can be shown,
    // which may search Ignoto files once.
    cmdSucc->setEnabled(i_ < int(righe_.size()) || AltraDaMostrare(1));
    cmdPrec->setEnabled(i_ > 1 || AltraDaMostrare(-1));
}

// No installation of RICERCA has a match to show: an empty window that only closes.
void frmVisRic::NienteDaMostrare()
{
    ChiudiCodici();
    // posizione_ -1 and i_ 0 mark that nothing is shown.
    posizione_ = -1;
    righe_.clear();
    i_ = 0;
    for (QLineEdit* casella : txtDati)
        casella->clear();
    lblTastiRx->hide();
    txtTastiRx->hide();
    lblProgInst->clear();
    cmdSucc->setEnabled(false);
    cmdPrec->setEnabled(false);
}

void frmVisRic::ColoraGriglia(const char* colore)
{
    // Setting the style sheet replaces any earlier one on the grid, which is how the pause grey
    // and the normal colour swap.
    dbgrdDati->setStyleSheet(QStringLiteral("QTableView { background-color: %1; }").arg(QLatin1String(colore)));
}
