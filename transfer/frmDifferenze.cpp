/*
 * Lays out the comparison grid, gathers the user's choice and writes it into the Codici table of
 * the working copy. The reading adds the rows through NuovaRiga and setCella. Form_Load sets the
 * headings and choices, and Form_Activate gives its notices once, at the first showing. The
 * selector and clicks on the update column collect the choice, and cmdOk_Click applies it with
 * applicaScelta inside Protetto before unloading. NuovaInst and ArchivioAggiornato carry the
 * outcome from OK to Form_Unload, which turns them into the Chiudi value.
 */
#include "transfer/frmDifferenze.h"

#include "core/BasLingua.h"
#include "platform/dao/Dao.h"
#include "platform/ui/FitText.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

const QColor VerdeChiaro(0xC0, 0xFF, 0xC0);
const QColor GialloChiaro(0xFF, 0xFF, 0xC0);

// These values follow the order in which Form_Load adds the items to cmbSel, so currentIndex is
// compared with them directly; reordering that list changes the meaning of every switch here.
enum Scelta { SelUtente = 0, AggiornaTutti = 1, IgnoraTutti = 2, NuovaInstallazione = 3 };

// A user text of a row taken from the memory: "*" before the old text, cut to the field.
QString Asterisco(const QString& testo) { return (QLatin1Char('*') + testo).left(15); }

}  // namespace

frmDifferenze::frmDifferenze()
{
    setSizeTwips(9210, 5280);
    setFixedBorder(true);
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    Label1 = ui::AtTwips(new QLabel(this), 240, 0, 4455, 255);
    Label2 = ui::AtTwips(new QLabel(this), 4920, 0, 3255, 255);
    for (QLabel* l : {Label1, Label2}) {
        l->setAlignment(Qt::AlignCenter);
        l->setFont(bold);
    }
    flexPalm = ui::AtTwips(new QTableWidget(this), 0, 360, 9135, 4215);
    flexPalm->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flexPalm->verticalHeader()->hide();
    cmbSel = ui::AtTwips(new QComboBox(this), 120, 4680, 2175, 315);
    txtHelp = ui::AtTwips(new QPlainTextEdit(this), 2400, 4680, 5535, 495);
    txtHelp->setReadOnly(true);
    cmdOk = ui::AtTwips(new QPushButton(this), 8160, 4680, 975, 615);
    connect(cmbSel, &QComboBox::currentIndexChanged, this, &frmDifferenze::cmbSel_Click);
    connect(flexPalm, &QTableWidget::cellClicked, this, &frmDifferenze::flexPalm_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmDifferenze::cmdOk_Click);
}

void frmDifferenze::CaricaLingua()
{
    setWindowTitle(capDifferenze);
    Label1->setText(capLatoPalmare);
    Label2->setText(capLatoPC);
    cmdOk->setText(capOk);
}

void frmDifferenze::Form_Load()
{
    NuovaInst = false;
    cmbSel->addItems({capSelUtente, capSelAggiornaTutti, capSelIgnoraTutti, capSelNuovaInst});
    ArchivioAggiornato = false;
    cmbSel->setCurrentIndex(SelUtente);
    // setCurrentIndex does not report a change when the index is already SelUtente, so the handler
    // is called directly to set the help text and the OK state.
    cmbSel_Click();
    txtHelp->setPlainText(msgAggiornaSoloMarcate);
    CaricaLingua();

    Attivata = false;
    flexPalm->setColumnCount(NumColonne);
    flexPalm->horizontalHeader()->setFixedHeight(ui::TwipsToPx(400));
    const QString chA = capChA.toUpper(), chB = capChB.toUpper(), chC = capChC.toUpper(), chD = capChD.toUpper();
    const QStringList titoli{capLocazioneMemoria, chA, chB, chC, chD, capCodiceTrasmettitore,
                             chA,                 chB, chC, chD, capCodiceTrasmettitore, capAggiornaDatabase,
                             QString()};
    // Widths are in twips. The last column is the hidden counter: it has width 0 and only carries
    // the counter value into the Contatore field.
    const int larghezze[NumColonne] = {960, 540, 540, 540, 540, 1245, 540, 540, 540, 540, 1245, 1200, 0};
    QFont bold = flexPalm->horizontalHeader()->font();
    bold.setBold(true);
    for (int c = 0; c < NumColonne; ++c) {
        auto* titolo = new QTableWidgetItem(titoli[c]);
        // Only the visible headings, columns 0 to 11, get the fit check; the hidden counter column
        // keeps the plain header font.
        if (c <= ColAggiorna) {
            // A bold heading with a word too long for its column takes the narrow face.
            const bool entra = ui::HeadingWidth(flexPalm->horizontalHeader(), titoli[c], bold) <= ui::TwipsToPx(larghezze[c]);
            titolo->setFont(entra ? bold : ui::NarrowFont(bold));
        }
        flexPalm->setHorizontalHeaderItem(c, titolo);
        flexPalm->setColumnWidth(c, ui::TwipsToPx(larghezze[c]));
    }
    flexPalm->setColumnHidden(ColContatore, true);
    ui::WrapHeadings(flexPalm->horizontalHeader());
}

