// A subset of the data: the records that pass the control condition.
//
// CreateSubset builds the new record set without touching the sheet; the caller
// replaces the sheet only when at least one record was kept. The test differs from
// PassesControl in two ways: an empty value box of the chosen comparison ends the
// whole operation, and "=" compares the cell with the box as numbers. A control
// value that is not numeric under a comparison is dropped.
#pragma once

#include <string_view>

#include "core/datasheet/DataSheet.h"
#include "core/procedures/RunSelection.h"

namespace tarvelin {

struct SubsetResult {
  bool ok = false;  // false: an empty value box, or no record passed
  DataSheet sheet;  // when ok: the header rows of the old sheet and the kept records
};

SubsetResult CreateSubset(const DataSheet& sheet, const CaseSelection& cases);

inline constexpr std::string_view kSubsetQuestionTitle = "Replace current data?";
inline constexpr std::string_view kSubsetQuestionText =
    "Creating a subset will replace the current data. Click NO to abort this procedure.";
inline constexpr std::string_view kSubsetFailedText =
    "An expected control value was not found or the results failed to produce any records.";
inline constexpr std::string_view kSubsetDoneTitle = "Subgroup Procedure Completed!";
inline constexpr std::string_view kSubsetDoneText =
    "A subset of the original data file has been created.  To keep this data file, please save using a "
    "different name than the original data file.";
inline constexpr std::string_view kSubsetCaption = "Tarvelin - Sub Sample Results";

}  // namespace tarvelin
