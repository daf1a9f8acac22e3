// Other programs' data files: the survey fixture in every statistics format, the
// Stata versions, encodings, damaged and oversized files, workbooks, and the sheet
// written as SPSS and Stata files and read back (also by ReadStat's own tool).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/datasheet/DataFileKind.h"
#include "core/datasheet/StatisticsFile.h"
#include "core/datasheet/VariableFormat.h"
#include "core/datasheet/WorkbookFile.h"
#include "support/SheetBuilder.h"

namespace tarvelin {
namespace {
namespace fs = std::filesystem;

using Row = std::vector<std::string>;

// Joins the TARVELIN_FIXTURES directory with "/foreign/" and the file name, so every fixture is
// looked up under one folder.
std::string Fixture(const std::string& name) { return std::string(TARVELIN_FIXTURES) + "/foreign/" + name; }

// Collects one grid row across variables 1 to Variables(), so columns are numbered from 1. It is
// used both for header rows such as kNameRow and for records through RecordRow(n). A sheet with no
// variables gives an empty Row.
Row SheetRow(const DataSheet& sheet, int row) {
  Row out;
  for (int j = 1; j <= sheet.Variables(); ++j) out.emplace_back(sheet.Cell(j, row));
  return out;
}

// Reads the whole file in binary mode, so the byte counts used by the substr cuts in the damage
// cases are exact.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Detects the kind from the path before reading, so every test that goes through here also depends
// on DetectDataFileKind choosing the right reader.
ForeignReadResult Read(const std::string& path) { return ReadStatisticsFile(path, DetectDataFileKind(path)); }

class ForeignFilesTest : public ::testing::Test {
 protected:
  // Each test gets a folder named after itself, so tests never share written files. Any leftover
  // folder from an earlier run is removed before it is created again.
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("tarvelin_foreign_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  // Deletes the folder together with every file that Write or the save tests put in it.
  void TearDown() override { fs::remove_all(folder_); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  // The ofstream is a temporary, so it is flushed and closed at the end of this statement, before
  // the returned path is read by anything.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  // The per-test temporary folder that Path and Write resolve names against.
  fs::path folder_;
};

// ---------------------------------------------------------------------------
// The survey in every statistics format

struct SurveyCase {
  // The fixture's file name. It also serves as the printed test name through PrintTo.
  std::string file;
  // The expected name row. It differs by format: long names cut to eight characters, the short
  // names an XPORT file holds, or the upper-case names of a portable file.
  Row names;
  Row stringsOfRow2;  // name of record 2 as the format holds it
  std::string incomeMissing;
  // The first value label of sex as the grid shows it. It is empty for the two SAS cases, whose
  // sheets are expected to have no label in that cell.
  std::string sexLabel1;
  // Record 1's duration. It is "5400" for Stata, where the value comes as a plain number, and
  // "01:30:00" for the formats that read it as a time.
  std::string durationOfRecord1;
};

// Names as the grid makes them from a file holding the long household names: cut to eight
// characters, with "_2" on the second so that it stays unique.
const Row kLongNames = {"id", "sex", "income", "score", "name", "born", "stamp", "dur", "househol", "househ_2", "rating", "q1", "q2"};
// The XPORT fixture already holds eight-character names, so no renaming happens.
const Row kShortNames = {"id", "sex", "income", "score", "name", "born", "stamp", "dur", "hhsize19", "hhsize20", "rating", "q1", "q2"};
// The portable fixture's names are upper case, and the grid keeps them as they are.
const Row kUpperNames = {"ID", "SEX", "INCOME", "SCORE", "NAME", "BORN", "STAMP", "DUR", "HHSIZE19", "HHSIZE20", "RATING", "Q1", "Q2"};

// Test names carry the file's name.
void PrintTo(const SurveyCase& c, std::ostream* out) { *out << c.file; }

// Runs one test body over every survey format listed in INSTANTIATE_TEST_SUITE_P below.
class SurveyTest : public ::testing::TestWithParam<SurveyCase> {};

TEST_P(SurveyTest, EveryVariableArrivesWithItsDictionary) {
  const SurveyCase& c = GetParam();
  const ForeignReadResult r = Read(Fixture(c.file));
  ASSERT_EQ(r.status, ForeignStatus::Ok) << r.message;
  const DataSheet& s = r.sheet;
  // The shape is asserted before any cell is read, because RecordCell and SheetRow would otherwise
  // index past the sheet.
  ASSERT_EQ(s.Records(), 6);
  ASSERT_EQ(s.Variables(), 13);
  EXPECT_EQ(s.FileEncoding(), SheetEncoding::Utf8);
  EXPECT_EQ(SheetRow(s, kNameRow), c.names);
  EXPECT_EQ(s.Label(1), "Respondent number");
  EXPECT_EQ(s.Label(6), "Date of birth");
  // Numbers with the display format's decimals, never cut; dates and times as ISO text.
  EXPECT_EQ(SheetRow(s, RecordRow(1)),
            (Row{"1", "1", "1234.50", "2.5", "Anna", "2001-03-04", "2020-05-06 07:08:09", c.durationOfRecord1, "1", "2", "1",
                 "1", "0"}));
  // RecordCell takes the variable first and the record second: this is variable 5, name, of record
  // 2.
  EXPECT_EQ(s.RecordCell(5, 2), c.stringsOfRow2[0]);
  // Income of record 6 is 0.125 under a two-decimal format. It keeps its third decimal because
  // values are never cut to the format.
  EXPECT_EQ(s.RecordCell(3, 6), "0.125");
  // Born of record 4 is the first day of the Gregorian calendar, which checks the lower end of the
  // date conversion.
  EXPECT_EQ(s.RecordCell(6, 4), "1582-10-15");
  // Stamp of record 4 has half a second, which must survive as ".5".
  EXPECT_EQ(s.RecordCell(7, 4), "2023-11-14 22:13:20.5");
  EXPECT_EQ(s.RecordCell(6, 3), "");  // system-missing
  // Income of record 3 is "-9.00" in the SPSS formats. In Stata and SAS it is the special missing
  // code, e.g. ".a" for the dta file.
  EXPECT_EQ(s.RecordCell(3, 3), c.incomeMissing.empty() ? "-9.00" : c.incomeMissing.substr(0, 2));
  // The first value-label row of sex, written as "value=label".
  EXPECT_EQ(s.Cell(2, kFirstValueLabelRow), c.sexLabel1);
}

// All six fixtures hold the same survey. Only the fields that differ by format are given per case.
INSTANTIATE_TEST_SUITE_P(
    Formats, SurveyTest,
    ::testing::Values(SurveyCase{"survey.sav", kLongNames, {"Bj\xc3\xb6rn"}, "", "1=Male", "01:30:00"},
                      SurveyCase{"survey.zsav", kLongNames, {"Bj\xc3\xb6rn"}, "", "1=Male", "01:30:00"},
                      SurveyCase{"survey.por", kUpperNames, {"Bjorn"}, "", "1=Male", "01:30:00"},
                      SurveyCase{"survey.dta", kLongNames, {"Bj\xc3\xb6rn"}, ".a", "1=Male", "5400"},
                      SurveyCase{"survey.sas7bdat", kLongNames, {"Bj\xc3\xb6rn"}, ".A", "", "01:30:00"},
                      SurveyCase{"survey.xpt", kShortNames, {"Bj\xc3\xb6rn"}, ".A", "", "01:30:00"}));

TEST(SpssFileTest, MissingValuesAndValueLabelsFillTheHeaderRows) {
  const ForeignReadResult r = Read(Fixture("survey.sav"));
  ASSERT_EQ(r.status, ForeignStatus::Ok);
  const DataSheet& s = r.sheet;
  // Each cell holds seven pipe-separated fields: four discrete values first, then a "less than"
  // bound in field 5 and a "greater than" bound in field 6. A range bound is also listed as a
  // discrete value, so the bound itself counts. For example, income's LO THRU -1 becomes discrete
  // "-1.00" plus less than "-1.00".
  EXPECT_EQ(SheetRow(s, kMissingValueRow),
            (Row{"", "9||||||", "-1.00||||-1.00||", "97|||||97|", "refused||||||", "", "", "", "", "", "", "7|8|9||||",
                 "0|90||||90|"}));
  // The first eight of rating's ten labels.
  for (int k = 0; k < kValueLabelCount; ++k) EXPECT_FALSE(s.Cell(11, kFirstValueLabelRow + k).empty());
  // The eighth row holds the last label kept.
  EXPECT_EQ(s.Cell(11, kFirstValueLabelRow + 7), "8=eight");
  // Index 1 of the row is sex, whose third value label is its missing code.
  EXPECT_EQ(SheetRow(s, kFirstValueLabelRow + 2)[1], "9=No answer");
  // A cut name keeps the file's name as the label.
  EXPECT_EQ(s.Label(9), "household_size_2019");
  // Both kinds of change are reported in one line, renames first and then the dropped labels.
  EXPECT_EQ(r.notes.Text(),
            "Renamed to fit the grid's names: household_size_2019 to househol, household_size_2020 to househ_2.  Only "
            "the first eight value labels were kept for rating.");
  // The definitions work as the analyses read them.
  EXPECT_TRUE(IsMissingValue(s, s.RecordCell(2, 3), 2));   // 9
  EXPECT_TRUE(IsMissingValue(s, s.RecordCell(3, 3), 3));   // -9.00, below -1
  // 99.00 is income of record 2, checked against income's definition, which covers only -1 and
  // below.
  EXPECT_FALSE(IsMissingValue(s, s.RecordCell(3, 2), 3));  // 99.00
  EXPECT_TRUE(IsMissingValue(s, s.RecordCell(4, 3), 4));   // 98 in 97 THRU 99
  EXPECT_TRUE(IsMissingValue(s, s.RecordCell(5, 5), 5));   // "refused"
  EXPECT_TRUE(IsMissingValue(s, s.RecordCell(13, 5), 13)); // 120 above 90
}

TEST(StataFileTest, SpecialMissingValuesKeepTheirCodeAndLabel) {
  const ForeignReadResult r = Read(Fixture("survey.dta"));
  ASSERT_EQ(r.status, ForeignStatus::Ok);
  // The Stata special missing code takes the first discrete field, just as an SPSS discrete value
  // would.
  EXPECT_EQ(r.sheet.Cell(3, kMissingValueRow), ".a||||||");
  EXPECT_EQ(r.sheet.Cell(3, kFirstValueLabelRow), ".a=Refused");
  // The ".a" cell counts as missing for the analyses, because the definition row lists it.
  EXPECT_TRUE(IsMissingValue(r.sheet, r.sheet.RecordCell(3, 3), 3));
}

TEST(StataFileTest, EveryVersionFrom104To119Opens) {
  // Each versioned fixture holds the same two variables and three records, so one set of
  // expectations covers every header layout.
  for (const char* version : {"104", "105", "108", "110", "111", "113", "114", "115", "117", "118", "119"}) {
    const ForeignReadResult r = Read(Fixture(std::string("dta") + version + ".dta"));
    // ASSERT stops at the first version that fails to open, and the streamed version number
    // identifies it.
    ASSERT_EQ(r.status, ForeignStatus::Ok) << version << ": " << r.message;
    EXPECT_EQ(SheetRow(r.sheet, kNameRow), (Row{"x", "t"})) << version;
    EXPECT_EQ(r.sheet.Label(1), "Value") << version;
    // Values come with two decimals here, from the fixtures' display format for x.
    EXPECT_EQ(SheetRow(r.sheet, RecordRow(1)), (Row{"1.50", "one"})) << version;
    EXPECT_EQ(SheetRow(r.sheet, RecordRow(2)), (Row{"-2.00", "two"})) << version;
    EXPECT_EQ(SheetRow(r.sheet, RecordRow(3)), (Row{"1000.25", "three"})) << version;
  }
}

TEST(StataFileTest, TextsOfAnOldFileAreDecodedToUtf8) {
  const ForeignReadResult r = Read(Fixture("latin1.dta"));
  ASSERT_EQ(r.status, ForeignStatus::Ok) << r.message;
  // Variable 2 of record 2 holds a non-ASCII name that must arrive as UTF-8.
  EXPECT_EQ(r.sheet.RecordCell(2, 2), "Bj\xc3\xb6rn");
}

TEST(SpssFileTest, TextsThatBreakTheDeclaredEncodingAreReadAsWindows1252) {
  const ForeignReadResult r = Read(Fixture("misdeclared.sav"));
  ASSERT_EQ(r.status, ForeignStatus::Ok) << r.message;
  // A text that is not valid under the declared encoding is read byte by byte as Windows-1252.
  EXPECT_EQ(SheetRow(r.sheet, RecordRow(2)), (Row{"Bj\xc3\xb6rn"}));
  // Texts that are valid are left unchanged.
  EXPECT_EQ(SheetRow(r.sheet, RecordRow(3)), (Row{"three"}));
}

// ---------------------------------------------------------------------------
// Files that cannot be read

TEST_F(ForeignFilesTest, DamagedOrMissingFilesGiveAMessageAndNoSheet) {
  // The fixtures are loaded as bytes so that they can be cut or patched below and written back
  // into the test folder.
  const std::string sav = ReadBytes(Fixture("survey.sav"));
  const std::string dta = ReadBytes(Fixture("survey.dta"));
  const std::string dta104 = ReadBytes(Fixture("dta104.dta"));
  struct Case {
    std::string name;
    std::string bytes;
    ForeignStatus status;
  };
  // A file cut at its end, one left with only its header, one of plain text, an empty file, a half
  // Stata file and a file of a single repeated byte. Each is expected to give Damaged.
  const std::vector<Case> cases = {
      {"cut.sav", sav.substr(0, sav.size() - 200), ForeignStatus::Damaged},
      {"header.sav", sav.substr(0, 300), ForeignStatus::Damaged},
      {"text.sav", "This is not an SPSS file at all.\r\n", ForeignStatus::Damaged},
      {"empty.dta", "", ForeignStatus::Damaged},
      {"cut.dta", dta.substr(0, dta.size() / 2), ForeignStatus::Damaged},
      {"garbage.por", std::string(2000, 'x'), ForeignStatus::Damaged},
      // Releases past the ones ReadStat knows, in the new and the old header.
      {"release.dta", std::string(dta).replace(dta.find("<release>118"), 12, "<release>121"), ForeignStatus::Unsupported},
      {"old.dta", std::string(1, '\x64') + dta104.substr(1), ForeignStatus::Unsupported},
  };
  for (const Case& c : cases) {
    // Each case is written into the test folder, and the name chosen for it decides which reader
    // DetectDataFileKind picks.
    const ForeignReadResult r = Read(Write(c.name, c.bytes));
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.message;
    EXPECT_EQ(r.title, "Error") << c.name;
    // rfind(…, 0) == 0 checks that the message starts with this sentence.
    if (c.status == ForeignStatus::Unsupported)
      EXPECT_EQ(r.message.rfind("This Stata file uses a version or feature of its format that Tarvelin cannot read.", 0), 0u)
          << c.name << ": " << r.message;
    // Every failure message ends by saying that the sheet on screen was left alone.
    EXPECT_NE(r.message.find("The current data were kept."), std::string::npos) << c.name << ": " << r.message;
    // A failed read carries an empty sheet, never a partial one.
    EXPECT_EQ(r.sheet.Variables(), 0) << c.name;
  }
  // A path that was never written gives CannotRead, which is distinct from Damaged and has its own
  // fixed message.
  const ForeignReadResult missing = Read(Path("nowhere.sav"));
  EXPECT_EQ(missing.status, ForeignStatus::CannotRead);
  EXPECT_EQ(missing.message,
            "The file could not be opened.  Please make sure it exists and that you are allowed to read it.  The current "
            "data were kept.");
}

TEST_F(ForeignFilesTest, AFileLargerThanTheMemoryLimitIsRefused) {
  ForeignReadOptions options;
  // 64 KiB is below what survey.sav needs, so the read must stop with TooLarge and not fail in
  // some other way.
  options.memoryLimit = 64 * 1024;
  const ForeignReadResult r = ReadStatisticsFile(Fixture("survey.sav"), DataFileKind::Spss, options);
  EXPECT_EQ(r.status, ForeignStatus::TooLarge);
  EXPECT_EQ(r.message, "This file holds more data than this computer's memory can take.  The current data were kept.");
  EXPECT_EQ(r.sheet.Variables(), 0);

  // A workbook whose shared-string table (two million strings in a few kilobytes
  // of archive) takes more memory than allowed, under a sheet of two cells.
  WorkbookSettings settings;
  // With names off, the sheet's two cells both become record 1.
  settings.namesInFirstRow = false;
  // With default options, the same workbook reads fine, so the refusal below comes only from the
  // limit.
  const ForeignReadResult whole = ReadWorkbookFile(Fixture("manystrings.xlsx"), DataFileKind::Xlsx, settings);
  ASSERT_EQ(whole.status, ForeignStatus::Ok) << whole.message;
  EXPECT_EQ(SheetRow(whole.sheet, RecordRow(1)), (Row{"a", "b"}));
  // 16 << 20 is 16 MiB. The shared-string table alone needs more than that, even though the sheet
  // uses two strings.
  options.memoryLimit = 16 << 20;
  const ForeignReadResult strings = ReadWorkbookFile(Fixture("manystrings.xlsx"), DataFileKind::Xlsx, settings, options);
  EXPECT_EQ(strings.status, ForeignStatus::TooLarge);
  EXPECT_EQ(strings.message, "This file holds more data than this computer's memory can take.  The current data were kept.");
  EXPECT_EQ(strings.sheet.Variables(), 0);
}

TEST_F(ForeignFilesTest, AFileRenamedKeepsItsKind) {
  // The copy has an extension no reader claims, so only the file's contents can make it Spss.
  fs::copy_file(Fixture("survey.sav"), Path("survey.dat"));
  EXPECT_EQ(DetectDataFileKind(Path("survey.dat")), DataFileKind::Spss);
  // Every fixture is told by its contents. The old version-104 header is recognised as Stata too.
  for (const auto& [file, kind] : std::vector<std::pair<std::string, DataFileKind>>{
           {"survey.zsav", DataFileKind::Spss}, {"survey.por", DataFileKind::SpssPortable}, {"survey.dta", DataFileKind::Stata},
           {"dta104.dta", DataFileKind::Stata}, {"survey.sas7bdat", DataFileKind::Sas}, {"survey.xpt", DataFileKind::SasTransport},
           {"book.xlsx", DataFileKind::Xlsx}, {"book.ods", DataFileKind::Ods}})
    EXPECT_EQ(DetectDataFileKind(Fixture(file)), kind) << file;
}

// ---------------------------------------------------------------------------
// Workbooks

ForeignReadResult ReadBook(const std::string& file, int sheet, bool names) {
  // Sheets are counted from 0 in the order ReadWorkbookSheets lists them.
  WorkbookSettings settings;
  settings.sheet = sheet;
  settings.namesInFirstRow = names;
  // The kind is detected from the fixture instead of being passed in, so detection of both
  // workbook kinds is covered as well.
  return ReadWorkbookFile(Fixture(file), DetectDataFileKind(Fixture(file)), settings);
}

TEST(WorkbookTest, AnXlsxSheetBecomesRecordsBelowItsNames) {
  // Sheet names come in workbook order, which is the order settings.sheet counts in.
  EXPECT_EQ(ReadWorkbookSheets(Fixture("book.xlsx"), DataFileKind::Xlsx).names, (std::vector<std::string>{"Survey", "Notes"}));
  const ForeignReadResult r = ReadBook("book.xlsx", 0, true);
  ASSERT_EQ(r.status, ForeignStatus::Ok) << r.message;
  const DataSheet& s = r.sheet;
  // The merged title and the empty row above the names are passed over; "2nd visit"
  // is merged over two columns.
  EXPECT_EQ(SheetRow(s, kNameRow),
            (Row{"id", "Monthly_", "name", "born", "visited_", "start", "total", "ok", "group", "V2nd_vis", "V2nd_v_2"}));
  // The label row keeps the full header text only for columns whose name was changed. Columns
  // whose names were kept have empty labels.
  EXPECT_EQ(SheetRow(s, kLabelRow), (Row{"", "Monthly income", "", "", "visited at", "", "", "", "", "2nd visit", "2nd visit"}));
  ASSERT_EQ(s.Records(), 4);
  // Numbers, dates, date-times, times of day, formulas' stored results, booleans
  // and a group label merged down over two records.
  EXPECT_EQ(SheetRow(s, RecordRow(1)),
            (Row{"1", "1234.5", "Anna", "2001-03-04", "2024-05-06 07:08:09", "13:05:00", "2", "1", "A", "10", "20"}));
  EXPECT_EQ(SheetRow(s, RecordRow(2)),
            (Row{"2", "0.1", "Bj\xc3\xb6rn", "1999-12-31", "2024-05-06 23:59:59", "00:00:00", "4", "0", "A", "11", "21"}));
  // An empty text cell stays empty, and a date early in 1900 must come out as the right day.
  EXPECT_EQ(SheetRow(s, RecordRow(3)),
            (Row{"3", "-3", "", "1900-03-01", "2024-01-01 00:00:00", "23:59:00", "6", "1", "B", "12", "22"}));
  // A tiny number shows in exponent form, and a date-time keeps its half second.
  EXPECT_EQ(SheetRow(s, RecordRow(4)),
            (Row{"4", "1E-07", "Zo\xc3\xab", "2024-02-29", "2024-12-31 12:00:00.5", "08:30:00", "8", "0", "B", "13", "23"}));
  // The renames are listed as (header text, grid name) pairs in column order.
  EXPECT_EQ(r.notes.renamed.front(), (std::pair<std::string, std::string>{"Monthly income", "Monthly_"}));

  const ForeignReadResult notes = ReadBook("book.xlsx", 1, false);
  ASSERT_EQ(notes.status, ForeignStatus::Ok);
  // Without a names row, the columns are named V1, V2 and so on.
  EXPECT_EQ(SheetRow(notes.sheet, kNameRow), (Row{"V1"}));
  EXPECT_EQ(SheetRow(notes.sheet, RecordRow(1)), (Row{"Collected by the fixture writer."}));
}

TEST(WorkbookTest, A1904WorkbookThatStartsAwayFromA1) {
  const ForeignReadResult r = ReadBook("shifted.xlsx", 0, true);
  ASSERT_EQ(r.status, ForeignStatus::Ok) << r.message;
  // A header that is a number gets a "V" prefix. A repeated header gets a "_2" suffix after being
  // cut.
  EXPECT_EQ(SheetRow(r.sheet, kNameRow), (Row{"weight_(", "V2019", "day", "weight_2", "at"}));
  EXPECT_EQ(SheetRow(r.sheet, RecordRow(1)), (Row{"70.25", "1", "2020-01-31", "3", "13:45:00"}));
  // Under the 1904 date system, day 1 is 1904-01-02, which shows that the epoch was switched.
  EXPECT_EQ(SheetRow(r.sheet, RecordRow(2)), (Row{"81.5", "2", "1904-01-02", "4", "00:00:30"}));
}

TEST(WorkbookTest, WriterQuirksOfTheXml) {
  const ForeignReadResult r = ReadBook("odd.xlsx", 0, true);
  ASSERT_EQ(r.status, ForeignStatus::Ok) << r.message;
  const DataSheet& s = r.sheet;
  // Columns with no header cell get V and their column number.
  EXPECT_EQ(SheetRow(s, kNameRow), (Row{"label", "value", "when", "V4", "V5"}));
  ASSERT_EQ(s.Records(), 4);
  // Runs joined without their phonetic hint; a number in exponent form; an ISO date.
  EXPECT_EQ(SheetRow(s, RecordRow(1)), (Row{"Bold and plain", "1.5E+20", "2024-02-29 10:30:00", "", ""}));
  // An empty row between records is kept as an all-empty record. It is not skipped the way
  // trailing repeated ODS rows are.
  EXPECT_EQ(SheetRow(s, RecordRow(2)), (Row{"", "", "", "", ""}));  // an empty row between records
  // Escaped line ends as blanks; an error value is empty; a formula's text result.
  EXPECT_EQ(SheetRow(s, RecordRow(3)), (Row{"line  break", "", "ab", "", ""}));
  // A long binary fraction as its plain text; a number with leading zeros.
  EXPECT_EQ(SheetRow(s, RecordRow(4)), (Row{"", "0.3", "", "", "7"}));
}

TEST(WorkbookTest, AnOdsTableWithRepeatsSpansAndTypes) {
  EXPECT_EQ(ReadWorkbookSheets(Fixture("book.ods"), DataFileKind::Ods).names, (std::vector<std::string>{"Cover", "Measures"}));
  // Sheet 1 is "Measures", the second name listed above.
  const ForeignReadResult r = ReadBook("book.ods", 1, true);
  ASSERT_EQ(r.status, ForeignStatus::Ok) << r.message;
  const DataSheet& s = r.sheet;
  EXPECT_EQ(SheetRow(s, kNameRow), (Row{"site", "reading", "taken", "share", "ok", "note"}));
  // A million repeated empty rows at the end are no records.
  ASSERT_EQ(s.Records(), 4);
  // The line break inside the note shows as blanks.
  EXPECT_EQ(SheetRow(s, RecordRow(1)), (Row{"North", "12.5", "2024-03-01", "0.25", "1", "two  blanks second line"}));
  EXPECT_EQ(SheetRow(s, RecordRow(2)), (Row{"North", "7", "2024-03-02 08:15:00", "-1.5", "0", "13:05:30"}));
  // Records 3 and 4 are identical, and both must be present.
  EXPECT_EQ(SheetRow(s, RecordRow(3)), (Row{"South", "3", "", "", "", ""}));
  EXPECT_EQ(SheetRow(s, RecordRow(4)), (Row{"South", "3", "", "", "", ""}));
}

// The progress bar follows the sheet's XML as it is read, also when the wanted
// sheet ends in the first chunk.
TEST(WorkbookTest, ReadingReportsItsProgress) {
  for (const auto& [file, sheet] : std::vector<std::pair<std::string, int>>{{"book.xlsx", 0}, {"book.ods", 1}}) {
    // Every (done, total) pair that the reader reports is collected by the callback below.
    std::vector<std::pair<long long, long long>> calls;
    ForeignReadOptions options;
    options.progress = [&calls](long long done, long long total) { calls.emplace_back(done, total); };
    WorkbookSettings settings;
    settings.sheet = sheet;
    const ForeignReadResult r = ReadWorkbookFile(Fixture(file), DetectDataFileKind(Fixture(file)), settings, options);
    ASSERT_EQ(r.status, ForeignStatus::Ok) << file;
    ASSERT_FALSE(calls.empty()) << file;
    // The amount done never goes backwards between calls.
    for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_LE(calls[i - 1].first, calls[i].first) << file;
    // Each call reports some progress, never more than the total.
    for (const auto& [done, total] : calls) EXPECT_TRUE(done > 0 && done <= total) << file;
  }
}

TEST(WorkbookTest, ThePreviewShowsTheTableAsItStartsAndGuessesTheNames) {
  const WorkbookPreview book = ReadWorkbookPreview(Fixture("book.xlsx"), DataFileKind::Xlsx, 0, 3);
  ASSERT_EQ(book.status, ForeignStatus::Ok);
  ASSERT_EQ(book.rows.size(), 3u);
  EXPECT_EQ(book.rows[0][1], "Monthly income");
  EXPECT_EQ(book.rows[2][2], "Bj\xc3\xb6rn");
  EXPECT_TRUE(book.namesGuess);
  // Without a row count, the preview of the one-cell Notes sheet has a single row.
  const WorkbookPreview notes = ReadWorkbookPreview(Fixture("book.xlsx"), DataFileKind::Xlsx, 1);
  EXPECT_FALSE(notes.namesGuess);
  // Preview text ends each row with "\r\n".
  EXPECT_EQ(WorkbookPreviewText(notes), "Collected by the fixture writer.\r\n");
}

TEST(WorkbookTest, TheNamesGuess) {
  struct Case {
    std::vector<Row> rows;
    bool names;
  };
  // A first row counts as names when it is text above rows holding numbers, dates or times. Rows
  // that are all text, a numeric first row, the single row "1", "2", "day" and a lone row are all
  // expected to give false. The row "weight", "2019", "day" still counts as names.
  const std::vector<Case> cases = {
      {{{"id", "age"}, {"1", "34"}, {"2", "27"}}, true},
      {{{"1", "2"}, {"3", "4"}}, false},
      {{{"name", "city"}, {"Anna", "Oslo"}}, false},
      {{{"weight", "2019", "day"}, {"70", "1", "2024-01-01"}}, true},
      {{{"1", "2", "day"}, {"70", "1", "2024-01-01"}}, false},
      {{{"when"}, {"13:05:00"}}, true},
      {{{"id", "age"}}, false},
  };
  // The first cell of each case names it when the check fails.
  for (const Case& c : cases) EXPECT_EQ(WorkbookNamesGuess(c.rows), c.names) << c.rows[0][0];
}

TEST_F(ForeignFilesTest, DamagedWorkbooksGiveAMessage) {
  const std::string xlsx = ReadBytes(Fixture("book.xlsx"));
  // Half a zip archive already fails at the step that lists its sheets.
  EXPECT_EQ(ReadWorkbookSheets(Write("cut.xlsx", xlsx.substr(0, xlsx.size() / 2)), DataFileKind::Xlsx).status,
            ForeignStatus::Damaged);
  // {} gives default WorkbookSettings.
  const ForeignReadResult r = ReadWorkbookFile(Write("text.xlsx", "not a zip"), DataFileKind::Xlsx, {});
  EXPECT_EQ(r.status, ForeignStatus::Damaged);
  EXPECT_EQ(r.message,
            "This file could not be read as an Excel data file: it is damaged or of another kind.  The current data were "
            "kept.");
  // A sheet past the last one.
  WorkbookSettings settings;
  // book.ods has two sheets, so index 5 gives NoData and not Damaged.
  settings.sheet = 5;
  EXPECT_EQ(ReadWorkbookFile(Fixture("book.ods"), DataFileKind::Ods, settings).status, ForeignStatus::NoData);
}

// ---------------------------------------------------------------------------
// Writing SPSS and Stata files

ForeignReadResult SaveAndRead(const DataSheet& sheet, const std::string& path, DataFileKind kind, ImportNotes* notes = nullptr) {
  // Saves, then reads back with the same kind instead of detecting it, so only the writer and the
  // reader meet here.
  const StatisticsWriteResult w = SaveStatisticsFile(sheet, path, kind);
  // EXPECT and not ASSERT: a failed save still goes on to the read, whose status the caller
  // checks.
  EXPECT_TRUE(w.ok) << path;
  // Notes are copied only for callers that pass a place for them.
  if (notes) *notes = w.notes;
  return ReadStatisticsFile(path, kind);
}

TEST_F(ForeignFilesTest, TheSurveyComesBackFromSpssAsItWent) {
  const ForeignReadResult original = Read(Fixture("survey.sav"));
  ASSERT_EQ(original.status, ForeignStatus::Ok);
  ImportNotes notes;
  // The sheet read from survey.sav is written back as SPSS, so every header field has a place in
  // the new file.
  const ForeignReadResult back = SaveAndRead(original.sheet, Path("back.sav"), DataFileKind::Spss, &notes);
  ASSERT_EQ(back.status, ForeignStatus::Ok) << back.message;
  // An empty ImportNotes means nothing was renamed, dropped or lost.
  EXPECT_TRUE(notes.Empty()) << notes.Text();
  // Rows 0 to LastRow cover every header row and every record.
  for (int row = 0; row <= original.sheet.LastRow(); ++row)
    EXPECT_EQ(SheetRow(back.sheet, row), SheetRow(original.sheet, row)) << "row " << row;
}

TEST_F(ForeignFilesTest, TheSurveyComesBackFromStataWithoutItsMissingValueDefinitions) {
  const ForeignReadResult original = Read(Fixture("survey.sav"));
  ASSERT_EQ(original.status, ForeignStatus::Ok);
  ImportNotes notes;
  const ForeignReadResult back = SaveAndRead(original.sheet, Path("back.dta"), DataFileKind::Stata, &notes);
  ASSERT_EQ(back.status, ForeignStatus::Ok) << back.message;
  // Stata files hold no missing-value definitions, so each variable that had one is named.
  EXPECT_EQ(notes.Text(), "The missing values of sex, income, score, name, q1, q2 could not all be kept.");
  // Only the rows Stata keeps are compared. The missing-value row is checked separately below.
  for (int row : {kLabelRow, kFirstValueLabelRow, kFirstValueLabelRow + 7, kNameRow})
    EXPECT_EQ(SheetRow(back.sheet, row), SheetRow(original.sheet, row)) << "row " << row;
  for (int record = 1; record <= 6; ++record)
    EXPECT_EQ(SheetRow(back.sheet, RecordRow(record)), SheetRow(original.sheet, RecordRow(record))) << "record " << record;
  // Sex's definition "9||||||" is gone in the Stata file.
  EXPECT_EQ(back.sheet.Cell(2, kMissingValueRow), "");
}

TEST_F(ForeignFilesTest, GridSheetsAreMadeValidForTheFormats) {
  // Each entry gives a name, four record values and the missing-value field.
  DataSheet sheet = MakeSheet({
      {"2nd", {"1", "2.50", "", "NA"}, "NA||||||"},  // a missing text in a number column
      {"all", {"a", "bb", "", "ccc"}, "bb||||||"},
      {"a b", {"2024-02-29", "1999-12-31", "", ""}, ""},
      {"x", {"2024-02-29 13:05:00", "", "", ""}, ""},
      {"X", {"13:05:00", "25:00:00.5", "", ""}, ""},
      {"score", {"1", "5", "9", "-3"}, "9|||||100|"},
      {"both", {"1", "5", "9", "-3"}, "||||0|100|"},
      {"w", {"1.5", "2", "2.5", ""}, "|||||2|"},
  });
  // A label and value labels are set by hand, so they can be checked after the round trip.
  sheet.SetCell(1, kLabelRow, "Second visit");
  sheet.SetCell(1, kFirstValueLabelRow, "1=one");
  sheet.SetCell(1, kFirstValueLabelRow + 1, "2.5=two and a half");
  sheet.SetCell(2, kFirstValueLabelRow, "a=Alpha");

  ImportNotes notes;
  const ForeignReadResult sav = SaveAndRead(sheet, Path("grid.sav"), DataFileKind::Spss, &notes);
  ASSERT_EQ(sav.status, ForeignStatus::Ok) << sav.message;
  // "2nd" gets a lower-case "v" here. "all" is renamed only for SPSS, whose reserved word it is.
  // "X" becomes X_2 because "x" is already taken whatever the letter case.
  EXPECT_EQ(notes.renamed, (std::vector<std::pair<std::string, std::string>>{{"2nd", "v2nd"}, {"all", "all_"}, {"a b", "a_b"}, {"X", "X_2"}}));
  EXPECT_EQ(notes.missingNotKept, (std::vector<std::string>{"both"}));
  const DataSheet& s = sav.sheet;
  EXPECT_EQ(SheetRow(s, kNameRow), (Row{"v2nd", "all_", "a_b", "x", "X_2", "score", "both", "w"}));
  EXPECT_EQ(s.Label(1), "Second visit");
  // "NA" was missing: it goes as a system-missing value and the column stays numeric.
  EXPECT_EQ(SheetRow(s, RecordRow(4)), (Row{"", "ccc", "", "", "", "-3", "-3", ""}));
  // "2.50" comes back as "2.5", and a duration over 24 hours keeps its fraction.
  EXPECT_EQ(SheetRow(s, RecordRow(2)), (Row{"2.5", "bb", "1999-12-31", "", "25:00:00.5", "5", "5", "2"}));
  EXPECT_EQ(SheetRow(s, RecordRow(1)), (Row{"1", "a", "2024-02-29", "2024-02-29 13:05:00", "13:05:00", "1", "1", "1.5"}));
  EXPECT_EQ(s.Cell(1, kFirstValueLabelRow), "1=one");
  EXPECT_EQ(s.Cell(1, kFirstValueLabelRow + 1), "2.5=two and a half");
  EXPECT_EQ(s.Cell(2, kFirstValueLabelRow), "a=Alpha");
  // A missing text value of a string variable is kept as it is.
  EXPECT_EQ(s.Cell(2, kMissingValueRow), "bb||||||");
  // "> 100" and 9 over whole numbers: 101 THRU HI and 9.
  EXPECT_EQ(s.Cell(6, kMissingValueRow), "9|101||||101|");
  // "< 0" is LO THRU -1; "> 100" had no place left.
  EXPECT_EQ(s.Cell(7, kMissingValueRow), "-1||||-1||");
  // Over fractions "> 2" starts at the double after 2, which reads as "> 2" again.
  EXPECT_EQ(s.Cell(8, kMissingValueRow), "|||||2|");
  // Above 2 starts at the next double after 2, so 2 itself is not missing.
  EXPECT_FALSE(IsMissingValue(s, "2", 8));
  EXPECT_TRUE(IsMissingValue(s, "2.5", 8));

  // The same notes object is reused: SaveAndRead assigns it anew, so the Stata save's notes
  // replace the SPSS ones.
  const ForeignReadResult dta = SaveAndRead(sheet, Path("grid.dta"), DataFileKind::Stata, &notes);
  ASSERT_EQ(dta.status, ForeignStatus::Ok) << dta.message;
  // "all" keeps its name in Stata.
  EXPECT_EQ(SheetRow(dta.sheet, kNameRow), (Row{"v2nd", "all", "a_b", "x", "X_2", "score", "both", "w"}));
  // Dates and date-times come back; a time of day stays text; no text value labels.
  EXPECT_EQ(SheetRow(dta.sheet, RecordRow(1)), (Row{"1", "a", "2024-02-29", "2024-02-29 13:05:00", "13:05:00", "1", "1", "1.5"}));
  // Stata value labels are numeric only, so "a=Alpha" is lost.
  EXPECT_EQ(dta.sheet.Cell(2, kFirstValueLabelRow), "");
  // Every variable with any missing definition is named, because Stata keeps none of them.
  EXPECT_EQ(notes.missingNotKept, (std::vector<std::string>{"all", "score", "both", "w"}));
}

TEST_F(ForeignFilesTest, StataSpecialMissingTextsGoBackAsSpecialMissingValues) {
  const ForeignReadResult original = Read(Fixture("survey.dta"));
  ASSERT_EQ(original.status, ForeignStatus::Ok);
  const ForeignReadResult back = SaveAndRead(original.sheet, Path("back.dta"), DataFileKind::Stata);
  ASSERT_EQ(back.status, ForeignStatus::Ok);
  // The cell text ".a" is written as the Stata special missing value, so it comes back as ".a" and
  // not as text or as empty.
  EXPECT_EQ(back.sheet.RecordCell(3, 3), ".a");
  EXPECT_EQ(back.sheet.Cell(3, kMissingValueRow), ".a||||||");
  EXPECT_EQ(back.sheet.Cell(3, kFirstValueLabelRow), ".a=Refused");
}

TEST_F(ForeignFilesTest, AFailedSaveLeavesTheOldFile) {
  const ForeignReadResult original = Read(Fixture("survey.sav"));
  // A folder that does not exist makes the save fail.
  EXPECT_FALSE(SaveStatisticsFile(original.sheet, Path("no/such/folder/x.sav"), DataFileKind::Spss).ok);
  const std::string target = Write("old.sav", "old bytes");
  // The target is made read-only, so replacing it fails.
  fs::permissions(target, fs::perms::owner_read);
  EXPECT_FALSE(SaveStatisticsFile(original.sheet, target, DataFileKind::Spss).ok);
  // Full rights are restored before the file is read back.
  fs::permissions(target, fs::perms::owner_all);
  // The failed save must not have touched the existing file.
  EXPECT_EQ(ReadBytes(target), "old bytes");
}

// ReadStat's own command-line tool, where installed, reads the written files: the
// values it lists are the sheet's.
TEST_F(ForeignFilesTest, ReadStatsToolReadsTheWrittenFiles) {
  // The test is skipped, not failed, on machines without the tool.
  if (!fs::exists("/usr/bin/readstat")) GTEST_SKIP() << "readstat is not installed";
  // Record 2 of w is empty, so it checks how a missing number is written.
  const DataSheet sheet = MakeSheet({{"id", {"1", "2"}, ""}, {"name", {"Anna", "Bj\xc3\xb6rn"}, ""}, {"w", {"1.5", ""}, ""}});
  for (const auto& [file, kind] : std::vector<std::pair<std::string, DataFileKind>>{{"tool.sav", DataFileKind::Spss},
                                                                                     {"tool.dta", DataFileKind::Stata}}) {
    ASSERT_TRUE(SaveStatisticsFile(sheet, Path(file), kind).ok);
    // The output file "-" sends the CSV to standard output. Standard error is dropped, and the
    // path is single-quoted for the shell.
    const std::string command = "/usr/bin/readstat '" + Path(file) + "' - 2>/dev/null";
    // The pipe reads the tool's output as it runs.
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string csv;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) csv += buffer;
    // pclose returns the tool's exit status, which must be 0.
    EXPECT_EQ(pclose(pipe), 0) << file;
    // The tool prints numbers with six decimals and missing numbers as empty fields.
    EXPECT_EQ(csv,
              "\"id\",\"name\",\"w\"\n"
              "1.000000,\"Anna\",1.500000\n"
              "2.000000,\"Bj\xc3\xb6rn\",\n")
        << file;
  }
}

}  // namespace
}  // namespace tarvelin
