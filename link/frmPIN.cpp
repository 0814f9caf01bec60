/*
 * Checks a typed PIN against PINPalm and reports through Chiudi when the window unloads. modo_
 * becomes 1 only on OK with the right PIN and otherwise stays 0, so Cancel and the close box
 * report the same outcome.
 */
#include "link/frmPIN.h"

#include "core/BasLingua.h"
#include "core/Globali.h"
#include "core/PasswordBox.h"
#include "link/PinDigest.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmPIN::frmPIN()
{
    setSizeTwips(5400, 2160);
    setFixedBorder(true);
    lblPIN = ui::AtTwips(new QLabel(this), 120, 240, 735, 285);
    lblPIN->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtPIN = ui::AtTwips(CasellaPassword(this), 960, 180, 2295, 315);
    chkPin = ui::AtTwips(new QCheckBox(this), 120, 720, 5040, 495);
    cmdOk = ui::AtTwips(new QPushButton(this), 3480, 120, 1695, 375);
    setDefaultButton(cmdOk);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 3480, 1320, 1695, 375);
    setCancelButton(cmdAnnulla);
    connect(cmdOk, &QPushButton::clicked, this, &frmPIN::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmPIN::cmdAnnulla_Click);
}

void frmPIN::Form_Load()
{
    setWindowTitle(capPinMemoria);
    lblPIN->setText(capPin);
    cmdOk->setText(capOk);
    cmdAnnulla->setText(capAnnulla);
    chkPin->setText(capNonRichiederePin);
    chkPin->setChecked(false);
    txtPIN->setFocus();
}

void frmPIN::cmdOk_Click()
{
    // The typed text is reduced to a value and then to a digest before it is compared. On a
    // mismatch the text is selected so the user can type over it.
    if (CalcolaPin(ValorePin(txtPIN->text())) != PINPalm) {
        ui::MsgBox(msgPinErrato, ui::Buttons::OK, ui::Icon::Critical);
        txtPIN->selectAll();
        txtPIN->setFocus();
        return;
    }
    // Checked stores PINPalm for the session; unchecked stores an empty string.
    ImpostaPinSessione(chkPin->isChecked() ? PINPalm : QString());
    // Set before Unload, because Form_Unload sends modo_ out through Chiudi.
    modo_ = 1;
    Unload();
}

void frmPIN::cmdAnnulla_Click()
{
    modo_ = 0;
    Unload();
}

void frmPIN::Form_Unload(ui::CloseReason reason)
{
    // The main window closing takes the opener with it: nobody is left to tell.
    if (reason != ui::CloseReason::MainWindowClosing)
        Q_EMIT Chiudi(modo_, TipoBloc);
}
