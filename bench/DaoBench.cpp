// The database layer against plain SQLite doing the same work on an unencrypted file.
#include "bench/Bench.h"
#include "core/Archivi.h"
#include "core/CopiaLavoro.h"
#include "core/Globali.h"
#include "platform/os/Files.h"

#include <QDir>
#include <QTemporaryDir>
#include <sqlcipher/sqlite3.h>

namespace {

// The number of rows in both files, and also the number of lookups in each find run.
constexpr int Rows = 1000;

// Gives each location a distinct code, e.g. loc 3 gives "100021".
QString codeOf(int loc) { return QString::number(100000 + loc * 7); }

// The explicit transaction makes all 1,000 inserts commit once, matching the single transaction in
// makePlain.
void fillCodes(dao::Database& db)
{
    db.execute("BEGIN");
    for (int loc = 1; loc <= Rows; ++loc)
        db.execute("INSERT INTO Codici (LocMem, ChA, CodTrasm, Contatore, U_Man) VALUES (?, 'X', ?, 0, ' ')",
                   {loc, codeOf(loc)});
    db.execute("COMMIT");
}

// The same table, rows and file operations on a plain SQLite file.
sqlite3* openPlain(const QString& path)
{
    // The same opener also serves the keyed file in the SQLCipher-only run, where the key is set
    // right after opening.
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE;", nullptr, nullptr, nullptr);
    return db;
}

void makePlain(const QString& path)
{
    sqlite3* db = openPlain(path);
    // The table is created and the transaction begun in a single exec, with the same columns the
    // template has.
    sqlite3_exec(db,
                 "CREATE TABLE Codici (LocMem SMALLINT, ChA VARCHAR(1), ChB VARCHAR(1), ChC VARCHAR(1), ChD VARCHAR(1), "
                 "CodTrasm VARCHAR(9), CodVirt VARCHAR(1), CogUte VARCHAR(15), NomeUte VARCHAR(15), Note VARCHAR(15), "
                 "Contatore INTEGER, DaAggior BIT DEFAULT 0, CHG VARCHAR(1), CodiceCHG VARCHAR(9), U_Man VARCHAR(1));"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // One prepared statement is reused: bind, step and reset for each row; SQLITE_TRANSIENT makes
    // SQLite copy the text, because `code` is destroyed each iteration.
    sqlite3_prepare_v2(db, "INSERT INTO Codici (LocMem, ChA, CodTrasm, Contatore, U_Man) VALUES (?, 'X', ?, 0, ' ')", -1,
                       &st, nullptr);
    for (int loc = 1; loc <= Rows; ++loc) {
        const QByteArray code = codeOf(loc).toUtf8();
        sqlite3_bind_int(st, 1, loc);
        sqlite3_bind_text(st, 2, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Opens the file, reads location 1 and closes it, the plain counterpart of the open, scalar and
// close timed below.
QString plainReadOne(const QString& path)
{
    sqlite3* db = openPlain(path);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT CodTrasm FROM Codici WHERE LocMem = 1", -1, &st, nullptr);
    QString code;
    if (sqlite3_step(st) == SQLITE_ROW)
        code = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return code;
}

// Points DirDati at a temporary folder with the Backup and Old subfolders the working copy uses.
// It builds Dati1.pgm through the layer and Plain1.db through the C API, both with the same rows.
struct Folder {
    Folder()
    {
        DirDati = tmp.path();
        QDir(DirDati).mkpath("Archivi/Virtuali");
        QDir(DirDati).mkpath("Backup");
        QDir(DirDati).mkpath("Old");
        CreaTemplateDati(PercorsoArchivi("Dati1.pgm"));
        auto db = dao::Database::open(PercorsoArchivi("Dati1.pgm"));
        fillCodes(*db);
        db->close();
        makePlain(PercorsoArchivi("Plain1.db"));
    }
    // As a member, tmp is built before the constructor body runs, so its path is already valid
    // there.
    QTemporaryDir tmp;
};

}  // namespace

QUORIX_BENCH(DatabaseLayer)
{
    Folder folder;
    const QString encrypted = PercorsoArchivi("Dati1.pgm");
    const QString plain = PercorsoArchivi("Plain1.db");

    const double openOurs = bench::median(200, [&] {
        auto db = dao::Database::open(encrypted);
        db->scalar("SELECT CodTrasm FROM Codici WHERE LocMem = 1");
        db->close();
    });
    const double openPlainTime = bench::median(200, [&] { plainReadOne(plain); });
    bench::report("open a .pgm and read one row", openOurs * 1e3, openPlainTime * 1e3, "ms", "plain");
    // Most of that is SQLCipher's own cost of opening a keyed file: the same calls without the layer.
    const double openCipher = bench::median(200, [&] {
        sqlite3* db = openPlain(encrypted);
        // The key must be set before the first read, or the keyed file cannot be read.
        sqlite3_exec(db, "PRAGMA key = \"" + dao::rawKeyLiteral() + "\";", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "SELECT CodTrasm FROM Codici WHERE LocMem = 1", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    bench::report("  the same through SQLCipher's C API alone", openOurs * 1e3, openCipher * 1e3, "ms", "C API");

    const double copyOurs = bench::median(30, [&] {
        auto copia = CopiaLavoro::Installazione(1);
        copia.Apri();
        copia.Salva();
    });
    // The plain side copies the file to a working file and opens it. It then saves the original to
    // Old, copies the working file back, removes it and copies the result to Backup.
    const double copyPlain = bench::median(30, [&] {
        const QString w = PercorsoArchivi("Plain.$$$");
        os::copyFile(plain, w);
        sqlite3* db = openPlain(w);
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        os::copyFile(plain, PercorsoDati("Old/Plain1.db"));
        os::copyFile(w, plain);
        os::removeIfPresent(w);
        os::copyFile(plain, PercorsoDati("Backup/Plain1.db"));
    });
    bench::report("working copy open + commit, 1000 rows", copyOurs * 1e3, copyPlain * 1e3, "ms", "plain");

    // The recordset stays open across runs, so only the lookups are timed.
    auto db = dao::Database::open(encrypted);
    auto rs = db->openRecordset("SELECT * FROM Codici ORDER BY LocMem");
    const double findOurs = bench::median(5, [&] {
        for (int loc = 1; loc <= Rows; ++loc)
            rs->findFirst("CodTrasm = ?", {codeOf(loc)});
    });
    sqlite3* raw = openPlain(plain);
    sqlite3_stmt* st = nullptr;
    // Prepared once outside the timed work; ORDER BY LocMem LIMIT 1 takes the first match in the
    // same order as the recordset's query.
    sqlite3_prepare_v2(raw, "SELECT rowid FROM Codici WHERE CodTrasm = ? ORDER BY LocMem LIMIT 1", -1, &st, nullptr);
    const double findPlain = bench::median(5, [&] {
        for (int loc = 1; loc <= Rows; ++loc) {
            const QByteArray code = codeOf(loc).toUtf8();
            sqlite3_bind_text(st, 1, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    });
    // The statement is finalized before the connection is closed.
    sqlite3_finalize(st);
    sqlite3_close(raw);
    bench::report("1000 find-firsts by CodTrasm, 1000-row dynaset", findOurs * 1e3, findPlain * 1e3, "ms", "plain");
}
