/*
 * Shows a recordset in a Qt table view through reader_, a clone whose position data and setData
 * move to the requested row, so the source's own current record stays put. Edits run edit,
 * setValue and update on the clone, and a DaoError goes to the handler set by onWriteError. The
 * close watch on the source calls detach, which empties the model. refresh clones the source again
 * so its new rows show.
 */
#include "platform/dao/RecordsetModel.h"

namespace dao {

RecordsetModel::RecordsetModel(Recordset& source, QList<ModelColumn> columns, QObject* parent)
    : QAbstractTableModel(parent),
      source_(&source),
      reader_(source.clone()),
      watch_(source.whenClosed([this] { detach(); })),
      columns_(std::move(columns))
{
}

void RecordsetModel::detach()
{
    beginResetModel();
    source_ = nullptr;
    reader_.reset();
    endResetModel();
}

// The clone copies the source's rows as they stand now. With an equal count (say one row deleted
// and one added), the reader is swapped and every cell is repainted, which keeps the view's
// selection. Any other count resets the model.
void RecordsetModel::refresh()
{
    if (!source_)
        return;
    auto fresh = source_->clone();
    if (fresh->recordCount() == reader_->recordCount()) {
        // Same rows: the view keeps its current cell and selection.
        reader_ = std::move(fresh);
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    reader_ = std::move(fresh);
    endResetModel();
}

void RecordsetModel::setHeading(int column, const QString& heading)
{
    columns_[column].heading = heading;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !reader_ ? 0 : reader_->recordCount();
}

int RecordsetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !reader_ || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    try {
        reader_->setAbsolutePosition(index.row());
        const QVariant v = reader_->value(columns_[index.column()].field);
        // A Null value shows as an empty string.
        return v.isValid() && !v.isNull() ? v : QVariant(QString());
    } catch (const DaoError&) {
        return QVariant();  // a row deleted meanwhile shows empty until the next refresh
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return columns_.value(section).heading;
    return QVariant();
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && reader_ && !columns_[index.column()].readOnly && reader_->type() == RecordsetType::Dynaset)
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecordsetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // A snapshot reader fails in edit with a read-only error, which reaches the write-error
    // handler like any refused value.
    if (!index.isValid() || !reader_ || role != Qt::EditRole || columns_[index.column()].readOnly)
        return false;
    try {
        reader_->setAbsolutePosition(index.row());
        reader_->edit();
        reader_->setValue(columns_[index.column()].field, value);
        reader_->update();
    } catch (const DaoError& e) {
        reader_->cancelUpdate();
        if (writeError_)
            writeError_(e);
        return false;
    }
    Q_EMIT dataChanged(index, index);
    return true;
}

}  // namespace dao
