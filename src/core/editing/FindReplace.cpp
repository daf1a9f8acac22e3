// Case-blind search and case-exact replacement within one column.
#include "core/editing/FindReplace.h"

#include <algorithm>

namespace tarvelin {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool ContainsIgnoringCase(std::string_view text, std::string_view needle) {
  if (needle.empty()) return true;
  if (needle.size() > text.size()) return false;
  auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                        [](char a, char b) { return Lower(a) == Lower(b); });
  return it != text.end();
}

std::optional<int> FindNextMatch(const DataSheet& sheet, int variable, std::string_view text, int fromRecord) {
  if (variable < 1 || variable > sheet.Variables()) return std::nullopt;
  for (int k = std::max(fromRecord, 1); k <= sheet.Records(); ++k)
    if (ContainsIgnoringCase(sheet.RecordCell(variable, k), text)) return k;
  return std::nullopt;
}

std::string ReplaceInCell(std::string_view cell, std::string_view find, std::string_view replacement) {
  if (find.empty()) return cell.empty() ? std::string(replacement) : std::string(cell);
  std::string out;
  std::size_t at = 0;
  for (std::size_t hit = cell.find(find); hit != std::string_view::npos; hit = cell.find(find, at)) {
    out.append(cell.substr(at, hit - at));
    out.append(replacement);
    at = hit + find.size();
  }
  if (at == 0) return std::string(cell);
  out.append(cell.substr(at));
  return out;
}

ColumnEdit ReplaceInVariable(const DataSheet& sheet, int variable, std::string_view find,
                             std::string_view replacement) {
  ColumnEdit edit;
  edit.kind = ColumnEdit::Kind::ReplaceCells;
  edit.variable = variable;
  if (variable < 1 || variable > sheet.Variables()) return edit;
  edit.records.resize(static_cast<std::size_t>(sheet.Records()));
  for (int k = 1; k <= sheet.Records(); ++k)
    edit.records[static_cast<std::size_t>(k - 1)] = ReplaceInCell(sheet.RecordCell(variable, k), find, replacement);
  return edit;
}

}  // namespace tarvelin
