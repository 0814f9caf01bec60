// The first road through the whole program: the main window's "Collegamento Palmare" reads the
// programmer's memory into a new installation, and the next time recognises it.
#include "tests/link/LinkFixture.h"

#include "app/Avvio.h"
#include "app/MDIForm1.h"
#include "core/frmLingua.h"
#include "tests/support/ProgrammaAvviato.h"
#include "codelist/GrigliaCodici.h"
#include "codes/frmImpCod.h"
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
#include <QTimer>

// The first reading finds installation 1 uncatalogued and creates it through the new-installation
// dialog. The second reading finds the same memory again and compares it with the archived list,
// which is still empty.
TEST(ProgrammaIntero, SampleMemoryBecomesAnInstallationAndIsRecognisedTheNextTime)
{
    sim::ProgrammerSim sim;
    // The later checks expect the memory's grid and the comparison grid to show 45 rows for this
    // sample, and the dialog to offer 1 as the ID.
    sim.fillSample(40, 1);
    SoloSimulatoreSuCom1(sim);
    ProgrammaAvviato programma;
    frmCom::Collega();
    programma.avvia();
    auto* lingua = FinestreAperte<frmLingua>().value(0);
    ASSERT_TRUE(lingua);
    // Choosing the first language and OK lets start-up go on; the test then waits up to 5000 ms
    // for PortaAperta before using the menus.
    lingua->optLingua[0]->click();
    lingua->cmdOk->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return PortaAperta; }, 5000));
    MDIForm1* principale = programma.principale();

    principale->mnuColPalm->trigger();
    frmDatiPalm* memoria = FinestreAperte<frmDatiPalm>().value(0);
    ASSERT_TRUE(memoria);
    // Both installation menus stay disabled while the memory window is open, and are expected
    // enabled again once it closes.
    EXPECT_FALSE(principale->mnuInstall->isEnabled());
    EXPECT_FALSE(principale->mnuLstUMan->isEnabled());
    {
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, msgInstNonCatalogata);
        // Each box script lives in its own block, so its expectations cover only the one action
        // inside it.
        memoria->tmrLoad.fire();
    }
    frmImpData* nuova = FinestreAperte<frmImpData>().value(0);
    ASSERT_TRUE(nuova);
    EXPECT_EQ(nuova->txtID->text(), "1");
    nuova->txtNome->setText("Condominio Aurora");
    nuova->cmdOk->click();
    // After OK, the memory window shows the typed name as its installation's name, with all 45
    // rows still in the grid.
    EXPECT_EQ(memoria->txtDati[1]->text(), "Condominio Aurora");
    EXPECT_EQ(memoria->dbgrdDati->model()->rowCount(), 45);
    {
        ui::MsgBoxScript script;
        // Yes discards the memory window's working copy.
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
    // The memory is now recognised: no new-installation dialog opens, and the window shows the
    // archived ID and name.
    EXPECT_EQ(memoria->txtDati[0]->text(), "1");
    EXPECT_EQ(memoria->txtDati[1]->text(), "Condominio Aurora");
    frmDifferenze* confronto = FinestreAperte<frmDifferenze>().value(0);
    ASSERT_TRUE(confronto);
    EXPECT_EQ(confronto->flexPalm->rowCount(), 45);
    // Index 1 takes the memory's list whole, as leggiEAggiorna does.
    confronto->cmbSel->setCurrentIndex(1);
    confronto->cmdOk->click();
    EXPECT_EQ(memoria->dbgrdDati->model()->rowCount(), 45);
    // The window is unloaded before the link is released.
    memoria->Unload();
    frmCom::Scarica();
}

// The data of a new installation given, the window lets events run before it numbers the memory:
// a close meanwhile asks, the numbering goes on, the reading behind it stops at once as the user
// agreed, then the program closes.
TEST(ProgrammaIntero, ClosingWhenANewInstallationsDataAreGivenWaitsForTheNumbering)
{
    sim::ProgrammerSim sim;
    sim.fillSample(40, 1);
    ProgrammaAvviato programma;
    ASSERT_TRUE(programma.avviaSulSimulatore(sim));
    MDIForm1* principale = programma.principale();
    principale->mnuColPalm->trigger();
    frmDatiPalm* memoria = FinestreAperte<frmDatiPalm>().value(0);
    ASSERT_TRUE(memoria);
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, msgInstNonCatalogata);
    memoria->tmrLoad.fire();
    frmImpData* nuova = FinestreAperte<frmImpData>().value(0);
    ASSERT_TRUE(nuova);
    nuova->txtNome->setText("Condominio Aurora");
    // These expectations are added to the same script after the uncatalogued box. The close must
    // ask to interrupt, and Yes ends in the cancelled-reading box.
    script.expect(ui::Answer::Yes, msgInterrompereOperazione).expect(ui::Answer::OK, msgLetturaAnnullata);
    // The close is posted with a zero delay, so it runs only once the numbering behind the click
    // lets events through, not before the click.
    QTimer::singleShot(0, principale, [principale] { principale->close(); });
    nuova->cmdOk->click();
    EXPECT_FALSE(programma.terminato());  // not under the numbering
    // The program is given up to 10 seconds to close once the stopped reading has unwound.
    ASSERT_TRUE(QTest::qWaitFor([&] { return programma.terminato(); }, 10000));
    frmCom::Scarica();
}

