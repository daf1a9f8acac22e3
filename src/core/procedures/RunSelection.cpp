// The selection state of the data grid's procedures.
#include "core/procedures/RunSelection.h"

namespace tarvelin {

// Frequencies and List Variables share kind 0, Correlation and Regression share 5; None breaks out
// of the switch to reach 9.
int ProcedureKind(Procedure procedure) {
  switch (procedure) {
    case Procedure::Frequencies:
    case Procedure::ListVariables:
      return 0;
    case Procedure::Descriptives:
      return 1;
    case Procedure::TTest:
      return 2;
    case Procedure::Anova:
      return 3;
    case Procedure::Crosstabs:
      return 4;
    case Procedure::Correlation:
    case Procedure::Regression:
      return 5;
    case Procedure::None:
      break;
  }
  return 9;
}

// Frequencies, Descriptives, List Variables and None give false.
bool IsTwoVariable(Procedure procedure) {
  return procedure == Procedure::TTest || procedure == Procedure::Anova || procedure == Procedure::Crosstabs ||
         procedure == Procedure::Correlation || procedure == Procedure::Regression;
}

// The index into valueTexts; None, AllMiss and NoMiss give -1.
int CaseSelection::ValueBox(Condition condition) {
  switch (condition) {
    case Condition::Greater: return 0;
    case Condition::Less: return 1;
    case Condition::Equal: return 2;
    case Condition::NotEqual: return 3;
    default: return -1;
  }
}

bool CaseSelection::IsComparison() const { return ValueBox(condition) >= 0; }

// A static empty string lets a reference be returned for conditions without a box; Less reads
// valueTexts[1].
const std::string& CaseSelection::ValueText() const {
  static const std::string kEmpty;
  const int box = ValueBox(condition);
  return box < 0 ? kEmpty : valueTexts[static_cast<std::size_t>(box)];
}

// The procedure, option boxes, group texts and abort flag are left as they are.
void ResetVariableSelection(RunSelection& selection) {
  selection.dependents.clear();
  selection.independents.clear();
  selection.currentDependent = 0;
  selection.currentIndependent = 0;
  selection.cases = CaseSelection{};
}

}  // namespace tarvelin
