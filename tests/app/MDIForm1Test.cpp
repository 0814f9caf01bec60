#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "app/MDIForm1.h"
#include "archive/frmDownLoad.h"
#include "archive/frmLstInstall.h"
#include "transfer/frmImpData.h"
#include "core/Setup.h"
#include "core/frmInfo.h"
#include "core/frmLingua.h"
#include "installers/frmManutenzione.h"
#include "link/frmProgress.h"
#include "link/Trasferimento.h"
#include "link/frmImpCom.h"
#include "platform/Causa.h"
#include "platform/dao/Dao.h"
#include "platform/os/Documents.h"
#include "platform/os/Files.h"
#include "platform/os/Folders.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/DataFolder.h"
#include "tests/support/DiscoPieno.h"
#include "transfer/frmDatiPalm.h"
#include "view/frmVisual.h"
#include "tests/support/FakeXdgMime.h"
#include "tests/support/FileTenuto.h"
#include "tests/support/ProgrammaAvviato.h"
#include "tests/support/QtPrint.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QProgressBar>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A program started once before, in Italian: no language window at this start.
class Programma : public ::testing::Test {
protected:
    void SetUp() override
    {
        programma.primoAvvio();
        ASSERT_TRUE(programma.terminato());
    }
    MDIForm1* principale() { return programma.principale(); }
    void aggiungiInstallazione(int id, const QString& dataMod)
    {
        DbInstall->execute("INSERT INTO Installazioni (ID, Nome, DataMod, Manut) VALUES (?, 'Verdi', ?, ' ')",
                           {id, dataMod});
    }
    QString manut(int id) { return DbInstall->scalar("SELECT Manut FROM Installazioni WHERE ID = ?", {id}).toString(); }
    // Files enough for a backup copy that lasts well beyond the moments a test closes at.
    void moltiFile()
    {
        QDir().mkpath(programma.dati("Old"));
        for (int id = 1; id <= 2000; ++id)
            DataFolder::write(programma.dati(QStringLiteral("Old/Dati%1.pgm").arg(id)), "old copy");
    }
    // The progress window on screen; none before it shows.
    static frmProgress* progressoVisibile()
    {
        for (QWidget* finestra : QApplication::allWidgets())
            if (auto* progresso = qobject_cast<frmProgress*>(finestra); progresso && progresso->isVisible())
                return progresso;
        return nullptr;
    }
    // The files the backup copy has copied, as its progress window shows them; -1 before it shows.
    static int fileCopiati()
    {
        const frmProgress* progresso = progressoVisibile();
        return progresso ? progresso->BarCom->value() : -1;
    }
    // Every file below `cartella`, relative to it.
    static QStringList fileIn(const QString& cartella)
    {
        QStringList trovati;
        for (QDirIterator it(cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            trovati << QDir(cartella).relativeFilePath(it.next());
        trovati.sort();
        return trovati;
    }
    // What the backup copy copies: the data folder without the running program's lock file.
    QStringList daCopiare() const
    {
        QStringList dati = fileIn(programma.dati());
        dati.removeAll(FileBloccoDati);
        return dati;
    }

    ProgrammaAvviato programma;
};

}  // namespace

TEST_F(Programma, MenusAndStatusBarAsAtStart)
{
    programma.avvia();
    EXPECT_EQ(principale()->windowTitle(), "Interfaccia di comunicazione per Quorix - V4.00");
    QStringList menu;
    for (QAction* voce : principale()->menuBar()->actions())
        menu << voce->text();
    EXPECT_EQ(menu, (QStringList{"&File", "&Installazioni", "&Dati_Palmare", "&Strumenti", "&?"}));
    QStringList strumenti;
    for (QAction* voce : principale()->mnuStrumenti->actions())
        strumenti << (voce->isSeparator() ? QStringLiteral("-") : voce->text());
    EXPECT_EQ(strumenti, (QStringList{"&Campi Obbligatori", "&Impostazioni Seriale", "-", "&Setup Manutenzione",
                                      "Lista Manu&tentori", "-", "&Lingua", "-", "&Abilitazione Password Principale",
                                      "Abilitazione Password Data&base"}));
    EXPECT_EQ(principale()->Pannello1->text(), "Lunedì, 02 Marzo 2026");
    EXPECT_EQ(principale()->Pannello2->text(), "09:30");
    EXPECT_TRUE(principale()->tmrDateTime.isEnabled());
    EXPECT_EQ(principale()->tmrDateTime.interval(), 1000);
}

TEST_F(Programma, ClockRunsTheScanOnceWhenTheDateChanges)
{
    ScriviSetup("GIORNI", "GIORNI=10");
    AttesaBreve attesa;  // for the archive the start opens
    programma.avvia();
    aggiungiInstallazione(1, "01-02-2026");
    MDIForm1* finestra = principale();

    programma.orologio.set(QDate(2026, 3, 2), QTime(9, 31));
    finestra->tmrDateTime.fire();
    EXPECT_EQ(finestra->Pannello2->text(), "09:31");
    EXPECT_EQ(manut(1), " ");  // same date: no scan

    programma.orologio.set(QDate(2026, 3, 3), QTime(0, 0));
    finestra->tmrDateTime.fire();
    EXPECT_EQ(finestra->Pannello1->text(), "Martedì, 03 Marzo 2026");
    EXPECT_EQ(manut(1), "X");
    EXPECT_TRUE(finestra->tmrDateTime.isEnabled());

    DbInstall->execute("UPDATE Installazioni SET Manut = ' '");
    finestra->tmrDateTime.fire();
    EXPECT_EQ(manut(1), " ");  // exactly one tick ran the scan

    ImpostaLingua(2);  // the date text changes with the language: one more scan
    finestra->tmrDateTime.fire();
    EXPECT_EQ(finestra->Pannello1->text(), "Tuesday, 03 March 2026");
    EXPECT_EQ(manut(1), "X");

    // A scan kept from the archive past the wait by another program's write is left, in silence,
    // to the next change of date: the marks stay as they were and the clock runs on.
    DbInstall->execute("UPDATE Installazioni SET Manut = ' '");
    {
        FileTenuto shell(programma.dati("Archivi/LstInstall.pgm"), "UPDATE Installazioni SET Nome = 'Neri';",
                         FileTenuto::Presa::Scrittura);
        ASSERT_TRUE(shell.tiene()) << shell.errore().toStdString();
        programma.orologio.set(QDate(2026, 3, 4), QTime(0, 0));
        finestra->tmrDateTime.fire();
        EXPECT_EQ(manut(1), " ");
        EXPECT_TRUE(finestra->tmrDateTime.isEnabled());
    }
    programma.orologio.set(QDate(2026, 3, 5), QTime(0, 0));
    finestra->tmrDateTime.fire();
    EXPECT_EQ(manut(1), "X");
}

TEST_F(Programma, MaintenanceNoticeWaitsForTheSerialStartAndNeedsNotiExactlySi)
{
    programma.avvia();
    const struct { const char* noti; bool scaduta, avviato, annuncio, scadutaDopo; } casi[] = {
        {"NOTI=SI", true, true, true, false},   {"NOTI=SI", true, false, false, true},
        {"NOTI=SI", false, true, false, false}, {"NOTI=si", true, true, false, false},
        {"NOTI=NO", true, true, false, false},  {"NOTI= SI ", true, true, true, false},
    };
    for (const auto& c : casi) {
        ScriviSetup("NOTI", c.noti);
        ManutScaduta = c.scaduta;
        AvvioCompletato = c.avviato;
        EXPECT_EQ(AnnunciaManutenzione(), c.annuncio) << c.noti << c.scaduta << c.avviato;
        EXPECT_EQ(ManutScaduta, c.scadutaDopo) << c.noti << c.scaduta << c.avviato;
    }
    ManutScaduta = AvvioCompletato = true;
    principale()->tmrDateTime.fire();  // the clock applies the rule
    EXPECT_FALSE(ManutScaduta);
}

TEST_F(Programma, ExitAsksOnlyWhenAWorkingCopyExists)
{
    programma.avvia();
    {
        ui::MsgBoxScript nessunaDomanda;
        principale()->mnuExit->trigger();
    }
    EXPECT_TRUE(programma.terminato());

    programma.avvia();
    DataFolder::write(PercorsoArchivi("Dati.$$$"), "unsaved");
    DataFolder::write(PercorsoArchivi("Virtuali/Key.$$$"), "unsaved");
    ui::MsgBoxScript script;
    script.expect(ui::Answer::No, "tutte le informazioni non salvate andranno perse!\r\nContinuare ?");
    principale()->mnuExit->trigger();
    EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Question);
    EXPECT_EQ(script.shown().at(0).buttons, ui::Buttons::YesNo);
    EXPECT_FALSE(programma.terminato());
    EXPECT_TRUE(QFileInfo::exists(PercorsoArchivi("Dati.$$$")));

