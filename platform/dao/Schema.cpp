#include "platform/dao/Schema.h"

#include <QRegularExpression>

namespace dao {

namespace {

// These names read back through fromDeclared as the same types: BIT to Boolean, SMALLINT to
// Integer, INTEGER to Long, DOUBLE to Double, VARCHAR(n) to Text of size n, and LONGTEXT to Memo.
QString declaredType(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Boolean: return QStringLiteral("BIT DEFAULT 0");
    case FieldType::Integer: return QStringLiteral("SMALLINT");
    case FieldType::Long: return QStringLiteral("INTEGER");
    case FieldType::Double: return QStringLiteral("DOUBLE");
    case FieldType::Text: return QStringLiteral("VARCHAR(%1)").arg(f.size);
    case FieldType::Memo: return QStringLiteral("LONGTEXT");
    }
    return QString();
}

// A table that has no catalogue rows (a file made elsewhere): types from the declared column types.
FieldDef fromDeclared(const QString& name, const QString& declared)
{
    const QString t = declared.toUpper();
    FieldDef f;
    f.name = name;
    // Order matters: SMALLINT is tested before INT because it contains INT, and BIGINT falls to
    // Long. With no number in brackets, a type naming CHAR is Text of 255, and anything else, an
    // empty type included, is Memo. For example, NVARCHAR(40) gives Text of 40 and TEXT gives
    // Memo.
    if (t.startsWith("BIT") || t.startsWith("BOOL"))
        f.type = FieldType::Boolean;
    else if (t.contains("SMALLINT"))
        f.type = FieldType::Integer;
    else if (t.contains("INT"))
        f.type = FieldType::Long;
    else if (t.contains("REAL") || t.contains("DOUB") || t.contains("FLOA"))
        f.type = FieldType::Double;
    else {
        static const QRegularExpression size(QStringLiteral("\\((\\d+)\\)"));
        const auto m = size.match(t);
        f.type = m.hasMatch() || t.contains("CHAR") ? FieldType::Text : FieldType::Memo;
        f.size = m.hasMatch() ? m.captured(1).toInt() : (f.type == FieldType::Text ? 255 : 0);
        f.allowZeroLength = true;
    }
    return f;
}

// Makes a SQL string literal by doubling each single quote, so O'Brien becomes 'O''Brien'.
QString sqlText(const QString& s)
{
    QString q = s;
    q.replace('\'', "''");
    return '\'' + q + '\'';
}

// Callers append a WHERE condition, so the abort fires only for a row that meets it. The message
// reaches the caller as the number, a bar, then the description.
QString raise(int number, const QString& description)
{
    return QStringLiteral("SELECT RAISE(ABORT, %1)").arg(sqlText(QString::number(number) + '|' + description));
}

}  // namespace

const char* Schema::catalogueName() { return "_quorix_fields"; }

void Schema::ensureCatalogue()
{
    // NOCASE makes lookups by table and field ignore case. The primary key lets record overwrite a
    // definition with INSERT OR REPLACE.
    c_.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tbl TEXT COLLATE NOCASE, name TEXT COLLATE NOCASE, "
                           "type INTEGER, size INTEGER, zerolen INTEGER, required INTEGER, "
                           "PRIMARY KEY (tbl, name))")
                .arg(catalogueName()));
}

QString Schema::storedName(const QString& table)
{
    // Returns the name as stored, whatever case was asked for, or an empty string when no such
    // table exists.
    Statement st = c_.prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    st.bind({table});
    return st.step() ? st.column(0).toString() : QString();
}

bool Schema::hasTable(const QString& table) { return !storedName(table).isEmpty(); }

QStringList Schema::tableNames()
{
    // Skips names that begin with an underscore and SQLite's own tables, and lists the rest in the
    // order they were created.
    Statement st = c_.prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE '\\_%' ESCAPE '\\' "
        "AND name NOT LIKE 'sqlite%' ORDER BY rowid"));
    QStringList names;
    while (st.step())
        names << st.column(0).toString();
    return names;
}

QList<FieldDef> Schema::fields(const QString& table)
{
    const QString stored = storedName(table);
    if (stored.isEmpty())
        throw DaoError(ErrItemNotFound, QStringLiteral("Item not found in this collection."));
    QList<FieldDef> result;
    {
        Statement info = c_.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(stored)));
        while (info.step()) {
            FieldDef f = fromDeclared(info.column(1).toString(), info.column(2).toString());
            f.ordinal = info.column(0).toInt();
            result << f;
        }
    }
    // A database that has never had a catalogue is described only by its declared types.
    if (!hasTable(catalogueName()))
        return result;
    Statement cat = c_.prepare(QStringLiteral("SELECT name, type, size, zerolen, required FROM %1 WHERE tbl = ?")
                                   .arg(catalogueName()));
    cat.bind({stored});
    while (cat.step()) {
        for (FieldDef& f : result) {
            if (f.name.compare(cat.column(0).toString(), Qt::CaseInsensitive) != 0)
                continue;
            f.type = FieldType(cat.column(1).toInt());
            f.size = cat.column(2).toInt();
            f.allowZeroLength = cat.column(3).toInt() != 0;
            f.required = cat.column(4).toInt() != 0;
        }
    }
    return result;
}

void Schema::record(const QString& table, const FieldDef& f)
{
    c_.exec(QStringLiteral("INSERT OR REPLACE INTO %1 (tbl, name, type, size, zerolen, required) VALUES (?,?,?,?,?,?)")
                .arg(catalogueName()),
            {table, f.name, int(f.type), f.size, f.allowZeroLength ? 1 : 0, f.required ? 1 : 0});
}

