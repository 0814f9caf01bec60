#pragma once
// One open SQLCipher handle, shared by a Database and the recordsets opened on it.
// Internal to the database layer.
#include "platform/dao/Dao.h"

#include <QHash>
#include <sqlcipher/sqlite3.h>

namespace dao {

// A prepared statement borrowed from the connection's cache; reset and unbound when released,
// so no statement stays active between calls.
class Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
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
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

class Connection {
public:
    Connection(sqlite3* db, QString path);
    ~Connection();

    sqlite3* handle() const;  // throws when closed
    const QString& path() const { return path_; }
    bool closed() const { return db_ == nullptr; }
    void close();

    Statement prepare(const QString& sql);  // cached by text
    void exec(const QString& sql, const QVariantList& params = {});
    int changes() const { return sqlite3_changes(db_); }
    qint64 lastRowId() const { return sqlite3_last_insert_rowid(db_); }

    [[noreturn]] void fail(int rc) const;  // turns the engine's error into a DaoError

private:
    sqlite3* db_;
    QString path_;
    QHash<QString, sqlite3_stmt*> cache_;
};

QString quoteName(const QString& name);

}  // namespace dao