int frmDifferenze::NuovaRiga()
{
    const int row = flexPalm->rowCount();
    flexPalm->setRowCount(row + 1);
    for (int c = 0; c < NumColonne; ++c) {
        auto* item = new QTableWidgetItem;
        const bool codice = c == ColLoc || c == ColCodPalm || c == ColCodDb;
        item->setTextAlignment(codice ? Qt::AlignRight | Qt::AlignTop : Qt::AlignCenter);
        // Columns 0 to 5 (location, memory channels and memory code) are green, 6 to 10 (archive
        // channels and code) are yellow, and the update and counter columns have no background.
        if (c < ColChDb)
            item->setBackground(VerdeChiaro);
        else if (c < ColAggiorna)
            item->setBackground(GialloChiaro);
        flexPalm->setItem(row, c, item);
    }
    return row;
}

// Rows must be made by NuovaRiga, which puts an item in every column; setCella and cella use that
// item without a null check.
void frmDifferenze::setCella(int row, int col, const QString& text) { flexPalm->item(row, col)->setText(text); }

QString frmDifferenze::cella(int row, int col) const { return flexPalm->item(row, col)->text(); }

void frmDifferenze::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    Form_Activate();
}

void frmDifferenze::Form_Activate()
{
    // showEvent comes at every showing, so without this flag the message boxes would come back
    // each time the window is shown again.
    if (Attivata)
        return;
    Attivata = true;
    // With different memory types, OK starts disabled and the help is greyed. cmbSel_Click enables
    // OK again only for IgnoraTutti or NuovaInstallazione.
    if (MemPlm != MemDb) {
        cmdOk->setEnabled(false);
        setHelp(txtHelp->toPlainText(), false, true);
        ui::MsgBox(msgTipoMemoriaDiverso, ui::Buttons::OK, ui::Icon::Exclamation);
    } else if (NumLocSame == 0) {
        ui::MsgBox(msgCodiciTuttiDiversi, ui::Buttons::OK, ui::Icon::Information);
    }
}

void frmDifferenze::setHelp(const QString& text, bool abilitaOk, bool grigio)
{
    txtHelp->setPlainText(text);
    cmdOk->setEnabled(abilitaOk);
    txtHelp->setStyleSheet(grigio ? QStringLiteral("color: palette(mid)") : QString());
}

void frmDifferenze::cmbSel_Click()
{
    const bool stessoTipo = MemDb == MemPlm;
    switch (cmbSel->currentIndex()) {
    case SelUtente: setHelp(msgAggiornaSoloMarcate, stessoTipo, !stessoTipo); break;
    case AggiornaTutti:
        if (stessoTipo) {
            txtHelp->setPlainText(msgAggiornaTutte);  // its colour is left as it was
            cmdOk->setEnabled(true);
        } else {
            setHelp(msgAggiornaTutte, false, true);
        }
        break;
    case IgnoraTutti: setHelp(msgNessunaModifica, true, false); break;
    case NuovaInstallazione: setHelp(msgCreaNuovaInst, true, false); break;
    default: break;
    }
}

void frmDifferenze::flexPalm_Click(int row, int col)
{
    // Marks are toggled only in row-by-row mode and only in the update column. A second click on
    // the same cell turns "X" back into a blank.
    if (cmbSel->currentIndex() != SelUtente || col != ColAggiorna)
        return;
    setCella(row, col, cella(row, col) == QLatin1String("X") ? QStringLiteral(" ") : QStringLiteral("X"));
}

