// Status-bar texts of the data grid.
#include "core/datasheet/SheetStatus.h"

#include "core/datasheet/DataSheet.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {

std::string RecordsPanelText(long long records) {
  std::string text = std::to_string(records);
  text += " Records";
  return text;
}

std::string VarsPanelText(long long variables) {
  std::string text = std::to_string(variables);
  text += " Variables";
  return text;
}

std::string RemainingCellsText(long long records, long long variables) {
  std::string text = "There are ";
  // The cells in use, records times variables, come off kSheetCapacity before the digits are
  // grouped: 100 records by 10 variables leave 1,000 fewer than the capacity.
  text += GroupThousands(kSheetCapacity - records * variables);
  text += " data cells remaining.";
  return text;
}

SheetStatusTexts UpdateSheetStatus(const DataSheet& sheet) {
  SheetStatusTexts out;
  // Over capacity the notes panel shows the grid warning in place of a count of remaining cells.
  out.notes = sheet.OverCapacity() ? std::string(kGridWarningText)
                                   : RemainingCellsText(sheet.Records(), sheet.Variables());
  out.records = RecordsPanelText(sheet.Records());
  out.vars = VarsPanelText(sheet.Variables());
  return out;
}

}  // namespace tarvelin
