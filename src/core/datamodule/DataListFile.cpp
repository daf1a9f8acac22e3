/*
 * Reading runs over the text twice: the first pass only counts line ends and cells, so that empty
 * and oversized files are turned away before anything is decoded or split. Text that is not valid
 * UTF-8 is then converted, and the second pass splits each ended line into a row of cells, notes
 * the record lines whose count differs from the names, and builds the table as wide as its widest
 * row. Writing walks the table's rows and variables back into text, and the message functions turn
 * a reading's counters into the texts shown to the user.
 */
#include "core/datamodule/DataListFile.h"

#include <algorithm>
#include <vector>

#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

// Calls `line(text)` for every line that is ended by a line end (CR LF, CR or LF);
// the text after the last line end is not passed on.
template <typename LineFn>
void ForEachEndedLine(std::string_view text, LineFn line) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch != '\r' && ch != '\n') continue;
    line(text.substr(start, i - start));
    // A CR followed by LF counts as one line end; "\r\r" ends two lines, with an empty one between
    // them.
    if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
}

std::size_t CountOf(std::string_view text, char ch) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), ch));
}

std::string_view FirstLine(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  return end == std::string_view::npos ? text : text.substr(0, end);
}

std::vector<DataModuleCell> SplitCells(std::string_view line) {
  std::vector<DataModuleCell> cells;
  // An empty line gives no cells at all, not one empty cell; ReadDataList exempts such rows from
  // the uneven count. "a,,b" gives three cells, the middle one empty.
  if (line.empty()) return cells;
  cells.reserve(CountOf(line, ',') + 1);
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      cells.emplace_back(std::string(line.substr(start)));
      break;
    }
    cells.emplace_back(std::string(line.substr(start, comma - start)));
    start = comma + 1;
  }
  return cells;
}

}  // namespace

DataListReading ReadDataList(std::string_view text) {
  DataListReading reading;
  const std::string_view first = FirstLine(text);
  // FirstLine returns the whole text when there is no line end, so fileVariables is set even for a
  // reading that ends as NoData.
  reading.fileVariables = static_cast<int>(CountOf(first, ',')) + 1;

  std::size_t lineEnds = 0;
  std::size_t cells = 0;
  ForEachEndedLine(text, [&](std::string_view line) {
    ++lineEnds;
    // Each ended line counts its commas plus one, so even an empty line counts as one cell toward
    // the limit.
    cells += CountOf(line, ',') + 1;
  });
  // For example, "x\n" has a single line end: a line of names with no record, so the status stays
  // NoData.
  if (lineEnds < 2) return reading;  // N < 1: no data
  // Both limits are checked on the raw text, before any decoding or splitting.
  if (cells > kMaxDataListCells || text.size() > static_cast<std::size_t>(kMaxDataListBytes)) {
    reading.status = DataListReading::Status::TooLarge;
    return reading;
  }
  // Commas and line ends are the same bytes in both encodings: only the cells change.
  std::string decoded;
  if (!IsValidUtf8(text)) {
    decoded = Utf8FromWindows1252(text);
    // From here on, text views the decoded copy, which lives until the end of the function and so
    // outlasts the second pass.
    text = decoded;
    reading.encoding = SheetEncoding::Windows1252;
  }

  std::vector<std::vector<DataModuleCell>> rows;
  rows.reserve(lineEnds);
  int variables = reading.fileVariables;
  int lineNumber = 0;
  ForEachEndedLine(text, [&](std::string_view line) {
    ++lineNumber;
    std::vector<DataModuleCell> row = SplitCells(line);
    const int values = static_cast<int>(row.size());
    // An empty names line still gives one empty name, so the header row is never without cells.
    if (lineNumber == 1 && row.empty()) row.emplace_back(std::string());
    if (lineNumber > 1 && values != 0 && values != reading.fileVariables) {
      if (reading.unevenLines++ == 0) {
        reading.firstUnevenLine = lineNumber;
        reading.firstUnevenValues = values;
      }
    }
    // The table is as wide as its widest row and never narrower than the names line.
    variables = std::max(variables, values);
    rows.push_back(std::move(row));
  });

  reading.table = DataModuleTable(variables, std::move(rows));
  if (reading.table.VariableCount() == 1) {
    std::vector<std::string> labels;
    labels.reserve(static_cast<std::size_t>(reading.table.CaseCount()) + 1);
    // Labels run from Record0 for the names row to RecordN for the last case, one for each row of
    // the table.
    for (int k = 0; k <= reading.table.CaseCount(); ++k) labels.push_back("Record" + std::to_string(k));
    reading.table.InsertFirstVariable(labels);
    reading.labelsAdded = true;
  }
  reading.status = DataListReading::Status::Read;
  return reading;
}

std::string WriteDataList(const DataModuleTable& table) {
  std::string out;
  // Row 0 holds the names, rows run 0 to CaseCount inclusive, and variables are numbered from 1.
  for (int row = 0; row <= table.CaseCount(); ++row) {
    for (int variable = 1; variable <= table.VariableCount(); ++variable) {
      if (variable > 1) out += ',';
      out += table.Text(variable, row);
    }
    // Every row, the last included, ends with CR LF, so reading the result back gives the same N.
    out += kCrLf;
  }
  return out;
}

DataModuleMessage NoDataFoundMessage() { return {"Error!", "No data found."}; }

DataModuleMessage TooLargeMessage() {
  return {"Import Aborted!", "This file is too large for the data module, which holds at most " +
                                 GroupThousands(static_cast<long long>(kMaxDataListCells)) + " values and " +
                                 GroupThousands(kMaxDataListBytes / (1024 * 1024)) +
                                 " MB.  Please open large files in the data grid."};
}

DataModuleMessage UnevenLinesMessage(const DataListReading& reading) {
  // The count and the verb "does" or "do" agree: exactly one uneven line reads "One line ...
  // does".
  const std::string lines = reading.unevenLines == 1 ? "One line" : GroupThousands(reading.unevenLines) + " lines";
  return {"Warning!",
          lines + " of this file" + (reading.unevenLines == 1 ? " does" : " do") +
              " not hold one value for each of the " + GroupThousands(reading.fileVariables) +
              " names in the first line (the first is line " + GroupThousands(reading.firstUnevenLine) + ", with " +
              GroupThousands(reading.firstUnevenValues) + (reading.firstUnevenValues == 1 ? " value" : " values") +
              ").  Each line was read as one record: missing values were left empty and extra values were put "
              "into variables without a name."};
}

}  // namespace tarvelin