    script.expect(ui::Answer::Yes);
    principale()->mnuExit->trigger();
    EXPECT_TRUE(programma.terminato());
    EXPECT_FALSE(QFileInfo::exists(programma.dati("Archivi/Dati.$$$")));
    EXPECT_FALSE(QFileInfo::exists(programma.dati("Archivi/Virtuali/Key.$$$")));
}

// The editor of a new installation lets events run while it opens and again once the new
// installation's data are given: a close meanwhile asks, the opening ends, then the program closes
// with no window left behind.
TEST_F(Programma, ClosingWhileTheEditorOpensANewInstallationWaitsForTheOpening)
{
    for (const bool datiDati : {false, true}) {
        SCOPED_TRACE(datiDati ? "at the data's OK" : "at the opening");
        programma.avvia();
        frmLstInstall* lista = frmLstInstall::Mostra();
        lista->cmdNewMille->click();
        frmDownLoad* editor = lista->editor();
        ASSERT_TRUE(editor);
        ui::MsgBoxScript script;
        script.expect(ui::Answer::Yes, msgInterrompereOperazione);
        const auto chiudi = [this] { QTimer::singleShot(0, principale(), [this] { principale()->close(); }); };
        if (datiDati) {
            editor->tmrShow.fire();
            frmImpData* dati = FinestreAperte<frmImpData>().value(0);
            ASSERT_TRUE(dati);
            dati->txtNome->setText("Aurora");
            chiudi();
            dati->cmdOk->click();
        } else {
            chiudi();
            editor->tmrShow.fire();
        }
        EXPECT_FALSE(programma.terminato());  // not under the opening
        ASSERT_TRUE(QTest::qWaitFor([this] { return programma.terminato(); }, 5000));
        for (QWidget* finestra : QApplication::topLevelWidgets()) {
            auto* figlia = qobject_cast<ui::ChildWindow*>(finestra);
            EXPECT_FALSE(figlia && figlia->isLoaded()) << finestra->metaObject()->className();
        }
    }
}

