// The selection state of the data grid's analysis procedures.
//
// `RunSelection` is what the Stat Procedure panel and the Variable Control Panel
// hold: the chosen procedure, the dependent and independent variables (column
// numbers in the order they were added, duplicates allowed), the control variable
// with its condition (`CaseSelection`), the option boxes and the abort flag of the
// run loop. The grid window owns one; the run loop (RunProcedures.h) reads it and
// keeps the current dependent and independent variables in it while it runs.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tarvelin {

// The option buttons of the Stat Procedure panel, top to bottom.
enum class Procedure { None, Frequencies, Descriptives, TTest, Anova, Crosstabs, Correlation, Regression, ListVariables };

// The procedure kind the chart tab reads: 0 Frequencies or List Variables,
// 1 Descriptives, 2 T-test, 3 ANOVA, 4 Crosstabs, 5 Correlation or Regression,
// 9 none.
int ProcedureKind(Procedure procedure);
// True for the procedures that run once per (dependent, independent) pair.
bool IsTwoVariable(Procedure procedure);

// The six condition choices of the control variable (one group: at most one is
// selected), or none.
enum class Condition { None, Greater, Less, Equal, NotEqual, AllMiss, NoMiss };

struct CaseSelection {
  int controlVariable = 0;  // column number; 0 = no control variable
  Condition condition = Condition::None;
  // The value boxes Text1 (">"), Text2 ("<"), Text3 ("="), Text4 ("<>"). Each keeps
  // its own text; only the box of the chosen comparison is read.
  std::array<std::string, 4> valueTexts;

  bool HasControl() const { return controlVariable > 0; }
  // True for ">", "<", "=" and "<>", the conditions with a value box.
  bool IsComparison() const;
  // The text of the chosen comparison's box; empty for the other conditions.
  const std::string& ValueText() const;
  // The box of a comparison, 0..3 for Text1..Text4; -1 for the other conditions.
  static int ValueBox(Condition condition);
};

struct RunSelection {
  Procedure procedure = Procedure::None;
  std::vector<int> dependents;
  std::vector<int> independents;
  int currentDependent = 0;
  int currentIndependent = 0;
  CaseSelection cases;
  bool saveZ = false;
  bool saveResid = false;
  std::string groupA;  // the box beside "Group A >" (T-test)
  std::string groupB;  // the box beside "Group B >"
  bool abort = false;

  int Kind() const { return ProcedureKind(procedure); }
};

// Clears the chosen variables and the control: both lists, the current variables,
// the control variable and its condition, and the four value boxes.
void ResetVariableSelection(RunSelection& selection);

}  // namespace tarvelin
