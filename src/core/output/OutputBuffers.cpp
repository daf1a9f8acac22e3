// The output buffers and the three ways of appending to them.
#include "core/output/OutputBuffers.h"

#include <algorithm>

namespace tarvelin {

// Builds the error block and appends reports to the Output Log and run output buffers, each
// followed by the page-break separator. Any append or replacement of the log first takes a pending
// edit, so the edited text becomes the log before anything is added to it. Change notices go to
// every listener at once, or are collected while a hold is open and delivered when the last hold
// ends or before a buffer is replaced or emptied.
std::string ErrorBoxText(std::string_view message) {
  const std::string stars(77, '*');
  std::string out;
  out += stars + "\r\n\r\n";
  out += std::string(30, ' ') + "-- Error --\r\n\r\n\r\n";
  out += std::string(message) + "\r\n\r\n";
  out += stars + "\r\n\r\n";
  return out;
}

std::string OpenedOutputLog(std::string_view loaded) {
  const std::size_t last = loaded.find_last_not_of(" \t\r\n");
  const std::size_t kept = last == std::string_view::npos ? 0 : last + 1;
  std::string text(loaded);
  // Example: "abc<Page Break>\r\n\r\n" has kept just past the marker, so the trailing blank lines
  // are cut and one CR LF follows.
  if (kept >= PageBreakMarker.size() && loaded.substr(kept - PageBreakMarker.size(), PageBreakMarker.size()) == PageBreakMarker) {
    text.resize(kept);
    text += "\r\n";
  } else {
    text += "\r\n\r\n";
    text += PageBreakMarker;
    text += "\r\n";
  }
  return text;
}

void OutputBuffers::AppendToOutputLog(std::string_view block) { AppendToOutputLog(block, {}); }

void OutputBuffers::AppendToOutputLog(std::string_view block, std::string_view end, std::string_view afterSeparator) {
  // Taken first because the edit replaces the whole log through SetOutputLog; taken after the
  // append, it would wipe out the new block.
  TakePendingEdit();
  latestOutput_.assign(block);  // keeps the buffer of the last block
  latestOutput_ += end;
  outputLog_ += block;
  outputLog_ += end;
  outputLog_ += PageBreakSeparator;
  outputLog_ += afterSeparator;
  Notify(Change::OutputLog);
}

void OutputBuffers::AppendToRunOutput(std::string_view report) {
  runOutput_ += report;
  runOutput_ += PageBreakSeparator;
  Notify(Change::RunOutput);
}

void OutputBuffers::AppendErrorBox(std::string_view message) {
  const std::string block = ErrorBoxText(message);
  TakePendingEdit();
  latestOutput_ = block;
  outputLog_ += block;
  outputLog_ += PageBreakSeparator;
  runOutput_ += block;
  runOutput_ += PageBreakSeparator;
  Notify(Change::OutputLog);
  Notify(Change::RunOutput);
  Notify(Change::ErrorBox);
}

void OutputBuffers::SetOutputLog(std::string text) {
  // A newer text replaces whatever edit was still pending.
  pendingEdit_ = nullptr;
  if (text == outputLog_) return;
  // Held notices go out before the old text is replaced, so listeners still see the appended
  // blocks.
  DeliverHeldNotices();
  outputLog_ = std::move(text);
  ++logRevision_;
  Notify(Change::OutputLog);
}

void OutputBuffers::ClearRunOutput() {
  DeliverHeldNotices();
  runOutput_.clear();
  ++runRevision_;
  Notify(Change::RunOutput);
}

void OutputBuffers::TakePendingEdit() const {
  if (!pendingEdit_) return;
  // Cleared before calling, because take calls SetOutputLog and may read the log again, and a
  // moved-from function is not guaranteed to be empty.
  const auto take = std::move(pendingEdit_);
  pendingEdit_ = nullptr;
  take();
}

void OutputBuffers::ReleaseNotices() {
  // A release with no open hold does nothing, so holds_ never goes below zero.
  if (holds_ > 0 && --holds_ == 0) DeliverHeldNotices();
}

void OutputBuffers::DeliverHeldNotices() {
  // A listener may append again; those notices are held anew while holding.
  std::vector<Change> held;
  held.swap(held_);
  for (Change change : held)
    for (auto& l : listeners_) l(change);
}

void OutputBuffers::Notify(Change change) {
  if (holds_ > 0) {
    if (std::find(held_.begin(), held_.end(), change) == held_.end()) held_.push_back(change);
    return;
  }
  for (auto& l : listeners_) l(change);
}

}  // namespace tarvelin
