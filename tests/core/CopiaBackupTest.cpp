// The backup copy of the data folder: private as the data folder, never a file cut off by a full
// disk, and its progress told file by file.
#include "core/CopiaBackup.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "platform/Causa.h"
#include "platform/os/FileLock.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "tests/support/DataFolder.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/Immutabile.h"
#include "tests/support/QtPrint.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <csignal>
#include <optional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class CopiaBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        os::copyFile(dati.archivi("Dati.pgm"), dati.archivi("Dati7.pgm"));
        dao::Database::open(dati.archivi("Dati7.pgm"))
            ->execute("INSERT INTO Codici (LocMem, CodTrasm, Note, U_Man) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                      "SELECT i + 1 FROM n WHERE i < 1000) SELECT i, CAST(100000000 + i AS TEXT), 'nota', ' ' FROM n");
        DataFolder::write(dati.path("Setup.ini"), "LINGUA=1\r\n");
        QDir().mkpath(dati.path("Backup"));
        DataFolder::write(dati.path("Backup/Dati7.pgm"), "backup");
    }
    static mode_t modo(const QString& path)
    {
        struct stat s {};
        ::stat(QFile::encodeName(path).constData(), &s);
        return s.st_mode & 0777;
    }
    // Every file below `cartella`, relative to it.
    static QStringList file(const QString& cartella)
    {
        QStringList trovati;
        QDirIterator it(cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            trovati << QDir(cartella).relativeFilePath(it.next());
        trovati.sort();
        return trovati;
    }

    DataFolder dati;
    TempDir destinazione;
};

}  // namespace

