#include "platform/Causa.h"
#include "platform/dao/Connection.h"
#include "platform/dao/Schema.h"
#include "platform/os/Files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dao {

namespace {

// The handle waits for a file another program holds from its very first read on. A failure names
// `nome`, the file the user knows (empty: `path`).
sqlite3* openHandle(const QString& path, int flags, const QString& nome = {})
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString cause = platform::CausaMotore(rc, sqlite3_system_errno(db), QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close_v2(db);
        throw DaoError(ErrCannotOpen,
                       QStringLiteral("'%1': %2").arg(QDir::toNativeSeparators(nome.isEmpty() ? path : nome), cause));
    }
    waitForHeldFiles(db);
    return db;
}

// A new database file, made empty by the program itself: refused a new file, the engine tries to
// open it for reading only and then reports it as not there. A folder that refuses the file
// (read-only, not the user's to change, a full disk) is told here with its own cause, naming
// `nome` (empty: `path`); the engine takes the empty file for a new database.
void makeEmptyFile(const QString& path, const QString& nome = {})
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw DaoError(ErrCannotOpen, QStringLiteral("'%1': %2").arg(QDir::toNativeSeparators(nome.isEmpty() ? path : nome),
                                                                     platform::CausaSistema(errno)));
    ::close(fd);
}

void execRaw(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString message = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        throw DaoError(ErrEngine, message);
    }
}

void applyKey(sqlite3* db)
{
    const QByteArray pragma = "PRAGMA key = \"" + rawKeyLiteral() + "\";";
    execRaw(db, pragma.constData());
}

[[noreturn]] void damaged(const QString& path)
{
    throw DaoError(ErrUnrecognizedFormat, QStringLiteral("'%1': %2.").arg(QDir::toNativeSeparators(path),
                                                                        platform::TestoCausa(platform::Causa::Danneggiato)));
}

// Reads from the file at once: a wrong key or a damaged file shows here, not at a later statement.
// A file that is held by another program, read-only or unreadable is named as such: only what the
// engine cannot make sense of is damaged. Errors name `nome`.
void probe(sqlite3* db, const QString& path, const QString& nome)
{
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    switch (rc & 0xff) {
    case SQLITE_OK:
        return;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_FULL:
        engineError(db, rc, path, nome);
    default:
        damaged(nome);
    }
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

bool isAscii(const char* text, int size)
{
    return std::all_of(text, text + size, [](char c) { return (c & 0x80) == 0; });
}

// The text in one normal form (NFC) with its letter case fully folded. Qt folds one character
// into one; its upper case expands "ß" to "SS" and "ﬁ" to "FI", and the lower case of that is
// the full folding ("Straße" and "STRASSE" both become "strasse"). The dotless "ı" folds to
// itself, but its upper case is "I": it stays out of that step, a letter apart from "i" and "I".
// ASCII text, already in that form, only has A to Z lowered, without the conversion.
QByteArray foldedText(const char* text, int size)
{
    if (isAscii(text, size)) {
        QByteArray folded(text, size);
        std::transform(folded.begin(), folded.end(), folded.begin(), asciiLower);
        return folded;
    }
    constexpr char16_t dotlessI = u'\u0131';
    QStringList parts = QString::fromUtf8(text, size).normalized(QString::NormalizationForm_C).toCaseFolded().split(dotlessI);
    for (QString& part : parts)
        part = part.toUpper().toLower();
    return parts.join(dotlessI).normalized(QString::NormalizationForm_C).toUtf8();
}

// The last text folded on one side of the comparison, and its folding: a search meets the same
// value on every row, which is then folded once.
struct LastFolded {
    QByteArray text, folded;
};

const QByteArray& foldedOnce(LastFolded& last, const char* text, int size)
{
    if (last.text.size() != size || std::memcmp(last.text.constData(), text, size_t(size)) != 0) {
        last.text = QByteArray(text, size);
        last.folded = foldedText(text, size);
    }
    return last.folded;
}

// The CASEFOLD collation: two texts compared as their folded forms are. Texts of ASCII letters
// only, what nearly every field holds, are folded byte by byte where they are, as fast as the
// engine's NOCASE; any other text is normalized and folded whole.
int compareFolded(void*, int size1, const void* text1, int size2, const void* text2)
{
    const auto* a = static_cast<const char*>(text1);
    const auto* b = static_cast<const char*>(text2);
    if (isAscii(a, size1) && isAscii(b, size2)) {
        for (int i = 0; i < size1 && i < size2; ++i)
            if (const int d = asciiLower(a[i]) - asciiLower(b[i]))
                return d;
        return size1 - size2;
    }
    thread_local LastFolded last1, last2;
    const QByteArray& folded1 = foldedOnce(last1, a, size1);
    const QByteArray& folded2 = foldedOnce(last2, b, size2);
    if (const int d = std::memcmp(folded1.constData(), folded2.constData(), size_t(std::min(folded1.size(), folded2.size()))))
        return d;
    return int(folded1.size() - folded2.size());
}

// Why the engine could not write a file, in the user's words: a full disk, a file too large, no
// permission; the engine's own text when the system gave no reason.
QString writeFailure(sqlite3* db, int rc)
{
    if (const int error = sqlite3_system_errno(db))
        return platform::CausaSistema(error);
    return platform::CausaMotore(rc, 0, QString::fromUtf8(sqlite3_errmsg(db)));
}

void configure(sqlite3* db)
{
    execRaw(db, "PRAGMA journal_mode = DELETE;");
    sqlite3_create_collation_v2(db, "CASEFOLD", SQLITE_UTF8, nullptr, compareFolded, nullptr);
}

}  // namespace

