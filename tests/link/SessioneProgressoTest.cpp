// A long operation's progress session: the window, the opener and the busy mark on every way out,
// and its stop flag.
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "link/DomandaConBox.h"
#include "link/SessioneProgresso.h"
#include "link/frmProgress.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/MsgBoxScript.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class SessioneProgressoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImpostaLingua(1);
        apritore = new ui::ChildWindow;
        apritore->Show();
    }
    void TearDown() override
    {
        apritore->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static bool occupato() { return AvvisoTrasferimento::Istanza().Attivo(); }

    // The session's window is gone, the opener is as before and nothing is busy any more.
    void finita(bool apritoreAbilitato = true)
    {
        EXPECT_FALSE(finestra && finestra->isLoaded());
        EXPECT_EQ(apritore->formEnabled(), apritoreAbilitato);
        EXPECT_FALSE(occupato());
    }

    QPointer<ui::ChildWindow> apritore;
    QPointer<frmProgress> finestra;
};

}  // namespace

TEST_F(SessioneProgressoTest, RunsOverItsOpenerAndGivesEverythingBackAtTheEnd)
{
    {
        SessioneProgresso sessione(apritore, capLetturaCodici);
        finestra = &sessione.Finestra();
        EXPECT_TRUE(finestra->isVisible());
        EXPECT_EQ(finestra->windowTitle(), capLetturaCodici);
        EXPECT_TRUE(finestra->cmdAnnulla->isVisibleTo(finestra));
        EXPECT_FALSE(apritore->formEnabled());
        EXPECT_TRUE(occupato());
        sessione.Inizia(4);
        sessione.Voce(QStringLiteral("Locazione N°: 1"));
        sessione.Avanza(QStringLiteral("Locazione N°: 1"));
        EXPECT_EQ(finestra->BarCom->value(), 1);
        EXPECT_EQ(finestra->lblPerc->text(), QStringLiteral("25 %"));
        EXPECT_FALSE(sessione.Interrotta());
    }
    finita();

    apritore->setFormEnabled(false);  // an opener already disabled (waiting for a dialog) stays so
    {
        SessioneProgresso sessione(apritore, capConversione, {.fermabile = false});
        finestra = &sessione.Finestra();
        sessione.Termina();  // ended before its closing messages: they still belong to the operation
        EXPECT_FALSE(finestra && finestra->isLoaded());
        EXPECT_TRUE(occupato());
    }
    finita(false);
}

TEST(SessioneProgressoNellArea, TheWindowStaysOverItsOpenerBroughtToTheFront)
{
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    ui::SetMdiArea(&area);
    QPointer<ui::ChildWindow> apritore = new ui::ChildWindow, altra = new ui::ChildWindow;
    apritore->Show();
    altra->Show();
    {
        SessioneProgresso sessione(apritore, capLetturaCodici);
        const auto inCima = [&area] { return area.subWindowList(QMdiArea::StackingOrder).constLast()->widget(); };
        EXPECT_EQ(inCima(), &sessione.Finestra());
        apritore->Show();  // what its menu entry does while the operation runs
        EXPECT_EQ(inCima(), &sessione.Finestra());
        altra->Show();  // another window may still come over both
        EXPECT_EQ(inCima(), altra.data());
    }
    apritore->Show();  // once the operation has ended the opener is free to come up
    EXPECT_EQ(area.subWindowList(QMdiArea::StackingOrder).constLast()->widget(), apritore.data());
    apritore->Unload();
    altra->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::SetMdiArea(nullptr);
}

TEST_F(SessioneProgressoTest, AnExceptionLeavesNothingBehind)
{
    EXPECT_THROW(
        {
            SessioneProgresso sessione(apritore, capImportazioneCodici);
            finestra = &sessione.Finestra();
            sessione.Inizia(10);
            sessione.Avanza();
            throw std::runtime_error("database danneggiato");
        },
        std::runtime_error);
    finita();
}

