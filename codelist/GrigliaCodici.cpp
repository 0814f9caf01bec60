/*
 * A QTableView over the list's RsLocMem through a RecordsetModel, which Collega rebuilds whenever
 * the list opens or closes. A click on a channel toggles it, and user texts are cut at 15
 * characters with a warning. Ctrl keys on one selected channel column fill, clear, copy, paste or
 * cut it through the working copy. A click on the selected cell opens its editor only after the
 * double-click interval. Any change requeries the code-ordered recordset. Aggiorna requeries the
 * list and reports its free locations through LocazioniLibere, which CreaAvviso binds to a box.
 */
#include "codelist/GrigliaCodici.h"

#include "codelist/CodiceAssente.h"
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/FitText.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimerEvent>

namespace {

constexpr int MaxTestoUtente = 15;
// Key codes and the shift state of the window's key preview.
constexpr int TastoIns = 45, TastoCanc = 46, TastoC = 67, TastoV = 86, TastoX = 88;
constexpr int SoloCtrl = 2;

// Columns 1 to 4 are ChA to ChD, following the column list in Collega.
bool colonnaCanale(int colonna) { return colonna >= 1 && colonna <= 4; }
bool colonnaUtente(int colonna) { return colonna >= GrigliaCodici::colCogUte && colonna <= GrigliaCodici::colNote; }

// The editor of the typed cells reports every change of its text to the grid.
class EditorCelle : public QStyledItemDelegate {
public:
    explicit EditorCelle(GrigliaCodici* griglia) : QStyledItemDelegate(griglia), griglia_(griglia) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* editor = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        // textEdited fires for typing only, not for setText, so the cut in dbgrdDati_Modifica does
        // not call back into itself.
        if (editor)
            QObject::connect(editor, &QLineEdit::textEdited, griglia_, [this, editor] { griglia_->dbgrdDati_Modifica(editor); });
        aperto_ = editor;
        return editor;
    }
    QLineEdit* Aperto() const { return aperto_; }  // the last editor made, while it lives

private:
    GrigliaCodici* griglia_;
    // A QPointer becomes null when the editor is destroyed. It is mutable because createEditor is
    // const.
    mutable QPointer<QLineEdit> aperto_;
};

// The shift state as the key preview reports it: 1 Shift, 2 Ctrl, 4 Alt.
int statoMaiuscole(Qt::KeyboardModifiers m)
{
    // For example, Ctrl+Shift gives 3, which Form_KeyDown rejects, since it accepts exactly 2.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int codiceTasto(int key)
{
    switch (key) {
    case Qt::Key_Insert: return TastoIns;
    case Qt::Key_Delete: return TastoCanc;
    // Any other key maps to 0, which no column command uses.
    default: return key >= Qt::Key_A && key <= Qt::Key_Z ? key : 0;  // letters: their upper-case code
    }
}

}  // namespace

GrigliaCodici::GrigliaCodici(ui::ChildWindow* finestra, ListaCodici& lista, RegoleGriglia regole)
    : QTableView(finestra), finestra_(finestra), lista_(lista), regole_(std::move(regole))
{
    AppuntiColonna.fill(QChar(' '));
    verticalHeader()->hide();  // no record selectors
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);  // and a click on the selected cell (edit)
    setStyleSheet(QStringLiteral("QTableView { background-color: #C0FFC0; }"));
    setItemDelegate(new EditorCelle(this));
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // The first click of the double click may have started the delayed opening in edit().
        aperturaRinviata_.stop();  // a double click, not a click that opens the cell
        setCurrentIndex(i);
        ui::Protetto([this] { dbgrdDati_Clic(); });
    });
    // The filter sees key presses of every widget in the application. eventFilter keeps only those
    // inside this window, and the destructor removes the filter.
    qApp->installEventFilter(this);
    // A button's access key leaves the focus in the cell being typed: the text goes into the list
    // as a click on the button would have put it, before the button's command reads the list.
    connect(finestra_, &ui::ChildWindow::accessKey, this, [this] { ui::Protetto([this] { ChiudiCella(true); }); });
}

GrigliaCodici::~GrigliaCodici() { qApp->removeEventFilter(this); }

