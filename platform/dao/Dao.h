#pragma once
// The database layer: every .pgm database is a SQLCipher file opened with the file key.
// It offers what the program uses of a desktop database engine: table and field definitions
// kept in the file and enforced on every write, dynasets and snapshots with navigation,
// bookmarks, clones, find, add/edit/update/delete and requery. Errors are DaoError exceptions
// whose description is what the handlers show.
//
//   auto db = dao::Database::open(path);
//   auto rs = db->openRecordset("SELECT * FROM Codici ORDER BY LocMem", {});
//   for (rs->moveFirst(); !rs->eof(); rs->moveNext()) ... rs->value("CodTrasm") ...
//   rs->findFirst("CodTrasm = ?", {code}); if (!rs->noMatch()) { rs->edit(); rs->setValue("Note", t); rs->update(); }
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace dao {

// Error numbers of the engine the program was written for, kept so callers can tell errors apart.
enum ErrorNumber {
    ErrOverflow = 6,
    ErrFieldTooSmall = 3163,
    ErrNoCurrentRecord = 3021,
    ErrReadOnly = 3027,
    ErrNotValidPassword = 3031,
    ErrUpdateWithoutEdit = 3020,
    ErrRecordDeleted = 3167,
    ErrDatabaseExists = 3204,
    ErrTableExists = 3010,
    ErrFieldExists = 3191,
    ErrItemNotFound = 3265,
    ErrRequired = 3314,
    ErrZeroLength = 3315,
    ErrUnrecognizedFormat = 3343,
    ErrObjectClosed = 3420,
    ErrTypeConversion = 3421,
    ErrCannotOpen = 3044,
    ErrDiskIO = 3043,  // a disk full, failing or refusing to write
    ErrFileInUse = 3045,  // another program holds the file longer than busyTimeout()
    ErrEngine = 3000,
};

class DaoError : public platform::Error {
public:
    DaoError(int number, const QString& description) : platform::Error(description), number_(number) {}
    int number() const { return number_; }
    // A missing, damaged or held file and a disk that fails are named for the user; the engine's
    // other texts ("No current record.", "Invalid argument.") mean nothing to a user.
    bool forUser() const override
    {
        return number_ == ErrCannotOpen || number_ == ErrUnrecognizedFormat || number_ == ErrDiskIO
            || number_ == ErrFileInUse;
    }

private:
    int number_;
};

enum class FieldType { Boolean, Integer, Long, Double, Text, Memo };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;                   // Text: maximum characters; 0 elsewhere
    bool allowZeroLength = false;   // Text/Memo: "" accepted
    bool required = false;          // Null refused
    int ordinal = -1;               // position in the table, read back from the file

    static FieldDef text(const QString& name, int size, bool zeroLength = true)
    {
        return {name, FieldType::Text, size, zeroLength, false, -1};
    }
    static FieldDef of(const QString& name, FieldType type) { return {name, type, 0, false, false, -1}; }
};

enum class RecordsetType { Dynaset, Snapshot };

// The file password is a setting (QUORIX_FILE_PASSWORD, default "QuorixArchivio"); SQLCipher gets the
// raw key x'<SHA-256 of the password>' so no key derivation runs at each open.
QString filePassword();
QByteArray rawKeyLiteral();  // "x'<64 hex digits>'"

// How long a statement waits for a file that another program holds (a transaction of its own, a
// backup tool) before the file is reported in use: a setting, QUORIX_BUSY_TIMEOUT_MS (default 5000).
int busyTimeout();

// Stops with a clear message unless the linked engine is SQLCipher.
void requireSqlCipher();

// True while a Database on this file is open.
bool isOpen(const QString& path);
// Makes the shared file operations refuse to copy, replace or delete a database that is open
// (a copy of an open file may be inconsistent). Called once at start.
void guardFileOperations();

// Copies a database file to `to` as one consistent state, also while it is open here: the engine's
// online backup reads it under a read lock into a temporary file beside `to`, which then replaces
// `to` (os::makeFileAtomic). The copy has the file key, like every database. A file another program
// holds past the wait is named in use (ErrFileInUse); a copy that does not fit, or that its folder
// refuses (read-only, no permission), names `to` with that cause; one that failed once in place (the
// sync of its folder) throws os::FileReplacedError.
void copyDatabase(const QString& from, const QString& to);