// Customer names and the password file are for the data folder's owner only, in the copy too: the
// folders it makes or writes into and every file it writes, an open database's copy included.
TEST_F(CopiaBackup, TheCopyIsForItsOwnerOnly)
{
    QDir().mkpath(destinazione.file("Archivi"));
    QFile::setPermissions(destinazione.file("Archivi"), QFileDevice::Permissions(0x7755));  // an earlier copy's
    DataFolder::write(destinazione.file("Setup.ini"), "older");
    ::chmod(QFile::encodeName(destinazione.file("Setup.ini")).constData(), 0644);
    auto aperto = dao::Database::open(dati.archivi("Dati7.pgm"));
    CopiaDiBackup(destinazione.path());
    aperto->close();

    ASSERT_EQ(file(destinazione.path()), file(dati.path()));
    for (const QString& f : file(destinazione.path()))
        EXPECT_EQ(modo(destinazione.file(f)), 0600u) << f.toStdString();
    QDirIterator cartelle(destinazione.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (cartelle.hasNext()) {
        const QString c = cartelle.next();
        EXPECT_EQ(modo(c), 0700u) << c.toStdString();
    }
    EXPECT_EQ(DataFolder::read(destinazione.file("Setup.ini")), "LINGUA=1\r\n");
}

TEST_F(CopiaBackup, TellsTheFilesToCopyThenEachFileCopied)
{
    std::vector<std::pair<int, int>> detti;
    CopiaDiBackup(destinazione.path(), [&](int fatti, int totale) { detti.emplace_back(fatti, totale); });
    const int totale = int(file(dati.path()).size());
    ASSERT_EQ(detti.size(), size_t(totale + 1));
    for (int i = 0; i <= totale; ++i)
        EXPECT_EQ(detti[size_t(i)], std::make_pair(i, totale));
}

// A disk that fills up during the copy, at a file copied as it stands or at a database open at the
// time (copied through the engine): the box says, in the user's language, that the backup copy was
// not made and why, without naming a file of the backup folder (it would read as a fault of the
// earlier copy), and that the earlier copy there is unchanged, or incomplete where a copy cut off
// in any language marked it so. The backup folder keeps what it held, with nothing of the new copy.
TEST_F(CopiaBackup, AFullDiskSaysTheCopyWasNotMadeAndWhatTheBackupFolderHolds)
{
    const QByteArray archivio = DataFolder::read(dati.archivi("Dati7.pgm"));
    CopiaDiBackup(destinazione.path());
    for (const QString& f : file(destinazione.path()))
        DataFolder::write(destinazione.file(f), "earlier copy of " + f.toUtf8());
    ImpostaLingua(3);
    const auto italiano = qScopeGuard([] { ImpostaLingua(1); });
    const QString segnoItaliano = destinazione.file("COPIA DI BACKUP INCOMPLETA.txt");

    for (const bool marcata : {false, true}) {
        if (marcata)
            DataFolder::write(segnoItaliano, "COPIA DI BACKUP INCOMPLETA\r\n");
        const QStringList precedente = file(destinazione.path());
        for (const bool aperto : {false, true}) {
            SCOPED_TRACE(testing::Message() << "marked " << marcata << ", open " << aperto);
            std::shared_ptr<dao::Database> db = aperto ? dao::Database::open(dati.archivi("Dati7.pgm")) : nullptr;
            const EsitoFiglio esito =
                InFiglioConLimite(rlim_t(archivio.size() / 2), [&] { CopiaDiBackup(destinazione.path()); });
            ASSERT_TRUE(esito.finito);
            EXPECT_FALSE(esito.riuscito);
            const QString stato = marcata ? msgCopiaPrecedenteIncompleta.arg(destinazione.path(), segnoItaliano)
                                          : msgCopiaPrecedenteInvariata.arg(destinazione.path());
            EXPECT_TRUE(esito.errore.startsWith(msgCopiaBackupNonFatta.arg(TestoCausa(platform::Causa::DiscoPieno))))
                << esito.errore.toStdString();
            EXPECT_TRUE(esito.errore.endsWith("\r\n" + stato)) << esito.errore.toStdString();
            EXPECT_FALSE(esito.errore.contains("Dati7.pgm"));
            EXPECT_EQ(file(destinazione.path()), precedente);
            for (const QString& f : file(destinazione.path())) {
                if (f != "COPIA DI BACKUP INCOMPLETA.txt") {
                    EXPECT_EQ(DataFolder::read(destinazione.file(f)), "earlier copy of " + f.toUtf8()) << f.toStdString();
                }
            }
        }
    }
}

// The data folder's lock file is the running program's: the copy neither takes it nor opens it
// (on some file systems closing any opening of it would let the program's lock go).
TEST_F(CopiaBackup, TheLockFileIsLeftOutAndNeverOpened)
{
    ASSERT_TRUE(BloccaCartellaDati());
    QStringList toccati;
    os::setFileGuard([&](const QString& percorso) { toccati << percorso; });
    EXPECT_TRUE(CopiaDiBackup(destinazione.path()).fatta);
    dao::guardFileOperations();
    EXPECT_FALSE(toccati.isEmpty());
    EXPECT_FALSE(toccati.join('\n').contains(FileBloccoDati)) << toccati.join('\n').toStdString();
    QStringList attesi = file(dati.path());
    attesi.removeAll(FileBloccoDati);
    EXPECT_EQ(file(destinazione.path()), attesi);
    EXPECT_EQ(os::FileLock::take(dati.path(FileBloccoDati)), nullptr) << "the program's own lock is still held";
}

// Working copies are not copied: the windows drop them at any moment, and nobody restores one. A
// file that vanishes during the copy is passed over, its earlier copy left as it was.
TEST_F(CopiaBackup, WorkingCopiesAreLeftOutAndAFileThatVanishesIsPassedOver)
{
    os::copyFile(dati.archivi("Dati7.pgm"), dati.archivi("Dati.$$$"));
    auto lavoro = dao::Database::open(dati.archivi("Dati.$$$"));  // the view's, open
    DataFolder::write(dati.path("Archivi/Virtuali/Key.$$$"), "key working copy");
    QDir().mkpath(dati.path("Old"));
    QDir().mkpath(destinazione.file("Old"));
    DataFolder::write(dati.path("Old/Sparisce.txt"), "vanishes");
    DataFolder::write(destinazione.file("Old/Sparisce.txt"), "earlier copy");
    QStringList detti;
    EXPECT_TRUE(CopiaDiBackup(destinazione.path(), [&](int fatti, int totale) {
        if (fatti == 0)  // listed, not yet copied
            os::removeIfPresent(dati.path("Old/Sparisce.txt"));
        detti << QStringLiteral("%1/%2").arg(fatti).arg(totale);
    }).fatta);
    lavoro->close();

    QStringList attesi = file(dati.path());
    attesi.removeAll("Archivi/Dati.$$$");
    attesi.removeAll("Archivi/Virtuali/Key.$$$");
    attesi << "Old/Sparisce.txt";
    attesi.sort();
    EXPECT_EQ(file(destinazione.path()), attesi);
    EXPECT_EQ(DataFolder::read(destinazione.file("Old/Sparisce.txt")), "earlier copy");
    EXPECT_EQ(detti.last(), QStringLiteral("%1/%1").arg(attesi.size()));
}

// The program's scratch is no data: the temporary database of a copy into Backup that a kill cut
// off, with its journal; a replacement's temporary file in Old; the files of folders standing at
// the working copies' or a temporary file's names. None is copied, none is opened (the engine would roll the journal back
// in the data folder), and none stops the copy, with Backup read-only too. The user's own copies
// beside the program's files are copied. A temporary file a killed copy left in the backup folder
// goes; the user's file beside it stays.
TEST_F(CopiaBackup, TheProgramsScratchIsLeftOutNeverOpenedAndStopsNoCopy)
{
    const QString temporaneo = dati.path("Backup/Dati7.pgm.quorix-tmp.WmZdLj");
    os::copyFile(dati.archivi("Dati7.pgm"), temporaneo);
    {
        auto db = dao::Database::open(temporaneo);
        db->execute("PRAGMA cache_size = 1");  // the change reaches the file before its end
        db->execute("BEGIN");
        db->execute("UPDATE Codici SET Note = 'cut off'");
        const QByteArray lasciato = DataFolder::read(temporaneo), giornale = DataFolder::read(dao::journalOf(temporaneo));
        db->execute("ROLLBACK");
        db->close();
        DataFolder::write(temporaneo, lasciato);
        DataFolder::write(dao::journalOf(temporaneo), giornale);
    }
    const QStringList scratch{"Backup/Dati7.pgm.quorix-tmp.WmZdLj", "Backup/Dati7.pgm.quorix-tmp.WmZdLj-journal",
                              "Old/Setup.ini.quorix-tmp.AbcDef", "Archivi/Dati.$$$/Appunti.txt",
                              "Archivi/Virtuali/Key.$$$/Sotto/Appunti.txt", "Archivi/Foto.quorix-tmp.abcdef/Foto.jpg"};
    for (const QString& f : scratch.mid(2)) {
        QDir().mkpath(QFileInfo(dati.path(f)).path());
        DataFolder::write(dati.path(f), "scratch");
    }
    for (const char* f : {"Backup/Dati.pgm.giugno", "Archivi/LstInstall.pgm.backup", "Archivi/Dati0.pgm.luglio", "Setup.ini.backup"})
        DataFolder::write(dati.path(f), "the user's");
    QHash<QString, QByteArray> prima;
    for (const QString& f : scratch)
        prima[f] = DataFolder::read(dati.path(f));
    QStringList attesi = file(dati.path());
    for (const QString& f : scratch)
        attesi.removeAll(f);
    attesi << "Note.txt.giugno";
    attesi.sort();
    const QString segnoLasciato = destinazione.file("COPIA DI BACKUP INCOMPLETA.txt.quorix-tmp.XyzUvw");
    DataFolder::write(segnoLasciato, "COPIA DI BACKUP INCOMPLETA\r\n");
    DataFolder::write(destinazione.file("Note.txt.giugno"), "the user's");

    for (const bool solaLettura : {false, true}) {
        SCOPED_TRACE(solaLettura ? "Backup read-only" : "Backup writable");
        for (const QString& f : scratch)
            DataFolder::write(dati.path(f), prima[f]);
        std::optional<Immutabile> blocco;
        if (solaLettura && !blocco.emplace(dati.path("Backup")).rifiuta())
            GTEST_SKIP() << "the system lets no folder be made read-only here";
        try {
            EXPECT_TRUE(CopiaDiBackup(destinazione.path()).fatta);
        } catch (const os::FileError& e) {
            ADD_FAILURE() << e.description().toStdString();
        }
        EXPECT_EQ(file(destinazione.path()), attesi);
        EXPECT_FALSE(QFileInfo::exists(destinazione.file("Archivi/Dati.$$$")));
        EXPECT_FALSE(QFileInfo::exists(destinazione.file("Archivi/Virtuali/Key.$$$")));
        EXPECT_FALSE(QFileInfo::exists(destinazione.file("Archivi/Foto.quorix-tmp.abcdef")));
        for (const QString& f : scratch)
            EXPECT_EQ(DataFolder::read(dati.path(f)), prima[f]) << f.toStdString();
    }
}

// A file of the backup folder with a fault of its own is named: here a folder, the user's, that
// stands at the name of a file of the copy. The copy was not made, and the mark says so.
TEST_F(CopiaBackup, AFolderAtTheNameOfAFileOfTheCopyIsNamed)
{
    ImpostaLingua(4);
    const auto italiano = qScopeGuard([] { ImpostaLingua(1); });
    const QString cartella = destinazione.file("Setup.ini");
    QDir().mkpath(cartella);
    DataFolder::write(cartella + "/Appunti.txt", "the user's");
    try {
        CopiaDiBackup(destinazione.path());
        ADD_FAILURE() << "the copy was made";
    } catch (const os::FileError& e) {
        EXPECT_TRUE(e.description().startsWith("Die Backup-Kopie wurde nicht erstellt: '" + cartella + "': " +
                                               TestoCausa(platform::Causa::Cartella) + "\r\n"))
            << e.description().toStdString();
    }
    EXPECT_EQ(DataFolder::read(cartella + "/Appunti.txt"), "the user's");
    EXPECT_TRUE(QFileInfo::exists(destinazione.file("COPIA DI BACKUP INCOMPLETA.txt")));  // Lingua: none chosen
}

// A copy killed at any step (before each file operation it makes): the backup folder holds the
// earlier copy as it was, or a file there says that the copy is incomplete. The next copy removes
// what the killed one left and puts the whole copy in place, without the mark.
TEST_F(CopiaBackup, ACopyKilledAtAnyStepLeavesTheEarlierCopyOrSaysItIsIncomplete)
{
    CopiaDiBackup(destinazione.path());
    const QStringList tutti = file(dati.path());
    const auto copiaPrecedente = [&] {
        for (const QString& f : tutti)
            DataFolder::write(destinazione.file(f), "earlier copy of " + f.toUtf8());
    };
    copiaPrecedente();
    int passi = 0;
    os::setFileGuard([&](const QString&) { ++passi; });
    CopiaDiBackup(TempDir().path());
    dao::guardFileOperations();
    ASSERT_GT(passi, 2 * tutti.size());

    const QString segno = destinazione.file("COPIA DI BACKUP INCOMPLETA.txt");
    int marcate = 0;
    for (int passo = 1; passo <= passi; ++passo) {
        const EsitoFiglio esito = InFiglioConLimite(RLIM_INFINITY, [&] {
            int fatti = 0;
            os::setFileGuard([&](const QString&) {
                if (++fatti == passo)
                    raise(SIGKILL);
            });
            CopiaDiBackup(destinazione.path());
        });
        ASSERT_FALSE(esito.finito) << passo;
        const bool marcata = QFileInfo::exists(segno);
        marcate += marcata;
        int nuovi = 0;
        for (const QString& f : tutti) {
            const QByteArray copia = DataFolder::read(destinazione.file(f));
            const bool nuovo = copia == DataFolder::read(dati.path(f));
            EXPECT_TRUE(nuovo || copia == "earlier copy of " + f.toUtf8()) << passo << " " << f.toStdString();
            nuovi += nuovo;
        }
        EXPECT_TRUE(marcata || nuovi == 0 || nuovi == tutti.size()) << passo;

        CopiaDiBackup(destinazione.path());
        EXPECT_EQ(file(destinazione.path()), tutti) << passo;
        for (const QString& f : tutti)
            EXPECT_EQ(DataFolder::read(destinazione.file(f)), DataFolder::read(dati.path(f))) << passo << " " << f.toStdString();
        copiaPrecedente();
    }
    EXPECT_GT(marcate, 0);
}

// A backup folder the copy may not write in, or make, is said in the user's language: the copy was
// not made, the folder with the cause, and the earlier copy there unchanged only when there is one.
TEST_F(CopiaBackup, AReadOnlyBackupFolderIsNamedWithItsCauseAndAnEarlierCopyOnlyWhereThereIsOne)
{
    ImpostaLingua(4);
    const auto italiano = qScopeGuard([] { ImpostaLingua(1); });
    QDir().mkpath(destinazione.file("Vuota/Archivi"));  // a folder named as a copy's, of other files
    DataFolder::write(destinazione.file("Vuota/Archivi/Foto.jpg"), "the user's, not a copy");
    QDir().mkpath(destinazione.file("Copia"));
    CopiaDiBackup(destinazione.file("Copia"));
    const QString nichtErstellt = "Die Backup-Kopie wurde nicht erstellt: '";
    const QString schreibgeschuetzt = "': die Datei oder ihr Ordner ist schreibgeschützt";
    const struct {
        const char* caso;
        QString cartella;
        QString atteso;
    } casi[] = {
        {"a read-only folder holding an earlier copy", destinazione.file("Copia"),
         nichtErstellt + destinazione.file("Copia") + schreibgeschuetzt + "\r\nDie frühere Kopie in '" +
             destinazione.file("Copia") + "' ist unverändert."},
        {"a read-only folder holding other files, no copy", destinazione.file("Vuota"),
         nichtErstellt + destinazione.file("Vuota") + schreibgeschuetzt},
        {"a folder to be made in a read-only folder", destinazione.file("Vuota/Neu"),
         nichtErstellt + destinazione.file("Vuota/Neu") + schreibgeschuetzt},
    };
    for (const auto& c : casi) {
        const EsitoFiglio esito = SuCartellaMontata(destinazione.path(), [&](const RendiSolaLettura& blocca, const RendiSolaLettura&) {
            blocca();
            CopiaDiBackup(c.cartella);
        });
        if (!esito.preparato)
            GTEST_SKIP() << "the system allows no user namespaces";
        ASSERT_TRUE(esito.finito) << c.caso;
        EXPECT_EQ(esito.errore.toStdString(), c.atteso.toStdString()) << c.caso;
    }
}

// A copy that fails before any file of the earlier copy has been replaced leaves that copy as it
// was, without the mark, and says so: at a folder of the earlier copy that cannot be made private
// (its disk remounted read-only), and at a disk that fails the sync meant to put the whole new copy
// and the mark on disk.
TEST_F(CopiaBackup, ACopyThatFailsBeforeReplacingAFileLeavesTheEarlierCopyUnmarked)
{
    ImpostaLingua(1);
    CopiaDiBackup(destinazione.path());
    for (const QString& f : file(destinazione.path()))
        DataFolder::write(destinazione.file(f), "earlier copy of " + f.toUtf8());
    const QStringList precedente = file(destinazione.path());
    const QString invariata = "\r\n" + msgCopiaPrecedenteInvariata.arg(destinazione.path());
    const QString erroreDisco = TestoCausa(platform::Causa::ErroreDisco);
    const struct {
        const char* caso;
        std::function<EsitoFiglio()> copia;
        QString atteso;
    } casi[] = {
        {"a folder of the earlier copy that cannot be made private",
         [&] {
             return SuCartellaMontata(destinazione.file("Archivi"), [&](const RendiSolaLettura& blocca, const RendiSolaLettura&) {
                 blocca();
                 CopiaDiBackup(destinazione.path());
             });
         },
         msgCopiaBackupNonFatta.arg("'" + destinazione.file("Archivi") + "': " + msgCartellaNonPrivata) + invariata},
        {"a disk that fails the sync after the mark",
         [&] {
             return InFiglioConLimite(RLIM_INFINITY, [&] {
                 bool marcata = false;
                 os::setDiskObserver([&](os::DiskStep passo, const QString& percorso) {
                     marcata = marcata || percorso.endsWith("COPIA DI BACKUP INCOMPLETA.txt");
                     if (marcata && passo == os::DiskStep::FolderSynced)
                         throw os::FileError("'" + percorso + "': " + erroreDisco);
                 });
                 CopiaDiBackup(destinazione.path());
             });
         },
         msgCopiaBackupNonFatta.arg("'" + destinazione.path() + "': " + erroreDisco) + invariata},
    };
    bool saltato = false;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        const EsitoFiglio esito = c.copia();
        if (!esito.preparato) {
            saltato = true;
            continue;
        }
        ASSERT_TRUE(esito.finito);
        EXPECT_EQ(esito.errore.toStdString(), c.atteso.toStdString());
        EXPECT_EQ(file(destinazione.path()), precedente);
        for (const QString& f : precedente)
            EXPECT_EQ(DataFolder::read(destinazione.file(f)), "earlier copy of " + f.toUtf8()) << f.toStdString();
    }
    if (saltato)
        GTEST_SKIP() << "the system allows no user namespaces: the read-only folder was not tried";
}