// A cell being typed when the rows change under it: its text goes into the list first (`conferma`,
// while the list is open) and its editor closes, so that no text is lost and no editor outlives
// the rows it was opened on.
void GrigliaCodici::ChiudiCella(bool conferma)
{
    QLineEdit* editor = static_cast<EditorCelle*>(itemDelegate())->Aperto();
    // Aperto can be an editor that has already closed, so the view must still be in editing state.
    if (!editor || state() != QAbstractItemView::EditingState)
        return;
    if (conferma)
        commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void GrigliaCodici::Collega()
{
    // Not committing, because the rows the text was typed into may already be closed.
    ChiudiCella(false);  // the rows it was typed into may be closed already
    // With the list closed, RsLocMem is null, and the view is left with no model.
    const bool aperta = lista_.RsLocMem != nullptr;
    auto modello = aperta ? std::make_unique<dao::RecordsetModel>(
                                *lista_.RsLocMem,
                                QList<dao::ModelColumn>{{QStringLiteral("LocMem"), {}, true},
                                                        {QStringLiteral("ChA"), {}, true},
                                                        {QStringLiteral("ChB"), {}, true},
                                                        {QStringLiteral("ChC"), {}, true},
                                                        {QStringLiteral("ChD"), {}, true},
                                                        {QStringLiteral("CodTrasm"), {}, true},
                                                        {QStringLiteral("CodVirt"), QStringLiteral("V"), true},
                                                        {QStringLiteral("CHG"), QStringLiteral("C"), true},
                                                        {QStringLiteral("CogUte"), {}, false},
                                                        {QStringLiteral("NomeUte"), {}, false},
                                                        {QStringLiteral("Note"), {}, false}})
                          : nullptr;
    // The view switches to the new model before modello_ drops the old one, so the view never
    // points at a destroyed model.
    setModel(modello.get());
    modello_ = std::move(modello);
    if (!modello_)
        return;
    modello_->onWriteError([this](const dao::DaoError& e) {
        if (regole_.MostraErroriScrittura)
            ui::MsgBox(ui::TestoErrore(e) + QStringLiteral("\r\n") + msgTestoNonMemorizzato);
    });
    // A write through the model changes the list, so the code-ordered recordset is requeried.
    connect(modello_.get(), &QAbstractItemModel::dataChanged, this, &GrigliaCodici::dbgrdDati_AggiornaOrdine);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &GrigliaCodici::dbgrdDati_SelezioneColonna);
    // Rows added or removed drop the selection without telling: no column stays selected unseen.
    connect(modello_.get(), &QAbstractItemModel::modelReset, this, [this] { ColonnaSel = -1; });
    Intestazioni();
}

void GrigliaCodici::Intestazioni()
{
    if (!modello_)
        return;
    const QList<QString> titoli{regole_.IntestazionePrimaColonna ? *regole_.IntestazionePrimaColonna : QString(), capChA.toUpper(), capChB.toUpper(), capChC.toUpper(),
                                capChD.toUpper(), capCodiceTrasmettitore};
    for (int c = 0; c < titoli.size(); ++c)
        modello_->setHeading(c, titoli[c]);
    modello_->setHeading(colCogUte, capCognomeUtente);
    modello_->setHeading(colNomeUte, capNomeUtente);
    modello_->setHeading(colNote, capInfoAggiuntive);
    // Column widths are fitted after the headings are set.
    LarghezzeCodici(this);
}

void GrigliaCodici::Ridisegna()
{
    ChiudiCella(true);
    if (modello_)
        modello_->refresh();
}

void GrigliaCodici::Aggiorna(bool modificato)
{
    ChiudiCella(true);
    if (modificato)
        lista_.Modificato = true;
    // The list is requeried before the redraw, so the view shows the new rows, and the free count
    // is reported afterwards.
    lista_.Requery();
    Ridisegna();
    Q_EMIT LocazioniLibere(lista_.LocazioniLibere());
}

QLabel* GrigliaCodici::CreaAvviso(int left, int top, int width, int height, QLineEdit* libere)
{
    Avviso = ui::AtTwips(new QLabel(finestra_), left, top, width, height);
    Avviso->setStyleSheet(QStringLiteral("color: #ff0000"));
    Avviso->setWordWrap(true);
    Avviso->hide();  // until the grid has something to tell
    connect(this, &GrigliaCodici::LocazioniLibere, libere, [libere](int n) { libere->setText(QString::number(n)); });
    return Avviso;
}