QString sameTextCondition(const QString& field)
{
    return field + QStringLiteral(" = ? COLLATE CASEFOLD");
}

void requireSqlCipher()
{
    sqlite3* db = openHandle(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE);
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "PRAGMA cipher_version;", -1, &st, nullptr) == SQLITE_OK)
        found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    if (!found)
        throw platform::Error(QStringLiteral("The database engine linked is not SQLCipher: the archive "
                                             "files cannot be protected. The program stops."));
}

namespace {

// The engine's backup of `source` into `target`, under the target's lock and journal: its first
// step takes the lock (exclusive: nobody else reads or writes the target until the copy commits),
// the copy of every page commits it, and a backup that goes before its end rolls back what it
// wrote and lets the target go. The user knows the files by other names than the engine's: a file
// held past the wait (a busy answer) is `held`; a page the disk did not take (a full disk) is
// `written`, with the system's reason, and so is a target the engine opened for reading only (its
// folder refused writing).
class Backup {
public:
    Backup(sqlite3* target, sqlite3* source, QString written, QString held)
        : target_(target), written_(std::move(written)), held_(std::move(held)),
          backup_(sqlite3_backup_init(target, "main", source, "main"))
    {
    }
    ~Backup() { sqlite3_backup_finish(backup_); }
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;

    void lock() { step(0); }
    void copy() { step(-1); }
    // The engine's result of the step that failed (SQLITE_OK while none did).
    int failure() const { return failure_; }

private:
    void step(int pages)
    {
        const int rc = backup_ ? sqlite3_backup_step(backup_, pages) : sqlite3_errcode(target_);
        if (rc == SQLITE_DONE || (rc == SQLITE_OK && pages == 0))
            return;
        sqlite3_backup_finish(backup_);  // gives the target the error, the system's cause with it
        backup_ = nullptr;
        failure_ = rc;
        const auto named = [](const QString& path, const QString& cause) {
            return QStringLiteral("'%1': %2").arg(QDir::toNativeSeparators(path), cause);
        };
        const int kind = rc & 0xff;
        if (kind == SQLITE_BUSY || kind == SQLITE_LOCKED)
            throw DaoError(ErrFileInUse, named(held_, platform::CausaMotore(rc, 0, QString::fromUtf8(sqlite3_errstr(rc)))));
        // The failed sync of the journal's folder leaves the engine no system error of its own to give.
        if (rc == SQLITE_IOERR_DIR_FSYNC)
            throw os::FileError(named(written_, platform::CausaMotore(rc, 0, QString::fromUtf8(sqlite3_errstr(rc)))));
        if (rc == SQLITE_FULL || (kind == SQLITE_IOERR && rc != SQLITE_IOERR_READ && rc != SQLITE_IOERR_SHORT_READ))
            throw os::FileError(named(written_, writeFailure(target_, rc)));
        if (kind == SQLITE_READONLY)
            throw DaoError(ErrDiskIO, named(written_, platform::CausaMotore(rc, 0, QString::fromUtf8(sqlite3_errstr(rc)))));
        throw DaoError(ErrEngine, named(held_, QString::fromUtf8(sqlite3_errstr(rc))));
    }

