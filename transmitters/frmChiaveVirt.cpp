/*
 * Shows the label, code range and free-code count of the key in the programmer, and lets the label
 * be changed. ApriDaMenu checks the key's ID before showing the single shared window. Form_Load
 * shows a notice and disables OK, then starts a 100 ms timer whose tick reads the key and ends the
 * opening begun in Form_Load. A double click on the label opens frmLabelVirt with this window
 * disabled. Its Chiudi signal re-enables the window, and a confirmed label is written to the key
 * under the ID read at load.
 */
#include "transmitters/frmChiaveVirt.h"

#include "core/BasLingua.h"
#include "link/Trasferimento.h"
#include "platform/ui/MsgBox.h"
#include "transmitters/ComandiChiave.h"
#include "transmitters/frmLabelVirt.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Null once the window is destroyed, so the next ApriDaMenu builds a fresh one.
QPointer<frmChiaveVirt> istanza;
}

frmChiaveVirt::frmChiaveVirt()
{
    setSizeTwips(6375, 1605);
    setFixedBorder(true);
    const auto riga = [this](QLabel*& label, QLineEdit*& box, int top) {
        label = ui::AtTwips(new QLabel(this), 120, top + 30, 1900, 285);
        box = ui::AtTwips(new QLineEdit(this), 2040, top, 2700, 315);
        box->setReadOnly(true);
    };
    riga(lblEtichetta, txtEtichetta, 120);
    riga(lblIntervallo, txtInt, 480);
    riga(lblCodVirtDisp, txtCodVirtDisp, 840);
    txtEtichetta->setMaxLength(16);
    txtEtichetta->installEventFilter(this);
    // The label change talks to the key: not while a transfer holds the link.
    txtEtichetta->setEnabled(!AvvisoTrasferimento::Istanza().Attivo());
    connect(&AvvisoTrasferimento::Istanza(), &AvvisoTrasferimento::Cambiato, txtEtichetta, &QLineEdit::setDisabled);
    lblLettInCorso = ui::AtTwips(new QLabel(this), 120, 1200, 4600, 285);
    lblLettInCorso->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    cmdOk = ui::AtTwips(new QPushButton(QStringLiteral("&OK"), this), 4920, 120, 1215, 375);
    connect(cmdOk, &QPushButton::clicked, this, [this] { Unload(); });
    tmrLoad.setInterval(100);
    // endOpening runs after the key is read, closing what Form_Load's beginOpening started.
    connect(&tmrLoad, &ui::Timer::tick, this, [this] {
        tmrLoad_Timer();
        endOpening();
    });
}

frmChiaveVirt* frmChiaveVirt::Istanza() { return istanza; }

void frmChiaveVirt::ApriDaMenu()
{
    const int32_t id = LeggiIdKey();
    // -1 means the link failed and 0 means no key answered; either way no window is built.
    if (id == -1 || id == 0) {
        ui::MsgBox(id == -1 ? msgProblemiCollegamento : msgNessunaChiave, ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    if (!istanza)
        istanza = new frmChiaveVirt;
    istanza->Show();
}

void frmChiaveVirt::Form_Load()
{
    placeTwips(1500, 300);
    setWindowTitle(capChiaveCodiciVirtuali);
    lblEtichetta->setText(capEtichetta);
    lblIntervallo->setText(capIntervallo);
    lblCodVirtDisp->setText(capCodiciDisponibili);
    lblLettInCorso->setText(capVerificaInCorso.toUpper() + QStringLiteral(" . . ."));
    lblLettInCorso->show();
    cmdOk->setEnabled(false);
    beginOpening();
    tmrLoad.setEnabled(true);
}

void frmChiaveVirt::tmrLoad_Timer()
{
    // Stopped first so the key is read once per load.
    tmrLoad.setEnabled(false);
    lblLettInCorso->hide();
    cmdOk->setEnabled(true);
    etichetta_ = LeggiEtichettaKey();
    // A blank key's label is shown as empty, and that empty text is what the label editor
    // receives.
    if (etichetta_ == EtichettaVergine())
        etichetta_.clear();
    txtEtichetta->setText(etichetta_);
    const int32_t inizio = LeggiCodInizioKey();
    const int32_t fine = LeggiCodFineKey();
    id_ = LeggiIdKey();
    txtInt->setText(QString::number(inizio) + QStringLiteral(" - ") + QString::number(fine));
    int32_t primo = -1, secondo = -1;
    LeggiContatoriKey(primo, secondo);
    // Computed in 64 bits, and only from values the key gave: a failed read shows the problem.
    if (inizio < 0 || fine < 0 || primo < 0) {
        txtCodVirtDisp->clear();
        ui::MsgBox(msgProblemiChiave, ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    // For example, range 1000-1999 with first counter 250 gives 1999 - 1000 + 1 - 250 = 750 free
    // codes.
    txtCodVirtDisp->setText(QString::number(qint64(fine) - inizio + 1 - primo));
}

bool frmChiaveVirt::eventFilter(QObject* watched, QEvent* event)
{
    // Only when the box is enabled, so no label edit starts while a transfer holds the link.
    if (watched == txtEtichetta && event->type() == QEvent::MouseButtonDblClick && txtEtichetta->isEnabled()) {
        txtEtichetta_DblClick();
        return true;
    }
    return ui::ChildWindow::eventFilter(watched, event);
}

void frmChiaveVirt::txtEtichetta_DblClick()
{
    // The window stays disabled until frmLabelVirt's Chiudi re-enables it.
    setFormEnabled(false);
    objLabelVirt = new frmLabelVirt;
    connect(objLabelVirt, &frmLabelVirt::Chiudi, this, &frmChiaveVirt::objLabelVirt_Chiudi);
    objLabelVirt->setPrimo(false);
    txtEtichetta->deselect();
    objLabelVirt->setLabel(etichetta_);
    const QRect qui = windowRect();
    objLabelVirt->place(qui.topLeft() + ui::TwipsToPx(QPoint(400, 200)));
    objLabelVirt->Show();
}

void frmChiaveVirt::objLabelVirt_Chiudi(int16_t& Modo, QString& Etichetta)
{
    setFormEnabled(true);
    if (Modo == 1) {
        // Mode 1 is the confirmed edit. The shown label changes only after the key accepts it,
        // otherwise the old one stays.
        if (EtichettaSeKey(Etichetta, id_)) {
            etichetta_ = Etichetta;
            txtEtichetta->setText(etichetta_);
        } else {
            ui::MsgBox(msgProblemiChiave, ui::Buttons::OK, ui::Icon::Critical);
        }
    }
    txtEtichetta->deselect();
}
