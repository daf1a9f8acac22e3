// One variable of the Data Module's table as a list model, for the window's three
// lists: rows 0..N, or nothing when no variable is shown.
#pragma once

#include <QAbstractListModel>
#include <QString>

#include "core/datamodule/DataModuleTable.h"

namespace tarvelin {

// A model rather than one item per line keeps long lists quick.
class DataModuleListModel : public QAbstractListModel {
 public:
  DataModuleListModel(const DataModuleTable& table, QObject* parent) : QAbstractListModel(parent), table_(table) {}

  void Show(int variable) {
    beginResetModel();
    variable_ = variable;
    endResetModel();
  }
  int Variable() const { return variable_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    if (parent.isValid() || !table_.HasVariable(variable_)) return 0;
    return table_.CaseCount() + 1;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    // The table's texts are UTF-8, like every text of the program.
    return QString::fromStdString(table_.Text(variable_, index.row()));
  }

 private:
  const DataModuleTable& table_;
  int variable_ = 0;
};

}  // namespace tarvelin
