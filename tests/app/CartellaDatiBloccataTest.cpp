// One program per data folder. A second program started on it (a double click too many) is a real
// second process: it says so in the user's language and ends without touching a file, so the first
// one's working copy and the journal of a change it has under way stay; the lock of a program that
// was killed is taken over by the next start.
#include "app/Avvio.h"
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/CopiaLavoro.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/DataFolder.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/ProgrammaAvviato.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every file of the data folder with its bytes.
QMap<QString, QByteArray> contenuto(const QString& cartella)
{
    QMap<QString, QByteArray> file;
    QDirIterator it(cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString percorso = it.next();
        file.insert(percorso.mid(cartella.size() + 1), DataFolder::read(percorso));
    }
    return file;
}

void aggiungiInstallazione(int32_t id)
{
    DbInstall->execute("INSERT INTO Installazioni (ID, Nome, TipoMem, DataMod, Manut) VALUES (?, 'Rossi', 2, '01-03-2026', ' ')",
                       {id});
    const QString file = PercorsoArchivi(NomeDatiInstallazione(id));
    os::copyFile(PercorsoArchivi("Dati.pgm"), file);
    dao::Database::open(file)->execute("INSERT INTO Codici (LocMem, ChA, ChB, ChC, ChD, CodTrasm, CodVirt, Contatore, "
                                       "DaAggior, U_Man) VALUES (1, 'X', ' ', ' ', ' ', '1001', ' ', 1, 0, ' ')");
}

}  // namespace

TEST(UnProgrammaPerCartella, ASecondStartIsToldInTheUsersLanguageAndChangesNoFileOfTheFirst)
{
    ProgrammaAvviato programma;
    programma.primoAvvio();
    ScriviSetup("LINGUA", "LINGUA=3");
    programma.avvia();
    aggiungiInstallazione(1);
    aggiungiInstallazione(2);
    // The first program edits installation 1 in its working copy and has a change of installation
    // 2's file under way (a carrying), whose journal stands beside it.
    CopiaLavoro copia = CopiaLavoro::Installazione(1);
    ASSERT_TRUE(copia.Apri());
    copia.Database()->execute("UPDATE Codici SET ChB = 'X'");
    auto carrying = dao::Database::open(PercorsoArchivi("Dati2.pgm"));
    carrying->execute("BEGIN");
    carrying->execute("UPDATE Codici SET Note = 'riportato'");
    ASSERT_TRUE(dao::hasJournal(PercorsoArchivi("Dati2.pgm")));
    const QMap<QString, QByteArray> prima = contenuto(programma.dati());

    const EsitoFiglio secondo = InFiglioConLimite(RLIM_INFINITY, [&] {
        Main();
        programma.completaAvvio();
    });

    EXPECT_TRUE(secondo.finito);
    EXPECT_FALSE(secondo.riuscito);
    EXPECT_EQ(secondo.errore, "'" + QDir::toNativeSeparators(programma.dati()) +
                                  "': le programme est déjà en cours d'exécution sur ce dossier de données : "
                                  "utiliser la fenêtre déjà ouverte.");
    EXPECT_EQ(contenuto(programma.dati()), prima);
    carrying->execute("COMMIT");
    carrying->close();
    copia.Salva();
    auto archivio = dao::Database::open(PercorsoArchivi("Dati1.pgm"));
    EXPECT_EQ(archivio->scalar("SELECT ChB FROM Codici").toString(), "X");
}

// The first program here is the program itself, started as a user starts it.
TEST(UnProgrammaPerCartella, TheLockOfAProgramThatWasKilledIsTakenOverByTheNextStart)
{
    ProgrammaAvviato programma;
    QProcess primo;
    primo.setProcessChannelMode(QProcess::ForwardedChannels);
    primo.start(QCoreApplication::applicationDirPath() + "/quorix", {});
    ASSERT_TRUE(primo.waitForStarted());
    // The number file is made at the end of its start, long after it took the data folder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(programma.dati("Archivi/Idprog.reg")); }, 30000));
    try {
        Main();
        ADD_FAILURE() << "a second program started";
    } catch (const os::FileError& e) {
        EXPECT_TRUE(e.description().endsWith("': il programma è già in esecuzione su questa cartella dati: usare la "
                                             "finestra già aperta."))
            << e.description().toStdString();
    }

    primo.kill();
    ASSERT_TRUE(primo.waitForFinished());
    ASSERT_TRUE(QFileInfo::exists(programma.dati("Quorix.lock")));  // left behind by the kill
    ui::MsgBoxScript nessunMessaggio;
    programma.avvia();
    EXPECT_TRUE(programma.principale());
}

