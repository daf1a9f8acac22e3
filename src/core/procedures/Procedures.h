// The analysis procedures of the data grid, one function each (see
// RunProcedures.h for the shape and ProcedureRegistry.cpp for the table).
#pragma once

#include "core/procedures/RunProcedures.h"

namespace tarvelin {

ProcedureOutput RunFrequencies(ProcedureContext& context);
ProcedureOutput RunDescriptives(ProcedureContext& context);
ProcedureOutput RunIndependentTTest(ProcedureContext& context);
ProcedureOutput RunOneWayAnova(ProcedureContext& context);
ProcedureOutput RunCrosstabs(ProcedureContext& context);
// Correlation, and Regression with one independent variable.
ProcedureOutput RunGridCorrelation(ProcedureContext& context);
ProcedureOutput RunMultipleRegression(ProcedureContext& context);

}  // namespace tarvelin
