/*
 * Drives the three search windows through the fixture's archive and checks what they leave behind:
 * the IDs written to the RICERCA table, read back by elencate(), the count labels, the progress
 * bar and the state of the buttons. The cases cover code, replaced-code and user-text searches,
 * and PIN filtering under a database password. They also cover code files that are missing,
 * damaged or held by another program, and a scan cancelled partway. ScansioneCodici is also run
 * directly, with and without its helper processes. Message boxes are handled through MsgBoxScript,
 * which answers them in the expected order.
 */
#include "core/Password.h"
#include "link/PinDigest.h"
#include "platform/dao/Connection.h"
#include "platform/os/Folders.h"
#include "tests/support/FileTenuto.h"
#include "tests/support/TestiInteri.h"
#include "tests/view/RicercaFixture.h"
#include "view/frmRicCodSost.h"
#include "view/frmRicCodice.h"
#include "view/frmRicGlb.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

TEST_F(Ricerca, ACodeIsListedInTheArchivesOrderAndCountedOncePerInstallation)
{
    // Installation 30 holds the code in two rows, yet it counts as one installation found.
    installazione(30, {Codice(1, "123456"), Codice(2, "123456")});  // two rows, one installation
    installazione(10, {Codice(1, "999")});
    installazione(20, {Codice(1, "123456")});
    // The installers' list is a separate file, counted on its own label.
    codiciManutentori({Codice(1, "777")});
    // The expected order is the order in which the Installazioni table returns its rows, minus
    // installation 10, which lacks the code. The list is not sorted by ID.
    const QList<int32_t> ordine = [this] {
        QList<int32_t> ids;
        auto rs = DbInstall->openRecordset("SELECT ID FROM Installazioni", {}, dao::RecordsetType::Snapshot);
        for (; !rs->eof(); rs->moveNext())
            if (rs->value("ID").toInt() != 10)
                ids << rs->value("ID").toInt();
        return ids;
    }();
    const struct {
        const char* digitato;
        QList<int32_t> elencate;
        const char* installazioni;
        const char* manutentori;
    } casi[] = {
        {"000123456", ordine, "INSTALLAZIONI TROVATE: 2", "LISTA MANUTENTORI: 0"},  // leading zeros dropped
        {"555", {}, "INSTALLAZIONI TROVATE: 0", "LISTA MANUTENTORI: 0"},
        {"777", {}, "INSTALLAZIONI TROVATE: 0", "LISTA MANUTENTORI: 1"},  // only in the installers' list
    };
    auto w = apri<frmRicCodice>();
    EXPECT_EQ(w->windowTitle(), "Ricerca Codice");
    // The PIN box stays hidden because no database password is set here.
    EXPECT_FALSE(w->txtPin->isVisible());
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.digitato);
        cerca(w, caso.digitato);
        EXPECT_EQ(elencate(), caso.elencate);
        EXPECT_EQ(w->lblInstallazioni->text(), caso.installazioni);
        EXPECT_EQ(w->lblManutentori->text(), caso.manutentori);
        // View is enabled only when at least one installation was listed.
        EXPECT_EQ(w->cmdVisualizza->isEnabled(), !caso.elencate.isEmpty());
        // After each search the bar ends at 3, one step per installation in the archive, whatever
        // was found.
        EXPECT_EQ(w->PrgbarRic->value(), 3);
    }
    // CodiceCercato keeps the text of the last search as it was typed.
    EXPECT_EQ(w->CodiceCercato, "777");
    w->Unload();
}

