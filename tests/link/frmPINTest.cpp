/*
 * Drives the PIN window as a user would and checks what its Chiudi signal reports and what it
 * leaves in the session PIN. Each window expects the digest of 4321. OK with the right PIN reports
 * 1, while ANNULLA and the close box report 0. The tick box decides whether an accepted digest is
 * kept for the session or the session PIN is emptied.
 */
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "link/PinDigest.h"
#include "link/frmPIN.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/DataFolder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Holds the last report from Chiudi: how many reports came, plus the mode and block type carried;
// -1 means nothing has been reported yet.
struct Esito {
    int chiamate = 0;
    int16_t modo = -1, blocco = -1;
};

class PinWindow : public ::testing::Test {
protected:
    // Sets a known session PIN, so a test can tell whether the window replaced it, emptied it or
    // kept it.
    PinWindow() { ImpostaLingua(1); ImpostaPinSessione("SESSIONE"); }

    DataFolder dati;

    QPointer<frmPIN> apri(int16_t tipoBloc)
    {
        QPointer<frmPIN> w = new frmPIN;
        w->PINPalm = CalcolaPin(4321);
        // TipoBloc comes back unchanged as the second value of Chiudi: a 0 here reports 0 and a 1
        // reports 1.
        w->TipoBloc = tipoBloc;
        QObject::connect(w, &frmPIN::Chiudi, [this](int16_t m, int16_t b) { ++esito.chiamate; esito.modo = m; esito.blocco = b; });
        w->Show();
        return w;
    }
    Esito esito;
};

}  // namespace

TEST_F(PinWindow, RightPinWithTheBoxTickedIsRememberedForTheSession)
{
    auto w = apri(0);
    EXPECT_EQ(w->windowTitle(), capPinMemoria);
    EXPECT_EQ(w->txtPIN->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->txtPIN->maxLength(), 10);
    QTest::keyClicks(w->txtPIN, "4321");
    w->chkPin->setChecked(true);
    w->cmdOk->click();
    EXPECT_EQ(esito.chiamate, 1);
    EXPECT_EQ(esito.modo, 1);
    EXPECT_EQ(esito.blocco, 0);
    EXPECT_EQ(PinSessione, CalcolaPin(4321));
    EXPECT_FALSE(w->isLoaded());

    auto w2 = apri(1);  // another acceptance without the box empties it
    QTest::keyClicks(w2->txtPIN, "4321");
    w2->cmdOk->click();
    EXPECT_EQ(esito.blocco, 1);
    EXPECT_TRUE(PinSessione.isEmpty());
}

TEST_F(PinWindow, OpensReadyForTheKeyboardAndIsGoneBeforeItReports)
{
    auto w = apri(0);
    bool visibileAlChiudi = true;
    QObject::connect(w, &frmPIN::Chiudi, [&] { visibileAlChiudi = w->isVisible(); });
    QWidget* fuoco = w->focusWidget();
    ASSERT_EQ(fuoco, w->txtPIN);  // the user types at once, without a click
    QTest::keyClicks(fuoco, "4321");
    EXPECT_EQ(w->txtPIN->displayText(), "****");
    // Space ticks the box that keeps the PIN for the session.
    QTest::keyClick(w->chkPin, Qt::Key_Space);
    QTest::keyClick(w->chkPin, Qt::Key_Return);  // Enter on the tick box answers as OK
    EXPECT_EQ(esito.chiamate, 1);
    EXPECT_EQ(esito.modo, 1);
    EXPECT_EQ(PinSessione, CalcolaPin(4321));
    EXPECT_FALSE(visibileAlChiudi);  // what the opener does next, the user sees without it
}

TEST_F(PinWindow, WrongPinSaysSoAndLetsTheUserTypeAgain)
{
    auto w = apri(0);
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, msgPinErrato);
    QTest::keyClicks(w->txtPIN, "1111");
    QTest::keyClick(w->txtPIN, Qt::Key_Return);  // one answer: one box
    EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Critical);
    EXPECT_EQ(esito.chiamate, 0);
    EXPECT_TRUE(w->isLoaded());
    // The wrong PIN stays selected, so typing again replaces it.
    EXPECT_EQ(w->txtPIN->selectedText(), "1111");
    w->txtPIN->setText("4321");
    w->cmdOk->click();
    EXPECT_EQ(esito.modo, 1);
}

TEST_F(PinWindow, CancelAndCloseBoxReportZeroAndLeaveTheSessionPin)
{
    auto w = apri(1);
    w->chkPin->setChecked(true);
    w->cmdAnnulla->click();
    EXPECT_EQ(esito.modo, 0);
    EXPECT_EQ(esito.blocco, 1);
    auto w2 = apri(0);
    EXPECT_TRUE(w2->closeBox());
    EXPECT_EQ(esito.chiamate, 2);
    EXPECT_EQ(esito.modo, 0);
    // Neither cancelling with the box ticked nor the close box touched the session PIN.
    EXPECT_EQ(PinSessione, "SESSIONE");
}
