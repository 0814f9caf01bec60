#include "platform/dao/Connection.h"

#include "platform/Causa.h"
#include "platform/os/Files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <iterator>
#include <cerrno>
#include <unistd.h>

namespace dao {

QString quoteName(const QString& name)
{
    QString q = name;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

QString filePassword()
{
    const QString fromEnv = qEnvironmentVariable("QUORIX_FILE_PASSWORD");
    return fromEnv.isEmpty() ? QStringLiteral("QuorixArchivio") : fromEnv;
}

QByteArray rawKeyLiteral()
{
    const QByteArray digest =
        QCryptographicHash::hash(filePassword().toUtf8(), QCryptographicHash::Sha256).toHex().toUpper();
    return "x'" + digest + "'";
}

// ---- registry of open files, so that file operations can refuse to touch an open database

namespace {
QString canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? info.absoluteFilePath() : c;
}

// How many connections hold each file open. Never destroyed: a program that ends through exit()
// (its display gone) closes the databases it keeps open for the whole run only as it destroys its
// program-wide variables, made before the registry and so destroyed after it.
class OpenFiles {
public:
    static OpenFiles& all()
    {
        static OpenFiles* const files = new OpenFiles;
        return *files;
    }
    bool holds(const QString& path)
    {
        QMutexLocker lock(&mutex_);
        return count_.value(canonical(path)) > 0;
    }
    void opened(const QString& path)
    {
        QMutexLocker lock(&mutex_);
        ++count_[canonical(path)];
    }
    void closed(const QString& path)
    {
        QMutexLocker lock(&mutex_);
        const QString key = canonical(path);
        if (--count_[key] <= 0)
            count_.remove(key);
    }

private:
    QMutex mutex_;
    QHash<QString, int> count_;
};
}  // namespace

bool isOpen(const QString& path) { return OpenFiles::all().holds(path); }

void guardFileOperations()
{
    os::setFileGuard([](const QString& path) {
        if (isOpen(path))
            throw os::FileError(QStringLiteral("'%1': the database is open and cannot be copied, replaced or deleted.")
                                    .arg(path));
    });
}

int busyTimeout()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("QUORIX_BUSY_TIMEOUT_MS", &ok);
    return ok && ms >= 0 ? ms : 5000;
}

namespace {

// The user sees the wait for a held file: no menu stays drawn open over it, and the wait cursor
// shows until the program takes events again (or at once when the wait gives up). Only in the
// window thread of a program with windows; a wait that never begins changes nothing.
class SegnoAttesa {
public:
    static void inizia()
    {
        if (attivo_ || !finestre())
            return;
        while (QWidget* menu = QApplication::activePopupWidget())
            if (!menu->close())
                break;
        // Setting the cursor sends it to the screen together with the menu's closing; no event is
        // processed meanwhile: the program is inside a database call.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        attivo_ = true;
        QTimer::singleShot(0, qApp, &SegnoAttesa::finisce);
    }
    static void finisce()
    {
        if (!attivo_ || !finestre())
            return;
        attivo_ = false;
        QApplication::restoreOverrideCursor();
    }

private:
    static bool finestre()
    {
        return qobject_cast<QApplication*>(QCoreApplication::instance())
            && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    static inline bool attivo_ = false;
};

// The engine's wait for a file another program holds, paced as its own busy timeout paces it.
int attendiFileTenuto(void* attesa, int tentativo)
{
    static constexpr int pause[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int ultima = int(std::size(pause)) - 1;
    int trascorsi = 0;
    for (int i = 0; i < std::min(tentativo, ultima); ++i)
        trascorsi += pause[i];
    trascorsi += std::max(0, tentativo - ultima) * pause[ultima];
    const int pausa = std::min(pause[std::min(tentativo, ultima)], int(reinterpret_cast<intptr_t>(attesa)) - trascorsi);
    if (pausa <= 0) {
        SegnoAttesa::finisce();
        return 0;
    }
    if (tentativo == 0)
        SegnoAttesa::inizia();
    QThread::msleep(ulong(pausa));
    return 1;
}

// The system error behind the engine's result. A journal that a read-only folder keeps the engine
// from making ends in the engine's retry to open it read-only, which finds no journal: "not found"
// of a file that is there. The folder, which lets no file be made, is then the cause.
int systemError(sqlite3* db, const QString& path)
{
    const int error = sqlite3_system_errno(db);
    if ((sqlite3_extended_errcode(db) & 0xff) != SQLITE_CANTOPEN || error != ENOENT || !QFileInfo::exists(path))
        return error;
    const QFileInfo file(path);
    return ::access(QFile::encodeName(file.absolutePath()).constData(), W_OK) == 0 ? error : errno;
}

// The file the user is to act on. A folder standing at the journal's name stops every change of
// the file (the engine takes it for a journal to roll back, or cannot make its own there): the
// folder is named, not the file, which is sound.
QString fileAtFault(const QString& path, const QString& nome, int error)
{
    if (error == EISDIR && QFileInfo(journalOf(path)).isDir())
        return journalOf(path);
    return nome.isEmpty() ? path : nome;
}

}  // namespace

void waitForHeldFiles(sqlite3* db, int ms)
{
    sqlite3_busy_handler(db, attendiFileTenuto, reinterpret_cast<void*>(intptr_t(ms)));
}

// The engine's error: a file that is damaged, held by another program, or on a disk that is full,
// failing or refusing to write is named with its cause in the user's words, as the user can act on
// it; any other keeps the engine's text.
[[noreturn]] void engineError(sqlite3* db, int rc, const QString& path, const QString& nome)
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    const auto named = [&] {
        const int error = systemError(db, path);
        return QStringLiteral("'%1': %2")
            .arg(QDir::toNativeSeparators(fileAtFault(path, nome, error)),
                 platform::CausaMotore(sqlite3_extended_errcode(db), error, message));
    };
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
        throw DaoError(ErrUnrecognizedFormat, named() + u'.');
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw DaoError(ErrFileInUse, named());
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        throw DaoError(ErrDiskIO, named());
    default:
        throw DaoError(ErrEngine, message);
    }
}

