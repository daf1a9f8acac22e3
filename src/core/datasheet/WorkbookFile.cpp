// The workbook entry points: the sheet names, a sheet read into a new data sheet,
// the preview of a sheet's first rows and the guess whether its first row holds
// names. The .xlsx and .ods readers do the reading.
#include "core/datasheet/WorkbookFile.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "core/datasheet/WorkbookArchive.h"
#include "core/datasheet/WorkbookOds.h"
#include "core/datasheet/WorkbookTable.h"
#include "core/datasheet/WorkbookXlsx.h"
#include "core/text/NumberReading.h"

namespace tarvelin {

using workbook::OdsSheets;
using workbook::ReadOds;
using workbook::ReadXlsx;
using workbook::TableBuilder;
using workbook::XlsxSheet;
using workbook::XlsxSheets;
using workbook::ZipArchive;

WorkbookSheets ReadWorkbookSheets(const std::string& path, DataFileKind kind) {
  WorkbookSheets result;
  try {
    ZipArchive zip(path);
    result.status = zip.Status();
    if (result.status == ForeignStatus::Ok) {
      if (kind == DataFileKind::Ods) {
        // Only the sheet names are kept; the xlsx reader's sheet details and its 1904 date flag
        // are not needed for the list.
        result.status = OdsSheets(zip, result.names);
      } else {
        std::vector<XlsxSheet> sheets;
        bool date1904 = false;
        result.status = XlsxSheets(zip, sheets, date1904);
        for (XlsxSheet& s : sheets) result.names.push_back(std::move(s.name));
      }
      // A workbook that opened but lists no sheet is reported as NoData rather than as Ok with an
      // empty list.
      if (result.status == ForeignStatus::Ok && result.names.empty()) result.status = ForeignStatus::NoData;
    }
  } catch (const std::bad_alloc&) {
    result.status = ForeignStatus::TooLarge;
  }
  if (result.status != ForeignStatus::Ok) {
    // On any failure the names are dropped, so a caller never gets a partial list along with an
    // error.
    result.names.clear();
    result.message = ForeignMessage(result.status, KindName(kind));
  }
  return result;
}

ForeignReadResult ReadWorkbookFile(const std::string& path, DataFileKind kind, const WorkbookSettings& settings,
                                   const ForeignReadOptions& options) {
  ForeignReadResult result;
  // When StartForeignRead refuses the file, result is returned as that call left it.
  if (!StartForeignRead(path, KindName(kind), result)) return result;
  ForeignStatus status;
  try {
    ZipArchive zip(path);
    status = zip.Status();
    if (status == ForeignStatus::Ok) {
      // The same limit goes to the builder and to the xlsx reader.
      const std::uint64_t memoryLimit = ForeignMemoryLimit(options);
      TableBuilder builder(settings, memoryLimit);
      status = kind == DataFileKind::Ods ? ReadOds(zip, settings.sheet, builder, options.progress)
                                         : ReadXlsx(zip, settings.sheet, builder, memoryLimit, options.progress);
      // The table becomes the sheet only after the reader succeeded; a failed read never reaches
      // Finish.
      if (status == ForeignStatus::Ok) status = builder.Finish(result.sheet, result.notes);
    }
  } catch (const std::bad_alloc&) {
    status = ForeignStatus::TooLarge;
  } catch (const std::length_error&) {
    // A container that would pass its maximum size is treated like running out of memory.
    status = ForeignStatus::TooLarge;
  }
  result.status = status;
  if (status != ForeignStatus::Ok) {
    // A failed read returns an empty sheet and no notes, whatever the reader had built.
    result.sheet = DataSheet();
    result.notes = {};
    result.message = ForeignMessage(status, KindName(kind));
    return result;
  }
  result.title.clear();
  return result;
}

WorkbookPreview ReadWorkbookPreview(const std::string& path, DataFileKind kind, int sheet, int rows) {
  WorkbookPreview preview;
  WorkbookSettings settings;
  settings.sheet = sheet;
  // With names off, the first row comes back as a record, so the preview shows it and the names
  // guess can judge it.
  settings.namesInFirstRow = false;
  // At least one record is asked for, so a rows value of 0 still reads one row; a maxRecords of 0
  // would mean all rows.
  settings.maxRecords = std::max(rows, 1);
  ForeignReadResult read = ReadWorkbookFile(path, kind, settings);
  preview.status = read.status;
  preview.message = read.message;
  if (read.status != ForeignStatus::Ok) return preview;
  const DataSheet& s = read.sheet;
  for (int r = 1; r <= s.Records(); ++r) {
    std::vector<std::string> row;
    // Each row takes one cell per variable, so all preview rows have the same length.
    for (int j = 1; j <= s.Variables(); ++j) row.emplace_back(s.RecordCell(j, r));
    preview.rows.push_back(std::move(row));
  }
  preview.namesGuess = WorkbookNamesGuess(preview.rows);
  return preview;
}

namespace {

// A cell that holds a value rather than a word: a number, or a date or time as ISO text.
bool ValueLike(const std::string& cell) {
  // Besides numbers, text counts when it starts with a digit, holds '-' or ':', and has only
  // digits, '-', ':', '.', blanks and Q. So "2024-02-29" and "13:05:00" count, while "12 kg" does
  // not.
  if (IsNumeric(cell)) return true;
  return !cell.empty() && cell[0] >= '0' && cell[0] <= '9' && cell.find_first_of("-:") != std::string::npos &&
         cell.find_first_not_of("0123456789-:. Q") == std::string::npos;
}

}  // namespace

bool WorkbookNamesGuess(const std::vector<std::vector<std::string>>& rows) {
  // A single row has nothing below it to compare with, so it never counts as names.
  if (rows.size() < 2) return false;
  const std::vector<std::string>& first = rows[0];
  // Columns of values under a word speak for names; under a value, against them.
  int forNames = 0;
  int against = 0;
  for (std::size_t j = 0; j < first.size(); ++j) {
    // Columns with an empty first cell, and any column past the first row's width, cast no vote.
    if (first[j].empty()) continue;
    int values = 0;
    int filled = 0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
      // A row shorter than the first counts as empty in this column.
      if (j >= rows[r].size() || rows[r][j].empty()) continue;
      ++filled;
      if (ValueLike(rows[r][j])) ++values;
    }
    // A column votes only when more than half of its filled cells below are values: 2 of 3
    // qualifies (4 > 3), but 2 of 4 does not (4 <= 4).
    if (filled == 0 || values * 2 <= filled) continue;
    if (ValueLike(first[j])) ++against;
    else ++forNames;
  }
  // A tie, including no votes at all, gives false.
  return forNames > against;
}

std::string WorkbookPreviewText(const WorkbookPreview& preview) {
  std::string text;
  for (const auto& row : preview.rows) {
    for (std::size_t j = 0; j < row.size(); ++j) {
      // Cells are joined as they stand, with no quoting.
      if (j > 0) text += '\t';
      text += row[j];
    }
    // Every row, the last included, ends with CR LF; a preview with no rows gives empty text.
    text += "\r\n";
  }
  return text;
}

}  // namespace tarvelin
