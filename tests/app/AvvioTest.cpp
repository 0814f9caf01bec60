#include "core/Archivi.h"
#include "app/Avvio.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "app/MDIForm1.h"
#include "core/Password.h"
#include "core/Setup.h"
#include "app/Splash.h"
#include "core/frmLingua.h"
#include "core/frmPassProg.h"
#include "installers/AggiornaInstallazioni.h"
#include "platform/Causa.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/printer/Printers.h"
#include "platform/ui/MsgBoxScript.h"
#include "platform/ui/Protetto.h"
#include "tests/support/DataFolder.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/FileTenuto.h"
#include "tests/support/Immutabile.h"
#include "tests/support/ProgrammaAvviato.h"
#include "tests/support/QtPrint.h"
#include "tests/support/SpazioProprio.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>

namespace {

QByteArray setupAtteso(const QString& dirDati, const char* lingua)
{
    const QByteArray riga = "'" + QByteArray(52, '-') + "\r\n";
    return riga + "' SETUP DI CONFIGURAZIONE PER QUORIX\r\n" + riga +
           "COM=1\r\nGIORNI=100\r\nNOTI=SI\r\nLINGUA=" + lingua + "\r\nPRN=-1\r\nDIRLAVORO=" +
           dirDati.toUtf8() + "\r\n";
}

void aggiungiInstallazioni(const QString& archivio, std::initializer_list<int> numeri)
{
    auto db = dao::Database::open(archivio);
    for (int id : numeri)
        db->execute("INSERT INTO Installazioni (ID, Nome, DataMod, Manut) VALUES (?, 'Rossi', '01-03-2026', ' ')",
                    {id});
}

// A first run that ends with installation 3 in the archive and 9 in the number file, both also in
// Backup.
void esecuzioneConUnaInstallazione(ProgrammaAvviato& programma)
{
    programma.avvia();
    aggiungiInstallazioni(PercorsoArchivi("LstInstall.pgm"), {3});
    ScriviIdProg(9);
    programma.chiudi();
    ASSERT_TRUE(programma.terminato());
}

// Leaves a database as a kill in the middle of a change in place leaves it: `cambio` has reached
// part of its pages in the file, whose journal stands beside it.
void cambioInterrotto(const QString& file, const QString& cambio)
{
    const QString giornale = dao::journalOf(file);
    QByteArray lasciato, lasciatoGiornale;
    {
        auto db = dao::Database::open(file);
        db->execute("PRAGMA cache_size = 1");  // the change reaches the file before its end
        db->execute("BEGIN");
        db->execute(cambio);
        lasciato = DataFolder::read(file);
        lasciatoGiornale = DataFolder::read(giornale);
        db->execute("ROLLBACK");
        db->close();
    }
    DataFolder::write(file, lasciato);
    DataFolder::write(giornale, lasciatoGiornale);
}

// How many rows of a database file hold `valore` in `campo`, read from a copy of its bytes alone.
int righeDaSolo(const QString& file, const QString& tabella, const QString& campo, const QString& valore)
{
    const TempDir altrove;
    const QString solo = altrove.file("solo.pgm");
    QFile::copy(file, solo);
    return dao::Database::open(solo)
        ->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(tabella, campo), {valore})
        .toInt();
}

}  // namespace

TEST(Avvio, FirstStartMakesTheDataFolderAsANewUserFindsIt)
{
    ProgrammaAvviato programma;
    programma.avvia();

    EXPECT_EQ(DirDati, programma.dati());
    EXPECT_EQ(QFileInfo(programma.dati()).permissions() & 0x0077, 0);  // the owner's alone
    EXPECT_EQ(DataFolder::read(programma.dati("Setup.ini")), setupAtteso(programma.dati(), "1"));
    for (const char* file : {"Archivi/Instal.pgm", "Archivi/Dati.pgm", "Archivi/LstInstall.pgm", "Archivi/Okdb.inf",
                             "Archivi/Virtuali/LstVirt.pgm", "Backup", "Old"})
        EXPECT_TRUE(QFileInfo::exists(programma.dati(file))) << file;
    EXPECT_EQ(DataFolder::read(programma.dati("Archivi/Dati0.pgm")), QByteArray(10, ' ') + "\r\n");
    EXPECT_EQ(LeggiIdProg(), 1);  // re-created from the empty archive

    // The key list is open, empty, with its four fields.
    ASSERT_TRUE(RsLstVirt);
    EXPECT_EQ(RsLstVirt->recordCount(), 0);
    QStringList campi;
    for (const auto& campo : DbLstVirt->fields("Lista"))
        campi << campo.name;
    EXPECT_EQ(campi, (QStringList{"ID", "Etichetta", "CodInizio", "CodFine"}));
    EXPECT_EQ(DbLstVirt->field("Lista", "Etichetta").size, 16);

    // The language window, in Italian, with no cancel button; the menus are already Italian.
    auto* lingua = FinestreAperte<frmLingua>().value(0);
    ASSERT_NE(lingua, nullptr);
    EXPECT_TRUE(lingua->optLingua[0]->isChecked());
    EXPECT_TRUE(lingua->cmdAnnulla->isHidden());
    EXPECT_EQ(lingua->windowTitle(), "Lingua");
    EXPECT_EQ(programma.principale()->mnuFile->title(), "&File");
    EXPECT_EQ(programma.principale()->windowTitle(), "Interfaccia di comunicazione per Quorix - V4.00");
    EXPECT_EQ(FinestreAperte<frmPassProg>().value(0), nullptr);
    EXPECT_EQ(programma.caricamentiComunicazione, 0);  // the language window loads it when it closes
    EXPECT_TRUE(programma.principale()->mnuStrumenti->isEnabled());

    // Closing it by its close box keeps Italian and loads the transport window.
    EXPECT_TRUE(lingua->closeBox());
    EXPECT_EQ(programma.caricamentiComunicazione, 1);
    EXPECT_EQ(LeggiSetup("LINGUA"), "1");
}

TEST(Avvio, TimersTakeTheSplashToTheMaximisedMainWindow)
{
    ProgrammaAvviato programma;
    Main();
    Splash* splash = Splash::corrente();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(480, 480));
    EXPECT_EQ(splash->tmrSplash.interval(), 2000);
    EXPECT_FALSE(splash->Image1->pixmap().isNull());
    // The event loop runs the two timers: 2000 ms of splash, then the start-up's second half.
    ASSERT_TRUE(QTest::qWaitFor([] { return MDIForm1::istanza() && MDIForm1::istanza()->Pannello1; }, 5000));
    EXPECT_EQ(Splash::corrente(), nullptr);
    EXPECT_TRUE(MDIForm1::istanza()->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(MDIForm1::istanza()->tmrDateTime.isEnabled());
}