// A journal beside an archive file at start, while another program (a sqlcipher shell) has a change
// of that file under way: the journal is that change's, and stays.
TEST(UnProgrammaPerCartella, TheStartLeavesTheJournalOfAChangeAnotherProgramHasUnderWay)
{
    ProgrammaAvviato programma;
    programma.primoAvvio();
    const QString archivio = programma.dati("Archivi/LstInstall.pgm");
    auto shell = dao::Database::open(archivio);
    shell->execute("BEGIN");
    shell->execute("INSERT INTO Installazioni (ID, Nome, DataMod, Manut) VALUES (9, 'shell', '01-03-2026', ' ')");
    const QByteArray giornale = DataFolder::read(dao::journalOf(archivio));
    ASSERT_FALSE(giornale.isEmpty());

    AnnullaModificheInterrotte();

    EXPECT_EQ(DataFolder::read(dao::journalOf(archivio)), giornale);
    shell->execute("COMMIT");
    EXPECT_EQ(dao::Database::open(archivio)->scalar("SELECT Nome FROM Installazioni WHERE ID = 9").toString(), "shell");
}

// A data folder the program may not write in (a disk mounted read-only, the whole folder or only its
// archive folder) stops the start naming the folder that refuses writing, with the cause and the way
// on, in the language stored in Setup.ini: the language is read before the folder is locked or
// written. A data folder still to be made names the folder it would be made in.
TEST(UnProgrammaPerCartella, AFolderThatCannotBeWrittenIsNamedInTheUsersLanguageWithTheWayOn)
{
    ProgrammaAvviato programma;
    programma.primoAvvio();
    ScriviSetup("LINGUA", "LINGUA=3");
    const QString francese = "' : le programme ne peut pas écrire dans ce dossier, dont il a besoin pour ses données : le "
                             "fichier ou son dossier est en lecture seule.\r\nRendre le dossier (ou le disque qui le "
                             "contient) modifiable, ou démarrer le programme avec la variable XDG_DATA_HOME sur un "
                             "dossier où vous pouvez écrire.",
                  italiano = "': il programma non può scrivere in questa cartella, che gli serve per i suoi dati: il file "
                             "o la sua cartella è di sola lettura.\r\nRendere scrivibile la cartella (o il disco che la "
                             "contiene), oppure avviare il programma con la variabile XDG_DATA_HOME su una cartella in "
                             "cui si può scrivere.";
    const QString sopra = QFileInfo(programma.dati()).absolutePath();
    const struct {
        QString solaLettura;
        bool senzaCartellaDati;  // none yet: no language stored either
        QString atteso;
    } casi[] = {
        {programma.dati(), false, "'" + QDir::toNativeSeparators(programma.dati()) + francese},
        {programma.dati("Archivi"), false, "'" + QDir::toNativeSeparators(programma.dati("Archivi")) + francese},
        {sopra, true, "'" + QDir::toNativeSeparators(sopra) + italiano},
    };
    ImpostaLingua(1);
    AzzeraStato();
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.solaLettura.toStdString());
        if (caso.senzaCartellaDati)
            QDir(programma.dati()).removeRecursively();
        const EsitoFiglio esito = SuCartellaMontata(caso.solaLettura, [&](const RendiSolaLettura& blocca, const RendiSolaLettura&) {
            blocca();
            Main();
        });
        if (!esito.preparato)
            GTEST_SKIP() << "the system allows no user namespaces";
        ASSERT_TRUE(esito.finito);
        EXPECT_EQ(esito.errore.toStdString(), caso.atteso.toStdString());
    }
    ImpostaLingua(1);
}
