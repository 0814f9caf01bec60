/*
 * Imports codes into the working copy Dati.$$$ from the data file of another installation of the
 * same memory type. The installation is chosen by number or by name in two combos that keep each
 * other in step. Seleziona fills the customer boxes and ApriSorgente shows the source's codes in a
 * grid. Rows are selected with the grid's own clicks, or with two Shift+left clicks that open and
 * close a range, which SelezionaIntervallo then walks. Importa copies the selection, in the order
 * the rows were selected, or the whole source through ImportaCodici in one transaction. It emits
 * Aggiorna when the working copy may have changed and emits Chiudi on unload. Sincronizza and the
 * range fields are state that the event handlers share.
 */
#include "codes/frmImpCod.h"

#include "codes/ImportaCodici.h"
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "link/SessioneProgresso.h"
#include "link/Trasferimento.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"
#include "codelist/DisposizioneCliente.h"
#include "codelist/GrigliaCodici.h"
#include "codelist/ListaCodici.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <optional>

namespace {

// All the lists are read in LocMem order, which the range walk depends on when it stops at the
// first location past the end.
const QString PerLocMem = QStringLiteral("SELECT * FROM Codici ORDER BY LocMem");
// The order matches intestazioni_ in CaricaLingua, and column 0 must stay LocMem, because LocMemDi
// reads it.
const QStringList CampiGriglia{QStringLiteral("LocMem"),   QStringLiteral("ChA"),     QStringLiteral("ChB"),
                               QStringLiteral("ChC"),      QStringLiteral("ChD"),     QStringLiteral("CodTrasm"),
                               QStringLiteral("CodVirt"),  QStringLiteral("CogUte"),  QStringLiteral("NomeUte"),
                               QStringLiteral("Note")};
// What StatoMaiuscole gives for Shift alone; Shift+Ctrl gives 3 and does not count as a range
// click.
constexpr int SoloShift = 1;

QComboBox* combo(QWidget* parent, const QRect& posto)
{
    auto* c = new QComboBox(parent);
    c->setGeometry(posto);
    c->setEditable(true);
    // Typed text is never added as an item, so a number or name that is not in the list chooses
    // nothing (see Valore).
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);  // the typed text stays as typed
    return c;
}

// Shift state as the handlers take it: 1 Shift, 2 Ctrl, 4 Alt.
int StatoMaiuscole(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// The ID of the list row whose text the combo shows; invalid when no row matches.
QVariant Valore(const QComboBox* c)
{
    // The current item is trusted only when its text still equals the typed text. Otherwise a
    // whole-text match, ignoring case, is searched: typing "1" when only "12" exists gives no ID.
    const QString testo = c->currentText();
    if (c->currentIndex() >= 0 && c->itemText(c->currentIndex()) == testo)
        return c->currentData();
    const int riga = c->findText(testo, Qt::MatchFixedString);
    return riga >= 0 ? c->itemData(riga) : QVariant();
}

}  // namespace

