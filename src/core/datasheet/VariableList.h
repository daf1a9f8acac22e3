// The list of selectable variables behind every variable list box: for each
// variable in column order its name (header row 15) and column number. List boxes
// show "None" first and then the names, so list position p is column p.
#pragma once

#include <string>
#include <vector>

namespace tarvelin {

class DataSheet;

class VariableList {
 public:
  struct Entry {
    std::string name;
    int column = 0;
  };

  const std::vector<Entry>& Entries() const { return entries_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  // "None" followed by the names, the items of a variable list box.
  std::vector<std::string> ListBoxItems() const;

 private:
  friend void RefreshVariableLists(const DataSheet& sheet, VariableList& list);
  std::vector<Entry> entries_;
};

// Rebuilds the list from the name row; run whenever names or the number of
// variables change.
void RefreshVariableLists(const DataSheet& sheet, VariableList& list);

}  // namespace tarvelin