// The installers imported into an installation: the import lets events run to its last box, and a
// close asked meanwhile waits for the whole command.
TEST_F(Programma, ClosingDuringAnImportOfTheInstallersWaitsForTheWholeCommand)
{
    programma.avvia();
    aggiungiInstallazione(1, "01-01-2020");
    DbInstall->execute("UPDATE Installazioni SET TipoMem = 2 WHERE ID = 1");
    QFile::copy(programma.dati("Archivi/Dati.pgm"), programma.dati("Archivi/Dati1.pgm"));
    QFile::copy(programma.dati("Archivi/Dati.pgm"), programma.dati("Archivi/DatiMan.pgm"));
    {
        auto db = dao::Database::open(programma.dati("Archivi/DatiMan.pgm"));
        db->execute("INSERT INTO Codici (LocMem, CodTrasm, ChA, ChB, ChC, ChD, CodVirt, CogUte, NomeUte, Note, Contatore, DaAggior, U_Man) "
                    "VALUES (1, '1001', 'X', ' ', ' ', ' ', ' ', 'Rossi', '', '', 0, 0, ' ')");
        db->close();
    }
    frmLstInstall* lista = frmLstInstall::Mostra();
    lista->dbgrdInstall->setCurrentIndex(lista->dbgrdInstall->model()->index(0, 1));
    lista->cmdDownLoad->click();
    frmDownLoad* editor = lista->editor();
    ASSERT_TRUE(editor);
    editor->tmrShow.fire();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::Yes, msgInterrompereOperazione).expect(ui::Answer::OK, msgManutentoriAggiunti);
    QTimer::singleShot(0, principale(), [this] { principale()->close(); });
    editor->cmdImpMan->click();
    EXPECT_FALSE(programma.terminato());  // not under the import
    script.expect(ui::Answer::Yes, msgAnnullaCambiamenti);
    ASSERT_TRUE(QTest::qWaitFor([this] { return programma.terminato(); }, 5000));
}

// The operation ends while its close question is on screen: Yes closes at once, since nothing is
// left to wait for; No drops the close. Neither is kept for a later, unrelated operation's end.
TEST_F(Programma, CloseAnsweredAfterTheOperationEndedIsCarriedOutOrDroppedNeverKept)
{
    for (const ui::Answer risposta : {ui::Answer::No, ui::Answer::Yes}) {
        SCOPED_TRACE(risposta == ui::Answer::Yes ? "Yes" : "No");
        programma.avvia();
        std::optional<TrasferimentoInCorso> operazione(std::in_place);
        ui::MsgBoxScript script;
        script.expect(risposta, msgInterrompereOperazione).whileOpen([&] { operazione.reset(); });
        programma.chiudi();
        script.verify();
        EXPECT_EQ(programma.terminato(), risposta == ui::Answer::Yes);
        if (programma.terminato())
            continue;
        { TrasferimentoInCorso copiaDiBackup; }  // a later operation begins and ends
        QTest::qWait(0);
        EXPECT_FALSE(programma.terminato());
        programma.chiudi();
        EXPECT_TRUE(programma.terminato());
    }
}

TEST_F(Programma, CloseBoxNeverAsksTheExitQuestion)
{
    programma.avvia();
    DataFolder::write(PercorsoArchivi("Dati.$$$"), "unsaved");
    ui::MsgBoxScript nessunaDomanda;
    programma.chiudi();
    EXPECT_TRUE(programma.terminato());
}

TEST_F(Programma, LanguageChoiceRecaptionsTheMainWindowAtOnce)
{
    programma.avvia();
    principale()->mnuLingua->trigger();
    auto* lingua = FinestreAperte<frmLingua>().value(0);
    ASSERT_NE(lingua, nullptr);
    EXPECT_TRUE(lingua->optLingua[0]->isChecked());
    EXPECT_FALSE(lingua->cmdAnnulla->isHidden());
    EXPECT_EQ(lingua->optLingua[2]->text(), "Français");
    principale()->mnuLingua->trigger();  // already open: no second window
    EXPECT_EQ(FinestreAperte<frmLingua>().size(), 1);

    lingua->optLingua[3]->click();
    lingua->cmdOk->click();
    EXPECT_EQ(LeggiSetup("LINGUA"), "4");
    EXPECT_EQ(Lingua, 4);
    EXPECT_EQ(principale()->mnuHelp->title(), "&?");
    EXPECT_EQ(principale()->mnuExit->text(), "&Beenden");
    EXPECT_EQ(principale()->mnuStrumenti->title(), "&Extras");
    EXPECT_EQ(principale()->windowTitle(), "Kommunikations-Schnittstelle für Quorix - V4.00");
    EXPECT_EQ(programma.caricamentiComunicazione, 2);  // the start's only: a later choice loads nothing

    // Opened again with French stored: cancel changes nothing.
    ScriviSetup("LINGUA", "LINGUA=3");
    principale()->mnuLingua->trigger();
    lingua = FinestreAperte<frmLingua>().value(0);
    ASSERT_NE(lingua, nullptr);
    EXPECT_TRUE(lingua->optLingua[2]->isChecked());
    lingua->cmdAnnulla->click();
    EXPECT_EQ(Lingua, 4);
    EXPECT_EQ(principale()->mnuExit->text(), "&Beenden");
}

