// Find and Replace within one variable of the data sheet.
//
// Find looks for a text anywhere in a cell, upper and lower case not told apart
// (ASCII letters; other characters must match exactly). Replace substitutes every
// occurrence, left to right without overlaps, case told apart; with an empty find
// text it fills the empty cells with the replacement and leaves the others alone.
// Replace returns the variable's new record cells as a column edit; applying it
// gives back the inverse, which is the one-step Undo.
#pragma once

#include <optional>
#include <string_view>

#include "core/editing/ColumnEdit.h"

namespace tarvelin {

inline constexpr std::string_view kFindBoxEmptyText = "Find box must be completed.";
inline constexpr std::string_view kNoMatchFoundText = "No Match Found";

// True when `needle` occurs in `text`, ASCII case ignored.
bool ContainsIgnoringCase(std::string_view text, std::string_view needle);

// The first record from `fromRecord` (counted from 1) to R whose cell of `variable`
// contains `text`; nothing when none does.
std::optional<int> FindNextMatch(const DataSheet& sheet, int variable, std::string_view text, int fromRecord);

// One cell after Replace.
std::string ReplaceInCell(std::string_view cell, std::string_view find, std::string_view replacement);

// The edit that Replace makes to every record of `variable`.
ColumnEdit ReplaceInVariable(const DataSheet& sheet, int variable, std::string_view find,
                             std::string_view replacement);

}  // namespace tarvelin
