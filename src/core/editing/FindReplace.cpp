// Search and case-exact replacement within one column.
#include "core/editing/FindReplace.h"

#include <algorithm>

namespace tarvelin {
std::optional<int> FindNextMatch(const DataSheet& sheet, int variable, int fromRecord, const CellMatch& matches) {
  // A variable out of range gives nothing. A fromRecord below 1 starts at 1, and one past R finds
  // nothing.
  if (variable < 1 || variable > sheet.Variables()) return std::nullopt;
  for (int k = std::max(fromRecord, 1); k <= sheet.Records(); ++k)
    if (matches(sheet.RecordCell(variable, k))) return k;
  return std::nullopt;
}

std::string ReplaceInCell(std::string_view cell, std::string_view find, std::string_view replacement) {
  // An empty find text writes the replacement into empty cells only.
  if (find.empty()) return cell.empty() ? std::string(replacement) : std::string(cell);
  std::string out;
  std::size_t at = 0;
  // Each search resumes after the end of the last hit, so hits never overlap: "aaa" with "aa"
  // replaced by "b" gives "ba".
  for (std::size_t hit = cell.find(find); hit != std::string_view::npos; hit = cell.find(find, at)) {
    out.append(cell.substr(at, hit - at));
    out.append(replacement);
    at = hit + find.size();
  }
  // at stays 0 only when there was no hit, because every hit of a non-empty find moves it past 0.
  if (at == 0) return std::string(cell);
  out.append(cell.substr(at));
  return out;
}

std::optional<ColumnEdit> ReplaceInVariable(const DataSheet& sheet, int variable, std::string_view find,
                                            std::string_view replacement) {
  if (variable < 1 || variable > sheet.Variables()) return std::nullopt;
  ColumnEdit edit;
  edit.kind = ColumnEdit::Kind::ReplaceCells;
  edit.variable = variable;
  bool changed = false;
  edit.records.reserve(static_cast<std::size_t>(sheet.Records()), static_cast<std::size_t>(sheet.Records()) * 4);
  std::string cell;
  for (int k = 1; k <= sheet.Records(); ++k) {
    const std::string_view text = sheet.RecordCell(variable, k);
    // Most cells hold no match and are taken as they are.
    if (!find.empty() ? text.find(find) == std::string_view::npos : !text.empty()) {
      edit.records.push_back(text);
      continue;
    }
    cell = ReplaceInCell(text, find, replacement);
    // A replacement equal to the find text leaves the cell as it was, so the text is compared
    // rather than counting hits.
    changed = changed || cell != text;
    edit.records.push_back(cell);
  }
  // Returning nothing lets the caller make no edit and no Undo step.
  if (!changed) return std::nullopt;
  return edit;
}

}  // namespace tarvelin