TEST_F(Programma, BackupCopiesTheDataFolderWithItsOpenDatabases)
{
    programma.avvia();
    aggiungiInstallazione(5, "01-03-2026");  // in the open main archive
    TempDir destinazione;
    DataFolder::write(destinazione.file("Setup.ini"), "older copy");
    DataFolder::write(destinazione.file("altro.txt"), "not ours");

    ui::MsgBoxScript script;
    script.expectFolder(destinazione.path(), "Selezionare la certella dove salvare la copia di backup");
    script.expect(ui::Answer::OK, "Copia di Backup eseguita!");
    principale()->mnuBackup->trigger();
    script.verify();
    EXPECT_TRUE(QFileInfo(script.shown().at(0).defaultText).isDir()) << "the chooser starts in a folder that exists";
    EXPECT_EQ(script.shown().at(1).icon, ui::Icon::Information);
    EXPECT_EQ(DataFolder::read(destinazione.file("Setup.ini")), DataFolder::read(programma.dati("Setup.ini")));
    EXPECT_EQ(DataFolder::read(destinazione.file("altro.txt")), "not ours");
    EXPECT_TRUE(QFileInfo::exists(destinazione.file("Archivi/Virtuali/LstVirt.pgm")));
    EXPECT_TRUE(QFileInfo::exists(destinazione.file("Backup/LstInstall.pgm")));
    auto copia = dao::Database::open(destinazione.file("Archivi/LstInstall.pgm"));
    EXPECT_EQ(copia->scalar("SELECT Nome FROM Installazioni WHERE ID = 5").toString(), "Verdi");
    EXPECT_FALSE(DbInstall->isClosed());  // the program goes on with its archive open

    // Cancelling the folder choice does nothing.
    script.expectFolder(QString());
    principale()->mnuBackup->trigger();
    script.verify();
    EXPECT_EQ(script.shown().size(), 3u);
}

// A large data folder takes a while: the copy runs in a progress window, the main window stays
// alive, and its close asks whether to stop; No lets the copy run to its end.
TEST_F(Programma, BackupShowsItsProgressAndGoesOnWhenTheCloseIsAnsweredNo)
{
    programma.avvia();
    TempDir destinazione;
    QString titolo;
    bool secondaCopiaPossibile = true;
    QTimer::singleShot(0, principale(), [&] {
        if (const auto aperti = FinestreAperte<frmProgress>(); !aperti.isEmpty())
            titolo = aperti.first()->windowTitle();
        secondaCopiaPossibile = principale()->mnuBackup->isEnabled();
        principale()->close();
    });
    ui::MsgBoxScript script;
    script.expectFolder(destinazione.path())
        .expect(ui::Answer::No, "interrompere l'operazione in corso")
        .expect(ui::Answer::OK, "Copia di Backup eseguita!");
    principale()->mnuBackup->trigger();
    script.verify();
    EXPECT_EQ(titolo, "Copia di Backup");
    EXPECT_FALSE(secondaCopiaPossibile);
    EXPECT_TRUE(FinestreAperte<frmProgress>().isEmpty());
    EXPECT_EQ(DataFolder::read(destinazione.file("Setup.ini")), DataFolder::read(programma.dati("Setup.ini")));
    EXPECT_TRUE(dao::Database::open(destinazione.file("Archivi/LstInstall.pgm")));
    QCoreApplication::processEvents();
    ASSERT_FALSE(programma.terminato());
    EXPECT_TRUE(principale()->mnuBackup->isEnabled());
}

// A backup disk that fills up while the open list of installations is copied: the box says, in
// the user's language, that the backup copy was not made because the disk is full, and that the
// earlier copy in the backup folder is unchanged; no file of that folder is named as if it were
// faulty. The earlier copy stays as it was.
TEST_F(Programma, AFullBackupDiskSaysTheCopyWasNotMadeAndTheEarlierCopyIsUnchanged)
{
    programma.avvia();
    ScegliLingua(4);
    DbInstall->execute("INSERT INTO Installazioni (ID, Nome, DataMod, Manut) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                       "SELECT i + 1 FROM n WHERE i < 2000) SELECT i, 'Verdi', '01-03-2026', ' ' FROM n");
    const qint64 lista = QFileInfo(programma.dati("Archivi/LstInstall.pgm")).size();
    TempDir destinazione;
    DataFolder::write(destinazione.file("Setup.ini"), "earlier copy");
    ui::MsgBoxScript script;
    script.expectFolder(destinazione.path()).expect(ui::Answer::OK, msgCopiaBackupNonFatta.arg(msgCausaDiscoPieno));
    {
        LimiteDimensioneFile disco(rlim_t(lista / 2));
        principale()->mnuBackup->trigger();
    }
    script.verify();
    const QString testo = script.shown().at(1).text;
    EXPECT_TRUE(testo.startsWith("Die Backup-Kopie wurde nicht erstellt: der Datenträger ist voll")) << testo.toStdString();
    EXPECT_TRUE(testo.endsWith("\r\nDie frühere Kopie in '" + destinazione.path() + "' ist unverändert.")) << testo.toStdString();
    EXPECT_FALSE(testo.contains("LstInstall.pgm")) << testo.toStdString();
    EXPECT_EQ(fileIn(destinazione.path()), QStringList{"Setup.ini"});
    EXPECT_EQ(DataFolder::read(destinazione.file("Setup.ini")), "earlier copy");
}

