// Conformance of the database layer: the semantics the program relies on.
#include "core/BasLingua.h"
#include "platform/dao/Connection.h"
#include "platform/dao/Dao.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/Causa.h"
#include "platform/os/Files.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/DataFolder.h"
#include "tests/support/FileTenuto.h"
#include "tests/support/Immutabile.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <cerrno>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QApplication>
#include <QMenu>
#include <QTableView>
#include <gtest/gtest.h>
#include <optional>
#include <sqlcipher/sqlite3.h>

using namespace dao;

namespace {

class DaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file("Codes.pgm");
        db = Database::create(path);
        db->createTable("Codici", {FieldDef::of("LocMem", FieldType::Integer), FieldDef::text("ChA", 1),
                                   FieldDef::text("CodTrasm", 9), FieldDef::text("Note", 15),
                                   FieldDef::of("Contatore", FieldType::Long), FieldDef::of("DaAggior", FieldType::Boolean),
                                   FieldDef::text("U_Man", 1, false)});
        for (int loc = 1; loc <= 5; ++loc)
            db->execute("INSERT INTO Codici (LocMem, ChA, CodTrasm, Contatore) VALUES (?, 'X', ?, 0)",
                        {loc, QString::number(1000 + loc)});
    }

    // A wait for a held file shows its sign until the program takes events again: no test leaves
    // it to the next.
    void TearDown() override { QCoreApplication::processEvents(); }

    QStringList codes(Recordset& rs)
    {
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.text("CodTrasm");
        return out;
    }

    TempDir dir;
    QString path;
    std::shared_ptr<Database> db;
};

void expectError(int number, const std::function<void()>& action)
{
    try {
        action();
        ADD_FAILURE() << "expected error " << number;
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number(), number) << e.description().toStdString();
        EXPECT_FALSE(e.description().isEmpty());
    }
}

// Another program lets go of the file within the program's wait: at the program's first try to
// read it, which its hold refuses, so that the program is waiting then, however loaded the machine;
// it commits before the first pause of a wait of seconds is over.
void lasciaAlPrimoTentativo(FileTenuto& tenuto, CambioAlRilascio& tentativi)
{
    tentativi.alRifiuto(1, [&tenuto] { tenuto.esegui(QStringLiteral("COMMIT;")); });
}

}  // namespace

TEST_F(DaoTest, EngineIsSqlCipherAndFilesAreEncrypted)
{
    EXPECT_NO_THROW(requireSqlCipher());
    db->close();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.read(16).startsWith("SQLite format 3"));
    EXPECT_NO_THROW(Database::open(path));
}

TEST_F(DaoTest, WrongKeyOrDamagedFileIsReportedAtOpenNamingTheFile)
{
    db->close();
    const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    qputenv("QUORIX_FILE_PASSWORD", "another");
    try {
        Database::open(path);
        ADD_FAILURE() << "opened with the wrong key";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number(), ErrUnrecognizedFormat);
        EXPECT_TRUE(e.description().contains("Codes.pgm"));
    }
    qunsetenv("QUORIX_FILE_PASSWORD");
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);

    for (const QByteArray& junk : {QByteArray(), QByteArray("          \r\n"), QByteArray(4096, '\x5a')}) {
        const QString bad = dir.file("Bad.pgm");
        QFile b(bad);
        b.open(QIODevice::WriteOnly);
        b.write(junk);
        b.close();
        expectError(ErrUnrecognizedFormat, [&] { Database::open(bad); });
    }
    expectError(ErrCannotOpen, [&] { Database::open(dir.file("Missing.pgm")); });
}

TEST_F(DaoTest, FieldDefinitionsLiveInTheFileAndAppendedFieldsGoLast)
{
    db->appendField("CODICI", FieldDef::text("CodiceCHG", 9));
    db->close();
    auto again = Database::open(path);
    EXPECT_TRUE(again->hasTable("codici"));
    EXPECT_EQ(again->tableNames(), QStringList{"Codici"});
    const auto fields = again->fields("CODICI");
    ASSERT_EQ(fields.size(), 8);
    EXPECT_EQ(fields[0].name, "LocMem");
    EXPECT_EQ(fields[0].type, FieldType::Integer);
    EXPECT_EQ(fields[2].size, 9);
    EXPECT_TRUE(fields[2].allowZeroLength);
    EXPECT_FALSE(fields[6].allowZeroLength);
    EXPECT_EQ(fields[7].name, "CodiceCHG");
    EXPECT_EQ(fields[7].ordinal, 7);
    EXPECT_TRUE(again->hasField("codici", "codicechg"));
    expectError(ErrFieldExists, [&] { again->appendField("Codici", FieldDef::text("CODICECHG", 9)); });
    expectError(ErrTableExists, [&] { again->createTable("CODICI", {FieldDef::text("X", 1)}); });
}

