/*
 * Takes a new password typed twice. When both entries match, it stores it as the main password
 * (TipoPass 0) or as the database password (any other value), then sets the main window's matching
 * menu item to its disabling caption. Return in the first box moves to the second, Return in the
 * second clicks OK, and Escape clicks Cancel. TipoPass must be set before Form_Load, which picks
 * the title from it.
 */
#include "core/frmInsPass.h"

#include "core/BasLingua.h"
#include "core/Globali.h"
#include "core/FinestraPrincipale.h"
#include "core/Password.h"
#include "core/PasswordBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

frmInsPass::frmInsPass()
{
    setSizeTwips(6000, 2900);
    setFixedBorder(true);
    lblSpiegIns = ui::AtTwips(new QLabel(this), 240, 180, 5520, 480);
    lblSpiegIns->setWordWrap(true);
    lblPass = ui::AtTwips(new QLabel(this), 240, 820, 2040, 300);
    txtPass = ui::AtTwips(CasellaPassword(this), 2400, 780, 2400, 360);
    lblConfPass = ui::AtTwips(new QLabel(this), 240, 1300, 2040, 300);
    txtConfPass = ui::AtTwips(CasellaPassword(this), 2400, 1260, 2400, 360);
    cmdOk = ui::AtTwips(new QPushButton(this), 1620, 1860, 1215, 420);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 3060, 1860, 1215, 420);
    connect(txtPass, &QLineEdit::returnPressed, this, [this] { txtConfPass->setFocus(); });
    connect(txtConfPass, &QLineEdit::returnPressed, cmdOk, &QPushButton::click);
    connect(cmdOk, &QPushButton::clicked, this, &frmInsPass::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmInsPass::Form_Load()
{
    // A third down the main window's room (which leaves out its status bar), centred across.
    place(ui::ThirdDown(ui::HostArea(), windowSize()));
    setWindowTitle(TipoPass == 0 ? capInserimentoPassPrinc : capInserimentoPassDb);
    lblSpiegIns->setText(capScrivereConfermarePassword);
    lblPass->setText(capPasswordNuova);
    lblConfPass->setText(capConfermaPassword);
    cmdOk->setText(capOk);
    cmdAnnulla->setText(capAnnulla);
    txtPass->setFocus();
}

void frmInsPass::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through Cancel's click, so it unloads exactly as Cancel does; every other key
    // reaches the base class.
    if (event->key() == Qt::Key_Escape)
        return cmdAnnulla->click();
    ui::ChildWindow::keyPressEvent(event);
}

void frmInsPass::cmdOk_Click()
{
    // On a mismatch nothing is stored: the first box is refocused and selected for retyping, and
    // the confirmation box keeps its text.
    if (txtPass->text() != txtConfPass->text()) {
        ui::MsgBox(msgErroreDigitazionePassword, ui::Buttons::OK, ui::Icon::Exclamation);
        txtPass->setFocus();
        txtPass->selectAll();
        return;
    }
    // With no main window the password is still stored and only the menu caption change is
    // skipped.
    FinestraPrincipale* principale = FinestraPrincipale::istanza();
    // When Protetto returns false the window stays open and nothing after the failed step runs.
    if (!ui::Protetto([&] {
        if (TipoPass == 0) {
            ImpostaPassPrinc(txtPass->text());
            // PassAttiva and the menu are reached only after ImpostaPassPrinc returns, so a throw
            // from it leaves them as they were.
            PassAttiva = true;
            if (principale)
                principale->mnuAb_DiPass->setText(capMenuDisabilitaPassPrinc);
        } else {
            PassDb = ImpostaPassDb(txtPass->text());
            if (principale)
                principale->mnuAbPassDb->setText(capMenuDisabilitaPassDb);
        }
    }))
        return;
    Unload();
}
