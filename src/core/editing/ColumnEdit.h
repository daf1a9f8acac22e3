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
#include <string>
#include <vector>

#include "core/datasheet/DataSheet.h"

namespace tarvelin {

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
  std::vector<std::string> records;
};

// Applies the edit and returns its inverse. An edit that names no variable of the
// sheet changes nothing and returns an empty edit (kind ReplaceCells, variable 0).
ColumnEdit ApplyColumnEdit(DataSheet& sheet, const ColumnEdit& edit);

// The record cells 1..R of a variable, the starting point of a re-run into it.
std::vector<std::string> ColumnRecords(const DataSheet& sheet, int variable);

}  // namespace tarvelin
