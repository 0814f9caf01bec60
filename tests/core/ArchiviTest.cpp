// Archive files: templates, upgrades at start, one-time conversions, working copies.
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Password.h"
#include "core/CopiaLavoro.h"
#include "core/Globali.h"
#include "platform/Causa.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "tests/support/DataFolder.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/FileTenuto.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <sqlcipher/sqlite3.h>

using dao::Database;
using dao::FieldType;

namespace {

QStringList fieldNames(Database& db, const QString& table)
{
    QStringList names;
    for (const auto& f : db.fields(table))
        names << f.name;
    return names;
}

// An archive file of an older version: a password-less database without the later fields.
void oldCodeDatabase(const QString& path)
{
    sqlite3* raw = nullptr;
    sqlite3_open(path.toUtf8().constData(), &raw);
    sqlite3_exec(raw,
                 "CREATE TABLE Codici (LocMem SMALLINT, ChA VARCHAR(1), ChB VARCHAR(1), ChC VARCHAR(1), "
                 "ChD VARCHAR(1), CodTrasm VARCHAR(9), CodVirt VARCHAR(1), CogUte VARCHAR(15), NomeUte VARCHAR(15), "
                 "Note VARCHAR(15), Contatore INTEGER, DaAggior BIT);"
                 "INSERT INTO Codici (LocMem, CodTrasm) VALUES (1, '123456');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(raw);
}

}  // namespace

TEST(Templates, HoldTheArchiveSchemasInTheirOrder)
{
    auto inst = Database::open(DataFolder::shippedTemplate("Instal.pgm"));
    EXPECT_EQ(inst->tableNames(), QStringList{"Installazioni"});
    EXPECT_EQ(fieldNames(*inst, "Installazioni"),
              (QStringList{"ID", "Nome", "Indir", "Num", "Cap", "Citta", "Prov", "Nominativo", "Tel", "Commenti",
                           "TipoMem", "DataMod", "Manut", "PIN", "TastiRX"}));
    EXPECT_EQ(inst->field("Installazioni", "ID").type, FieldType::Long);
    EXPECT_EQ(inst->field("Installazioni", "TipoMem").type, FieldType::Integer);
    EXPECT_TRUE(inst->field("Installazioni", "Commenti").allowZeroLength);
    EXPECT_EQ(inst->field("Installazioni", "PIN").size, 16);
    EXPECT_EQ(inst->scalar("SELECT count(*) FROM Installazioni").toInt(), 0);

    auto dati = Database::open(DataFolder::shippedTemplate("Dati.pgm"));
    EXPECT_EQ(fieldNames(*dati, "Codici"),
              (QStringList{"LocMem", "ChA", "ChB", "ChC", "ChD", "CodTrasm", "CodVirt", "CogUte", "NomeUte", "Note",
                           "Contatore", "DaAggior", "CHG", "CodiceCHG", "U_Man"}));
    EXPECT_EQ(dati->field("Codici", "DaAggior").type, FieldType::Boolean);
    EXPECT_GE(dati->field("Codici", "CodTrasm").size, 9);
    EXPECT_EQ(dati->field("Codici", "Note").size, 15);
    EXPECT_FALSE(dati->field("Codici", "U_Man").allowZeroLength);
}

TEST(Conversions, NewDataFolderGetsMarkersBackupOldAndNoPassword)
{
    DataFolder data;
    os::TestClock clock(QDate(2010, 3, 7));
    os::copyFile(data.archivi("Instal.pgm"), data.archivi("LstInstall.pgm"));
    EseguiConversioni();
    EXPECT_EQ(DataFolder::read(data.archivi("Okdb.inf")), QByteArray("07-03-2010\r\n****\r\n--MAN--\r\n"));
    EXPECT_EQ(DataFolder::read(data.archivi("Dati0.pgm")), QByteArray("          \r\n"));
    EXPECT_TRUE(QFileInfo(data.path("Old")).isDir());
    for (const char* name : {"Instal.pgm", "Dati.pgm", "LstInstall.pgm"})
        EXPECT_TRUE(QFileInfo::exists(data.path("Backup/") + name)) << name;
    EXPECT_TRUE(OkdbConvertito());
    EXPECT_TRUE(OkdbMan());
    EXPECT_NO_THROW(Database::open(data.archivi("LstInstall.pgm")));  // left as it was

    // Both markers: nothing runs again.
    DataFolder::write(data.archivi("Dati0.pgm"), "scrambled\r\n");
    EseguiConversioni();
    EXPECT_EQ(DataFolder::read(data.archivi("Dati0.pgm")), QByteArray("scrambled\r\n"));
}

TEST(Conversions, OlderArchiveIsRenamedProtectedAndGetsUMan)
{
    DataFolder data;
    oldCodeDatabase(data.archivi("Dati1.mdb"));
    oldCodeDatabase(data.archivi("Dati2.mdb"));
    EseguiConversioni();
    EXPECT_FALSE(QFileInfo::exists(data.archivi("Dati1.mdb")));
    for (const char* name : {"Dati1.pgm", "Dati2.pgm"}) {
        SCOPED_TRACE(name);
        auto db = Database::open(data.archivi(name));  // now carries the file key
        EXPECT_EQ(db->scalar("SELECT CodTrasm FROM Codici").toString(), "123456");
        EXPECT_TRUE(db->hasField("Codici", "U_Man"));
        EXPECT_FALSE(db->field("Codici", "U_Man").allowZeroLength);
        db->close();
        EXPECT_TRUE(Database::open(data.path("Backup/") + name)->hasField("Codici", "U_Man"));
        EXPECT_TRUE(Database::open(data.path("Old/") + name)->hasField("Codici", "U_Man"));
    }
}

TEST(Conversions, MarkersDecideWhatRunsAgain)
{
    struct Case {
        const char* okdb;
        bool passwordReset;
    };
    for (const Case& c : {Case{"01-01-2009\r\n", true}, Case{"01-01-2009\r\n****\r\n", false}}) {
        SCOPED_TRACE(c.okdb);
        DataFolder data;
        QDir(data.path()).mkpath("Backup");
        QDir(data.path()).mkpath("Old");
        os::copyFile(data.shippedTemplate("Dati.pgm"), data.archivi("Dati5.pgm"));
        {
            auto db = Database::open(data.archivi("Dati5.pgm"));
            db->execute("DELETE FROM Codici");
        }
        // A code database without U_Man, as an older version wrote it.
        os::removeIfPresent(data.archivi("Dati5.pgm"));
        oldCodeDatabase(data.archivi("Dati5.pgm"));
        Database::encryptPlainFile(data.archivi("Dati5.pgm"));
        DataFolder::write(data.archivi("Okdb.inf"), c.okdb);
        DataFolder::write(data.archivi("Dati0.pgm"), "scrambled\r\n");
        EseguiConversioni();
        EXPECT_EQ(DataFolder::read(data.archivi("Dati0.pgm")) == "          \r\n", c.passwordReset);
        EXPECT_TRUE(Database::open(data.archivi("Dati5.pgm"))->hasField("Codici", "U_Man"));
        EXPECT_TRUE(OkdbConvertito() && OkdbMan());
    }
}

TEST(Upgrades, MainArchiveGetsMissingFieldsAndTablesAndPassDb)
{
    DataFolder data;
    {
        auto db = Database::create(data.archivi("LstInstall.pgm"));
        auto fields = CampiInstallazioni();
        fields.removeLast();  // TastiRX
        fields.removeLast();  // PIN
        db->createTable("Installazioni", fields);
    }
    PassDb = "stale";
    AggiornaLstInstall();
    EXPECT_EQ(PassDb, "");
    auto db = Database::open(data.archivi("LstInstall.pgm"));
    EXPECT_EQ(fieldNames(*db, "Installazioni").mid(13), (QStringList{"PIN", "TastiRX"}));
    EXPECT_TRUE(db->field("Installazioni", "PIN").allowZeroLength);
    EXPECT_TRUE(db->hasTable("Ricerca"));
    auto pw = db->openRecordset("SELECT * FROM Password");
    ASSERT_EQ(pw->recordCount(), 1);
    EXPECT_EQ(pw->text("TIPO"), "Database");
    EXPECT_TRUE(pw->value("PWD").isNull());
    db->execute("UPDATE Password SET PWD = 'segreto'");  // as an earlier version kept it: in clear
    db->close();
    AggiornaLstInstall();  // a second start adds nothing and keeps only the password's digest
    EXPECT_EQ(PassDb, MarcaPassDb);
    db = Database::open(data.archivi("LstInstall.pgm"));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Password").toInt(), 1);
    EXPECT_EQ(db->scalar("SELECT PWD FROM Password").toString(), MarcaPassDb);
    EXPECT_TRUE(VerificaPassword(db->scalar("SELECT HASH FROM Password").toString(), "segreto"));
}

TEST(Upgrades, CodeTemplatesGetChgFieldsOnce)
{
    DataFolder data;
    os::removeIfPresent(data.archivi("Dati.pgm"));
    oldCodeDatabase(data.archivi("Dati.pgm"));
    Database::encryptPlainFile(data.archivi("Dati.pgm"));
    AggiornaTemplateCodici();  // DatiMan.pgm absent: not created
    EXPECT_FALSE(QFileInfo::exists(data.archivi("DatiMan.pgm")));
    auto db = Database::open(data.archivi("Dati.pgm"));
    EXPECT_EQ(fieldNames(*db, "Codici").mid(12), (QStringList{"CHG", "CodiceCHG"}));
    EXPECT_TRUE(db->field("Codici", "CodiceCHG").allowZeroLength);
    AggiornaCampiCHG(*db);
    EXPECT_EQ(db->fields("Codici").size(), 14);
}

class WorkingCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(data.path()).mkpath("Backup");
        QDir(data.path()).mkpath("Old");
        os::copyFile(data.archivi("Dati.pgm"), data.archivi("Dati7.pgm"));
        auto db = Database::open(data.archivi("Dati7.pgm"));
        db->execute("INSERT INTO Codici (LocMem, CodTrasm, U_Man) VALUES (1, '111', ' ')");
    }
    static QString code(const QString& path)
    {
        return Database::open(path)->scalar("SELECT CodTrasm FROM Codici WHERE LocMem = 1").toString();
    }
    DataFolder data;
};

