// Recordsets. A dynaset holds the row ids its query selected, in the query's order, and reads each
// row's current values when it becomes current; rows that stop matching stay, rows added through it
// go to its end. A snapshot holds a copy of the values, unchanged until requeried.
#include "platform/dao/Connection.h"
#include "platform/dao/Schema.h"

#include <QRegularExpression>
#include <cmath>
#include <unordered_set>

namespace dao {

// Everything a recordset knows sits here behind a shared_ptr. clone copies the whole struct, so a
// clone starts with the same keys, rows and definitions and then goes its own way: later adds and
// deletes on either side change only that side's vectors.
struct Recordset::State {
    std::shared_ptr<Connection> conn;
    RecordsetType type = RecordsetType::Dynaset;
    QString sql;
    QVariantList params;

    QString table;       // the single table a dynaset reads and writes
    QString selectList;  // what the query selects ("*", "ID", ...)
    QString rest;        // WHERE / ORDER BY ... after the table
    QStringList names;
    QList<FieldDef> defs;

    std::vector<qint64> keys;               // dynaset: row ids; snapshot: row indexes
    std::vector<QVector<QVariant>> rows;    // snapshot values
    // Index into keys, from -1 (moved before the first row) to count() (moved past the last). bof
    // and eof test exactly these bounds. After a delete, pos already names the row that followed
    // the deleted one.
    int pos = 0;
    // Set only by deleteRecord. The row is gone from keys, but it stays the current record for
    // value, edit and bookmark, which then fail. Every move and every successful find clears it.
    bool currentDeleted = false;
    bool noMatch = false;
    qint64 lastModified = -1;

    // While mode is Add or Edit, value reads buffer instead of the row. dirty flags the slots
    // setValue wrote, and only those reach the INSERT or UPDATE.
    enum class Mode { None, Add, Edit } mode = Mode::None;
    QVector<QVariant> buffer;
    QVector<bool> dirty;

    // Holds a dynaset's one cached row, read at position cachedPos; it is mutable so const
    // accessors can fill it. Setting cachedPos to -1 forces the next read to go to the table,
    // which requery, update, deleteRecord and clone need because the row at a given position, or
    // its values, may have changed.
    mutable int cachedPos = -1;
    mutable QVector<QVariant> cachedRow;

    QString findTable;  // snapshot: temporary copy for criteria, made on the first find
    int findGeneration = 0;  // of the connection's handle that holds it
    bool closed = false;
    CloseWatches closeWatches;

