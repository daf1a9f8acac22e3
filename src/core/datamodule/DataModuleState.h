// The Data Module's working state: the table, the current variable c (shown in
// the middle of three neighbouring variables), the selected row r, the editing
// flag and the transfer target. The window shows this state and forwards the
// user's actions to it.
//
// - Import and a module's export replace the table; c becomes 2, and the selected
//   row and editing flag start afresh so that no later Save Edit writes into a row
//   of the old table.
// - ">" and "<" move c by one within 1..V; ">" names an unnamed variable "Var" + c.
//   Both keep the selected row and the editing flag, so a later Save Edit writes the
//   same row of the newly current variable.
// - Selecting row r of the current variable sets the editing flag; Save Edit then
//   writes cell (c, r) (row 0 renames the variable). Without the flag, Save Edit of a
//   non-empty text appends record N + 1.
// - Clear sets N to 0; V and the cells stay, but nothing can be edited, transferred
//   or exported until the next import or module export.
#pragma once

#include <string>
#include <string_view>

#include "core/datamodule/DataListFile.h"
#include "core/datamodule/DataModuleTable.h"
#include "core/datamodule/DataModuleTransfer.h"

namespace tarvelin {

class DataModuleState {
 public:
  const DataModuleTable& Table() const { return table_; }
  int Current() const { return current_; }
  int SelectedRow() const { return selectedRow_; }
  bool Editing() const { return editing_; }
  TransferTarget Target() const { return target_; }
  // The encoding of the file the table came from, which its export writes again.
  SheetEncoding FileEncoding() const { return encoding_; }
  void SetFileEncoding(SheetEncoding encoding) { encoding_ = encoding; }
  void SetTarget(TransferTarget target) { target_ = target; }

  // Replaces the table by what a file gave (Status::Read). For Status::NoData the
  // table keeps no records: N is 0 and V the file's count.
  void ApplyReading(DataListReading reading);
  // A module's export: the table it built.
  void LoadTable(DataModuleTable table);

  // ">" and "<": false when c is already at the end.
  bool Next();
  bool Previous();

  // A click on line `row` of the middle list; returns the text the edit box shows
  // (the cell without leading and trailing blanks). A row outside 0..N is ignored.
  std::string Select(int row);

  enum class EditResult {
    Refused,    // the text holds a comma: nothing changes
    Unchanged,  // N is 0, or no row selected and the text is empty
    CellSaved,  // cell (c, r) replaced
    Appended    // record N + 1 added; it is now the selected row
  };
  // Save Edit: line breaks and then leading and trailing blanks are removed from the
  // text before it is stored. The editing flag is cleared unless the text was refused.
  EditResult SaveEdit(std::string_view text);

  void Clear();

  // The texts of the captions.
  std::string CasesCaption() const;      // "Number of cases: " N
  std::string VariablesCaption() const;  // "Number of variables: " V

 private:
  void Reset();

  DataModuleTable table_;
  int current_ = 2;
  int selectedRow_ = 0;
  bool editing_ = false;
  TransferTarget target_ = TransferTarget::SummaryList;
  SheetEncoding encoding_ = SheetEncoding::Utf8;
};

// The edit box's text as Save Edit stores it: line breaks removed, then leading and
// trailing blanks.
std::string CleanEditText(std::string_view text);
// Trims leading and trailing blanks.
std::string TrimBlanks(std::string_view text);

DataModuleMessage CommaRefusedMessage();

}  // namespace tarvelin