TEST_F(WorkingCopy, CommitKeepsOldAndBackupAndRemovesTheCopy)
{
    DataFolder::write(data.path("Old/Dati7.pgm"), "older");
    DataFolder::write(data.path("Backup/Dati7.pgm"), "older");
    auto copia = CopiaLavoro::Installazione(7);
    ASSERT_TRUE(copia.Apri());
    copia.Database()->execute("UPDATE Codici SET CodTrasm = '222'");
    EXPECT_EQ(code(data.archivi("Dati7.pgm")), "111");  // edits go to the copy only
    copia.Salva();
    EXPECT_FALSE(QFileInfo::exists(data.archivi("Dati.$$$")));
    EXPECT_EQ(code(data.archivi("Dati7.pgm")), "222");
    EXPECT_EQ(code(data.path("Old/Dati7.pgm")), "111");
    EXPECT_EQ(code(data.path("Backup/Dati7.pgm")), "222");
}

TEST_F(WorkingCopy, OpeningAddsChgFieldsToTheCopyOnly)
{
    os::removeIfPresent(data.archivi("Dati7.pgm"));
    oldCodeDatabase(data.archivi("Dati7.pgm"));
    Database::encryptPlainFile(data.archivi("Dati7.pgm"));
    auto copia = CopiaLavoro::Installazione(7);
    ASSERT_TRUE(copia.Apri());
    EXPECT_TRUE(copia.Database()->hasField("Codici", "CodiceCHG"));
    EXPECT_FALSE(Database::open(data.archivi("Dati7.pgm"))->hasField("Codici", "CodiceCHG"));
    copia.Annulla();
    EXPECT_FALSE(QFileInfo::exists(data.archivi("Dati.$$$")));
    EXPECT_FALSE(Database::open(data.archivi("Dati7.pgm"))->hasField("Codici", "CodiceCHG"));
}

