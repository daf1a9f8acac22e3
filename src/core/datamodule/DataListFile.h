// The data list file: comma-separated text, the first line the variable names and
// every later line one record, every line ended by a line end, the last included.
// Cells are not quoted, escaped or trimmed.
//
// Reading rules:
// - V is the number of "," in the first line plus 1; N is the number of line ends
//   minus 1, so text after the last line end is not read. CR LF, a lone CR and a
//   lone LF each end a line, so files written with any of the usual line ends read
//   the same way.
// - Each line fills its own row. A record line with fewer values than there are
//   names leaves the rest of its row empty; one with more widens the table by
//   variables without a name. Either is reported (`unevenLines`), and no value
//   ever moves into another record or variable. An empty line is a record of empty
//   cells.
// - A file with one variable receives a first column of record labels, Record0 to
//   RecordN, so that its data are in variable 2.
// - A file with fewer than two line ends holds no data.
//
// The table holds UTF-8: a file that is not valid UTF-8 is read as Windows-1252
// and decoded, and `encoding` says so, for the export to write that encoding again.
//
// Writing gives rows 0..N, the V cells of each row joined by "," and every row
// ended by CR LF; numbers are written as their plain text. A file with CR LF line
// ends and one value per name on every line is written back byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/datamodule/DataModuleTable.h"
#include "core/datasheet/SheetEncoding.h"

namespace tarvelin {

// Limits that keep a mistaken choice of file (a large database dump, say) from
// exhausting memory; the module is made for lists of values.
inline constexpr std::size_t kMaxDataListCells = 2'000'000;
inline constexpr std::int64_t kMaxDataListBytes = 64LL * 1024 * 1024;

struct DataListReading {
  enum class Status { Read, NoData, TooLarge };
  Status status = Status::NoData;
  DataModuleTable table;      // the table read, when Status::Read
  int fileVariables = 0;      // the commas of the first line plus 1
  bool labelsAdded = false;   // a one-variable file got its record-label column
  int unevenLines = 0;        // record lines whose count of values differs from the names
  int firstUnevenLine = 0;    // line number in the file (the names are line 1)
  int firstUnevenValues = 0;  // the values on that line
  SheetEncoding encoding = SheetEncoding::Utf8;  // the file's encoding
};

DataListReading ReadDataList(std::string_view text);
std::string WriteDataList(const DataModuleTable& table);

// The messages of reading, as (title, text).
struct DataModuleMessage {
  std::string title;
  std::string text;
  bool operator==(const DataModuleMessage&) const = default;
};
DataModuleMessage NoDataFoundMessage();
DataModuleMessage TooLargeMessage();
DataModuleMessage UnevenLinesMessage(const DataListReading& reading);

}  // namespace tarvelin
