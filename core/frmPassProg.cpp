/*
 * Asks for the current password, checks it against the main or the database password as TipoPass
 * says, and reports the outcome through Chiudi before unloading. A wrong password shows an error
 * and keeps the prompt open. OK with the right password reports 1, 3 or 5 and Cancel reports 2 or
 * 4, chosen by DisattivaPW and TipoPass.
 */
#include "core/frmPassProg.h"

#include "core/BasLingua.h"
#include "core/Password.h"
#include "core/PasswordBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

frmPassProg::frmPassProg()
{
    setSizeTwips(4200, 1900);
    setFixedBorder(true);
    setMovable(false);
    lblPass = ui::AtTwips(new QLabel(this), 240, 300, 1200, 300);
    txtPass = ui::AtTwips(CasellaPassword(this), 1440, 260, 2400, 360);
    cmdOk = ui::AtTwips(new QPushButton(this), 840, 900, 1215, 420);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 2160, 900, 1215, 420);
    setDefaultButton(cmdOk);
    connect(cmdOk, &QPushButton::clicked, this, &frmPassProg::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmPassProg::cmdAnnulla_Click);
}

void frmPassProg::Form_Load()
{
    cmdOk->setText(capOk);
    cmdAnnulla->setText(capAnnulla);
    lblPass->setText(capPasswordAttuale);
    if (!DisattivaPW)
        setWindowTitle(capPasswordPrincipale);
    else
        setWindowTitle(TipoPass == 0 ? capDisabilitazionePassPrinc : capDisabilitazionePassDb);
    txtPass->setFocus();
}

// Only the close box is refused. Other close reasons unload the window without Chiudi being
// emitted.
bool frmPassProg::Form_QueryUnload(ui::CloseReason reason) { return reason != ui::CloseReason::CloseBox; }

void frmPassProg::cmdOk_Click()
{
    bool giusta = false;
    // If the check itself fails, no error box is shown and the prompt stays open.
    if (!ui::Protetto([&] {
        giusta = TipoPass == 0 ? VerificaPassPrinc(txtPass->text()) : VerificaPassDb(txtPass->text());
    }))
        return;
    if (!giusta) {
        ui::MsgBox(msgPasswordErrata, ui::Buttons::OK, ui::Icon::Critical);
        txtPass->setFocus();
        txtPass->selectAll();
        return;
    }
    // For example, DisattivaPW true with TipoPass 1 reports 5, while DisattivaPW false reports 1
    // whatever TipoPass holds.
    concludi(!DisattivaPW ? 1 : TipoPass == 0 ? 3 : 5);
}

void frmPassProg::cmdAnnulla_Click() { concludi(DisattivaPW ? 4 : 2); }

void frmPassProg::concludi(int16_t Modo)
{
    // A Chiudi handler may destroy this window, so Unload runs only while the guarded pointer
    // still holds it.
    const QPointer<frmPassProg> self(this);
    Q_EMIT Chiudi(Modo);
    if (self)
        Unload();
}