TEST_F(DaoTest, WritesAreCheckedAgainstTheDefinitionsWhateverThePath)
{
    auto rs = db->openRecordset("SELECT * FROM Codici ORDER BY LocMem");
    struct Case {
        const char* field;
        QVariant value;
        int error;
    };
    const Case cases[] = {
        {"Note", QString(16, 'x'), ErrFieldTooSmall},
        {"U_Man", QString(""), ErrZeroLength},
        {"LocMem", 40000, ErrOverflow},
        {"LocMem", QString("abc"), ErrTypeConversion},
        {"Contatore", 3e9, ErrOverflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        expectError(c.error, [&] {
            rs->edit();
            rs->setValue(c.field, c.value);
            rs->update();
        });
        rs->cancelUpdate();
    }
    expectError(ErrFieldTooSmall, [&] { db->execute("UPDATE Codici SET Note = ?", {QString(16, 'x')}); });
    expectError(ErrZeroLength, [&] { db->execute("UPDATE Codici SET U_Man = ''"); });
    db->setRequired("Codici", "Note", true);
    expectError(ErrRequired, [&] { db->execute("INSERT INTO Codici (LocMem) VALUES (9)"); });
    db->setAllowZeroLength("Codici", "U_Man", true);
    EXPECT_EQ(db->execute("UPDATE Codici SET U_Man = '', Note = 'n'"), 5);
    rs->requery();
    EXPECT_EQ(rs->text("Note"), "n");
}

TEST_F(DaoTest, NullStaysDistinctFromEmptyAndYesNoIsMinusOneOrZero)
{
    auto rs = db->openRecordset("SELECT * FROM Codici ORDER BY LocMem");
    rs->edit();
    rs->setValue("Note", QString(""));
    rs->setValue("DaAggior", true);
    rs->update();
    rs->moveNext();
    rs->edit();
    rs->setValue("Note", QVariant());
    rs->update();
    rs->moveFirst();
    EXPECT_FALSE(rs->value("Note").isNull());
    EXPECT_EQ(rs->value("Note").toString(), "");
    EXPECT_EQ(rs->value("DaAggior").toInt(), -1);
    rs->moveNext();
    EXPECT_TRUE(rs->value("Note").isNull());
    EXPECT_EQ(rs->value("DaAggior").toInt(), 0);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Codici WHERE DaAggior = -1").toInt(), 1);
}

TEST_F(DaoTest, SnapshotIsFrozenUntilRequeriedDynasetReadsCurrentValues)
{
    auto snap = db->openRecordset("SELECT * FROM Codici ORDER BY LocMem", {}, RecordsetType::Snapshot);
    auto dyn = db->openRecordset("SELECT * FROM Codici ORDER BY LocMem");
    dyn->edit();
    dyn->setValue("CodTrasm", "777");
    dyn->update();
    EXPECT_EQ(snap->text("CodTrasm"), "1001");
    expectError(ErrReadOnly, [&] { snap->edit(); });
    snap->requery();
    EXPECT_EQ(snap->text("CodTrasm"), "777");
}

TEST_F(DaoTest, DynasetKeepsItsRowsAndOrderAndAppendsNewRows)
{
    auto rs = db->openRecordset("SELECT * FROM Codici WHERE ChA = 'X' ORDER BY LocMem");
    // The first row stops matching and its sort key moves to the end: it stays first.
    rs->edit();
    rs->setValue("ChA", " ");
    rs->setValue("LocMem", 99);
    rs->update();
    EXPECT_EQ(codes(*rs), (QStringList{"1001", "1002", "1003", "1004", "1005"}));
    rs->moveFirst();
    EXPECT_EQ(rs->value("LocMem").toInt(), 99);
    rs->addNew();
    rs->setValue("LocMem", 0);
    rs->setValue("ChA", "X");
    rs->setValue("CodTrasm", "2000");
    rs->update();
    EXPECT_EQ(rs->recordCount(), 6);
    EXPECT_EQ(codes(*rs).last(), "2000");
    rs->setBookmark(rs->lastModified());
    EXPECT_EQ(rs->text("CodTrasm"), "2000");
    rs->requery();
    EXPECT_EQ(codes(*rs), (QStringList{"2000", "1002", "1003", "1004", "1005"}));
}

TEST_F(DaoTest, TwoHandlesSeeEachOthersWritesAfterRequery)
{
    auto other = Database::open(path);
    auto mine = db->openRecordset("SELECT * FROM Codici ORDER BY LocMem");
    other->execute("UPDATE Codici SET Note = 'seen' WHERE LocMem = 2");
    other->execute("INSERT INTO Codici (LocMem, CodTrasm) VALUES (6, '1006')");
    mine->moveNext();
    EXPECT_EQ(mine->text("Note"), "seen");
    EXPECT_EQ(mine->recordCount(), 5);
    mine->requery();
    EXPECT_EQ(mine->recordCount(), 6);
    other->execute("DELETE FROM Codici WHERE LocMem = 1");
    expectError(ErrRecordDeleted, [&] { mine->value("CodTrasm"); });
}

TEST_F(DaoTest, NavigationBookmarksAndClones)
{
    auto rs = db->openRecordset("SELECT * FROM Codici ORDER BY LocMem DESC");
    EXPECT_FALSE(rs->bof());
    EXPECT_EQ(rs->absolutePosition(), 0);
    EXPECT_EQ(rs->text("CodTrasm"), "1005");
    rs->moveLast();
    EXPECT_EQ(rs->absolutePosition(), 4);
    const auto mark = rs->bookmark();
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->absolutePosition(), -1);
    expectError(ErrNoCurrentRecord, [&] { rs->value("CodTrasm"); });
    expectError(ErrNoCurrentRecord, [&] { rs->moveNext(); });
    rs->setBookmark(mark);
    EXPECT_EQ(rs->text("CodTrasm"), "1001");
    rs->moveFirst();
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());
    rs->setAbsolutePosition(2);
    auto copy = rs->clone();
    copy->moveLast();
    EXPECT_EQ(rs->text("CodTrasm"), "1003");
    EXPECT_EQ(copy->text("CodTrasm"), "1001");

    auto empty = db->openRecordset("SELECT * FROM Codici WHERE LocMem > 100");
    EXPECT_TRUE(empty->bof() && empty->eof());
    EXPECT_EQ(empty->recordCount(), 0);
}