// The view of an installation, open on its working copy, closed during the backup copy: the copy
// runs to its end without the working copy, which is nobody's backup.
TEST_F(Programma, AViewClosedDuringTheBackupCopyLeavesTheCopyWhole)
{
    programma.avvia();
    aggiungiInstallazione(5, "01-03-2026");
    os::copyFile(programma.dati("Archivi/Dati.pgm"), programma.dati("Archivi/Dati5.pgm"));
    frmVisual::Collega();  // as the program's main does
    frmLstInstall* lista = frmLstInstall::Mostra();
    lista->dbgrdInstall->setCurrentIndex(lista->dbgrdInstall->model()->index(0, 1));
    lista->cmdVisual->click();
    auto* vista = qobject_cast<frmVisual*>(lista->vista());
    ASSERT_NE(vista, nullptr);
    vista->tmrLoad.fire();
    ASSERT_TRUE(QFileInfo::exists(programma.dati("Archivi/Dati.$$$")));
    QTimer::singleShot(0, vista, [vista] { vista->cmdChiudi->click(); });
    TempDir destinazione;
    ui::MsgBoxScript script;
    script.expectFolder(destinazione.path()).expect(ui::Answer::OK, "Copia di Backup eseguita!");
    principale()->mnuBackup->trigger();
    script.verify();
    EXPECT_FALSE(QFileInfo::exists(programma.dati("Archivi/Dati.$$$")));
    EXPECT_EQ(fileIn(destinazione.path()), daCopiare());
}

// The main window closed as the copy of a large data folder begins, after its first file and
// halfway: the close asks, Yes stops the copy at its next file and the program closes; the folder
// keeps its earlier copy as it was, with nothing of the stopped one.
TEST_F(Programma, TheMainWindowClosedDuringTheBackupCopyStopsItAtYes)
{
    TempDir destinazione;
    DataFolder::write(destinazione.file("Setup.ini"), "earlier copy");
    for (const int copiati : {0, 1, 1000}) {
        programma.avvia();
        if (copiati == 0)
            moltiFile();
        QTimer chiusura;  // looks at the copy's bar at every turn of the events
        QObject::connect(&chiusura, &QTimer::timeout, principale(), [&] {
            if (fileCopiati() >= copiati) {
                chiusura.stop();
                principale()->close();
            }
        });
        chiusura.start(0);
        ui::MsgBoxScript script;
        script.expectFolder(destinazione.path()).expect(ui::Answer::Yes, "interrompere l'operazione in corso");
        principale()->mnuBackup->trigger();
        script.verify();
        EXPECT_TRUE(QTest::qWaitFor([&] { return programma.terminato(); }, 5000)) << copiati;
        EXPECT_EQ(fileIn(destinazione.path()), QStringList{"Setup.ini"}) << copiati;
        EXPECT_EQ(DataFolder::read(destinazione.file("Setup.ini")), "earlier copy") << copiati;
    }
}

// Enter in the folder chooser with the main window's close right behind it: the copy is already
// under way for the close, which asks; Yes copies nothing and closes, No lets the whole copy run.
TEST_F(Programma, TheMainWindowClosedAsTheBackupFolderIsChosen)
{
    for (const ui::Answer risposta : {ui::Answer::No, ui::Answer::Yes}) {
        programma.avvia();
        TempDir destinazione;
        ui::MsgBoxScript script;
        script.expectFolder(destinazione.path()).whileOpen([this] { principale()->close(); });
        script.expect(risposta, "interrompere l'operazione in corso");
        if (risposta == ui::Answer::No)
            script.expect(ui::Answer::OK, "Copia di Backup eseguita!");
        principale()->mnuBackup->trigger();
        script.verify();
        if (risposta == ui::Answer::No) {
            EXPECT_FALSE(programma.terminato());
            EXPECT_EQ(fileIn(destinazione.path()), daCopiare());
            programma.chiudi();
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return programma.terminato(); }, 5000));
            EXPECT_EQ(fileIn(destinazione.path()), QStringList{});
        }
    }
}

TEST_F(Programma, BackupRefusesAFolderInsideTheDataFolder)
{
    programma.avvia();
    for (const QString& dentro : {programma.dati(), programma.dati("Backup"), programma.dati("Old/../Backup/")}) {
        ui::MsgBoxScript script;
        script.expectFolder(dentro);
        script.expect(ui::Answer::OK, "' e non può contenerne una copia. Scegliere una cartella fuori da essa.");
        principale()->mnuBackup->trigger();
        script.verify();
        EXPECT_EQ(script.shown().at(1).icon, ui::Icon::None);
        EXPECT_FALSE(QFileInfo::exists(programma.dati("Backup/Archivi"))) << dentro.toStdString();
    }
}