    int count() const { return int(keys.size()); }
};

namespace {

[[noreturn]] void noCurrentRecord() { throw DaoError(ErrNoCurrentRecord, QStringLiteral("No current record.")); }

struct ParsedSelect {
    QString selectList, table, rest;
};

// Splits the query into its select list, the table named right after the first FROM (in double
// quotes, in brackets or bare) and the text after it. A false result means the query is not on a
// single table: the list starts with DISTINCT, or the tail opens with a comma or a join. Example:
// SELECT ID, Name FROM [Clients] WHERE ID > ? gives "ID, Name", "Clients" and " WHERE ID > ?".
bool parseSelect(const QString& sql, ParsedSelect& out)
{
    static const QRegularExpression re(
        QStringLiteral(R"re(^\s*SELECT\s+(.+?)\s+FROM\s+(?:"([^"]+)"|\[([^\]]+)\]|(\w+))(.*)$)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return false;
    out.selectList = m.captured(1);
    out.table = m.captured(2) + m.captured(3) + m.captured(4);
    out.rest = m.captured(5);
    static const QRegularExpression join(QStringLiteral(R"(^\s*(,|(INNER|LEFT|RIGHT|CROSS|JOIN)\b))"),
                                         QRegularExpression::CaseInsensitiveOption);
    return !out.selectList.trimmed().startsWith(QLatin1String("DISTINCT"), Qt::CaseInsensitive)
           && !join.match(out.rest).hasMatch();
}

// Matches a result column to the table field of the same name, ignoring case. A column with no
// such field (an expression, or any column when there is no single table) becomes a Memo that
// allows zero length and keeps FieldDef's default ordinal. setValue refuses any field whose
// ordinal is negative.
FieldDef describe(const QList<FieldDef>& tableFields, const QString& column)
{
    for (const FieldDef& f : tableFields)
        if (f.name.compare(column, Qt::CaseInsensitive) == 0)
            return f;
    FieldDef computed;
    computed.name = column;
    computed.type = FieldType::Memo;
    computed.allowZeroLength = true;
    return computed;
}

// The value a field stores for what a caller assigns, converted to the field's type.
QVariant convertForField(const FieldDef& f, const QVariant& v)
{
    // Null or invalid input stays Null for every type. Whether a field may hold Null is left to
    // the table's triggers.
    if (!v.isValid() || v.isNull())
        return QVariant();
    const auto conversionError = [&] {
        return DaoError(ErrTypeConversion, QStringLiteral("Data type conversion error. (%1)").arg(f.name));
    };
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo:
        if (v.typeId() == QMetaType::Bool)
            return QVariant(v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
        return QVariant(v.toString());
    case FieldType::Boolean:
        // Text is read first as a yes/no word, then as a number: " yes " gives -1, "0" gives 0,
        // "2.5" gives -1, and "maybe" fails with a conversion error.
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.compare("True", Qt::CaseInsensitive) == 0 || s.compare("Yes", Qt::CaseInsensitive) == 0)
                return QVariant(-1);
            if (s.compare("False", Qt::CaseInsensitive) == 0 || s.compare("No", Qt::CaseInsensitive) == 0)
                return QVariant(0);
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (!ok)
                throw conversionError();
            return QVariant(d != 0 ? -1 : 0);
        }
        // Any other value counts by its number, so true (1.0) and 7 both store -1. A Boolean
        // therefore always stores -1 or 0, the range its trigger accepts.
        return QVariant(v.toDouble() != 0 ? -1 : 0);
    case FieldType::Integer:
    case FieldType::Long: {
        bool ok = false;
        const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
        // A bool is mapped before the range check, so true stores -1, not 1.
        if (v.typeId() == QMetaType::Bool)
            return QVariant(v.toBool() ? -1 : 0);
        if (!ok)
            throw conversionError();
        const double low = f.type == FieldType::Integer ? -32768.0 : double(INT_MIN);
        const double high = f.type == FieldType::Integer ? 32767.0 : double(INT_MAX);
        const double r = std::nearbyint(d);  // round half to even, as the archive files expect
        // The range is tested after rounding: 32767.4 rounds to 32767 and passes, while 32767.6
        // rounds to 32768 and overflows. 2.5 stores 2 and 3.5 stores 4.
        if (r < low || r > high)
            throw DaoError(ErrOverflow, QStringLiteral("Overflow"));
        return QVariant(qint64(r));
    }
    case FieldType::Double: {
        bool ok = false;
        const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
        if (!ok)
            throw conversionError();
        return QVariant(d);
    }
    }
    return v;
}

}  // namespace

// ---- opening

std::unique_ptr<Recordset> Database::openRecordset(const QString& sql, const QVariantList& params,
                                                   RecordsetType type)
{
    auto s = std::make_shared<Recordset::State>();
    s->conn = conn_;
    s->type = type;
    s->sql = sql;
    s->params = params;
    ParsedSelect parsed;
    // The single-table test runs for both types. A snapshot whose query parses as one table also
    // keeps table, selectList and rest, so its columns get that table's definitions. Any other
    // snapshot gets Memo definitions for every column.
    const bool single = parseSelect(sql, parsed);
    // A dynaset re-reads and writes rows by the rowid of one table, so any other query is refused
    // here.
    if (type == RecordsetType::Dynaset && !single)
        throw DaoError(ErrReadOnly, QStringLiteral("A dynaset needs a query on one table: %1").arg(sql));
    if (single) {
        Schema schema(*conn_);
        // Later SQL uses the name as stored, whatever case the query used. An unknown table fails
        // here rather than at requery.
        s->table = schema.storedName(parsed.table);
        if (s->table.isEmpty())
            throw DaoError(ErrEngine, QStringLiteral("The database engine cannot find the input table or query '%1'.")
                                          .arg(parsed.table));
        s->selectList = parsed.selectList;
        s->rest = parsed.rest;
    }
    auto rs = std::make_unique<Recordset>(s);
    rs->requery();
    return rs;
}