frmImpCod::frmImpCod()
{
    setSizeTwips(10065, 7290);
    setFixedBorder(true);
    setMovable(false);
    // Only ten of the boxes are created; the other slots of txtDati stay null, which is why every
    // loop over txtDati checks each box.
    CreaCampiCliente(this, {&lblID, &lblNome, &lblVia, &lblNum, &lblCap, &lblCitta, &lblProv, &lblPersona, &lblTel, &lblCommenti},
                     {&txtDati[0], &txtDati[1], &txtDati[2], &txtDati[3], &txtDati[4], &txtDati[5], &txtDati[6],
                      &txtDati[7], &txtDati[8], &txtDati[11]});
    // The number and the name are chosen in combos, in the place of their boxes.
    dbcmbID = combo(this, txtDati[0]->geometry());
    dbcmbNome = combo(this, txtDati[1]->geometry());
    txtDati[0]->hide();
    txtDati[1]->hide();
    for (QLineEdit* casella : txtDati)
        if (casella) {
            QPalette p = casella->palette();
            p.setColor(QPalette::Base, palette().color(QPalette::Button));
            casella->setPalette(p);
        }
    dbgrdDati = ui::AtTwips(new QTableView(this), 0, 1860, 9975, 4455);
    dbgrdDati->verticalHeader()->hide();
    dbgrdDati->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdDati->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgrdDati->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Mouse events of the grid go through eventFilter to dbgrdDati_Mouse, which may swallow them.
    dbgrdDati->viewport()->installEventFilter(this);
    lblNumCodSel = ui::AtTwips(new QLabel(this), 0, 6330, 5000, 285);
    lblNumCodSel->setStyleSheet(QStringLiteral("color: #ff0000; font-weight: bold"));
    cmdChiudi = ui::AtTwips(new QPushButton(this), 0, 6660, 1215, 615);
    cmdSelAll = ui::AtTwips(new QPushButton(this), 1320, 6660, 1815, 615);
    cmdImporta = ui::AtTwips(new QPushButton(this), 3240, 6660, 2175, 615);
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { Unload(); });
    connect(cmdSelAll, &QPushButton::clicked, this, [this] { Importa(true); });
    connect(cmdImporta, &QPushButton::clicked, this, [this] { Importa(false); });
    // Every typed character tries a choice. Sincronizza stops the other combo, which Seleziona
    // updates, from calling back into Seleziona.
    connect(dbcmbID, &QComboBox::editTextChanged, this, [this] {
        if (!Sincronizza)
            Seleziona(dbcmbID, dbcmbNome);
    });
    connect(dbcmbNome, &QComboBox::editTextChanged, this, [this] {
        if (!Sincronizza)
            Seleziona(dbcmbNome, dbcmbID);
    });
    qApp->installEventFilter(this);  // key preview: Esc and Enter whichever control has the focus
}

// The application-wide filter is removed here, because it would otherwise keep calling this object
// after it is gone.
frmImpCod::~frmImpCod() { qApp->removeEventFilter(this); }

// ---- load, captions, closing ----

void frmImpCod::Form_Load()
{
    CaricaLingua();
    try {
        DbLavoro = dao::Database::open(PercorsoArchivi(QStringLiteral("Dati.$$$")));
        RsLavoro = DbLavoro->openRecordset(PerLocMem);
        // A second, snapshot view of the working copy, passed to ImportaCodici next to RsLavoro
        // and requeried after each import.
        RsControllo = DbLavoro->openRecordset(PerLocMem, {}, dao::RecordsetType::Snapshot);
        // Thrown, not returned, so that the missing installations database takes the same path as
        // any other load failure: error shown, then closing.
        if (!DbInstall)
            throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Object invalid or no longer set."));
        // Candidates are the installations of the same memory type other than IdScar. With a
        // password set, only those with no PIN or with the session's PIN are listed.
        QVariantList candidati{TipoMem, IdScar};
        QString dove = QStringLiteral(" FROM Installazioni WHERE TipoMem = ? AND ID <> ?");
        if (!PassDb.isEmpty()) {  // only the installations the user may open
            dove += QStringLiteral(" AND (PIN IS NULL OR PIN = '' OR PIN = ?)");
            candidati << PinSessione;
        }
        const auto snapshot = dao::RecordsetType::Snapshot;
        // Three views of the same candidates: numbers sorted for one combo, names sorted for the
        // other, and full rows for the details that Seleziona copies.
        RsId = DbInstall->openRecordset("SELECT ID" + dove + " ORDER BY ID", candidati, snapshot);
        RsNomi = DbInstall->openRecordset("SELECT ID, Nome" + dove + " ORDER BY Nome", candidati, snapshot);
        RsDettagli = DbInstall->openRecordset("SELECT *" + dove, candidati, snapshot);
        LocInizio = LocAncora = LocFine = NumClicShift = 0;
        FileSorgente.clear();
        AbilitaImporta(false);
        Sincronizza = true;  // filling the lists chooses nothing
        for (RsId->moveFirst(); !RsId->eof(); RsId->moveNext())
            dbcmbID->addItem(RsId->text(QStringLiteral("ID")), RsId->value(QStringLiteral("ID")));
        for (RsNomi->moveFirst(); !RsNomi->eof(); RsNomi->moveNext())
            dbcmbNome->addItem(RsNomi->text(QStringLiteral("Nome")), RsNomi->value(QStringLiteral("ID")));
        dbcmbID->setEditText({});
        dbcmbNome->setEditText({});
        Sincronizza = false;
        if (RsId->recordCount() == 0) {
            dbgrdDati->setEnabled(false);
        } else {
            RsId->moveFirst();
            // Setting the text fires editTextChanged with Sincronizza already false, so Seleziona
            // fills the details and opens that installation's source.
            dbcmbID->setEditText(RsId->text(QStringLiteral("ID")));  // opens on the lowest number
        }
    } catch (const std::exception& e) {
        ui::MostraErrore(e);
        // Leaves the load first: the dialog closes from the event loop.
        QMetaObject::invokeMethod(this, [this] { Unload(); }, Qt::QueuedConnection);
    }
}

