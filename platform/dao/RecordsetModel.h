#pragma once
// A table model over a recordset, for the grids: each column shows one field; columns marked
// read-only refuse edits, the others write through the recordset (edit, set, update), so the
// field definitions are enforced and a refused value reaches the grid's error handler.
// When the recordset or its database closes, or the recordset goes, the model lets go of it and
// shows no rows: a grid never reads a recordset that is no more.
#include "platform/dao/Dao.h"

#include <QAbstractTableModel>
#include <functional>

namespace dao {

struct ModelColumn {
    QString field;
    QString heading;
    bool readOnly = false;
};

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RecordsetModel(Recordset& source, QList<ModelColumn> columns, QObject* parent = nullptr);

    // Re-reads the source (after a requery, an add or a delete). With the same number of rows the
    // view keeps its current cell and selection.
    void refresh();
    void setHeading(int column, const QString& heading);
    QString field(int column) const { return columns_.value(column).field; }
    // Called with the error's description when an edit is refused; the edit is then dropped.
    void onWriteError(std::function<void(const DaoError&)> handler) { writeError_ = std::move(handler); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void detach();

    Recordset* source_;                  // null once it has closed
    std::unique_ptr<Recordset> reader_;  // a clone, so painting never moves the source's current row
    std::shared_ptr<void> watch_;        // the source's closing detaches the model
    QList<ModelColumn> columns_;
    std::function<void(const DaoError&)> writeError_;
};

}  // namespace dao
