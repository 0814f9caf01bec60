/*
 * Keeps one shared progress window in condivisa and replaces it with a new one once the current
 * one has unloaded. Inizia sets the bar's range. Each Avanza steps the bar by one and runs pending
 * events, which is where an ANNULLA click, confirmed with Yes, reaches the served operation's
 * Interrompi. Unloading marks the window gone and forgets the operation, so a later stop does
 * nothing.
 */
#include "link/frmProgress.h"

#include "core/BasLingua.h"
#include "link/Trasferimento.h"
#include "platform/ui/MsgBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {
QPointer<frmProgress> condivisa;
}

frmProgress* frmProgress::Istanza()
{
    if (!condivisa || condivisa->scaricata_)  // one unloaded in this same turn is on its way out
        condivisa = new frmProgress;
    return condivisa;
}

void frmProgress::InterrompiCondivisa()
{
    // Does nothing when no shared window exists.
    if (condivisa)
        condivisa->Interrompi();
}

void frmProgress::Interrompi()
{
    // Null before Serve is called and after unload, so a stop then reaches nothing.
    if (operazione_)
        operazione_->Interrompi();
}

frmProgress::frmProgress()
{
    setSizeTwips(5520, 1680);
    setFixedBorder(true);
    setWindowTitle(QStringLiteral("Comunicazione in corso"));
    lblMessage = ui::AtTwips(new QLabel(this), 120, 60, 5160, 300);
    QFont font = lblMessage->font();
    font.setPointSizeF(9.75);
    lblMessage->setFont(font);
    BarCom = ui::AtTwips(new QProgressBar(this), 120, 390, 5160, 300);
    BarCom->setTextVisible(false);
    lblLoc = ui::AtTwips(new QLabel(this), 120, 840, 2200, 300);
    lblPerc = ui::AtTwips(new QLabel(this), 2400, 840, 900, 300);
    lblPerc->setAlignment(Qt::AlignCenter);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 3960, 780, 1320, 400);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmProgress::cmdAnnulla_Click);
}

void frmProgress::Form_Load()
{
    cmdAnnulla->setText(capAnnulla);
}

bool frmProgress::Form_QueryUnload(ui::CloseReason reason)
{
    // Only the close box is refused; closing by code or by the main window goes ahead.
    return reason != ui::CloseReason::CloseBox;
}

void frmProgress::Form_Unload(ui::CloseReason)
{
    scaricata_ = true;
    operazione_ = nullptr;
}

void frmProgress::Inizia(int voci)
{
    BarCom->setRange(0, voci);
    BarCom->setValue(0);
    lblPerc->setText(QStringLiteral("0 %"));
}

void frmProgress::Avanza(const QString& voce)
{
    lblLoc->setText(voce);
    BarCom->setValue(BarCom->value() + 1);
    // Whole percent, rounded down: 3 of 8 items gives 37 %. A range of 0 shows 0 instead of
    // dividing by zero.
    const int percento = BarCom->maximum() > 0 ? BarCom->value() * 100 / BarCom->maximum() : 0;
    lblPerc->setText(QStringLiteral("%1 %").arg(percento));
    QCoreApplication::processEvents();
}

void frmProgress::cmdAnnulla_Click()
{
    // Nothing happens unless the answer is Yes.
    if (ui::MsgBox(msgInterrompereOperazione, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes)
        Interrompi();
}
