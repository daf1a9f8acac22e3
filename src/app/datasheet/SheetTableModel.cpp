// The data sheet as a table model.
#include "app/datasheet/SheetTableModel.h"

#include <QFont>

#include "app/platform/QtHelpers.h"
#include "core/datasheet/DataSheet.h"
#include "core/text/NumberReading.h"

namespace tarvelin {

namespace {
// Rows the grid shows for a sheet beyond the editing capacity.
constexpr int kOverCapacityRecords = 100;
}

SheetTableModel::SheetTableModel(const DataSheet& sheet, QObject* parent)
    : QAbstractTableModel(parent), sheet_(sheet) {}

int SheetTableModel::DisplayLimit() const {
  // Within the capacity every record is a row. Beyond it the grid shows at most 100 rows: a sheet
  // of 250000 records shows 100, and one of 40 shows 40.
  return sheet_.OverCapacity() ? std::min(sheet_.Records(), kOverCapacityRecords) : sheet_.Records();
}

// The table is flat, so a valid parent has no child rows; the same holds for columns below.
int SheetTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : DisplayLimit(); }

int SheetTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : sheet_.Variables();
}

QVariant SheetTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Grid rows and columns count from 0, the sheet's records and variables from 1, and RecordCell
  // takes the variable first.
  const std::string_view cell = sheet_.RecordCell(index.column() + 1, index.row() + 1);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return Q(cell);
    case Qt::FontRole:
      // An empty set skips the lookup; an empty value lets the view keep its default font.
      if (bold_.isEmpty() || !IsBold(index.row() + 1, index.column() + 1)) return {};
      {
        QFont font;
        font.setBold(true);
        return font;
      }
    case Qt::TextAlignmentRole:
      // Numbers line up on the right, texts on the left.
      return QVariant::fromValue(Qt::AlignVCenter | (IsNumeric(cell) ? Qt::AlignRight : Qt::AlignLeft));
    default:
      return {};
  }
}

QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    // Records are numbered from 1, matching the sheet's counting.
    if (role == Qt::DisplayRole) return section + 1;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
    return {};
  }
  switch (role) {
    case Qt::DisplayRole:
      return Q(sheet_.Name(section + 1));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignCenter);
    case Qt::ToolTipRole: {
      const std::string_view label = sheet_.Label(section + 1);
      // A variable without a label shows no tooltip.
      if (label.empty()) return {};
      return Q(label);
    }
    default:
      return {};
  }
}

// An empty begin/end pair makes the views reread the counts and every cell from the sheet, which
// has already changed.
void SheetTableModel::Reset() {
  beginResetModel();
  endResetModel();
}

void SheetTableModel::SetBold(int record, int variable) {
  bold_.insert({record, variable});
  // A mark already present stays a single entry; CellsChanged repaints only that cell, and nothing
  // when the record lies past the shown rows.
  CellsChanged({record, record, variable, variable});
}

void SheetTableModel::ClearBold(int variable) {
  for (auto it = bold_.begin(); it != bold_.end();) {
    if (it->second == variable) it = bold_.erase(it);
    else ++it;
  }
  // The whole column of shown rows is repainted for its font; std::max keeps the bottom row at 0
  // when no records are shown.
  emit dataChanged(index(0, variable - 1), index(std::max(DisplayLimit() - 1, 0), variable - 1), {Qt::FontRole});
}

void SheetTableModel::ClearAllBold() {
  bold_.clear();
  // Every mark may be anywhere, so the views repaint all cells.
  emit layoutChanged();
}

void SheetTableModel::CellsChanged(const CellBlock& block) {
  // An inverted block changes nothing.
  if (block.firstRecord > block.lastRecord || block.firstVariable > block.lastVariable) return;
  // The block is clipped to the shown rows. Records 90..150 of an over-capacity sheet repaint rows
  // 89..99; records 120..130 give 119 > 99 and return.
  const int lastRow = std::min(block.lastRecord, DisplayLimit()) - 1;
  if (block.firstRecord - 1 > lastRow) return;
  emit dataChanged(index(block.firstRecord - 1, block.firstVariable - 1), index(lastRow, block.lastVariable - 1));
}

void SheetTableModel::HeadersChanged(int firstVariable, int lastVariable) {
  // Variables counted from 1 become header sections counted from 0.
  emit headerDataChanged(Qt::Horizontal, firstVariable - 1, lastVariable - 1);
}

}  // namespace tarvelin
