// The List Variables procedure.
#include "core/procedures/ListVariablesProcedure.h"

#include <algorithm>

#include "core/datasheet/DataSheet.h"

namespace tarvelin {

ProcedureOutput RunListVariables(ProcedureContext& context, const ListVariablesRequest& request) {
  ProcedureOutput out;
  // The charts are cleared first, also when no column is chosen and the listing
  // is refused.
  ClearChartData(context.charts);
  if (std::none_of(request.columns.begin(), request.columns.end(), [](int column) { return column > 0; })) return out;
  const CaseSelection& cases = context.selection.cases;
  const ControlTest control(context.columns, cases);
  std::function<bool(int)> passes;
  if (control.Active()) passes = [&control](int record) { return control.Passes(record); };
  const ListVariablesResult result =
      ListVariablesReport(context.sheet, request, passes, cases.HasControl() ? ControlLine(context.sheet, cases) : "");
  if (result.tooLong) return out.Error("List Variables", ListTooLongText(result.lines));
  out.Report(result.report, result.report);
  return out;
}

}  // namespace tarvelin
