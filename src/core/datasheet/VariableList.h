// The list of selectable variables behind every variable list box: for each
// variable in column order its name (header row 15), column number and identity.
// List boxes show "None" first and then the names, so list position p is column p.
//
// A refresh also keeps the identities of the list it replaces, so whatever holds
// variables by column number (a dialog's choices) can follow them to their new
// columns after columns were added, deleted or put back by Undo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarvelin {

class DataSheet;

class VariableList {
 public:
  struct Entry {
    std::string name;
    int column = 0;
    std::uint64_t id = 0;  // DataSheet::VariableId
  };

  const std::vector<Entry>& Entries() const { return entries_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  // "None" followed by the names, the items of a variable list box.
  std::vector<std::string> ListBoxItems() const;

  // The column now of the variable that was at `previousColumn` before the last
  // refresh; 0 when it is gone (or the column was out of range).
  int FollowedColumn(int previousColumn) const;
  // True when the last refresh shares no variable with the list before it: a new
  // sheet (New, Open, an import), not a change of the sheet's variables.
  bool NewSheet() const;

 private:
  friend void RefreshVariableLists(const DataSheet& sheet, VariableList& list);
  std::vector<Entry> entries_;
  std::vector<std::uint64_t> previousIds_;
};

// Rebuilds the list from the name row; run whenever names or the number of
// variables change.
void RefreshVariableLists(const DataSheet& sheet, VariableList& list);

}  // namespace tarvelin