TEST_F(DaoTest, FindWithBoundValuesOnDynasetsAndSnapshots)
{
    db->execute("UPDATE Codici SET Note = 'a' WHERE LocMem IN (2, 4)");
    for (RecordsetType type : {RecordsetType::Dynaset, RecordsetType::Snapshot}) {
        SCOPED_TRACE(int(type));
        auto rs = db->openRecordset("SELECT * FROM Codici ORDER BY LocMem", {}, type);
        rs->findFirst("Note = ?", {"a"});
        ASSERT_FALSE(rs->noMatch());
        EXPECT_EQ(rs->value("LocMem").toInt(), 2);
        rs->findNext("Note = ?", {"a"});
        EXPECT_EQ(rs->value("LocMem").toInt(), 4);
        rs->findNext("Note = ?", {"a"});
        EXPECT_TRUE(rs->noMatch());
        EXPECT_EQ(rs->value("LocMem").toInt(), 4);  // stays on the last row found
        rs->findLast("Note = ?", {"a"});
        EXPECT_EQ(rs->value("LocMem").toInt(), 4);
        rs->findPrevious("Note = ?", {"a"});
        EXPECT_EQ(rs->value("LocMem").toInt(), 2);
        // A value is only ever a value: quotes and SQL in it change nothing.
        rs->findFirst("CodTrasm = ?", {"1' OR '1'='1"});
        EXPECT_TRUE(rs->noMatch());
    }
}

TEST_F(DaoTest, DeleteLeavesNoCurrentRecordUntilTheNextMove)
{
    auto rs = db->openRecordset("SELECT * FROM Codici ORDER BY LocMem");
    rs->moveNext();
    rs->deleteRecord();
    expectError(ErrRecordDeleted, [&] { rs->value("CodTrasm"); });
    rs->moveNext();
    EXPECT_EQ(rs->text("CodTrasm"), "1003");
    EXPECT_EQ(rs->recordCount(), 4);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Codici").toInt(), 4);
}

