// The data files of statistics packages: SPSS (.sav, compressed .zsav, portable
// .por), Stata (.dta, versions 104 to 119) and SAS (.sas7bdat, transport .xpt),
// read through ReadStat into a new data sheet, and the sheet written as an SPSS or
// Stata file.
//
// Reading. Each variable becomes a column: its name under the grid's rules, its
// label, its first eight value labels and its missing-value definition in the
// header rows (ForeignVariables.h says how each is carried over), its values as
// cell texts. Texts arrive as UTF-8: the reader decodes them from the encoding the
// file declares (a file whose texts break that encoding is read again as
// Windows-1252). System-missing values are empty cells; Stata's and SAS's special
// missing values (.a to .z) are written as ".a" ... and listed as discrete missing
// values while there is room (the rest are empty cells). The file is read once,
// straight into the sheet's columns, and the sheet takes memory in proportion to
// the file's data; a file that would pass the memory limit, a damaged file or a
// version ReadStat refuses gives a message and no sheet.
//
// Writing. A variable whose record cells are all numeric (or empty) is written as
// a number with the decimals its cells show, any other as text as wide as its
// longest cell. Names are made valid for the format (letters, digits and "_",
// unique, not a reserved word), the label and value labels go with them, and the
// missing values go where the format has a place for them: SPSS keeps up to three
// discrete values or a range and one value; Stata files hold no missing-value
// definitions. Whatever could not be written as it stands is listed in the notes.
// The file is written through the program's one file writer (WriteFileReplacing),
// so a failed save leaves the old file whole and says why.
#pragma once

#include <string>

#include "core/datasheet/DataFileKind.h"
#include "core/datasheet/DataSheet.h"
#include "core/datasheet/ForeignFile.h"
#include "core/files/SafeFileWriter.h"

namespace tarvelin {

// Reads a file of one of the statistics kinds (IsStatisticsKind).
ForeignReadResult ReadStatisticsFile(const std::string& path, DataFileKind kind, const ForeignReadOptions& options = {});

struct StatisticsWriteResult {
  bool ok = false;
  WriteResult written;  // why the file could not be written
  ImportNotes notes;  // names changed and dictionary entries the format could not hold
};

// Writes the sheet as an SPSS (.sav) or Stata (.dta, version 118) file.
StatisticsWriteResult SaveStatisticsFile(const DataSheet& sheet, const std::string& path, DataFileKind kind,
                                         const DataFileProgress& progress = {});

}  // namespace tarvelin