void frmImpCod::CaricaLingua()
{
    // Memory type 1 holds 300 codes; any other type counts as 1000.
    capacita_ = TipoMem == 1 ? 300 : 1000;
    setWindowTitle(capTitoloImportaCodici +
                   (TipoMem == 1 ? QStringLiteral(" - 300 ") + capParolaCodici + QStringLiteral("(24LC16)")
                                 : QStringLiteral(" - 1000 ") + capParolaCodici + QStringLiteral("(24LC64)")));
    DidascalieCliente({lblID, lblNome, lblVia, lblNum, lblCap, lblCitta, lblProv, lblPersona, lblTel, lblCommenti},
                      CaselleDiCliente(txtDati));
    cmdChiudi->setText(capChiudi);
    cmdSelAll->setText(capImportaTutto);
    cmdImporta->setText(capImportaSelezione);
    // The headers must be set before ApriSorgente builds the grid's columns from them, which is
    // why Form_Load calls this first.
    intestazioni_ = {capLocazioneMemoria,    capChA.toUpper(), capChB.toUpper(),  capChC.toUpper(),
                     capChD.toUpper(),       capCodiceTrasmettitore, QStringLiteral("V"), capCognomeUtente,
                     capNomeUtente,          capInfoAggiuntive};
}

// Refused during a range selection; and during an import run, which would go on writing through
// a closed working copy (the main window's closing comes here too).
bool frmImpCod::Form_QueryUnload(ui::CloseReason) { return !SelezioneInCorso && !importazioneInCorso_; }

void frmImpCod::Form_Unload(ui::CloseReason)
{
    try {
        ChiudiSorgente();
        RsLavoro.reset();
        RsControllo.reset();
        if (DbLavoro)
            DbLavoro->close();
    } catch (...) {  // closing goes on whatever the files say
    }
    // Chiudi goes out only after the source and working copy have been released.
    Q_EMIT Chiudi();
}

bool frmImpCod::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the event from the grid; see dbgrdDati_Mouse.
    if (watched == dbgrdDati->viewport() && dynamic_cast<QMouseEvent*>(event))
        return dbgrdDati_Mouse(static_cast<QMouseEvent*>(event));
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    // The filter sees key presses for every widget of the application, and only this dialog's own
    // are handled.
    if (w != this && !isAncestorOf(w))
        return false;
    const int tasto = static_cast<QKeyEvent*>(event)->key();
    if (tasto == Qt::Key_Escape) {
        // Esc is passed on after stopping a range walk in progress, so it still reaches the
        // focused control.
        StopSelezione = true;
        return false;
    }
    if (tasto != Qt::Key_Return && tasto != Qt::Key_Enter)
        return false;
    for (auto [scelta, altra] : {std::pair{dbcmbID, dbcmbNome}, std::pair{dbcmbNome, dbcmbID}})
        if (w == scelta || scelta->isAncestorOf(w)) {
            Seleziona(scelta, altra);
            return true;
        }
    return false;
}

// ---- the source ----

void frmImpCod::Seleziona(QComboBox* scelta, QComboBox* altra)
{
    Sincronizza = true;
    try {
        const QVariant id = Valore(scelta);
        // An ID that matches no row leaves everything as it was, including the source already
        // open.
        if (id.isValid()) {
            RsDettagli->findFirst(QStringLiteral("ID = ?"), {id.toInt()});
            if (!RsDettagli->noMatch()) {
                // Puts the other combo on the same installation; Sincronizza keeps that change
                // from coming back here.
                altra->setCurrentIndex(altra->findData(id));
                // Pairs of box index and field. Boxes 0 and 1 are hidden under the combos, and 9
                // and 10 were never created.
                const std::pair<int, const char*> campi[] = {{2, "Indir"}, {3, "Num"},        {4, "Cap"},
                                                             {5, "Citta"}, {6, "Prov"},       {7, "Nominativo"},
                                                             {8, "Tel"},   {11, "Commenti"}};
                for (const auto& [i, campo] : campi)
                    txtDati[i]->setText(RsDettagli->text(QString::fromLatin1(campo)));
                ApriSorgente(id.toInt());
            }
        }
    } catch (const dao::DaoError& e) {
        // A source that cannot be read is shown as none, and no installation as chosen: choosing it
        // again from the list, once the other program has let it go, opens it.
        ChiudiSorgente();
        NessunaScelta();
        ui::MostraErrore(e);
    }
    Sincronizza = false;
}