TEST_F(DaoTest, AMoveAfterDeletingTheLastOrFirstRowReachesTheEnd)
{
    auto rs = db->openRecordset("SELECT * FROM Codici ORDER BY LocMem");
    rs->moveLast();
    rs->deleteRecord();
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    expectError(ErrNoCurrentRecord, [&] { rs->moveNext(); });  // past the end is still an error

    rs->moveFirst();
    rs->deleteRecord();
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());
    EXPECT_EQ(codes(*rs), QStringList({"1002", "1003", "1004"}));

    // Deleting row after row empties the whole list.
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        rs->deleteRecord();
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_TRUE(rs->bof() && rs->eof());
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Codici").toInt(), 0);
}

TEST_F(DaoTest, AFullDiskNamesTheFileForTheUserAndTheEnginesOwnTextsDoNot)
{
    db->execute("PRAGMA max_page_count = " + db->scalar("PRAGMA page_count").toString());
    try {
        for (int i = 0; i < 1000; ++i)
            db->execute("INSERT INTO Codici (LocMem, CodTrasm, Note) VALUES (?, '1', 'abcdefghijklmno')", {i});
        ADD_FAILURE() << "the file never filled up";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number(), ErrDiskIO);
        EXPECT_TRUE(e.description().contains("Codes.pgm")) << e.description().toStdString();
        EXPECT_TRUE(e.forUser());
    }
    auto rs = db->openRecordset("SELECT * FROM Codici WHERE LocMem < 0");
    try {
        rs->moveNext();
        ADD_FAILURE();
    } catch (const DaoError& e) {
        EXPECT_FALSE(e.forUser()) << e.description().toStdString();
    }
}

// A database made on a disk that fills up, or whose filling fails, is never left behind half made:
// the error names the file the program knows, and what stood there (an empty file an earlier stop
// left) stays until a making succeeds and takes its place.
TEST(DaoMaking, ADatabaseIsMadeWholeOrNotAtAll)
{
    TempDir dir;
    const QString lista = dir.file("LstVirt.pgm");
    QFile(lista).open(QIODevice::WriteOnly);
    const auto riempi = [](Database& db) {
        db.createTable("Lista", {FieldDef::text("Etichetta", 200)});
        for (int i = 0; i < 100; ++i)
            db.execute("INSERT INTO Lista (Etichetta) VALUES (?)", {QString(200, 'x')});
    };
    const auto soloLaLista = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden) == QStringList{"LstVirt.pgm"}; };

    const EsitoFiglio esito = InFiglioConLimite(8192, [&] { Database::createWhole(lista, riempi); });
    ASSERT_TRUE(esito.finito);
    EXPECT_FALSE(esito.riuscito);
    EXPECT_TRUE(esito.errore.contains("'" + lista + "'")) << esito.errore.toStdString();
    EXPECT_TRUE(soloLaLista());
    EXPECT_EQ(QFileInfo(lista).size(), 0);
    expectError(ErrEngine, [&] { Database::createWhole(lista, [](Database&) { throw DaoError(ErrEngine, "stop"); }); });
    EXPECT_TRUE(soloLaLista());
    EXPECT_EQ(QFileInfo(lista).size(), 0);

    Database::createWhole(lista, riempi);
    EXPECT_EQ(Database::open(lista)->scalar("SELECT count(*) FROM Lista").toInt(), 100);
    EXPECT_TRUE(soloLaLista());
}

