// The one table of the data grid's procedures: each option button's function.
#include "core/procedures/Procedures.h"

namespace tarvelin {

const ProcedureTable& RegisteredProcedures() {
  static const ProcedureTable table = [] {
    ProcedureTable t;
    t.frequencies = RunFrequencies;
    t.descriptives = RunDescriptives;
    return t;
  }();
  return table;
}

}  // namespace tarvelin
