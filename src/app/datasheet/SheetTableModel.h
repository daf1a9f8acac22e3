// The grid's view of the data sheet: a table model with one row per shown record
// and one column per variable, read straight from the sheet (no item per cell).
// The vertical header numbers the records; the horizontal header shows the names,
// centred, with the variable's label as its tooltip. A sheet beyond the editing
// capacity shows only its first 100 records.
#pragma once

#include <QAbstractTableModel>
#include <QPair>
#include <QSet>
#include <string>
#include <string_view>

#include "core/datasheet/CellBlock.h"

namespace tarvelin {

class DataSheet;

class SheetTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  SheetTableModel(const DataSheet& sheet, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The number of records the grid shows: all of them within the capacity, else at
  // most the first 100.
  int DisplayLimit() const;

  // The sheet changed as a whole (new size, new file).
  void Reset();
  // The same in two steps, for replacing the sheet in between.
  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }
  // Cells of a block of records and variables changed.
  void CellsChanged(const CellBlock& block);
  // Names or labels of variables first..last changed.
  void HeadersChanged(int firstVariable, int lastVariable);

  // Find's marks: cells shown in bold until Reset removes them from a column.
  void SetBold(int record, int variable);
  void ClearBold(int variable);
  void ClearAllBold();
  bool IsBold(int record, int variable) const { return bold_.contains({record, variable}); }

 private:
  const DataSheet& sheet_;
  QSet<QPair<int, int>> bold_;  // (record, variable)
};

}  // namespace tarvelin
