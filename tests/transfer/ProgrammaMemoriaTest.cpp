// The first road through the whole program: the main window's "Collegamento Palmare" reads the
// programmer's memory into a new installation, and the next time recognises it.
#include "tests/link/LinkFixture.h"

#include "app/Avvio.h"
#include "app/MDIForm1.h"
#include "core/frmLingua.h"
#include "tests/support/ProgrammaAvviato.h"
#include "codelist/GrigliaCodici.h"
#include "transfer/frmDatiPalm.h"
#include "transfer/frmDifferenze.h"
#include "transfer/frmImpData.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QTableWidget>

TEST(ProgrammaIntero, SampleMemoryBecomesAnInstallationAndIsRecognisedTheNextTime)
{
    sim::ProgrammerSim sim;
    sim.fillSample(40, 1);
    SoloSimulatoreSuCom1(sim);
    ProgrammaAvviato programma;
    frmCom::Collega();
    programma.avvia();
    auto* lingua = FinestreAperte<frmLingua>().value(0);
    ASSERT_TRUE(lingua);
    lingua->optLingua[0]->click();
    lingua->cmdOk->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return PortaAperta; }, 5000));
    MDIForm1* principale = programma.principale();

    principale->mnuColPalm->trigger();
    frmDatiPalm* memoria = FinestreAperte<frmDatiPalm>().value(0);
    ASSERT_TRUE(memoria);
    EXPECT_FALSE(principale->mnuInstall->isEnabled());
    EXPECT_FALSE(principale->mnuLstUMan->isEnabled());
    {
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, msgInstNonCatalogata);
        memoria->tmrLoad.fire();
    }
    frmImpData* nuova = FinestreAperte<frmImpData>().value(0);
    ASSERT_TRUE(nuova);
    EXPECT_EQ(nuova->txtID->text(), "1");
    nuova->txtNome->setText("Condominio Aurora");
    nuova->cmdOk->click();
    EXPECT_EQ(memoria->txtDati[1]->text(), "Condominio Aurora");
    EXPECT_EQ(memoria->dbgrdDati->model()->rowCount(), 45);
    {
        ui::MsgBoxScript script;
        script.expect(ui::Answer::Yes, msgAnnullaCambiamenti);
        memoria->cmdChiudi->click();
    }
    EXPECT_TRUE(principale->mnuInstall->isEnabled());
    EXPECT_TRUE(principale->mnuLstUMan->isEnabled());

    principale->mnuColPalm->trigger();  // at once, before the closed window is gone
    memoria = FinestreAperte<frmDatiPalm>().value(0);
    ASSERT_TRUE(memoria);
    {
        ui::MsgBoxScript script;  // the archived list is still empty: every location differs
        script.expect(ui::Answer::OK, msgCodiciTuttiDiversi);
        memoria->tmrLoad.fire();
    }
    EXPECT_EQ(memoria->txtDati[0]->text(), "1");
    EXPECT_EQ(memoria->txtDati[1]->text(), "Condominio Aurora");
    frmDifferenze* confronto = FinestreAperte<frmDifferenze>().value(0);
    ASSERT_TRUE(confronto);
    EXPECT_EQ(confronto->flexPalm->rowCount(), 45);
    confronto->cmbSel->setCurrentIndex(1);
    confronto->cmdOk->click();
    EXPECT_EQ(memoria->dbgrdDati->model()->rowCount(), 45);
    memoria->Unload();
    frmCom::Scarica();
}