// Model rows are taken to be RsLocMem's absolute positions. When no row has the location, nothing
// moves and the method returns false.
bool GrigliaCodici::VaiALocazione(int16_t locMem)
{
    dao::Recordset& rs = *lista_.RsLocMem;
    rs.findFirst(QStringLiteral("LocMem = ?"), {locMem});
    if (rs.noMatch())
        return false;
    const QModelIndex cella = model()->index(rs.absolutePosition(), colLocMem);
    setCurrentIndex(cella);
    scrollTo(cella);
    return true;
}

// This moves RsLocMem's current record to `riga`. Any caller that relies on that position must set
// it again.
QString GrigliaCodici::testo(int riga, const QString& campo) const
{
    lista_.RsLocMem->setAbsolutePosition(riga);
    return lista_.RsLocMem->text(campo);
}

void GrigliaCodici::dbgrdDati_Clic()
{
    const QModelIndex cella = currentIndex();
    if (!cella.isValid())
        return;
    const int riga = cella.row();
    const int c = cella.column();
    // Only one branch runs per click. A location with no code may open the single-code dialog. On
    // a channel column the channel is toggled. On the code column, a replaced code (CHG "+") opens
    // its CodiceCHG.
    if (ValNumero(testo(riga, QStringLiteral("CodTrasm"))) == 0) {
        if (regole_.SuLocazioneLibera == RegoleGriglia::ClicLibero::CodiceSingolo && ApriCodiceSingolo)
            ApriCodiceSingolo(int16_t(ValNumero(testo(riga, QStringLiteral("LocMem")))));
    } else if (colonnaCanale(c)) {
        if (regole_.CommutaCanali)
            commutaCanale(riga, c);
    } else if (c == colCodTrasm && testo(riga, QStringLiteral("CHG")) == QLatin1String("+") && ApriCodiceSostituito) {
        ApriCodiceSostituito(testo(riga, QStringLiteral("CodiceCHG")));
    }
}

void GrigliaCodici::commutaCanale(int riga, int c)
{
    lista_.Modificato = true;
    const QString campo = CampoCanale(c);
    QString nuovo;
    // A marked channel is always cleared. Types other than 1 always mark it. For type 1, suppose
    // ChB is marked and ChA is clicked: altroCanale is true, so nuovo stays null.
    if (testo(riga, campo) == QLatin1String("X")) {
        nuovo = QStringLiteral(" ");
    } else if (lista_.TipoMem != 1) {
        nuovo = QStringLiteral("X");
    } else {
        bool altroCanale = false;
        for (int k = 1; k <= 4; ++k)
            altroCanale = altroCanale || testo(riga, CampoCanale(k)) == QLatin1String("X");
        const auto codice = int32_t(ValNumero(testo(riga, QStringLiteral("CodTrasm"))));
        if (!altroCanale && CanaleAssente(codice, int16_t(c)))
            nuovo = QStringLiteral("X");
    }
    // Refused or not, the click marks the location to be written.
    dao::Recordset& rs = *lista_.RsLocMem;
    rs.setAbsolutePosition(riga);
    rs.edit();
    // A null value means the change was refused: the field is left as it was, but the row is still
    // marked DaAggior.
    if (!nuovo.isNull())
        rs.setValue(campo, nuovo);
    rs.setValue(QStringLiteral("DaAggior"), true);
    rs.update();
    Ridisegna();
    // This write bypasses the model, so no dataChanged triggers the requery.
    dbgrdDati_AggiornaOrdine();
}

void GrigliaCodici::dbgrdDati_Modifica(QLineEdit* cella)
{
    // Every keystroke clears the warning and marks the list modified, even within the limit.
    if (Avviso)
        Avviso->clear();
    lista_.Modificato = true;
    if (!colonnaUtente(currentIndex().column()) || cella->text().size() <= MaxTestoUtente)
        return;
    // For example, a 20-character text keeps its first 15.
    cella->setText(cella->text().left(MaxTestoUtente));
    if (Avviso) {
        Avviso->setText(msgMax15Caratteri);
        Avviso->show();
    }
}

void GrigliaCodici::dbgrdDati_CambioRiga()
{
    if (Avviso)
        Avviso->clear();
    Q_EMIT CambioRiga();
}

void GrigliaCodici::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    dbgrdDati_CambioRiga();
}

// A click on the selected cell opens its editor once the double-click interval has passed without a
// second click. The view's own wait would hand the keys typed meanwhile to its keyboard search and
// then open the editor without them; here any key ends the wait, and a typed key opens the editor
// itself, with that key in it.
bool GrigliaCodici::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Any other trigger takes the view's own path. Returning true tells the view the trigger was
    // handled, while the timer is pending.
    if (trigger != SelectedClicked)
        return QTableView::edit(index, trigger, event);
    if (!(index.flags() & Qt::ItemIsEditable))
        return false;
    cellaCliccata_ = index;
    aperturaRinviata_.start(QApplication::doubleClickInterval(), this);
    return true;
}

