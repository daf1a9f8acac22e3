// The export of a sheet as comma- or tab-separated text, each cell quoted where
// the import would read it otherwise, written in chunks in the sheet's encoding.
#include "core/datasheet/DelimitedText.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/datasheet/SheetEncoding.h"

namespace tarvelin {

namespace {

constexpr std::size_t kWriteChunk = std::size_t{1} << 20;

}  // namespace

bool WriteDelimitedTo(const DataSheet& sheet, char delimiter, const std::function<bool(std::string_view)>& fileSink,
                      const DataFileProgress& progress) {
  const DataFileSink sink = EncodingSink(sheet.FileEncoding(), fileSink);
  const int variables = sheet.Variables();
  const long long total = static_cast<long long>(sheet.Records()) + kHeaderRows;
  // A cell is quoted whenever the import would read it otherwise: the delimiter, a
  // quote or a line end would split it; "$", "%" and (in a tab file) "," would be
  // cleaned away; blanks at its ends would be trimmed; a byte-order mark at the
  // start of the file would be dropped. Quoted fields are taken as they stand.
  bool special[256] = {};
  special[static_cast<unsigned char>(delimiter)] = special['"'] = special['\r'] = special['\n'] = true;
  special['$'] = special['%'] = special[','] = true;
  std::string buffer;
  buffer.reserve(kWriteChunk + 4096);
  bool fileStart = true;
  auto put = [&](std::string_view text) {
    bool quote = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    if (fileStart && DetectByteOrderMark(EncodeText(sheet.FileEncoding(), text.substr(0, 8))) != ByteOrderMark::None)
      quote = true;
    fileStart = false;
    for (std::size_t i = 0; i < text.size() && !quote; ++i) quote = special[static_cast<unsigned char>(text[i])];
    if (!quote) {
      buffer.append(text);
      return;
    }
    buffer += '"';
    for (char c : text) {
      if (c == '"') buffer += '"';
      buffer += c;
    }
    buffer += '"';
  };
  for (int j = 1; j <= variables; ++j) {
    if (j > 1) buffer += delimiter;
    put(sheet.Name(j));
  }
  buffer += "\r\n";
  // The records a slice at a time: each column's texts of the slice are read
  // straight through its storage, then the slice is written row by row.
  const std::size_t slice = static_cast<std::size_t>(std::clamp(65536 / std::max(variables, 1), 16, 1024));
  std::vector<std::string_view> texts(slice * static_cast<std::size_t>(std::max(variables, 0)));
  const int records = sheet.Records();
  for (int first = 1; first <= records; first += static_cast<int>(slice)) {
    const auto count = static_cast<std::size_t>(std::min<long long>(static_cast<long long>(slice), records - first + 1LL));
    for (int j = 1; j <= variables; ++j) sheet.RecordTexts(j, first, texts.data() + static_cast<std::size_t>(j - 1) * slice, count);
    for (std::size_t i = 0; i < count; ++i) {
      for (int j = 1; j <= variables; ++j) {
        if (j > 1) buffer += delimiter;
        put(texts[static_cast<std::size_t>(j - 1) * slice + i]);
      }
      buffer += "\r\n";
      if (buffer.size() >= kWriteChunk) {
        if (!sink(buffer)) return false;
        buffer.clear();
      }
    }
    if (progress) progress(RecordRow(first) + static_cast<long long>(count) - 1, total);
  }
  if (!buffer.empty() && !sink(buffer)) return false;
  if (progress) progress(total, total);
  return true;
}

WriteResult ExportDelimitedFile(const DataSheet& sheet, const std::string& path, char delimiter,
                                const DataFileProgress& progress) {
  return WriteFileReplacing(path, [&](const ByteSink& sink) {
    return WriteDelimitedTo(sheet, delimiter, sink, progress);
  });
}

}  // namespace tarvelin