TEST(Avvio, SecondStartFindsEverythingAsTheFirstLeftIt)
{
    ProgrammaAvviato programma;
    programma.avvia();
    auto* lingua = FinestreAperte<frmLingua>().value(0);
    lingua->optLingua[1]->click();
    lingua->cmdOk->click();
    EXPECT_EQ(programma.principale()->mnuFile->title(), "&File");
    EXPECT_EQ(programma.principale()->mnuExit->text(), "&Exit");  // English at once
    EXPECT_EQ(programma.caricamentiComunicazione, 1);
    aggiungiInstallazioni(PercorsoArchivi("LstInstall.pgm"), {});
    programma.chiudi();
    ASSERT_TRUE(programma.terminato());
    const QByteArray setup = DataFolder::read(programma.dati("Setup.ini"));
    EXPECT_EQ(setup, setupAtteso(programma.dati(), "2"));
    // The shipped templates are copied again at every start.
    DataFolder::write(programma.dati("Archivi/Instal.pgm"), "altered");

    programma.avvia();
    EXPECT_EQ(FinestreAperte<frmLingua>().value(0), nullptr);
    EXPECT_EQ(programma.principale()->mnuInstall->title(), "&Installation");
    EXPECT_EQ(programma.principale()->windowTitle(), "Communications interface for the Quorix - V4.00");
    EXPECT_EQ(programma.caricamentiComunicazione, 2);  // start-up loads it itself
    EXPECT_EQ(DataFolder::read(programma.dati("Setup.ini")), setup);
    EXPECT_EQ(DataFolder::read(programma.dati("Archivi/Instal.pgm")),
              DataFolder::read(DataFolder::shippedTemplate("Instal.pgm")));
    EXPECT_EQ(DataFolder::read(programma.dati("Archivi/Dati0.pgm")), QByteArray(10, ' ') + "\r\n");
    EXPECT_EQ(LeggiIdProg(), 1);
}

TEST(Avvio, ShutdownDeletesWorkingCopiesAndKeepsBackupCopies)
{
    ProgrammaAvviato programma;
    programma.avvia();
    aggiungiInstallazioni(PercorsoArchivi("LstInstall.pgm"), {4});
    ScriviIdProg(5);
    DataFolder::write(PercorsoArchivi("Dati.$$$"), "copy");
    DataFolder::write(PercorsoArchivi("Virtuali/Key.$$$"), "copy");
    DataFolder::write(PercorsoArchivi("DatiMan.$$$"), "copy");
    programma.chiudi();
    ASSERT_TRUE(programma.terminato());
    EXPECT_FALSE(QFileInfo::exists(programma.dati("Archivi/Dati.$$$")));
    EXPECT_FALSE(QFileInfo::exists(programma.dati("Archivi/Virtuali/Key.$$$")));
    EXPECT_TRUE(QFileInfo::exists(programma.dati("Archivi/DatiMan.$$$")));
    EXPECT_EQ(DataFolder::read(programma.dati("Backup/LstInstall.pgm")),
              DataFolder::read(programma.dati("Archivi/LstInstall.pgm")));
    EXPECT_EQ(DataFolder::read(programma.dati("Backup/Idprog.reg")),
              DataFolder::read(programma.dati("Archivi/Idprog.reg")));
    EXPECT_FALSE(DbInstall || DbLstVirt || RsLstVirt);
}

TEST(Avvio, LostMainArchiveAndNumberFileComeBackFromBackup)
{
    ProgrammaAvviato programma;
    ASSERT_NO_FATAL_FAILURE(esecuzioneConUnaInstallazione(programma));
    os::removeIfPresent(programma.dati("Archivi/LstInstall.pgm"));
    os::removeIfPresent(programma.dati("Archivi/Idprog.reg"));

    ui::MsgBoxScript nessunMessaggio;
    programma.avvia();
    EXPECT_EQ(LeggiIdProg(), 9);
    EXPECT_EQ(DbInstall->scalar("SELECT count(*) FROM Installazioni").toInt(), 1);
}

// A code file, or its Backup copy, whose row was lost counts as a number in use.
TEST(Avvio, NumberFileLostEverywhereIsMadeFromTheArchive)
{
    const struct {
        std::initializer_list<int> installazioni;
        QStringList file;
        int atteso;
    } casi[] = {
        {{3, 7, 12}, {}, 13},
        {{}, {}, 1},
        {{3}, {"Archivi/Dati14.pgm", "Backup/Dati20.pgm", "Backup/Dati.pgm", "Backup/Dati007x.pgm"}, 21},
    };
    for (const auto& caso : casi) {
        ProgrammaAvviato programma;
        programma.avvia();
        aggiungiInstallazioni(PercorsoArchivi("LstInstall.pgm"), caso.installazioni);
        for (const QString& file : caso.file)
            DataFolder::write(programma.dati(file), DataFolder::read(programma.dati("Archivi/Dati.pgm")));
        programma.chiudi();
        ASSERT_TRUE(programma.terminato());
        os::removeIfPresent(programma.dati("Archivi/Idprog.reg"));
        os::removeIfPresent(programma.dati("Backup/Idprog.reg"));
        programma.avvia();
        EXPECT_EQ(LeggiIdProg(), caso.atteso);
    }
}

// What a killed run leaves: working copies with their journals, and the temporary files of copies
// it was making (beside an archive file, a backup, an old copy, a setting). The start and the exit
// delete them and nothing else: the user's own copies beside the program's files stay, whatever
// they are called.
TEST(Avvio, TheStartAndTheExitDeleteTheLeftoversOfAKilledRunAndKeepTheUsersOwnCopies)
{
    const QStringList lasciati{"Archivi/Dati.$$$", "Archivi/Dati.$$$-journal", "Archivi/Virtuali/Key.$$$",
                               "Archivi/Virtuali/Key.$$$-journal", "Archivi/Dati3.pgm.quorix-tmp.kQzRtw",
                               "Archivi/Dati3.pgm.quorix-tmp.kQzRtw-journal", "Backup/Dati3.pgm.quorix-tmp.AbcDef",
                               "Old/Dati3.pgm.quorix-tmp.XyzUvw", "Archivi/Idprog.reg.quorix-tmp.MnoPqr",
                               "Archivi/Virtuali/Key5.pgm.quorix-tmp.GhiJkl", "Setup.ini.quorix-tmp.StuVwx"};
    const QStringList tenuti{"Archivi/DatiMan.$$$",        "Archivi/Dati3.pgm",       "Backup/Dati3.pgm",
                             "Archivi/LstInstall.pgm.backup", "Archivi/Dati0.pgm.luglio", "Backup/Dati.pgm.giugno",
                             "Setup.ini.backup",           "Archivi/LstInstall.pgm.bak", "Old/Dati3.pgm.AbcDef",
                             "Archivi/Virtuali/Key5.pgm.vecchia"};
    ProgrammaAvviato programma;
    Main();
    const auto lascia = [&] {
        for (const QString& file : lasciati)
            DataFolder::write(PercorsoDati(file), "left by a kill");
    };
    const auto verifica = [&](const char* quando) {
        SCOPED_TRACE(quando);
        for (const QString& file : lasciati)
            EXPECT_FALSE(QFileInfo::exists(PercorsoDati(file))) << file.toStdString();
        for (const QString& file : tenuti)
            EXPECT_EQ(DataFolder::read(PercorsoDati(file)), "the user's") << file.toStdString();
    };
    lascia();
    for (const QString& file : tenuti)
        DataFolder::write(PercorsoDati(file), "the user's");
    programma.completaAvvio();
    verifica("after the start");
    lascia();
    programma.chiudi();
    ASSERT_TRUE(programma.terminato());
    verifica("after the exit");
}