// Another program holding the file (the sqlcipher shell in a transaction, a backup tool) is waited
// for from the very first read; still held after the wait, the file is named in use, never damaged,
// and left as it was; once released it opens and reads again.
TEST_F(DaoTest, AFileHeldByAnotherProgramIsWaitedForFromTheFirstReadThenNamedInUse)
{
    db->close();
    const QByteArray prima = DataFolder::read(path);
    const auto inUso = [&](const std::function<void()>& azione) {
        try {
            azione();
            ADD_FAILURE() << "the held file was read";
        } catch (const DaoError& e) {
            EXPECT_EQ(e.number(), ErrFileInUse) << e.description().toStdString();
            EXPECT_TRUE(e.forUser());
            EXPECT_EQ(e.description(), "'" + QDir::toNativeSeparators(path) + "': " +
                                           platform::TestoCausa(platform::Causa::InUso));
        }
    };
    {
        AttesaBreve attesa(200);
        auto giaAperto = Database::open(path);
        FileTenuto tenuto(path);
        ASSERT_TRUE(tenuto.tiene()) << tenuto.errore().toStdString();
        inUso([&] { Database::open(path); });
        inUso([&] { giaAperto->scalar("SELECT count(*) FROM Codici"); });
        tenuto.rilascia();
        tenuto.attendiFine();
        EXPECT_EQ(giaAperto->scalar("SELECT count(*) FROM Codici").toInt(), 5) << "read again once released";
    }
    EXPECT_EQ(DataFolder::read(path), prima);

    FileTenuto tenuto(path);
    ASSERT_TRUE(tenuto.tiene()) << tenuto.errore().toStdString();
    CambioAlRilascio tentativi(tenuto, path, {});
    lasciaAlPrimoTentativo(tenuto, tentativi);
    EXPECT_EQ(Database::open(path)->scalar("SELECT count(*) FROM Codici").toInt(), 5);
    EXPECT_EQ(tentativi.rifiuti(), 1);
}