// Both lists show no choice and the customer data boxes are empty (called with Sincronizza set).
void frmImpCod::NessunaScelta()
{
    dbcmbID->setCurrentIndex(-1);
    dbcmbNome->setCurrentIndex(-1);
    for (QLineEdit* casella : txtDati)
        if (casella)
            casella->clear();
}

void frmImpCod::ApriSorgente(int32_t id)
{
    // Runs before the file check, so a missing file leaves an empty grid with import disabled.
    ChiudiSorgente();
    lblNumCodSel->clear();
    FileSorgente = PercorsoArchivi(NomeDatiInstallazione(id));
    if (!QFileInfo::exists(FileSorgente))
        return;  // no source: nothing to import until another installation is chosen
    DbSorgente = dao::Database::open(FileSorgente);
    RsSorgente = DbSorgente->openRecordset(PerLocMem, {}, dao::RecordsetType::Snapshot);
    QList<dao::ModelColumn> colonne;
    for (int c = 0; c < CampiGriglia.size(); ++c)
        colonne.push_back({CampiGriglia[c], intestazioni_.value(c), true});
    // The grid's model is replaced on each source, and each replacement brings a new selection
    // model, so both connections are made again every time.
    modello_ = std::make_unique<dao::RecordsetModel>(*RsSorgente, colonne);
    dbgrdDati->setModel(modello_.get());
    LarghezzeCodici(dbgrdDati);
    connect(dbgrdDati->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmImpCod::dbgrdDati_ContaSelezionati);
    connect(dbgrdDati->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& corrente) { dbgrdDati_CambioRiga(corrente.row()); });
    if (RsSorgente->recordCount() > 0)
        RigaCorrente(0);
    AbilitaImporta(RsSorgente->recordCount() > 0);
}

void frmImpCod::ChiudiSorgente()
{
    // Row numbers refer to the source being closed, so they are cleared even when no source is
    // open.
    selezionate_.clear();
    AbilitaImporta(false);
    if (!RsSorgente)
        return;
    // Release runs from the grid inward: the grid lets go of the model, the model of the
    // recordset, and the recordset of the database, before the database is closed.
    dbgrdDati->setModel(nullptr);
    modello_.reset();
    RsSorgente.reset();
    DbSorgente->close();
    DbSorgente.reset();
}

void frmImpCod::AbilitaImporta(bool abilita)
{
    cmdSelAll->setEnabled(abilita);
    cmdImporta->setEnabled(abilita);
}

// ---- the selection ----

void frmImpCod::dbgrdDati_ContaSelezionati(const QItemSelection& aggiunte, const QItemSelection& tolte)
{
    // selezionate_ keeps rows in the order they were selected, and rows added in one change go in
    // ascending order. For example, selecting row 5 and then adding rows 3 and 2 gives 5, 2, 3,
    // the order the import follows.
    for (const QModelIndex& i : tolte.indexes())
        selezionate_.removeAll(i.row());
    QList<int> nuove;
    for (const QModelIndex& i : aggiunte.indexes())
        if (!nuove.contains(i.row()) && !selezionate_.contains(i.row()))
            nuove.push_back(i.row());
    std::sort(nuove.begin(), nuove.end());
    selezionate_ += nuove;
    MostraSelezionati();
}

void frmImpCod::MostraSelezionati()
{
    if (selezionate_.isEmpty())
        lblNumCodSel->clear();
    else
        lblNumCodSel->setText(capCodiciSelezionati + QString::number(selezionate_.size()));
}

int frmImpCod::LocMemDi(int riga) const
{
    // 0 when no source is open, which the range fields also use to mean no location.
    return modello_ ? modello_->index(riga, 0).data().toInt() : 0;
}

