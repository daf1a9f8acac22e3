// The output buffers every result goes through.
//
// `OutputLog` holds everything sent to the Output Log in this run plus what the user
// typed or opened there; `RunOutput` holds the data grid analyses' output shown on
// the grid window's output tab; `LatestOutput` is the last block appended, used to
// scroll the Output Log to the newest result; `SavedOutputLog` is the text as last
// saved, compared at shutdown. Blocks are separated only by `PageBreakSeparator`.
// Windows that show a buffer register a listener and refresh when it changes.
//
// Two things keep large outputs cheap to show. A run of many reports may hold the
// change notices, so each window refreshes once at the end instead of once per
// report. And the Output Log window need not copy its whole text into the log on
// every key the user types: it leaves a source for the edited text, which the log
// reads the next time anyone reads or changes the log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelin {

// CR LF, the 12-character marker, CR LF, CR LF, CR LF.
inline constexpr std::string_view PageBreakMarker = "<Page Break>";
inline constexpr std::string_view PageBreakSeparator = "\r\n<Page Break>\r\n\r\n\r\n";

// The block an analysis writes when it refuses or fails.
std::string ErrorBoxText(std::string_view message);

// The Output Log text a file opened into the log gives (its text with CR LF line
// ends). The text ends with exactly one marker and its line end, so the next report
// starts on a line of its own: a file that already ends with a marker (a saved log)
// keeps it and loses only the blank lines after it; any other file gets a blank
// line and the marker.
std::string OpenedOutputLog(std::string_view loaded);

class OutputBuffers {
 public:
  enum class Change { OutputLog, RunOutput, ErrorBox };
  using Listener = std::function<void(Change)>;

  const std::string& OutputLog() const {
    TakePendingEdit();
    return outputLog_;
  }
  const std::string& RunOutput() const { return runOutput_; }
  const std::string& LatestOutput() const { return latestOutput_; }
  const std::string& SavedOutputLog() const { return savedOutputLog_; }

  // LatestOutput := block; OutputLog := OutputLog + block + separator.
  void AppendToOutputLog(std::string_view block);
  // The block `block` + `end`, without joining them first; `afterSeparator` (line
  // ends some reports leave after their separator) follows the separator.
  void AppendToOutputLog(std::string_view block, std::string_view end, std::string_view afterSeparator = {});
  // RunOutput := RunOutput + report + separator.
  void AppendToRunOutput(std::string_view report);
  // The error block goes to both buffers and becomes LatestOutput.
  void AppendErrorBox(std::string_view message);

  // The Output Log window's text changed (typing, Clear, Open): the log follows it.
  void SetOutputLog(std::string text);
  void ClearRunOutput();
  // The Output Log was saved with this text.
  void MarkSaved(std::string text) { savedOutputLog_ = std::move(text); }
  // True when leaving the program must ask to save the log.
  bool HasUnsavedLog() const {
    TakePendingEdit();
    return !outputLog_.empty() && outputLog_ != savedOutputLog_;
  }

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }

  // The log was edited where it is shown; `take` sets the log to the edited text
  // (with SetOutputLog). It is called once, before the log is next read or
  // changed; a later edit replaces one not yet taken, and SetOutputLog drops it.
  void SetPendingEdit(std::function<void()> take) { pendingEdit_ = std::move(take); }
  // Takes a pending edit now (the window that left it is going away).
  void TakePendingEdit() const;
  bool HasPendingEdit() const { return static_cast<bool>(pendingEdit_); }

  // While at least one hold is open, change notices are collected and each kind
  // is given once when the last hold ends (or DeliverHeldNotices is called). A
  // buffer that is replaced or emptied gives the held notices first, so every
  // listener sees each appended text before it goes.
  void HoldNotices() { ++holds_; }
  void ReleaseNotices();
  void DeliverHeldNotices();

  // Counted up whenever a buffer is replaced or emptied rather than appended to,
  // so a window that shows a buffer can append only the new tail while the
  // revision stays the same.
  std::uint64_t LogRevision() const { return logRevision_; }
  std::uint64_t RunRevision() const { return runRevision_; }

 private:
  void Notify(Change change);

  std::string outputLog_;
  std::string runOutput_;
  std::string latestOutput_;
  std::string savedOutputLog_;
  std::vector<Listener> listeners_;
  std::uint64_t logRevision_ = 0;
  std::uint64_t runRevision_ = 0;
  int holds_ = 0;
  std::vector<Change> held_;  // in the order first seen, each kind once
  // Left by the window that shows the log; taken by readers, const ones too (the
  // function changes the log through the window's own reference to it).
  mutable std::function<void()> pendingEdit_;
};

}  // namespace tarvelin
