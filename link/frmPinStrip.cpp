/*
 * Edits the four channels of a strip string: a mode digit at index c and a two-digit hex time at
 * index 4 + 2c for channel c. The window also edits each channel's row in the Strip table, matched
 * by NumCH. Form_Load reads the working strip and the rows into modo_, tempo_ and the comment
 * boxes, the handlers keep those arrays in step with the controls, and OK writes them back. Chiudi
 * hands risultato_ to the opener; Apri wires that signal and disables the opener until it fires.
 */
#include "link/frmPinStrip.h"

#include "core/BasLingua.h"
#include "link/Strip.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"
#include "platform/ui/Placement.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {
// Longest comment kept per channel, in characters.
constexpr int MaxCommento = 40;
}

frmPinStrip::frmPinStrip()
{
    setSizeTwips(10080, 4440);
    setFixedBorder(true);
    // Frames step 2460 twips apart, so channel D (c = 3) starts at x = 7500.
    for (int c = 0; c < 4; ++c) {
        QGroupBox* frame = ui::AtTwips(new QGroupBox(this), 120 + c * 2460, 120, 2340, 3480);
        fraCanale[c] = frame;
        for (int k = 0; k < 3; ++k) {
            OptModo[c][k] = ui::AtTwips(new QRadioButton(frame), 120, 300 + k * 360, 2100, 315);
            connect(OptModo[c][k], &QRadioButton::clicked, this, [this, c, k] { OptModo_Click(c, int16_t(k)); });
        }
        lblTempo[c] = ui::AtTwips(new QLabel(frame), 120, 1440, 1335, 285);
        txtTempo[c] = ui::AtTwips(new QLineEdit(frame), 1500, 1400, 615, 315);
        txtTempo[c]->setMaxLength(3);
        txtTempo[c]->setAlignment(Qt::AlignRight);
        connect(txtTempo[c], &QLineEdit::textChanged, this, [this, c] { txtTempo_Change(c); });
        connect(txtTempo[c], &QLineEdit::editingFinished, this, [this, c] { txtTempo_LostFocus(c); });
        lblCommenti[c] = ui::AtTwips(new QLabel(frame), 120, 1860, 2100, 285);
        txtCommenti[c] = ui::AtTwips(new QPlainTextEdit(frame), 120, 2160, 2100, 1200);
        connect(txtCommenti[c], &QPlainTextEdit::textChanged, this, [this, c] { txtCommenti_Change(c); });
    }
    cmdOk = ui::AtTwips(new QPushButton(this), 3600, 3720, 1335, 495);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 5160, 3720, 1335, 495);
    setCancelButton(cmdAnnulla);
    connect(cmdOk, &QPushButton::clicked, this, &frmPinStrip::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmPinStrip::cmdAnnulla_Click);
}

frmPinStrip::~frmPinStrip() = default;

void frmPinStrip::Form_Load()
{
    setWindowTitle(capStripCanale);
    const QString* canali[] = {&capCanaleA, &capCanaleB, &capCanaleC, &capCanaleD};
    for (int c = 0; c < 4; ++c) {
        fraCanale[c]->setTitle(canali[c]->toUpper());
        OptModo[c][0]->setText(capImpulsiva);
        OptModo[c][1]->setText(capOnOff);
        OptModo[c][2]->setText(capTemporizzata);
        lblTempo[c]->setText(capTempoSec);
        lblCommenti[c]->setText(capCommenti + QLatin1Char(':'));
    }
    cmdOk->setText(capOk);
    cmdAnnulla->setText(capAnnulla);

    // The database and recordset stay open from load to unload, because OK writes through the same
    // recordset.
    db_ = dao::Database::open(PercorsoStrip(ID));
    rs_ = db_->openRecordset(QStringLiteral("SELECT * FROM Strip ORDER BY NumCH"));
    // Both start as the given strip, so any close other than OK hands back the strip unchanged.
    stripDato_ = Strip;
    risultato_ = Strip;
    stripLavoro_ = ScambiaModi(Strip);
    int16_t modo = 0;  // as SalvaStrip: an unknown mode digit repeats the previous channel's mode
    for (int c = 0; c < 4; ++c) {
        // Channel c reads its mode digit at index c and its time from indices 4 + 2c and 5 + 2c;
        // for channel B that is index 1 and indices 6 and 7.
        LeggiCanale(stripLavoro_.mid(c, 1) + stripLavoro_.mid(4 + 2 * c, 2), modo, tempo_[c]);
        modo_[c] = modo;
        OptModo[c][modo]->setChecked(true);
        mostraTempo(c);
        rs_->findFirst(QStringLiteral("NumCH = ?"), {c + 1});
        // Filling the box must not run txtCommenti_Change; a channel without a row shows an empty
        // comment.
        const QSignalBlocker blocker(txtCommenti[c]);
        txtCommenti[c]->setPlainText(rs_->noMatch() ? QString() : rs_->text(QStringLiteral("ComCH")));
    }
}

// A timed channel's time box is enabled on white with its time; any other is disabled, grey and empty.
void frmPinStrip::mostraTempo(int c)
{
    const bool temporizzato = modo_[c] == 2;
    QLineEdit* box = txtTempo[c];
    // Showing the time must not run txtTempo_Change, which would rewrite tempo_ from the text
    // being set.
    const QSignalBlocker blocker(box);
    box->setEnabled(temporizzato);
    box->setStyleSheet(temporizzato ? QStringLiteral("background: white") : QStringLiteral("background: #c0c0c0"));
    box->setText(temporizzato ? QString::number(tempo_[c]) : QString());
}