TEST_F(WorkingCopy, MissingArchiveIsRestoredFromBackupElseReported)
{
    os::copyFile(data.archivi("Dati7.pgm"), data.path("Backup/Dati7.pgm"));
    os::removeIfPresent(data.archivi("Dati7.pgm"));
    auto copia = CopiaLavoro::Installazione(7);
    ASSERT_TRUE(copia.Apri());
    EXPECT_EQ(code(data.archivi("Dati7.pgm")), "111");
    copia.Annulla();

    auto missing = CopiaLavoro::Installazione(8);
    EXPECT_FALSE(missing.Apri());
    EXPECT_EQ(missing.NomeArchivio(), "Dati8.pgm");
    EXPECT_FALSE(QFileInfo::exists(data.archivi("Dati.$$$")));
}

// A program killed while the engine was changing the working copy leaves the copy's journal. The
// next copy at that path must come without it: the engine would roll the killed session's pages
// into the fresh copy (here: the edit of the killed session comes back).
TEST_F(WorkingCopy, AJournalLeftByAKilledSessionIsNeverRolledIntoTheNextCopy)
{
    Database::open(data.archivi("Dati7.pgm"))
        ->execute("INSERT INTO Codici (LocMem, CodTrasm, U_Man) WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL "
                  "SELECT i + 1 FROM n WHERE i < 1000) SELECT i, '111', ' ' FROM n");
    const QString journal = data.archivi("Dati.$$$-journal");
    const QString left = data.path("journal left by the kill");
    {
        auto killed = CopiaLavoro::Installazione(7);
        ASSERT_TRUE(killed.Apri());
        auto db = killed.Database();
        db->execute("UPDATE Codici SET CodTrasm = '222'");  // committed in the copy, never saved
        db->execute("PRAGMA cache_size = 1");  // the next change reaches the file before its end
        db->execute("BEGIN");
        db->execute("UPDATE Codici SET CodTrasm = '333'");
        ASSERT_TRUE(QFile::copy(journal, left));  // what the kill would leave
        db->execute("ROLLBACK");
        killed.Annulla();
    }
    // The journal is live: beside a plain copy of the archive it brings the killed session's rows.
    QFile::copy(data.archivi("Dati7.pgm"), data.path("plain copy"));
    QFile::copy(left, data.path("plain copy-journal"));
    ASSERT_NE(Database::open(data.path("plain copy"))->scalar("SELECT count(*) FROM Codici WHERE CodTrasm = '222'").toInt(), 0);

    QFile::copy(left, journal);
    auto copia = CopiaLavoro::Installazione(7);
    ASSERT_TRUE(copia.Apri());
    EXPECT_EQ(copia.Database()->scalar("SELECT count(*) FROM Codici WHERE CodTrasm <> '111'").toInt(), 0);
    copia.Salva();
    EXPECT_EQ(Database::open(data.archivi("Dati7.pgm"))->scalar("SELECT count(*) FROM Codici WHERE CodTrasm = '111'").toInt(),
              1000);
    EXPECT_FALSE(QFileInfo::exists(journal));
}

