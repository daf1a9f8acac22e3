// List Variables in the shape of the run loop's procedures: the report of the
// chosen columns over the records that pass the control condition of the
// selection, with the control line first. It clears the chart data as the other
// procedures do, before anything else: with no column chosen it only clears them
// and returns no report (the dialog refuses the listing). It is started from the transformation dialog, not by Run, and its
// report goes to the Output Log and the output tab only (not to RunOutput).
#pragma once

#include "core/editing/ListVariables.h"
#include "core/procedures/RunProcedures.h"

namespace tarvelin {

ProcedureOutput RunListVariables(ProcedureContext& context, const ListVariablesRequest& request);

}  // namespace tarvelin