namespace {

// The whole program in Italian on the simulator, whose memory (45 locations, 40 codes) belongs to
// installation 1, archived with an empty list; the memory window open, not yet connected.
class ChiusuraDuranteTrasferimento : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.fillSample(40, 1);
        ASSERT_TRUE(programma.avviaSulSimulatore(sim));
        // DataArchiviata is stored as installation 1's stamp, so the tests can show that an
        // interrupted Salva leaves it unchanged.
        DbInstall->execute("INSERT INTO Installazioni (ID, Nome, TipoMem, DataMod, Manut) VALUES (1, 'Aurora', 2, ?, ' ')",
                           {DataArchiviata});
        // The empty template becomes installation 1's archive file; the tests expect it to hold no
        // Codici rows.
        QFile::copy(programma.dati("Archivi/Dati.pgm"), archivio());
        principale = programma.principale();
        principale->mnuColPalm->trigger();
        memoria = FinestreAperte<frmDatiPalm>().value(0);
        ASSERT_TRUE(memoria);
    }
    void TearDown() override { frmCom::Scarica(); }

    // The main window's close box (or Esci), clicked as soon as the running operation lets events through.
    void chiudiAppenaPossibile(bool conEsci = false)
    {
        // With principale as context, Qt drops the queued call if the main window is destroyed
        // before it runs.
        QTimer::singleShot(0, principale, [this, conEsci] {
            if (conEsci)
                principale->mnuExit->trigger();
            else
                principale->close();
        });
    }
    // Reads the memory and takes it whole over the empty archived list.
    void leggiEAggiorna()
    {
        {
            ui::MsgBoxScript script;
            script.expect(ui::Answer::OK, msgCodiciTuttiDiversi);
            memoria->tmrLoad.fire();
        }
        frmDifferenze* confronto = FinestreAperte<frmDifferenze>().value(0);
        ASSERT_TRUE(confronto);
        confronto->cmbSel->setCurrentIndex(1);
        confronto->cmdOk->click();
    }
    QString archivio() const { return programma.dati("Archivi/Dati1.pgm"); }
    int righeArchiviate() const
    {
        // Each call opens its own connection and closes it, so the count reflects the file as
        // stored on disk.
        auto db = dao::Database::open(archivio());
        const int righe = db->scalar("SELECT COUNT(*) FROM Codici").toInt();
        db->close();
        return righe;
    }
    // Returns false if the program has not ended within 5000 ms.
    bool terminaDaSolo() { return QTest::qWaitFor([this] { return programma.terminato(); }, 5000); }

    const QString DataArchiviata = QStringLiteral("01-01-2020");
    // Evaluates to 512. No read of it means the reading stopped early; one read means it ran to
    // the end.
    static constexpr uint16_t UltimaLocazione = 6 * 45 + 242;
    sim::ProgrammerSim sim;
    ProgrammaAvviato programma;
    MDIForm1* principale = nullptr;
    // A QPointer, so the tests can see whether the window was deleted.
    QPointer<frmDatiPalm> memoria;
};

}  // namespace

TEST_F(ChiusuraDuranteTrasferimento, ClosingDuringAReadingStopsItAndTheProgramClosesOnceItHasEnded)
{
    // The close is posted before the reading starts, so it lands during the reading.
    chiudiAppenaPossibile();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::Yes, msgInterrompereOperazione).expect(ui::Answer::OK, msgLetturaAnnullata);
    memoria->tmrLoad.fire();
    EXPECT_EQ(sim.countRequests(sim::readOf(UltimaLocazione)), 0);  // stopped after its first location
    ASSERT_TRUE(terminaDaSolo());
    // The working copy Dati.$$$ must be removed once the interrupted reading and the close are
    // done.
    EXPECT_FALSE(QFile::exists(programma.dati("Archivi/Dati.$$$")));
    EXPECT_EQ(righeArchiviate(), 0);
}

TEST_F(ChiusuraDuranteTrasferimento, ExitDuringAReadingAsksTheSameAndLeavesTheWorkingCopyToIt)
{
    chiudiAppenaPossibile(true);  // not "unsaved data, exit anyway?": the working copy is in use
    ui::MsgBoxScript script;
    script.expect(ui::Answer::Yes, msgInterrompereOperazione).expect(ui::Answer::OK, msgLetturaAnnullata);
    memoria->tmrLoad.fire();
    ASSERT_TRUE(terminaDaSolo());
    EXPECT_EQ(righeArchiviate(), 0);
}

