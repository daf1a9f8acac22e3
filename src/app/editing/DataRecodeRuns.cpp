// The transformation dialog's runs: each mode's Run reads its fields, asks the core
// and applies the result to the sheet, and Replace keeps its one-step Undo.
#include "app/editing/DataRecodeDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include "app/platform/QtHelpers.h"
#include "app/datasheet/GridWindow.h"
#include "app/datasheet/SheetTableModel.h"
#include "app/editing/GridColumnEdits.h"
#include "app/platform/LocaleDates.h"
#include "app/shell/Services.h"
#include "app/shell/ShellServices.h"
#include "core/datasheet/SheetStatus.h"
#include "core/editing/FindReplace.h"
#include "core/editing/ListVariables.h"
#include "core/output/OutputBuffers.h"
#include "core/procedures/RunProcedures.h"

namespace tarvelin {

namespace {

// Runs the transformation dialog's modes. Run picks one Run* method by mode_; each reads the
// dialog's fields into a rule and has the core check it, and Refused shows any refusal and stops
// the run. Otherwise the run publishes the resulting column edit through ApplyTransformation.
// Recode, Compute and Trim can rewrite the variable their own last run created: Remember stores
// its mode, id and name, and ReRunTarget finds it again only while all three still match. Find
// keeps a next-row position across clicks, and Replace keeps the inverse edit so that UndoReplace
// can apply it once.
Operator OperatorOf(QButtonGroup* group) {
  QAbstractButton* b = group->checkedButton();
  if (!b) return Operator::None;
  const QString t = b->text();
  if (t == "+") return Operator::Plus;
  if (t == "-") return Operator::Minus;
  if (t == "X") return Operator::Times;
  if (t == "/") return Operator::Divide;
  if (t == "^") return Operator::Power;
  return Operator::None;
}

}  // namespace

// Returns true when the core's check refused the rule, after showing the refusal's title and text
// in a message box; an empty optional lets the run go on.
bool DataRecode::Refused(const std::optional<Refusal>& refusal) {
  if (!refusal) return false;
  services_.dialogs->Message(Q(refusal->title), Q(refusal->text));
  return true;
}

// Returns the current column of the variable this mode's last run created, or 0 when a new
// variable is needed. The stored id finds the variable even after columns move, and the name must
// still match, so a renamed variable is left alone. Example: after a Recode run, the variable now
// at column 5 under the same name gives 5 for Recode and 0 for Compute.
int DataRecode::ReRunTarget(Mode mode) const {
  if (!target_ || target_->mode != mode) return 0;
  const DataSheet& sheet = grid_.Sheet();
  const int variable = sheet.VariableOfId(target_->id);
  if (variable == 0 || sheet.Name(variable) != target_->name) return 0;
  return variable;
}

// Stores the mode, stable id and current name of the given column, which ReRunTarget compares on
// the next run.
void DataRecode::Remember(Mode mode, int variable) {
  target_ = Target{mode, grid_.Sheet().VariableId(variable), std::string(grid_.Sheet().Name(variable))};
}

// Scrolls to the first record and sets the horizontal scroll bar to variable - 1, never below 0,
// so variables 1 and 0 both give 0.
void DataRecode::AfterRun(int variable) {
  QTableView* view = grid_.Grid();
  view->scrollToTop();
  view->horizontalScrollBar()->setValue(std::max(variable - 1, 0));
}

// Applies the edit and returns its inverse; only RunReplace keeps the inverse, and Publish
// discards it.
ColumnEdit DataRecode::ApplyTransformation(const ColumnEdit& edit) {
  ColumnEdit inverse = ApplySheetEdit(grid_, edit);
  // A transformation may take the sheet past its capacity: the Notes panel then
  // shows the negative count of remaining cells rather than the grid warning.
  const DataSheet& sheet = grid_.Sheet();
  grid_.SetNotes(Q(RemainingCellsText(sheet.Records(), sheet.Variables())));
  return inverse;
}

// An added variable is the sheet's last column once the edit is applied; any other edit names its
// own column.
void DataRecode::Publish(const ColumnEdit& edit) {
  ApplyTransformation(edit);
  AfterRun(edit.kind == ColumnEdit::Kind::AddVariable ? grid_.Sheet().Variables() : edit.variable);
}

// A rerun passes the remembered variable's current records to apply, so the rule can build on
// them. Otherwise apply starts from an empty column, the result is added under newVar, and the new
// last column is remembered for this mode's next run.
void DataRecode::PublishRerunnable(Mode mode, const std::string& newVar,
                                   const std::function<CellColumn(const CellColumn&)>& apply) {
  const int target = ReRunTarget(mode);
  if (target > 0) {
    Publish(RewriteVariable(target, apply(ColumnRecords(grid_.Sheet(), target))));
    return;
  }
  Publish(NewVariable(newVar, apply(CellColumn{})));
  Remember(mode, grid_.Sheet().Variables());
}

// Returns the selected source column, or 0 after a message when the selection is not in
// 1..Variables().
int DataRecode::SearchedVariable() {
  const int variable = Source();
  if (variable <= 0 || variable > grid_.Sheet().Variables()) {
    services_.dialogs->Message(Q(kEditAbortedTitle), Q(kSelectVariableText));
    return 0;
  }
  return variable;
}

QString DataRecode::SearchText() const {
  QString find = text12_->text();
  // Line breaks are dropped, so a pasted multi-line text is searched as one joined line.
  find.remove('\r').remove('\n');
  return find;
}

void DataRecode::Run() {
  // The sheet is marked as changed by the edit path, only when a run changes it.
  BusyPointer busy;
  switch (mode_) {
    case Mode::Recode: RunRecode(); break;
    case Mode::Compute: RunCompute(); break;
    case Mode::Combine: RunCombine(); break;
    case Mode::CompareDates: RunCompareDates(); break;
    case Mode::Trim: RunTrim(); break;
    case Mode::Find: RunFind(); break;
    case Mode::Replace: RunReplace(); break;
    case Mode::ListVariables: RunListVariables(); break;
  }
}

void DataRecode::RunRecode() {
  RecodeRule rule;
  rule.source = Source();
  QAbstractButton* op = recodeOps_->checkedButton();
  // The checked button's text picks the comparison: "<" gives Less, "=" gives Equal, any other
  // text gives Greater, and no checked button gives None.
  rule.comparison = !op ? Comparison::None : op->text() == "<" ? Comparison::Less : op->text() == "=" ? Comparison::Equal : Comparison::Greater;
  rule.oldValue = Utf8(oldValue_->text());
  rule.newValue = Utf8(newValue_->text());
  rule.newVar = Utf8(newVar_->text());
  rule.asDate = asDate_->isChecked();
  // The locale's date reading is taken once, and both the check and the apply use the same
  // reading.
  const DateReading dates = LocaleDateReading();
  if (Refused(CheckRecode(grid_.Sheet(), rule, dates))) return;
  // The lambda captures rule and dates by reference; PublishRerunnable calls it before returning,
  // while both locals still exist.
  PublishRerunnable(Mode::Recode, rule.newVar,
                    [&](const CellColumn& previous) { return ApplyRecode(grid_.Sheet(), rule, dates, previous); });
}

void DataRecode::RunCompute() {
  ComputeRule rule;
  rule.source = Source();
  rule.op = OperatorOf(computeOps_);
  rule.newVar = Utf8(text1_->text());
  rule.value = Utf8(text2_->text());
  rule.duplicate = duplicate_->isChecked();
  rule.logarithm = logarithm_->isChecked();
  if (Refused(CheckCompute(grid_.Sheet(), rule))) return;
  // Duplicate and logarithm always add a new variable that is not remembered, and Forget is called
  // before they publish. When both boxes are checked, duplicate is used.
  if (rule.duplicate || rule.logarithm) {
    Forget();
    Publish(rule.duplicate ? DuplicateVariable(grid_.Sheet(), rule.source, rule.newVar)
                           : LogVariable(grid_.Sheet(), rule.source, rule.newVar));
    return;
  }
  PublishRerunnable(Mode::Compute, rule.newVar,
                    [&](const CellColumn& previous) { return ApplyCompute(grid_.Sheet(), rule, previous); });
}

void DataRecode::RunCombine() {
  // The fields go in CombineRule's order: the two chosen columns, the texts of date1_, date2_ and
  // dateVar_, then the operator.
  CombineRule rule{var1_.column, var2_.column, Utf8(date1_->text()), Utf8(date2_->text()), Utf8(dateVar_->text()),
                   OperatorOf(combineOps_)};
  if (Refused(CheckCombine(grid_.Sheet(), rule))) return;
  Forget();
  Publish(CombineVariables(grid_.Sheet(), rule));
}

void DataRecode::RunCompareDates() {
  CombineRule rule{var1_.column, var2_.column, Utf8(date1_->text()), Utf8(date2_->text()), Utf8(dateVar_->text()),
                   Operator::None};
  if (Refused(CheckCompareDates(grid_.Sheet(), rule))) return;
  Forget();
  Publish(CompareDates(grid_.Sheet(), rule, LocaleDateReading()));
  // Only a published comparison resets the fields, both chosen variables and the list selection
  // (row 0); a refused run keeps them for correction.
  date1_->clear();
  date2_->clear();
  dateVar_->clear();
  var1_ = var2_ = Chosen{};
  list_->setCurrentRow(0);
}

void DataRecode::RunTrim() {
  TrimRule rule{Source(), Utf8(text4_->text()), Utf8(text5_->text()), Utf8(text6_->text())};
  if (Refused(CheckTrim(grid_.Sheet(), rule))) return;
  PublishRerunnable(Mode::Trim, rule.newVar,
                    [&](const CellColumn& previous) { return ApplyTrim(grid_.Sheet(), rule, previous); });
}

void DataRecode::RunFind() {
  const int variable = SearchedVariable();
  if (variable == 0) return;
  const QString find = SearchText();
  if (find.isEmpty()) {
    services_.dialogs->Message(Q(kEditAbortedTitle), Q(kFindBoxEmptyText));
    return;
  }
  noMatch_->hide();
  QTableView* view = grid_.Grid();
  // The grid's current column becomes the variable's column, in the current row;
  // only a match below scrolls the grid.
  const int top = view->verticalScrollBar()->value();
  const int left = view->horizontalScrollBar()->value();
  // The scroll positions are saved before SetCurrentCell and restored after it, so moving the
  // current cell does not itself scroll the grid.
  grid_.SetCurrentCell(grid_.CurrentRecord(), variable);
  view->verticalScrollBar()->setValue(top);
  view->horizontalScrollBar()->setValue(left);
  // findPosition_ holds the row after the last match, so a match in record 7 makes the next click
  // start at 8. It is 0 after a miss, so the next search starts at record 1.
  const int from = findPosition_ > 0 ? findPosition_ : 1;
  // Upper and lower case are not told apart: cell and text compare by Unicode case folding.
  const QString folded = find.toCaseFolded();
  const std::optional<int> match = FindNextMatch(grid_.Sheet(), variable, from, [&folded](std::string_view cell) {
    return Q(cell).toCaseFolded().contains(folded);
  });
  if (!match) {
    // The note shows only when rows were left to search. After a match in the last record, the
    // next click finds nothing, shows no note and restarts from the top.
    if (from <= grid_.Sheet().Records()) noMatch_->show();
    findPosition_ = 0;
    undo_->hide();
    return;
  }
  findPosition_ = *match + 1;
  if (auto* model = qobject_cast<SheetTableModel*>(view->model())) model->SetBold(*match, variable);
  // The match is shown 15 rows below the top of the grid.
  if (*match > 15) view->verticalScrollBar()->setValue(*match - 16);
  view->horizontalScrollBar()->setValue(variable - 1);
}

void DataRecode::RunReplace() {
  const int variable = SearchedVariable();
  if (variable == 0) return;
  const std::optional<ColumnEdit> edit =
      ReplaceInVariable(grid_.Sheet(), variable, Utf8(SearchText()), Utf8(text13_->text()));
  // A Replace that changes no cell is no edit: the sheet stays unchanged and an
  // earlier Replace keeps its Undo.
  if (!edit) return;
  // The inverse edit is kept with the variable's stable id and the record count, so UndoReplace
  // can check that the sheet still fits it; each new Replace replaces the stored Undo.
  undoBuffer_ = ApplyTransformation(*edit);
  undoId_ = grid_.Sheet().VariableId(variable);
  undoRecords_ = grid_.Sheet().Records();
  undo_->show();
}

void DataRecode::UndoReplace() {
  if (!undoBuffer_) return;
  const DataSheet& sheet = grid_.Sheet();
  // The saved cells go back only into the variable they came from, wherever it is now.
  const int variable = sheet.VariableOfId(undoId_);
  // A deleted variable or a changed record count refuses the undo. Either way the saved edit is
  // dropped below, so Undo works at most once.
  if (variable == 0 || sheet.Records() != undoRecords_) {
    services_.dialogs->Message(Q(kEditAbortedTitle),
                               "The data sheet has changed since the Replace, so it can no longer be undone.");
  } else {
    // The inverse is pointed at the variable's current column, since columns may have moved since
    // the Replace.
    undoBuffer_->variable = variable;
    ApplyTransformation(*undoBuffer_);
  }
  undoBuffer_.reset();
  undo_->hide();
}

void DataRecode::ChooseListColumn(int slot) {
  // Row 0 and no selection (-1) are refused.
  const int p = list_->currentRow();
  if (p <= 0) {
    services_.dialogs->Message(Q(kEditAbortedTitle), Q(kSelectVariableText));
    return;
  }
  Choose(listColumns_[static_cast<std::size_t>(slot)], p);
  listNames_[static_cast<std::size_t>(slot)]->setText(VariableName(p));
}

void DataRecode::RunListVariables() {
  ListVariablesRequest request;
  bool any = false;
  for (std::size_t k = 0; k < 4; ++k) {
    const int column = listColumns_[k].column;
    // A slot whose column is past the sheet's last variable counts as empty (0), as does an unset
    // slot, and its name is sent empty.
    request.columns[k] = column <= grid_.Sheet().Variables() ? column : 0;
    request.names[k] = request.columns[k] > 0 ? Utf8(listNames_[k]->text()) : std::string();
    any = any || request.columns[k] > 0;
  }
  request.maxObs = Utf8(maxObs_->text());
  ProcedureOutput output;
  // The runner clears the chart data first, also for a listing refused below.
  if (listRunner_) {
    // A set runner produces the output even when no slot is filled; without one, the core report
    // is built only when some slot is filled.
    output = listRunner_(request);
  } else if (any) {
    const ListVariablesResult result = ListVariablesReport(grid_.Sheet(), request, {}, "");
    if (result.tooLong) output.Error("List Variables", ListTooLongText(result.lines));
    else output.Report(result.report, result.report);
  }
  if (!any) {
    services_.dialogs->Message(Q(kEditAbortedTitle), Q(kSelectOneVariableText));
    return;
  }
  // Blocks are logged and shown in turn. The first error block shows an error box and ends the
  // run, which keeps the slots filled and skips the tab switch.
  for (const OutputBlock& block : output.blocks) {
    if (block.kind == OutputBlock::Kind::Error) {
      services_.output.AppendErrorBox(block.runText);
      return;
    }
    if (block.logRepeatsRun) services_.output.AppendToOutputLog(block.runText, block.logText);
    else services_.output.AppendToOutputLog(block.logText);
    hide();
    grid_.ShowOutputText(block.runText + std::string(PageBreakSeparator));
  }
  if (services_.options.showOutput) grid_.ShowTab(GridWindow::kOutputTab);
  grid_.OutputBox()->moveCursor(QTextCursor::Start);
  grid_.SetNotes(Q(kCompletedNotes));
  // Only a completed listing clears the four slots, their names and maxObs_.
  listColumns_ = {};
  for (QLineEdit* e : listNames_) e->clear();
  maxObs_->clear();
}

}  // namespace tarvelin
