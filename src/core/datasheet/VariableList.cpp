// The variable list derived from the data sheet's name row.
#include "core/datasheet/VariableList.h"

#include "core/datasheet/DataSheet.h"

namespace tarvelin {

std::vector<std::string> VariableList::ListBoxItems() const {
  std::vector<std::string> items;
  items.reserve(entries_.size() + 1);
  items.emplace_back("None");
  for (const auto& e : entries_) items.push_back(e.name);
  return items;
}

void RefreshVariableLists(const DataSheet& sheet, VariableList& list) {
  list.entries_.clear();
  list.entries_.reserve(static_cast<std::size_t>(sheet.Variables()));
  for (int j = 1; j <= sheet.Variables(); ++j) list.entries_.push_back({std::string(sheet.Name(j)), j});
}

}  // namespace tarvelin
