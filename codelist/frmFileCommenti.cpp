#include "codelist/frmFileCommenti.h"

#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "platform/os/Files.h"
#include "platform/os/Text.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"
#include "reports/Stampa.h"

#include <QFile>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>

QString PercorsoCommenti(int32_t id) { return PercorsoArchivi(QStringLiteral("Dati%1.txt").arg(id)); }

void CreaFileCommenti(int32_t id)
{
    const QString path = PercorsoCommenti(id);
    if (!QFile::exists(path))
        os::writeFileAtomic(path, QByteArray());
}

frmFileCommenti::frmFileCommenti()
{
    setSizeTwips(9600, 6600);
    setFixedBorder(true);
    setMovable(false);
    rtbCommenti = ui::AtTwips(new QTextEdit(this), 0, 0, 9480, 5400);
    rtbCommenti->setAcceptRichText(false);
    cmdOk = ui::AtTwips(new QPushButton(this), 120, 5520, 1335, 495);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 1560, 5520, 1335, 495);
    cmdStampa = ui::AtTwips(new QPushButton(this), 8145, 5520, 1335, 495);
    connect(cmdOk, &QPushButton::clicked, this, &frmFileCommenti::cmdOk_Click);
    connect(cmdStampa, &QPushButton::clicked, this, &frmFileCommenti::cmdStampa_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { Unload(); });
    connect(&tmrStampa, &ui::Timer::tick, this, [this] { FineAvvisoStampa(tmrStampa); });
}

void frmFileCommenti::Form_Load()
{
    setWindowTitle(capTitoloFileCommenti);
    cmdOk->setText(capOk);
    cmdAnnulla->setText(capAnnulla);
    cmdStampa->setText(capStampa);
    path_ = PercorsoCommenti(ID);
    QByteArray letti;
    try {
        letti = os::readFile(path_);
    } catch (const os::FileError& e) {
        // Nothing to lose yet: say which file could not be read and stay closed.
        ui::MsgBox(e.description());
        Unload();
        return;
    }
    const QString testo = os::decodeText(letti, &codifica_);
    aCapoFinale_ = testo.endsWith(QLatin1Char('\n')) || testo.endsWith(QLatin1Char('\r'));
    rtbCommenti->setPlainText(os::textLines(testo).join(QLatin1Char('\n')));
    rtbCommenti->setFont(QFont(QStringLiteral("Courier New"), 10));
    letto_ = TestoCommenti();
}

// The box's text as typed, lines joined by LF: non-breaking spaces stay what they are. A line
// break typed with Shift+Enter (a line separator) is a line end like Enter's.
QString frmFileCommenti::TestoCommenti() const
{
    return rtbCommenti->document()
        ->toRawText()
        .replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
        .replace(QChar::LineSeparator, QLatin1Char('\n'));
}

// A file left as it was read is not written again: it stays byte for byte. An edited one is
// written in the encoding it was read in, with CR LF line ends and its final line end kept.
void frmFileCommenti::cmdOk_Click()
{
    const QString testo = TestoCommenti();
    if (testo != letto_) {
        QString righe = testo;
        righe.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        if (aCapoFinale_ && !righe.isEmpty())
            righe += QStringLiteral("\r\n");
        // On an error the typed text stays in the box; the user may try again or cancel.
        if (!ui::Protetto([&] { os::writeFileAtomic(path_, os::encodeText(righe, codifica_)); }))
            return;
    }
    Unload();
}

// Prints the heading with the customer's data and the comments, the edits not yet saved
// included.
void frmFileCommenti::cmdStampa_Click()
{
    if (NessunaStampante())
        return;
    MostraAvvisoStampa(*this, tmrStampa);
    ComponiStampa(QStringLiteral("%1 %2 - %3").arg(capTitoloFileCommenti).arg(ID).arg(Nome),
                  [this] { StampaTesto(TestoStampa()); });
}

// The five heading lines in the order of the language, four empty lines, then the comments.
QStringList frmFileCommenti::TestoStampa() const
{
    // The value followed by blanks, exactly `larghezza` characters.
    const auto P = [](const QString& valore, int larghezza) { return valore.leftJustified(larghezza, u' ', true); };
    const QString sep = QStringLiteral(": ");
    QString via, luogo;
    switch (Lingua) {
    case 2:
        via = capNumero + u' ' + P(Num, 12) + capIndirizzo + sep + Via;
        luogo = capCitta + sep + P(Citta, 25) + capPv + sep + P(Prov, 12) + capCAP + sep + Cap;
        break;
    case 3:
        via = capNumero + u' ' + P(Num, 13) + capIndirizzo + sep + Via;
        luogo = capCAP + sep + P(Cap, 12) + capCitta + sep + Citta;
        break;
    case 4:
        via = capIndirizzo + sep + P(Via, 37) + capNumero + u' ' + Num;
        luogo = capCAP + sep + P(Cap, 11) + capCitta + sep + Citta;
        break;
    default:
        via = capIndirizzo + sep + P(Via, 36) + capNumero + u' ' + Num;
        luogo = capCAP + sep + P(Cap, 11) + capCitta + sep + P(Citta, 24) + capPv + sep + Prov;
    }
    QStringList righe{capId.toUpper() + sep + P(QString::number(ID), 12) + capInstallazione + sep + Nome,
                      via,
                      luogo,
                      capPersona + sep + P(Persona, 38) + capTel + sep + Tel,
                      capCommenti + sep + Commenti,
                      {}, {}, {}, {}};
    return righe + rtbCommenti->toPlainText().split(u'\n');
}

void frmFileCommenti::Form_Unload(ui::CloseReason reason)
{
    if (reason != ui::CloseReason::MainWindowClosing)
        Q_EMIT Chiudi();
}
