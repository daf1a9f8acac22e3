/*
 * Maps help keywords to a page and an anchor through a fixed constant table, and looks a keyword
 * up by a linear scan after trimming blanks and ignoring letter case. FindHelpTopic returns a
 * pointer into that table, so the pointer stays valid for the whole run.
 */
#include "core/help/HelpTopics.h"

#include <array>
#include <cctype>

namespace tarvelin {

namespace {

// The entry count in the template argument must match the list. HelpTopics returns the entries in
// this order.
constexpr std::array<HelpTopic, 17> kTopics{{
    {"uninstalling Tarvelin", "Tarvelin_Instructions.html", "uninstalling"},
    {"introduction (Data Grid)", "data_grid.html", "introduction"},
    {"importing data (Data Grid)", "data_grid.html", "importing"},
    {"output log", "output_log.html", "output-log"},
    {"formatting variables (Data Grid)", "data_grid.html", "formatting"},
    {"recode values (Data Grid)", "grid_transformations.html", "recode"},
    {"Find Cell Contents (Data Grid)", "grid_transformations.html", "find"},
    {"Find and Replace (Data Grid)", "grid_transformations.html", "replace"},
    {"combine two variables (Data Grid)", "grid_transformations.html", "combine"},
    {"compare dates (Data Grid)", "grid_transformations.html", "compare-dates"},
    {"computing new variables (Data Grid)", "grid_transformations.html", "compute"},
    {"list variables (Data Grid)", "grid_procedures.html", "list-variables"},
    {"trim extreme values (Data Grid)", "grid_transformations.html", "trim"},
    {"split data module", "data_grid.html", "split-data"},
    {"importing data (Calc & Stats)", "data_module.html", "importing"},
    {"introduction (Calc)", "summary_stats.html", "introduction"},
    {"statistical tests screen (Stats)", "statistical_tests.html", "introduction"},
}};

// Only space, tab, CR and LF count as blanks, so a string of only those becomes empty.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast to unsigned char keeps bytes above 127 out of the negative values that tolower does
    // not accept.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::span<const HelpTopic> HelpTopics() { return kTopics; }

const HelpTopic* FindHelpTopic(std::string_view keyword) {
  keyword = Trimmed(keyword);
  if (keyword.empty()) return nullptr;
  for (const HelpTopic& topic : kTopics) {
    // The first match in table order wins. For example, " Output LOG\n" trims to "Output LOG" and
    // finds "output log".
    if (SameIgnoringCase(topic.keyword, keyword)) return &topic;
  }
  return nullptr;
}

}  // namespace tarvelin