// Writes the database `from` into the existing database file `to`, which stays the same file: a
// program that keeps `to` open reads the new contents at its next read, and writes into them. The
// engine writes every page under `to`'s own lock and journal, so a stop at any moment leaves `to`
// old or new (a change cut off is rolled back at its next opening), and no journal of another
// program's is touched. It waits once, up to busyTimeout() in all, for what another program holds
// on `to` (a write under way, a read), then holds `to` alone until the new contents are committed:
// `replaced` (when given) is made a copy of the state they replace, and no change of another
// program's can come in between. Still held after the wait, `to` is named in use (ErrFileInUse)
// and it and `replaced` stay as they were; a write that does not fit names its file with the
// system's reason (os::FileError) and leaves `to` as it was. A copy `replaced` that took its place
// before the sync of its folder failed is made: the new contents are written, and its
// os::FileReplacedError is thrown after them. So is a commit that failed only at the sync of the
// folder once its journal had gone, seen to have ended with the new contents in `to`.
void writeDatabaseInto(const QString& from, const QString& to, const QString& replaced = {});

// A database changed in place keeps the pages it is changing in a journal beside it until the change
// is committed. A kill or a power cut in between leaves the file half changed with its journal: the
// file is whole only through the engine, which rolls the journal back when it opens the file. Such
// a file is never copied byte for byte until then.
QString journalOf(const QString& path);
bool hasJournal(const QString& path);
// When a journal stands beside the file, opens the file with the engine (which rolls a change cut
// off mid-way back and deletes the journal) and closes it: the file then holds its last committed
// state by itself. Without a journal nothing is done. Throws as Database::open when the file cannot
// be opened; the file and its journal then stay as they are.
void rollBackJournal(const QString& path);

// Runs `f` while no other program uses the database files `paths` (those that are there): each is
// taken under the engine's exclusive lock, waiting up to busyTimeout() for a write or a read
// another program has under way (a change cut off mid-way is rolled back first), and held until `f`
// returns, so that none begins one meanwhile. It serves deleting them: `f` may remove them with the
// file operations, and no journal of another program's goes with them. A file still held past the
// wait is named in use (ErrFileInUse) and `f` does not run. A file the engine cannot take as a
// database (a damaged one) is no program's to write: it is not waited for.
void whileNoOtherProgramUses(const QStringList& paths, const std::function<void()>& f);

// A condition that the text field `field` equals one bound value without regard to letter case,
// in every alphabet, both in one normal form (Unicode full case folding of NFC: "ÉLODIE" is
// "élodie", "ΣΟΦΙΑ" is "σοφια", "STRASSE" is "Straße", "é" typed as e and an accent is "é"). It
// takes the value as one `?`; the field name is the caller's own, never a user's text.
QString sameTextCondition(const QString& field);

class Connection;
class Recordset;

class Database {
public:
    // Opens an existing database with the file key and reads from it at once, so a wrong key or a
    // damaged file is reported here, naming the file. A file that another program holds is waited
    // for (busyTimeout()) and then reported in use (ErrFileInUse), never as damaged; a read-only one
    // that must be rolled back is reported read-only (ErrDiskIO). Every error of the engine on the
    // file names `nome` (empty: `path`): the file the user knows, where `path` is a copy of it.
    static std::shared_ptr<Database> open(const QString& path, const QString& nome = {});
    // Creates a new, empty, encrypted database; fails when the file exists.
    static std::shared_ptr<Database> create(const QString& path);
    // Makes a database file whole or not at all: `fill` is given a new, empty database under a
    // temporary name beside `path`; filled, closed and synced, it takes the place of `path`
    // (os::makeFileAtomic). A failure (a full disk) names `path` and leaves it as it was.
    static void createWhole(const QString& path, const std::function<void(Database&)>& fill);
    // Encrypts a password-less database file in place with the file key. Throws when the file is not
    // a plain database (an encrypted one, a text file); the file is then left as it was.
    static void encryptPlainFile(const QString& path);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void close();
    bool isClosed() const;
    QString path() const;

