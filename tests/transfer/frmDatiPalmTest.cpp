/*
 * Tests for the frmDatiPalm memory window, run against the simulated programmer `sim` and a
 * temporary data folder supplied by the MemoriaTest fixture. Each test seeds an installation
 * archive with archivio and the simulated memory with memoria, then opens the window with apri. It
 * then drives the dialogs the window opens (the frmDifferenze comparison, the frmImpData new
 * installation, frmPIN, frmPinStrip and frmProgress) and checks the working copy, the archived
 * fields and the memory bytes. Message boxes are answered by ui::MsgBoxScript, whose expectations
 * are queued before the click or apri call that raises them. Tests that open the window more than
 * once unload it and flush deferred deletes between openings.
 */
#include "tests/transfer/MemoriaFixture.h"
#include "tests/support/InizioVisibile.h"
#include "tests/transfer/NuovaNonCreata.h"

#include "codelist/frmFileCommenti.h"
#include "link/Strip.h"
#include "link/frmPIN.h"
#include "link/frmPinStrip.h"
#include "transfer/frmDifferenze.h"
#include "transfer/frmImpData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include "link/frmProgress.h"

namespace {

// Three memory locations, the middle one empty ({0}, shown later as "---------"). The first field
// is the transmitter code. The later tests show the flags landing in ChA to ChD and the last field
// being the counter copied into Contatore (9 and 4).
const QList<Loc> TreCodici{{1001, true, false, false, false, 9}, {0}, {1003, false, true, true, false, 4}};
// Same as TreCodici except that the third location's fourth field is cleared; used with a 24LC16
// memory and an archive of type 1.
const QList<Loc> TreCodici16{{1001, true, false, false, false, 9}, {0}, {1003, false, true, false, false, 4}};

// Adds to MemoriaTest one helper that walks the comparison to its new-installation choice.
class MemoryWindow : public MemoriaTest {
protected:
    // The memory read finds every code different; the comparison's new installation is chosen and
    // its number agreed to: the new-installation dialog it opens (null when a window did not come).
    frmImpData* nuovaDalConfronto(ui::MsgBoxScript& script, frmDatiPalm*& w)
    {
        // The box comes up during apri, so its answer has to be queued first.
        script.expect(ui::Answer::OK, msgCodiciTuttiDiversi);
        w = apri();
        // aperta yields null when no window of that type is open, so a failed comparison ends the
        // helper early.
        frmDifferenze* diff = aperta<frmDifferenze>();
        if (!diff)
            return nullptr;
        // Index 3 of the choice list is the new installation; the later tests use index 1 to
        // update all and index 2 to ignore all.
        diff->cmbSel->setCurrentIndex(3);
        // OK asks whether the memory should take a new number; Yes goes on to the new-installation
        // dialog.
        script.expect(ui::Answer::Yes, msgNuovoIdMemoria);
        diff->cmdOk->click();
        // Null when the dialog did not open; callers assert on it.
        return aperta<frmImpData>();
    }
};

}  // namespace

TEST_F(MemoryWindow, KnownMemoryEqualToItsArchiveIsShownWithoutComparison)
{
    // Archive and memory both hold installation 7 with the same three codes, so there is nothing
    // to compare.
    archivio(7, TreCodici);
    memoria(TreCodici, 7);
    frmDatiPalm* w = apri();
    EXPECT_FALSE(aperta<frmDifferenze>());
    EXPECT_TRUE(w->formEnabled());
    EXPECT_EQ(w->txtDati[0]->text(), "7");
    EXPECT_EQ(w->txtDati[1]->text(), "Impianto 7");
    // The capacity field joins the code count, the code caption and the chip name.
    EXPECT_EQ(w->txtDati[10]->text(), "1000" + capParolaCodici + "(24LC64)");
    EXPECT_EQ(w->txtDati[9]->text(), "998");  // 1000 − 3 rows + 1 free
    EXPECT_EQ(righeGriglia(w), 3);
    EXPECT_TRUE(w->txtTastiRx->isVisible());
    EXPECT_EQ(w->txtTastiRx->text(), capTastiRxOn);
    // copia() is the working copy of the code list that the window edits; the archive itself is
    // left alone until saving.
    const auto righe = righeCodici(copia());
    ASSERT_EQ(righe.size(), 3);
    EXPECT_EQ(righe[0]["Contatore"].toInt(), 9);  // only the counters change
    EXPECT_EQ(righe[2]["Contatore"].toInt(), 4);
    // The strip read from the memory is stored in installation 7's strip file and compared as one
    // string.
    EXPECT_EQ(StringaStrip(PercorsoStrip(7)), "141101050101FFFF");

    w->cmdChiudi->click();  // nothing changed: no question, the working copy goes
    EXPECT_FALSE(QFile::exists(copia()));
    EXPECT_FALSE(frmDatiPalm::Aperta());
}

