/*
 * Deletes the codes of a range of locations from the code list opened by ApriLista, going by the
 * location number LocMem. Both boxes are filtered as they are typed, and the "all" button fills
 * them with 1 and the last record's location. OK checks the range against rsLettura_ and asks
 * before virtual codes go. It then runs Sbianca or Compatta on rsDati_ inside one transaction and
 * closes with chiudiCon: 1 when the deletion is committed, 0 after a database error. A refused
 * range leaves the dialog open for another try.
 */
#include "codes/frmElimCod.h"

#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"
#include "codelist/ListaCodici.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The largest location number the boxes accept: typing "1001" leaves "100" and shows "MAX 1000!!".
constexpr int MaxLocazione = 1000;
// Marked texts are cut to this length with the star included, so "ABC" becomes "*ABC" and a
// 15-character text loses its last character.
constexpr int MaxTestoUtente = 15;

int32_t Valore(const QLineEdit* box) { return static_cast<int32_t>(ValNumero(box->text())); }

// A blanked location keeps a trace of its user's texts behind a "*".
QString Marcato(const QString& testo) { return (QLatin1Char('*') + testo).left(MaxTestoUtente); }

}  // namespace

frmElimCod::frmElimCod()
{
    setSizeTwips(5400, 3300);
    setFixedBorder(true);
    setMovable(false);
    lblLocIn = ui::AtTwips(new QLabel(this), 120, 240, 2100, 285);
    txtLocIn = ui::AtTwips(new QLineEdit(this), 2280, 210, 855, 315);
    lblLocFine = ui::AtTwips(new QLabel(this), 120, 660, 2100, 285);
    txtLocFine = ui::AtTwips(new QLineEdit(this), 2280, 630, 855, 315);
    for (QLabel* l : {lblLocIn, lblLocFine})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmdTutte = ui::AtTwips(new QPushButton(this), 3360, 210, 1815, 735);
    chkCompatta = ui::AtTwips(new QCheckBox(this), 2280, 1080, 2000, 315);
    Bar = ui::AtTwips(new QProgressBar(this), 120, 1500, 5055, 255);
    Bar->setTextVisible(false);
    lblMessage = ui::AtTwips(new QLabel(this), 120, 1860, 5055, 285);
    lblMessage->setStyleSheet(QStringLiteral("color: red"));
    cmdOK = ui::AtTwips(new QPushButton(this), 1320, 2280, 1215, 495);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 2760, 2280, 1215, 495);
    connect(txtLocIn, &QLineEdit::textChanged, this, [this] { FiltraLocazione(txtLocIn); });
    connect(txtLocFine, &QLineEdit::textChanged, this, [this] { FiltraLocazione(txtLocFine); });
    connect(cmdTutte, &QPushButton::clicked, this, &frmElimCod::cmdTutte_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmElimCod::cmdOK_Click);
    AnteprimaTasti(lblMessage, cmdAnnulla);
}

frmElimCod::~frmElimCod() = default;

void frmElimCod::Form_Load()
{
    CaricaLingua();
    ApriLista();
    txtLocIn->setMaxLength(4);
    txtLocFine->setMaxLength(9);
}

void frmElimCod::CaricaLingua()
{
    // The installers' list speaks of numbers instead of locations, and it hides the compact box
    // because OK always compacts that list.
    const bool manutentori = MemType == 3;
    setWindowTitle(manutentori ? capEliminazioneManutentori : capEliminazioneCodici);
    lblLocIn->setText(manutentori ? capDalNumero : capLocazioneDa);
    lblLocFine->setText(manutentori ? capAlNumero : capLocazioneA);
    cmdTutte->setText(manutentori ? capTuttiManutentori : capTutteLocazioni);
    chkCompatta->setText(capCompatta);
    chkCompatta->setVisible(!manutentori);
    cmdOK->setText(capOk);
    cmdAnnulla->setText(capAnnulla);
}

// Only the last character is looked at: a digit that takes the value above the largest location
// is taken out again, like any other character.
void frmElimCod::FiltraLocazione(QLineEdit* box)
{
    // Pasting is not filtered as a whole: "12a" loses the "a", but a non-digit in the middle of
    // the text stays.
    const QString testo = box->text();
    if (testo.isEmpty())
        return;
    const QChar ultimo = testo.back();
    const bool cifra = ultimo >= '0' && ultimo <= '9';
    const bool oltre = cifra && Valore(box) > MaxLocazione;
    if (cifra && !oltre)
        return;
    // Each pass removes one character, so the recursion stops at the first text that ends in an
    // acceptable digit or is empty.
    box->setText(testo.chopped(1));  // runs this filter again on the shorter text
    box->setCursorPosition(box->text().size());
    if (oltre)
        lblMessage->setText(QStringLiteral("MAX %1!!").arg(MaxLocazione));
}

void frmElimCod::cmdTutte_Click()
{
    ui::Protetto([&] {
        // With an empty list the boxes keep what they hold.
        if (rsDati_->recordCount() == 0)
            return;
        rsDati_->moveLast();
        txtLocIn->setText(QStringLiteral("1"));
        txtLocFine->setText(rsDati_->text(QStringLiteral("LocMem")));
    });
}

// Returns false so that each check can refuse with a single return statement, leaving the focus on
// the box to correct with its text selected.
bool frmElimCod::Rifiuta(const QString& avviso, QLineEdit* box)
{
    lblMessage->setText(avviso);
    box->setFocus();
    box->selectAll();
    return false;
}