    sqlite3* target_;
    QString written_, held_;
    sqlite3_backup* backup_;
    int failure_ = SQLITE_OK;
};

// The bytes of the database file `path` that `db` holds under its exclusive lock, put whole at
// `to`: the file's last committed state (opening it rolled back a change cut off), which no other
// program can change meanwhile. They are read through the engine's own handle: a file opened
// apart and closed would let go of the engine's lock with it.
void copyLockedFile(sqlite3* db, const QString& path, const QString& to)
{
    sqlite3_file* file = nullptr;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    sqlite3_int64 size = 0;
    int rc = file->pMethods->xFileSize(file, &size);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    constexpr sqlite3_int64 chunk = 1 << 20;
    for (sqlite3_int64 done = 0; rc == SQLITE_OK && done < size; done += chunk)
        rc = file->pMethods->xRead(file, bytes.data() + done, int(std::min(chunk, size - done)), done);
    if (rc != SQLITE_OK)
        throw DaoError(ErrDiskIO, QStringLiteral("'%1': %2").arg(QDir::toNativeSeparators(path),
                                                              platform::CausaMotore(rc, sqlite3_system_errno(db),
                                                                                    QString::fromUtf8(sqlite3_errstr(rc)))));
    os::writeFileAtomic(to, bytes);
}

// A commit that the engine reports failed at the sync of the journal's folder, once the journal was
// deleted: that deletion is what ends a commit, so the file holds the new contents, though a power
// cut may yet take the deletion back. Taken as done only when seen so: no journal is left to roll
// them back, and the file, read again, carries the schema cookie that the copy raised by one.
bool committedBeforeFolderSync(Database& target, const QString& path, int cookieBefore)
{
    if (hasJournal(path))
        return false;
    try {
        return target.scalar(QStringLiteral("PRAGMA schema_version")).toInt() == cookieBefore + 1;
    } catch (const DaoError&) {
        return false;
    }
}

}  // namespace

void copyDatabase(const QString& from, const QString& to)
{
    const auto source = Database::open(from);
    // A bare file with the key: the engine's backup writes every page of it, the catalogue
    // included, so that writing the copy is the one step that can fail for want of room. The user
    // knows the copy, not its temporary file: a folder that refuses it is told naming the copy.
    os::makeFileAtomic(to, [&](const QString& temporary) {
        makeEmptyFile(temporary, to);
        sqlite3* target = openHandle(temporary, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, to);
        try {
            applyKey(target);
            Backup(target, source->connection()->handle(), to, from).copy();
        } catch (...) {
            sqlite3_close_v2(target);
            throw;
        }
        sqlite3_close_v2(target);
    });
    source->close();
}

void writeDatabaseInto(const QString& from, const QString& to, const QString& replaced)
{
    QElapsedTimer waited;
    waited.start();
    const auto target = Database::open(to);  // a change cut off there is rolled back first
    // The commit is on disk when it returns, the deletion of the journal included.
    target->execute(QStringLiteral("PRAGMA synchronous = EXTRA"));
    const auto source = Database::open(from);
    sqlite3* handle = target->connection()->handle();
    // One wait in all for what another program holds on `to`, the opening's included.
    waitForHeldFiles(handle, std::max(0, busyTimeout() - int(waited.elapsed())));
    // Read before the lock, under which the copy alone may use the handle: another program's change
    // of the schema in between can only make a commit that ended be told as failed.
    const int cookie = target->scalar(QStringLiteral("PRAGMA schema_version")).toInt();
    std::optional<os::FileReplacedError> senzaSync;
    {
        Backup backup(handle, source->connection()->handle(), to, to);
        backup.lock();
        if (!replaced.isEmpty())
            senzaSync = os::putInPlace([&] { copyLockedFile(handle, to, replaced); });
        try {
            backup.copy();
        } catch (const os::FileError& e) {
            if (backup.failure() != SQLITE_IOERR_DIR_FSYNC || !committedBeforeFolderSync(*target, to, cookie))
                throw;
            senzaSync = os::FileReplacedError(e.description());
        }
    }
    source->close();
    target->close();
    if (senzaSync)
        throw *senzaSync;
}