// What the copy may not copy is left out, never opened, and named in the box that ends the copy,
// in the user's words, while the rest is copied: a link to nothing, a named pipe (which would hold
// the copy forever), a socket, a link to a device (which would fill the backup disk: here a small
// one), a link into the backup folder (which would nest the earlier copy in the new one), and a
// folder or a file whose permissions keep the program out (as the system refuses it), named by a
// link too.
TEST_F(Programma, BackupLeavesOutAndNamesWhatItMayNotCopy)
{
    programma.avvia();
    TempDir destinazione, esterna;
    QDir().mkpath(esterna.file("Privata"));
    DataFolder::write(esterna.file("Privata/Foto.jpg"), "photo");
    QDir().mkpath(esterna.file("Cartella"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(esterna.file("Cartella/Tubo")).constData(), 0600), 0);
    const auto collega = [&](const QString& bersaglio, const QString& nome) {
        return [=, this] { ASSERT_TRUE(QFile::link(bersaglio, programma.dati(nome))); };
    };
    const QString nonFile = "non è un file né una cartella, ma una pipe, un socket o un dispositivo";
    const QString negato = platform::CausaSistema(EACCES);
    const struct {
        const char* caso;
        std::function<void()> crea;
        QString voce;       // in the data folder: what the copy leaves out
        QString rifiutato;  // what the system refuses to let the program read
        QString causa;      // said after the entry's name
    } casi[] = {
        {"a link to nothing", collega(programma.dati("Sparito"), "Vecchio"), "Vecchio", {},
         "collegamento a '" + programma.dati("Sparito") + "', che non esiste"},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(programma.dati("Tubo")).constData(), 0600), 0); },
         "Tubo", {}, nonFile},
        {"a socket",
         [&] {
             sockaddr_un indirizzo{.sun_family = AF_UNIX, .sun_path = {}};
             const QByteArray percorso = QFile::encodeName(programma.dati("Presa"));
             ASSERT_LT(size_t(percorso.size()), sizeof indirizzo.sun_path);
             std::copy(percorso.cbegin(), percorso.cend(), indirizzo.sun_path);
             const int presa = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_EQ(::bind(presa, reinterpret_cast<sockaddr*>(&indirizzo), sizeof indirizzo), 0);
             ::close(presa);
         },
         "Presa", {}, nonFile},
        {"a link to a device", collega("/dev/zero", "Zero"), "Zero", {}, "collegamento a '/dev/zero': " + nonFile},
        {"a link into the backup folder", collega(destinazione.file("Archivi"), "Archivi/Precedenti"), "Archivi/Precedenti", {},
         "collegamento a '" + destinazione.file("Archivi") + "': è nella cartella di backup"},
        {"a pipe in a folder a link names", collega(esterna.file("Cartella"), "Esterna"), "Esterna/Tubo", {}, nonFile},
        {"a folder the program may not read",
         [&] {
             QDir().mkpath(programma.dati("Privata"));
             DataFolder::write(programma.dati("Privata/Foto.jpg"), "photo");
         },
         "Privata", programma.dati("Privata"), negato},
        {"a file the program may not read", [&] { DataFolder::write(programma.dati("Segreto.txt"), "secret"); }, "Segreto.txt",
         programma.dati("Segreto.txt"), negato},
        {"a link to a folder the program may not read", collega(esterna.file("Privata"), "Foto"), "Foto", esterna.file("Privata"),
         "collegamento a '" + esterna.file("Privata") + "': " + negato},
    };
    const LimiteDimensioneFile disco(64 << 20);
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        c.crea();
        os::setFileGuard([&](const QString& percorso) {
            if (percorso == c.rifiutato)
                os::failWithSystemError(percorso, EACCES);
        });
        ui::MsgBoxScript script;
        script.expectFolder(destinazione.path()).expect(ui::Answer::OK);
        principale()->mnuBackup->trigger();
        script.verify();
        dao::guardFileOperations();
        EXPECT_EQ(script.shown().at(1).text.toStdString(),
                  ("Copia di Backup eseguita, ma questi elementi non sono stati copiati:\r\n'" + programma.dati(c.voce) + "': " + c.causa)
                      .toStdString());
        EXPECT_EQ(script.shown().at(1).icon, ui::Icon::Exclamation);
        EXPECT_FALSE(QFileInfo::exists(destinazione.file(c.voce)));
        EXPECT_FALSE(QFileInfo(destinazione.file(c.voce)).isSymLink());
        EXPECT_EQ(DataFolder::read(destinazione.file("Setup.ini")), DataFolder::read(programma.dati("Setup.ini")));
        EXPECT_TRUE(dao::Database::open(destinazione.file("Archivi/LstInstall.pgm")));
        const QString voce = programma.dati(c.voce.section('/', 0, 0));
        QFileInfo(voce).isDir() && !QFileInfo(voce).isSymLink() ? QDir(voce).removeRecursively() : QFile::remove(voce);
    }
}