// A backup cut short (the program killed while copying it, before copies went through a rename)
// is not restored: the archive stays missing, as without a backup, and the backup stays as it is.
TEST_F(WorkingCopy, ADamagedBackupIsNeverRestored)
{
    QByteArray whole = DataFolder::read(data.archivi("Dati7.pgm"));
    DataFolder::write(data.path("Backup/Dati7.pgm"), whole.left(whole.size() / 2));
    os::removeIfPresent(data.archivi("Dati7.pgm"));
    auto copia = CopiaLavoro::Installazione(7);
    try {
        copia.Apri();
        ADD_FAILURE() << "opened over a damaged backup";
    } catch (const os::FileError& e) {  // both named: the caller would otherwise make the file afresh
        EXPECT_TRUE(e.description().contains("Archivi/Dati7.pgm': ")) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains("Backup/Dati7.pgm': " + TestoLingua(msgCopiaBackupDanneggiata)))
            << e.description().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(data.archivi("Dati7.pgm")));
    EXPECT_EQ(DataFolder::read(data.path("Backup/Dati7.pgm")), whole.left(whole.size() / 2));
}

// The user knows the archive file, not the working copy: a damaged one is named, left as it is,
// and no copy stays behind.
TEST_F(WorkingCopy, ADamagedArchiveFileIsNamedAndLeftAsItIs)
{
    const QByteArray danneggiato(4096, 'x');
    DataFolder::write(data.archivi("Dati7.pgm"), danneggiato);
    auto copia = CopiaLavoro::Installazione(7);
    try {
        copia.Apri();
        ADD_FAILURE() << "a damaged archive file opened";
    } catch (const dao::DaoError& e) {
        EXPECT_TRUE(e.description().contains("Dati7.pgm")) << e.description().toStdString();
        EXPECT_FALSE(e.description().contains("Dati.$$$")) << e.description().toStdString();
    }
    EXPECT_EQ(DataFolder::read(data.archivi("Dati7.pgm")), danneggiato);
    EXPECT_FALSE(QFileInfo::exists(data.archivi("Dati.$$$")));
}

// The user knows the archive file, not its working copy: an error raised on the copy names the
// archive file, with the cause in the user's language alone. A data folder that turns read-only
// under the program is read-only, not "not found".
TEST_F(WorkingCopy, AnErrorOnTheWorkingCopyNamesTheArchiveFileAndItsCause)
{
    ImpostaLingua(3);
    const QString archivio = "'" + QDir::toNativeSeparators(data.archivi("Dati7.pgm")) + "': ";
    const auto scriviTesto = [] {
        CopiaLavoro::Installazione(7).Database()->execute("UPDATE Codici SET CogUte = 'Rossi'");
    };
    const struct {
        const char* caso;
        std::function<EsitoFiglio()> esito;
        QString atteso;
    } casi[] = {
        {"a text written as the data folder turns read-only",
         [&] {
             return SuCartellaMontata(data.archivi(), [&](const RendiSolaLettura& blocca, const RendiSolaLettura&) {
                 auto copia = CopiaLavoro::Installazione(7);
                 copia.Apri();
                 blocca();
                 copia.Database()->execute("UPDATE Codici SET CogUte = 'Rossi'");
             });
         },
         archivio + "le fichier ou son dossier est en lecture seule"},
        {"the copy made on a full disk", [] { return InFiglioConLimite(4096, [] { CopiaLavoro::Installazione(7).Apri(); }); },
         archivio + "le disque est plein"},
        {"a text written on a full disk", [&] { return InFiglioConLimite(256, scriviTesto); }, archivio + "le disque est plein"},
    };
    ASSERT_TRUE(CopiaLavoro::Installazione(7).Apri());
    for (const auto& c : casi) {
        const EsitoFiglio esito = c.esito();
        if (!esito.preparato)
            GTEST_SKIP() << "the system allows no user namespaces";
        ASSERT_TRUE(esito.finito) << c.caso;
        EXPECT_EQ(esito.errore.toStdString(), c.atteso.toStdString()) << c.caso;
    }
    ImpostaLingua(1);
}