TEST_F(MemoryWindow, LongCustomerDataShowFromTheirFirstCharacter)
{
    archivio(7, TreCodici);
    // datiLunghi fills installation 7's customer fields with long text before the window shows
    // them.
    datiLunghi(7);
    memoria(TreCodici, 7);
    frmDatiPalm* w = apri();
    // Name, address-like and contact fields are checked by index. Empty from InizioNonVisibile
    // means the field starts at its first character.
    for (const int i : {1, 4, 5, 10, 11})
        EXPECT_EQ(InizioNonVisibile(w->txtDati[size_t(i)]), "");
}

TEST_F(MemoryWindow, DifferencesAreListedAndUpdateAllTakesTheMemory)
{
    // Each case pairs memory and archive rows with the number of rows the comparison must list.
    const struct {
        const char* caso;
        QList<Loc> palmare, archiviati;
        int righe;
    } casi[] = {
        {"a differing row", {{1001, true}, {1002, true}}, {{1001, true}, {1999, true}}, 1},
        {"a longer memory", {{1001, true}, {1002, true}, {1003, false, true}}, {{1001, true}}, 2},
        {"a longer archive", {{1001, true}}, {{1001, true}, {1002, true}, {1003, true}}, 2},
    };
    // Each case bumps the number (11, 12, 13), so no case reuses another case's archive.
    int32_t id = 10;
    for (const auto& c : casi) {
        ++id;
        archivio(id, c.archiviati);
        memoria(c.palmare, id);
        frmDatiPalm* w = apri();
        frmDifferenze* diff = aperta<frmDifferenze>();
        ASSERT_TRUE(diff) << c.caso;
        // A longer side lists its extra rows: e.g. a 3-row memory against a 1-row archive gives 2
        // rows.
        EXPECT_EQ(diff->flexPalm->rowCount(), c.righe) << c.caso;
        // The memory window stays disabled while the comparison is open.
        EXPECT_FALSE(w->formEnabled());
        // Index 1 takes the memory's rows over the archive's.
        diff->cmbSel->setCurrentIndex(1);
        diff->cmdOk->click();
        EXPECT_TRUE(w->formEnabled());
        const auto righe = righeCodici(copia());
        // The copy keeps the longer of the two lists. For a longer archive, 1 memory row against 3
        // archived rows gives 3, and rows 1 and 2 then read as empty locations.
        EXPECT_EQ(righe.size(), std::max(c.palmare.size(), c.archiviati.size())) << c.caso;
        for (int i = 0; i < c.palmare.size(); ++i)
            EXPECT_EQ(righe[i]["CodTrasm"].toString(), QString::number(c.palmare[i].code)) << c.caso;
        for (int i = c.palmare.size(); i < righe.size(); ++i)
            EXPECT_EQ(righe[i]["CodTrasm"].toString(), "---------") << c.caso;
        EXPECT_EQ(righeGriglia(w), righe.size());
        ui::MsgBoxScript script;  // the list changed: ANNULLA asks, No keeps everything
        script.expect(ui::Answer::No, msgAnnullaCambiamenti);
        w->cmdChiudi->click();
        // No keeps the window and its copy; the second click, answered Yes, closes it and drops
        // the copy.
        EXPECT_TRUE(frmDatiPalm::Aperta());
        script.expect(ui::Answer::Yes, msgAnnullaCambiamenti);
        w->cmdChiudi->click();
        EXPECT_FALSE(QFile::exists(copia()));
        // Runs the pending deleteLater calls so the closed window is gone before the next case
        // opens one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MemoryWindow, IgnoreAllMarksTheArchivedRowsToBeWrittenAndChangesNothingElse)
{
    archivio(8, {{1001, true}, {1002, true}});
    // The second memory location (5555) differs from the archived 1002.
    memoria({{1001, true}, {5555, false, true}}, 8);
    frmDatiPalm* w = apri();
    frmDifferenze* diff = aperta<frmDifferenze>();
    ASSERT_TRUE(diff);
    // Index 2 ignores the differences and keeps the archived rows.
    diff->cmbSel->setCurrentIndex(2);
    diff->cmdOk->click();
    const auto righe = righeCodici(copia());
    EXPECT_EQ(righe[1]["CodTrasm"].toString(), "1002");
    // DaAggior set on the kept archived row marks it to be written to the memory.
    EXPECT_NE(righe[1]["DaAggior"].toInt(), 0);
    w->cmdChiudi->click();  // the result 0 leaves the modified mark clear: no question
    EXPECT_FALSE(frmDatiPalm::Aperta());
}

TEST_F(MemoryWindow, AllDifferentOrAnotherMemoryTypeIsAnnouncedByTheComparison)
{
    archivio(9, {{1001, true}});
    // Not one code matches, which the read announces before the comparison opens.
    memoria({{2002, true}}, 9);
    {
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, msgCodiciTuttiDiversi);
        apri();
    }
    // Both windows stay open after the first part, so each is unloaded and deleted before the
    // archive of 19 is read.
    aperta<frmDatiPalm>()->Unload();
    aperta<frmDifferenze>()->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Archive type 1 is paired with a 24LC16 memory in a later test, while this memory is the
    // default chip.
    archivio(19, {{1001, true}}, 1);
    memoria({{1001, true}, {2222, true}}, 19);
    ui::MsgBoxScript script;
    // Only the first 40 characters of the message are given to the expectation.
    script.expect(ui::Answer::OK, msgTipoMemoriaDiverso.left(40));
    apri();
    // A memory of another type cannot be confirmed from the comparison.
    EXPECT_FALSE(aperta<frmDifferenze>()->cmdOk->isEnabled());
}

TEST_F(MemoryWindow, ComparisonsNewInstallationWritesTheNewNumberIntoTheMemory)
{
    archivio(12, {{1001, true}});
    memoria({{2002, true}, {2003, false, true}}, 12);
    // Sets the next program number to 30, the number the new installation receives.
    ScriviIdProg(30);
    ui::MsgBoxScript script;
    frmDatiPalm* w = nullptr;
    frmImpData* nuova = nuovaDalConfronto(script, w);
    ASSERT_TRUE(nuova);
    // The name field is cleared while the new installation is still pending.
    EXPECT_TRUE(w->txtDati[1]->text().isEmpty());
    EXPECT_EQ(nuova->txtID->text(), "30");
    nuova->txtNome->setText("Nuovo impianto");
    nuova->cmdOk->click();
    EXPECT_TRUE(w->formEnabled());
    // The four bytes at 0x10 hold the installation number in hexadecimal: 0x1E is 30.
    EXPECT_EQ(sim.bytes(0x10, 4), "0000001E");
    EXPECT_EQ(w->txtDati[0]->text(), "30");
    EXPECT_EQ(w->txtDati[1]->text(), "Nuovo impianto");
    // The copy keeps the memory's rows: the second is 2003, not the archived list.
    EXPECT_EQ(righeCodici(copia()).value(1)["CodTrasm"].toString(), "2003");
    // The new installation gets its own code file, named after its number.
    EXPECT_TRUE(QFile::exists(dati.archivi("Dati30.pgm")));
}

// The comparison's new installation cannot be made (the data folder read-only, a full disk, the
// archive being changed by another program): the box says so in French, the dialog keeps the typed
// name and the memory window the list it read; OK once the cause is gone makes the installation
// with that name and that list, and the memory takes its number.
TEST_F(MemoryWindow, ANewInstallationThatCannotBeMadeKeepsTheDialogAndTheListReadForOkAgain)
{
    if (RipetutoInSpazioProprio())
        return;
    archivio(12, {{1001, true}});
    memoria({{2002, true}, {2003, false, true}}, 12);
    ScriviIdProg(30);
    // Language 3 is the one whose box text is French in this case.
    ScegliLingua(3);
    AttesaBreve attesa;
    ApriLstInstall();  // with the short wait
    frmDatiPalm* w = nullptr;
    frmImpData* nuova = nullptr;
    {
        ui::MsgBoxScript script;
        nuova = nuovaDalConfronto(script, w);
    }
    ASSERT_TRUE(nuova);
    nuova->txtNome->setText("Résidence Les Pins");  // keyClicks types ASCII only
    // The first OK meets a folder where the installation cannot be made.
    OkSenzaInstallazione(nuova, dati.archivi());
    // The failure leaves the same window open, still disabled and holding the 2 rows it read.
    ASSERT_EQ(frmDatiPalm::Aperta(), w);
    EXPECT_FALSE(w->formEnabled());
    EXPECT_EQ(righeGriglia(w), 2);
    // 0x0C is 12: the memory still carries its old number after the failed attempt.
    EXPECT_EQ(sim.bytes(0x10, 4), "0000000C");

    // The second OK, with the cause gone, succeeds with the name that was kept.
    nuova->cmdOk->click();
    EXPECT_TRUE(w->formEnabled());
    EXPECT_EQ(campo(30, "Nome").toString(), "Résidence Les Pins");
    // A number taken from the program counter advances it, 30 to 31.
    EXPECT_EQ(LeggiIdProg(), 31);
    // 0x1E is 30, now written into the memory.
    EXPECT_EQ(sim.bytes(0x10, 4), "0000001E");
    EXPECT_EQ(w->txtDati[0]->text(), "30");
    EXPECT_EQ(w->txtDati[1]->text(), "Résidence Les Pins");
    const auto righe = righeCodici(copia());
    ASSERT_EQ(righe.size(), 2);
    EXPECT_EQ(righe[0]["CodTrasm"].toString(), "2002");
    EXPECT_EQ(righe[1]["CodTrasm"].toString(), "2003");
    EXPECT_TRUE(QFile::exists(dati.archivi("Dati30.pgm")));
}

TEST_F(MemoryWindow, UnknownMemoryWithItsNumberBecomesANewInstallationFilledFromTheMemory)
{
    // Number 44 has no archive, so the read offers a new installation numbered from the memory.
    memoria(TreCodici, 44);
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, msgInstNonCatalogata);
    frmDatiPalm* w = apri();
    frmImpData* nuova = aperta<frmImpData>();
    ASSERT_TRUE(nuova);
    EXPECT_FALSE(w->formEnabled());
    EXPECT_EQ(nuova->txtID->text(), "44");
    nuova->txtNome->setText("Garage");
    nuova->cmdOk->click();
    EXPECT_TRUE(w->formEnabled());
    EXPECT_EQ(campo(44, "Nome").toString(), "Garage");
    EXPECT_EQ(LeggiIdProg(), prossimo);  // a number from the memory leaves the counter alone
    EXPECT_EQ(w->txtDati[0]->text(), "44");
    const auto righe = righeCodici(copia());
    ASSERT_EQ(righe.size(), 3);
    EXPECT_EQ(righe[0]["CodTrasm"].toString(), "1001");
    // The first flag of location 1 shows as an X under ChA.
    EXPECT_EQ(righe[0]["ChA"].toString(), "X");
    EXPECT_EQ(righe[1]["CodTrasm"].toString(), "---------");
    // The third location's set flags and counter 4 come through.
    EXPECT_EQ(righe[2]["ChC"].toString(), "X");
    EXPECT_EQ(righe[2]["Contatore"].toInt(), 4);
    EXPECT_EQ(righeGriglia(w), 3);
    // 1000 − 3 rows + 1 free gives 998, as for a known memory.
    EXPECT_EQ(w->txtDati[9]->text(), "998");
    script.expect(ui::Answer::No, msgAnnullaCambiamenti);  // the new list counts as changed
    w->cmdChiudi->click();
}