// Makes the row current without touching the selection.
void frmImpCod::RigaCorrente(int riga)
{
    dbgrdDati->selectionModel()->setCurrentIndex(modello_->index(riga, 0), QItemSelectionModel::NoUpdate);
}

// Shift+left clicks only move the current row (the range is the handlers'); every other click
// is the grid's own.
bool frmImpCod::dbgrdDati_Mouse(QMouseEvent* evento)
{
    if (!formEnabled())
        return true;  // an import run holds the dialog
    // Shift with Ctrl or Alt is not a range click and goes to the grid.
    const bool shiftSinistro = evento->button() == Qt::LeftButton && StatoMaiuscole(evento->modifiers()) == SoloShift;
    switch (evento->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (!modello_ || modello_->rowCount() == 0)
            return shiftSinistro;  // nothing to mark
        // Runs before the row moves, so a first Shift click takes its anchor from the row that was
        // current before the click.
        dbgrdDati_InizioIntervallo(evento->button(), StatoMaiuscole(evento->modifiers()));
        if (!shiftSinistro)
            return false;
        clicShiftInCorso_ = true;
        const QModelIndex cella = dbgrdDati->indexAt(evento->position().toPoint());
        // Moving the current row fires currentRowChanged, which reaches dbgrdDati_CambioRiga and
        // may close the range.
        if (cella.isValid())
            RigaCorrente(cella.row());
        return true;
    }
    case QEvent::MouseMove:
        // During a Shift click, movement and release are swallowed as well, so dragging cannot
        // extend the grid's own selection.
        return clicShiftInCorso_;
    case QEvent::MouseButtonRelease:
        if (!clicShiftInCorso_)
            return false;
        clicShiftInCorso_ = false;
        return true;
    default:
        return false;
    }
}

void frmImpCod::dbgrdDati_InizioIntervallo(Qt::MouseButton pulsante, int shift)
{
    if (pulsante != Qt::LeftButton)
        return;
    if (shift == SoloShift) {
        IntervalloAperto = true;
        // The anchor is taken on the first Shift click only; the second click keeps it.
        if (++NumClicShift == 1)
            LocAncora = LocMemDi(dbgrdDati->currentIndex().row());
        return;
    }
    // Any plain or Ctrl left click abandons a half-made range.
    IntervalloAperto = false;
    LocInizio = LocAncora = LocFine = NumClicShift = 0;
}

void frmImpCod::dbgrdDati_CambioRiga(int riga)
{
    if (!IntervalloAperto || riga < 0)
        return;
    // Trace: current row at location 3, then Shift-click on 7 and Shift-click on 12. The first
    // click sets LocAncora 3, and the row change then sets LocInizio 7 and clears the anchor. The
    // second click selects 7 to 12. When the first Shift click is on the row that is already
    // current, no row change comes, so LocInizio stays 0 and the anchor is the start.
    if (NumClicShift == 2) {
        if (LocInizio == 0)
            LocInizio = LocAncora;
        LocFine = LocMemDi(riga);
        // Cleared before the walk, so the current-row changes the walk causes do not come back
        // here.
        IntervalloAperto = false;
        SelezionaIntervallo(LocInizio, LocFine);
    } else {
        LocInizio = LocMemDi(riga);
        LocAncora = 0;
    }
}

void frmImpCod::SelezionaIntervallo(int a, int b)
{
    // The walk lets events run: the program's close asks, then stops it as Esc does and waits for
    // its end, so that no window is asked to close halfway under it.
    TrasferimentoInCorso occupato;
    StopSelezione = false;
    SelezioneInCorso = true;
    // The combos too: another source would close the rows being walked.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdChiudi, cmdImporta, dbcmbID, dbcmbNome})
        w->setEnabled(false);
    try {
        // The range is walked upward whichever location was clicked first.
        const int da = std::min(a, b), a_ = std::max(a, b);
        dao::Recordset& rs = *RsSorgente;
        rs.findFirst(QStringLiteral("LocMem = ?"), {da});
        if (!rs.noMatch()) {
            while (!rs.eof() && rs.value(QStringLiteral("LocMem")).toInt() <= a_ && !StopSelezione) {
                // The recordset's absolute position is taken as the grid's row, since the model is
                // built on that same recordset.
                dbgrdDati->selectionModel()->select(modello_->index(rs.absolutePosition(), 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
                rs.moveNext();
                QCoreApplication::processEvents();  // Esc, and the grid's repainting
                StopSelezione = StopSelezione || occupato.Interrotta();
            }
            // After the loop the recordset is one row past the last location added, or at its end.
            rs.movePrevious();  // the last row added
            RigaCorrente(rs.absolutePosition());
        }
    } catch (const dao::DaoError&) {  // the rows added so far stay selected
    }
    MostraSelezionati();
    // The next Shift click starts a new range.
    LocInizio = LocAncora = LocFine = NumClicShift = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdChiudi, cmdImporta, dbcmbID, dbcmbNome})
        w->setEnabled(true);
    SelezioneInCorso = false;
}

