// The previews of a delimited text for the import dialog: the first lines of a
// file decoded as the import decodes them, those lines split as the import splits
// them, and the guess whether the first line holds names.
#include "core/datasheet/DelimitedText.h"

#include <cstdio>
#include <string>

#include "core/datasheet/DelimitedSource.h"
#include "core/datasheet/SheetEncoding.h"

namespace tarvelin {

using delimited::FileHandle;
using delimited::IsLineEnd;
using delimited::OpenForReading;
using delimited::SkipLineEnd;

DelimitedPreview ReadDelimitedPreview(const std::string& path, int lines, std::size_t maxBytes) {
  DelimitedPreview preview;
  FileHandle handle = OpenForReading(path, preview);
  if (!handle) {
    preview.status = DelimitedStatus::CannotRead;
    return preview;
  }
  std::string bytes(maxBytes, '\0');
  const std::size_t got = std::fread(bytes.data(), 1, maxBytes, handle.get());
  if (got < maxBytes && std::ferror(handle.get())) {
    preview.status = DelimitedStatus::CannotRead;
    return preview;
  }
  bytes.resize(got);
  // The text as the import reads it; a character the limit cut in two is left out.
  const bool whole = got < maxBytes;
  std::string decoded;
  std::string_view text = bytes;
  const ByteOrderMark mark = DetectByteOrderMark(text);
  text.remove_prefix(ByteOrderMarkLength(mark));
  if (mark == ByteOrderMark::Utf16LittleEndian || mark == ByteOrderMark::Utf16BigEndian) {
    Utf16Decoder decoder(mark == ByteOrderMark::Utf16BigEndian);
    decoder.Append(decoded, text);
    if (whole) decoder.Finish(decoded);
    text = decoded;
  } else {
    const Utf8Check check = CheckUtf8(text, whole);
    if (check.valid) {
      text.remove_suffix(check.pending);
    } else {
      decoded = Utf8FromWindows1252(text);
      text = decoded;
    }
  }
  if (text.find('\0') != std::string_view::npos) {
    preview.status = DelimitedStatus::NotText;
    return preview;
  }
  const char* p = text.data();
  const char* const end = p + text.size();
  for (int n = 0; n < lines && p < end; ++n) {
    const char* q = p;
    while (q < end && !IsLineEnd(*q)) ++q;
    preview.text.append(p, static_cast<std::size_t>(q - p));
    preview.text += "\r\n";
    p = SkipLineEnd(q, end);
  }
  return preview;
}

DelimitedReadResult SplitPreview(std::string_view preview, const DelimitedSettings& settings, int records) {
  // The records wanted and the names line, each ended by CR LF, LF or CR.
  std::string_view text = preview;
  const char* p = text.data();
  const char* const end = p + text.size();
  for (int n = 0; n < records + (settings.namesInFirstRow ? 1 : 0) && p < end; ++n) {
    while (p < end && !IsLineEnd(*p)) ++p;
    p = SkipLineEnd(p, end);
  }
  text = text.substr(0, static_cast<std::size_t>(p - text.data()));
  DelimitedReadOptions options;
  options.memoryLimit = std::uint64_t{256} << 20;
  for (;;) {
    DelimitedReadResult result = ReadDelimitedText(text, settings, options);
    if (result.status != DelimitedStatus::OpenQuote) return result;
    // Leave out the last line and try again.
    std::size_t cut = text.size();
    while (cut > 0 && IsLineEnd(text[cut - 1])) --cut;
    while (cut > 0 && !IsLineEnd(text[cut - 1])) --cut;
    if (cut == 0) return result;
    text = text.substr(0, cut);
  }
}

bool NamesInFirstRowGuess(std::string_view preview) {
  return preview.empty() || preview.front() < '0' || preview.front() > '9';
}

}  // namespace tarvelin