Recordset::Recordset(std::shared_ptr<State> state) : s_(std::move(state)) {}
// Destruction closes the recordset, so the temporary find copy is dropped and the close watches
// fire even when close was never called.
Recordset::~Recordset() { close(); }

RecordsetType Recordset::type() const { return s_->type; }
QString Recordset::sql() const { return s_->sql; }

void Recordset::close()
{
    if (s_->closed)
        return;
    s_->closed = true;
    // Only a snapshot that has run a find owns a temporary copy. Errors while dropping it are
    // swallowed because close also runs from the destructor, where an escaping exception would
    // call std::terminate.
    if (!s_->findTable.isEmpty() && !s_->conn->closed()) {
        try {
            s_->conn->exec("DROP TABLE IF EXISTS temp." + quoteName(s_->findTable));
        } catch (const DaoError&) {
        }
    }
    fireCloseWatches(s_->closeWatches);
}

std::shared_ptr<void> Recordset::whenClosed(std::function<void()> f) const
{
    // One callback object is registered with both this recordset and its connection, so closing
    // either can run it. The caller holds the returned pointer, as RecordsetModel does in watch_.
    auto watch = std::make_shared<std::function<void()>>(std::move(f));
    addCloseWatch(s_->closeWatches, watch);
    s_->conn->addCloseWatch(watch);
    return watch;
}

namespace {
void requireOpen(const Recordset::State& s)
{
    if (s.closed || s.conn->closed())
        throw DaoError(ErrObjectClosed, QStringLiteral("Object invalid or no longer set."));
}

QList<FieldDef> tableFieldsOf(Recordset::State& s)
{
    return s.table.isEmpty() ? QList<FieldDef>() : Schema(*s.conn).fields(s.table);
}
}  // namespace

// Rebuilds the row list from the query and starts on the first row. It also drops any pending
// AddNew or Edit, the cached row and the temporary find copy, which holds old values. A snapshot
// bookmark is a row index, so after a requery it names whatever row now has that index. A dynaset
// bookmark is a rowid and stays valid while its row is still selected.
void Recordset::requery()
{
    State& s = *s_;
    requireOpen(s);
    s.keys.clear();
    s.rows.clear();
    s.cachedPos = -1;
    s.mode = State::Mode::None;
    if (!s.findTable.isEmpty()) {
        s.conn->exec("DROP TABLE IF EXISTS temp." + quoteName(s.findTable));
        s.findTable.clear();
    }
    const QList<FieldDef> tableFields = tableFieldsOf(s);
    if (s.type == RecordsetType::Dynaset) {
        // rowid is put in front of the select list, so column 0 is the key and the fields start at
        // column 1. Example: SELECT ID, Name FROM Clients WHERE Active = ? runs as SELECT rowid,
        // ID, Name FROM the quoted Clients WHERE Active = ?, with the same parameters, and only
        // the rowids are kept.
        Statement st = s.conn->prepare(QStringLiteral("SELECT rowid, %1 FROM %2%3")
                                           .arg(s.selectList, quoteName(s.table), s.rest));
        st.bind(s.params);
        s.names.clear();
        for (int i = 1; i < st.columnCount(); ++i)
            s.names << st.columnName(i);
        while (st.step())
            s.keys.push_back(st.columnInt64(0));
    } else {
        // A snapshot runs the query as written and keeps every value; its keys are simply 0, 1, 2
        // and so on.
        Statement st = s.conn->prepare(s.sql);
        st.bind(s.params);
        s.names.clear();
        for (int i = 0; i < st.columnCount(); ++i)
            s.names << st.columnName(i);
        while (st.step()) {
            QVector<QVariant> row(st.columnCount());
            for (int i = 0; i < row.size(); ++i)
                row[i] = st.column(i);
            s.keys.push_back(qint64(s.rows.size()));
            s.rows.push_back(std::move(row));
        }
    }
    s.defs.clear();
    for (const QString& n : std::as_const(s.names))
        s.defs << describe(tableFields, n);
    // On an empty result, pos 0 equals count, so bof and eof both hold.
    s.pos = 0;
    s.currentDeleted = false;
}