void Schema::createTable(const QString& table, const QList<FieldDef>& fields)
{
    // The existence test ignores case, so a table differing only in case is refused.
    if (hasTable(table))
        throw DaoError(ErrTableExists, QStringLiteral("Table '%1' already exists.").arg(table));
    // The catalogue is created before the table, so record has somewhere to write each definition.
    ensureCatalogue();
    QStringList columns;
    for (const FieldDef& f : fields)
        columns << quoteName(f.name) + ' ' + declaredType(f);
    c_.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(table), columns.join(", ")));
    for (const FieldDef& f : fields)
        record(table, f);
    writeTriggers(table);
}

void Schema::appendField(const QString& table, const FieldDef& field)
{
    const QString stored = storedName(table);
    if (stored.isEmpty())
        throw DaoError(ErrItemNotFound, QStringLiteral("Item not found in this collection."));
    // The duplicate check ignores case, like every name lookup here.
    for (const FieldDef& f : fields(stored))
        if (f.name.compare(field.name, Qt::CaseInsensitive) == 0)
            throw DaoError(ErrFieldExists, QStringLiteral("Can't define field more than once."));
    ensureCatalogue();
    // Existing definitions of a file made elsewhere are recorded first, so every field has one.
    for (const FieldDef& f : fields(stored))
        record(stored, f);
    // For a Boolean the DEFAULT 0 also gives existing rows 0 in the new column.
    c_.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(quoteName(stored), quoteName(field.name),
                                                                  declaredType(field)));
    record(stored, field);
    writeTriggers(stored);
}

// A flag of "zerolen" sets allowZeroLength, and any other flag sets required. Every field's
// definition is written back to the catalogue, not just the changed one. The call throws when no
// field matches, or when the table is missing, since fields refuses an unknown table.
void Schema::setFlag(const QString& table, const QString& field, const QString& flag, bool value)
{
    const QString stored = storedName(table);
    bool found = false;
    ensureCatalogue();
    for (FieldDef f : fields(stored)) {
        if (f.name.compare(field, Qt::CaseInsensitive) == 0) {
            (flag == QLatin1String("zerolen") ? f.allowZeroLength : f.required) = value;
            found = true;
        }
        record(stored, f);
    }
    if (!found)
        throw DaoError(ErrItemNotFound, QStringLiteral("Item not found in this collection."));
    writeTriggers(stored);
}

// Enforces the definitions on every write: an over-long text, a refused empty text, a refused
// Null, a number out of its type's range or of another type fail the write.
void Schema::writeTriggers(const QString& table)
{
    // Each check becomes one SELECT RAISE(ABORT, ...) WHERE condition, and all of them run in one
    // trigger body in field order, so the first that holds aborts the write. For a Text field Name
    // of size 10 in table T, the check aborts when length(NEW.Name) > 10 and names T.Name in its
    // message.
    QStringList checks;
    for (const FieldDef& f : fields(table)) {
        const QString col = "NEW." + quoteName(f.name);
        const QString qualified = table + '.' + f.name;
        if (f.required)
            checks << raise(ErrRequired, QStringLiteral("The field '%1' cannot contain a Null value because the "
                                                        "Required property for this field is set to True. "
                                                        "Enter a value in this field.").arg(qualified))
                          + " WHERE " + col + " IS NULL";
        switch (f.type) {
        case FieldType::Text:
        case FieldType::Memo:
            if (f.type == FieldType::Text)
                checks << raise(ErrFieldTooSmall, QStringLiteral("The field is too small to accept the amount "
                                                                 "of data you attempted to add. Try inserting or "
                                                                 "pasting less data. (%1)").arg(qualified))
                              + QStringLiteral(" WHERE length(%1) > %2").arg(col).arg(f.size);
            if (!f.allowZeroLength)
                checks << raise(ErrZeroLength, QStringLiteral("Field '%1' cannot be a zero-length string.").arg(qualified))
                              + " WHERE " + col + " = ''";
            break;
        case FieldType::Boolean:
        case FieldType::Integer:
        case FieldType::Long: {
            // A Null passes both this check and the range check, because NOT BETWEEN on Null is
            // not true. Only the required check refuses Null.
            checks << raise(ErrTypeConversion, QStringLiteral("Data type conversion error. (%1)").arg(qualified))
                          + QStringLiteral(" WHERE typeof(%1) NOT IN ('integer', 'null')").arg(col);
            // Boolean accepts only -1 to 0, the two values convertForField produces. The Integer
            // and Long bounds match the ones convertForField rounds against.
            const qint64 low = f.type == FieldType::Integer ? -32768 : f.type == FieldType::Long ? INT_MIN : -1;
            const qint64 high = f.type == FieldType::Integer ? 32767 : f.type == FieldType::Long ? INT_MAX : 0;
            checks << raise(ErrOverflow, QStringLiteral("Overflow (%1)").arg(qualified))
                          + QStringLiteral(" WHERE %1 NOT BETWEEN %2 AND %3").arg(col).arg(low).arg(high);
            break;
        }
        case FieldType::Double:
            checks << raise(ErrTypeConversion, QStringLiteral("Data type conversion error. (%1)").arg(qualified))
                          + QStringLiteral(" WHERE typeof(%1) NOT IN ('integer', 'real', 'null')").arg(col);
            break;
        }
    }
    // Both old triggers are dropped first, so a table whose definitions produce no checks ends up
    // with no triggers at all.
    for (const char* when : {"INSERT", "UPDATE"}) {
        const QString name = quoteName(QStringLiteral("_quorix_check_%1_%2").arg(QString::fromLatin1(when).toLower(), table));
        c_.exec("DROP TRIGGER IF EXISTS " + name);
        if (checks.isEmpty())
            continue;
        c_.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN %4; END")
                    .arg(name, QLatin1String(when), quoteName(table), checks.join("; ")));
    }
}

}  // namespace dao
