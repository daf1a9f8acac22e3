// Writing the split data file.
#include "core/editing/SplitData.h"

#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

// Every cell, the last of a line included, ends with this byte, and AppendCell turns any such byte
// inside a cell into a blank, so in the body it only ever marks the end of a cell.
constexpr char kSeparator = '\x01';
// Once the buffer reaches 1 MiB it goes to the sink and is cleared, so memory stays near this size
// plus one row.
constexpr std::size_t kChunk = 1 << 20;

// A cell as the data file carries it: line breaks and separators become blanks.
void AppendCell(std::string& out, std::string_view text) {
  for (char c : text) out += (c == '\r' || c == '\n' || c == kSeparator) ? ' ' : c;
}

}  // namespace

std::string SplitDataCompletedText(std::string_view name, std::string_view path) {
  std::string text = "The new file has been successfully saved. You must open this file to begin using it.\r\n\r\n";
  text += "File Name:    ";
  text += name;
  text += "\r\n\r\nFile Location: ";
  text += path;
  return text;
}

bool WriteSplitDataTo(const DataSheet& sheet, const std::vector<int>& columns, const DataFileSink& fileSink) {
  const DataFileSink sink = EncodingSink(sheet.FileEncoding(), fileSink);
  // The filled records, found once: those with a non-empty cell in any variable.
  std::vector<char> filled(static_cast<std::size_t>(sheet.Records()) + 1, 0);
  long long count = 0;
  for (int j = 1; j <= sheet.Variables(); ++j)
    for (int k = 1; k <= sheet.Records(); ++k)
      if (!filled[static_cast<std::size_t>(k)] && !sheet.RecordCell(j, k).empty()) filled[static_cast<std::size_t>(k)] = 1;
  for (int k = 1; k <= sheet.Records(); ++k) count += filled[static_cast<std::size_t>(k)];

  // The count is of filled records only, matching the record lines written below; a variable
  // chosen twice is counted twice in the column count.
  std::string buffer = HeaderLineText(count, static_cast<long long>(columns.size()));
  buffer += kSeparator;
  buffer += "\r\n";
  auto row = [&](int r) {
    for (int column : columns) {
      AppendCell(buffer, sheet.Cell(column, r));
      buffer += kSeparator;
    }
    buffer += "\r\n";
  };
  // Rows 1 up to kHeaderRows - 1 carry each variable's header entry; the file's own first line was
  // built just above.
  for (int r = 1; r < kHeaderRows; ++r) row(r);
  for (int k = 1; k <= sheet.Records(); ++k) {
    if (!filled[static_cast<std::size_t>(k)]) continue;
    row(RecordRow(k));
    if (buffer.size() >= kChunk) {
      if (!sink(buffer)) return false;
      buffer.clear();
    }
  }
  // The buffer is empty here only when the last flush came right after the final record; then no
  // empty chunk is sent.
  return buffer.empty() || sink(buffer);
}

WriteResult SaveSplitDataFile(const DataSheet& sheet, const std::vector<int>& columns, const std::string& path) {
  return WriteFileReplacing(path, [&](const DataFileSink& sink) { return WriteSplitDataTo(sheet, columns, sink); });
}

}  // namespace tarvelin