TEST_F(Ricerca, TheCodeBoxKeepsDigitsAndRefusesCodesAboveTheLastOne)
{
    // 251658239 is the largest code accepted and 0 the smallest; one more than the largest is
    // refused.
    installazione(1, {Codice(1, "251658239"), Codice(2, "0")});
    auto w = apri<frmRicCodice>();
    // The letter is dropped as it is typed, leaving only digits.
    QTest::keyClicks(w->txtCodice, "12a3");
    EXPECT_EQ(w->txtCodice->text(), "123");
    for (const char* valido : {"251658239", "0"}) {
        cerca(w, valido);
        EXPECT_EQ(elencate(), QList<int32_t>{1}) << valido;
    }
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "Codice non valido!");
    cerca(w, "251658240");
    // The refused search leaves RICERCA as the previous search wrote it, but it clears the count
    // label.
    EXPECT_EQ(elencate(), QList<int32_t>{1});  // left as the last search made it
    EXPECT_EQ(w->lblInstallazioni->text(), "");
    w->Unload();
}

TEST_F(Ricerca, AReplacedCodeIsLookedForOnlyInFilesThatHaveTheField)
{
    installazione(1, {Codice(1, "500", "4242")});
    // Installation 1 replaced code 500 with 4242. Installation 2 holds 4242 only as a transmitter
    // code, which this search does not count.
    installazione(2, {Codice(1, "4242")});  // as a transmitter code it does not count
    aggiungiInstallazione(3, "Vecchia", 2);
    {  // a code file made before replaced codes existed
        // Installation 3's code file is built without any CHG field. It still holds 4242 as a
        // transmitter code, and it must not be listed.
        auto db = dao::Database::create(dati.archivi(NomeDatiInstallazione(3)));
        QList<dao::FieldDef> campi = CampiCodici();
        // Drops every field whose name starts with CHG, plus CodiceCHG.
        campi.removeIf([](const dao::FieldDef& f) { return f.name.startsWith("CHG") || f.name == "CodiceCHG"; });
        db->createTable("Codici", campi);
        db->execute("INSERT INTO Codici (LocMem, CodTrasm, U_Man) VALUES (1, '4242', ' ')");
    }
    auto w = apri<frmRicCodSost>();
    EXPECT_EQ(w->windowTitle(), "Ricerca Codice Sostituito");
    cerca(w, "4242");
    EXPECT_EQ(elencate(), QList<int32_t>{1});
    EXPECT_EQ(w->lblInstallazioni->text(), "INSTALLAZIONI TROVATE: 1");
    w->Unload();
}