TEST_F(MemoryWindow, MemoryWithoutNumberTakesTheNextNumberAndItsCommentsFile)
{
    // The memory has no number; clearInstallationNumber blanks the bytes at 0x10.
    memoria(TreCodici, 0);
    sim.clearInstallationNumber();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, msgInstNonCatalogata);
    frmDatiPalm* w = apri();
    frmImpData* nuova = aperta<frmImpData>();
    ASSERT_TRUE(nuova);
    EXPECT_EQ(nuova->txtID->text(), QString::number(prossimo));
    nuova->txtNome->setText("Villa");
    // The comments dialog's text is saved only when the installation is made.
    nuova->cmdFileCom->click();
    frmFileCommenti* commenti = aperta<frmFileCommenti>();
    ASSERT_TRUE(commenti);
    commenti->rtbCommenti->setPlainText("chiave sotto il vaso");
    commenti->cmdOk->click();
    nuova->cmdOk->click();
    // 0x05 is the number taken, and the counter then moves past it.
    EXPECT_EQ(sim.bytes(0x10, 4), "00000005");
    EXPECT_EQ(LeggiIdProg(), prossimo + 1);
    // The comments go to a text file named after the new number.
    EXPECT_EQ(DataFolder::read(dati.archivi("Dati5.txt")), "chiave sotto il vaso");
    EXPECT_EQ(righeCodici(copia()).size(), 3);
    EXPECT_EQ(w->txtDati[0]->text(), "5");
}

