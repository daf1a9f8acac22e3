// The output buffers and the three ways of appending to them.
#include "core/output/OutputBuffers.h"

namespace tarvelin {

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

void OutputBuffers::AppendToOutputLog(std::string_view block) {
  latestOutput_ = std::string(block);
  outputLog_ += block;
  outputLog_ += PageBreakSeparator;
  Notify(Change::OutputLog);
}

void OutputBuffers::AppendToRunOutput(std::string_view report) {
  runOutput_ += report;
  runOutput_ += PageBreakSeparator;
  Notify(Change::RunOutput);
}

void OutputBuffers::AppendErrorBox(std::string_view message) {
  const std::string block = ErrorBoxText(message);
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
  if (text == outputLog_) return;
  outputLog_ = std::move(text);
  ++logRevision_;
  Notify(Change::OutputLog);
}

void OutputBuffers::ClearRunOutput() {
  runOutput_.clear();
  ++runRevision_;
  Notify(Change::RunOutput);
}

void OutputBuffers::Notify(Change change) {
  for (auto& l : listeners_) l(change);
}

}  // namespace tarvelin