// While the program waits for a file another program holds, no menu stays drawn open over the
// window and the wait cursor shows; it goes when the program takes events again, or at once when
// the wait gives up. A file nobody holds is read with no sign at all.
TEST_F(DaoTest, TheWaitForAHeldFileClosesTheOpenMenuAndShowsTheWaitCursor)
{
    db->close();
    QWidget finestra;
    finestra.show();
    QMenu menu(&finestra);
    menu.addAction("Archivio");
    const auto apriMenu = [&] {
        menu.popup(finestra.mapToGlobal(QPoint(10, 10)));
        return QApplication::activePopupWidget() == &menu;
    };
    const auto leggi = [&] { return Database::open(path)->scalar("SELECT count(*) FROM Codici").toInt(); };

    ASSERT_TRUE(apriMenu());
    EXPECT_EQ(leggi(), 5);
    EXPECT_TRUE(menu.isVisible()) << "closed with no wait";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    menu.close();

    {
        FileTenuto tenuto(path);
        ASSERT_TRUE(tenuto.tiene()) << tenuto.errore().toStdString();
        ASSERT_TRUE(apriMenu());
        CambioAlRilascio tentativi(tenuto, path, {});
        lasciaAlPrimoTentativo(tenuto, tentativi);
        EXPECT_EQ(leggi(), 5);
        EXPECT_FALSE(menu.isVisible());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    AttesaBreve attesa(200);
    FileTenuto tenuto(path);
    ASSERT_TRUE(tenuto.tiene()) << tenuto.errore().toStdString();
    ASSERT_TRUE(apriMenu());
    expectError(ErrFileInUse, leggi);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A file left half changed with its journal beside it cannot be rolled back when the file or its
// folder refuses changes: it is named read-only, never damaged.
// A folder standing at the journal's name stops every change of the file and every new opening of
// it (the engine takes the folder for a journal to roll back): the folder is named, as what the user
// is to move away, not the file, which is sound; and the cause is in the user's language. A disk
// that fails under the file is said in the user's words too, not as the engine's "disk I/O error".
TEST_F(DaoTest, AFolderAtTheJournalsNameOrAFailingDiskIsNamedForWhatItIs)
{
    ImpostaLingua(4);
    const QString ordner = "an Stelle der Datei steht ein Ordner",
                  defekt = "der Datenträger antwortet mit einem Ein-/Ausgabefehler: der Datenträger ist "
                           "möglicherweise defekt oder getrennt";
    const QString giornale = "'" + QDir::toNativeSeparators(journalOf(path)) + "': ",
                  file = "'" + QDir::toNativeSeparators(path) + "': ";
    const auto cambia = [this] { db->execute("UPDATE Codici SET Note = 'nuova'"); };
    const struct {
        const char* caso;
        std::function<void()> operazione;
        bool cartella;  // a folder at the journal's name, or else a disk failing under the file
        QString atteso;
    } casi[] = {
        {"a change with a folder at the journal's name", cambia, true, giornale + ordner},
        {"an opening with a folder at the journal's name", [this] { Database::open(path); }, true, giornale + ordner},
        {"a change on a disk that fails", cambia, false, file + defekt},
    };
    for (const auto& c : casi) {
        if (c.cartella)
            QDir().mkpath(journalOf(path) + "/Notiz");
        try {
            std::optional<DiscoCheSiGuasta> guasto;
            if (!c.cartella)
                guasto.emplace(path);
            c.operazione();
            ADD_FAILURE() << "no error: " << c.caso;
        } catch (const DaoError& e) {
            EXPECT_EQ(e.number(), ErrDiskIO) << c.caso;
            EXPECT_EQ(e.description(), c.atteso) << c.caso;
        }
        QDir(journalOf(path)).removeRecursively();
    }
    ImpostaLingua(1);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Codici WHERE Note = 'nuova'").toInt(), 0);
}

TEST_F(DaoTest, AHalfChangedFileThatMayNotBeRolledBackIsNamedReadOnlyNotDamaged)
{
    db->execute("INSERT INTO Codici (LocMem, CodTrasm, Note) WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL "
                "SELECT i + 1 FROM n WHERE i < 2000) SELECT i, '1', 'abcdefghijklmno' FROM n");
    db->execute("PRAGMA cache_size = 1");  // the change reaches the file before its end
    db->execute("BEGIN");
    db->execute("UPDATE Codici SET Note = 'nuova nota'");
    const QByteArray file = DataFolder::read(path), giornale = DataFolder::read(journalOf(path));
    db->execute("ROLLBACK");
    db->close();
    for (const QString& bloccato : {path, dir.path()}) {
        DataFolder::write(path, file);
        DataFolder::write(journalOf(path), giornale);
        const Immutabile immutabile(bloccato);
        if (!immutabile.rifiuta())
            GTEST_SKIP() << "this user may change " << bloccato.toStdString();
        try {
            Database::open(path);
            ADD_FAILURE() << "opened " << bloccato.toStdString();
        } catch (const DaoError& e) {
            EXPECT_EQ(e.number(), ErrDiskIO) << e.description().toStdString();
            EXPECT_TRUE(e.description().startsWith("'" + QDir::toNativeSeparators(path) + "': " +
                                                   platform::TestoCausa(platform::Causa::SolaLettura)))
                << e.description().toStdString();
        }
    }
}

TEST_F(DaoTest, ClosedDatabaseRefusesItsRecordsetsAndIsNoLongerOpen)
{
    auto rs = db->openRecordset("SELECT * FROM Codici");
    EXPECT_TRUE(isOpen(path));
    db->close();
    EXPECT_FALSE(isOpen(path));
    expectError(ErrObjectClosed, [&] { rs->requery(); });
}

TEST(DaoConversion, PlainFileIsEncryptedInPlaceOtherFilesAreLeftAlone)
{
    TempDir dir;
    const QString plain = dir.file("Dati1.pgm");
    sqlite3* raw = nullptr;
    sqlite3_open(plain.toUtf8().constData(), &raw);
    sqlite3_exec(raw, "CREATE TABLE Codici (LocMem SMALLINT, CodTrasm VARCHAR(9)); "
                      "INSERT INTO Codici VALUES (1, '123'); PRAGMA user_version = 3;", nullptr, nullptr, nullptr);
    sqlite3_close(raw);

    Database::encryptPlainFile(plain);
    auto db = Database::open(plain);
    EXPECT_EQ(db->scalar("SELECT CodTrasm FROM CODICI").toString(), "123");
    EXPECT_EQ(db->userVersion(), 3);
    EXPECT_EQ(db->field("Codici", "CodTrasm").size, 9);
    db->close();
    expectError(ErrUnrecognizedFormat, [&] { Database::encryptPlainFile(plain); });

    const QString text = dir.file("Dati0.pgm");
    QFile t(text);
    t.open(QIODevice::WriteOnly);
    t.write("          \r\n");
    t.close();
    expectError(ErrUnrecognizedFormat, [&] { Database::encryptPlainFile(text); });
    t.open(QIODevice::ReadOnly);
    EXPECT_EQ(t.readAll(), QByteArray("          \r\n"));
}

TEST_F(DaoTest, ModelShowsFieldsAndWritesEditsThroughTheRecordset)
{
    auto rs = db->openRecordset("SELECT * FROM Codici ORDER BY LocMem");
    RecordsetModel model(*rs, {{"LocMem", "Loc", true}, {"Note", "Note", false}});
    QString refused;
    model.onWriteError([&](const DaoError& e) { refused = e.description(); });
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Note");
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(model.index(2, 1), "hello"));
    EXPECT_EQ(db->scalar("SELECT Note FROM Codici WHERE LocMem = 3").toString(), "hello");
    EXPECT_FALSE(model.setData(model.index(2, 1), QString(20, 'y')));
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "hello");
    EXPECT_EQ(rs->absolutePosition(), 0);  // the source's current row did not move
}