TEST_F(MemoryWindow, CancelledNewInstallationClosesTheWindowAndWritesNothing)
{
    memoria(TreCodici, 0);
    sim.clearInstallationNumber();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, msgInstNonCatalogata);
    apri();
    // Cancelling the dialog also closes the memory window.
    aperta<frmImpData>()->cmdAnnulla->click();
    EXPECT_FALSE(frmDatiPalm::Aperta());
    // The first number byte is still FF, so no number was written.
    EXPECT_EQ(sim.bytes(0x10, 1), "FF");
    // No installation was added.
    EXPECT_EQ(righe(), 0);
}

TEST_F(MemoryWindow, NewInstallationDialogThatCannotLoadStillLetsTheWindowGo)
{
    memoria(TreCodici, 0);
    sim.clearInstallationNumber();
    ScriviIdProg(40000);  // beyond the numbers an installation can have
    ui::MsgBoxScript script;
    // The second box, with no text given, is the dialog's load failure; answering it lets both
    // windows close.
    script.expect(ui::Answer::OK, msgInstNonCatalogata).expect(ui::Answer::OK);
    apri();
    EXPECT_FALSE(frmDatiPalm::Aperta());
    EXPECT_FALSE(aperta<frmImpData>());
}

TEST_F(MemoryWindow, PinWindowOpensOnlyForAPinThatIsNeitherArchivedNorAcceptedForTheSession)
{
    // The PIN stored for code 2468, the code typed into the PIN window below.
    const QString pin = CalcolaPin(2468);
    const struct {
        const char* caso;
        QString memoria, archivio, sessione;
        bool finestra;
    } casi[] = {{"no PIN", "FFFFFFFFFFFFFFFF", "", "", false},
                {"trailing Fs", "12345678FFFFFFFF", "", "", false},
                {"same as the archive", pin, pin, "", false},
                {"same as the session", pin, CalcolaPin(1), pin, false},
                {"different", pin, CalcolaPin(1), "", true}};
    int32_t id = 60;
    for (const auto& c : casi) {
        ++id;
        // Archive type 2, the type used with the default memory, with this case's archived PIN.
        archivio(id, TreCodici, 2, c.archivio);
        memoria(TreCodici, id);
        sim.setPin(c.memoria);
        // A PIN accepted earlier in the session opens the memory without asking again.
        ImpostaPinSessione(c.sessione);
        frmDatiPalm* w = apri();
        frmPIN* finestraPin = aperta<frmPIN>();
        EXPECT_EQ(finestraPin != nullptr, c.finestra) << c.caso;
        if (finestraPin) {
            EXPECT_FALSE(w->formEnabled());
            EXPECT_EQ(righeGriglia(w), -1);  // nothing read before the PIN
            {
                ui::MsgBoxScript script;
                // A wrong PIN is refused with a box, and the window stays open for the next try.
                script.expect(ui::Answer::OK, msgPinErrato);
                finestraPin->txtPIN->setText("1111");
                finestraPin->cmdOk->click();
            }
            finestraPin->txtPIN->setText("2468");
            finestraPin->cmdOk->click();
        }
        EXPECT_EQ(righeGriglia(w), 3) << c.caso;
        // After the read, the archive holds the memory's PIN, or nothing when the memory has none.
        // In the session case, CalcolaPin(1) is replaced by pin.
        EXPECT_EQ(campo(id, "PIN").toString(), PinAssente(c.memoria) ? QString() : pin) << c.caso;
        w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MemoryWindow, CancelledPinClosesTheWindowWithoutReading)
{
    archivio(3, TreCodici);
    memoria(TreCodici, 3);
    // The memory's PIN, 777, matches neither an archived nor a session PIN, so the PIN window
    // opens.
    sim.setPinCode(777);
    apri();
    aperta<frmPIN>()->cmdAnnulla->click();
    EXPECT_FALSE(frmDatiPalm::Aperta());
    EXPECT_FALSE(QFile::exists(copia()));
}

TEST_F(MemoryWindow, RemovedPinEmptiesTheArchivedOneWithANotice)
{
    // The archive holds PIN 55 and the memory holds none.
    archivio(4, TreCodici, 2, CalcolaPin(55));
    memoria(TreCodici, 4);
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, msgPinSbloccato);
    apri();
    // The archived PIN is emptied to match the memory.
    EXPECT_TRUE(campo(4, "PIN").toString().isEmpty());
}

