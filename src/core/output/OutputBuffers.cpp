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