// The checks run in a fixed order and only the first failure is shown. For example, da 5 and a 3
// reports the start as greater than the end, and the start box gets the focus.
bool frmElimCod::IntervalloValido(int32_t da, int32_t a)
{
    const bool manutentori = MemType == 3;
    const QString& zero = manutentori ? msgNumManutentoreZero : msgNumLocazioneZero;
    if (da < 1)
        return Rifiuta(zero, txtLocIn);
    if (a < 1)
        return Rifiuta(zero, txtLocFine);
    if (a < da)
        return Rifiuta(manutentori ? msgNumPartenzaMinore : msgLocPartenzaMinore, txtLocIn);
    // Locations are looked up in rsLettura_, not in rsDati_, which Sbianca and Compatta later walk
    // from the start location.
    const auto esiste = [this](int32_t loc) {
        rsLettura_->findFirst(QStringLiteral("LocMem = ?"), {loc});
        return !rsLettura_->noMatch();
    };
    if (!esiste(da))
        return Rifiuta(manutentori ? msgNumPartenzaInesistente : msgLocPartenzaInesistente, txtLocIn);
    if (!esiste(a))
        return Rifiuta(manutentori ? msgNumArrivoInesistente : msgLocArrivoInesistente, txtLocFine);
    return true;
}

// Virtual codes in the range are deleted only after the user agrees.
bool frmElimCod::ConfermaVirtuali(int32_t da, int32_t a)
{
    // Counts only the rows marked 'X' in CodVirt within the range, queried straight on the
    // database.
    const int virtuali =
        db_->scalar(QStringLiteral("SELECT COUNT(*) FROM Codici WHERE CodVirt='X' AND LocMem>=? AND LocMem<=?"), {da, a})
            .toInt();
    return virtuali == 0
           || ui::MsgBox(msgCodiciVirtualiSelezionati, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes;
}

void frmElimCod::cmdOK_Click()
{
    const int32_t da = Valore(txtLocIn);
    const int32_t a = Valore(txtLocFine);
    try {
        if (!IntervalloValido(da, a) || !ConfermaVirtuali(da, a))
            return;
        // Ticking the box sends the installers' list down the Compatta branch, whatever the user
        // chose.
        if (MemType == 3)
            chkCompatta->setChecked(true);
        // One transaction: a deletion that fails half-way leaves the list as it was.
        dao::Transazione transazione(*db_);
        if (chkCompatta->isChecked())
            Compatta(da, a);
        else
            Sbianca(da, a);
        transazione.Conferma();
    } catch (const dao::DaoError& e) {
        ui::MostraErrore(e);
        chiudiCon(0);
        return;
    }
    chiudiCon(1);
}

void frmElimCod::Sbianca(int32_t da, int32_t a)
{
    // The bar counts locations (a - da + 1), and each walked row adds one.
    Bar->setRange(0, a - da + 1);
    Bar->setValue(0);
    dao::Recordset& rs = *rsDati_;
    rs.findFirst(QStringLiteral("LocMem = ?"), {da});
    // The walk relies on rsDati_ being in LocMem order: it starts at da and stops at the first
    // location past a.
    for (; !rs.eof() && rs.value(QStringLiteral("LocMem")).toInt() <= a; rs.moveNext()) {
        rs.edit();
        for (const char* campo : {"ChA", "ChB", "ChC", "ChD", "CodiceCHG", "CHG"})
            rs.setValue(QLatin1String(campo), QString(""));
        rs.setValue(QStringLiteral("CodTrasm"), CodiceVuoto);
        for (const char* campo : {"NomeUte", "CogUte", "Note"})
            rs.setValue(QLatin1String(campo), Marcato(rs.text(QLatin1String(campo))));
        rs.setValue(QStringLiteral("Contatore"), 0);
        rs.setValue(QStringLiteral("DaAggior"), true);
        rs.update();
        Bar->setValue(Bar->value() + 1);
    }
    // Free locations at the end of the list are no locations at all.
    while (rs.recordCount() > 0) {
        rs.moveLast();
        if (rs.text(QStringLiteral("CodTrasm")) != CodiceVuoto)
            break;
        rs.deleteRecord();
    }
}

// With locations 1 to 6, deleting 2 to 3 leaves 1, 4, 5 and 6. These become 1, 2, 3 and 4, and
// only the three renumbered rows get DaAggior.
void frmElimCod::Compatta(int32_t da, int32_t a)
{
    Bar->setRange(0, a - da + 1);
    Bar->setValue(0);
    dao::Recordset& rs = *rsDati_;
    rs.findFirst(QStringLiteral("LocMem = ?"), {da});
    while (!rs.eof() && rs.value(QStringLiteral("LocMem")).toInt() <= a) {
        // After a delete there is no current record, so moveNext is what reaches the row that
        // followed.
        rs.deleteRecord();
        rs.moveNext();
        Bar->setValue(Bar->value() + 1);
    }
    if (rs.recordCount() == 0)
        return;
    // The second pass has its own scale, one step per remaining row.
    Bar->setRange(0, rs.recordCount());
    Bar->setValue(0);
    int posizione = 1;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++posizione) {
        if (rs.value(QStringLiteral("LocMem")).toInt() != posizione) {
            rs.edit();
            rs.setValue(QStringLiteral("LocMem"), posizione);
            rs.setValue(QStringLiteral("DaAggior"), true);
            rs.update();
        }
        Bar->setValue(Bar->value() + 1);
    }
}