TEST_F(ChiusuraDuranteTrasferimento, AnsweringNoLetsTheReadingFinishAndTheProgramStaysOpen)
{
    chiudiAppenaPossibile();
    ui::MsgBoxScript script;
    // Answering No lets the reading run to its end, which finishes with the all-different box.
    script.expect(ui::Answer::No, msgInterrompereOperazione).expect(ui::Answer::OK, msgCodiciTuttiDiversi);
    memoria->tmrLoad.fire();
    EXPECT_EQ(sim.countRequests(sim::readOf(UltimaLocazione)), 1);
    // Lets the posted close finish its course; the program must still be running, with the
    // comparison window open.
    QCoreApplication::processEvents();
    EXPECT_FALSE(programma.terminato());
    EXPECT_TRUE(FinestreAperte<frmDifferenze>().value(0));
}

TEST_F(ChiusuraDuranteTrasferimento, ClosingDuringASalvaLeavesTheArchiveAsItWasAndNeverReportsTheWrite)
{
    leggiEAggiorna();
    // Clears the log so the counts below cover only the Salva.
    sim.clearLog();
    chiudiAppenaPossibile();
    ui::MsgBoxScript script;
    // The channels question comes first and is answered before the close can interrupt anything.
    script.expect(ui::Answer::Yes, msgLocazioniSenzaCanali)
        .expect(ui::Answer::Yes, msgInterrompereOperazione)
        .expect(ui::Answer::OK, msgScritturaAnnullata);
    memoria->cmdSalva->click();
    // Fewer than 45 write commands reached the programmer.
    EXPECT_LT(sim.countRequests(sim::command(3)), 45);
    EXPECT_EQ(sim.countRequests(sim::writeOf(0x0000)), 0);  // the header still counts the old list
    EXPECT_TRUE(memoria && memoria->isLoaded());             // the window stays on its working copy

    // Once Salva has stopped, the pending close resumes and asks about the unsaved working copy.
    script.expect(ui::Answer::Yes, msgAnnullaCambiamenti);  // then the close goes on as usual
    ASSERT_TRUE(terminaDaSolo());
    for (const auto& box : script.shown())
        EXPECT_NE(box.text, msgDatiTrasferiti);
    EXPECT_EQ(righeArchiviate(), 0);
    auto lista = dao::Database::open(programma.dati("Archivi/LstInstall.pgm"));
    // The installation's stamp still holds DataArchiviata: the archive was never committed.
    EXPECT_EQ(lista->scalar("SELECT DataMod FROM Installazioni WHERE ID = 1").toString(), DataArchiviata);
}

TEST_F(ChiusuraDuranteTrasferimento, ClosingDuringAnImportStopsItAndClosesAfterItsMessage)
{
    // Installation 2 gets an archive file with 20 codes, 5001 to 5020, in locations 1 to 20, as
    // the source for the import.
    DbInstall->execute("INSERT INTO Installazioni (ID, Nome, TipoMem, DataMod, Manut) VALUES (2, 'Borea', 2, ?, ' ')",
                       {DataArchiviata});
    const QString fonte = programma.dati("Archivi/Dati2.pgm");
    QFile::copy(programma.dati("Archivi/Dati.pgm"), fonte);
    {
        auto db = dao::Database::open(fonte);
        for (int loc = 1; loc <= 20; ++loc)
            db->execute("INSERT INTO Codici (LocMem, ChA, ChB, ChC, ChD, CodTrasm, CodVirt, CogUte, NomeUte, Note, "
                        "Contatore, DaAggior, U_Man) VALUES (?, 'X', ' ', ' ', ' ', ?, ' ', '', '', '', 0, 0, ' ')",
                        {loc, QString::number(5000 + loc)});
        db->close();
    }
    leggiEAggiorna();
    memoria->cmdImpCod->click();
    frmImpCod* importa = FinestreAperte<frmImpCod>().value(0);
    ASSERT_TRUE(importa);
    // The import window is expected to preselect installation 2.
    ASSERT_EQ(importa->dbcmbID->currentText(), QStringLiteral("2"));

    chiudiAppenaPossibile();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::Yes, msgInterrompereOperazione).expect(ui::Answer::OK, msgCodiciImportati);
    // Selecting all starts the import, which the posted close then interrupts.
    importa->cmdSelAll->click();
    EXPECT_LT(memoria->dbgrdDati->model()->rowCount(), 45 + 15);  // all 20: 5 free locations and 15 more
    // After the import's message, the close goes on and asks about the unsaved changes.
    script.expect(ui::Answer::Yes, msgAnnullaCambiamenti);
    ASSERT_TRUE(terminaDaSolo());
    EXPECT_EQ(righeArchiviate(), 0);
}