// Leftovers of a killed run that cannot go at the next start (their folder read-only, a folder of
// the user's standing at a working copy's name) stay where they are, and the start goes on without
// a box: the other leftovers go. The exit menu takes none of them for unsaved work.
TEST(Avvio, LeftoversThatCannotBeDeletedStayWhereTheyAreAndTheProgramStarts)
{
    const QStringList lasciati{"Archivi/Dati3.pgm.quorix-tmp.kQzRtw", "Archivi/Dati3.pgm.quorix-tmp.kQzRtw-journal",
                               "Backup/Dati3.pgm.quorix-tmp.AbcDef", "Backup/Dati3.pgm.quorix-tmp.AbcDef-journal",
                               "Old/Dati3.pgm.quorix-tmp.XyzUvw", "Old/Dati3.pgm.quorix-tmp.XyzUvw-journal"};
    const struct {
        const char* caso;
        QString bloccata;  // the folder that refuses changes ("" = none): its leftovers stay
        QString cartellaUtente;  // a folder with a file of the user's at a working copy's name ("" = none)
    } casi[] = {
        {"Backup read-only", "Backup", ""},
        {"Old read-only", "Old", ""},
        {"a folder with files at the key's working copy", "", "Archivi/Virtuali/Key.$$$"},
        {"a folder with files at the installation's working copy", "", "Archivi/Dati.$$$"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        ProgrammaAvviato programma;
        programma.primoAvvio();
        for (const QString& file : lasciati)
            DataFolder::write(programma.dati(file), "left by a kill");
        if (!c.cartellaUtente.isEmpty()) {
            QDir().mkpath(programma.dati(c.cartellaUtente));
            DataFolder::write(programma.dati(c.cartellaUtente + "/Appunti.txt"), "mine");
        }
        std::optional<Immutabile> blocco;
        if (!c.bloccata.isEmpty() && !blocco.emplace(programma.dati(c.bloccata)).rifiuta())
            GTEST_SKIP() << "the system lets no folder be made read-only here";
        ui::MsgBoxScript nessunBox;
        programma.avvia();
        if (programma.terminato()) {
            ADD_FAILURE() << "the program ended";
            continue;
        }
        EXPECT_TRUE(programma.principale()->mnuInstall->isEnabled());
        for (const QString& file : lasciati)
            EXPECT_EQ(QFileInfo::exists(programma.dati(file)), !c.bloccata.isEmpty() && file.startsWith(c.bloccata + "/"))
                << file.toStdString();
        if (!c.cartellaUtente.isEmpty()) {
            EXPECT_EQ(DataFolder::read(programma.dati(c.cartellaUtente + "/Appunti.txt")), "mine");
        }
        programma.principale()->mnuExit->trigger();
        EXPECT_TRUE(programma.terminato());
    }
}

// A folder of keys on a read-only disk holds no start back: the working copy that the start
// deletes is not there, and a read-only disk refusing the deletion of a name that is not there too
// changes nothing. The main window opens without a box.
TEST(Avvio, AReadOnlyFolderOfKeysWithoutAWorkingCopyLeftLetsTheProgramStart)
{
    if (RipetutoInSpazioProprio())
        return;
    ProgrammaAvviato programma;
    programma.primoAvvio();
    SolaLetturaMontata solaLettura(programma.dati("Archivi/Virtuali"));
    if (!solaLettura.montata())
        GTEST_SKIP() << "the system lets no folder be made read-only here";
    ui::MsgBoxScript script;  // no box at all
    programma.avvia();
    ASSERT_FALSE(programma.terminato());
    EXPECT_TRUE(programma.principale()->mnuInstall->isEnabled());
}

// The program starts with no field mandatory; the file waits, untouched, for the user to save
// the mandatory fields.
TEST(Avvio, ADamagedMandatoryFieldsFileIsReportedAndTheProgramGoesOn)
{
    ProgrammaAvviato programma;
    programma.avvia();
    programma.chiudi();
    ASSERT_TRUE(programma.terminato());
    const QByteArray danneggiato(300, '\x7f');
    DataFolder::write(programma.dati("Archivi/Impost.reg"), danneggiato);
    {
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, "Archivi/Impost.reg': File mancante o danneggiato!");
        programma.avvia();
        script.verify();
    }
    EXPECT_FALSE(programma.terminato());
    EXPECT_EQ(CampiObbl, (FlagsCampiObbl{0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(DataFolder::read(programma.dati("Archivi/Impost.reg")), danneggiato);
}

TEST(Avvio, MissingMainArchiveWithoutBackupEndsTheProgram)
{
    ProgrammaAvviato programma;
    Main();
    os::removeIfPresent(PercorsoArchivi("LstInstall.pgm"));
    os::removeIfPresent(PercorsoDati("Backup/LstInstall.pgm"));
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "'LstInstall.pgm': file non trovato");
    programma.completaAvvio();
    script.verify();
    EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Critical);
    EXPECT_TRUE(programma.terminato());
}

// A kill in the middle of a change in place (a carrying, a reservation on a key, the archive's own
// changes) leaves the file half changed beside its journal. The start brings every such file back
// to its committed rows, which it then holds by itself, before anything copies it.
TEST(Avvio, ArchiveFilesCutOffMidChangeHoldTheirCommittedRowsByThemselvesAfterTheStart)
{
    ProgrammaAvviato programma;
    programma.primoAvvio();
    const QString codici = "INSERT INTO Codici (LocMem, CodTrasm, U_Man) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                           "SELECT i + 1 FROM n WHERE i < 1000) SELECT i, '100', ' ' FROM n";
    os::copyFile(programma.dati("Archivi/Dati.pgm"), programma.dati("Archivi/Dati7.pgm"));
    os::copyFile(programma.dati("Archivi/Dati.pgm"), programma.dati("Archivi/DatiMan.pgm"));
    {
        auto chiave = dao::Database::create(programma.dati("Archivi/Virtuali/Key3.pgm"));
        chiave->createTable("Codici", {dao::FieldDef::of("Codice", dao::FieldType::Long), dao::FieldDef::text("Stato", 1)});
    }
    const struct {
        const char* file;
        QString riempi;
        const char* tabella;
        const char* campo;
        const char* vecchio;
        const char* nuovo;
    } casi[] = {
        {"Archivi/LstInstall.pgm",
         "INSERT INTO Installazioni (ID, Nome, DataMod, Manut) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
         "SELECT i + 1 FROM n WHERE i < 1000) SELECT i, 'Rossi', '01-03-2026', ' ' FROM n",
         "Installazioni", "Nome", "Rossi", "Bianchi"},
        {"Archivi/Dati7.pgm", codici, "Codici", "CodTrasm", "100", "200"},
        {"Archivi/DatiMan.pgm", codici, "Codici", "CodTrasm", "100", "200"},
        {"Archivi/Virtuali/Key3.pgm",
         "INSERT INTO Codici (Codice, Stato) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
         "WHERE i < 1000) SELECT 400000 + i, '0' FROM n",
         "Codici", "Stato", "0", "2"},
    };
    for (const auto& caso : casi) {
        const QString file = programma.dati(caso.file);
        dao::Database::open(file)->execute(caso.riempi);
        cambioInterrotto(file, QStringLiteral("UPDATE %1 SET %2 = '%3'").arg(caso.tabella, caso.campo, caso.nuovo));
        const int rimasti = righeDaSolo(file, caso.tabella, caso.campo, caso.vecchio);
        ASSERT_TRUE(rimasti > 0 && rimasti < 1000) << caso.file << ": not half changed";
    }

    programma.avvia();
    for (const auto& caso : casi) {
        const QString file = programma.dati(caso.file);
        EXPECT_FALSE(dao::hasJournal(file)) << caso.file;
        EXPECT_EQ(righeDaSolo(file, caso.tabella, caso.campo, caso.vecchio), 1000) << caso.file;
    }
}