TEST_F(MemoryWindow, ConnectionFailuresAreToldAndCloseTheWindow)
{
    {
        // A port opened by another QSerialPort stands for a port taken by another program.
        QSerialPort altroProgramma;
        PortaPresaDaAltri(altroProgramma, sim.portPath());
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, msgNessunaPortaCom);
        apri();
        EXPECT_FALSE(frmDatiPalm::Aperta());
        // With the port refused, not one request reaches the simulator.
        EXPECT_EQ(sim.countRequests(), 0);
        altroProgramma.close();
        // Unloads the connection and loads the transport again, so the later blocks find the port
        // open.
        frmCom::Scarica();
        CaricaTrasporto();  // the port free again
        ASSERT_TRUE(PortaAperta);
    }
    {
        // No chip answers, so the read stops before the command 2 requests.
        sim.setChip(sim::Chip::None);
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, msgNessunaMemoria);
        apri();
        EXPECT_FALSE(frmDatiPalm::Aperta());
        EXPECT_EQ(sim.countRequests(sim::command(2)), 0);  // neither number nor PIN asked
    }
    {
        sim.setChip(sim::Chip::C24LC64);
        sim.addFault({sim::command(1), sim::FaultKind::WrongEcho, 0, -1});  // type 03: not a memory we know
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, msgNessunaMemoria);
        apri();
        EXPECT_FALSE(frmDatiPalm::Aperta());
        sim.clearFaults();
    }
    {
        // The silence has no end here, so Retry meets it again and Cancel closes the window.
        sim.addFault({sim::command(1), sim::FaultKind::Silence, 0, -1});
        ui::MsgBoxScript script;
        script.expect(ui::Answer::Retry, msgProblemiCollegamento).expect(ui::Answer::Cancel, msgProblemiCollegamento);
        apri();
        EXPECT_FALSE(frmDatiPalm::Aperta());
        sim.clearFaults();
    }
}

TEST_F(MemoryWindow, RetryAfterNoReplyGoesOnAsIfTheFirstAnswerHadCome)
{
    archivio(7, TreCodici);
    memoria(TreCodici, 7);
    // Here the fault's last field is 3 instead of −1, and after the one Retry the read goes on to
    // all 3 rows.
    sim.addFault({sim::command(1), sim::FaultKind::Silence, 0, 3});
    ui::MsgBoxScript script;
    script.expect(ui::Answer::Retry, msgProblemiCollegamento);
    frmDatiPalm* w = apri();
    EXPECT_EQ(righeGriglia(w), 3);
}

TEST_F(MemoryWindow, InstallationNumberThatNeverComesAsksRetryOrCancel)
{
    memoria(TreCodici, 7);
    // The reply to the number read comes from the wrong address every time.
    sim.addFault({sim::readOf(0x10), sim::FaultKind::WrongAddress, 0, -1});
    ui::MsgBoxScript script;
    script.expect(ui::Answer::Cancel, msgProblemiCollegamento);
    apri();
    EXPECT_FALSE(frmDatiPalm::Aperta());
}

