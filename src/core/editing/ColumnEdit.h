// One change of one column of the data sheet, the form in which every
// transformation, Replace and Undo writes into the sheet.
//
// A transformation never writes into the sheet while it works: it computes the new
// cells of one column and hands them over as a ColumnEdit. Applying the edit gives
// back its inverse (the cells it overwrote, or the removal of the variable it
// added), so one path both changes the sheet and keeps what an Undo needs.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "core/datasheet/DataSheet.h"
#include "core/datasheet/PodArray.h"
#include "core/editing/SheetHistory.h"

namespace tarvelin {

// The record cells of one column, 1..size(), their texts one after another in one
// buffer, so that a million new cells cost one allocation, not a million. A
// position past the end reads as an empty cell.
class CellColumn {
 public:
  CellColumn() = default;
  explicit CellColumn(const std::vector<std::string>& cells);

  std::size_t size() const { return ends_.size(); }
  std::string_view operator[](std::size_t i) const {
    if (i >= ends_.size()) return {};
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_.data() + begin, ends_[i] - begin);
  }
  void push_back(std::string_view text) {
    bytes_.append(text.data(), text.size());
    ends_.push_back(bytes_.size());
  }
  // The bytes of all texts.
  std::size_t bytes() const { return bytes_.size(); }
  void reserve(std::size_t cells, std::size_t bytes) {
    ends_.reserve(cells);
    bytes_.reserve(bytes);
  }
  std::vector<std::string> Strings() const;

 private:
  // Grown in place where the allocator can (a column of a million numbers is
  // tens of megabytes).
  PodArray<char> bytes_;
  PodArray<std::size_t> ends_;
};

struct ColumnEdit {
  enum class Kind {
    AddVariable,     // append a new variable at the end of the sheet
    ReplaceCells,    // overwrite cells of an existing variable
    RemoveVariable,  // remove the last variable (the inverse of AddVariable)
  };
  Kind kind = Kind::ReplaceCells;
  // The variable written (ReplaceCells, RemoveVariable); for AddVariable the new
  // variable's number once applied.
  int variable = 0;
  // Header rows 1..15 to write (index = row); absent: the header is left alone
  // (ReplaceCells) or empty except the name (AddVariable).
  std::optional<std::array<std::string, kHeaderRows>> header;
  // The name of an added variable (row 15), unless `header` gives it.
  std::string name;
  // The cells of records 1..records.size() (a shorter vector leaves the later records
  // alone for ReplaceCells and empty for AddVariable).
  CellColumn records;
};

// Applies the edit through the sheet's edit path (one undoable step) and returns
// its inverse. An edit that names no variable of the sheet changes nothing and
// returns an empty edit (kind ReplaceCells, variable 0).
ColumnEdit ApplyColumnEdit(DataSheet& sheet, SheetHistory& history, const ColumnEdit& edit);
// The same outside the grid (tests, benchmarks): no step is kept.
ColumnEdit ApplyColumnEdit(DataSheet& sheet, const ColumnEdit& edit);

// The record cells 1..R of a variable, the starting point of a re-run into it.
CellColumn ColumnRecords(const DataSheet& sheet, int variable);

}  // namespace tarvelin