// ---- the import ----

void frmImpCod::Importa(bool tutto)
{
    if (!RsSorgente)
        return;
    if (!tutto && selezionate_.isEmpty()) {
        ui::MsgBox(msgNessunTrasmettitore, ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    if (tutto && RsSorgente->recordCount() == 0)
        return;
    EsitoImportazione esito;
    // Set before the progress session opens, so a close that arrives through the session's events
    // is already refused.
    importazioneInCorso_ = true;  // from the first events the progress window lets through
    try {
        SessioneProgresso sessione(this, capImportazioneCodici, {.dove = SessioneProgresso::AUnTerzo});
        int voci = int(selezionate_.size());
        if (tutto) {
            // Importing everything ends with the last source row current.
            RsSorgente->moveLast();
            RigaCorrente(RsSorgente->absolutePosition());
            voci = RsSorgente->recordCount();
        }
        sessione.Inizia(voci);
        ImportaRighe(tutto, sessione, esito);
    } catch (const dao::DaoError& e) {
        importazioneInCorso_ = false;
        // Only the rows kept by ImportaRighe count: zero when the transaction was rolled back.
        if (esito.importate > 0)
            Q_EMIT Aggiorna();  // the rows written before the failure stay: the list shows them, and counts as changed
        ui::MostraErrore(e);
        return;
    }
    importazioneInCorso_ = false;
    // A full memory ends the dialog, because nothing more can be added.
    if (esito.capacita) {
        Q_EMIT Aggiorna();
        ui::MsgBox(msgMemoriaPiena, ui::Buttons::OK, ui::Icon::Exclamation);
        Unload();
        return;
    }
    ui::Protetto([&] {
        // RsControllo is a snapshot and does not see rows written after it was opened, so it is
        // requeried to show this run's rows to the next import.
        RsControllo->requery();
    });
    Q_EMIT Aggiorna();
    // A second line tells the user that some codes were skipped as already registered.
    ui::MsgBox(esito.saltati ? msgCodiciImportati + QStringLiteral("\r\n") + msgCodiciGiaRegistrati : msgCodiciImportati,
               ui::Buttons::OK, ui::Icon::Information);
}

// The rows chosen (or all) into the working copy in one transaction; a database error keeps the
// rows written before it (counted in `esito`) and goes on to the caller.
void frmImpCod::ImportaRighe(bool tutto, SessioneProgresso& sessione, EsitoImportazione& esito)
{
    // Walks a clone, so neither the grid's recordset nor its current row moves during the import.
    auto copia = RsSorgente->clone();
    std::vector<dao::Recordset::Bookmark> righe;
    if (tutto) {
        for (copia->moveFirst(); !copia->eof(); copia->moveNext())
            righe.push_back(copia->bookmark());
    } else {
        // Selected rows go in the order of selezionate_, not in location order.
        for (int riga : selezionate_) {
            copia->setAbsolutePosition(riga);
            righe.push_back(copia->bookmark());
        }
    }
    dao::Transazione transazione(*DbLavoro);
    try {
        ImportaCodici(*RsLavoro, *RsControllo, *copia, righe, TipoMem, capacita_, [&sessione] { sessione.Avanza(); },
                      [&sessione] { return sessione.Interrotta(); }, esito);
        transazione.Conferma();
    } catch (const dao::DaoError&) {
        try {
            // The transaction is committed even on failure, so the rows written before the error
            // stay. Only when that commit fails too does nothing of the run remain.
            transazione.Conferma();
        } catch (const dao::DaoError&) {
            esito.importate = 0;  // rolled back: nothing of this run is left
        }
        throw;
    }
}
