#pragma once
// Table and field definitions kept in the file (catalogue table), and the triggers that enforce
// them on every write, whoever writes. Internal to the database layer.
#include "platform/dao/Connection.h"

namespace dao {

class Schema {
public:
    explicit Schema(Connection& connection) : c_(connection) {}

    void ensureCatalogue();
    bool hasTable(const QString& table);
    QString storedName(const QString& table);  // the table's name as stored, "" when absent
    QStringList tableNames();
    QList<FieldDef> fields(const QString& table);
    void createTable(const QString& table, const QList<FieldDef>& fields);
    void appendField(const QString& table, const FieldDef& field);
    void setFlag(const QString& table, const QString& field, const QString& flag, bool value);

    static const char* catalogueName();

private:
    void record(const QString& table, const FieldDef& field);
    void writeTriggers(const QString& table);
    Connection& c_;
};

}  // namespace dao
