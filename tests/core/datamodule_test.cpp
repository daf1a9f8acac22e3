// The Data Module's core: reading and writing data list files, moving between
// variables, editing, and the transfer rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/datamodule/DataListFile.h"
#include "core/datamodule/DataModuleState.h"
#include "core/datamodule/DataModuleTable.h"
#include "core/datamodule/DataModuleTransfer.h"

namespace tarvelin {
namespace {

// The cells of one variable, rows 0..N.
std::vector<std::string> Column(const DataModuleTable& table, int variable) {
  // Rows run from 0 to CaseCount inclusive, and row 0 holds the variable's name, so a table with 2
  // cases gives 3 cells such as {"Records", "R1", "R2"}; every expected column below is written in
  // that shape.
  std::vector<std::string> cells;
  for (int row = 0; row <= table.CaseCount(); ++row) cells.push_back(table.Text(variable, row));
  return cells;
}

using Cells = std::vector<std::string>;

// Each case is read and checked for its variable count, case count, uneven-line count and every
// column, name included. Every file here has two or more columns and expects labelsAdded to be
// false, unlike the one-column file further down.
TEST(DataListRead, ReadsVariablesAndRecords) {
  struct Case {
    const char* name;
    std::string text;
    int variables, cases;
    // One Cells per variable, name first; variables are numbered from 1, so variable v is at index
    // v - 1.
    std::vector<Cells> columns;
    // Counts record lines whose value count differs from the name line's. A short line pads its
    // row with empty cells and a long line adds a variable, and each such line counts once.
    int unevenLines;
  } cases[] = {
      {"names and two records", "Records,Age\r\nR1,30\r\nR2,41\r\n", 2, 2,
       {{"Records", "R1", "R2"}, {"Age", "30", "41"}}, 0},
      {"last line without a line end is not read", "Records,Age\r\nR1,30\r\nR2,41", 2, 1,
       {{"Records", "R1"}, {"Age", "30"}}, 0},
      {"lone LF ends a line", "Records,Age\nR1,30\nR2,41\n", 2, 2,
       {{"Records", "R1", "R2"}, {"Age", "30", "41"}}, 0},
      {"lone CR ends a line", "Records,Age\rR1,30\rR2,41\r", 2, 2,
       {{"Records", "R1", "R2"}, {"Age", "30", "41"}}, 0},
      {"CR before CR LF is an empty line", "a,b\r\r\n1,2\r\n", 2, 2, {{"a", "", "1"}, {"b", "", "2"}}, 0},
      {"empty record line", "Records,Age\r\n\r\nR2,41\r\n", 2, 2, {{"Records", "", "R2"}, {"Age", "", "41"}}, 0},
      {"cells are neither trimmed nor unquoted", "Records, Age\r\n\"R1\", 30 \r\n", 2, 1,
       {{"Records", "\"R1\""}, {" Age", " 30 "}}, 0},
      {"empty cells keep their places", "a,b,c\r\n,2,\r\n1,,3\r\n", 3, 2,
       {{"a", "", "1"}, {"b", "2", ""}, {"c", "", "3"}}, 0},
      // A short line does not pull the next line's values into its row.
      {"short line leaves its row short", "Records,Age,Height\r\nR1,30\r\nR2,41,180\r\n", 3, 2,
       {{"Records", "R1", "R2"}, {"Age", "30", "41"}, {"Height", "", "180"}}, 1},
      // A long line widens the table rather than pushing values into the next row.
      {"long line adds an unnamed variable", "Records,Age\r\nR1,30,99\r\nR2,41\r\n", 3, 2,
       {{"Records", "R1", "R2"}, {"Age", "30", "41"}, {"", "99", ""}}, 1},
  };
  // SCOPED_TRACE tags every failure inside the loop with the case name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DataListReading r = ReadDataList(c.text);
    // ASSERT_EQ returns from the whole test, so a file that is not Read ends the remaining cases
    // instead of comparing columns of an unread table.
    ASSERT_EQ(r.status, DataListReading::Status::Read);
    EXPECT_EQ(r.table.VariableCount(), c.variables);
    EXPECT_EQ(r.table.CaseCount(), c.cases);
    EXPECT_FALSE(r.labelsAdded);
    EXPECT_EQ(r.unevenLines, c.unevenLines);
    for (int v = 1; v <= c.variables; ++v) EXPECT_EQ(Column(r.table, v), c.columns[v - 1]) << "variable " << v;
  }
}

TEST(DataListRead, ReportsTheFirstUnevenLine) {
  const DataListReading r = ReadDataList("a,b\r\n1,2\r\n3\r\n4,5,6\r\n7,8\r\n");
  EXPECT_EQ(r.unevenLines, 2);
  EXPECT_EQ(r.firstUnevenLine, 3);
  EXPECT_EQ(r.firstUnevenValues, 1);
  // The message is built from the reading's counts; only fragments are matched with find, so the
  // wording around them is not pinned.
  const DataModuleMessage m = UnevenLinesMessage(r);
  EXPECT_EQ(m.title, "Warning!");
  EXPECT_NE(m.text.find("2 lines of this file do not hold one value for each of the 2 names"), std::string::npos);
  EXPECT_NE(m.text.find("line 3, with 1 value)"), std::string::npos);
}

// A one-column file gets a label column placed first, with Record0 at the name row and Record1,
// Record2 down the records, so "Score" becomes variable 2 and VariableCount is 2.
TEST(DataListRead, OneColumnFileGetsRecordLabels) {
  const DataListReading r = ReadDataList("Score\r\n5\r\n7\r\n");
  ASSERT_EQ(r.status, DataListReading::Status::Read);
  EXPECT_TRUE(r.labelsAdded);
  EXPECT_EQ(r.table.VariableCount(), 2);
  EXPECT_EQ(Column(r.table, 1), (Cells{"Record0", "Record1", "Record2"}));
  EXPECT_EQ(Column(r.table, 2), (Cells{"Score", "5", "7"}));
}

// None of these files has a complete record line (a last line without a line end is not read), so
// each reports NoData. fileVariables still counts the names on the first line, and the empty file
// and the lone line end count as 1.
TEST(DataListRead, FilesWithoutRecordsHoldNoData) {
  struct Case { const char* name; std::string text; int fileVariables; } cases[] = {
      {"empty file", "", 1},
      {"names only", "Records,Age\r\n", 2},
      {"names without a line end", "Records,Age,Height", 3},
      {"one record without a line end", "Records,Age\r\nR1,30", 2},
      {"single line end", "\r\n", 1},
  };
  for (const auto& c : cases) {
    const DataListReading r = ReadDataList(c.text);
    EXPECT_EQ(r.status, DataListReading::Status::NoData) << c.name;
    EXPECT_EQ(r.fileVariables, c.fileVariables) << c.name;
  }
  // NoData is reported with this fixed title and text.
  EXPECT_EQ(NoDataFoundMessage(), (DataModuleMessage{"Error!", "No data found."}));
}

// "Records" plus V0..V49999 gives 50001 names. The one record holds only two values, so variable
// 50001 is empty at row 1 while its name at row 0 is "V49999". The 200000-character cell is read
// back whole.
TEST(DataListRead, VeryLongLinesAreReadWhole) {
  const std::string longCell(200000, 'x');
  std::string wide = "Records";
  for (int i = 0; i < 50000; ++i) wide += ",V" + std::to_string(i);
  const std::string text = wide + "\r\nR1," + longCell + "\r\n";
  const DataListReading r = ReadDataList(text);
  ASSERT_EQ(r.status, DataListReading::Status::Read);
  EXPECT_EQ(r.table.VariableCount(), 50001);
  EXPECT_EQ(r.table.Text(2, 1), longCell);
  EXPECT_EQ(r.table.Text(50001, 0), "V49999");
  EXPECT_TRUE(r.table.IsEmpty(50001, 1));
}

// The record line alone holds kMaxDataListCells + 1 cells, past the limit, so the reading stops
// with TooLarge.
TEST(DataListRead, RefusesMoreCellsThanItHolds) {
  const std::string text = "a\r\n" + std::string(kMaxDataListCells, ',') + "\r\n";
  const DataListReading r = ReadDataList(text);
  EXPECT_EQ(r.status, DataListReading::Status::TooLarge);
  EXPECT_EQ(TooLargeMessage().title, "Import Aborted!");
}

// A file whose lines all end with CR LF and whose rows all match the name count is written back
// byte for byte, including spaces, quotes of other kinds and empty cells.
TEST(DataListWrite, WritesBackWhatItRead) {
  const std::string files[] = {
      "Records,Age\r\nR1,30\r\nR2,41\r\n",
      "a,b,c\r\n,2,\r\n1,,3\r\n x , 1.50 ,n/a\r\n",
      "Records,Age\r\nR1,\r\n,\r\n",
  };
  // The status is not checked here; each of these files reads as Read.
  for (const auto& text : files) EXPECT_EQ(WriteDataList(ReadDataList(text).table), text);
}

// A file that is not UTF-8 is Windows-1252: the table holds its text as UTF-8 and
// the same bytes come back in that encoding.
TEST(DataListRead, Windows1252FileIsDecoded) {
  // The non-ASCII bytes in this file do not form valid UTF-8, and that is what selects
  // Windows-1252.
  const std::string file = "Gr\xF6\xDF" "e,Note\r\n170,\x80 \x81\r\n";
  const DataListReading r = ReadDataList(file);
  ASSERT_EQ(r.status, DataListReading::Status::Read);
  EXPECT_EQ(r.encoding, SheetEncoding::Windows1252);
  EXPECT_EQ(r.table.Name(1), "Gr\xC3\xB6\xC3\x9F" "e");
  EXPECT_EQ(r.table.Text(2, 1), "\xE2\x82\xAC \xC2\x81");
  // WriteDataList gives UTF-8 text, and EncodeText with the detected encoding turns it back into
  // the file's original bytes, so the reading's encoding has to be kept for saving.
  EXPECT_EQ(EncodeText(r.encoding, WriteDataList(r.table)), file);
  // Input that is valid UTF-8 keeps the Utf8 encoding.
  EXPECT_EQ(ReadDataList("Gr\xC3\xB6\xC3\x9F" "e\r\n1\r\n").encoding, SheetEncoding::Utf8);
}

TEST(DataListWrite, FillsShortRowsAndEndsEveryLine) {
  // Short rows are padded to the variable count, so "R1" becomes "R1,," for three variables. Every
  // line, including lone-LF input, is written with CR LF.
  EXPECT_EQ(WriteDataList(ReadDataList("a,b,c\nR1\n").table), "a,b,c\r\nR1,,\r\n");
  // The Record labels added to a one-column file are written out as part of the saved list.
  EXPECT_EQ(WriteDataList(ReadDataList("Score\n5\n").table), "Record0,Score\r\nRecord1,5\r\n");
}

// The summary table is named Records and Var1 and labels rows R1, R2, and so on. The numbers come
// out as 30, 41.5 and -0.25 with no padding zeros.
TEST(DataModuleExportTables, BuildTheModulesLists) {
  EXPECT_EQ(WriteDataList(TableFromSummaryList({30, 41.5, -0.25})),
            "Records,Var1\r\nR1,30\r\nR2,41.5\r\nR3,-0.25\r\n");
  // An empty list still writes the name line and no records.
  EXPECT_EQ(WriteDataList(TableFromSummaryList({})), "Records,Var1\r\n");
  // The longer of the two lists sets the row count, and the shorter one leaves empty cells, as in
  // "R3,3,".
  EXPECT_EQ(WriteDataList(TableFromPairs({1, 2, 3}, {2, 4}, "Height", "Weight")),
            "Records,Height,Weight\r\nR1,1,2\r\nR2,2,4\r\nR3,3,\r\n");
  // With both lists empty the given captions are not used, and the names are VarY and VarX.
  EXPECT_EQ(WriteDataList(TableFromPairs({}, {}, "Height", "Weight")), "Records,VarY,VarX\r\n");
  // Numbers keep their exact value through the table.
  const DataModuleTable t = TableFromSummaryList({0.1 + 0.2});
  // The text stored for 0.1 + 0.2 parses back to the identical double, so an exact comparison
  // holds.
  EXPECT_EQ(TransferToSummary(t, 2).values, (std::vector<double>{0.1 + 0.2}));
}

// Drops the status and encoding; only the table is kept.
DataModuleTable Read(const std::string& text) { return ReadDataList(text).table; }

TEST(DataModuleTransfer, ToSummaryStatsTakesTheNumericRecords) {
  const SummaryTransfer t = TransferToSummary(Read("Records,Age\r\nR1,30\r\nR2,41\r\n"), 2);
  EXPECT_EQ(t.outcome, SummaryTransfer::Outcome::Done);
  EXPECT_EQ(t.values, (std::vector<double>{30, 41}));
  // The title is "Variable: " plus the variable's name and two CR LF pairs.
  EXPECT_EQ(t.title, "Variable: Age\r\n\r\n");
  // A successful transfer sets emptyList and runSummary, leaves clearAfterSummary false and
  // carries no message.
  EXPECT_TRUE(t.emptyList);
  EXPECT_TRUE(t.runSummary);
  EXPECT_FALSE(t.clearAfterSummary);
  EXPECT_FALSE(t.message);

  const DataModuleTable gaps = Read("Records,Age\r\nR1,30\r\nR2, 41 \r\nR3,n/a\r\nR4,\r\nR5,50\r\n");
  // The summary transfer reads " 41 " as 41 and skips the n/a and empty cells, keeping 30, 41, 50
  // in record order.
  EXPECT_EQ(TransferToSummary(gaps, 2).values, (std::vector<double>{30, 41, 50}));
  const PairedTransfer y = TransferToPaired(gaps, 2, TransferTarget::VarY);
  EXPECT_EQ(y.outcome, PairedTransfer::Outcome::Done);
  // The paired transfer keeps one value per record so rows stay aligned, with -999999 in place of
  // R3's n/a and R4's empty cell.
  EXPECT_EQ(y.values, (std::vector<double>{30, 41, -999999, -999999, 50}));
  EXPECT_EQ(y.caption, "Age");
  EXPECT_EQ(y.target, TransferTarget::VarY);
  // The target in the result is the one that was requested.
  EXPECT_EQ(TransferToPaired(gaps, 2, TransferTarget::VarX).target, TransferTarget::VarX);
}

// Only the first two records decide a refusal: R3's 5 does not rescue a case. Two empty cells give
// MissingFirstRecords with clearAfterSummary, and any non-number gives NotNumeric. A number in
// record 2 is enough for Done, and the paired transfer reports both kinds of refusal as
// NotNumeric.
TEST(DataModuleTransfer, RefusalsFollowTheFirstTwoRecords) {
  using S = SummaryTransfer::Outcome;
  using P = PairedTransfer::Outcome;
  struct Case {
    const char* name;
    std::string text;
    S summary;
    bool clearAfterSummary;
    P paired;
  } cases[] = {
      {"no records", "Records,Age\r\n", S::NoData, false, P::NoData},
      {"first two empty", "R,A\r\nR1,\r\nR2,\r\nR3,5\r\n", S::MissingFirstRecords, true, P::NotNumeric},
      {"first two not numbers", "R,A\r\nR1,x\r\nR2,n/a\r\nR3,5\r\n", S::NotNumeric, false, P::NotNumeric},
      {"one empty, one not a number", "R,A\r\nR1,\r\nR2,x\r\nR3,5\r\n", S::NotNumeric, false, P::NotNumeric},
      {"one record, empty", "R,A\r\nR1,\r\n", S::MissingFirstRecords, true, P::NotNumeric},
      {"second record a number", "R,A\r\nR1,x\r\nR2,5\r\n", S::Done, false, P::Done},
      {"one record, a number", "R,A\r\nR1,7\r\n", S::Done, false, P::Done},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DataModuleTable table = Read(c.text);
    const SummaryTransfer s = TransferToSummary(table, 2);
    EXPECT_EQ(s.outcome, c.summary);
    EXPECT_EQ(s.clearAfterSummary, c.clearAfterSummary);
    const PairedTransfer p = TransferToPaired(table, 2, TransferTarget::VarY);
    EXPECT_EQ(p.outcome, c.paired);
    // NoData has its own message and leaves emptyList false.
    if (c.summary == S::NoData) {
      EXPECT_EQ(*s.message, (DataModuleMessage{"No Data Warning!", "There are no data available for the transfer."}));
      EXPECT_FALSE(s.emptyList);
    } else if (c.summary != S::Done) {
      // The other refusals share one message and set emptyList.
      EXPECT_EQ(*s.message, MissingNumericDataMessage());
      EXPECT_EQ(s.message->title, "Entry Error!");
      EXPECT_TRUE(s.emptyList);
      EXPECT_EQ(s.runSummary, c.clearAfterSummary);  // only the empty case runs the summary
      EXPECT_TRUE(s.values.empty());
    }
    // A refused paired transfer carries no values.
    if (c.paired != P::Done) EXPECT_TRUE(p.values.empty());
  }
}

TEST(DataModuleTransfer, RefusesMoreValuesThanTheSummaryListHolds) {
  // One value over the capacity; the message shows this as 32,768 against 32,767.
  std::vector<double> values(kSummaryListCapacity + 1, 1.0);
  const SummaryTransfer over = TransferToSummary(TableFromSummaryList(values), 2);
  EXPECT_EQ(over.outcome, SummaryTransfer::Outcome::TooManyValues);
  // A refusal for size leaves emptyList false and transfers nothing, while one value fewer
  // transfers all 32767.
  EXPECT_FALSE(over.emptyList);
  EXPECT_EQ(over.message->text,
            "This variable holds 32,768 numerical values, but the Summary Stats list holds at most 32,767.  "
            "Nothing was transferred.");
  values.pop_back();
  EXPECT_EQ(TransferToSummary(TableFromSummaryList(values), 2).values.size(), 32767u);
}

TEST(DataModuleTransfer, NumericNamesAreDetected) {
  // Without a name line, the first record's values become the names, so variable 2 is named "30",
  // which is flagged as data. Variable 1's name "R1" is not flagged.
  const DataModuleTable headless = Read("R1,30\r\nR2,41\r\nR3,52\r\n");
  EXPECT_TRUE(NameLooksLikeData(headless, 2));
  EXPECT_FALSE(NameLooksLikeData(headless, 1));
  EXPECT_NE(NumericNameQuestion(headless, 2).text.find("The name of this variable, 30, is a number"),
            std::string::npos);
  // A name such as "Age" is not flagged.
  EXPECT_FALSE(NameLooksLikeData(Read("Records,Age\r\nR1,30\r\n"), 2));
}

TEST(DataModuleState, MovesBetweenVariablesNamingUnnamedOnesOnTheWayUp) {
  DataModuleState s;
  // Variables 1, 3 and 4 have empty names, and after ApplyReading the current variable is 2, not
  // 1.
  s.ApplyReading(ReadDataList(",Age,,\r\nR1,30,1,2\r\n"));
  EXPECT_EQ(s.Current(), 2);
  // Each Next that arrives at an unnamed variable names it Var plus its number. Next at the last
  // variable returns false and stays there.
  EXPECT_TRUE(s.Next());
  EXPECT_EQ(s.Table().Name(3), "Var3");
  EXPECT_TRUE(s.Next());
  EXPECT_EQ(s.Table().Name(4), "Var4");
  EXPECT_FALSE(s.Next());
  EXPECT_EQ(s.Current(), 4);
  EXPECT_TRUE(s.Previous());
  EXPECT_TRUE(s.Previous());
  EXPECT_TRUE(s.Previous());
  EXPECT_EQ(s.Current(), 1);
  EXPECT_EQ(s.Table().Name(1), "");  // going down names nothing
  EXPECT_FALSE(s.Previous());
}

TEST(DataModuleState, EditsRenamesAndAppends) {
  DataModuleState s;
  s.ApplyReading(ReadDataList("Records,Age\r\nR1,30\r\nR2,41\r\n"));
  // Select(0) picks the name row and returns its text for editing.
  EXPECT_EQ(s.Select(0), "Age");
  EXPECT_TRUE(s.Editing());
  // The entry is trimmed of spaces and line ends, so "  Weight \r\n" is saved as "Weight", and
  // saving ends the edit.
  EXPECT_EQ(s.SaveEdit("  Weight \r\n"), DataModuleState::EditResult::CellSaved);
  EXPECT_EQ(s.Table().Name(2), "Weight");
  EXPECT_FALSE(s.Editing());

  // With no cell selected, SaveEdit appends a case: the value goes into the current variable, the
  // other variables get empty cells, CaseCount goes from 2 to 3 and row 3 becomes the selected
  // row.
  EXPECT_EQ(s.SaveEdit("12"), DataModuleState::EditResult::Appended);
  EXPECT_EQ(s.Table().CaseCount(), 3);
  EXPECT_EQ(Column(s.Table(), 2), (Cells{"Weight", "30", "41", "12"}));
  EXPECT_EQ(Column(s.Table(), 1), (Cells{"Records", "R1", "R2", ""}));
  EXPECT_EQ(s.SelectedRow(), 3);
  EXPECT_EQ(s.CasesCaption(), "Number of cases: 3");
  EXPECT_EQ(s.VariablesCaption(), "Number of variables: 2");

  EXPECT_EQ(s.SaveEdit("   "), DataModuleState::EditResult::Unchanged);  // nothing to append
  s.Select(1);
  EXPECT_EQ(s.SaveEdit(""), DataModuleState::EditResult::CellSaved);  // a selected cell may be emptied
  EXPECT_TRUE(s.Table().IsEmpty(2, 1));

  s.Select(2);
  // The list is written with unquoted cells between commas, so a comma is refused; the edit stays
  // open and the cell keeps "41".
  EXPECT_EQ(s.SaveEdit("4,5"), DataModuleState::EditResult::Refused);
  EXPECT_TRUE(s.Editing());
  EXPECT_EQ(s.Table().Text(2, 2), "41");
  EXPECT_EQ(CommaRefusedMessage(), (DataModuleMessage{"Entry not allowed!", "Commas are not allowed in the data set."}));
}

// The selection is a row, not a cell: after Next, record 1's edit is saved into the new current
// variable 3, and variable 2 keeps "30".
TEST(DataModuleState, SelectionFollowsTheMoveToAnotherVariable) {
  DataModuleState s;
  s.ApplyReading(ReadDataList("Records,Age,Height\r\nR1,30,170\r\n"));
  EXPECT_EQ(s.Select(1), "30");
  s.Next();
  EXPECT_EQ(s.SaveEdit("171"), DataModuleState::EditResult::CellSaved);
  EXPECT_EQ(s.Table().Text(3, 1), "171");
  EXPECT_EQ(s.Table().Text(2, 1), "30");
}

TEST(DataModuleState, ANewTableEndsThePendingEdit) {
  DataModuleState s;
  s.ApplyReading(ReadDataList("Records,Age\r\nR1,30\r\nR2,41\r\nR3,52\r\n"));
  s.Select(3);
  // Row 3 does not exist in the one-record table. LoadTable drops the pending edit, so the next
  // SaveEdit appends instead.
  s.LoadTable(TableFromSummaryList({1}));
  EXPECT_FALSE(s.Editing());
  EXPECT_EQ(s.SaveEdit("9"), DataModuleState::EditResult::Appended);
  EXPECT_EQ(Column(s.Table(), 2), (Cells{"Var1", "1", "9"}));
}

TEST(DataModuleState, ClearLeavesNothingToEditOrTransfer) {
  DataModuleState s;
  s.ApplyReading(ReadDataList("Records,Age\r\nR1,30\r\n"));
  // Clear keeps the names, so VariableCount stays 2, and removes every case.
  s.Clear();
  EXPECT_EQ(s.Table().CaseCount(), 0);
  EXPECT_EQ(s.Table().VariableCount(), 2);
  // With no cases, SaveEdit does not append and returns Unchanged, and both transfers report
  // NoData.
  EXPECT_EQ(s.SaveEdit("5"), DataModuleState::EditResult::Unchanged);
  EXPECT_EQ(TransferToSummary(s.Table(), s.Current()).outcome, SummaryTransfer::Outcome::NoData);
  EXPECT_EQ(TransferToPaired(s.Table(), s.Current(), TransferTarget::VarX).outcome, PairedTransfer::Outcome::NoData);

  // A file without records leaves N at 0 and V at the file's count.
  s.ApplyReading(ReadDataList("a,b,c\r\n"));
  EXPECT_EQ(s.Table().CaseCount(), 0);
  EXPECT_EQ(s.Table().VariableCount(), 3);
}

}  // namespace
}  // namespace tarvelin
