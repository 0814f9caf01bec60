// The backup copy of the data folder: private as the data folder, never a file cut off by a full
// disk, and its progress told file by file.
#include "core/CopiaBackup.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "tests/support/DataFolder.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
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

// A disk that fills up during the copy: the copy stops at the file that did not fit and names it
// with the system's reason; that file keeps the earlier copy's bytes, every other one is either
// its earlier copy or the data folder's file, whole, and no temporary file is left.
TEST_F(CopiaBackup, AFullDiskStopsTheCopyNamingTheFileAndCutsNoFile)
{
    const QByteArray archivio = DataFolder::read(dati.archivi("Dati7.pgm"));
    CopiaDiBackup(destinazione.path());
    for (const QString& f : file(destinazione.path()))
        DataFolder::write(destinazione.file(f), "earlier copy of " + f.toUtf8());

    const EsitoFiglio esito = InFiglioConLimite(rlim_t(archivio.size() / 2), [&] { CopiaDiBackup(destinazione.path()); });
    ASSERT_TRUE(esito.finito);
    EXPECT_FALSE(esito.riuscito);
    EXPECT_TRUE(esito.errore.contains(destinazione.file("Archivi/Dati7.pgm")) && esito.errore.contains(FileTroppoGrande()))
        << esito.errore.toStdString();
    EXPECT_TRUE(DataFolder::read(destinazione.file("Archivi/Dati7.pgm")) == "earlier copy of Archivi/Dati7.pgm");
    EXPECT_EQ(file(destinazione.path()), file(dati.path()));
    for (const QString& f : file(destinazione.path())) {
        const QByteArray copia = DataFolder::read(destinazione.file(f));
        EXPECT_TRUE(copia == "earlier copy of " + f.toUtf8() || copia == DataFolder::read(dati.path(f))) << f.toStdString();
    }
}
