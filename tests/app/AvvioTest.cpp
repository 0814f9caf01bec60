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
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/DataFolder.h"
#include "tests/support/ProgrammaAvviato.h"
#include "tests/support/QtPrint.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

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
    programma.avvia();
    aggiungiInstallazioni(PercorsoArchivi("LstInstall.pgm"), {3});
    ScriviIdProg(9);
    programma.chiudi();
    ASSERT_TRUE(programma.terminato());
    os::removeIfPresent(programma.dati("Archivi/LstInstall.pgm"));
    os::removeIfPresent(programma.dati("Archivi/Idprog.reg"));

    ui::MsgBoxScript nessunMessaggio;
    programma.avvia();
    EXPECT_EQ(LeggiIdProg(), 9);
    EXPECT_EQ(DbInstall->scalar("SELECT count(*) FROM Installazioni").toInt(), 1);
}

TEST(Avvio, NumberFileLostEverywhereIsMadeFromTheArchive)
{
    const struct { std::initializer_list<int> installazioni; int atteso; } casi[] = {{{3, 7, 12}, 13}, {{}, 1}};
    for (const auto& caso : casi) {
        ProgrammaAvviato programma;
        programma.avvia();
        aggiungiInstallazioni(PercorsoArchivi("LstInstall.pgm"), caso.installazioni);
        programma.chiudi();
        ASSERT_TRUE(programma.terminato());
        os::removeIfPresent(programma.dati("Archivi/Idprog.reg"));
        os::removeIfPresent(programma.dati("Backup/Idprog.reg"));
        programma.avvia();
        EXPECT_EQ(LeggiIdProg(), caso.atteso);
    }
}

// What a killed run leaves: working copies with their journals, and the temporary files of
// copies it was making (beside an archive file, a backup, an old copy).
TEST(Avvio, LeftoverWorkingCopiesJournalsAndTemporaryFilesOfAnEarlierRunAreDeleted)
{
    ProgrammaAvviato programma;
    Main();
    const QStringList lasciati{"Archivi/Dati.$$$", "Archivi/Dati.$$$-journal", "Archivi/Virtuali/Key.$$$",
                               "Archivi/Virtuali/Key.$$$-journal", "Archivi/Dati3.pgm.kQzRtw",
                               "Backup/Dati3.pgm.AbcDef", "Old/Dati3.pgm.XyzUvw", "Archivi/Idprog.reg.MnoPqr"};
    const QStringList tenuti{"Archivi/DatiMan.$$$", "Archivi/Dati3.pgm", "Backup/Dati3.pgm"};
    for (const QString& file : lasciati + tenuti)
        DataFolder::write(PercorsoDati(file), "left by a kill");
    programma.completaAvvio();
    for (const QString& file : lasciati)
        EXPECT_FALSE(QFileInfo::exists(PercorsoDati(file))) << file.toStdString();
    for (const QString& file : tenuti)
        EXPECT_TRUE(QFileInfo::exists(PercorsoDati(file))) << file.toStdString();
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
