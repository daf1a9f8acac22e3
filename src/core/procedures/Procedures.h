// The analysis procedures of the data grid, one function each (see
// RunProcedures.h for the shape and ProcedureRegistry.cpp for the table).
#pragma once

#include "core/procedures/RunProcedures.h"

namespace tarvelin {

ProcedureOutput RunFrequencies(ProcedureContext& context);
ProcedureOutput RunDescriptives(ProcedureContext& context);

}  // namespace tarvelin