TEST_F(Ricerca, UserTextsAreMatchedWholeWithoutRegardToCaseAndNeverReadAsACriterion)
{
    installazione(1, {Utente(1, "D'Amico", "Anna", "")});
    installazione(2, {Utente(1, "Rossi", "Mario", "d'amico"), Utente(2, "", "", "Mario Rossi")});
    // A text shaped like an SQL condition matches only as plain text in the field it was typed
    // for.
    installazione(3, {Utente(1, "x' OR 'a'='a", "", "")});
    installazione(4, {Utente(1, "Verdi", "Gianni", "cancello")});
    installazione(5, {Utente(1, "NICCOLÒ", "Élodie", "MÜLLER"), Utente(2, "ΣΟΦΙΑ", "", "Roma")});
    installazione(6, {Utente(1, "Straße", "Jose\u0301", "ﬁlo")});  // é stored as e and an accent
    installazione(7, {Utente(1, "Yıldız", "", "")});
    auto w = apri<frmRicGlb>();
    const struct {
        const char* testo;
        QList<QCheckBox*> caselle;
        QList<int32_t> elencate;
    } casi[] = {
        {"D'Amico", {w->chkCognome}, {1}},
        {"D'Amico", {w->chkInfAgg}, {2}},
        {"D'AMICO", {w->chkCognome, w->chkNome, w->chkInfAgg}, {1, 2}},
        {"x' OR 'a'='a", {w->chkCognome}, {3}},
        {"x' OR 'a'='a", {w->chkNome}, {}},
        {"Mario Rossi", {w->chkInfAgg}, {2}},
        {"Mario", {w->chkNome, w->chkInfAgg}, {2}},
        {"D'Amic", {w->chkCognome}, {}},  // the whole field, no wildcards
        // Upper and lower case of every alphabet
        {"niccolò", {w->chkCognome}, {5}},
        {"élodie", {w->chkNome}, {5}},
        {"müller", {w->chkInfAgg}, {5}},
        {"σοφια", {w->chkCognome}, {5}},
        {"ROMA", {w->chkInfAgg}, {5}},
        {"niccolo", {w->chkCognome}, {}},  // an accent is a letter of its own
        // Full case folding, in one normal form
        {"STRASSE", {w->chkCognome}, {6}},
        {"strasse", {w->chkCognome}, {6}},
        {"STRAẞE", {w->chkCognome}, {6}},
        {"JOSÉ", {w->chkNome}, {6}},
        {"josé", {w->chkNome}, {6}},
        {"FILO", {w->chkInfAgg}, {6}},
        {"Jose", {w->chkNome}, {}},
        // The dotless ı is a letter apart from i and I
        {"YıLDıZ", {w->chkCognome}, {7}},
        {"yildiz", {w->chkCognome}, {}},
        {"YILDIZ", {w->chkCognome}, {}},
    };
    // Each case types the text, ticks exactly the listed boxes and clears the others, then checks
    // the IDs listed.
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.testo);
        cerca(w, caso.testo, caso.caselle);
        EXPECT_EQ(elencate(), caso.elencate);
        // The typed text is kept unchanged, whatever case folding the match used.
        EXPECT_EQ(w->CodiceCercato, caso.testo);
        EXPECT_EQ(w->cmdVisualizza->isEnabled(), !caso.elencate.isEmpty());
    }
    cerca(w, "ABC", {w->chkCognome, w->chkInfAgg});
    // CampiCercati names the fields behind the ticked boxes: CogUte for the surname box and Note
    // for the additional-information box.
    EXPECT_EQ(w->CampiCercati, QStringList({"CogUte", "Note"}));
    w->Unload();
}

TEST_F(Ricerca, TheInstallationsFoundAreWrittenInOneCommit)
{
    // Six matching installations, so writing one commit per row would show far more than two
    // commits.
    for (int32_t id = 1; id <= 6; ++id)
        installazione(id, {Utente(1, "Rossi", "Mario", "")});
    int commit = 0;
    // The hook counts every commit on the installation database's connection. The comma expression
    // increments the counter and then returns 0, which lets each commit go ahead.
    sqlite3_commit_hook(
        DbInstall->connection()->handle(), [](void* n) { return ++*static_cast<int*>(n), 0; }, &commit);
    auto w = apri<frmRicGlb>();
    cerca(w, "Rossi", {w->chkCognome});
    // The hook is removed before elencate() reads the results, so only the search's own commits
    // are counted.
    sqlite3_commit_hook(DbInstall->connection()->handle(), nullptr, nullptr);
    EXPECT_EQ(elencate(), QList<int32_t>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(commit, 2);  // the old list emptied, the new one written
    w->Unload();
}

TEST_F(Ricerca, AUserTextSearchWithNoFieldTickedIsRefusedBeforeTheResultsAreTouched)
{
    installazione(1, {Utente(1, "Neri", "", "")});
    auto w = apri<frmRicGlb>();
    // A first search fills RICERCA, so the refused search below can be seen to leave it alone.
    cerca(w, "Neri", {w->chkCognome});
    ASSERT_EQ(elencate(), QList<int32_t>{1});
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "Selezionare un opzione e poi premere OK");
    cerca(w, "Neri", {});
    EXPECT_EQ(elencate(), QList<int32_t>{1});
    // After the warning the window stays open and View is disabled.
    EXPECT_TRUE(w->isLoaded());
    EXPECT_FALSE(w->cmdVisualizza->isEnabled());
    w->Unload();
}