TEST_F(MemoryWindow, UnreadablePinBlockIsNeverTakenForNoPin)
{
    archivio(6, TreCodici, 2, CalcolaPin(55));
    memoria(TreCodici, 6);
    sim.setPinCode(55);
    // The PIN block at 0x20 never answers.
    sim.addFault({sim::readOf(0x20), sim::FaultKind::Silence, 0, -1});
    ui::MsgBoxScript script;
    // Ignore does not let the read go on as if there were no PIN: the connection box follows, and
    // Cancel closes.
    script.expect(ui::Answer::Ignore, msgErroreLettura).expect(ui::Answer::Cancel, msgProblemiCollegamento);
    apri();
    EXPECT_FALSE(frmDatiPalm::Aperta());
    EXPECT_EQ(campo(6, "PIN").toString(), CalcolaPin(55));  // the archived PIN stays
}

TEST_F(MemoryWindow, NumberThatDidNotTakeIsNotConnectedAgain)
{
    memoria(TreCodici, 0);
    sim.clearInstallationNumber();
    // Every write of the number is echoed wrongly.
    sim.addFault({sim::writeOf(0x10), sim::FaultKind::WrongEcho, 0, -1});
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, msgInstNonCatalogata);
    apri();
    aperta<frmImpData>()->txtNome->setText("x");
    script.expect(ui::Answer::Retry, msgProblemiCollegamento).expect(ui::Answer::Cancel, msgProblemiCollegamento);
    // Counts the number reads so far, to show that OK causes no new connection.
    const int numeriChiesti = sim.countRequests(sim::readOf(0x10));
    aperta<frmImpData>()->cmdOk->click();
    EXPECT_FALSE(frmDatiPalm::Aperta());
    EXPECT_EQ(sim.countRequests(sim::readOf(0x10)), numeriChiesti);  // no second connection
    EXPECT_EQ(sim.countRequests(sim::writeOf(0x10)), 6);             // two rounds of three
}

TEST_F(MemoryWindow, NeverWrittenHeaderOrCountsBeyondCapacityReadAsAnEmptyMemory)
{
    archivio(21, TreCodici);
    // 0x05DC is 1500, beyond the chip's 1000 codes.
    for (const QString intestazione : {"FFFFFFFF", "05DC0003"}) {  // never written; 1500 locations
        sim.setChip(sim::Chip::C24LC64);
        sim.setBytes(0, intestazione);
        sim.setInstallationNumber(21);
        ui::MsgBoxScript script;
        // The empty memory is announced, then the comparison finds every archived code missing.
        script.expect(ui::Answer::OK, msgNessunCodice).expect(ui::Answer::OK, msgCodiciTuttiDiversi);
        frmDatiPalm* w = apri();
        EXPECT_EQ(sim.countRequests(sim::readOf(0x00F8)), 0);  // no location read
        frmDifferenze* diff = aperta<frmDifferenze>();
        ASSERT_TRUE(diff);
        EXPECT_EQ(diff->flexPalm->rowCount(), 3);  // every archived row, as archive-only
        EXPECT_FALSE(w->formEnabled());
        w->Unload();
        diff->Unload();
        // Frees both windows before the next header is tried.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MemoryWindow, HeaderThatCannotBeReadIsNeverTakenForAnEmptyMemory)
{
    archivio(7, TreCodici);
    memoria(TreCodici, 7);
    // The header at 0x0000 never answers.
    sim.addFault({sim::readOf(0x0000), sim::FaultKind::Silence, 0, -1});
    ui::MsgBoxScript script;
    script.expect(ui::Answer::Retry, msgProblemiCollegamento)
        .expect(ui::Answer::Cancel, msgProblemiCollegamento)
        .expect(ui::Answer::OK, msgLetturaAnnullata);
    apri();
    EXPECT_FALSE(frmDatiPalm::Aperta());
    EXPECT_FALSE(QFile::exists(copia()));
    // The archived code file keeps its 3 rows.
    EXPECT_EQ(righeCodici(dati.archivi("Dati7.pgm")).size(), 3);
}

// The transmitter at a location that could not be read still works: SALVA must leave it.
TEST_F(MemoryWindow, LocationThatCouldNotBeReadIsNamedAndNeverWrittenBackBlank)
{
    memoria(TreCodici, 50);
    // Keeps location 3's content to compare after saving.
    const QString trasmettitore = sim.location(3);
    sim.addFault({sim::readOf(0x00F8 + 12), sim::FaultKind::Silence, 0, -1});  // location 3
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, msgInstNonCatalogata);
    frmDatiPalm* w = apri();
    aperta<frmImpData>()->txtNome->setText("x");
    // Ignore lets the read finish. A second box, answered OK, names location 3 again.
    script.expect(ui::Answer::Ignore, msgErroreLettura + "3").expect(ui::Answer::OK, msgErroreLettura + "3");
    aperta<frmImpData>()->cmdOk->click();
    const auto righe = righeCodici(copia());
    ASSERT_EQ(righe.size(), 3);
    // Location 3 is the third row (index 2) and reads as empty.
    EXPECT_EQ(righe[2]["CodTrasm"].toString(), "---------");
    for (const auto& riga : righe)
        EXPECT_EQ(riga["DaAggior"].toInt(), 0);
    script.expect(ui::Answer::OK, msgDatiTrasferiti);
    // Saving ends with msgDatiTrasferiti, and the flush deletes the windows it closes.
    w->cmdSalva->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sim.location(3), trasmettitore);
}