// Each operation has its own stop: ANNULLA answered Yes and an Abort to one of its blocks stop it
// alone, a stop asked before it began is not its own, and another operation that starts and ends
// meanwhile (a search, the backup copy) leaves a stop the user agreed to as it was.
TEST_F(SessioneProgressoTest, EachSessionHasItsOwnStopSetByTheCancelQuestionOrAnAbort)
{
    ui::MsgBoxScript script;
    script.expect(ui::Answer::Abort, "blocco");
    DomandaConBox("blocco");  // answered before any operation: it stops none
    {
        SessioneProgresso sessione(apritore, capTrasferimentoCodici);
        EXPECT_FALSE(sessione.Interrotta());
        script.expect(ui::Answer::No, msgInterrompereOperazione).expect(ui::Answer::Yes, msgInterrompereOperazione);
        sessione.Finestra().cmdAnnulla->click();
        EXPECT_FALSE(sessione.Interrotta());
        sessione.Finestra().cmdAnnulla->click();
        EXPECT_TRUE(sessione.Interrotta());
        {
            TrasferimentoInCorso altra;
            EXPECT_FALSE(altra.Interrotta());
        }
        EXPECT_TRUE(sessione.Interrotta());
    }
    SessioneProgresso seguente(apritore, capLetturaCodici);
    EXPECT_FALSE(seguente.Interrotta());
    script.expect(ui::Answer::Abort, "blocco");
    EXPECT_EQ(DomandaConBox("blocco"), SceltaBlocco::Annulla);
    EXPECT_TRUE(seguente.Interrotta());
}

// The main window's close answered Yes stops every operation under way, the one that cannot stop
// through ANNULLA too, and any that starts before they have all ended; once they have, a new
// operation runs unstopped.
TEST_F(SessioneProgressoTest, TheProgramsCloseStopsEveryOperationUnderWay)
{
    ui::MsgBoxScript script;
    {
        TrasferimentoInCorso ricerca;
        SessioneProgresso copia(nullptr, capCreazioneDbChiave, {.fermabile = false, .propria = true});
        EXPECT_FALSE(copia.Finestra().cmdAnnulla->isVisibleTo(&copia.Finestra()));
        script.expect(ui::Answer::Abort, "blocco");
        DomandaConBox("blocco");
        EXPECT_FALSE(copia.Interrotta());
        AvvisoTrasferimento::Istanza().InterrompiTutte();
        EXPECT_TRUE(ricerca.Interrotta());
        EXPECT_TRUE(copia.Interrotta());
        SessioneProgresso iniziata(apritore, capImportazioneCodici);
        EXPECT_TRUE(iniziata.Interrotta());
    }
    SessioneProgresso dopo(apritore, capImportazioneCodici);
    EXPECT_FALSE(dopo.Interrotta());
}

TEST_F(SessioneProgressoTest, AnOperationWithNothingToShowKeepsTheWindowAway)
{
    {
        SessioneProgresso sessione(apritore, capLetturaCodici, {.visibile = false});
        finestra = &sessione.Finestra();
        EXPECT_FALSE(finestra->isVisible());
        EXPECT_FALSE(apritore->formEnabled());
        EXPECT_TRUE(occupato());
    }
    finita();
}

TEST_F(SessioneProgressoTest, ASessionWithAWindowOfItsOwnRunsBesideTheSharedOne)
{
    {
        SessioneProgresso condivisa(nullptr, capLetturaCodici);
        SessioneProgresso propria(apritore, capEsportazione, {.fermabile = false, .propria = true});
        finestra = &propria.Finestra();
        EXPECT_NE(finestra, &condivisa.Finestra());
        EXPECT_TRUE(finestra->isVisible());
        EXPECT_EQ(finestra->windowTitle(), capEsportazione);
        EXPECT_EQ(condivisa.Finestra().windowTitle(), capLetturaCodici);
    }
    finita();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(finestra, nullptr);  // made for the session, gone with it
}