// A missing main archive whose backup copy is damaged is never made afresh, empty (its copy would go
// over the backup at the close): the start names both files, in the user's language, and stops,
// whether the archive is missing when the start begins or when its second half opens it.
TEST(Avvio, AMissingMainArchiveWithADamagedBackupIsNamedAndTheProgramStopsChangingNothing)
{
    ProgrammaAvviato programma;
    programma.primoAvvio();
    ScriviSetup("LINGUA", "LINGUA=2");
    const QString archivio = programma.dati("Archivi/LstInstall.pgm");
    const QString backup = programma.dati("Backup/LstInstall.pgm");
    const QByteArray danneggiato(4096, 'x');
    const auto lasciaDanneggiato = [&] {
        os::removeIfPresent(archivio);
        DataFolder::write(backup, danneggiato);
    };
    const auto nominaEntrambi = [&](const QString& testo) {
        EXPECT_TRUE(testo.contains("'" + QDir::toNativeSeparators(archivio) + "': file not found")) << testo.toStdString();
        EXPECT_TRUE(testo.contains("'" + QDir::toNativeSeparators(backup) + "': the backup copy is damaged"))
            << testo.toStdString();
    };

    lasciaDanneggiato();
    try {
        Main();
        ADD_FAILURE() << "the program started";
    } catch (const os::FileError& e) {
        nominaEntrambi(e.description());
    }
    EXPECT_FALSE(QFileInfo::exists(archivio));
    EXPECT_EQ(DataFolder::read(backup), danneggiato);

    os::copyFile(programma.dati("Archivi/Instal.pgm"), archivio);
    Main();
    lasciaDanneggiato();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK);
    programma.completaAvvio();
    script.verify();
    nominaEntrambi(script.shown().at(0).text);
    EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Critical);
    EXPECT_TRUE(programma.terminato());
    EXPECT_FALSE(QFileInfo::exists(archivio));
    EXPECT_EQ(DataFolder::read(backup), danneggiato);
}

namespace {

// The room a first start takes in the data folder, in the pages of a small disk.
size_t spazioPrimoAvvio()
{
    ProgrammaAvviato programma;
    programma.primoAvvio();
    size_t byte = 0;
    QDirIterator voci(programma.dati(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (voci.hasNext())
        byte += (QFileInfo(voci.next()).size() + 4095) / 4096 * 4096;
    return byte;
}

}  // namespace

// A first start on a disk that fills up at any of its steps stops and says which file and why; a
// file it was making is never left behind half made. Once space is freed, the next start works.
// (The child process runs the start up to its splash window: the main window's pictures are scaled
// by threads that a child process has not.)
TEST(Avvio, AFirstStartOnAFullDiskStopsNamingTheFileAndTheNextStartWithSpaceWorks)
{
    const size_t necessario = spazioPrimoAvvio();
    for (size_t disco = 4096; disco <= necessario; disco += 4096) {
        ProgrammaAvviato programma;
        const QString home = QFileInfo(programma.dati()).path();
        const EsitoFiglio esito = SuDiscoPiccolo(home, disco, [&](const SpazioLiberato& libera) {
            QStringList detti;  // what the user was told
            const auto reporter = ui::MsgBoxScript::setFailureReporter([&](const QString& box) { detti << box; });
            const auto avvia = [&] {
                try {
                    Main();
                } catch (const std::exception& e) {
                    detti << platform::Descrizione(e);
                }
            };
            const auto fine = [] {
                if (Splash* splash = Splash::corrente())
                    splash->Unload();
                AzzeraStato();
            };
            avvia();
            fine();
            for (const QString& detto : detti)
                if (!detto.contains(programma.dati()))
                    throw std::runtime_error("first start: no file named in: " + detto.toStdString());

            libera(size_t(1) << 24);
            detti.clear();
            avvia();
            if (!detti.isEmpty())
                throw std::runtime_error("next start: " + detti.join(" | ").toStdString());
            ApriLstInstall();
            if (RsLstVirt->recordCount() != 0 || ArchivioInstallazioni().scalar("SELECT count(*) FROM Installazioni").toInt() != 0
                || LeggiStatoPassPrinc() != StatoPassPrinc::Nessuna)
                throw std::runtime_error("next start: the data folder is not as a first start makes it");
            fine();
            ui::MsgBoxScript::setFailureReporter(reporter);
        });
        if (!esito.preparato)
            GTEST_SKIP() << "this system mounts no small disk for a test (no user namespaces)";
        ASSERT_TRUE(esito.finito) << disco;
        EXPECT_TRUE(esito.riuscito) << disco << " bytes: " << esito.errore.toStdString();
    }
}

// A file the start puts in place whose folder's sync alone then fails is in place, and counts as
// made: the start goes on with it, the disk's error noted in the log.
TEST(Avvio, AFileTheFirstStartPutsInPlaceWhoseFolderSyncAloneFailsLetsTheProgramStart)
{
    for (const char* file : {"Instal.pgm", "Dati.pgm", "Setup.ini", "LstInstall.pgm", "LstVirt.pgm", "Dati0.pgm",
                             "Okdb.inf", "Idprog.reg"}) {
        SCOPED_TRACE(file);
        ProgrammaAvviato programma;
        SyncDopoRinominaGuasta disco(file, QStringLiteral("errore del disco"));
        ui::MsgBoxScript nessunMessaggio;
        ASSERT_NO_THROW(programma.avvia());
        EXPECT_TRUE(disco.giunto());
        EXPECT_FALSE(programma.terminato());
        EXPECT_EQ(FinestreAperte<frmLingua>().size(), 1);
        EXPECT_EQ(DataFolder::read(programma.dati("Setup.ini")), setupAtteso(programma.dati(), "1"));
    }
}

// The first start stores Italian in Setup.ini while the language window opens, before any language
// is loaded (the texts hold whatever an earlier program of this process left: French here). When
// the sync of its folder alone fails, the box gives the disk's error and says in Italian that the
// settings are stored and in use, with its icon; the window stays for the choice.
TEST(Avvio, TheFirstStartsSetupIniWhoseFolderSyncAloneFailsIsSaidInItalianWithAnIcon)
{
    ProgrammaAvviato programma;
    ImpostaLingua(3);
    const QString errore = "'" + QDir::toNativeSeparators(programma.dati("Setup.ini")) + "': errore del disco";
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK);
    {
        SyncDopoRinominaGuasta disco("Setup.ini", errore, 2);  // the first is the start's own Setup.ini
        programma.avvia();
        EXPECT_TRUE(disco.giunto());
    }
    boxes.verify();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown().at(0).text,
              errore + "\r\n\r\nLe impostazioni sono state memorizzate e sono in uso, ma il disco ha segnalato un errore "
                       "dopo averle scritte: se l'errore si ripete, controllare il disco.");
    EXPECT_EQ(boxes.shown().at(0).icon, ui::Icon::Exclamation);
    EXPECT_EQ(FinestreAperte<frmLingua>().size(), 1);
    EXPECT_EQ(LeggiSetup("LINGUA"), "1");
}

