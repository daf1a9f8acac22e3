// The texts the data grid shows about its sheet: the three status-bar panels
// ("Notes", "Records", "Vars") and the messages of the sheet's commands.
#pragma once

#include <string>
#include <string_view>

namespace tarvelin {

class DataSheet;

struct SheetStatusTexts {
  std::string notes;    // remaining cells, or the over-capacity warning
  std::string records;  // "100 Records"
  std::string vars;     // "10 Variables"
};

std::string RecordsPanelText(long long records);
std::string VarsPanelText(long long variables);
// "There are 99,000 data cells remaining." for the capacity less R x V.
std::string RemainingCellsText(long long records, long long variables);

// The panels after an operation that changed the sheet's size: the remaining-cells
// message within the capacity, the over-capacity warning beyond it.
SheetStatusTexts UpdateSheetStatus(const DataSheet& sheet);

inline constexpr std::string_view kNewDataFileText = "New Data File";
inline constexpr std::string_view kGridWarningText = "GRID WARNING: Spreadsheet cannot be edited.";
inline constexpr std::string_view kSaveCompletedText = "Save Completed!";

inline constexpr std::string_view kOperationAbortedTitle = "Operation Aborted!";
inline constexpr std::string_view kCannotEditCellsText =
    "The spreadsheet has reached its maximum capacity. You may continue to add variables with "
    "recode and compute functions, but you cannot edit cells. You must edit these files with "
    "other software.";
inline constexpr std::string_view kCannotAddCellsText =
    "The spreadsheet has reached its maximum capacity. You may continue to add variables with "
    "recode and compute functions, but you cannot add cells for data entry.  Gridwell can read "
    "files larger than the limit, but you must edit these files with other software.";
inline constexpr std::string_view kCommasProhibitedText = "Commas are prohibited";

inline constexpr std::string_view kWarningTitle = "Warning!";
inline constexpr std::string_view kSaveChangesQuestion =
    "Do you wish to save the changes to the Gridwell data file?";

inline constexpr std::string_view kErrorTitle = "Error";
inline constexpr std::string_view kSaveFailedText =
    "There was an error creating the new file.  You may not have authorization to create a new "
    "file on this system. Try saving the file to 'My Documents\\Tarvelin Data' or some other "
    "location where write access is allowed.";

}  // namespace tarvelin
