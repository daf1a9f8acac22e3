// Keeps a plain-text box in step with a text buffer that mostly grows at its end
// (the Output Log, the grid's analysis output). While the buffer was only
// appended to since the last step, only the new tail is inserted, so a box
// holding hundreds of thousands of lines takes a new report at once; after a
// replacement the whole text is set again. Buffers use CR LF, the box LF.
#pragma once

#include <cstdint>
#include <string>

class QPlainTextEdit;

namespace tarvelin {

class AppendingText {
 public:
  // Shows `text` in `box`; `revision` changes whenever the buffer was replaced.
  // Returns true when only a tail was appended.
  bool Sync(QPlainTextEdit* box, const std::string& text, std::uint64_t revision);
  // The box was changed by other means (the user typed, another text was shown):
  // the next step sets the whole text.
  void Invalidate() { valid_ = false; }
  // The box was just made equal to `text` by other means.
  void MarkInStep(const std::string& text, std::uint64_t revision);

 private:
  bool valid_ = false;
  std::uint64_t revision_ = 0;
  std::size_t shown_ = 0;
};

}  // namespace tarvelin