namespace {

// The language window with option `opzione` ticked: at the first start, or opened from the menu
// with the language `memorizzata` stored by an earlier run. Null when the window is not open.
frmLingua* linguaScelta(ProgrammaAvviato& programma, bool primoAvvio, int memorizzata, int opzione)
{
    if (!primoAvvio) {
        programma.primoAvvio();
        ScriviSetup("LINGUA", QStringLiteral("LINGUA=%1").arg(memorizzata));
    }
    programma.avvia();
    if (!primoAvvio)
        programma.principale()->mnuLingua->trigger();
    frmLingua* lingua = FinestreAperte<frmLingua>().value(0);
    if (lingua)
        lingua->optLingua[opzione]->click();
    return lingua;
}

}  // namespace

// The language chosen in the language window is spoken at once: when the sync of Setup.ini's folder
// alone fails as the choice is stored, the box says so in that language, as the main window then
// does, with its icon; the choice is stored and in use, and the window closes. So at the first
// start, and when the window is opened from the menu with Italian stored.
TEST(Avvio, AChoiceOfLanguageWhoseSetupIniFolderSyncAloneFailsIsSaidInTheLanguageChosen)
{
    const char* const inglese =
        "The settings have been stored and are in use, but the disk reported an error after writing them: if the "
        "error comes again, check the disk.";
    const char* const francese =
        "Les paramètres ont été enregistrés et sont utilisés, mais le disque a signalé une erreur après leur "
        "écriture : si l'erreur se répète, contrôler le disque.";
    const char* const tedesco =
        "Die Einstellungen wurden gespeichert und sind in Gebrauch, aber der Datenträger hat nach dem Schreiben "
        "einen Fehler gemeldet: wenn der Fehler wiederkehrt, den Datenträger prüfen.";
    const struct {
        bool primoAvvio;
        int opzione;
        const char* memorizzate;
        const char* menuStrumenti;
    } casi[] = {
        {true, 1, inglese, "&Tools"},
        {true, 2, francese, "&Configuration"},
        {true, 3, tedesco, "&Extras"},
        {false, 2, francese, "&Configuration"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(std::string(caso.primoAvvio ? "first start, " : "from the menu, ") + caso.menuStrumenti);
        ProgrammaAvviato programma;
        frmLingua* lingua = linguaScelta(programma, caso.primoAvvio, 1, caso.opzione);
        ASSERT_NE(lingua, nullptr);
        const QString errore = "'" + QDir::toNativeSeparators(programma.dati("Setup.ini")) + "': disk error";
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK);
        {
            SyncDopoRinominaGuasta disco("Setup.ini", errore);
            lingua->cmdOk->click();
            EXPECT_TRUE(disco.giunto());
        }
        boxes.verify();
        EXPECT_EQ(boxes.boxTexts(), QStringList{errore + "\r\n\r\n" + caso.memorizzate});
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown().at(0).icon, ui::Icon::Exclamation);
        EXPECT_EQ(programma.principale()->mnuStrumenti->title(), caso.menuStrumenti);
        EXPECT_EQ(Lingua, caso.opzione + 1);
        EXPECT_EQ(LeggiSetup("LINGUA"), QString::number(caso.opzione + 1));
        EXPECT_TRUE(FinestreAperte<frmLingua>().isEmpty());
    }
}

// A choice of language that Setup.ini cannot take (the disk full) is spoken as long as the program
// runs: the box, in the language chosen, names the file and the cause and says that the choice
// holds only until the program ends. Setup.ini keeps the language stored before, which the next
// start speaks without asking. So at the first start (Italian stored as the window opened) and when
// the window is opened from the menu.
TEST(Avvio, AChoiceOfLanguageThatSetupIniCannotTakeIsSaidToHoldOnlyUntilTheProgramEnds)
{
    const struct {
        bool primoAvvio;
        int memorizzata;  // the language stored before the choice
        int opzione;
        const char* nonMemorizzata;
        const char* menuStrumenti;  // in the language chosen
        const char* menuStrumentiPoi;  // in the language stored
    } casi[] = {
        {true, 1, 1,
         "The language is in use, but it has not been stored: it holds only until the program is closed. To store it, "
         "remove the cause and choose it again from Tools > Language.",
         "&Tools", "&Strumenti"},
        {true, 1, 3,
         "Die Sprache ist in Gebrauch, wurde aber nicht gespeichert: sie gilt nur bis zum Beenden des Programms. Um sie "
         "zu speichern, die Ursache beheben und sie erneut unter Extras > Sprache wählen.",
         "&Extras", "&Strumenti"},
        {false, 2, 0,
         "La lingua è in uso, ma non è stata memorizzata: vale solo fino alla chiusura del programma. Per memorizzarla, "
         "eliminare la causa e sceglierla di nuovo da Strumenti > Lingua.",
         "&Strumenti", "&Tools"},
        {false, 1, 2,
         "La langue est utilisée, mais elle n'a pas été enregistrée : elle ne vaut que jusqu'à la fermeture du "
         "programme. Pour l'enregistrer, éliminer la cause et la choisir de nouveau dans Configuration > Langue.",
         "&Configuration", "&Strumenti"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(std::string(caso.primoAvvio ? "first start, " : "from the menu, ") + caso.menuStrumenti);
        ProgrammaAvviato programma;
        frmLingua* lingua = linguaScelta(programma, caso.primoAvvio, caso.memorizzata, caso.opzione);
        ASSERT_NE(lingua, nullptr);
        const QByteArray setup = DataFolder::read(programma.dati("Setup.ini"));
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK);
        {
            DiscoCheSiRiempie disco(programma.dati("Setup.ini"));
            lingua->cmdOk->click();
            EXPECT_TRUE(disco.pieno());
        }
        boxes.verify();
        EXPECT_EQ(Lingua, caso.opzione + 1);
        const QString errore = "'" + QDir::toNativeSeparators(programma.dati("Setup.ini")) + "': " + FileTroppoGrande();
        EXPECT_EQ(boxes.boxTexts(), QStringList{errore + "\r\n\r\n" + caso.nonMemorizzata});
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown().at(0).icon, ui::Icon::Exclamation);
        EXPECT_EQ(programma.principale()->mnuStrumenti->title(), caso.menuStrumenti);
        EXPECT_TRUE(FinestreAperte<frmLingua>().isEmpty());
        EXPECT_EQ(DataFolder::read(programma.dati("Setup.ini")), setup);

        programma.chiudi();
        ui::MsgBoxScript nessunMessaggio;
        programma.avvia();
        EXPECT_TRUE(FinestreAperte<frmLingua>().isEmpty());
        EXPECT_EQ(programma.principale()->mnuStrumenti->title(), caso.menuStrumentiPoi);
    }
}