// Links in the data folder are followed: a link to a file is copied as the file, a link to a folder
// as a folder holding what it holds. A link to nothing, or to a folder that holds the link (by way
// of another link too, or the root) or the backup folder (the copy would never end, or copy
// itself), or to what the system shows of itself (/proc, whose files may never end), is left out
// and named with its cause, while the rest is copied. The copy reads no more than the data folder
// and the folders its links name (a copy that would read the whole system is stopped).
TEST_F(CopiaBackup, LinksAreCopiedAsWhatTheyNameOrLeftOutAndNamed)
{
    ImpostaLingua(1);
    TempDir esterna;
    QDir().mkpath(esterna.file("Foto"));
    DataFolder::write(esterna.file("Foto/Cliente.jpg"), "photo");
    ASSERT_TRUE(QFile::link(dati.path(), esterna.file("Foto/Indietro")));
    DataFolder::write(esterna.file("Note.txt"), "notes");
    const struct {
        const char* caso;
        QString collegamento;  // made in the data folder
        QString bersaglio;
        QString copiato;  // a file the copy holds, with its contents
        QByteArray contenuto;
        QString escluso;  // the link left out, with its cause
        QString causa;
    } casi[] = {
        {"a link to a file", "Note.txt", esterna.file("Note.txt"), "Note.txt", "notes", {}, {}},
        {"a link to a folder holding a link back to the data folder", "Archivi/Foto", esterna.file("Foto"),
         "Archivi/Foto/Cliente.jpg", "photo", "Archivi/Foto/Indietro", msgCollegamentoCiclico.arg(dati.path())},
        {"a link to nothing", "Vecchio", esterna.file("Sparito"), "Setup.ini", "LINGUA=1\r\n", "Vecchio",
         msgCollegamentoInesistente.arg(esterna.file("Sparito"))},
        {"a link to a folder holding it", "Archivi/Virtuali/Su", dati.archivi(), "Setup.ini", "LINGUA=1\r\n",
         "Archivi/Virtuali/Su", msgCollegamentoCiclico.arg(dati.archivi())},
        {"a link to the backup folder", "Copie", destinazione.path(), "Setup.ini", "LINGUA=1\r\n", "Copie",
         msgCollegamentoCiclico.arg(destinazione.path())},
        {"a link to the root", "Radice", "/", "Setup.ini", "LINGUA=1\r\n", "Radice", msgCollegamentoCiclico.arg("/")},
        {"a link to what the system shows of itself", "Processi", "/proc", "Setup.ini", "LINGUA=1\r\n", "Processi",
         msgCollegamentoA.arg("'/proc': " + msgVistaDiSistema)},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(QFile::link(c.bersaglio, dati.path(c.collegamento)));
        const auto togli = qScopeGuard([&] { QFile::remove(dati.path(c.collegamento)); });
        os::removeFolder(destinazione.path());

        int letti = 0;
        const EsitoBackup esito = CopiaDiBackup(destinazione.path(), {}, [&] { return ++letti > 10000; });
        ASSERT_TRUE(esito.fatta);
        const QFileInfo copiato(destinazione.file(c.copiato));
        EXPECT_TRUE(copiato.isFile() && !copiato.isSymLink());
        EXPECT_EQ(DataFolder::read(copiato.filePath()), c.contenuto);
        EXPECT_TRUE(QFileInfo(destinazione.file("Archivi/Dati7.pgm")).isFile());
        const QStringList nonCopiati = c.escluso.isEmpty() ? QStringList() : QStringList("'" + dati.path(c.escluso) + "': " + c.causa);
        EXPECT_EQ(esito.nonCopiati, nonCopiati);
        if (!c.escluso.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(destinazione.file(c.escluso)));
        }
    }
}