// ---- navigation

bool Recordset::bof() const { return s_->count() == 0 || s_->pos < 0; }
bool Recordset::eof() const { return s_->count() == 0 || s_->pos >= s_->count(); }

void Recordset::moveFirst()
{
    requireOpen(*s_);
    // Any move drops a pending AddNew or Edit without writing it.
    cancelUpdate();
    s_->pos = 0;
    s_->currentDeleted = false;
}

// On an empty recordset this leaves pos at -1, so bof holds.
void Recordset::moveLast()
{
    requireOpen(*s_);
    cancelUpdate();
    s_->pos = s_->count() - 1;
    s_->currentDeleted = false;
}

// After a delete the next row already stands at pos: a move from the deleted row goes there, or
// to the end when the deleted row was the last one.
void Recordset::moveNext()
{
    requireOpen(*s_);
    if (eof() && !s_->currentDeleted)
        noCurrentRecord();
    cancelUpdate();
    // Example: keys 10, 20, 30 with pos 1. Deleting 20 leaves keys 10, 30 and pos 1, and moveNext
    // then keeps pos 1, which makes 30 current.
    if (!s_->currentDeleted)
        ++s_->pos;
    s_->currentDeleted = false;
}

void Recordset::movePrevious()
{
    requireOpen(*s_);
    if (bof() && !s_->currentDeleted)
        noCurrentRecord();
    cancelUpdate();
    --s_->pos;  // from a deleted first row to the start
    s_->currentDeleted = false;
}

int Recordset::recordCount() const { return s_->count(); }

int Recordset::absolutePosition() const { return bof() || eof() ? -1 : s_->pos; }

void Recordset::setAbsolutePosition(int position)
{
    requireOpen(*s_);
    // Only the index of an existing row is accepted, which is how RecordsetModel::data places its
    // reader on a displayed row.
    if (position < 0 || position >= s_->count())
        throw DaoError(ErrEngine, QStringLiteral("Invalid argument."));
    cancelUpdate();
    s_->pos = position;
    s_->currentDeleted = false;
}

Recordset::Bookmark Recordset::bookmark() const
{
    // A deleted current row has no bookmark, even though the row after it already sits at pos.
    if (bof() || eof() || s_->currentDeleted)
        noCurrentRecord();
    return s_->keys[size_t(s_->pos)];
}

void Recordset::setBookmark(Bookmark bookmark)
{
    requireOpen(*s_);
    // The search is linear over keys. A bookmark taken from a clone works here while its row is in
    // both lists. A row deleted through this recordset is no longer found.
    const auto it = std::find(s_->keys.begin(), s_->keys.end(), bookmark);
    if (it == s_->keys.end())
        throw DaoError(ErrEngine, QStringLiteral("Not a valid bookmark."));
    cancelUpdate();
    s_->pos = int(it - s_->keys.begin());
    s_->currentDeleted = false;
}

Recordset::Bookmark Recordset::lastModified() const
{
    // Only update sets this, so there is no last-modified record until a first AddNew or Edit is
    // saved.
    if (s_->lastModified < 0)
        noCurrentRecord();
    return s_->lastModified;
}

// ---- fields