namespace {

// A start whose disk fails at the sync of `guasto` (inside the data folder) before the file takes
// its place: the start stops, telling the disk's error as it stands.
void avvioFermatoDalDisco(const ProgrammaAvviato& programma, const QString& guasto)
{
    const QString errore = "'" + programma.dati(guasto) + "': " + platform::CausaSistema(EIO);
    SyncFileGuasta disco(guasto, errore);
    try {
        Main();
        ADD_FAILURE() << "the program started";
    } catch (const std::exception& e) {
        EXPECT_EQ(ui::TestoErrore(e), errore);
    }
    EXPECT_TRUE(disco.giunto());
    ChiudiListaVirtuali();
}

}  // namespace

// A first start whose disk fails at the sync of the main password file, before the file takes its
// place, stops naming the file and the cause; nothing marks the conversion done, so the next start
// makes the file and the program opens.
TEST(Avvio, AFirstStartWhoseMainPasswordFileFailsItsSyncStopsAndTheNextStartOpensTheProgram)
{
    ProgrammaAvviato programma;
    const QString dati0 = programma.dati("Archivi/Dati0.pgm");
    avvioFermatoDalDisco(programma, "Archivi/Dati0.pgm");
    EXPECT_FALSE(QFileInfo::exists(dati0));
    EXPECT_FALSE(QFileInfo::exists(programma.dati("Archivi/Okdb.inf")));

    ui::MsgBoxScript nessunMessaggio;
    programma.avvia();
    EXPECT_FALSE(programma.terminato());
    EXPECT_EQ(FinestreAperte<frmLingua>().size(), 1);
    EXPECT_EQ(FinestreAperte<frmPassProg>().size(), 0);
    EXPECT_EQ(DataFolder::read(dati0), QByteArray(10, ' ') + "\r\n");
    EXPECT_EQ(DataFolder::read(programma.dati("Archivi/Okdb.inf")), "02-03-2026\r\n****\r\n--MAN--\r\n");
}

namespace {

// A code database as an older version left it: the code table without the installers' field.
void codiciSenzaUMan(const QString& file)
{
    QList<dao::FieldDef> campi = CampiCodici();
    campi.removeLast();  // U_Man
    auto db = dao::Database::create(file);
    db->createTable("Codici", campi);
    db->execute("INSERT INTO Codici (LocMem, CodTrasm) VALUES (1, '123456')");
    db->close();
}

bool conUMan(const QString& file)
{
    auto db = dao::Database::open(file);
    const bool con = db->hasField("Codici", "U_Man") && db->scalar("SELECT CodTrasm FROM Codici").toString() == "123456";
    db->close();
    return con;
}

}  // namespace

// A code database of an older version gets the installers' field with its copies in Backup and Old,
// before Okdb.inf records the step. Whichever of them the disk refuses, at the first start of an
// older archive or at a later start whose Okdb.inf lacks the step, stops the start naming the file
// and the cause; the step is not recorded, the file is as it was, and the next start does it all.
// A file that is not a code database is passed over, left as it is.
TEST(Avvio, AFirstConversionStepTheDiskRefusesStopsTheStartAndTheNextStartMakesIt)
{
    const struct {
        bool primoAvvio;      // an older archive without Okdb.inf; else a later start lacking the step
        const char* guasto;   // the file whose sync fails before it takes its place
        const char* dati;     // the code database
    } casi[] = {
        {true, "Backup/Dati1.pgm", "Dati1.pgm"},    // its copy into Backup, before any conversion
        {false, "Archivi/Dati3.pgm", "Dati3.pgm"},  // the file taking the field
        {false, "Backup/Dati3.pgm", "Dati3.pgm"},
        {false, "Old/Dati3.pgm", "Dati3.pgm"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.guasto);
        ProgrammaAvviato programma;
        const QString okdb = programma.dati("Archivi/Okdb.inf");
        if (caso.primoAvvio) {
            QDir().mkpath(programma.dati("Archivi"));
        } else {
            programma.primoAvvio();
            DataFolder::write(okdb, "01-01-2009\r\n****\r\n");
            QDir(programma.dati("Old")).removeRecursively();  // lost since: made again for the copies
        }
        const QString dati = programma.dati(QStringLiteral("Archivi/") + caso.dati);
        codiciSenzaUMan(dati);
        const QByteArray prima = DataFolder::read(dati);
        DataFolder::write(programma.dati("Archivi/Dati7.pgm"), "not a database");
        const QByteArray okdbPrima = caso.primoAvvio ? QByteArray() : DataFolder::read(okdb);
        avvioFermatoDalDisco(programma, caso.guasto);
        EXPECT_EQ(QString(QFileInfo::exists(okdb) ? DataFolder::read(okdb) : QByteArray()), QString(okdbPrima));
        EXPECT_TRUE(DataFolder::read(dati) == prima) << "the code database changed";

        ui::MsgBoxScript nessunMessaggio;
        programma.avvia();
        EXPECT_FALSE(programma.terminato());
        EXPECT_EQ(QString(DataFolder::read(okdb).mid(10)), "\r\n****\r\n--MAN--\r\n");
        for (const QString copia : {"Archivi/", "Backup/", "Old/"})
            EXPECT_TRUE(conUMan(programma.dati(copia + caso.dati))) << copia.toStdString();
        EXPECT_EQ(DataFolder::read(programma.dati("Archivi/Dati7.pgm")), "not a database");
    }
}