// A long list of what was left out (a link to /dev names every device) keeps the box within the
// screen: its first 20 entries, then how many more.
TEST_F(Programma, BackupNamesTheFirstTwentyLeftOutAndHowManyMore)
{
    programma.avvia();
    QDir().mkpath(programma.dati("Tubi"));
    QStringList righe{"Copia di Backup eseguita, ma questi elementi non sono stati copiati:"};
    for (int n = 10; n < 35; ++n) {
        const QString tubo = programma.dati(QStringLiteral("Tubi/%1").arg(n));
        ASSERT_EQ(::mkfifo(QFile::encodeName(tubo).constData(), 0600), 0);
        if (n < 30)
            righe << "'" + tubo + "': " + msgNeFileNeCartella;
    }
    righe << "... e altri 5.";
    TempDir destinazione;
    ui::MsgBoxScript script;
    script.expectFolder(destinazione.path()).expect(ui::Answer::OK);
    principale()->mnuBackup->trigger();
    script.verify();
    EXPECT_EQ(script.shown().at(1).text.toStdString(), righe.join("\r\n").toStdString());
}

// The earlier copy in the backup folder is marked incomplete only once a file of it was replaced.
// A first file of the new copy that cannot take its place (a folder of the user's at its name)
// replaced nothing: the box says that the copy was not made and that the earlier copy is
// unchanged, and no mark stays. A copy whole in its place, whose mark alone cannot go, is said as
// made, with the mark to remove.
TEST_F(Programma, BackupMarksTheEarlierCopyIncompleteOnlyOnceAFileOfItWasReplaced)
{
    programma.avvia();
    TempDir destinazione;
    QString primo;  // the first file of the copy to take its place
    os::setDiskObserver([&](os::DiskStep passo, const QString& percorso) {
        if (passo == os::DiskStep::Renamed && primo.isEmpty() && !percorso.contains("/.CopiaBackup.tmp/")
            && !percorso.endsWith("INCOMPLETA.txt"))
            primo = percorso;
    });
    ui::MsgBoxScript script;
    script.expectFolder(destinazione.path()).expect(ui::Answer::OK, "Copia di Backup eseguita!");
    principale()->mnuBackup->trigger();
    script.verify();
    os::setDiskObserver({});
    ASSERT_TRUE(primo.startsWith(destinazione.path() + "/")) << primo.toStdString();
    const QStringList copia = fileIn(destinazione.path());
    for (const QString& f : copia)
        DataFolder::write(destinazione.file(f), "earlier copy of " + f.toUtf8());
    const QString segno = destinazione.file("COPIA DI BACKUP INCOMPLETA.txt");

    QFile::remove(primo);
    QDir().mkpath(primo);
    DataFolder::write(primo + "/Appunti.txt", "the user's");
    script.expectFolder(destinazione.path()).expect(ui::Answer::OK);
    principale()->mnuBackup->trigger();
    script.verify();
    EXPECT_EQ(script.shown().back().text.toStdString(),
              ("La copia di backup non è stata fatta: '" + primo + "': " + TestoCausa(platform::Causa::Cartella) +
               "\r\nLa copia precedente in '" + destinazione.path() + "' è rimasta com'era.")
                  .toStdString());
    EXPECT_FALSE(QFileInfo::exists(segno));
    for (const QString& f : copia) {
        const QString file = destinazione.file(f);
        if (file != primo) {
            EXPECT_EQ(DataFolder::read(file), "earlier copy of " + f.toUtf8()) << f.toStdString();
        }
    }
    QDir(primo).removeRecursively();

    int visto = 0;
    os::setFileGuard([&](const QString& percorso) {
        if (percorso == segno && ++visto == 2)  // made, then removed
            os::failWithSystemError(percorso, EACCES);
    });
    script.expectFolder(destinazione.path()).expect(ui::Answer::OK);
    principale()->mnuBackup->trigger();
    script.verify();
    dao::guardFileOperations();
    EXPECT_EQ(script.shown().back().text.toStdString(),
              ("Copia di Backup eseguita!\r\nLa copia è completa, ma non è stato possibile togliere il file che la dice "
               "incompleta ('" + segno + "': " + platform::CausaSistema(EACCES) + "): toglierlo a mano.")
                  .toStdString());
    EXPECT_EQ(script.shown().back().icon, ui::Icon::Exclamation);
    EXPECT_TRUE(QFileInfo::exists(segno));
    QStringList attesi = daCopiare() << "COPIA DI BACKUP INCOMPLETA.txt";
    attesi.sort();
    EXPECT_EQ(fileIn(destinazione.path()), attesi);
    for (const QString& f : daCopiare())
        EXPECT_NE(DataFolder::read(destinazione.file(f)), "earlier copy of " + f.toUtf8()) << f.toStdString();
}

