// The output buffers every result goes through.
//
// `OutputLog` holds everything sent to the Output Log in this run plus what the user
// typed or opened there; `RunOutput` holds the data grid analyses' output shown on
// the grid window's output tab; `LatestOutput` is the last block appended, used to
// scroll the Output Log to the newest result; `SavedOutputLog` is the text as last
// saved, compared at shutdown. Blocks are separated only by `PageBreakSeparator`.
// Windows that show a buffer register a listener and refresh when it changes.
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

class OutputBuffers {
 public:
  enum class Change { OutputLog, RunOutput, ErrorBox };
  using Listener = std::function<void(Change)>;

  const std::string& OutputLog() const { return outputLog_; }
  const std::string& RunOutput() const { return runOutput_; }
  const std::string& LatestOutput() const { return latestOutput_; }
  const std::string& SavedOutputLog() const { return savedOutputLog_; }

  // LatestOutput := block; OutputLog := OutputLog + block + separator.
  void AppendToOutputLog(std::string_view block);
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
  bool HasUnsavedLog() const { return !outputLog_.empty() && outputLog_ != savedOutputLog_; }

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }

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
};

}  // namespace tarvelin