// The same for the files a later start writes or restores: Setup.ini with the name of a printer
// installed since, and a lost installations' list or number file put back from Backup.
TEST(Avvio, AFileALaterStartWritesOrRestoresWhoseFolderSyncAloneFailsLetsTheProgramStart)
{
    const struct {
        const char* file;     // the one whose folder's sync fails
        const char* perduto;  // lost since the last run ("" for none)
    } casi[] = {{"Setup.ini", ""}, {"LstInstall.pgm", "Archivi/LstInstall.pgm"}, {"Idprog.reg", "Archivi/Idprog.reg"}};
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.file);
        ProgrammaAvviato programma;
        ASSERT_NO_FATAL_FAILURE(esecuzioneConUnaInstallazione(programma));
        if (*caso.perduto)
            os::removeIfPresent(programma.dati(caso.perduto));
        printer::TestCatalogue stampanti{{"Laser"}, 0};
        SyncDopoRinominaGuasta disco(caso.file, QStringLiteral("errore del disco"));
        ui::MsgBoxScript nessunMessaggio;
        ASSERT_NO_THROW(programma.avvia());
        EXPECT_TRUE(disco.giunto());
        EXPECT_FALSE(programma.terminato());
        EXPECT_EQ(LeggiSetup("STAMPANTE"), "Laser");
        EXPECT_EQ(printer::currentDeviceName(), "Laser");
        EXPECT_EQ(DbInstall->scalar("SELECT count(*) FROM Installazioni WHERE ID = 3").toInt(), 1);
        EXPECT_EQ(LeggiIdProg(), 9);
    }
}

// A file the program makes of its own that an earlier program left empty (its making cut off before
// the first byte) is made again at the next start, never called damaged.
TEST(Avvio, AnEmptyFileThatTheProgramMakesOfItsOwnIsMadeAgain)
{
    for (const char* file : {"Archivi/Virtuali/LstVirt.pgm", "Archivi/LstInstall.pgm"}) {
        ProgrammaAvviato programma;
        programma.primoAvvio();
        DataFolder::write(programma.dati(file), QByteArray());
        os::removeIfPresent(programma.dati("Backup/LstInstall.pgm"));
        ui::MsgBoxScript nessunMessaggio;
        programma.avvia();
        EXPECT_FALSE(programma.terminato()) << file;
        EXPECT_NO_THROW(dao::Database::open(programma.dati(file))->close()) << file;
    }
}

// A main archive that another program holds at the start (the sqlcipher shell in a transaction)
// is named in use, in the user's language, never damaged: nothing is changed, and the start runs
// once the file is released.
TEST(Avvio, AMainArchiveHeldByAnotherProgramIsNamedInUseAndTheStartCanBeTriedAgain)
{
    ProgrammaAvviato programma;
    programma.primoAvvio();
    ScriviSetup("LINGUA", "LINGUA=3");
    const QString archivio = programma.dati("Archivi/LstInstall.pgm");
    const QByteArray prima = DataFolder::read(archivio);
    AttesaBreve attesa(200);
    {
        FileTenuto tenuto(archivio);
        ASSERT_TRUE(tenuto.tiene()) << tenuto.errore().toStdString();
        try {
            Main();
            ADD_FAILURE() << "the program started";
        } catch (const std::exception& e) {
            const QString testo = ui::TestoErrore(e);
            EXPECT_TRUE(testo.startsWith("'" + QDir::toNativeSeparators(archivio) +
                                         "': le fichier est utilisé par un autre programme : réessayer"))
                << testo.toStdString();
        }
        ChiudiListaVirtuali();
    }
    EXPECT_EQ(DataFolder::read(archivio), prima);
    programma.avvia();
    EXPECT_FALSE(programma.terminato());
}

// A folder standing at the journal's name of the installations' list (a copy of folders gone
// wrong) stops the start naming that folder, in the user's language, and changes nothing; moved
// away, the program starts with the list as it was.
TEST(Avvio, AFolderAtTheListsJournalIsNamedAndOnceMovedAwayTheProgramStarts)
{
    ProgrammaAvviato programma;
    programma.primoAvvio();
    ScriviSetup("LINGUA", "LINGUA=4");
    const QString archivio = programma.dati("Archivi/LstInstall.pgm"), giornale = dao::journalOf(archivio);
    aggiungiInstallazioni(archivio, {7});
    const QByteArray prima = DataFolder::read(archivio);
    QDir().mkpath(giornale);
    DataFolder::write(giornale + "/Notiz.txt", "von Hand");
    try {
        Main();
        ADD_FAILURE() << "the program started";
    } catch (const std::exception& e) {
        EXPECT_EQ(ui::TestoErrore(e), "'" + QDir::toNativeSeparators(giornale) + "': an Stelle der Datei steht ein Ordner")
            << ui::TestoErrore(e).toStdString();
    }
    ChiudiListaVirtuali();
    EXPECT_EQ(DataFolder::read(archivio), prima);
    EXPECT_EQ(DataFolder::read(giornale + "/Notiz.txt"), "von Hand");
    QDir().rename(giornale, programma.dati("Notiz"));
    programma.avvia();
    EXPECT_FALSE(programma.terminato());
    EXPECT_EQ(DbInstall->scalar("SELECT count(*) FROM Installazioni WHERE ID = 7").toInt(), 1);
}

// A missing installers' list whose backup is damaged names the way out, in the user's language.
TEST(Avvio, AMissingListWithADamagedBackupSaysHowToGoOn)
{
    ProgrammaAvviato programma;
    programma.primoAvvio();
    ScriviSetup("LINGUA", "LINGUA=4");
    os::removeIfPresent(programma.dati("Archivi/LstInstall.pgm"));
    DataFolder::write(programma.dati("Backup/LstInstall.pgm"), QByteArray(4096, 'x'));
    try {
        Main();
        ADD_FAILURE() << "the program started";
    } catch (const os::FileError& e) {
        EXPECT_TRUE(e.description().endsWith(
            "Keine Datei wurde geändert.\r\nUm mit einer leeren Liste neu zu beginnen, die beschädigte Kopie in einen "
            "anderen Ordner verschieben; oder eine Backup-Kopie des Datenordners wiederherstellen."))
            << e.description().toStdString();
    }
    ChiudiListaVirtuali();
}

namespace {

// Random bytes over the first 4 KiB of a file, as a failing disk leaves them.
void danneggia(const QString& file)
{
    QByteArray contenuto = DataFolder::read(file);
    for (int i = 0; i < 4096 && i < contenuto.size(); ++i)
        contenuto[i] = char(QRandomGenerator::global()->bounded(256));
    DataFolder::write(file, contenuto);
}

}  // namespace