QString journalOf(const QString& path) { return path + QStringLiteral("-journal"); }

bool hasJournal(const QString& path) { return QFileInfo::exists(journalOf(path)); }

void rollBackJournal(const QString& path)
{
    if (hasJournal(path))
        Database::open(path)->close();
}

namespace {

// The file under the engine's exclusive lock, on a handle of its own: not an open database, which
// the file operations refuse to touch. Null when the engine cannot take the file as a database.
sqlite3* holdExclusive(const QString& path)
{
    sqlite3* db = nullptr;
    try {
        db = openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX);
        applyKey(db);
    } catch (const DaoError&) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    const int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return db;
    const int kind = rc & 0xff;
    if (kind == SQLITE_BUSY || kind == SQLITE_LOCKED) {
        try {
            engineError(db, rc, path);
        } catch (...) {
            sqlite3_close_v2(db);
            throw;
        }
    }
    sqlite3_close_v2(db);
    return nullptr;
}

}  // namespace

void whileNoOtherProgramUses(const QStringList& paths, const std::function<void()>& f)
{
    std::vector<sqlite3*> held;
    const auto release = qScopeGuard([&held] {
        for (sqlite3* db : held)
            sqlite3_close_v2(db);
    });
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        if (sqlite3* db = holdExclusive(path))
            held.push_back(db);
    }
    f();
}

Database::Database(std::shared_ptr<Connection> connection) : conn_(std::move(connection)) {}

Database::~Database() { close(); }

namespace {

// A handle on the existing database `path` with the file key, read from at once; errors name `nome`.
sqlite3* openKeyed(const QString& path, const QString& nome)
{
    sqlite3* db = openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nome);
    try {
        if (QFileInfo(path).size() == 0)  // an empty file would pass as an empty database
            damaged(nome);
        applyKey(db);
        probe(db, path, nome);
        configure(db);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    return db;
}

}  // namespace

std::shared_ptr<Database> Database::open(const QString& path, const QString& nome)
{
    const QString nominato = nome.isEmpty() ? path : nome;
    if (!QFileInfo::exists(path))
        throw DaoError(ErrCannotOpen, QStringLiteral("'%1': %2").arg(QDir::toNativeSeparators(nominato),
                                                                     platform::TestoCausa(platform::Causa::NonTrovato)));
    sqlite3* db = openKeyed(path, nominato);
    auto connection = std::make_shared<Connection>(db, path, nominato);
    // The engine opens for reading only a file it may not write, without a word.
    if (sqlite3_db_readonly(db, "main") == 1)
        connection->reopenForWritingWith([path, nominato] { return openKeyed(path, nominato); });
    return std::make_shared<Database>(connection);
}

std::shared_ptr<Database> Database::create(const QString& path)
{
    if (QFileInfo::exists(path))
        throw DaoError(ErrDatabaseExists, QStringLiteral("Database already exists."));
    makeEmptyFile(path);
    sqlite3* db = nullptr;
    try {
        db = openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX);
        applyKey(db);
        configure(db);
    } catch (...) {
        sqlite3_close_v2(db);
        QFile::remove(path);
        throw;
    }
    auto database = std::make_shared<Database>(std::make_shared<Connection>(db, path));
    Schema(*database->connection()).ensureCatalogue();
    return database;
}

void Database::createWhole(const QString& path, const std::function<void(Database&)>& fill)
{
    os::makeFileAtomic(path, [&](const QString& temporary) {
        try {
            const auto db = create(temporary);
            fill(*db);
            db->close();
        } catch (const DaoError& e) {
            throw DaoError(e.number(), QString(e.description())
                                           .replace(QDir::toNativeSeparators(temporary), QDir::toNativeSeparators(path)));
        }
    });
}