void frmPinStrip::OptModo_Click(int c, int16_t modo)
{
    modo_[c] = modo;
    mostraTempo(c);
}

void frmPinStrip::txtTempo_Change(int c)
{
    QLineEdit* box = txtTempo[c];
    const QString testo = box->text();
    if (testo.isEmpty())
        return;
    QString cifre;
    for (QChar ch : testo)
        if (ch.isDigit())
            cifre += ch;
    bool corretto = cifre != testo;
    if (!cifre.isEmpty() && cifre.toInt() > 255) {
        cifre = cifre.left(2);
        corretto = true;
    }
    if (cifre.isEmpty() || cifre.toInt() < 1) {
        cifre = QStringLiteral("1");
        corretto = true;
    }
    // The corrected text is written with signals blocked so this handler does not run again, and
    // the cursor goes back to the end.
    if (corretto) {
        const QSignalBlocker blocker(box);
        box->setText(cifre);
        box->setCursorPosition(cifre.size());
    }
    tempo_[c] = static_cast<int16_t>(cifre.toInt());
}

void frmPinStrip::txtTempo_LostFocus(int c)
{
    // Setting "1" here is not blocked, so txtTempo_Change runs and sets tempo_ to 1.
    if (modo_[c] == 2 && txtTempo[c]->text().isEmpty())
        txtTempo[c]->setText(QStringLiteral("1"));
}

void frmPinStrip::txtCommenti_Change(int c)
{
    QPlainTextEdit* box = txtCommenti[c];
    // Over 40 characters, the text is cut to the first 40, with signals blocked to avoid re-entry.
    if (box->toPlainText().size() <= MaxCommento)
        return;
    const QSignalBlocker blocker(box);
    box->setPlainText(box->toPlainText().left(MaxCommento));
    box->moveCursor(QTextCursor::End);
}

void frmPinStrip::cmdOk_Click()
{
    QString s = stripLavoro_;
    for (int c = 0; c < 4; ++c) {
        if (modo_[c] == 2 && tempo_[c] < 1)
            tempo_[c] = 1;  // a timed channel left with an empty box
        // A channel that is not timed keeps the tempo_ it was loaded with, even though its box
        // shows nothing.
        s[c] = CifraModo(modo_[c]);
        // The time is written as two uppercase hex digits: 200 gives "C8" and 5 gives "05".
        s.replace(4 + 2 * c, 2, QStringLiteral("%1").arg(tempo_[c] & 0xFF, 2, 16, QLatin1Char('0')).toUpper());
    }
    // Only the first 12 characters are rebuilt; everything from index 12 on comes from the strip
    // as given.
    risultato_ = ScambiaModi(s.left(12)) + stripDato_.mid(12);
    for (int c = 0; c < 4; ++c) {
        rs_->findFirst(QStringLiteral("NumCH = ?"), {c + 1});
        // A channel with no row still gets its strip change, but nothing is stored for it.
        if (rs_->noMatch())
            continue;
        const QString commento = txtCommenti[c]->toPlainText();
        rs_->edit();
        rs_->setValue(QStringLiteral("TpCH"), modo_[c]);
        rs_->setValue(QStringLiteral("TmrCH"), tempo_[c]);
        // An empty comment is stored as null.
        rs_->setValue(QStringLiteral("ComCH"), commento.isEmpty() ? QVariant() : QVariant(commento));
        rs_->update();
    }
    Unload();
}

void frmPinStrip::cmdAnnulla_Click()
{
    risultato_ = stripDato_;
    Unload();
}

void frmPinStrip::Form_Unload(ui::CloseReason reason)
{
    // The recordset is released before its database closes.
    rs_.reset();
    if (db_)
        db_->close();
    db_.reset();
    if (reason != ui::CloseReason::MainWindowClosing)
        Q_EMIT Chiudi(risultato_);
}

frmPinStrip* frmPinStrip::Apri(ui::ChildWindow& opener, int32_t id, const QString& strip,
                               const std::function<void(const QString&)>& chiudi)
{
    // A QPointer, so a window deleted during a failed Show reads as null in the handler below.
    QPointer<frmPinStrip> w = new frmPinStrip;
    w->ID = id;
    w->Strip = strip;
    // With opener as context, the connection ends if the opener goes. The callback runs first and
    // then the opener is enabled again.
    connect(w, &frmPinStrip::Chiudi, &opener, [&opener, chiudi](const QString& TxStrip) {
        chiudi(TxStrip);
        opener.setFormEnabled(true);
    });
    try {
        w->place(ui::BelowTopCentred(opener.windowRect(), w->windowSize(), 600));
        w->Show();
    } catch (const std::exception& e) {
        if (w) {
            // Disconnected first, so the Chiudi sent by Unload neither calls chiudi nor re-enables
            // an opener that was never disabled.
            w->disconnect(&opener);
            w->Unload();
        }
        ui::MostraErrore(e);
        return nullptr;
    }
    // The opener is disabled only once the window is shown.
    opener.setFormEnabled(false);
    return w;
}
