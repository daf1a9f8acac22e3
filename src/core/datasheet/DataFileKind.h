// The kinds of data file the grid opens, told apart by their first bytes (so a
// file with a wrong or missing extension still opens as what it is) and, where the
// bytes say nothing, by the extension. Also the Open dialog's filter.
#pragma once

#include <string>
#include <string_view>

namespace tarvelin {

enum class DataFileKind {
  Gridwell,      // .gwd, and whatever no other kind claims
  Spss,          // .sav, .zsav
  SpssPortable,  // .por
  Stata,         // .dta
  Sas,           // .sas7bdat
  SasTransport,  // .xpt
  Xlsx,          // .xlsx
  Ods,           // .ods
};

// The kind of a file from its first bytes and its name.
DataFileKind DataFileKindOf(std::string_view head, std::string_view fileName);
// The same, reading the file's first bytes (an unreadable file goes by its name).
DataFileKind DetectDataFileKind(const std::string& path);

// A statistics package's file, read through ReadStat.
bool IsStatisticsKind(DataFileKind kind);
// A spreadsheet workbook.
bool IsWorkbookKind(DataFileKind kind);
// What the user calls the kind in messages: "SPSS", "Stata", "Excel" ...
std::string_view KindName(DataFileKind kind);

// The Open dialog's filter: all the kinds together first, then one entry each.
inline constexpr std::string_view kOpenDataFilter =
    "All data files (*.gwd *.sav *.zsav *.por *.dta *.sas7bdat *.xpt *.xlsx *.ods)|"
    "*.gwd;*.sav;*.zsav;*.por;*.dta;*.sas7bdat;*.xpt;*.xlsx;*.ods|"
    "Gridwell data files (*.gwd)|*.gwd|"
    "SPSS data files (*.sav *.zsav)|*.sav;*.zsav|"
    "SPSS portable files (*.por)|*.por|"
    "Stata data files (*.dta)|*.dta|"
    "SAS data files (*.sas7bdat)|*.sas7bdat|"
    "SAS transport files (*.xpt)|*.xpt|"
    "Excel workbooks (*.xlsx)|*.xlsx|"
    "OpenDocument spreadsheets (*.ods)|*.ods";

// The Save dialog's filter: the grid's own file, then the two foreign files it writes.
inline constexpr std::string_view kSaveDataFilter =
    "Morvane files (*.gwd)|*.gwd|SPSS data files (*.sav)|*.sav|Stata data files (*.dta)|*.dta";

}  // namespace tarvelin