// ---- Statement

Statement::Statement(Connection& conn, QString sql, sqlite3_stmt* stmt)
    : conn_(conn), sql_(std::move(sql)), stmt_(stmt)
{
}

Statement::~Statement() { conn_.giveBack(sql_, stmt_); }

void Statement::bind(const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        const int n = i + 1;
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(stmt_, n);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(stmt_, n, v.toBool() ? -1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UInt:
            case QMetaType::Long:
                rc = sqlite3_bind_int64(stmt_, n, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt_, n, v.toDouble());
                break;
            default: {
                const QByteArray utf8 = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt_, n, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            throw DaoError(ErrEngine, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt_))));
    }
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3* db = sqlite3_db_handle(stmt_);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    // Our own checks raise "<number>|<description>".
    const int bar = message.indexOf('|');
    if (bar > 0) {
        bool ok = false;
        const int number = message.left(bar).toInt(&ok);
        if (ok) {
            sqlite3_reset(stmt_);
            throw DaoError(number, message.mid(bar + 1));
        }
    }
    conn_.fail(rc);  // the error is read before the statement is reset
}

QVariant Statement::column(int i) const
{
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(stmt_, i);
        if (v >= INT_MIN && v <= INT_MAX)
            return QVariant(int(v));
        return QVariant(v);
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                                          sqlite3_column_bytes(stmt_, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)),
                                   sqlite3_column_bytes(stmt_, i)));
    default:
        return QVariant();
    }
}

// ---- Connection

Connection::Connection(sqlite3* db, QString path, QString nome)
    : db_(db), path_(std::move(path)), nome_(std::move(nome))
{
    OpenFiles::all().opened(path_);
}

Connection::~Connection() { close(); }

sqlite3* Connection::handle() const
{
    if (!db_)
        throw DaoError(ErrObjectClosed, QStringLiteral("Object invalid or no longer set."));
    return db_;
}

void Connection::closeHandle()
{
    for (sqlite3_stmt* st : std::as_const(idle_))
        sqlite3_finalize(st);
    idle_.clear();
    // Statements still owned by a caller are finalized when they go; the engine closes the file then.
    sqlite3_close_v2(db_);
}

void Connection::close()
{
    if (!db_)
        return;
    closeHandle();
    db_ = nullptr;
    OpenFiles::all().closed(path_);
    fireCloseWatches(closeWatches_);
}

void fireCloseWatches(CloseWatches& watches)
{
    const auto pending = std::exchange(watches, {});
    for (const auto& watch : pending)
        if (const auto f = watch.lock())  // held while it runs, even if its owner drops it
            (*f)();
}

void addCloseWatch(CloseWatches& watches, const CloseWatch& watch)
{
    std::erase_if(watches, [](const auto& w) { return w.expired(); });
    watches.push_back(watch);
}

sqlite3_stmt* Connection::take(const QString& sql)
{
    sqlite3* db = handle();
    if (const auto it = idle_.find(sql); it != idle_.end()) {
        sqlite3_stmt* st = it.value();
        idle_.erase(it);
        return st;
    }
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    return st;
}

Statement Connection::prepare(const QString& sql)
{
    sqlite3_stmt* st = take(sql);
    if (reopen_ && !sqlite3_stmt_readonly(st)) {
        giveBack(sql, st);
        beforeChange();
        st = take(sql);
    }
    return Statement(*this, sql, st);
}

void Connection::beforeChange()
{
    if (!reopen_ || !sqlite3_get_autocommit(handle()))
        return;
    int statements = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db_, nullptr); st; st = sqlite3_next_stmt(db_, st))
        ++statements;
    if (statements != idle_.size())
        return;
    sqlite3* writable = reopen_();
    if (sqlite3_db_readonly(writable, "main") == 1) {
        sqlite3_close_v2(writable);
        return;
    }
    closeHandle();
    db_ = writable;
    reopen_ = nullptr;
    ++generation_;
}

void Connection::giveBack(const QString& sql, sqlite3_stmt* stmt)
{
    if (!db_ || sqlite3_db_handle(stmt) != db_) {  // closed, or of a handle that went
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    idle_.insert(sql, stmt);
}

void Connection::exec(const QString& sql, const QVariantList& params)
{
    Statement st = prepare(sql);
    st.bind(params);
    while (st.step()) {
    }
}

void Connection::fail(int rc) const { engineError(db_, rc, path_, nome_); }

}  // namespace dao
