/*
 * Takes one numeric code typed by the user, with the channels ticked, and writes them into the row
 * at LocMem of the list opened by ApriLista, after checking that the code is not already there.
 * Typing is held to digits and to MaxCodice. The result goes back through chiudiCon: 1 when the
 * row was updated, 0 when the location is missing or a database error occurs.
 */
#include "codes/frmMemCod.h"

#include "codelist/CodiceAssente.h"
#include "core/BasLingua.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"
#include "platform/ui/SoloCifre.h"
#include "codelist/ListaCodici.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The largest code accepted; a longer one loses its last digit as it is typed.
constexpr double MaxCodice = 149999999;
}

frmMemCod::frmMemCod()
{
    setSizeTwips(4200, 2400);
    setFixedBorder(true);
    setMovable(false);
    lblCodPart = ui::AtTwips(new QLabel(this), 120, 150, 900, 285);
    lblCodPart->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtCodPart = ui::AtTwips(new QLineEdit(this), 1140, 120, 1500, 315);
    for (int i = 0; i < 4; ++i) {
        // Two columns by two rows: i % 2 picks the column and i / 2 the row, so box 3 sits at
        // 2020, 960.
        ckCh[i] = ui::AtTwips(new QCheckBox(this), 120 + (i % 2) * 1900, 600 + (i / 2) * 360, 1800, 315);
        connect(ckCh[i], &QCheckBox::clicked, this, [this, i] { ckCh_Click(i); });
    }
    cmdOK = ui::AtTwips(new QPushButton(this), 120, 1440, 1200, 375);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 1440, 1440, 1200, 375);
    lblMessage = ui::AtTwips(new QLabel(this), 120, 1900, 3900, 285);
    lblMessage->setStyleSheet(QStringLiteral("color: red"));
    connect(txtCodPart, &QLineEdit::textChanged, this, &frmMemCod::txtCodPart_Change);
    connect(cmdOK, &QPushButton::clicked, this, &frmMemCod::cmdOK_Click);
    AnteprimaTasti(lblMessage, cmdAnnulla);
}

frmMemCod::~frmMemCod() = default;

void frmMemCod::Form_Load()
{
    setWindowTitle(capMemorizzazioneCodice);
    lblCodPart->setText(capCodice + ':');
    const std::array<QString, 4> canali{capCanaleA, capCanaleB, capCanaleC, capCanaleD};
    for (int i = 0; i < 4; ++i)
        ckCh[i]->setText(canali[i]);
    cmdOK->setText(capOk);
    cmdAnnulla->setText(capAnnulla);
    ApriLista();
    txtCodPart->setMaxLength(9);
}

void frmMemCod::txtCodPart_Change()
{
    if (ui::TieniSoloCifre(txtCodPart))
        return;  // this handler runs again on the digits
    const QString testo = txtCodPart->text();
    // Example: typing a ninth digit to make 150000000 exceeds the limit, so the warning shows and
    // the text goes back to 15000000.
    if (!testo.isEmpty() && ValNumero(testo) > MaxCodice) {
        lblMessage->setText(msgSuperatoMaxCodici + QString::number(qint64(MaxCodice)) + '!');
        txtCodPart->setText(testo.chopped(1));  // runs this handler again on the shorter text
        txtCodPart->setCursorPosition(txtCodPart->text().size());
    }
}

void frmMemCod::ckCh_Click(int indice)
{
    // Only memory type 1 allows one channel: ticking one box disables the other three, and
    // unticking it enables them again.
    if (TipoMem != 1)
        return;
    const bool spuntato = ckCh[indice]->isChecked();
    for (int i = 0; i < 4; ++i)
        if (i != indice)
            ckCh[i]->setEnabled(!spuntato);
}

void frmMemCod::selezionaCodice()
{
    txtCodPart->setFocus();
    txtCodPart->selectAll();
}

void frmMemCod::cmdOK_Click()
{
    // A code below 1, such as 0 or 000, is refused and the field is selected for retyping.
    if (ValNumero(txtCodPart->text()) < 1) {
        lblMessage->setText(msgNumCodiceZero);
        selezionaCodice();
        return;
    }
    Canali canali;
    // The channel fields hold "X" for on and a space for off.
    for (int i = 0; i < 4; ++i)
        canali[i] = ckCh[i]->isChecked() ? QStringLiteral("X") : QStringLiteral(" ");
    try {
        // Stored as plain decimal text ("007" is 7), as every other code, so lookups find it.
        const QString codice = QString::number(qint64(ValNumero(txtCodPart->text())));
        // Type 3 is checked as type 2. When the check reports the code as present, nothing is
        // written and the dialog stays open.
        if (!CodiceAssente(*rsLettura_, codice, canali, TipoMem == 3 ? 2 : TipoMem)) {
            ui::MsgBox(msgCodiceGiaInLista, ui::Buttons::OK, ui::Icon::Exclamation);
            selezionaCodice();
            return;
        }
        // A list without that location (or without rows) stores nothing and reports so.
        rsDati_->findFirst(QStringLiteral("LocMem = ?"), {LocMem});
        if (rsDati_->noMatch()) {
            chiudiCon(0);
            return;
        }
        // The row found at LocMem is overwritten in place with the channels and the code, and is
        // flagged DaAggior.
        rsDati_->edit();
        for (int c = 1; c <= 4; ++c)
            rsDati_->setValue(CampoCanale(c), canali[c - 1]);
        rsDati_->setValue(QStringLiteral("CodTrasm"), codice);
        rsDati_->setValue(QStringLiteral("DaAggior"), true);
        rsDati_->update();
    } catch (const dao::DaoError& e) {
        ui::MostraErrore(e);
        chiudiCon(0);
        return;
    }
    chiudiCon(1);
}