TEST_F(DaoTest, GridShowsNoRowsOnceItsRecordsetOrDatabaseIsGone)
{
    const std::vector<std::pair<const char*, std::function<void(std::unique_ptr<Recordset>&)>>> cases{
        {"the recordset closed", [](auto& rs) { rs->close(); }},
        {"the recordset destroyed", [](auto& rs) { rs.reset(); }},
        {"the database closed", [this](auto&) { db->close(); }},
    };
    for (const auto& [name, go] : cases) {
        SCOPED_TRACE(name);
        if (db->isClosed())
            db = Database::open(path);
        auto rs = db->openRecordset("SELECT * FROM Codici ORDER BY LocMem");
        RecordsetModel model(*rs, {{"CodTrasm", "Code", true}, {"Note", "Note", false}});
        QTableView view;
        view.setModel(&model);
        view.resize(300, 200);
        view.show();
        view.grab();  // painted once with the rows
        ASSERT_EQ(model.data(model.index(0, 0)).toString(), "1001");
        int resets = 0;
        QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });

        go(rs);
        EXPECT_EQ(resets, 1);
        EXPECT_EQ(model.rowCount(), 0);
        EXPECT_EQ(view.model()->rowCount(), 0);
        view.grab();  // painting reads nothing stale
        EXPECT_FALSE(model.setData(model.index(0, 1), "late"));
        model.refresh();
        EXPECT_EQ(model.rowCount(), 0);
    }
}

TEST_F(DaoTest, StatementsOfOneTextAreOwnedByWhoeverPreparedThem)
{
    Connection& conn = *db->connection();
    const QString sql = "SELECT CodTrasm FROM Codici WHERE LocMem >= ? ORDER BY LocMem";
    QStringList first, second;
    {
        Statement a = conn.prepare(sql);
        a.bind({1});
        ASSERT_TRUE(a.step());
        first << a.column(0).toString();
        {
            // The same text while the first runs: its own statement, its own values and position.
            Statement b = conn.prepare(sql);
            b.bind({4});
            while (b.step())
                second << b.column(0).toString();
            // An execute() of another caller meanwhile leaves the running statement alone too.
            EXPECT_EQ(db->scalar(sql, {5}).toString(), "1005");
        }
        while (a.step())
            first << a.column(0).toString();
    }
    EXPECT_EQ(first, (QStringList{"1001", "1002", "1003", "1004", "1005"}));
    EXPECT_EQ(second, (QStringList{"1004", "1005"}));
}

TEST_F(DaoTest, FileOperationsRefuseAnOpenDatabase)
{
    EXPECT_THROW(os::copyFile(path, dir.file("Copy.pgm")), os::FileError);
    db->close();
    EXPECT_NO_THROW(os::copyFile(path, dir.file("Copy.pgm")));
}

TEST_F(DaoTest, OpenDatabaseIsCopiedWholeWithTheFileKey)
{
    auto rs = db->openRecordset("SELECT * FROM Codici ORDER BY LocMem");  // stays open meanwhile
    const QString copia = dir.file("copia/Codes.pgm");
    QDir().mkpath(dir.file("copia"));
    QFile(copia).open(QIODevice::WriteOnly);  // an older file of the same name is replaced
    copyDatabase(path, copia);
    EXPECT_TRUE(isOpen(path));
    auto letta = Database::open(copia);
    auto righe = letta->openRecordset("SELECT * FROM Codici ORDER BY LocMem");
    EXPECT_EQ(codes(*righe), (QStringList{"1001", "1002", "1003", "1004", "1005"}));
    EXPECT_EQ(letta->field("Codici", "Note").size, 15);
    EXPECT_FALSE(QFile::exists(copia + ".bak$"));

    // A source that is not a database: an error, and the target stays as it was.
    const QString testo = dir.file("testo.pgm");
    QFile f(testo);
    f.open(QIODevice::WriteOnly);
    f.write("          \r\n");
    f.close();
    letta->close();
    expectError(ErrUnrecognizedFormat, [&] { copyDatabase(testo, copia); });
    EXPECT_EQ(Database::open(copia)->scalar("SELECT count(*) FROM Codici").toInt(), 5);
}