// The progress window's ANNULLA stops the copy while it reads the data folder (its bar busy) and
// while it copies: Yes leaves the earlier copy as it was, with nothing of the stopped one, and no
// box follows.
TEST_F(Programma, BackupStopsAtAnnullaWhileItReadsAndWhileItCopies)
{
    programma.avvia();
    moltiFile();
    TempDir destinazione;
    DataFolder::write(destinazione.file("Setup.ini"), "earlier copy");
    for (const bool copiando : {false, true}) {
        SCOPED_TRACE(copiando ? "copying" : "reading");
        QTimer annulla;  // looks at the copy's window at every turn of the events
        QObject::connect(&annulla, &QTimer::timeout, principale(), [&] {
            frmProgress* progresso = progressoVisibile();
            if (progresso && (copiando ? progresso->BarCom->value() >= 1 : progresso->BarCom->maximum() == 0)) {
                annulla.stop();
                progresso->cmdAnnulla->click();
            }
        });
        annulla.start(0);
        ui::MsgBoxScript script;
        script.expectFolder(destinazione.path()).expect(ui::Answer::Yes, "interrompere l'operazione in corso");
        principale()->mnuBackup->trigger();
        script.verify();
        EXPECT_FALSE(annulla.isActive());
        EXPECT_EQ(script.shown().size(), 2u);
        EXPECT_EQ(fileIn(destinazione.path()), QStringList{"Setup.ini"});
        EXPECT_EQ(DataFolder::read(destinazione.file("Setup.ini")), "earlier copy");
        EXPECT_TRUE(principale()->mnuBackup->isEnabled());
        EXPECT_FALSE(programma.terminato());
    }
}

TEST_F(Programma, ManualsOpenWithTheDesktopsPdfApplication)
{
    programma.avvia();
    TempDir cartellaProgramma;
    os::setProgramFolder(cartellaProgramma.path());
    QDir(cartellaProgramma.path()).mkpath("Istruzioni");
    DataFolder::write(cartellaProgramma.file("Istruzioni/hbk202.00.pdf"), "%PDF-1.4");
    {
        ui::MsgBoxScript script;  // no PDF application
        script.expect(ui::Answer::OK, "Nessuna versione di 'Acrobat Reader' installata!");
        principale()->mnuIstrSof->trigger();
        script.verify();
        EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Exclamation);
    }
    FakeXdgMime lettore;
    {
        os::TestDocumentOpener apertura;
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, "file non trovato");
        principale()->mnuIstrPgm->trigger();
        script.verify();
        EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Critical);
        principale()->mnuIstrSof->trigger();
        EXPECT_EQ(apertura.opened(), QStringList{cartellaProgramma.file("Istruzioni/hbk202.00.pdf")});
    }
    {
        os::TestDocumentOpener nonParte(false);
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, "Acrobat Reader");
        principale()->mnuIstrSof->trigger();
        script.verify();
    }
    os::setProgramFolder(QString());
}

TEST_F(Programma, AboutBoxShowsTheVersionOnce)
{
    programma.avvia();
    principale()->mnuAbout->trigger();
    principale()->mnuAbout->trigger();
    const auto aperte = FinestreAperte<frmInfo>();
    ASSERT_EQ(aperte.size(), 1);
    EXPECT_EQ(aperte[0]->windowTitle(), "Informazioni");
    EXPECT_EQ(aperte[0]->lblVersione->text(), "Quorix Versione 4.00");
    EXPECT_TRUE(aperte[0]->lblVersione->font().bold());
    aperte[0]->cmdOk->click();
    EXPECT_TRUE(FinestreAperte<frmInfo>().isEmpty());
}

TEST_F(Programma, KeyCheckWithoutAnAnsweringProgrammerSaysSo)
{
    programma.avvia();  // the test loads no transport window: nothing answers
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "Problemi di collegamento con il palmare!");
    principale()->mnuChiaveVirt->trigger();
    script.verify();
    EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Critical);
}

TEST_F(Programma, EntriesThatTalkToTheProgrammerWaitWhileATransferHoldsTheLink)
{
    programma.avvia();
    QAction* const voci[] = {principale()->mnuColPalm, principale()->mnuChiaveVirt, principale()->mnuImpSer};
    {
        TrasferimentoInCorso trasferimento;
        for (QAction* voce : voci)
            EXPECT_FALSE(voce->isEnabled()) << voce->text().toStdString();
        principale()->mnuImpSer->trigger();  // a disabled entry does nothing
        EXPECT_TRUE(FinestreAperte<frmImpCom>().isEmpty());
    }
    for (QAction* voce : voci)
        EXPECT_TRUE(voce->isEnabled()) << voce->text().toStdString();
    principale()->mnuImpSer->trigger();
    EXPECT_EQ(FinestreAperte<frmImpCom>().size(), 1);
}

TEST_F(Programma, MaintenanceSettingsEntryOpensOneWindow)
{
    programma.avvia();
    principale()->mnuManut->trigger();
    principale()->mnuManut->trigger();
    const auto aperte = FinestreAperte<frmManutenzione>();
    ASSERT_EQ(aperte.size(), 1);
    EXPECT_EQ(aperte[0]->txtGiorni->text(), "100");  // the created Setup.ini
    aperte[0]->cmdAnnulla->click();
    EXPECT_TRUE(FinestreAperte<frmManutenzione>().isEmpty());
}

TEST_F(Programma, MemoryWindowEntryOpensOneWindowThatGuardsTheMenus)
{
    programma.avvia();
    principale()->mnuColPalm->trigger();
    principale()->mnuColPalm->trigger();
    EXPECT_EQ(FinestreAperte<frmDatiPalm>().size(), 1);
    EXPECT_FALSE(principale()->mnuInstall->isEnabled());
    EXPECT_FALSE(principale()->mnuLstUMan->isEnabled());
}