void GrigliaCodici::keyPressEvent(QKeyEvent* event)
{
    // After the wait is stopped, the base handler may open the editor with the key itself, through
    // AnyKeyPressed.
    aperturaRinviata_.stop();
    QTableView::keyPressEvent(event);
}

void GrigliaCodici::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != aperturaRinviata_.timerId()) {
        QTableView::timerEvent(event);
        return;
    }
    aperturaRinviata_.stop();
    // The editor opens only if the clicked cell is still current. edit(index) passes
    // AllEditTriggers, not SelectedClicked, so that call takes the base path.
    if (cellaCliccata_.isValid() && currentIndex() == cellaCliccata_)
        edit(cellaCliccata_);
}

void GrigliaCodici::dbgrdDati_AggiornaOrdine()
{
    try {
        // Errors of the engine are swallowed here.
        lista_.RsCodTrasm->requery();
    } catch (const dao::DaoError&) {
        // the code-ordered view stays as it was
    }
}

void GrigliaCodici::dbgrdDati_SelezioneColonna()
{
    const QModelIndexList colonne = selectionModel()->selectedColumns();
    // selectedColumns lists only fully selected columns. A command column needs exactly one
    // channel column, and rules that allow commands for TipoMem. Clearing the selection fires this
    // slot again; it then finds nothing selected and stops.
    if (regole_.ComandiColonna(lista_.TipoMem) && colonne.size() == 1 && colonnaCanale(colonne.front().column())) {
        ColonnaSel = int16_t(colonne.front().column());
        return;
    }
    ColonnaSel = -1;
    if (!colonne.isEmpty())
        selectionModel()->clearSelection();
}

bool GrigliaCodici::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w != finestra_ && !finestra_->isAncestorOf(w))
        return false;
    const auto* tasto = static_cast<QKeyEvent*>(event);
    // Returning true stops the key from reaching its widget; false lets it through.
    bool usato = true;  // a command that failed has used its key up too
    ui::Protetto([&] { usato = Form_KeyDown(codiceTasto(tasto->key()), statoMaiuscole(tasto->modifiers())); });
    return usato;
}

bool GrigliaCodici::Form_KeyDown(int keyCode, int shift)
{
    // The key must come with Ctrl alone, and a channel column must be selected.
    if (shift != SoloCtrl || ColonnaSel < 0)
        return false;
    int16_t colonna = ColonnaSel;
    switch (keyCode) {
    case TastoIns: RiempiColonna(colonna); return true;
    case TastoCanc: CancellaColonna(colonna); return true;
    case TastoC: CopiaColonna(colonna); return true;
    case TastoV:
        // Ctrl+V with nothing copied is passed on to the widget.
        if (!ColonnaCopiata)
            return false;
        IncollaColonna(colonna);
        return true;
    case TastoX: TagliaColonna(colonna); return true;
    default: return false;
    }
}

void GrigliaCodici::perOgniRiga(int16_t colonna, bool scrive,
                                const std::function<void(dao::Recordset&, const QString&, int)>& passo)
{
    if (!colonnaCanale(colonna))
        return;
    // The method opens its own recordset on the working copy: a dynaset when writing, a snapshot
    // when only copying. An empty list returns before any transaction starts.
    auto rs = lista_.DbLavoro->openRecordset(QStringLiteral("SELECT * FROM Codici ORDER BY LocMem"), {},
                                             scrive ? dao::RecordsetType::Dynaset : dao::RecordsetType::Snapshot);
    if (rs->recordCount() == 0)
        return;
    const QString campo = CampoCanale(colonna);
    dao::Transazione transazione(*lista_.DbLavoro);
    int n = 1;
    // Rows are numbered from 1 in LocMem order, and at most MaxAppunti are handled. Row n uses
    // clipboard slot n − 1, so a paste follows row order whichever column was copied.
    for (rs->moveFirst(); !rs->eof() && n <= MaxAppunti; rs->moveNext(), ++n)
        passo(*rs, campo, n);
    // The recordset is closed before the transaction is committed.
    rs.reset();
    transazione.Conferma();
    if (scrive)
        dopoComando();
}

