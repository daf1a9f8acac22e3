// Split Data: a new Gridwell data file holding only the chosen variables of the
// sheet, in the order chosen (a variable may be chosen more than once), with their
// header rows and record cells. Every line ends with the separator byte 0x01, also
// after the last cell.
//
// Only the records that are not blank (not all V cells of the sheet empty) are
// written, and the first line counts exactly the record lines that follow, so
// opening the new file gives every filled record back even when blank records
// stand between filled ones. The file is written in the sheet's file encoding,
// through WriteFileReplacing, like Save Data As.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/datasheet/DataFile.h"

namespace tarvelin {

inline constexpr int kSplitDataMaxVariables = 300;

inline constexpr std::string_view kNeedOneVariableText = "You must have at least one variable in new data file list";
inline constexpr std::string_view kSplitTooManyText =
    "The new data file can hold at most 300 variables. Remove a variable from the new file list before adding another.";
inline constexpr std::string_view kSplitInfoText =
    "Use split data to create a new data file that only contains variables you select from the current file. "
    " Double-click 'None' to reset the new file variable list.";
inline constexpr std::string_view kOperationCompletedTitle = "Operation Completed";

// The completion message for a file written to `path` (`name` without its folder).
std::string SplitDataCompletedText(std::string_view name, std::string_view path);

// Writes the new file's bytes to `sink`; false when the sink refuses a chunk.
bool WriteSplitDataTo(const DataSheet& sheet, const std::vector<int>& columns, const DataFileSink& sink);

WriteResult SaveSplitDataFile(const DataSheet& sheet, const std::vector<int>& columns, const std::string& path);

}  // namespace tarvelin