bool frmDifferenze::confermaNuovaInstallazione()
{
    // Example: with the same memory type and 3 matching locations, the question is
    // msgNuovoIdCoincidenti1, then "3", a line break and msgNuovoIdCoincidenti2.
    const QString domanda = MemPlm == MemDb && NumLocSame > 0
                                ? msgNuovoIdCoincidenti1 + QString::number(NumLocSame) + QStringLiteral("\r\n") +
                                      msgNuovoIdCoincidenti2
                                : msgNuovoIdMemoria;
    return ui::MsgBox(domanda, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes;
}

void frmDifferenze::cmdOk_Click()
{
    const int scelta = cmbSel->currentIndex();
    if (scelta == NuovaInstallazione) {
        if (!confermaNuovaInstallazione())
            return;
        NuovaInst = true;
    }
    // For row-by-row mode, ArchivioAggiornato is set later, in applicaScelta, and only when some
    // row carries an "X".
    if (scelta != IgnoraTutti && scelta != SelUtente)
        ArchivioAggiornato = true;
    // The working copy may hold part of the choice; the user is told and may choose again.
    if (!ui::Protetto([&] {
        applicaScelta(scelta);
    }))
        return;
    // The window unloads only after the choice has been applied without an exception, so a failure
    // leaves it open for another choice.
    Unload();
}

void frmDifferenze::applicaScelta(int scelta)
{
    auto db = dao::Database::open(NomeFile);
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Codici ORDER BY LocMem"));
    for (int r = 0; r < flexPalm->rowCount(); ++r) {
        // Each grid row is matched to its archive row by the location number in its first column.
        rs->findFirst(QStringLiteral("LocMem = ?"), {cella(r, ColLoc).toInt()});
        const bool trovata = !rs->noMatch();
        bool prendiPalmare = scelta == AggiornaTutti || scelta == NuovaInstallazione;
        if (scelta == SelUtente && cella(r, ColAggiorna) == QLatin1String("X")) {
            prendiPalmare = true;
            ArchivioAggiornato = true;
        }
        // A location that could not be read has no memory version to take: its archived row stays
        // and is written into the memory; a location the archive lacks becomes a free row that is
        // never written (the memory may hold a working transmitter there).
        const bool illeggibile = cella(r, ColCodPalm) == CodiceIlleggibile;
        // Example: in row-by-row mode an unmarked row keeps its archive version. A marked but
        // unreadable row that the archive holds also keeps it. Both are flagged DaAggior so that
        // they are written into the memory.
        if (!prendiPalmare || (illeggibile && trovata)) {
            if (trovata) {
                rs->edit();
                rs->setValue(QStringLiteral("DaAggior"), true);
                rs->update();
            }
            continue;
        }
        if (trovata) {
            rs->edit();
            // A new installation starts with blank user texts. Otherwise each text gets the "*"
            // prefix, cut to 15 characters; "Garage" becomes "*Garage", and a 15-character text
            // loses its last character.
            for (const char* campo : {"NomeUte", "CogUte", "Note"})
                rs->setValue(QLatin1String(campo), scelta == NuovaInstallazione
                                                       ? QString()
                                                       : Asterisco(rs->text(QLatin1String(campo))));
            rs->setValue(QStringLiteral("CodiceCHG"), QString());
            rs->setValue(QStringLiteral("CHG"), QString());
        } else {
            rs->addNew();
            rs->setValue(QStringLiteral("LocMem"), cella(r, ColLoc).toInt());
            for (const char* campo : {"NomeUte", "CogUte", "Note"})
                rs->setValue(QLatin1String(campo), QString());
        }
        rs->setValue(QStringLiteral("CodTrasm"), illeggibile ? CodiceVuoto : cella(r, ColCodPalm));
        const char* canali[] = {"ChA", "ChB", "ChC", "ChD"};
        for (int c = 0; c < 4; ++c)
            rs->setValue(QLatin1String(canali[c]), illeggibile ? QString() : cella(r, ColChPalm + c));
        rs->setValue(QStringLiteral("Contatore"), cella(r, ColContatore).toInt());
        // Only the row-by-row choice blanks the virtual code of the rows it takes from the memory.
        if (scelta == SelUtente)
            rs->setValue(QStringLiteral("CodVirt"), QStringLiteral(" "));
        // A row taken from the memory already matches it, so it is not flagged to be written back.
        rs->setValue(QStringLiteral("DaAggior"), false);
        rs->update();
    }
    rs->close();
    db->close();
}

bool frmDifferenze::Form_QueryUnload(ui::CloseReason reason)
{
    // The close box is refused, so the window can only end through OK with one of the options
    // chosen.
    if (reason == ui::CloseReason::CloseBox) {
        ui::MsgBox(msgSelezionareOpzione, ui::Buttons::OK, ui::Icon::Exclamation);
        return false;
    }
    return true;
}

void frmDifferenze::Form_Unload(ui::CloseReason reason)
{
    // While the main window closes, Chiudi is not raised, so the opener is not driven during
    // shutdown.
    if (reason == ui::CloseReason::MainWindowClosing)
        return;
    // The value is 2 for a new installation, else 1 when any row came from the memory, else 0.
    Q_EMIT Chiudi(NuovaInst ? 2 : ArchivioAggiornato ? 1 : 0);
}
