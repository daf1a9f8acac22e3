// Creating a subset of the data from the control condition.
#include "core/procedures/Subset.h"

#include <vector>

#include "core/datasheet/ColumnValues.h"
#include "core/text/NumberReading.h"

namespace tarvelin {

SubsetResult CreateSubset(const DataSheet& sheet, const CaseSelection& cases) {
  SubsetResult result;
  // A result with ok false: no control, a control beyond the sheet, or a comparison with an empty
  // value box.
  if (!cases.HasControl() || cases.controlVariable > sheet.Variables()) return result;
  if (cases.IsComparison() && cases.ValueText().empty()) return result;

  const ColumnValues control(sheet, cases.controlVariable);
  // For conditions without a box, ValueText is empty and the value is never compared.
  const double value = LeadingNumber(cases.ValueText());
  std::vector<int> kept;
  for (int record = 1; record <= sheet.Records(); ++record) {
    const bool missing = control.Missing(record);
    // AllMiss keeps only missing records; every other condition drops them, so NoMiss keeps each
    // non-missing record.
    if (cases.condition == Condition::AllMiss ? !missing : missing) continue;
    if (cases.IsComparison()) {
      // A comparison also drops non-numeric cells; with ">" and 5, a cell of 7 is kept and 5 is
      // not.
      if (!control.Numeric(record)) continue;
      const double w = control.Number(record);
      bool pass = false;
      switch (cases.condition) {
        case Condition::Greater: pass = w > value; break;
        case Condition::Less: pass = w < value; break;
        case Condition::Equal: pass = w == value; break;
        case Condition::NotEqual: pass = w != value; break;
        default: break;
      }
      if (!pass) continue;
    }
    kept.push_back(record);
  }
  // No kept record gives ok false, which Subset reports as a failure.
  if (kept.empty()) return result;

  const int variables = sheet.Variables();
  // Header rows are copied as they are; record k of the subset is the k-th kept record, in the
  // original order.
  DataSheet out(static_cast<int>(kept.size()), variables);
  for (int v = 1; v <= variables; ++v) {
    for (int row = 0; row < kHeaderRows; ++row) out.SetCell(v, row, sheet.Cell(v, row));
    int k = 0;
    for (int record : kept) out.SetCell(v, RecordRow(++k), sheet.RecordCell(v, record));
  }
  // The unsaved-changes flag, the encoding and the variable ids carry over from the source sheet.
  out.SetSheetChanged(sheet.SheetChanged());
  out.SetFileEncoding(sheet.FileEncoding());
  out.TakeVariableIds(sheet);  // the same variables, fewer records
  result.ok = true;
  result.sheet = std::move(out);
  return result;
}

}  // namespace tarvelin
