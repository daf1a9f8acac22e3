// The Sum Data tab's list, its editing rules and its summary.
#include "core/summary/SumDataTab.h"

#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"
#include "core/text/ReportFigures.h"

namespace tarvelin {

std::string ValueListLine(double value) { return NumberText(value); }

// Line breaks are removed anywhere in the text, not only at the ends, and then blanks and tabs are
// trimmed. Text made only of blanks gives an empty string.
std::string SumDataTab::CleanEntry(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out.push_back(c);
  const auto first = out.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = out.find_last_not_of(" \t");
  return out.substr(first, last - first + 1);
}

SumDataTab::EntryResult SumDataTab::AddEntry(std::string_view text) {
  const std::optional<double> value = ParseNumber(CleanEntry(text));
  if (!value) return EntryResult::NotNumeric;
  EntryResult result;
  // A replacement happens only after SelectLine has set editing_ and the chosen index is still in
  // the list. Otherwise the value is appended.
  if (editing_ && selected_ >= 0 && selected_ < list_.Count()) {
    list_.Replace(selected_, *value);
    result = EntryResult::Replaced;
  } else {
    if (list_.IsFull()) return EntryResult::ListFull;
    list_.Append(*value);
    result = EntryResult::Appended;
  }
  // Selection moves one past the last line, so DeleteSelected refuses until a line is picked
  // again.
  selected_ = list_.Count();
  editing_ = false;
  return result;
}

std::string SumDataTab::SelectLine(int index) {
  if (index < 0 || index >= list_.Count()) return {};
  selected_ = index;
  editing_ = true;
  return ValueListLine(list_.Values()[index]);
}

bool SumDataTab::DeleteSelected() {
  // Editing ends even when nothing is deleted.
  editing_ = false;
  if (selected_ < 0 || selected_ >= list_.Count()) return false;
  list_.Remove(selected_);
  return true;
}

std::optional<SumDataTab::SummaryResult> SumDataTab::ComputeSummary() {
  // An empty list clears hasResults_, so LogBlock then returns nothing.
  hasResults_ = false;
  if (list_.Count() == 0) return std::nullopt;
  hasResults_ = true;
  const SummaryStatistics stats = DescribeValues(list_.Values());
  SummaryResult r;
  r.report = SummaryReport(title_, stats, clearAfterSummary_);
  r.chartSideText = ChartSideText(title_, list_.Values(), stats, clearAfterSummary_);
  r.count = std::to_string(stats.count);
  r.mean = PatternText(Defined(stats.mean), "0.0000");
  r.sampleStdDev = PatternText(Defined(stats.sampleStdDev), "0.0000");
  // The list is cleared only after the texts above are built, so they still describe the values.
  if (clearAfterSummary_) {
    list_.Clear();
    selected_ = 0;
    r.listCleared = true;
  }
  // The clear request applies to one summary only.
  clearAfterSummary_ = false;
  latestReport_ = r.report;
  return r;
}

// hasResults_ is left unchanged, so after a summary LogBlock returns just the three line ends.
void SumDataTab::Reset() {
  list_.Clear();
  selected_ = 0;
  latestReport_.clear();
}

std::optional<std::string> SumDataTab::LogBlock() const {
  if (!hasResults_) return std::nullopt;
  return latestReport_ + "\r\n\r\n\r\n";
}

}  // namespace tarvelin
