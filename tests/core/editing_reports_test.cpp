// Find and Replace, the format dialog's boxes and stored rows, the data dictionary,
// the split data file and the List Variables report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/datasheet/DataFile.h"
#include "core/datasheet/DataSheet.h"
#include "core/editing/ColumnEdit.h"
#include "core/editing/DataDictionary.h"
#include "core/editing/FindReplace.h"
#include "core/editing/ListVariables.h"
#include "core/editing/SplitData.h"
#include "core/editing/VariableFormatBoxes.h"
#include "core/output/OutputBuffers.h"
#include "core/procedures/ListVariablesProcedure.h"
#include "core/procedures/RegressionResults.h"
#include "support/ReportLines.h"

namespace tarvelin {
namespace {

using Cells = std::vector<std::string>;

// The record count is the longest column. Shorter columns leave their later records as the sheet
// was built, and every variable is named V1, V2 and so on.
DataSheet Sheet(const std::vector<Cells>& columns) {
  std::size_t records = 0;
  for (const Cells& c : columns) records = std::max(records, c.size());
  DataSheet sheet(static_cast<int>(records), static_cast<int>(columns.size()));
  for (std::size_t j = 0; j < columns.size(); ++j) {
    sheet.SetCell(static_cast<int>(j + 1), kNameRow, "V" + std::to_string(j + 1));
    for (std::size_t k = 0; k < columns[j].size(); ++k)
      sheet.SetCell(static_cast<int>(j + 1), RecordRow(static_cast<int>(k + 1)), columns[j][k]);
  }
  return sheet;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The folder name carries the process id, so concurrent test runs do not share files;
// create_directories succeeds when the folder already exists.
std::filesystem::path TempFile(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("tarvelin_editing_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

// ---------------------------------------------------------------------------
// Find and Replace

// Find steps through the records that match, from a record on; the comparison
// without case (Unicode case folding) is the windows' and is tested there.
TEST(FindTest, StepsThroughMatches) {
  // Variable 1 holds Male, x, FEMALE, male. The matcher compares case-sensitively, so only records
  // 1 and 4 contain "ale".
  const DataSheet sheet = Sheet({{"Male", "x", "FEMALE", "male"}, {"male", "male", "male", "male"}});
  const CellMatch holdsMale = [](std::string_view cell) { return cell.find("ale") != std::string_view::npos; };
  std::vector<int> found;
  // Each search resumes one past the last hit until FindNextMatch returns nullopt.
  for (int from = 1;;) {
    const auto k = FindNextMatch(sheet, 1, from, holdsMale);
    if (!k) break;
    found.push_back(*k);
    from = *k + 1;
  }
  EXPECT_EQ(found, (std::vector<int>{1, 4}));
  EXPECT_EQ(FindNextMatch(sheet, 1, 1, [](std::string_view) { return false; }), std::nullopt);
  // Record 5 is past the four records, and variable 9 is past the two variables; both give nullopt
  // rather than an error.
  EXPECT_EQ(FindNextMatch(sheet, 1, 5, holdsMale), std::nullopt);
  EXPECT_EQ(FindNextMatch(sheet, 9, 1, holdsMale), std::nullopt);
}

TEST(ReplaceTest, CellRules) {
  struct Case {
    const char* cell;
    const char* find;
    const char* replacement;
    const char* expected;
  };
  // Matching is case-sensitive and left to right without overlap: "aaa" with "aa" gives "ba". An
  // empty search text matches only an empty cell. A replacement that contains the search text is
  // not scanned again, so "abab" becomes "abababab".
  const Case cases[] = {
      {"male", "male", "1", "1"},     {"female", "male", "1", "fe1"}, {"Male", "male", "1", "Male"},
      {"aaa", "aa", "b", "ba"},       {"", "", "0", "0"},             {"x", "", "0", "x"},
      {"", "a", "0", ""},             {"a-a", "a", "", "-"},          {"abab", "ab", "abab", "abababab"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceInCell(c.cell, c.find, c.replacement), c.expected) << c.cell;
}

TEST(ReplaceTest, TouchesOneVariableAndUndoIsOneStep) {
  DataSheet sheet = Sheet({{"male", "", "female", "Male"}, {"male", "male", "", "male"}});
  const Cells other = ColumnRecords(sheet, 2).Strings();
  const Cells original = ColumnRecords(sheet, 1).Strings();
  // ReplaceInVariable returns an optional edit, dereferenced here because a match exists.
  // ApplyColumnEdit returns the edit that undoes it.
  const ColumnEdit undo1 = ApplyColumnEdit(sheet, *ReplaceInVariable(sheet, 1, "male", "1"));
  EXPECT_EQ(ColumnRecords(sheet, 1).Strings(), (Cells{"1", "", "fe1", "Male"}));
  const Cells afterFirst = ColumnRecords(sheet, 1).Strings();
  // An empty search text fills only the empty cell of record 2.
  const ColumnEdit undo2 = ApplyColumnEdit(sheet, *ReplaceInVariable(sheet, 1, "", "0"));
  EXPECT_EQ(ColumnRecords(sheet, 1).Strings(), (Cells{"1", "0", "fe1", "Male"}));
  EXPECT_EQ(ColumnRecords(sheet, 2).Strings(), other);
  // Undo after the second Replace restores the state before it, not before the first.
  ApplyColumnEdit(sheet, undo2);
  EXPECT_EQ(ColumnRecords(sheet, 1).Strings(), afterFirst);
  ApplyColumnEdit(sheet, undo1);
  EXPECT_EQ(ColumnRecords(sheet, 1).Strings(), original);
  EXPECT_EQ(ColumnRecords(sheet, 2).Strings(), other);
  // A Replace that would change no cell is no edit: no match, the same text again,
  // or a variable outside the sheet.
  EXPECT_FALSE(ReplaceInVariable(sheet, 1, "none", "x"));
  // Replacing "male" with itself changes no cell, so no edit is returned.
  EXPECT_FALSE(ReplaceInVariable(sheet, 1, "male", "male"));
  EXPECT_FALSE(ReplaceInVariable(sheet, 3, "male", "1"));
}

// ---------------------------------------------------------------------------
// Format dialog boxes

TEST(FormatBoxesTest, StoredRowsCellsAndBytes) {
  DataSheet sheet = Sheet({{"1", "2"}, {"x", "y"}});
  sheet.SetCell(1, 3, "row three");
  VariableFormatBoxes boxes = LoadFormatBoxes(sheet, 1);
  EXPECT_EQ(boxes.name, "V1");
  boxes.name = "SEX";
  // The CR LF and the blank after it should end up as one space in the stored label.
  boxes.label = "Sex of the\r\n respondent";
  boxes.values[0] = "1";
  boxes.labels[0] = "Male";
  boxes.values[1] = "5";  // a value with an empty label
  boxes.discrete[0] = "9";
  boxes.greaterThan = "100";
  ApplyColumnEdit(sheet, FormatEdit(sheet, 1, boxes));
  // Row 1 holds the bar-joined missing-value fields, row 2 the label with its line break folded
  // into a space, and row 3 keeps its earlier text. Rows 4 to 11 hold value=label pairs: "5=" for
  // a value with an empty label and "=" for each empty slot.
  const Cells expected = {"9|||||100|", "Sex of the respondent", "row three", "1=Male", "5=", "=", "=", "=", "=", "=", "="};
  Cells stored;
  for (int row = 1; row <= 11; ++row) stored.emplace_back(sheet.Cell(1, row));
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(sheet.Name(1), "SEX");
  // A format edit leaves the records untouched.
  EXPECT_EQ(ColumnRecords(sheet, 1).Strings(), (Cells{"1", "2"}));

  // Reopened: "5=" is shorter than 3 characters and reads back as an empty slot.
  const VariableFormatBoxes again = LoadFormatBoxes(sheet, 1);
  EXPECT_EQ(again.values[0], "1");
  EXPECT_EQ(again.labels[0], "Male");
  EXPECT_EQ(again.values[1], "");
  EXPECT_EQ(again.discrete[0], "9");
  EXPECT_EQ(again.greaterThan, "100");

  const auto path = TempFile("format.gwd");
  ASSERT_EQ(SaveDataFile(sheet, path.string()), DataFileStatus::Ok);
  // In the saved file, lines[k] holds sheet row k after a header line, and the cells of a row are
  // joined by \x01.
  const std::vector<std::string> lines = Lines(ReadBytes(path));
  EXPECT_EQ(lines[1], "9|||||100|\x01");
  EXPECT_EQ(lines[2], "Sex of the respondent\x01");
  EXPECT_EQ(lines[4], "1=Male\x01");
  EXPECT_EQ(lines[5], "5=\x01");
  EXPECT_EQ(lines[15], "SEX\x01V2");
}

TEST(FormatBoxesTest, NoDefinitionStoresSixBarsAndCopyPasteSkipsNameAndLabel) {
  DataSheet sheet = Sheet({{"1"}, {"2"}});
  ApplyColumnEdit(sheet, FormatEdit(sheet, 1, LoadFormatBoxes(sheet, 1)));
  // Even an empty definition stores six bars and "=" pairs.
  EXPECT_EQ(sheet.Cell(1, kMissingValueRow), "||||||");
  EXPECT_EQ(sheet.Cell(1, kFirstValueLabelRow), "=");

  VariableFormatBoxes from = LoadFormatBoxes(sheet, 1);
  from.values[7] = "8";
  from.labels[7] = "Eight";
  from.lessThan = "0";
  from.label = "not copied";
  // The copy's texts put lessThan at index 4 and the eighth value and label at 20 and 21.
  const CopiedFormat copied = CopyFormat(from);
  EXPECT_TRUE(copied.copied);
  EXPECT_EQ(copied.texts[4], "0");
  EXPECT_EQ(copied.texts[20], "8");
  EXPECT_EQ(copied.texts[21], "Eight");
  VariableFormatBoxes to = LoadFormatBoxes(sheet, 2);
  // Pasting keeps the target's own name and label.
  PasteFormat(copied, to);
  EXPECT_EQ(to.name, "V2");
  EXPECT_EQ(to.label, "");
  EXPECT_EQ(to.values[7], "8");
  EXPECT_EQ(to.lessThan, "0");
}

// ---------------------------------------------------------------------------
// Data dictionary

TEST(DataDictionaryTest, ReportText) {
  DataSheet sheet = Sheet({{"1"}, {"2"}, {"3"}});
  sheet.SetCell(1, kLabelRow, "Sex");
  sheet.SetCell(1, kFirstValueLabelRow, "1=Male");
  sheet.SetCell(1, kFirstValueLabelRow + 2, "2=Female");
  // Fields five and six are printed as "<0" and ">100"; empty fields are skipped.
  sheet.SetCell(1, kMissingValueRow, "9|8|||0|100|");
  // Variable 2's only pair is too short, so its value labels read None.
  sheet.SetCell(2, kFirstValueLabelRow, "5=");  // too short: no pair
  const std::string report =
      DataDictionaryReport(sheet, {"survey.gwd", "1234", "3/1/2024 10:00:00 AM"}, "12/13/2026 1:00:00 AM");
  const std::string expected =
      "FILE DATA DICTIONARY\t(As of 12/13/2026 1:00:00 AM)\r\n" + std::string(96, '_') +
      "\r\n\r\n\r\n"
      "Filename: survey.gwd\r\nNumber of Variables: 3\r\nNumber of Records: 1\r\nFile Size: 1234 bytes\r\n"
      "Last Modified: 3/1/2024 10:00:00 AM\r\n\r\n\r\n"
      "Variable Name: \tV1\r\nVariable Label: \tSex\r\nValue Labels:\r\n 1 = Male\r\n 2 = Female\r\n"
      "Missing Values: \t9  8  <0  >100  \r\n\r\n\r\n"
      "Variable Name: \tV2\r\nVariable Label: \tNone\r\nValue Labels: \tNone\r\nMissing Values: \tNone\r\n\r\n\r\n"
      "Variable Name: \tV3\r\nVariable Label: \tNone\r\nValue Labels: \tNone\r\nMissing Values: \tNone\r\n\r\n\r\n";
  EXPECT_EQ(report, expected);
  // A sheet never opened from a file.
  const std::string fresh = DataDictionaryReport(sheet, {}, "now");
  EXPECT_NE(fresh.find("Filename: \r\n"), std::string::npos);
  EXPECT_NE(fresh.find("File Size:  bytes\r\n"), std::string::npos);
  EXPECT_NE(fresh.find("Last Modified: \r\n"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Split data

TEST(SplitDataTest, LinesEndWithTheSeparatorInThePickedOrder) {
  DataSheet sheet = Sheet({{"a1", "a2"}, {"b1", "b2"}, {"c1", "c2"}});
  sheet.SetCell(3, kLabelRow, "Third");
  std::string bytes;
  // Variables are written in the picked order, and a variable picked twice is written twice.
  ASSERT_TRUE(WriteSplitDataTo(sheet, {3, 1, 3}, [&](std::string_view chunk) {
    bytes += chunk;
    return true;
  }));
  const std::vector<std::string> lines = Lines(bytes);
  ASSERT_EQ(lines.size(), 19u);  // 18 lines and the empty piece after the last CR LF
  EXPECT_EQ(lines[0], "2 3 Morvane data\x01");
  // V1 has no label, so its place between the two "Third" labels is empty.
  EXPECT_EQ(lines[2], "Third\x01\x01Third\x01");
  EXPECT_EQ(lines[15], "V3\x01V1\x01V3\x01");
  EXPECT_EQ(lines[16], "c1\x01" "a1\x01" "c1\x01");
  EXPECT_EQ(lines[17], "c2\x01" "a2\x01" "c2\x01");
  // The new file is in the sheet's file encoding.
  sheet.SetCell(1, RecordRow(1), "\xC3\xA4\xE2\x82\xAC");
  sheet.SetFileEncoding(SheetEncoding::Windows1252);
  bytes.clear();
  ASSERT_TRUE(WriteSplitDataTo(sheet, {1}, [&](std::string_view chunk) {
    bytes += chunk;
    return true;
  }));
  // The cell is converted to Windows-1252 bytes, and the line still ends with the separator.
  EXPECT_EQ(Lines(bytes)[16], "\xE4\x80\x01");
}

TEST(SplitDataTest, RoundTripKeepsEveryFilledRecord) {
  // Blank records between and after filled ones; record 4 is filled only in a
  // variable that is not picked.
  DataSheet sheet = Sheet({{"1", "", "3", "", "", "6", "", ""}, {"", "", "", "x", "", "", "", ""}, {"a", "", "", "", "", "f", "", ""}});
  const auto path = TempFile("split.gwd");
  ASSERT_TRUE(SaveSplitDataFile(sheet, {1, 3}, path.string()));
  DataFileReadOptions options;
  const DataFileReadResult read = ReadDataFile(path.string(), options);
  ASSERT_EQ(read.status, DataFileStatus::Ok);
  EXPECT_EQ(read.sheet.Records(), 4);
  EXPECT_EQ(read.sheet.Variables(), 2);
  EXPECT_EQ(ColumnRecords(read.sheet, 1).Strings(), (Cells{"1", "3", "", "6"}));
  EXPECT_EQ(ColumnRecords(read.sheet, 2).Strings(), (Cells{"a", "", "", "f"}));
  EXPECT_EQ(read.sheet.Name(2), "V3");
  // A location that cannot be written leaves nothing behind and says so.
  EXPECT_FALSE(SaveSplitDataFile(sheet, {1}, "/proc/no/such/folder/x.gwd"));
}

TEST(SplitDataTest, CompletedMessage) {
  EXPECT_EQ(SplitDataCompletedText("new.gwd", "/home/u/new.gwd"),
            "The new file has been successfully saved. You must open this file to begin using it.\r\n\r\n"
            "File Name:    new.gwd\r\n\r\nFile Location: /home/u/new.gwd");
}

// ---------------------------------------------------------------------------
// List Variables

TEST(ListVariablesTest, TwoColumnsHeadingAndFirstLine) {
  const DataSheet sheet = Sheet({{"1", "2"}, {"3", "4"}});
  ListVariablesRequest request;
  // Zero marks an empty slot among the four columns.
  request.columns = {1, 2, 0, 0};
  request.names = {"V1", "V2", "", ""};
  const ListVariablesResult result = ListVariablesReport(sheet, request, {}, "");
  const std::vector<std::string> lines = Lines(result.report);
  EXPECT_EQ(lines[0], "List Variables");
  EXPECT_EQ(lines[1], "");
  // Each name is right-aligned in a width of 30 followed by two blanks. The empty slots still take
  // up their space, but at the 30 blanks they show on the heading line.
  EXPECT_EQ(lines[2], "  Obs  " + std::string(28, ' ') + "V1  " + std::string(28, ' ') + "V2  " + std::string(30, ' ') +
                          "  " + std::string(30, ' '));
  EXPECT_EQ(lines[3], std::string(73, '-'));
  EXPECT_EQ(lines[4], "00001  " + std::string(29, ' ') + "1  " + std::string(29, ' ') + "3  " + std::string(30, ' ') +
                          "  " + std::string(30, ' '));
  EXPECT_EQ(lines[5].substr(0, 5), "00002");
  EXPECT_EQ(lines[6], std::string(73, '-'));
  // The report ends with three CR LF.
  EXPECT_EQ(result.report.substr(result.report.size() - 6), "\r\n\r\n\r\n");
}

TEST(ListVariablesTest, GapColumnWidthCutAndMaxObs) {
  DataSheet sheet = Sheet({{" 7 ", std::string(70, 'z'), "9"}, {"a", "b", "c"}, {"x", "y", "z"}});
  ListVariablesRequest request;
  request.columns = {1, 0, 3, 0};
  request.names = {"V1", "", "V3", ""};
  // A gap between chosen slots still counts, so two columns keep width 30; one column alone gets
  // 60.
  EXPECT_EQ(ListColumnWidth(request), 30);
  std::vector<std::string> lines = Lines(ListVariablesReport(sheet, request, {}, "").report);
  // " 7 " is trimmed to "7" before it is right-aligned.
  EXPECT_EQ(lines[4], "00001  " + std::string(29, ' ') + "7  " + std::string(30, ' ') + "  " + std::string(29, ' ') +
                          "x  " + std::string(30, ' '));

  request.columns = {1, 0, 0, 0};
  EXPECT_EQ(ListColumnWidth(request), 60);
  lines = Lines(ListVariablesReport(sheet, request, {}, "").report);
  // The 70-character value is cut to the column width of 60.
  EXPECT_EQ(lines[5].substr(7, 60), std::string(60, 'z'));

  struct Case {
    const char* maxObs;
    long long lines;
  };
  // Worked cases: "2.7" is cut to 2 lines and "0.5" to 0. "0", "-1", "abc" and an empty text list
  // all 3 records, and a limit above the record count also stops at 3.
  const Case cases[] = {{"", 3}, {"2.7", 2}, {"0.5", 0}, {"0", 3}, {"-1", 3}, {"abc", 3}, {"3", 3}, {"99", 3}};
  for (const Case& c : cases) {
    request.maxObs = c.maxObs;
    EXPECT_EQ(ListVariablesReport(sheet, request, {}, "").lines, c.lines) << c.maxObs;
  }
}

TEST(ListVariablesTest, ControlNumbersThePassingRecords) {
  Cells values, group;
  for (int k = 1; k <= 100; ++k) {
    values.push_back(std::to_string(k));
    // A record passes when k % 5 is 0 or 1, which is 40 of the 100 records.
    group.push_back(k % 5 < 2 ? "1" : "2");  // 40 of 100 records pass
  }
  const DataSheet sheet = Sheet({values, group});
  ListVariablesRequest request;
  request.columns = {1, 0, 0, 0};
  request.names = {"V1", "", "", ""};
  request.maxObs = "50";
  auto passes = [&](int record) { return sheet.RecordCell(2, record) == "1"; };
  const ListVariablesResult result = ListVariablesReport(sheet, request, passes, "Controlling for V2 = 1\r\n\r\n");
  // maxObs counts the records scanned, not the ones listed. The first 50 records hold 20 that
  // pass.
  EXPECT_EQ(result.lines, 20);
  const std::vector<std::string> lines = Lines(result.report);
  EXPECT_EQ(lines[0], "Controlling for V2 = 1");
  EXPECT_EQ(lines[2], "List Variables");
  EXPECT_EQ(lines[6], "00001  " + std::string(59, ' ') + "1  " + std::string(60, ' ') + "  " +
                          std::string(60, ' ') + "  " + std::string(60, ' '));
  EXPECT_EQ(lines[7].substr(0, 5), "00002");
  // The second passing record is record 5, since 5 % 5 is 0, and it is numbered 00002.
  EXPECT_EQ(lines[7].substr(7, 60), std::string(59, ' ') + "5");
  // The six prefix and heading lines plus 20 record lines put the closing dashes at index 26.
  EXPECT_EQ(lines[26], std::string(73, '-'));
}

TEST(ListVariablesTest, AbsurdListingIsRefused) {
  // One record more than kListVariablesMaxLines makes the full listing too long, so no report is
  // built.
  DataSheet sheet(kListVariablesMaxLines + 1, 1);
  ListVariablesRequest request;
  request.columns = {1, 0, 0, 0};
  const ListVariablesResult result = ListVariablesReport(sheet, request, {}, "");
  EXPECT_TRUE(result.tooLong);
  EXPECT_TRUE(result.report.empty());
  request.maxObs = "1000";
  // With maxObs 1000 the same sheet lists without refusal.
  EXPECT_FALSE(ListVariablesReport(sheet, request, {}, "").tooLong);
}

TEST(ListVariablesTest, ProcedureReadsTheControlOfTheSelection) {
  Cells values, sex;
  for (int k = 1; k <= 10; ++k) {
    values.push_back(std::to_string(k));
    sex.push_back(k % 2 ? "1" : "2");
  }
  DataSheet sheet = Sheet({values, sex});
  RunSelection selection;
  selection.cases.controlVariable = 2;
  selection.cases.condition = Condition::Equal;
  selection.cases.valueTexts[2] = "1";
  RunColumns columns(sheet);
  ChartData charts;
  RegressionResults regression;
  ProcedureContext context{sheet, selection, columns, charts, regression};
  ListVariablesRequest request;
  request.columns = {1, 0, 0, 0};
  request.names = {"V1", "", "", ""};
  // Of the first six records, the odd ones have V2 = 1.
  request.maxObs = "6";
  const ProcedureOutput out = RunListVariables(context, request);
  ASSERT_EQ(out.blocks.size(), 1u);
  const std::vector<std::string> lines = Lines(out.blocks[0].runText);
  EXPECT_EQ(lines[0], "Controlling for V2 = 1");
  EXPECT_EQ(lines[2], "List Variables");
  // Records 1, 3 and 5 of the first six pass, numbered 1 to 3.
  EXPECT_EQ(lines[6].substr(0, 5), "00001");
  EXPECT_EQ(lines[8].substr(0, 5), "00003");
  EXPECT_EQ(lines[8].substr(7, 60), std::string(59, ' ') + "5");
  EXPECT_EQ(lines[9], std::string(73, '-'));
  // The log text of this block is the same as the run text.
  EXPECT_EQ(out.blocks[0].LogText(), out.blocks[0].runText);

  // Clearing the cases removes the control, so the report starts directly with its title.
  selection.cases = {};
  const ProcedureOutput all = RunListVariables(context, request);
  EXPECT_EQ(Lines(all.blocks[0].runText)[0], "List Variables");
}

}  // namespace
}  // namespace tarvelin
