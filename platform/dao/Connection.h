#pragma once
// One open SQLCipher handle, shared by a Database and the recordsets opened on it.
// Internal to the database layer.
#include "platform/dao/Dao.h"

#include <QHash>
#include <functional>
#include <memory>
#include <vector>
#include <sqlcipher/sqlite3.h>

namespace dao {

class Connection;

// What is to run once when a recordset or a connection closes; its owner holds each watch and may
// drop it first.
using CloseWatch = std::shared_ptr<std::function<void()>>;
using CloseWatches = std::vector<std::weak_ptr<std::function<void()>>>;
void addCloseWatch(CloseWatches& watches, const CloseWatch& watch);  // forgets the dropped ones
void fireCloseWatches(CloseWatches& watches);  // calls each watch still held, once

// A prepared statement owned by whoever prepared it, for as long as it lives: no other caller runs
// it meanwhile, even with the same text. When it goes it is reset, unbound and handed back to the
// connection's idle statements for the next prepare of that text, so no statement stays active
// between calls and the common statements are not compiled again at each call.
class Statement {
public:
    Statement(Connection& conn, QString sql, sqlite3_stmt* stmt);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const QVariantList& params);
    bool step();  // true while a row is available
    int columnCount() const { return sqlite3_column_count(stmt_); }
    QString columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }
    QVariant column(int i) const;
    qint64 columnInt64(int i) const { return sqlite3_column_int64(stmt_, i); }

private:
    Connection& conn_;
    QString sql_;
    sqlite3_stmt* stmt_;
};

class Connection {
public:
    // `nome`: the file the engine's errors name, the one the user knows (empty: `path`).
    Connection(sqlite3* db, QString path, QString nome = {});
    ~Connection();

    sqlite3* handle() const;  // throws when closed
    const QString& path() const { return path_; }
    bool closed() const { return db_ == nullptr; }
    void close();

    Statement prepare(const QString& sql);  // the caller's own; an idle one of the same text is reused
    void exec(const QString& sql, const QVariantList& params = {});
    int changes() const { return sqlite3_changes(db_); }
    qint64 lastRowId() const { return sqlite3_last_insert_rowid(db_); }

    [[noreturn]] void fail(int rc) const;  // turns the engine's error into a DaoError

    // A handle the engine opened for reading only (the file or its folder refused writing when it
    // was opened: a working copy opened again while its folder was read-only): before each change,
    // `reopen` makes a new handle on the file, which takes its place once it may write. A change
    // then goes into the file as soon as the folder takes it again; until then it fails as
    // read-only, which is true.
    void reopenForWritingWith(std::function<sqlite3*()> reopen) { reopen_ = std::move(reopen); }
    // Called before a change (a writing statement, a transaction): see reopenForWritingWith. Only
    // with no transaction and no statement of a caller's under way.
    void beforeChange();
    // Counts the handles that took the place of the first: what a handle held for itself (its
    // temporary tables) is gone with it.
    int generation() const { return generation_; }

    // Calls the watch once when the connection closes (the database closed or gone).
    void addCloseWatch(const CloseWatch& watch) { dao::addCloseWatch(closeWatches_, watch); }

private:
    friend class Statement;
    void giveBack(const QString& sql, sqlite3_stmt* stmt);
    sqlite3_stmt* take(const QString& sql);  // an idle statement of the text, or a new one
    void closeHandle();                      // db_ with its idle statements

    sqlite3* db_;
    QString path_, nome_;
    QMultiHash<QString, sqlite3_stmt*> idle_;  // prepared, reset and owned by nobody
    CloseWatches closeWatches_;
    std::function<sqlite3*()> reopen_;
    int generation_ = 0;
};

QString quoteName(const QString& name);

// Makes `db` wait up to `ms` for a file another program holds, with a sign of the wait: in all,
// for each statement, or for the steps of a backup from its first step on.
void waitForHeldFiles(sqlite3* db, int ms = busyTimeout());
// Turns the engine's error on `db`, the database file at `path`, into a DaoError naming the file
// `nome` (empty: `path`) where the user can act on it (damaged, in use, full, read-only, missing).
[[noreturn]] void engineError(sqlite3* db, int rc, const QString& path, const QString& nome = {});

}  // namespace dao
