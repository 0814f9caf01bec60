#include "installers/frmMessage.h"

#include "core/BasLingua.h"
#include "installers/AggiornaInstallazioni.h"
#include "platform/os/Text.h"
#include "platform/printer/Printer.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"
#include "reports/Stampa.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// twips; folded, the window ends with its buttons (the designed 1320 would cut their last pixel)
constexpr int CimaPulsanti = 960, AltezzaPulsanti = 375;
constexpr int Larghezza = 5430, AltezzaChiusa = CimaPulsanti + AltezzaPulsanti, AltezzaDettagli = 3000;
constexpr int Margine = 20;                                                  // twips, of the printout
constexpr double CimaPagina = 400;
const QString Chiusi = QStringLiteral(">>>"), Aperti = QStringLiteral("<<<");

// The lines of NoAgg.txt; false when the file cannot be read.
bool LeggiNoAgg(QStringList& righe)
{
    QFile file(PercorsoNoAgg());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    righe = os::textLines(os::decodeText(file.readAll()));
    return true;
}

}  // namespace

frmMessage::frmMessage()
{
    setSizeTwips(Larghezza, AltezzaChiusa);
    setFixedBorder(true);
    lblNonAgg = ui::AtTwips(new QLabel(this), 120, 120, 5175, 375);
    lblNonAgg->setWordWrap(true);
    cmdOk = ui::AtTwips(new QPushButton(this), 0, CimaPulsanti, 855, AltezzaPulsanti);
    cmdDettagli = ui::AtTwips(new QPushButton(this), 2760, CimaPulsanti, 1215, AltezzaPulsanti);
    cmdStampa = ui::AtTwips(new QPushButton(this), 4080, CimaPulsanti, 1335, AltezzaPulsanti);
    rtbDettagli = new QPlainTextEdit(this);
    rtbDettagli->setReadOnly(true);
    rtbDettagli->hide();
    connect(cmdOk, &QPushButton::clicked, this, [this] { Unload(); });
    connect(cmdDettagli, &QPushButton::clicked, this, &frmMessage::cmdDettagli_Click);
    connect(cmdStampa, &QPushButton::clicked, this, [this] { ui::Protetto([this] { cmdStampa_Click(); }); });
    connect(&tmrStampa, &ui::Timer::tick, this, [this] { FineAvvisoStampa(tmrStampa); });
}

void frmMessage::Form_Load()
{
    setWindowTitle(capMessaggio);
    lblNonAgg->setText(msgInstNonAggiornate);
    cmdDettagli->setText(capDettagli + QLatin1Char(' ') + Chiusi);
    cmdOk->setText(capOk);
    cmdStampa->setText(capStampa);
}

void frmMessage::Form_Unload(ui::CloseReason reason)
{
    if (reason != ui::CloseReason::MainWindowClosing)
        Q_EMIT Chiudi();
}

// The caption's last three characters tell whether the details are folded.
void frmMessage::cmdDettagli_Click()
{
    QString testo = cmdDettagli->text();
    const bool chiusi = testo.endsWith(Chiusi);
    testo.chop(3);
    cmdDettagli->setText(testo + (chiusi ? Aperti : Chiusi));
    if (!chiusi) {
        rtbDettagli->hide();
        setSizeTwips(Larghezza, AltezzaChiusa);
        return;
    }
    const int altezza = AltezzaChiusa + AltezzaDettagli;
    setSizeTwips(Larghezza, altezza);
    const int cima = CimaPulsanti + AltezzaPulsanti + 30;
    ui::AtTwips(rtbDettagli, 10, cima, Larghezza - 20, altezza - cima - 10);
    rtbDettagli->show();
    QStringList righe;
    if (LeggiNoAgg(righe))  // a missing file leaves the box as it was
        rtbDettagli->setPlainText(righe.join(QLatin1Char('\n')));
}

// The list is read whole before the document begins: a file gone since the report opened prints
// nothing and says so.
void frmMessage::cmdStampa_Click()
{
    if (NessunaStampante())
        return;
    QStringList righe;
    if (!LeggiNoAgg(righe)) {
        ui::MsgBox(QStringLiteral("'NoAgg.txt': ") + msgFileNonTrovato);
        return;
    }
    printer::Printer::current().setOrientation(printer::Orientation::Portrait);
    MostraAvvisoStampa(*this, tmrStampa);
    ComponiStampa(txtInstNonAggiornate, [&] { StampaElenco(righe); });
}

// The title in 14 points bold, then the lines from the left margin in 12 points on the first page
// (the footer leaves 10 points for the pages after it), each page with its footer.
void frmMessage::StampaElenco(const QStringList& righe)
{
    printer::Printer& p = printer::Printer::current();
    p.setFontName(QStringLiteral("COURIER NEW"));
    p.setFontSize(14);
    p.setFontBold(true);
    const QString titolo = txtInstNonAggiornate.toUpper();
    p.setCurrentX((p.ScaleWidth() - p.TextWidth(titolo)) / 2);
    p.setCurrentY(CimaPagina);
    p.Print(titolo);
    p.Print();
    p.Print();
    p.setFontBold(false);
    p.setFontSize(12);
    int16_t pagina = 1;
    for (const QString& riga : righe) {
        p.setCurrentX(Margine);
        p.Print(riga);
        const double a = p.TextHeight(QStringLiteral("A"));
        if (p.CurrentY() + 3 * a > p.ScaleHeight() - a - 100) {
            StampaFinePagina(pagina);
            p.NewPage();
            p.setCurrentY(CimaPagina);
            p.setCurrentX(0);
            ++pagina;
        }
    }
    StampaFinePagina(pagina);
    p.EndDoc();
}

void frmMessage::StampaFinePagina(int16_t pagina) { StampaPiePagina(Margine, pagina); }