// A damaged list that the start needs stops it naming the way out, in the user's language, which
// depends on the list's backup copy; once the user has moved the named copies away, the program
// starts: with the list of the sound backup copy, or with an empty list.
TEST(Avvio, ADamagedListStopsTheStartWithTheWayOutThatTheNextStartFollows)
{
    enum class Backup { Nessuno, Integro, Danneggiato };
    const QHash<int, QString> danneggiato{
        {2, "the file is damaged or was not written with this program's file password."},
        {3, "le fichier est endommagé ou n'a pas été écrit avec le mot de passe des fichiers de ce programme."},
        {4, "die Datei ist beschädigt oder wurde nicht mit dem Dateikennwort dieses Programms geschrieben."}};
    const struct {
        const char* lista;
        Backup backup;
        int lingua;
        const char* rimedio;
    } casi[] = {
        {"LstInstall.pgm", Backup::Danneggiato, 4,
         "Um mit einer leeren Liste neu zu beginnen, beide beschädigten Kopien in einen anderen Ordner verschieben; "
         "oder eine Backup-Kopie des Datenordners wiederherstellen."},
        {"LstInstall.pgm", Backup::Integro, 3,
         "Pour restaurer la liste depuis sa copie de backup, déplacer la copie endommagée dans un autre dossier ; ou "
         "restaurer une copie de backup du dossier des données."},
        {"LstInstall.pgm", Backup::Nessuno, 2,
         "To start again with an empty list, move the damaged copy to another folder; or restore a backup copy of the data folder."},
        {"Virtuali/LstVirt.pgm", Backup::Nessuno, 3,
         "Pour recommencer avec une liste vide, déplacer la copie endommagée dans un autre dossier ; ou restaurer une copie "
         "de backup du dossier des données."},
        {"DatiMan.pgm", Backup::Danneggiato, 2,
         "To start again with an empty list, move both damaged copies to another folder; or restore a backup copy of the data folder."},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(std::string(caso.lista) + " " + std::to_string(caso.lingua));
        ProgrammaAvviato programma;
        programma.primoAvvio();
        ScriviSetup("LINGUA", QStringLiteral("LINGUA=%1").arg(caso.lingua));
        const QString lista = programma.dati(QStringLiteral("Archivi/") + caso.lista);
        const QString backup = programma.dati(QStringLiteral("Backup/") + QFileInfo(lista).fileName());
        if (!QFileInfo::exists(lista))
            os::copyFile(programma.dati("Archivi/Dati.pgm"), lista);
        aggiungiInstallazioni(programma.dati("Archivi/LstInstall.pgm"), {4});
        os::removeIfPresent(backup);
        if (caso.backup != Backup::Nessuno)
            os::copyFile(lista, backup);
        if (caso.backup == Backup::Danneggiato)
            danneggia(backup);
        danneggia(lista);

        QString atteso = "'" + QDir::toNativeSeparators(lista) + "': " + danneggiato[caso.lingua] + "\r\n";
        if (caso.backup == Backup::Danneggiato)
            atteso += "'" + QDir::toNativeSeparators(backup) + "': " + danneggiato[caso.lingua] + "\r\n";
        try {
            Main();
            ADD_FAILURE() << "the program started";
        } catch (const std::exception& e) {
            EXPECT_EQ(ui::TestoErrore(e), atteso + caso.rimedio);
        }
        ChiudiListaVirtuali();

        const TempDir altrove;
        QFile::rename(lista, altrove.file("lista"));
        if (caso.backup == Backup::Danneggiato)
            QFile::rename(backup, altrove.file("backup"));
        ui::MsgBoxScript nessunMessaggio;
        programma.avvia();
        ASSERT_FALSE(programma.terminato());
        EXPECT_EQ(DbInstall->scalar("SELECT count(*) FROM Installazioni").toInt(),
                  caso.backup == Backup::Integro || QString(caso.lista) != "LstInstall.pgm" ? 1 : 0);
    }
}

TEST(Avvio, MissingOrDamagedPasswordFileEndsTheProgram)
{
    for (const QByteArray& contenuto : {QByteArray(), QByteArray("not a password\r\n")}) {
        ProgrammaAvviato programma;
        programma.avvia();
        programma.chiudi();
        ASSERT_TRUE(programma.terminato());
        if (contenuto.isEmpty())
            os::removeIfPresent(programma.dati("Archivi/Dati0.pgm"));
        else
            DataFolder::write(programma.dati("Archivi/Dati0.pgm"), contenuto);
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, "File mancante o danneggiato!\r\nRieseguire l'installazione!");
        programma.avvia();
        script.verify();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].icon, ui::Icon::Critical);
        EXPECT_TRUE(programma.terminato());
        // The shutdown still keeps its backup copies.
        EXPECT_TRUE(QFileInfo::exists(programma.dati("Backup/Idprog.reg")));
    }
}

TEST(Avvio, StoredLanguageThatNamesNoLanguageOpensTheLanguageWindow)
{
    const struct { const char* valore; int16_t lingua; } casi[] = {
        {"", 0}, {"abc", 0}, {"0", 0}, {"-1", 0}, {"5", 0}, {"99999", 0}, {"3", 3}, {" 4.2", 4}};
    for (const auto& caso : casi) {
        DataFolder dati;
        CreaSetup();
        ScriviSetup("LINGUA", QStringLiteral("LINGUA=") + caso.valore);
        EXPECT_EQ(LinguaMemorizzata(), caso.lingua) << caso.valore;
    }
}

// A save of the installers' list that a stop of the program cut off before the list reached every
// installation leaves its mark in the archive: every start says so, in the user's language, with
// the way on, once the program is open (past the main password), and goes on. The start leaves the
// mark for the save that carries the list. A folder of the user's at the mark's name is no mark.
TEST(Avvio, AnInstallersListSaveCutOffBeforeItsCarryingEndedIsToldAtEveryStartWithTheWayOn)
{
    ProgrammaAvviato programma;
    programma.primoAvvio();
    ScriviSetup("LINGUA", "LINGUA=4");
    SegnaAggiornamento();
    for (int avvio = 1; avvio <= 2; ++avvio) {
        SCOPED_TRACE(avvio);
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, QStringLiteral("Wartungstechnikerliste"));
        programma.avvia();
        boxes.verify();
        ASSERT_FALSE(programma.terminato());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown().at(0).text,
                  "Das letzte Speichern der Wartungstechnikerliste wurde abgebrochen, bevor alle Installationen "
                  "aktualisiert waren: einige haben die Codes der Liste vielleicht noch nicht.\r\nUm sie zu "
                  "aktualisieren, Extras > Liste der Wartungstechniker öffnen und SPEICHERN drücken.");
        EXPECT_TRUE(programma.principale()->mnuStrumenti->isEnabled());
        EXPECT_TRUE(AggiornamentoInterrotto());
        programma.chiudi();
    }
    ImpostaPassPrinc(QStringLiteral("Chiave"));  // then the program opens once the password is given
    {
        ui::MsgBoxScript boxes;
        programma.avvia();
        frmPassProg* prompt = programma.principale()->passProg();
        ASSERT_NE(prompt, nullptr);
        EXPECT_TRUE(boxes.shown().empty());
        QTest::keyClicks(prompt->txtPass, QStringLiteral("Chiave"));
        boxes.expect(ui::Answer::OK, QStringLiteral("Wartungstechnikerliste"));
        prompt->cmdOk->click();
        boxes.verify();
        programma.chiudi();
    }
    TogliPassPrinc();
    TogliSegnoAggiornamento();
    QDir().mkpath(PercorsoSegnoAggiornamento());
    ui::MsgBoxScript nessunBox;
    programma.avvia();
    EXPECT_FALSE(programma.terminato());
}