// The memory's strip belongs to the installation the comparison settles on: a memory taken as a new
// installation leaves the compared installation's strip alone and gets a strip file of its own.
TEST_F(MemoryWindow, StripOfAMemoryTakenAsANewInstallationGoesToTheNewInstallationOnly)
{
    archivio(12, {{1001, true}});
    CreaDbStrip(PercorsoStrip(12));
    // Installation 12's strip file holds a strip different from the memory's.
    SalvaStrip(PercorsoStrip(12), "222202020202FFFF");
    memoria({{2002, true}}, 12);  // its strip: 141101050101FFFF
    ScriviIdProg(30);
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, msgCodiciTuttiDiversi);
    frmDatiPalm* w = apri();
    EXPECT_EQ(StringaStrip(PercorsoStrip(12)), "222202020202FFFF");  // nothing settled yet
    frmDifferenze* diff = aperta<frmDifferenze>();
    ASSERT_TRUE(diff);
    diff->cmbSel->setCurrentIndex(3);
    script.expect(ui::Answer::Yes, msgNuovoIdMemoria);
    diff->cmdOk->click();
    aperta<frmImpData>()->txtNome->setText("Nuovo impianto");
    aperta<frmImpData>()->cmdOk->click();
    EXPECT_EQ(w->txtDati[0]->text(), "30");
    // Installation 12's strip is still its own after the new installation is made.
    EXPECT_EQ(StringaStrip(PercorsoStrip(12)), "222202020202FFFF");
    ASSERT_TRUE(QFile::exists(PercorsoStrip(30)));
    // The new installation 30 gets a strip file holding the memory's strip.
    EXPECT_EQ(StringaStrip(PercorsoStrip(30)), "141101050101FFFF");
}

TEST_F(MemoryWindow, AbortDuringTheReadingDropsTheWorkingCopyAndCloses)
{
    archivio(7, TreCodici);
    memoria(TreCodici, 7);
    // Location 3 never answers.
    sim.addFault({sim::readOf(0x00F8 + 12), sim::FaultKind::Silence, 0, -1});  // location 3
    ui::MsgBoxScript script;
    // Abort at that location ends the whole reading.
    script.expect(ui::Answer::Abort, msgErroreLettura + "3").expect(ui::Answer::OK, msgLetturaAnnullata);
    apri();
    EXPECT_FALSE(frmDatiPalm::Aperta());
    EXPECT_FALSE(QFile::exists(copia()));
    // The comparison never opens after an aborted read.
    EXPECT_FALSE(aperta<frmDifferenze>());
}

TEST_F(MemoryWindow, StripAndReceiverKeysDoNotMarkTheListChanged)
{
    archivio(7, TreCodici);
    memoria(TreCodici, 7);
    frmDatiPalm* w = apri();
    w->cmdStrip->click();
    frmPinStrip* strip = aperta<frmPinStrip>();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->Strip, "141101050101FFFF");
    EXPECT_FALSE(w->formEnabled());
    // This choice changes the strip's first digit from 1 to 4, as the second opening shows.
    strip->OptModo[1][1]->click();
    strip->cmdOk->click();
    EXPECT_TRUE(w->formEnabled());
    w->cmdStrip->click();
    EXPECT_EQ(aperta<frmPinStrip>()->Strip, "441101050101FFFF");
    // Cancelling the second opening keeps the changed strip.
    aperta<frmPinStrip>()->cmdAnnulla->click();

    // Each double click toggles the receiver-keys caption between off and on.
    QTest::mouseDClick(w->txtTastiRx, Qt::LeftButton);
    EXPECT_EQ(w->txtTastiRx->text(), capTastiRxOff);
    QTest::mouseDClick(w->txtTastiRx, Qt::LeftButton);
    EXPECT_EQ(w->txtTastiRx->text(), capTastiRxOn);
    w->cmdChiudi->click();  // no question
    EXPECT_FALSE(frmDatiPalm::Aperta());
}

TEST_F(MemoryWindow, A24LC16MemoryShowsItsButtonsAndHidesTheReceiverKeys)
{
    archivio(7, TreCodici16, 1);
    memoria(TreCodici16, 7, sim::Chip::C24LC16);
    frmDatiPalm* w = apri();
    // A 24LC16 shows 300 codes.
    EXPECT_EQ(w->txtDati[10]->text(), "300" + capParolaCodici + "(24LC16)");
    EXPECT_FALSE(w->txtTastiRx->isVisible());
    EXPECT_TRUE(w->cmdVisualComp->isVisible());
    // 300 − 3 rows + 1 free gives 298.
    EXPECT_EQ(w->txtDati[9]->text(), "298");
}

