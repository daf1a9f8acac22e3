// How other programs' variables become grid variables: names under the grid's
// rules, value texts under display formats, missing-value definitions, the notes,
// and the kind of a file told by its first bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/datasheet/DataFileKind.h"
#include "core/datasheet/ForeignVariables.h"

namespace tarvelin {
namespace {

// One GridNames object takes a file's names in column order, so each name is checked against all
// earlier ones.
TEST(GridNamesTest, NamesFollowTheGridsRulesAndChangesAreListed) {
  struct Case {
    std::string original;
    std::string name;
  };
  // One file's variables in column order: later names meet the earlier ones.
  const std::vector<Case> cases = {
      {"id", "id"},
      {"household_size_2019", "househol"},
      {"household_size_2020", "househ_2"},
      {"HOUSEHOL", "HOUSEH_3"},          // taken whatever the letter case
      {"2nd visit", "V2nd_vis"},         // a digit first, a blank inside
      {" a,b ", "ab"},                   // blanks around, a comma
      {"", "V7"},                        // no name at all: column 7
      {"tab\there", "tab_here"},
      {"Gr\xc3\xb6\xc3\x9f" "enverh\xc3\xa4ltnis", "Gr\xc3\xb6\xc3\x9f" "enve"},  // 8 characters, not bytes
      {"x", "x"},
      {"X", "X_2"},
  };
  // Add takes the original name and the 1-based column number. The column number is what the
  // fallback "V7" is built from.
  GridNames names;
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(names.Add(cases[i].original, static_cast<int>(i) + 1), cases[i].name) << cases[i].original;
  // Only the changed names are listed, in the order they were added. The tab shows as a blank in
  // the listing. "id", "x" and the empty name are absent.
  const std::vector<std::pair<std::string, std::string>> renamed = {
      {"household_size_2019", "househol"}, {"household_size_2020", "househ_2"}, {"HOUSEHOL", "HOUSEH_3"},
      {"2nd visit", "V2nd_vis"},           {" a,b ", "ab"},                     {"tab here", "tab_here"},
      {"Gr\xc3\xb6\xc3\x9f" "enverh\xc3\xa4ltnis", "Gr\xc3\xb6\xc3\x9f" "enve"},
      {"X", "X_2"}};
  EXPECT_EQ(names.Renamed(), renamed);
}

// One case: the format family and format text, a raw value, and the text the grid should show.
struct FormatCase {
  FormatFamily family;
  std::string format;
  double value;
  std::string text;
};

// Test names carry the format and the value.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.format << " " << c.value; }

// Runs one body over every format case listed in INSTANTIATE_TEST_SUITE_P below.
class ValueTextTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ValueTextTest, ValuesAreWrittenAsTheirFormatShowsThem) {
  const FormatCase& c = GetParam();
  // The format text is classified first; ValueText then formats by that class.
  EXPECT_EQ(ValueText(c.value, ClassifyFormat(c.family, c.format)), c.text) << c.format << " " << c.value;
}

// Seconds in a day, the unit SPSS dates count in.
constexpr double kSpssDay = 86400.0;
// SPSS counts seconds from 14 October 1582: 141428 days before 1970.
constexpr double kSpss1970 = 141428 * kSpssDay;

// Worked values: 19782 days after 1970-01-01 is 2024-02-29, because 2024-01-01 is day 19723 and 59
// days are added. Stata %tm 770 is 64 × 12 + 2, which gives March 2024. %tq 257 is 64 × 4 + 1,
// which gives the second quarter of 2024. SAS YEAR4. on day 366 shows the full date 1961-01-01,
// since 1960 has 366 days. Formats with no calendar meaning, such as %tw, WKDAY3 and "$12.", give
// the plain number.
INSTANTIATE_TEST_SUITE_P(
    Formats, ValueTextTest,
    ::testing::Values(
        // Numbers: padded to the format's decimals, never cut.
        FormatCase{FormatFamily::Spss, "F8.2", 1234.5, "1234.50"}, FormatCase{FormatFamily::Spss, "F8.2", 0.125, "0.125"},
        FormatCase{FormatFamily::Spss, "F8.0", 2.5, "2.5"}, FormatCase{FormatFamily::Spss, "F8.2", -0.5, "-0.50"},
        FormatCase{FormatFamily::Spss, "F8.2", 7, "7.00"}, FormatCase{FormatFamily::Spss, "F8.2", 1e20, "1E+20"},
        FormatCase{FormatFamily::Spss, "F8.2", 1e-7, "1E-07"}, FormatCase{FormatFamily::Spss, "COMMA10.2", 3, "3.00"},
        FormatCase{FormatFamily::Spss, "E10.3", 3, "3"}, FormatCase{FormatFamily::Spss, "F8.2", -0.0, "0.00"},
        FormatCase{FormatFamily::Spss, "F8.2", 0.1, "0.10"},
        FormatCase{FormatFamily::Spss, "F8.2", std::numeric_limits<double>::quiet_NaN(), ""},
        FormatCase{FormatFamily::Spss, "F8.2", std::numeric_limits<double>::infinity(), ""},
        // SPSS dates and times.
        FormatCase{FormatFamily::Spss, "DATE11", kSpss1970 + 19782 * kSpssDay, "2024-02-29"},
        FormatCase{FormatFamily::Spss, "ADATE10", kSpss1970 + 19782 * kSpssDay + 3600, "2024-02-29"},
        FormatCase{FormatFamily::Spss, "DATE11", kSpssDay, "1582-10-15"},
        FormatCase{FormatFamily::Spss, "DATETIME20", 13808128089, "2020-05-06 07:08:09"},
        FormatCase{FormatFamily::Spss, "DATETIME23.2", 13919379200.5, "2023-11-14 22:13:20.5"},
        FormatCase{FormatFamily::Spss, "YMDHMS19", kSpss1970, "1970-01-01 00:00:00"},
        FormatCase{FormatFamily::Spss, "TIME8", 5400, "01:30:00"},
        FormatCase{FormatFamily::Spss, "TIME11.2", 3600.25, "01:00:00.25"},
        FormatCase{FormatFamily::Spss, "DTIME9", 90000, "25:00:00"}, FormatCase{FormatFamily::Spss, "TIME8", -60, "-00:01:00"},
        FormatCase{FormatFamily::Spss, "DATE11", 1e15, "1E+15"},  // beyond the calendar: the number
        FormatCase{FormatFamily::Spss, "WKDAY3", 2, "2"}, FormatCase{FormatFamily::Spss, "MONTH3", 12, "12"},
        // Stata.
        FormatCase{FormatFamily::Stata, "%9.2f", 1.5, "1.50"}, FormatCase{FormatFamily::Stata, "%9.0g", 1.5, "1.5"},
        FormatCase{FormatFamily::Stata, "%10.3fc", 2, "2.000"}, FormatCase{FormatFamily::Stata, "%-9.2f", 2, "2.00"},
        FormatCase{FormatFamily::Stata, "%10.2e", 2, "2"}, FormatCase{FormatFamily::Stata, "%td", 15038, "2001-03-04"},
        FormatCase{FormatFamily::Stata, "%tdCCYY-NN-DD", -137774, "1582-10-15"},
        FormatCase{FormatFamily::Stata, "%d", 0, "1960-01-01"},
        FormatCase{FormatFamily::Stata, "%tc", 1904368089000, "2020-05-06 07:08:09"},
        FormatCase{FormatFamily::Stata, "%tC", 2015619200500, "2023-11-14 22:13:20.5"},
        FormatCase{FormatFamily::Stata, "%tm", 0, "1960-01"}, FormatCase{FormatFamily::Stata, "%tm", 770, "2024-03"},
        FormatCase{FormatFamily::Stata, "%tm", -1, "1959-12"}, FormatCase{FormatFamily::Stata, "%tq", 257, "2024-Q2"},
        FormatCase{FormatFamily::Stata, "%tq", -1, "1959-Q4"}, FormatCase{FormatFamily::Stata, "%tw", 5, "5"},
        // SAS.
        FormatCase{FormatFamily::Sas, "DATE9.", 15038, "2001-03-04"}, FormatCase{FormatFamily::Sas, "MMDDYY10.", 0, "1960-01-01"},
        FormatCase{FormatFamily::Sas, "E8601DA10.", -1, "1959-12-31"}, FormatCase{FormatFamily::Sas, "YEAR4.", 366, "1961-01-01"},
        FormatCase{FormatFamily::Sas, "DATETIME20.", 1904368089, "2020-05-06 07:08:09"},
        FormatCase{FormatFamily::Sas, "E8601DT19.", 0.5, "1960-01-01 00:00:00.5"},
        FormatCase{FormatFamily::Sas, "TIME8.", 5400, "01:30:00"}, FormatCase{FormatFamily::Sas, "HHMM5.", 60, "00:01:00"},
        FormatCase{FormatFamily::Sas, "10.2", 99, "99.00"}, FormatCase{FormatFamily::Sas, "COMMA10.2", 5, "5.00"},
        FormatCase{FormatFamily::Sas, "DOLLAR8.2", 5, "5.00"}, FormatCase{FormatFamily::Sas, "BEST12.", 0.1, "0.1"},
        FormatCase{FormatFamily::Sas, "$12.", 3, "3"}));

TEST(MomentTextTest, TheCalendarRunsFromYearOneToYear9999) {
  // The buffer has room for the longest text that MomentText writes.
  char out[kValueTextMax];
  // MomentText counts milliseconds from 1970-01-01, so a day is 86,400,000 of them.
  constexpr long long kDay = 86400000;
  // -719162 days before 1970 is the first day of year 1.
  EXPECT_EQ(std::string(out, MomentText(-719162 * kDay, ValueKind::Date, out)), "0001-01-01");
  // 2932896 days plus a day less one millisecond is the last moment of 9999.
  EXPECT_EQ(std::string(out, MomentText(2932896 * kDay + kDay - 1, ValueKind::DateTime, out)), "9999-12-31 23:59:59.999");
  // One day earlier or later is outside the range. Then nothing is written and the length returned
  // is 0.
  EXPECT_EQ(MomentText(-719163 * kDay, ValueKind::Date, out), 0u);
  EXPECT_EQ(MomentText(2932897 * kDay, ValueKind::DateTime, out), 0u);
}

TEST(CellSafeTextTest, ControlCharactersBecomeBlanksAndOtherBytesAreReadAsWindows1252) {
  // CR and LF each become a blank, so "\r\n" gives two blanks. A tab gives one blank.
  EXPECT_EQ(CellSafeText("a\r\nb\tc"), "a  b c");
  EXPECT_EQ(CellSafeText("Bj\xf6rn"), "Bj\xc3\xb6rn");
  // Valid UTF-8 passes through unchanged.
  EXPECT_EQ(CellSafeText("Zo\xc3\xab"), "Zo\xc3\xab");
}

// The file's definition, the evidence of where the data lie, the expected grid fields, and whether
// the definition could be kept exactly.
struct MissingCase {
  const char* what;
  std::string format;
  FileMissingValues file;
  RangeEvidence evidence;
  std::array<std::string, 4> discrete;
  std::string lessThan;
  std::string greaterThan;
  bool kept;
};

// kInf marks an open end: -kInf for LO and kInf for HI.
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(GridMissingValuesTest, FileDefinitionsBecomeTheGridsFields) {
  // "both" has data below and above the range, with 5 and 6 inside it. "crowded" has five values
  // inside, more than the four discrete slots.
  RangeEvidence both;
  both.below = both.above = true;
  both.inside = {5, 6};
  RangeEvidence crowded = both;
  crowded.inside = {1, 2, 3, 4, 5};
  RangeEvidence above;
  above.above = true;
  // In the "inside" case, the values found inside the range are listed as discrete values, but
  // kept is false. The crowded case lists nothing. A range with no data above it is widened to x
  // THRU HI. One with data only above it becomes LO THRU its upper end.
  const std::vector<MissingCase> cases = {
      {"discrete values as the cells show them", "F8.2", {{9, 99}, false, 0, 0}, {}, {"9.00", "99.00", "", ""}, "", "", true},
      {"LO THRU x", "F8.2", {{}, true, -kInf, -1}, {}, {"-1.00", "", "", ""}, "-1.00", "", true},
      {"the lowest double is LO", "F8.0", {{}, true, -std::numeric_limits<double>::max(), 0}, {}, {"0", "", "", ""}, "0", "", true},
      {"x THRU HI and a value", "F8.0", {{0}, true, 90, kInf}, {}, {"0", "90", "", ""}, "", "90", true},
      {"a range with nothing above it", "F8.0", {{}, true, 97, 99}, {}, {"97", "", "", ""}, "", "97", true},
      {"a range with nothing below it", "F8.0", {{}, true, -9, -1}, above, {"-1", "", "", ""}, "-1", "", true},
      {"a range inside the data", "F8.0", {{}, true, 5, 7}, both, {"5", "6", "", ""}, "", "", false},
      {"a range inside the data with many values", "F8.0", {{}, true, 1, 7}, crowded, {"", "", "", ""}, "", "", false},
      {"three values and LO THRU x", "F8.0", {{7, 8, 9}, true, -kInf, 0}, {}, {"7", "8", "9", "0"}, "0", "", true},
  };
  for (const MissingCase& c : cases) {
    // kept starts as the opposite of the expected result, so a case passes only if
    // GridMissingValues writes the flag.
    bool kept = !c.kept;
    const MissingValues m = GridMissingValues(c.file, ClassifyFormat(FormatFamily::Spss, c.format), c.evidence, &kept);
    EXPECT_EQ(m.discrete, c.discrete) << c.what;
    EXPECT_EQ(m.lessThan, c.lessThan) << c.what;
    EXPECT_EQ(m.greaterThan, c.greaterThan) << c.what;
    EXPECT_EQ(kept, c.kept) << c.what;
  }
}

TEST(RangeEvidenceTest, ValuesAreSortedBelowInsideAndAbove) {
  RangeEvidence e;
  // See(value, low, high) records 1 as below and 9 as above. Values inside the range are listed
  // once each, so the second 5 adds nothing.
  for (double v : {1.0, 5.0, 5.0, 6.0, 9.0}) e.See(v, 4, 8);
  EXPECT_TRUE(e.below);
  EXPECT_TRUE(e.above);
  EXPECT_EQ(e.inside, (std::vector<double>{5, 6}));
}

TEST(ImportNotesTest, OneLineSaysWhatChanged) {
  ImportNotes notes;
  // With nothing to report, the text is empty.
  EXPECT_EQ(notes.Text(), "");
  notes.renamed = {{"household_size", "househol"}, {"2nd", "V2nd"}};
  notes.labelsDropped = {"rating"};
  notes.missingNotKept = {"score", "q2"};
  notes.cut = {"Something else."};
  // The parts are joined with two blanks, in the order renames, dropped labels, missing values,
  // then other notes.
  EXPECT_EQ(notes.Text(),
            "Renamed to fit the grid's names: household_size to househol, 2nd to V2nd.  Only the first eight value "
            "labels were kept for rating.  The missing values of score, q2 could not all be kept.  Something else.");
}

TEST(DataFileKindTest, FilesAreToldByTheirFirstBytesBeforeTheirNames) {
  struct Case {
    std::string head;
    std::string name;
    DataFileKind kind;
  };
  // The length is given explicitly so that the embedded zero bytes stay part of the header.
  const std::string sas("\0\0\0\0\0\0\0\0\0\0\0\0\xC2\xEA\x81\x60\xB3\x14\x11\xCF\xBD\x92\x08\x00\x09\xC7\x31\x8C\x18\x1F\x10\x11", 32);
  // The portable signature comes after a 466-byte prefix.
  const std::string portable = std::string(466, '0') + "SPSSPORT";
  // The contents decide the kind before the name does. An unrecognised head named ".sav" is still
  // Spss. An empty head falls back on the extension, whatever its letter case. Anything else is
  // Gridwell.
  const std::vector<Case> cases = {
      {"$FL2@(#) IBM SPSS", "data.bin", DataFileKind::Spss},
      {"$FL3@(#) IBM SPSS", "a.zsav", DataFileKind::Spss},
      {"<stata_dta><header>", "a.txt", DataFileKind::Stata},
      {std::string("\x72\x02\x01\x00", 4), "old", DataFileKind::Stata},
      {sas + "rest", "a.dat", DataFileKind::Sas},
      {"HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!", "a", DataFileKind::SasTransport},
      {portable, "a", DataFileKind::SpssPortable},
      {std::string("PK\x03\x04", 4) + std::string(26, '\0') + "mimetypeapplication/vnd.oasis.opendocument.spreadsheet", "a.zip",
       DataFileKind::Ods},
      {std::string("PK\x03\x04", 4) + "[Content_Types].xml", "book.XLSX", DataFileKind::Xlsx},
      {"100 10 Morvane data", "data.sav", DataFileKind::Spss},  // a damaged .sav is still read as one
      {"100 10 Morvane data", "data.gwd", DataFileKind::Gridwell},
      {"", "survey.DTA", DataFileKind::Stata},
      {"", "x.xpt", DataFileKind::SasTransport},
      {"anything", "x.txt", DataFileKind::Gridwell},
  };
  // DataFileKindOf takes the file's first bytes and its name. Each failure is reported with the
  // case's name.
  for (const Case& c : cases) EXPECT_EQ(DataFileKindOf(c.head, c.name), c.kind) << c.name;
}

}  // namespace
}  // namespace tarvelin