TEST_F(Ricerca, WithTheDatabasePasswordOnlyInstallationsWithoutPinOrWithThisPinAreListed)
{
    // Setting a database password makes the PIN box appear and splits the count into three labels.
    PassDb = ImpostaPassDb("segreta");
    installazione(1, {Codice(1, "55")});
    // Installations 2, 3 and 4 carry the digest of a PIN; installation 1 has none.
    installazione(2, {Codice(1, "55")}, CalcolaPin(1234));
    installazione(3, {Codice(1, "55")}, CalcolaPin(9));
    installazione(4, {Codice(1, "66")}, CalcolaPin(9));
    auto w = apri<frmRicCodice>();
    ASSERT_TRUE(w->txtPin->isVisible());
    const struct {
        const char* codice;
        const char* pin;
        QList<int32_t> elencate;
        int senza, questo, altri;
    } casi[] = {
        {"55", "1234", {1, 2}, 1, 1, 1},
        {"55", "", {1}, 1, 0, 2},   // an empty box is the PIN 0
        {"66", "1234", {}, 0, 0, 1},  // only another PIN: nothing to browse
        {"66", "9", {4}, 0, 1, 0},
    };
    // For code 55 with PIN 1234: installation 1 has no PIN, 2 has this PIN and 3 has another, so
    // only 1 and 2 are listed. An empty PIN lists only 1 and counts both 2 and 3 under other PINs.
    for (const auto& caso : casi) {
        SCOPED_TRACE(std::string(caso.codice) + "/" + caso.pin);
        cerca(w, caso.codice, {}, caso.pin);
        // The PIN box masks each typed character with an asterisk.
        EXPECT_EQ(w->txtPin->displayText(), QString(int(strlen(caso.pin)), '*'));
        EXPECT_EQ(elencate(), caso.elencate);
        EXPECT_EQ(w->lblInstallazioni->text(), "INSTALLAZIONI TROVATE (senza PIN): " + QString::number(caso.senza));
        EXPECT_EQ(w->lblInst2->text(), "INSTALLAZIONI TROVATE (con questo PIN): " + QString::number(caso.questo));
        EXPECT_EQ(w->lblInst3->text(), "INSTALLAZIONI TROVATE (con altri PIN): " + QString::number(caso.altri));
        EXPECT_EQ(w->cmdVisualizza->isEnabled(), !caso.elencate.isEmpty());
    }
    // Pending events run first so that TestiTagliati sees the labels at their final size.
    QCoreApplication::processEvents();
    EXPECT_EQ(TestiTagliati(w), QStringList());  // the longest counts fit
    w->Unload();
}

TEST_F(Ricerca, ACodeFileMissingOrDamagedIsSkippedAndNamedAtTheEnd)
{
    installazione(1, {Codice(1, "55")});
    // Installation 2 has no code file at all, and installation 4 has a file that is not a
    // database. Both are skipped and named together, in ID order, in one box after the scan.
    aggiungiInstallazione(2, "Senza file", 2);
    aggiungiInstallazione(4, "Danneggiato", 2);
    DataFolder::write(dati.archivi(NomeDatiInstallazione(4)), "non un database");
    installazione(5, {Codice(1, "55")});
    auto w = apri<frmRicCodice>();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "Codici non letti (file mancante o danneggiato) delle installazioni: 2, 4");
    cerca(w, "55");
    EXPECT_EQ(elencate(), QList<int32_t>({1, 5}));
    EXPECT_EQ(w->lblInstallazioni->text(), "INSTALLAZIONI TROVATE: 2");
    EXPECT_FALSE(QFile::exists(dati.archivi(NomeDatiInstallazione(2))));  // nothing created
    w->Unload();
}

