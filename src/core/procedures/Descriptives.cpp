// Descriptives: the summary statistics and distribution of one numeric variable.
#include "core/procedures/Procedures.h"

namespace tarvelin {

ProcedureOutput RunDescriptives(ProcedureContext&) { return {}; }

}  // namespace tarvelin