void Database::encryptPlainFile(const QString& path)
{
    if (QFileInfo(path).size() == 0)
        damaged(path);
    const QString encrypted = path + QStringLiteral(".enc");
    QFile::remove(encrypted);
    // CREATE lets ATTACH make the encrypted copy; the file itself exists.
    sqlite3* db = openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    try {
        probe(db, path, path);  // a text file or an encrypted database fails here
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA user_version;", -1, &st, nullptr);
        const int version = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
        sqlite3_finalize(st);

        const QByteArray attach = "ATTACH DATABASE ? AS enc KEY ?;";
        sqlite3_prepare_v2(db, attach.constData(), -1, &st, nullptr);
        const QByteArray target = QFile::encodeName(encrypted);
        const QByteArray key = rawKeyLiteral();
        sqlite3_bind_text(st, 1, target.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, key.constData(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw DaoError(ErrEngine, QString::fromUtf8(sqlite3_errmsg(db)));
        execRaw(db, "SELECT sqlcipher_export('enc');");
        execRaw(db, QStringLiteral("PRAGMA enc.user_version = %1;").arg(version).toUtf8().constData());
        execRaw(db, "DETACH DATABASE enc;");
    } catch (...) {
        sqlite3_close_v2(db);
        QFile::remove(encrypted);
        throw;
    }
    sqlite3_close_v2(db);
    if (::rename(QFile::encodeName(encrypted).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(encrypted);
        throw DaoError(ErrEngine, QStringLiteral("Could not replace '%1'.").arg(path));
    }
}

void Database::close()
{
    if (conn_)
        conn_->close();
}

bool Database::isClosed() const { return conn_->closed(); }
QString Database::path() const { return conn_->path(); }

bool Database::hasTable(const QString& table) const { return Schema(*conn_).hasTable(table); }
QStringList Database::tableNames() const { return Schema(*conn_).tableNames(); }
bool Database::hasField(const QString& table, const QString& field) const
{
    for (const FieldDef& f : fields(table))
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
QList<FieldDef> Database::fields(const QString& table) const { return Schema(*conn_).fields(table); }

FieldDef Database::field(const QString& table, const QString& name) const
{
    for (const FieldDef& f : fields(table))
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    throw DaoError(ErrItemNotFound, QStringLiteral("Item not found in this collection."));
}

void Database::createTable(const QString& table, const QList<FieldDef>& fields)
{
    Schema(*conn_).createTable(table, fields);
}
void Database::appendField(const QString& table, const FieldDef& field) { Schema(*conn_).appendField(table, field); }
void Database::setAllowZeroLength(const QString& table, const QString& field, bool allow)
{
    Schema(*conn_).setFlag(table, field, QStringLiteral("zerolen"), allow);
}
void Database::setRequired(const QString& table, const QString& field, bool required)
{
    Schema(*conn_).setFlag(table, field, QStringLiteral("required"), required);
}

int Database::execute(const QString& sql, const QVariantList& params)
{
    conn_->exec(sql, params);
    return conn_->changes();
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    Statement st = conn_->prepare(sql);
    st.bind(params);
    return st.step() ? st.column(0) : QVariant();
}

int Database::userVersion() const { return const_cast<Database*>(this)->scalar("PRAGMA user_version").toInt(); }
void Database::setUserVersion(int version) { conn_->exec(QStringLiteral("PRAGMA user_version = %1").arg(version)); }

Transazione::Transazione(Database& db, Blocco blocco) : Transazione(*db.connection(), blocco) {}

Transazione::Transazione(Connection& conn, Blocco blocco)
    : conn_(conn), propria_(blocco != Blocco::AlPrimoCambio && sqlite3_get_autocommit(conn.handle()))
{
    conn_.beforeChange();
    if (!propria_)
        conn_.exec(QStringLiteral("SAVEPOINT quorix"));
    else
        conn_.exec(blocco == Blocco::Esclusiva ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"));
}

Transazione::~Transazione()
{
    if (!aperta_)
        return;
    try {
        if (propria_) {
            conn_.exec(QStringLiteral("ROLLBACK"));
        } else {
            conn_.exec(QStringLiteral("ROLLBACK TO quorix"));
            conn_.exec(QStringLiteral("RELEASE quorix"));
        }
    } catch (const DaoError&) {
        // the database went away with the error being handled
    }
}

void Transazione::Conferma()
{
    conn_.exec(propria_ ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE quorix"));
    aperta_ = false;
}

}  // namespace dao
