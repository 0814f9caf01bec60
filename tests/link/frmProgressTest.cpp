// The shared progress window: its cancel question and its refused close box.
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "link/Trasferimento.h"
#include "link/frmProgress.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/DataFolder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

using ui::Answer;

class frmProgressTest : public ::testing::Test {
protected:
    void SetUp() override { ImpostaLingua(1); }
    DataFolder dati;
};

TEST_F(frmProgressTest, CancelAsksAndOnlyYesStopsTheOperation)
{
    TrasferimentoInCorso operazione;
    frmProgress* w = frmProgress::Istanza();
    w->Show();
    w->Serve(&operazione);
    EXPECT_EQ(w->cmdAnnulla->text(), capAnnulla);
    ui::MsgBoxScript script;
    script.expect(Answer::No, msgInterrompereOperazione);
    w->cmdAnnulla->click();
    EXPECT_FALSE(operazione.Interrotta());
    EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Question);
    EXPECT_EQ(script.shown().at(0).buttons, ui::Buttons::YesNo);
    script.expect(Answer::Yes).expect(Answer::Yes);
    w->cmdAnnulla->click();
    w->cmdAnnulla->click();
    EXPECT_TRUE(operazione.Interrotta());  // nothing toggles it back
    EXPECT_TRUE(w->isVisible());
    w->Unload();
}

TEST_F(frmProgressTest, CloseBoxIsRefusedButTheProgramUnloadsIt)
{
    frmProgress* w = frmProgress::Istanza();
    w->Show();
    EXPECT_FALSE(w->closeBox());
    EXPECT_TRUE(w->isLoaded());
    EXPECT_TRUE(w->Unload());
    EXPECT_FALSE(w->isLoaded());
}

TEST_F(frmProgressTest, AdvancesBarAndWholePercentage)
{
    frmProgress* w = frmProgress::Istanza();
    w->Show();
    w->Inizia(3);
    EXPECT_EQ(w->lblPerc->text(), QStringLiteral("0 %"));
    w->Avanza(QStringLiteral("Locazione N°: 1"));
    EXPECT_EQ(w->BarCom->value(), 1);
    EXPECT_EQ(w->lblPerc->text(), QStringLiteral("33 %"));
    EXPECT_EQ(w->lblLoc->text(), QStringLiteral("Locazione N°: 1"));
    w->Unload();
}

// The window unloaded is deleted at the next turn of the event loop, and the operation it served
// may end before that. An Abort answered in between stops nothing through it; the next operation
// of that same turn gets a window of its own, which stays when the old one goes, and its Abort
// stops that operation.
TEST_F(frmProgressTest, AfterItUnloadsTheWindowStopsNothingAndTheNextOperationGetsItsOwn)
{
    TrasferimentoInCorso prima, seconda;
    frmProgress* vecchia = frmProgress::Istanza();
    vecchia->Show();
    vecchia->Serve(&prima);
    vecchia->Unload();
    frmProgress::InterrompiCondivisa();
    EXPECT_FALSE(prima.Interrotta());

    QPointer<frmProgress> nuova = frmProgress::Istanza();
    nuova->Show();
    nuova->Serve(&seconda);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(nuova);
    EXPECT_TRUE(nuova->isVisible());
    frmProgress::InterrompiCondivisa();
    EXPECT_TRUE(seconda.Interrotta());
    EXPECT_FALSE(prima.Interrotta());
    nuova->Unload();
}