int Recordset::fieldCount() const { return int(s_->names.size()); }
QString Recordset::fieldName(int index) const { return s_->names.value(index); }
FieldDef Recordset::fieldDef(int index) const
{
    if (index < 0 || index >= s_->defs.size())
        throw DaoError(ErrItemNotFound, QStringLiteral("Item not found in this collection."));
    return s_->defs[index];
}

int Recordset::fieldIndex(const QString& name) const
{
    // Case is ignored, and the first match wins when two columns share a name.
    for (int i = 0; i < s_->names.size(); ++i)
        if (s_->names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {
int requireField(const Recordset& rs, const QString& name)
{
    const int i = rs.fieldIndex(name);
    if (i < 0)
        throw DaoError(ErrItemNotFound, QStringLiteral("Item not found in this collection. (%1)").arg(name));
    return i;
}

// Checks that there is a current, undeleted row, then returns its values. A snapshot returns its
// stored copy. A dynaset reads the row by rowid with the query's select list and caches it by
// position, so values changed through another handle show once the position moves away and back.
// The reference is valid only until the next read at another position.
const QVector<QVariant>& currentRow(const Recordset::State& s)
{
    if (s.count() == 0 || s.pos < 0 || s.pos >= s.count())
        noCurrentRecord();
    if (s.currentDeleted)
        throw DaoError(ErrRecordDeleted, QStringLiteral("Record is deleted."));
    if (s.type == RecordsetType::Snapshot)
        return s.rows[size_t(s.pos)];
    if (s.cachedPos != s.pos) {
        Statement st = s.conn->prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(s.selectList, quoteName(s.table)));
        st.bind({s.keys[size_t(s.pos)]});
        if (!st.step())  // deleted through another handle
            throw DaoError(ErrRecordDeleted, QStringLiteral("Record is deleted."));
        s.cachedRow.resize(st.columnCount());
        for (int i = 0; i < s.cachedRow.size(); ++i)
            s.cachedRow[i] = st.column(i);
        s.cachedPos = s.pos;
    }
    return s.cachedRow;
}
}  // namespace

QVariant Recordset::value(int index) const
{
    requireOpen(*s_);
    if (index < 0 || index >= s_->names.size())
        throw DaoError(ErrItemNotFound, QStringLiteral("Item not found in this collection."));
    // During AddNew or Edit the buffer answers, so unsaved values read back. A field not yet set
    // after AddNew reads Null, or 0 for a Boolean.
    if (s_->mode != State::Mode::None)
        return s_->buffer[index];
    return currentRow(*s_)[index];
}

QVariant Recordset::value(const QString& field) const { return value(requireField(*this, field)); }

QString Recordset::text(const QString& field) const
{
    const QVariant v = value(field);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// ---- find

namespace {

// Positions (indexes into keys) of the rows that meet the criteria.
std::unordered_set<qint64> matchingKeys(Recordset::State& s, const QString& criteria, const QVariantList& params)
{
    // For a dynaset the criteria run against the table itself and return rowids to compare with
    // keys. A row therefore matches by its current values, and matching rows that are not in keys
    // are never reached. The criteria are pasted in as SQL, with params bound to their
    // placeholders.
    QString sql;
    if (s.type == RecordsetType::Dynaset) {
        sql = QStringLiteral("SELECT rowid FROM %1 WHERE (%2)").arg(quoteName(s.table), criteria);
    } else {
        if (s.findGeneration != s.conn->generation())
            s.findTable.clear();  // gone with the handle that held it
        if (s.findTable.isEmpty()) {
            // The counter is shared by every recordset, so each temporary copy gets a name of its
            // own.
            static int serial = 0;
            s.findTable = QStringLiteral("_quorix_snapshot_%1").arg(++serial);
            // _key holds the row's index in rows, followed by one untyped column per field name,
            // so the criteria use the same column names the snapshot shows.
            QStringList cols{QStringLiteral("_key")};
            for (const QString& n : std::as_const(s.names))
                cols << quoteName(n);
            QStringList marks(cols.size(), QStringLiteral("?"));
            const QString insert = QStringLiteral("INSERT INTO temp.%1 VALUES (%2)")
                                       .arg(quoteName(s.findTable), marks.join(", "));
            // Filled as one unit: a failure leaves no half-filled copy for the next find.
            try {
                Transazione copia(*s.conn);
                s.conn->exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(quoteName(s.findTable), cols.join(", ")));
                for (size_t i = 0; i < s.rows.size(); ++i) {
                    QVariantList values{qint64(i)};
                    for (const QVariant& v : s.rows[i])
                        values << v;
                    s.conn->exec(insert, values);
                }
                copia.Conferma();
                // The generation is recorded only after the copy is committed.
                s.findGeneration = s.conn->generation();
            } catch (...) {
                s.findTable.clear();
                throw;
            }
        }
        sql = QStringLiteral("SELECT _key FROM temp.%1 WHERE (%2)").arg(quoteName(s.findTable), criteria);
    }
    Statement st = s.conn->prepare(sql);
    st.bind(params);
    std::unordered_set<qint64> keys;
    while (st.step())
        keys.insert(st.columnInt64(0));
    return keys;
}

enum class Direction { Forward, Backward };

// Walks positions from start, one step at a time in the given direction, while inside 0 to
// count()-1, and stops at the first position whose key matched. A start outside that range, such
// as -1 from findLast on an empty recordset, finds nothing. Example: keys 10, 20, 30 with matches
// 10 and 30; findNext from pos 0 starts at 1 and stops at 2.
void find(Recordset::State& s, int start, Direction dir, const QString& criteria, const QVariantList& params)
{
    requireOpen(s);
    const auto keys = matchingKeys(s, criteria, params);
    const int step = dir == Direction::Forward ? 1 : -1;
    for (int i = start; i >= 0 && i < s.count(); i += step) {
        if (keys.count(s.keys[size_t(i)])) {
            s.pos = i;
            s.currentDeleted = false;
            s.noMatch = false;
            return;
        }
    }
    s.noMatch = true;  // the current record stays where it was
}

}  // namespace

void Recordset::findFirst(const QString& criteria, const QVariantList& params)
{
    cancelUpdate();
    find(*s_, 0, Direction::Forward, criteria, params);
}

void Recordset::findLast(const QString& criteria, const QVariantList& params)
{
    cancelUpdate();
    find(*s_, s_->count() - 1, Direction::Backward, criteria, params);
}

void Recordset::findNext(const QString& criteria, const QVariantList& params)
{
    cancelUpdate();
    // Before the first row the search starts at 0. After a delete, pos already names the next row,
    // so that row is checked. Otherwise the search starts at the row after the current one. At eof
    // the start is past the end, so nothing is found.
    const int start = s_->pos < 0 ? 0 : (s_->currentDeleted ? s_->pos : s_->pos + 1);
    find(*s_, start, Direction::Forward, criteria, params);
}

void Recordset::findPrevious(const QString& criteria, const QVariantList& params)
{
    cancelUpdate();
    // From past the end the search starts at the last row. Otherwise it starts at the row before
    // pos, which a delete does not shift.
    const int start = s_->pos >= s_->count() ? s_->count() - 1 : s_->pos - 1;
    find(*s_, start, Direction::Backward, criteria, params);
}

bool Recordset::noMatch() const { return s_->noMatch; }

// ---- changes

namespace {
void requireUpdatable(const Recordset::State& s)
{
    requireOpen(s);
    if (s.type != RecordsetType::Dynaset)
        throw DaoError(ErrReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
}
}  // namespace

void Recordset::addNew()
{
    requireUpdatable(*s_);
    // Each field starts Null and not dirty, and Booleans start at 0 so value shows them unchecked.
    // Because they are not dirty, the INSERT leaves them to the column's default. pos does not
    // move.
    s_->buffer = QVector<QVariant>(s_->names.size());
    for (int i = 0; i < s_->defs.size(); ++i)
        if (s_->defs[i].type == FieldType::Boolean)
            s_->buffer[i] = QVariant(0);
    s_->dirty = QVector<bool>(s_->names.size(), false);
    s_->mode = State::Mode::Add;
}

void Recordset::edit()
{
    requireUpdatable(*s_);
    // Fails when there is no current row or it is deleted, and in that case the mode stays
    // unchanged.
    s_->buffer = currentRow(*s_);
    s_->dirty = QVector<bool>(s_->names.size(), false);
    s_->mode = State::Mode::Edit;
}

bool Recordset::editing() const { return s_->mode != State::Mode::None; }

void Recordset::setValue(int index, const QVariant& value)
{
    if (s_->mode == State::Mode::None)
        throw DaoError(ErrUpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    const FieldDef& f = fieldDef(index);
    if (f.ordinal < 0)
        throw DaoError(ErrReadOnly, QStringLiteral("Field '%1' is not updatable.").arg(f.name));
    // A failed conversion throws before the buffer or dirty flags change.
    s_->buffer[index] = convertForField(f, value);
    s_->dirty[index] = true;
}

void Recordset::setValue(const QString& field, const QVariant& value) { setValue(requireField(*this, field), value); }

void Recordset::update()
{
    State& s = *s_;
    requireUpdatable(s);
    if (s.mode == State::Mode::None)
        throw DaoError(ErrUpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < s.names.size(); ++i) {
        if (s.dirty[i]) {
            columns << quoteName(s.defs[i].name);
            values << s.buffer[i];
        }
    }
    if (s.mode == State::Mode::Add) {
        // With nothing set, the row is inserted with all column defaults.
        const QString sql =
            columns.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(s.table))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoteName(s.table), columns.join(", "), QStringList(columns.size(), "?").join(", "));
        // A trigger that refuses the row throws here, leaving the mode and buffer as they were so
        // the caller can correct a value or cancel.
        s.conn->exec(sql, values);
        s.lastModified = s.conn->lastRowId();
        // The new row goes to the end of keys while pos stays put, so the current record does not
        // change.
        s.keys.push_back(s.lastModified);
    } else {
        const qint64 key = s.keys[size_t(s.pos)];
        // An Edit that set nothing runs no UPDATE but still counts as the last-modified record.
        if (!columns.isEmpty()) {
            QStringList assignments;
            for (const QString& c : std::as_const(columns))
                assignments << c + " = ?";
            values << key;
            s.conn->exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoteName(s.table), assignments.join(", ")),
                         values);
        }
        s.lastModified = key;
    }
    s.mode = State::Mode::None;
    s.cachedPos = -1;
}

