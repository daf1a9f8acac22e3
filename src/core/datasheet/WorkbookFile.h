// Spreadsheet workbooks: Office Open XML (.xlsx) and OpenDocument (.ods) files,
// read with libzip (the zip container) and expat (the XML inside it) into a new
// data sheet.
//
// One sheet of the workbook is read: its rows become records and its columns
// variables. Numbers stay numbers (their plain text), cells formatted as dates or
// times become ISO text ("2024-02-29", "2024-02-29 13:05:00", "13:05:00"), a
// formula gives the value the workbook stored for it, TRUE and FALSE give 1 and 0,
// and an error value (#DIV/0! ...) an empty cell. Text goes in as it stands, line
// breaks and tabs as blanks.
//
// Where the table starts. Leading rows that are empty, or hold a single text (a
// title, often merged across the table), are passed over when a later row holds
// two or more cells; leading columns that hold nothing are left out. With names in
// the first row, that row's cells name the variables under the grid's rules (the
// full text becomes the label when the name had to change); without, the
// variables are named V1, V2 ... A merged range repeats its value in every cell it
// covers, except that a name merged downwards does not fill the records below it.
// Empty rows between records are empty records; empty rows after the last one are
// not records.
#pragma once

#include <string>
#include <vector>

#include "core/datasheet/DataFileKind.h"
#include "core/datasheet/ForeignFile.h"

namespace tarvelin {

// The sheets of a workbook, in the workbook's order.
struct WorkbookSheets {
  ForeignStatus status = ForeignStatus::Ok;
  std::string message;
  std::vector<std::string> names;
};
WorkbookSheets ReadWorkbookSheets(const std::string& path, DataFileKind kind);

struct WorkbookSettings {
  int sheet = 0;  // index into the sheet names
  bool namesInFirstRow = true;
  // Read at most this many records (0: all); for a preview.
  long long maxRecords = 0;
};

ForeignReadResult ReadWorkbookFile(const std::string& path, DataFileKind kind, const WorkbookSettings& settings,
                                   const ForeignReadOptions& options = {});

// The first rows of a sheet, as the table starts (before any of them is taken as
// names), for the import dialog, and whether the first row looks like names: it
// holds text over at least one column of numbers.
struct WorkbookPreview {
  ForeignStatus status = ForeignStatus::Ok;
  std::string message;
  std::vector<std::vector<std::string>> rows;
  bool namesGuess = false;
};
WorkbookPreview ReadWorkbookPreview(const std::string& path, DataFileKind kind, int sheet, int rows = 8);

// The names guess for rows of cell texts: the first row holds names when more of
// its columns have a word over values (numbers, dates, times in most of the cells
// below) than have a value over values.
bool WorkbookNamesGuess(const std::vector<std::vector<std::string>>& rows);

// A preview as lines of tab-separated cells, each line ended by CR LF.
std::string WorkbookPreviewText(const WorkbookPreview& preview);

}  // namespace tarvelin
