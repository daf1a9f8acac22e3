// The variable list derived from the data sheet's name row.
#include "core/datasheet/VariableList.h"

#include "core/datasheet/DataSheet.h"

#include <unordered_set>

namespace tarvelin {

std::vector<std::string> VariableList::ListBoxItems() const {
  std::vector<std::string> items;
  // Index 0 is "None", so item p is entries_[p-1], which RefreshVariableLists fills with column p.
  items.reserve(entries_.size() + 1);
  items.emplace_back("None");
  for (const auto& e : entries_) items.push_back(e.name);
  return items;
}

int VariableList::FollowedColumn(int previousColumn) const {
  // The saved ids are in column order, so 1-based column c maps to previousIds_[c-1]; 0, or
  // anything past the old count, gives 0.
  if (previousColumn < 1 || previousColumn > static_cast<int>(previousIds_.size())) return 0;
  const std::uint64_t id = previousIds_[static_cast<std::size_t>(previousColumn - 1)];
  for (const Entry& e : entries_)
    if (e.id == id) return e.column;
  return 0;
}

bool VariableList::NewSheet() const {
  // With no earlier ids, as after the first refresh, the list never counts as a new sheet.
  if (previousIds_.empty()) return false;
  std::unordered_set<std::uint64_t> now;
  for (const Entry& e : entries_) now.insert(e.id);
  for (std::uint64_t id : previousIds_)
    if (now.count(id)) return false;
  return true;
}

void RefreshVariableLists(const DataSheet& sheet, VariableList& list) {
  list.previousIds_.clear();
  // The current ids are saved before the entries are replaced, so only one earlier list is kept.
  // After two refreshes with no change, the previous and current ids match.
  for (const auto& e : list.entries_) list.previousIds_.push_back(e.id);
  list.entries_.clear();
  list.entries_.reserve(static_cast<std::size_t>(sheet.Variables()));
  for (int j = 1; j <= sheet.Variables(); ++j) list.entries_.push_back({std::string(sheet.Name(j)), j, sheet.VariableId(j)});
}

}  // namespace tarvelin