TEST_F(WorkingCopy, FailedCommitLeavesArchiveAndCopyAsTheyWere)
{
    auto copia = CopiaLavoro::Installazione(7);
    ASSERT_TRUE(copia.Apri());
    copia.Database()->execute("UPDATE Codici SET CodTrasm = '222'");
    QDir(data.path()).mkpath("Old/Dati7.pgm");  // the old copy cannot be written
    EXPECT_THROW(copia.Salva(), os::FileError);
    EXPECT_EQ(code(data.archivi("Dati7.pgm")), "111");
    EXPECT_EQ(code(data.archivi("Dati.$$$")), "222");
}

// Another program with a write under way on the archive file (the sqlcipher shell: BEGIN and an
// UPDATE, not committed) or a read that keeps others from writing: SALVA waits for it. Let go within
// the wait, the other program's change is kept in Old and replaced by the working copy. Still held
// after the wait, the archive file is named in use, and it and the working copy stay as they were
// for another SALVA once the other program is done. The other program's commit always succeeds.
TEST_F(WorkingCopy, ACommitWaitsForAChangeAnotherProgramHasUnderWayThenNamesTheFileInUse)
{
    const QString archivio = data.archivi("Dati7.pgm");
    const QString cambio = "UPDATE Codici SET CodTrasm = '333' WHERE LocMem = 1;";
    const struct {
        const char* caso;
        FileTenuto::Presa presa;
        bool entroLAttesa;
        QString vecchio;  // what the other program leaves in the archive file
    } casi[] = {
        {"a write let go within the wait", FileTenuto::Presa::Scrittura, true, "333"},
        {"a write held past the wait", FileTenuto::Presa::Scrittura, false, "333"},
        {"a read held past the wait", FileTenuto::Presa::Lettura, false, "111"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        Database::open(archivio)->execute("UPDATE Codici SET CodTrasm = '111'");
        // Let go within the wait: a wait far longer than the other program's, ended by its commit.
        AttesaBreve attesa(c.entroLAttesa ? 120000 : 600);
        auto copia = CopiaLavoro::Installazione(7);
        ASSERT_TRUE(copia.Apri());
        copia.Database()->execute("UPDATE Codici SET CodTrasm = '222'");
        FileTenuto shell(archivio, c.presa == FileTenuto::Presa::Scrittura ? cambio : QString(), c.presa);
        ASSERT_TRUE(shell.tiene()) << shell.errore().toStdString();
        if (c.entroLAttesa) {
            shell.rilascia(150);
            copia.Salva();
        } else {
            try {
                copia.Salva();
                ADD_FAILURE() << "saved over the held file";
            } catch (const dao::DaoError& e) {
                EXPECT_EQ(e.number(), dao::ErrFileInUse);
                EXPECT_EQ(e.description(), "'" + archivio + "': " + platform::TestoCausa(platform::Causa::InUso));
            }
            EXPECT_FALSE(copia.Confermata());
            EXPECT_EQ(code(data.archivi("Dati.$$$")), "222");
            shell.rilascia();
        }
        shell.attendiFine();
        EXPECT_FALSE(shell.uscita().contains("rror")) << shell.uscita().toStdString();
        if (!c.entroLAttesa) {
            EXPECT_EQ(code(archivio), c.vecchio);
            copia.Salva();
        }
        EXPECT_EQ(code(archivio), "222");
        EXPECT_EQ(code(data.path("Old/Dati7.pgm")), c.vecchio);
        EXPECT_EQ(code(data.path("Backup/Dati7.pgm")), "222");
        EXPECT_EQ(QDir(data.archivi()).entryList({"Dati7*", "Dati.$$$*"}, QDir::Files), QStringList{"Dati7.pgm"});
    }
}

// Another program holding the archive file first with a write under way, then, once that is
// committed, with a read: SALVA waits once in all, no longer than another program's write waits for
// that read (counted in tries, as the wait paces them), then names the file in use, and Old keeps
// what it held. Once the other program is done, SALVA completes and Old is the state it replaced,
// the other program's change with it.
TEST_F(WorkingCopy, ACommitWaitsOnceInAllForWhatAnotherProgramHolds)
{
    const QString archivio = data.archivi("Dati7.pgm");
    DataFolder::write(data.path("Old/Dati7.pgm"), "older");
    AttesaBreve attesa(800);
    auto copia = CopiaLavoro::Installazione(7);
    ASSERT_TRUE(copia.Apri());
    copia.Database()->execute("UPDATE Codici SET CodTrasm = '222'");
    FileTenuto shell(archivio, "UPDATE Codici SET CodTrasm = '333' WHERE LocMem = 1;", FileTenuto::Presa::Scrittura);
    ASSERT_TRUE(shell.tiene()) << shell.errore().toStdString();
    int triesOfSalva = 0, triesOfOneWait = 0;
    {
        CambioAlRilascio tentativi(shell, archivio, {});
        shell.rilascia(300, "BEGIN; SELECT count(*) FROM Codici;");
        try {
            copia.Salva();
            ADD_FAILURE() << "saved over the held file";
        } catch (const dao::DaoError& e) {
            EXPECT_EQ(e.number(), dao::ErrFileInUse) << e.description().toStdString();
        }
        triesOfSalva = tentativi.rifiuti();
        EXPECT_THROW(Database::open(archivio)->execute("BEGIN EXCLUSIVE"), dao::DaoError);
        triesOfOneWait = tentativi.rifiuti() - triesOfSalva;
    }
    EXPECT_GT(triesOfSalva, 0);
    EXPECT_LE(triesOfSalva, triesOfOneWait);  // two waits would take about twice as many
    EXPECT_TRUE(DataFolder::read(data.path("Old/Dati7.pgm")) == "older");
    shell.attendiFine();
    EXPECT_FALSE(shell.uscita().contains("rror")) << shell.uscita().toStdString();
    copia.Salva();
    EXPECT_EQ(code(archivio), "222");
    EXPECT_EQ(code(data.path("Old/Dati7.pgm")), "333");
}

// Another program that commits a change of the archive file whenever SALVA lets go of the file,
// at every step: each change is in Old (it came before the state SALVA replaced) or in the archive
// file (it came after), never lost in between.
TEST_F(WorkingCopy, AChangeAnotherProgramCommitsDuringACommitIsInOldOrInTheArchive)
{
    const QString archivio = data.archivi("Dati7.pgm");
    auto copia = CopiaLavoro::Installazione(7);
    ASSERT_TRUE(copia.Apri());
    copia.Database()->execute("UPDATE Codici SET CodTrasm = '222'");
    FileTenuto shell(archivio, {}, FileTenuto::Presa::Aperta);
    ASSERT_TRUE(shell.tiene()) << shell.errore().toStdString();
    int cambi = 0;
    {
        CambioAlRilascio altro(shell, archivio, [](int n) {
            return QStringLiteral("INSERT INTO Codici (LocMem, CodTrasm, U_Man) VALUES (%1, 'altro', ' ');").arg(100 + n);
        });
        copia.Salva();
        cambi = altro.volte();
    }
    shell.attendiFine();
    EXPECT_FALSE(shell.uscita().contains("rror")) << shell.uscita().toStdString();
    ASSERT_GT(cambi, 0);
    const auto locazioni = [](const QString& file) {
        return Database::open(file)->scalar("SELECT group_concat(LocMem) FROM Codici WHERE CodTrasm = 'altro'").toString().split(',');
    };
    const QStringList inOld = locazioni(data.path("Old/Dati7.pgm")), inArchivio = locazioni(archivio);
    for (int n = 1; n <= cambi; ++n)
        EXPECT_TRUE(inOld.contains(QString::number(100 + n)) || inArchivio.contains(QString::number(100 + n)))
            << "change " << n << " of " << cambi << " lost";
    EXPECT_EQ(code(archivio), "222");
}

// A SALVA refused by a read-only data folder leaves a working copy that the engine can open again
// only for reading. Once the folder takes writing again, what the user types is stored (a search
// among its codes works on) and the next SALVA puts it into the archive file.
TEST_F(WorkingCopy, ACopyOpenedAgainOnAReadOnlyFolderTakesChangesOnceTheFolderIsWritable)
{
    const EsitoFiglio esito = SuCartellaMontata(data.archivi(), [&](const RendiSolaLettura& blocca, const RendiSolaLettura& sblocca) {
        auto copia = CopiaLavoro::Installazione(7);
        copia.Apri();
        copia.Database()->execute("UPDATE Codici SET CogUte = 'Rossi'");
        blocca();
        try {
            copia.Salva();
            throw std::runtime_error("saved into a read-only folder");
        } catch (const dao::DaoError&) {
        }
        auto db = copia.Database();
        auto codici = db->openRecordset("SELECT LocMem FROM Codici", {}, dao::RecordsetType::Snapshot);
        codici->findFirst("LocMem = 1");
        try {
            db->execute("UPDATE Codici SET NomeUte = 'Mario'");
            throw std::runtime_error("written into a read-only folder");
        } catch (const dao::DaoError&) {
        }
        sblocca();
        db->execute("UPDATE Codici SET CogUte = 'Bianchi'");
        codici->findFirst("LocMem = 1");
        if (codici->noMatch())
            throw std::runtime_error("the code is no longer found");
        copia.Salva();
    });
    if (!esito.preparato)
        GTEST_SKIP() << "the system allows no user namespaces";
    ASSERT_TRUE(esito.riuscito) << esito.errore.toStdString();
    EXPECT_EQ(Database::open(data.archivi("Dati7.pgm"))->scalar("SELECT CogUte FROM Codici WHERE LocMem = 1").toString(),
              "Bianchi");
}

// A program that keeps the archive file open (the sqlcipher shell) reads the saved list at its next
// read after SALVA, and what it writes then is in the archive file: the file it holds is the one
// in the folder.
TEST_F(WorkingCopy, AProgramKeepingTheArchiveFileOpenReadsAndWritesTheSavedList)
{
    const QString archivio = data.archivi("Dati7.pgm");
    const QString leggi = "SELECT 'codice ' || CodTrasm FROM Codici WHERE LocMem = 1;";
    FileTenuto shell(archivio, {}, FileTenuto::Presa::Aperta);
    ASSERT_TRUE(shell.tiene()) << shell.errore().toStdString();
    EXPECT_EQ(shell.esegui(leggi), "codice 111\n");
    auto copia = CopiaLavoro::Installazione(7);
    ASSERT_TRUE(copia.Apri());
    copia.Database()->execute("UPDATE Codici SET CodTrasm = '222'");
    copia.Salva();
    EXPECT_EQ(shell.esegui(leggi), "codice 222\n");
    shell.esegui("UPDATE Codici SET CodTrasm = '444' WHERE LocMem = 1;");
    shell.attendiFine();
    EXPECT_FALSE(shell.uscita().contains("rror")) << shell.uscita().toStdString();
    EXPECT_EQ(code(archivio), "444");
}

// A disk that fills up during a commit: first while the old copy is written, then while the new
// list is put in place of the archive file. The commit fails naming the file and the system's
// reason; the archive file keeps its rows (the engine rolls back what it began to write) and
// Backup its bytes, Old holds at most the unchanged archive file, and the working copy keeps the
// edits for another try.
TEST_F(WorkingCopy, ACommitOnAFullDiskFailsNamingTheFileAndLeavesEveryFileWhole)
{
    DataFolder::write(data.path("Old/Dati7.pgm"), "older");
    DataFolder::write(data.path("Backup/Dati7.pgm"), "older");
    {
        auto copia = CopiaLavoro::Installazione(7);
        ASSERT_TRUE(copia.Apri());
        copia.Database()->execute(
            "INSERT INTO Codici (LocMem, CodTrasm, Note, U_Man) WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL "
            "SELECT i + 1 FROM n WHERE i < 1000) SELECT i, CAST(100000000 + i AS TEXT), 'nota', ' ' FROM n");
        copia.Database()->close();
    }
    const QByteArray archivio = DataFolder::read(data.archivi("Dati7.pgm"));
    const QByteArray lavoro = DataFolder::read(data.archivi("Dati.$$$"));
    ASSERT_LT(archivio.size() + 4096, lavoro.size());
    const struct {
        const char* caso;
        rlim_t limite;
        QString fileNominato;
        bool oldScritto;  // Old holds the unchanged archive file
    } casi[] = {
        {"the old copy", rlim_t(archivio.size() / 2), data.path("Old/Dati7.pgm"), false},
        {"the archive file", rlim_t(archivio.size() + 4096), data.archivi("Dati7.pgm"), true},
    };
    for (const auto& c : casi) {
        DataFolder::write(data.path("Old/Dati7.pgm"), "older");
        const EsitoFiglio esito = InFiglioConLimite(c.limite, [] { CopiaLavoro::Installazione(7).Salva(); });
        ASSERT_TRUE(esito.finito) << c.caso;
        EXPECT_FALSE(esito.riuscito) << c.caso;
        EXPECT_TRUE(esito.errore.contains(c.fileNominato) && esito.errore.contains(FileTroppoGrande()))
            << c.caso << ": " << esito.errore.toStdString();
        EXPECT_EQ(Database::open(data.archivi("Dati7.pgm"))->scalar("SELECT group_concat(CodTrasm) FROM Codici").toString(), "111")
            << c.caso;
        EXPECT_TRUE(DataFolder::read(data.path("Backup/Dati7.pgm")) == "older") << c.caso;
        if (c.oldScritto)
            EXPECT_EQ(code(data.path("Old/Dati7.pgm")), "111") << c.caso;
        else
            EXPECT_TRUE(DataFolder::read(data.path("Old/Dati7.pgm")) == "older") << c.caso;
        EXPECT_TRUE(DataFolder::read(data.archivi("Dati.$$$")) == lavoro) << c.caso;
        EXPECT_EQ(QDir(data.path("Old")).entryList(QDir::Files), QStringList{"Dati7.pgm"}) << c.caso;
        EXPECT_EQ(QDir(data.archivi()).entryList({"Dati7*"}, QDir::Files), QStringList{"Dati7.pgm"}) << c.caso;
    }
}

// A copy beside the archive file (Old, Backup) that fails once it has taken its place (a disk that
// reports an error only at the sync of its folder): the copy is made, and the save goes on as if it
// had not failed: the list is committed, the working copy goes, each copy holds what it should, and
// the error, thrown at the end, says that the file is in place.
TEST_F(WorkingCopy, ACopyThatFailsOnceInPlaceIsMadeAndTheSaveGoesOn)
{
    const struct {
        const char* caso;
        std::function<CopiaLavoro()> lista;
        bool old;  // the Old copy fails, otherwise the Backup copy
    } casi[] = {
        {"an installation's Backup copy", [] { return CopiaLavoro::Installazione(7); }, false},
        {"an installation's Old copy", [] { return CopiaLavoro::Installazione(7); }, true},
        {"the installers' list's Backup copy", [] { return CopiaLavoro::Manutentori(); }, false},
        {"the installers' list's Old copy", [] { return CopiaLavoro::Manutentori(); }, true},
    };
    const auto salva = [](CopiaLavoro& copia, const char* codice) {
        ASSERT_TRUE(copia.Apri());
        copia.Database()->execute("DELETE FROM Codici");
        copia.Database()->execute("INSERT INTO Codici (LocMem, CodTrasm, U_Man) VALUES (1, ?, ' ')", {codice});
        copia.Salva();
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        CopiaLavoro copia = c.lista();
        salva(copia, "111");
        const QString fallita = c.old ? copia.Old() : copia.Backup();
        const QString errore = "'" + fallita + "': " + platform::CausaSistema(EIO);
        bool fallito = false;
        os::setDiskObserver([&](os::DiskStep passo, const QString& percorso) {
            if (passo == os::DiskStep::Renamed && percorso == fallita && !std::exchange(fallito, true))
                throw os::FileError(errore);
        });
        try {
            salva(copia, "222");
            ADD_FAILURE() << "no error";
        } catch (const os::FileReplacedError& e) {
            EXPECT_EQ(e.description(), errore);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not said as in place: " << platform::Descrizione(e).toStdString();
        }
        os::setDiskObserver({});
        EXPECT_TRUE(fallito);
        EXPECT_TRUE(copia.Confermata());
        EXPECT_EQ(code(copia.Archivio()), "222");
        EXPECT_EQ(code(copia.Old()), "111");
        EXPECT_EQ(code(copia.Backup()), "222");
        EXPECT_FALSE(QFileInfo::exists(copia.Lavoro()));
    }
}

TEST(WorkingCopyInstallers, ListIsMadeFromTheTemplateWhenMissingEverywhere)
{
    DataFolder data;
    auto copia = CopiaLavoro::Manutentori();
    ASSERT_TRUE(copia.Apri());
    EXPECT_TRUE(QFileInfo::exists(data.archivi("DatiMan.pgm")));
    EXPECT_EQ(copia.Lavoro(), data.archivi("DatiMan.$$$"));
    EXPECT_EQ(copia.Database()->scalar("SELECT count(*) FROM Codici").toInt(), 0);
    copia.Annulla();
}

TEST(WorkingCopyKey, KeyCopyGoesBackWithoutOldOrBackup)
{
    DataFolder data;
    {
        auto key = Database::create(data.archivi("Virtuali/Key3.pgm"));
        key->createTable("Codici", {dao::FieldDef::of("Codice", FieldType::Long), dao::FieldDef::text("Stato", 1)});
        key->execute("INSERT INTO Codici VALUES (100, '0')");
    }
    auto copia = CopiaLavoro::Chiave(3);
    ASSERT_TRUE(copia.Apri());
    copia.Database()->execute("UPDATE Codici SET Stato = 'L'");
    copia.Salva();
    EXPECT_EQ(Database::open(data.archivi("Virtuali/Key3.pgm"))->scalar("SELECT Stato FROM Codici").toString(), "L");
    EXPECT_FALSE(QFileInfo::exists(data.archivi("Virtuali/Key.$$$")));
    EXPECT_FALSE(QFileInfo::exists(data.path("Backup/Key3.pgm")));
}