// A code file another program holds is neither missing nor damaged: it is named apart, in the
// user's language, and a search once it is released finds its codes.
TEST_F(Ricerca, ACodeFileHeldByAnotherProgramIsNamedApartAndFoundOnceReleased)
{
    // Language 4 gives the German texts below.
    ScegliLingua(4);
    installazione(1, {Codice(1, "55")});
    installazione(3, {Codice(1, "55")});
    aggiungiInstallazione(4, "Beschädigt", 2);
    DataFolder::write(dati.archivi(NomeDatiInstallazione(4)), "kein Datenbank");
    AttesaBreve attesa(200);
    auto w = apri<frmRicCodice>();
    {
        // While FileTenuto holds installation 3's file, the box names that installation on its own
        // line after the damaged one, and only installation 1 is listed.
        FileTenuto tenuto(dati.archivi(NomeDatiInstallazione(3)));
        ASSERT_TRUE(tenuto.tiene()) << tenuto.errore().toStdString();
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, "Codes nicht gelesen (Datei fehlt oder beschädigt) der Installationen: 4\r\n"
                                      "Codes nicht gelesen (Datei von einem anderen Programm verwendet: später erneut "
                                      "versuchen) der Installationen: 3");
        cerca(w, "55");
        EXPECT_EQ(elencate(), QList<int32_t>({1}));
    }
    // Once the file is released, the same search names only installation 4 and finds installation
    // 3 again.
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK);
    cerca(w, "55");
    EXPECT_EQ(script.shown().at(0).text, "Codes nicht gelesen (Datei fehlt oder beschädigt) der Installationen: 4");
    EXPECT_EQ(elencate(), QList<int32_t>({1, 3}));
    w->Unload();
}

TEST_F(Ricerca, AnEmptyArchiveSaysSoAndLeavesTheInstallersLabelEmpty)
{
    codiciManutentori({Codice(1, "777")});
    // A stale row in RICERCA that the search must clear.
    DbInstall->execute("INSERT INTO RICERCA (ID) VALUES (99)");
    auto w = apri<frmRicCodice>();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "Nessuna installazione catalogata");
    // With no installation catalogued the box appears, and the installers' label stays empty even
    // though 777 is in that list.
    cerca(w, "777");
    EXPECT_EQ(elencate(), QList<int32_t>());
    EXPECT_EQ(w->lblManutentori->text(), "");
    w->Unload();
}

TEST_F(Ricerca, WhileAScanRunsNoOtherSearchStartsAndAnnullaStopsIt)
{
    for (int32_t id = 1; id <= 5; ++id)
        installazione(id, {Codice(1, "55")});
    auto codice = apri<frmRicCodice>();
    auto testi = apri<frmRicGlb>();
    auto sostituito = apri<frmRicCodSost>();
    bool okDisabilitati = false;
    // Inside the scan, once the first installation has been read.
    QObject::connect(codice->PrgbarRic, &QProgressBar::valueChanged, codice, [&](int letti) {
        if (letti != 1)
            return;
        okDisabilitati = !codice->cmdOk->isEnabled() && !testi->cmdOk->isEnabled() && !sostituito->cmdOk->isEnabled();
        // Typing into the replaced-code window and pressing its OK checks that no second search
        // can start.
        QTest::keyClicks(sostituito->txtCodice, "55");
        sostituito->cmdOk->click();  // refused: its OK is disabled
        codice->cmdAnnulla->click();
    });
    cerca(codice, "55");
    EXPECT_TRUE(okDisabilitati);
    EXPECT_EQ(elencate(), QList<int32_t>{1});  // the scan stopped after the first installation
    // Cancelling unloads the code window, which may also delete it, so a null guarded pointer
    // passes as well.
    EXPECT_TRUE(codice.isNull() || !codice->isLoaded());
    // The empty label shows that the replaced-code search never ran.
    EXPECT_EQ(sostituito->lblInstallazioni->text(), "");
    EXPECT_TRUE(testi->cmdOk->isEnabled());
    EXPECT_TRUE(sostituito->cmdOk->isEnabled());
    testi->Unload();
    sostituito->Unload();
}