// A folder or a file whose permissions keep the user out, in the data folder or named by a link, is
// left out and named with the system's refusal in the user's language, never copied as an empty
// folder, while the rest is copied. Run as the owner of the data folder, not as root, whom
// permissions do not stop; the child tells what the copy left out.
TEST_F(CopiaBackup, WhatThePermissionsKeepFromTheUserIsLeftOutAndNamed)
{
    ImpostaLingua(4);
    const auto italiano = qScopeGuard([] { ImpostaLingua(1); });
    TempDir esterna;
    for (const QString& cartella : {dati.path("Privata"), esterna.file("Privata")}) {
        QDir().mkpath(cartella);
        DataFolder::write(cartella + "/Foto.jpg", "photo");
    }
    DataFolder::write(dati.path("Segreto.txt"), "secret");
    ASSERT_TRUE(QFile::link(esterna.file("Privata"), dati.path("Foto")));
    constexpr uid_t nessuno = 65534;
    for (const QString& cartella : {dati.path(), destinazione.path(), esterna.path()}) {
        ::lchown(QFile::encodeName(cartella).constData(), nessuno, nessuno);
        for (QDirIterator it(cartella, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            ::lchown(QFile::encodeName(it.next()).constData(), nessuno, nessuno);
    }
    for (const QString& chiuso : {dati.path("Privata"), dati.path("Segreto.txt"), esterna.file("Privata")}) {
        ::chown(QFile::encodeName(chiuso).constData(), 0, 0);
        ::chmod(QFile::encodeName(chiuso).constData(), QFileInfo(chiuso).isDir() ? 0700 : 0600);
    }

    const EsitoFiglio esito = SenzaPrivilegi([&] {
        const EsitoBackup copia = CopiaDiBackup(destinazione.path());
        throw os::FileError(QString::number(copia.fatta) + "\n" + copia.nonCopiati.join('\n'));
    });
    ASSERT_TRUE(esito.finito);
    const QString verweigert = "': " + TestoCausa(platform::Causa::Permesso);
    EXPECT_EQ(esito.errore.toStdString(), ("1\n'" + dati.path("Foto") + "': Verknüpfung auf '" + esterna.file("Privata") +
                                           verweigert + "\n'" + dati.path("Privata") + verweigert + "\n'" +
                                           dati.path("Segreto.txt") + verweigert)
                                              .toStdString());
    for (const char* lasciato : {"Foto", "Privata", "Segreto.txt"})
        EXPECT_FALSE(QFileInfo::exists(destinazione.file(lasciato))) << lasciato;
    EXPECT_EQ(DataFolder::read(destinazione.file("Setup.ini")), "LINGUA=1\r\n");
    EXPECT_TRUE(QFileInfo(destinazione.file("Archivi/Dati7.pgm")).isFile());
}