// Column commands change the working copy behind the recordsets, so the list is requeried and the
// grid redrawn.
void GrigliaCodici::dopoComando()
{
    ChiudiCella(true);
    lista_.Modificato = true;
    lista_.Requery();
    Ridisegna();
}

namespace {
void scriviCanale(dao::Recordset& rs, const QString& campo, const QString& valore)
{
    rs.edit();
    rs.setValue(campo, valore);
    rs.setValue(QStringLiteral("DaAggior"), true);
    rs.update();
}
QChar primoCarattere(const dao::Recordset& rs, const QString& campo)
{
    // An empty field copies as a blank, so a paste writes " " there.
    const QString v = rs.text(campo);
    return v.isEmpty() ? QChar(' ') : v.front();
}
}  // namespace

void GrigliaCodici::RiempiColonna(int16_t& colonna)
{
    perOgniRiga(colonna, true, [](dao::Recordset& rs, const QString& campo, int) {
        // Free locations (CodTrasm equal to CodiceVuoto) are not marked. CancellaColonna, by
        // contrast, clears every row.
        if (rs.text(QStringLiteral("CodTrasm")) != CodiceVuoto)
            scriviCanale(rs, campo, QStringLiteral("X"));
    });
}

void GrigliaCodici::CancellaColonna(int16_t& colonna)
{
    perOgniRiga(colonna, true, [](dao::Recordset& rs, const QString& campo, int) { scriviCanale(rs, campo, QStringLiteral(" ")); });
}

void GrigliaCodici::CopiaColonna(int16_t& colonna)
{
    perOgniRiga(colonna, false, [this](dao::Recordset& rs, const QString& campo, int n) {
        AppuntiColonna[n - 1] = primoCarattere(rs, campo);
        // The flag is set only when at least one row was read, so copying from an empty list
        // enables no paste.
        ColonnaCopiata = true;
    });
}

void GrigliaCodici::IncollaColonna(int16_t& colonna)
{
    perOgniRiga(colonna, true, [this](dao::Recordset& rs, const QString& campo, int n) {
        // Slots that no copy has filled paste whatever they last held, blanks at first.
        scriviCanale(rs, campo, QString(AppuntiColonna[n - 1]));
    });
}

void GrigliaCodici::TagliaColonna(int16_t& colonna)
{
    perOgniRiga(colonna, true, [this](dao::Recordset& rs, const QString& campo, int n) {
        AppuntiColonna[n - 1] = primoCarattere(rs, campo);
        ColonnaCopiata = true;
        scriviCanale(rs, campo, QStringLiteral(" "));
    });
}

bool GrigliaCodici::CanaleAssente(int32_t codice, int16_t canale)
{
    // Only the tested channel is marked. Under type 1 the result is true when no row of RsCodTrasm
    // holds the code with that channel on.
    Canali canali{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")};
    canali[canale - 1] = QStringLiteral("X");
    return CodiceAssente(*lista_.RsCodTrasm, QString::number(codice), canali, 1);
}

void LarghezzeCodici(QTableView* griglia)
{
    const auto* modello = qobject_cast<const dao::RecordsetModel*>(griglia->model());
    // Any model that is not a RecordsetModel is left alone.
    if (!modello)
        return;
    // The widest content of each field: a location, a channel mark, a nine-digit code, a V or C mark.
    static const QHash<QString, QString> piuLarghi{
        {QStringLiteral("LocMem"), QStringLiteral("88888")}, {QStringLiteral("ChA"), QStringLiteral("X")},
        {QStringLiteral("ChB"), QStringLiteral("X")},        {QStringLiteral("ChC"), QStringLiteral("X")},
        {QStringLiteral("ChD"), QStringLiteral("X")},        {QStringLiteral("CodTrasm"), QStringLiteral("888888888")},
        {QStringLiteral("CodVirt"), QStringLiteral("V")},    {QStringLiteral("CHG"), QStringLiteral("C")}};
    QStringList larghi;
    QList<int> testiUtente;
    for (int c = 0; c < modello->columnCount(); ++c) {
        const QString campo = modello->field(c);
        // Fields with no sample get an empty text. The user-text columns are passed to FitColumns
        // separately.
        larghi << piuLarghi.value(campo);
        if (campo == QLatin1String("CogUte") || campo == QLatin1String("NomeUte") || campo == QLatin1String("Note"))
            testiUtente << c;
    }
    ui::FitColumns(griglia, larghi, testiUtente);
}