// Another program that takes the file after the copy opened it holds it from the engine's copy of
// its pages: waited for, then the file is named in use, and nothing is made.
TEST_F(DaoTest, ADatabaseCopyOfAFileHeldPastTheWaitNamesItInUse)
{
    db->close();
    AttesaBreve attesa(200);
    const QString copia = dir.file("Copia.pgm");
    std::unique_ptr<FileTenuto> tenuto;
    struct Guardia {
        ~Guardia() { guardFileOperations(); }
    } guardia;
    os::setFileGuard([&](const QString&) {  // the copy opened its source and is about to write
        if (!tenuto)
            tenuto = std::make_unique<FileTenuto>(path);
    });
    try {
        copyDatabase(path, copia);
        ADD_FAILURE() << "the held file was copied";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number(), ErrFileInUse) << e.description().toStdString();
        EXPECT_EQ(e.description(), "'" + QDir::toNativeSeparators(path) + "': " +
                                       platform::TestoCausa(platform::Causa::InUso));
    }
    ASSERT_TRUE(tenuto && tenuto->tiene()) << (tenuto ? tenuto->errore().toStdString() : "no shell");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Codes.pgm"});
}

// Another program holds the file when a database is to be written into it, so that opening the file
// waits too; let go of two thirds into that wait, it goes on reading the file, which keeps the write
// from taking it. The write waits once in all, the opening's wait included: it waits only for what
// is left, shorter than what the opening waited (counted in tries, as the wait paces them), then
// names the file in use, and the file and the copy of it the write would keep stay as they were.
TEST_F(DaoTest, WritingIntoAHeldFileWaitsOnceInAllTheOpeningsWaitIncluded)
{
    db->close();
    const QString nuovo = dir.file("Nuovo.pgm"), sostituito = dir.file("Old.pgm");
    copyDatabase(path, nuovo);
    Database::open(nuovo)->execute("UPDATE Codici SET CodTrasm = '2222'");
    const QByteArray prima = DataFolder::read(path);
    AttesaBreve attesa(3000);
    FileTenuto shell(path);
    ASSERT_TRUE(shell.tiene()) << shell.errore().toStdString();
    constexpr int TentativiApertura = 30;  // the 30th try to read the file comes 2 s into the 3 s wait
    {
        CambioAlRilascio tentativi(shell, path, {});
        tentativi.alRifiuto(TentativiApertura,
                            [&shell] { shell.esegui(QStringLiteral("COMMIT; BEGIN; SELECT count(*) FROM Codici;")); });
        expectError(ErrFileInUse, [&] { writeDatabaseInto(nuovo, path, sostituito); });
        ASSERT_GE(tentativi.rifiuti(), TentativiApertura) << "the opening did not wait";
        EXPECT_LT(tentativi.rifiuti() - TentativiApertura, TentativiApertura) << "the write waited again in full";
    }
    shell.rilascia();
    shell.attendiFine();
    EXPECT_FALSE(shell.uscita().contains("rror")) << shell.uscita().toStdString();
    EXPECT_EQ(DataFolder::read(path), prima);
    EXPECT_FALSE(QFile::exists(sostituito));
}

// A copy that does not fit (a full disk): a file error naming the copy with the system's reason, as
// a plain file's copy has, and the file there stays as it was.
TEST_F(DaoTest, ADatabaseCopyThatDoesNotFitNamesTheCopy)
{
    const QString copia = dir.file("Copia.pgm");
    QFile vecchia(copia);
    vecchia.open(QIODevice::WriteOnly);
    vecchia.write("earlier");
    vecchia.close();
    const EsitoFiglio esito = InFiglioConLimite(rlim_t(QFileInfo(path).size() / 2), [&] { copyDatabase(path, copia); });
    ASSERT_TRUE(esito.finito);
    EXPECT_EQ(esito.errore, "'" + copia + "': " + platform::CausaSistema(EFBIG));
    QFile letta(copia);
    letta.open(QIODevice::ReadOnly);
    EXPECT_EQ(letta.readAll(), "earlier");
    EXPECT_FALSE(QFile::exists(copia + ".bak$"));
}