void Recordset::cancelUpdate()
{
    // The buffer is not cleared, but with mode None, value reads the row again.
    s_->mode = State::Mode::None;
}

void Recordset::deleteRecord()
{
    State& s = *s_;
    requireUpdatable(s);
    currentRow(s);  // no current record, or already deleted, fails here
    s.conn->exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteName(s.table)), {s.keys[size_t(s.pos)]});
    // Erasing shifts later keys down by one, so pos now names the following row, or equals count
    // when the last row was deleted.
    s.keys.erase(s.keys.begin() + s.pos);
    s.currentDeleted = true;
    s.cachedPos = -1;
    s.mode = State::Mode::None;
}

std::unique_ptr<Recordset> Recordset::clone() const
{
    requireOpen(*s_);
    // The clone starts on its first row with no pending change. The find copy is cleared so the
    // clone builds its own rather than sharing one that either side may drop. The close watches
    // are cleared so closing the clone fires none of the source's callbacks.
    auto copy = std::make_shared<State>(*s_);
    copy->findTable.clear();
    copy->closeWatches.clear();
    copy->mode = State::Mode::None;
    copy->cachedPos = -1;
    copy->pos = 0;
    copy->currentDeleted = false;
    copy->noMatch = false;
    return std::make_unique<Recordset>(copy);
}

}  // namespace dao
