// Keeps a plain-text box in step with a text buffer that mostly grows at its end
// (the Output Log, the grid's analysis output). While the buffer was only
// appended to since the last step, only the new tail is inserted, so a box
// holding hundreds of thousands of lines takes a new report at once; after a
// replacement the whole text is set again. Buffers use CR LF, the box LF.
//
// The box's undo history covers what the user typed, not the text put in by a
// step: a step clears it, as setting the whole text does.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace tarvelin {

// A CR LF buffer's UTF-8 text as a box holds it: each CR LF becomes LF. Plain
// ASCII text (every report) is converted in one pass.
QString BoxTextFromCrLf(std::string_view text);
// The other way: a box document's raw text (paragraph separators for line ends,
// every other character as typed) as a buffer's UTF-8 text with CR LF line ends.
std::string CrLfFromBoxText(const QString& raw);
// The place in the box of the byte `offset` of such a buffer: the length of
// BoxTextFromCrLf(text.substr(0, offset)).
int BoxPositionOf(std::string_view text, std::size_t offset);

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
  // True when the box shows `text` of this revision (nothing to do).
  bool InStep(const std::string& text, std::uint64_t revision) const {
    return valid_ && revision == revision_ && text.size() == shown_;
  }

 private:
  bool valid_ = false;
  std::uint64_t revision_ = 0;
  std::size_t shown_ = 0;
};

}  // namespace tarvelin
