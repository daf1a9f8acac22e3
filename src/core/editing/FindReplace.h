// Find and Replace within one variable of the data sheet.
//
// Find looks for a text anywhere in a cell, upper and lower case not told apart by
// Unicode case folding; the comparison comes from the caller (the windows fold with
// the toolkit's Unicode tables). Replace substitutes every occurrence, left to
// right without overlaps, case told apart; with an empty find
// text it fills the empty cells with the replacement and leaves the others alone.
// Replace returns the variable's new record cells as a column edit; applying it
// gives back the inverse, which is the one-step Undo.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "core/editing/ColumnEdit.h"

namespace tarvelin {

inline constexpr std::string_view kFindBoxEmptyText = "Find box must be completed.";
inline constexpr std::string_view kNoMatchFoundText = "No Match Found";

// Whether a cell holds what Find looks for.
using CellMatch = std::function<bool(std::string_view cell)>;

// The first record from `fromRecord` (counted from 1) to R whose cell of `variable`
// matches; nothing when none does.
std::optional<int> FindNextMatch(const DataSheet& sheet, int variable, int fromRecord, const CellMatch& matches);

// One cell after Replace.
std::string ReplaceInCell(std::string_view cell, std::string_view find, std::string_view replacement);

// The edit that Replace makes to every record of `variable`; nothing when it would
// change no cell (such a Replace is no edit of the sheet).
std::optional<ColumnEdit> ReplaceInVariable(const DataSheet& sheet, int variable, std::string_view find,
                                            std::string_view replacement);

}  // namespace tarvelin