    // Tables and fields; names match without regard to case.
    bool hasTable(const QString& table) const;
    QStringList tableNames() const;
    bool hasField(const QString& table, const QString& field) const;
    QList<FieldDef> fields(const QString& table) const;
    FieldDef field(const QString& table, const QString& name) const;
    void createTable(const QString& table, const QList<FieldDef>& fields);
    void appendField(const QString& table, const FieldDef& field);  // it goes last
    void setAllowZeroLength(const QString& table, const QString& field, bool allow);
    void setRequired(const QString& table, const QString& field, bool required);

    // Runs one statement with bound values; returns the rows it changed.
    int execute(const QString& sql, const QVariantList& params = {});
    // The value of the first column of the first row, or Null.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    std::unique_ptr<Recordset> openRecordset(const QString& sql, const QVariantList& params = {},
                                             RecordsetType type = RecordsetType::Dynaset);

    int userVersion() const;
    void setUserVersion(int version);

    explicit Database(std::shared_ptr<Connection> connection);
    std::shared_ptr<Connection> connection() const { return conn_; }

private:
    std::shared_ptr<Connection> conn_;
};

// Makes the many writes of one operation one unit, flushed to disk once: a transaction, or a
// savepoint inside the caller's own. Rolled back when it goes out of scope unconfirmed (an error
// on the way).
class Transazione {
public:
    // When a transaction of its own takes the file's write lock: at its first write, or at once
    // (Scrittura), waiting up to busyTimeout() for a write another program has under way and then
    // naming the file in use. An operation that reads what it then rewrites takes it at once: once
    // a transaction has read, the engine no longer waits for the lock at its first write.
    // Esclusiva takes the file alone at once, waiting as long for another program's read too: a
    // change that must be committed right after a step on another file is then refused by no
    // other program at its commit.
    enum class Blocco { AlPrimoCambio, Scrittura, Esclusiva };
    explicit Transazione(Database& db, Blocco blocco = Blocco::AlPrimoCambio);
    explicit Transazione(Connection& conn, Blocco blocco = Blocco::AlPrimoCambio);
    ~Transazione();
    Transazione(const Transazione&) = delete;
    Transazione& operator=(const Transazione&) = delete;
    void Conferma();

private:
    Connection& conn_;
    bool propria_;  // a transaction of its own, not a savepoint inside the caller's
    bool aperta_ = true;
};

class Recordset {
public:
    using Bookmark = qint64;
    ~Recordset();

    RecordsetType type() const;
    QString sql() const;

    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    int recordCount() const;
    int absolutePosition() const;  // 0-based; -1 at BOF/EOF
    void setAbsolutePosition(int position);
    Bookmark bookmark() const;
    void setBookmark(Bookmark bookmark);
    Bookmark lastModified() const;  // the row last added or changed through this recordset

    int fieldCount() const;
    QString fieldName(int index) const;
    FieldDef fieldDef(int index) const;
    int fieldIndex(const QString& name) const;  // -1 when absent
    QVariant value(const QString& field) const;
    QVariant value(int index) const;
    QString text(const QString& field) const;  // the value as text; Null gives ""

    // Find among the recordset's rows: the criteria are an SQL condition with ? bound to params.
    void findFirst(const QString& criteria, const QVariantList& params = {});
    void findNext(const QString& criteria, const QVariantList& params = {});
    void findLast(const QString& criteria, const QVariantList& params = {});
    void findPrevious(const QString& criteria, const QVariantList& params = {});
    bool noMatch() const;

    void addNew();
    void edit();
    void setValue(const QString& field, const QVariant& value);
    void setValue(int index, const QVariant& value);
    void update();
    void cancelUpdate();
    bool editing() const;
    void deleteRecord();

    void requery();
    std::unique_ptr<Recordset> clone() const;
    void close();
    // Runs `f` once when the recordset closes (by close(), by its destruction or by its database's
    // closing), unless the returned handle has been dropped first: what shows it lets go there.
    [[nodiscard]] std::shared_ptr<void> whenClosed(std::function<void()> f) const;

    struct State;
    explicit Recordset(std::shared_ptr<State> state);

private:
    std::shared_ptr<State> s_;
};

}  // namespace dao