TEST_F(MemoryWindow, LanguagesMoveOrHideTheCustomerFields)
{
    archivio(7, TreCodici);
    memoria(TreCodici, 7);
    const auto x = [](QWidget* w) { return w->x(); };
    // Each language reopens the window, so layout changes take effect before the checks.
    for (int16_t lingua : {1, 2, 3, 4}) {
        ScegliLingua(lingua);
        frmDatiPalm* w = apri();
        EXPECT_EQ(w->windowTitle(), capDatiPalmare);
        // Field 6 and its label are hidden in languages 3 and 4.
        EXPECT_EQ(w->txtDati[6]->isHidden(), lingua >= 3) << lingua;
        EXPECT_EQ(w->lblProv->isHidden(), lingua >= 3) << lingua;
        // Field 3 is placed left of field 2 in languages 2 and 3.
        EXPECT_EQ(x(w->txtDati[3]) < x(w->txtDati[2]), lingua == 2 || lingua == 3) << lingua;
        // Field 5 is placed left of field 4 only in language 2, where field 6 also moves left of
        // field 4.
        EXPECT_EQ(x(w->txtDati[5]) < x(w->txtDati[4]), lingua == 2) << lingua;
        if (lingua == 2) {
            EXPECT_LT(x(w->txtDati[6]), x(w->txtDati[4]));
        }
        w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MemoryWindow, DamagedCodeFileIsReportedAndTheWindowCloses)
{
    // Registers installation 7 of type 2 by name only; its code file is then overwritten with
    // plain text.
    aggiungiInstallazione(7, "Impianto 7", 2);
    DataFolder::write(dati.archivi("Dati7.pgm"), "non un database");
    memoria(TreCodici, 7);
    ui::MsgBoxScript script;
    // The error box is matched by the text "Dati".
    script.expect(ui::Answer::OK, "Dati");
    apri();
    EXPECT_FALSE(frmDatiPalm::Aperta());
    // The damaged file is left as it was.
    EXPECT_EQ(DataFolder::read(dati.archivi("Dati7.pgm")), "non un database");
}

// A memory equal to its archive whose strip file is damaged: the comparison, with nothing to show,
// goes; the file is named and the window closes once, with nothing else said.
TEST_F(MemoryWindow, DamagedStripFileOfAMemoryEqualToItsArchiveIsReportedAndTheWindowCloses)
{
    archivio(7, TreCodici);
    // The strip file of installation 7 is plain text, not a database.
    DataFolder::write(dati.archivi("Strip7.pgm"), "non un database");
    memoria(TreCodici, 7);
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "Strip7.pgm");
    apri();
    // The comparison deletes itself later; the flush makes that happen before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmDatiPalm::Aperta());
    EXPECT_FALSE(aperta<frmDifferenze>());
    EXPECT_EQ(DataFolder::read(dati.archivi("Strip7.pgm")), "non un database");
}

TEST_F(MemoryWindow, CancelInTheProgressWindowEndsTheReadingButKeepsTheArchivedPinChange)
{
    archivio(7, TreCodici, 2, CalcolaPin(55));
    memoria(TreCodici, 7);  // its PIN was removed: the archive takes that before the locations are read
    ui::MsgBoxScript script;
    // Order matters: the PIN notice comes before the reading, then Yes stops it, then the
    // cancellation is announced.
    script.expect(ui::Answer::OK, msgPinSbloccato)
        .expect(ui::Answer::Yes, msgInterrompereOperazione)
        .expect(ui::Answer::OK, msgLetturaAnnullata);
    // The progress window shows itself and lets events run once before the loop: the click comes
    // at the next chance, after the first location.
    QTimer::singleShot(0, [] { QTimer::singleShot(0, [] { frmProgress::Istanza()->cmdAnnulla->click(); }); });
    apri();
    EXPECT_FALSE(frmDatiPalm::Aperta());
    EXPECT_FALSE(QFile::exists(copia()));
    // The archived PIN stays emptied even though the reading was cancelled.
    EXPECT_TRUE(campo(7, "PIN").toString().isEmpty());
    EXPECT_LT(sim.countRequests(sim::readOf(0x00F8 + 12)), 1);  // location 3 never asked
}

TEST_F(MemoryWindow, AUserTextCutAtFifteenIsToldInTheRedNotice)
{
    archivio(7, TreCodici);
    memoria(TreCodici, 7);
    frmDatiPalm* w = apri();
    EXPECT_FALSE(w->lblMessage->isVisible());
    w->dbgrdDati->setFocus();
    // Row 0 of the user-text column.
    w->dbgrdDati->setCurrentIndex(w->dbgrdDati->model()->index(0, GrigliaCodici::colCogUte));
    // F2 opens the cell editor that the next line looks for.
    QTest::keyClick(w->dbgrdDati, Qt::Key_F2);
    auto* editor = w->dbgrdDati->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    // Sixteen letters are typed and the editor keeps fifteen, dropping the P.
    QTest::keyClicks(editor, QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(editor->text(), QStringLiteral("ABCDEFGHIJKLMNO"));
    EXPECT_EQ(w->lblMessage->text(), msgMax15Caratteri);
    EXPECT_TRUE(w->lblMessage->isVisible());
    QTest::keyClick(editor, Qt::Key_Return);
    // Moving to another cell clears the notice's text.
    w->dbgrdDati->setCurrentIndex(w->dbgrdDati->model()->index(2, GrigliaCodici::colNote));
    EXPECT_TRUE(w->lblMessage->text().isEmpty());
}