// The files are read by helper processes beside the program; without the helper the workers read
// them themselves, and the worker of a helper that ends reads the file it was on itself. Either way
// each file gets its own answer, in the order of the files.
TEST_F(Ricerca, TheScanAnswersEveryFileInOrderWithOrWithoutItsHelperProcesses)
{
    installazione(1, {Codice(1, "55")});
    installazione(2, {Codice(1, "56")});
    DataFolder::write(dati.archivi(NomeDatiInstallazione(3)), "non un database");
    installazione(5, {Codice(1, "55"), Codice(2, "55")});
    QStringList percorsi;
    // The paths cover a match, a non-match, a damaged file, a missing file for installation 4, and
    // a file with two matching rows. Installations 2 and 1 repeat, and each repeat is answered
    // again in its own place.
    for (const int32_t id : {1, 2, 3, 4, 5, 2, 1})
        percorsi << dati.archivi(NomeDatiInstallazione(id));
    // A missing file and a damaged file both come back as Illeggibile.
    const QList<EsitoFile> attesi = {EsitoFile::Trovato,     EsitoFile::Assente, EsitoFile::Illeggibile,
                                     EsitoFile::Illeggibile, EsitoFile::Trovato, EsitoFile::Assente,
                                     EsitoFile::Trovato};
    // The real helper must sit beside the test program for the first two cases to use it.
    ASSERT_TRUE(QFile::exists(QCoreApplication::applicationDirPath() + "/quorix-aiutante"));
    QTemporaryDir senzaHelper, helperCheFinisce;
    // A shell script under the helper's name that exits at once, made readable and executable for
    // its owner.
    DataFolder::write(helperCheFinisce.filePath("quorix-aiutante"), "#!/bin/sh\nexit 0\n");
    QFile(helperCheFinisce.filePath("quorix-aiutante")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const struct {
        const char* come;
        QString cartellaProgramma;
        int lavoratori;
        QList<EsitoFile> esiti;
    } casi[] = {
        {"one helper", {}, 1, attesi},
        {"one helper per core", {}, 0, attesi},
        {"no helper beside the program", senzaHelper.path(), 3, attesi},
        {"a helper that ends at once: its worker reads the files itself", helperCheFinisce.path(), 1, attesi},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.come);
        // An empty folder is the case that uses the real helper beside the program. The other
        // cases point to a folder with no helper, or to one holding the script that exits.
        os::setProgramFolder(caso.cartellaProgramma);
        // The scan is built over all the paths at once, and Esito(i) gives the answer for path i.
        ScansioneCodici scansione(percorsi, {0, "55", {}}, caso.lavoratori);
        QList<EsitoFile> esiti;
        for (int i = 0; i < percorsi.size(); ++i)
            esiti << scansione.Esito(i);
        EXPECT_EQ(esiti, caso.esiti);
    }
    // Reset so that later tests find the real helper.
    os::setProgramFolder({});
    EXPECT_FALSE(QFile::exists(dati.archivi(NomeDatiInstallazione(4))));  // nothing created
}

// The helper processes compare a user's text as the program does: in any letter case of any alphabet.
TEST_F(Ricerca, HelpersMatchAUsersTextInAnyLetterCaseAsTheProgramDoes)
{
    installazione(1, {Utente(1, "Rossi", "ÉLODIE", "")});
    installazione(2, {Utente(1, "Rossi", "Elodie", "")});
    const QStringList percorsi{dati.archivi(NomeDatiInstallazione(1)), dati.archivi(NomeDatiInstallazione(2))};
    QTemporaryDir senzaHelper;
    for (const QString& cartella : {QString(), senzaHelper.path()}) {
        SCOPED_TRACE(cartella.isEmpty() ? "helper" : "no helper");
        os::setProgramFolder(cartella);
        // The search is for élodie in NomeUte only. The upper-case ÉLODIE must match and the
        // unaccented Elodie must not, whether or not a helper does the reading.
        ScansioneCodici scansione(percorsi, {2, "élodie", {"NomeUte"}}, 1);
        EXPECT_EQ(scansione.Esito(0), EsitoFile::Trovato);
        EXPECT_EQ(scansione.Esito(1), EsitoFile::Assente);
    }
    os::setProgramFolder({});
}
