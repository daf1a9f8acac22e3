// The state of the Sum Data tab: the typed value list and its summary.
//
// `SummaryValueList` holds the entered values in entry order. A click on a list
// line selects it for editing, so that the next entry replaces that value in place;
// a double-click deletes it. Every change of the list is followed by
// `ComputeSummary`, which builds the report, keeps it as the latest report (what
// "Log Results" sends to the Output Log) and sets `SummaryHasResults` when the list
// is not empty. `SummaryTitle` heads the report; a transfer from the Data Module
// replaces it with the variable's name, and a failed transfer sets
// `ClearAfterSummary` so that the next summary empties the list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/summary/DescriptiveSummary.h"

namespace tarvelin {

// The list keeps a 16-bit count, as its files and transfers do.
inline constexpr int kMaxSummaryValues = 32767;

class SummaryValueList {
 public:
  const std::vector<double>& Values() const { return values_; }
  int Count() const { return static_cast<int>(values_.size()); }
  bool IsFull() const { return Count() >= kMaxSummaryValues; }
  void Append(double value) { values_.push_back(value); }
  void Replace(int position, double value) { values_.at(position) = value; }
  void Remove(int position) { values_.erase(values_.begin() + position); }
  void Clear() { values_.clear(); }
  // Replaces the whole list (a Data Module transfer).
  void Assign(std::vector<double> values) { values_ = std::move(values); }

 private:
  std::vector<double> values_;
};

// The list box shows each value as its plain text.
std::string ValueListLine(double value);

class SumDataTab {
 public:
  enum class EntryResult {
    Appended,
    Replaced,
    NotNumeric,  // "Only numerical data can be entered." (title "Entry Error!")
    ListFull,    // kListFullMessage
  };

  // The entry box text after trimming blanks and removing line breaks.
  static std::string CleanEntry(std::string_view text);

  // Adds (or, while editing, replaces) the number in `text`. On success the entry
  // is consumed: the selected position moves one past the last value and editing
  // ends. On refusal nothing changes.
  EntryResult AddEntry(std::string_view text);

  // A click on list line `index`: the text the entry box then shows.
  std::string SelectLine(int index);
  // A double-click: deletes the selected value. False when nothing was there.
  bool DeleteSelected();

  struct SummaryResult {
    std::string report;
    std::string chartSideText;
    // The figures handed to the Mean CI tab's fields.
    std::string count, mean, sampleStdDev;
    bool listCleared = false;  // ClearAfterSummary emptied the list
  };
  // Nothing when the list is empty (and SummaryHasResults is then clear).
  std::optional<SummaryResult> ComputeSummary();

  // "Clear" on the tab: empties the list and the latest report. The title, the
  // results flag and the editing flag stay as they are.
  void Reset();

  SummaryValueList& List() { return list_; }
  const SummaryValueList& List() const { return list_; }
  int SelectedPosition() const { return selected_; }
  bool Editing() const { return editing_; }
  bool SummaryHasResults() const { return hasResults_; }
  const std::string& LatestReport() const { return latestReport_; }
  void SetLatestReport(std::string report) { latestReport_ = std::move(report); }
  const std::string& SummaryTitle() const { return title_; }
  void SetSummaryTitle(std::string title) { title_ = std::move(title); }
  bool ClearAfterSummary() const { return clearAfterSummary_; }
  void SetClearAfterSummary(bool on) { clearAfterSummary_ = on; }

  // The block "Log Results" appends, or nothing when no summary has been made.
  std::optional<std::string> LogBlock() const;

 private:
  SummaryValueList list_;
  int selected_ = 0;
  bool editing_ = false;
  bool hasResults_ = false;
  bool clearAfterSummary_ = false;
  std::string title_{kSummaryTitle};
  std::string latestReport_ = SummaryBlankTemplate();
};

inline constexpr std::string_view kListFullMessage =
    "The data list is full: it holds at most 32,767 values.";

}  // namespace tarvelin
