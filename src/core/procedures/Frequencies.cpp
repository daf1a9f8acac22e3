// Frequencies: the distinct values of one variable with counts and percents.
#include "core/procedures/Procedures.h"

namespace tarvelin {

ProcedureOutput RunFrequencies(ProcedureContext&) { return {}; }

}  // namespace tarvelin
