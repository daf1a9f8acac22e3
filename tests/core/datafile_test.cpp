// The Gridwell data file: exact bytes, reading rules, round trips, refused
// headers and safe saving.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "core/datasheet/DataFile.h"
#include "core/datasheet/DataSheet.h"

namespace tarvelin {
namespace {
namespace fs = std::filesystem;

// Fixture giving each test its own fresh folder under the system temp directory, removed
// afterwards, plus helpers that write raw bytes, read a file back byte for byte and open a data
// file with chosen options.
class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins gtest's random seed and the current test's name, so different tests
    // never share a folder; remove_all runs first so that leftovers from an earlier interrupted
    // run cannot affect the directory counts checked later.
    folder_ = fs::temp_directory_path() /
              ("tarvelin_datafile_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  // Binary mode keeps "\r\n", lone CRs and NUL bytes exactly as given; the temporary ofstream is
  // destroyed, and so flushed and closed, at the end of its statement, before the path is returned
  // and read.
  std::string WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  // Reads the whole file through its stream buffer in binary mode, so results can be compared with
  // expected byte strings exactly.
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // currentVariables is passed straight into the read options; it defaults to 10 here, and the
  // header case without a second blank passes 4 and expects 4 variables.
  DataFileReadResult Open(const std::string& path, int currentVariables = 10) const {
    DataFileReadOptions options;
    options.currentVariables = currentVariables;
    return ReadDataFile(path, options);
  }

  fs::path folder_;
};

// Ends every given line with "\r\n", the line ending the writer produces, so n strings give n
// complete lines.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Fourteen lines of a single 0x01: the header rows 1..14 of two empty variables.
std::string FourteenSeparatorLines() {
  std::string s;
  // With two variables each header row is two empty cells joined by one separator, hence a single
  // 0x01 per line.
  for (int i = 0; i < 14; ++i) s += "\x01\r\n";
  return s;
}

// Header row: counts "2 2" and then a separator for its empty second cell; then the fourteen
// header rows, the name row and two records. The literal is split after each "\x01" because a
// following digit would otherwise be swallowed into the hex escape.
const std::string kTwoByTwo = "2 2 Morvane data\x01\r\n" + FourteenSeparatorLines() +
                              "V1\x01V2\r\n1\x01" "2\r\n3\x01" "4\r\n";

TEST_F(DataFileTest, TwoRecordsByTwoVariablesExactBytes) {
  // Two records by two variables; RecordRow(k) is the sheet row of record k, which the
  // ReadingRules expectations place at 15 + k, after the name row 15.
  DataSheet sheet(2, 2);
  sheet.SetCell(1, kNameRow, "V1");
  sheet.SetCell(2, kNameRow, "V2");
  sheet.SetCell(1, RecordRow(1), "1");
  sheet.SetCell(2, RecordRow(1), "2");
  sheet.SetCell(1, RecordRow(2), "3");
  sheet.SetCell(2, RecordRow(2), "4");
  // Saving also rewrites the sheet's own header cell, which is why the sheet is checked after the
  // save and not just the file.
  ASSERT_EQ(SaveDataFile(sheet, Path("two.gwd")), DataFileStatus::Ok);
  EXPECT_EQ(ReadBytes(Path("two.gwd")), kTwoByTwo);
  EXPECT_EQ(sheet.Cell(1, 0), "2 2 Morvane data");
  // Nothing but the file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);

  // Reads the literal bytes rather than the saved file, so the reader is checked independently of
  // the writer.
  const DataFileReadResult back = Open(WriteFile("example.gwd", kTwoByTwo));
  ASSERT_EQ(back.status, DataFileStatus::Ok);
  EXPECT_EQ(back.sheet.Records(), 2);
  EXPECT_EQ(back.sheet.Variables(), 2);
  EXPECT_EQ(back.sheet.RecordCell(2, 2), "4");
  EXPECT_EQ(back.sheet.Name(1), "V1");
  EXPECT_EQ(back.fileSize, kTwoByTwo.size());
  EXPECT_TRUE(back.fileTime.has_value());
}

// A dictionary with missing values and value labels, and a stale header line: the
// header's first cell is rewritten, its second emptied, the rest kept.
TEST_F(DataFileTest, ExactBytesWithMissingValuesAndValueLabels) {
  // The header row's first cell is replaced by the counts line, its second is cleared and its
  // third, "kept", is written unchanged.
  DataSheet sheet(2, 3);
  sheet.SetCell(1, 0, "old header");
  sheet.SetCell(2, 0, "stale");
  sheet.SetCell(3, 0, "kept");
  // Row 1 holds missing-value specifications, row 2 the label and, from the expected bytes, value
  // labels start at row 4, leaving row 3 empty.
  sheet.SetCell(1, kMissingValueRow, "9||||||");
  sheet.SetCell(2, kMissingValueRow, "||||0|100|");
  sheet.SetCell(1, kLabelRow, "Sex");
  sheet.SetCell(1, kFirstValueLabelRow, "1=Male");
  sheet.SetCell(1, kFirstValueLabelRow + 1, "2=Female");
  sheet.SetCell(2, kFirstValueLabelRow, "0=none");
  for (int j = 1; j <= 3; ++j) sheet.SetCell(j, kNameRow, "V" + std::to_string(j));
  sheet.SetCell(1, RecordRow(1), "1");
  sheet.SetCell(2, RecordRow(1), "101");
  sheet.SetCell(1, RecordRow(2), "9");
  sheet.SetCell(3, RecordRow(2), "x");
  ASSERT_EQ(SaveDataFile(sheet, Path("dict.gwd")), DataFileStatus::Ok);
  std::string expected = "2 3 Morvane data\x01\x01kept\r\n"
                         "9||||||\x01||||0|100|\x01\r\n"
                         "Sex\x01\x01\r\n"
                         "\x01\x01\r\n"
                         "1=Male\x01" "0=none\x01\r\n"
                         "2=Female\x01\x01\r\n";
  // Rows 1 to 5 are already in the expected text, so rows 6 to 14 are empty rows of three cells,
  // two separators each.
  for (int row = 6; row <= 14; ++row) expected += "\x01\x01\r\n";
  // A record whose last cell is empty still carries the separator before it, and an empty middle
  // cell shows as two adjacent separators.
  expected += "V1\x01V2\x01V3\r\n"
              "1\x01" "101\x01\r\n"
              "9\x01\x01x\r\n";
  EXPECT_EQ(ReadBytes(Path("dict.gwd")), expected);
}

TEST_F(DataFileTest, SavedSheetOpensWithTheSameCellsInEveryRow) {
  // The fixed seed makes the same sheet on every run: roughly two cells in three are filled, and
  // one in five of those gets a suffix with a non-ASCII character and the | and = characters.
  std::mt19937 random(11);
  DataSheet sheet(37, 5);
  for (int j = 1; j <= 5; ++j)
    for (int row = 1; row <= sheet.LastRow(); ++row)
      if (random() % 3) sheet.SetCell(j, row, "c" + std::to_string(random() % 1000) + (random() % 5 ? "" : " é|=x"));
  // Rows 3 and 14 are a header row left empty by the other tests and the last header row before
  // the names.
  sheet.SetCell(4, 3, "row three");
  sheet.SetCell(5, 14, "row fourteen");
  sheet.SetCell(2, RecordRow(37), "");  // an empty last record cell
  ASSERT_EQ(SaveDataFile(sheet, Path("round.gwd")), DataFileStatus::Ok);
  // A currentVariables of 1 shows that the header's variable count, not the option, sets the size
  // when the header gives it.
  const DataFileReadResult back = Open(Path("round.gwd"), 1);
  ASSERT_EQ(back.status, DataFileStatus::Ok);
  ASSERT_EQ(back.sheet.Records(), 37);
  ASSERT_EQ(back.sheet.Variables(), 5);
  // Row 0 is compared too; it matches because the save rewrote the original sheet's header cell
  // before the copy was read.
  for (int j = 1; j <= 5; ++j)
    for (int row = 0; row <= sheet.LastRow(); ++row)
      EXPECT_EQ(back.sheet.Cell(j, row), sheet.Cell(j, row)) << j << "," << row;
}

// Line breaks and separators inside a cell would split rows or columns, so the writer replaces
// each such byte with a space: the two bytes of "\r\n" become two spaces.
TEST_F(DataFileTest, CellsThatWouldBreakTheLayoutAreWrittenAsBlanks) {
  DataSheet sheet(1, 2);
  sheet.SetCell(1, RecordRow(1), "a\r\nb");
  sheet.SetCell(2, RecordRow(1), "c\x01" "d");
  ASSERT_EQ(SaveDataFile(sheet, Path("breaks.gwd")), DataFileStatus::Ok);
  const DataFileReadResult back = Open(Path("breaks.gwd"));
  ASSERT_EQ(back.status, DataFileStatus::Ok);
  EXPECT_EQ(back.sheet.RecordCell(1, 1), "a  b");
  EXPECT_EQ(back.sheet.RecordCell(2, 1), "c d");
}

TEST_F(DataFileTest, HeaderCounts) {
  // The variable count counts as given only when a second blank follows it: "100 10" has none,
  // while "5  x" has one at once, so its empty field reads as 0. Negative values parse here;
  // refusing them is up to ReadDataFile.
  struct Case { const char* line; double records, variables; bool given; } cases[] = {
      {"100 10 Morvane data", 100, 10, true}, {"100 10 anything", 100, 10, true},
      {"100 10", 100, 0, false},               {"100", 100, 0, false},
      {"abc", 0, 0, false},                    {"7 3 \x01", 7, 3, true},
      {"5  x", 5, 0, true},                    {"-4 2 x", -4, 2, true},
  };
  for (const auto& c : cases) {
    const HeaderCounts h = ReadHeaderCounts(c.line);
    EXPECT_EQ(h.records, c.records) << c.line;
    EXPECT_EQ(h.variablesGiven, c.given) << c.line;
    if (c.given) EXPECT_EQ(h.variables, c.variables) << c.line;
  }
  // HeaderLineText builds the same counts line the writer puts into the header cell.
  EXPECT_EQ(HeaderLineText(100, 10), "100 10 Morvane data");
}

TEST_F(DataFileTest, ReadingRules) {
  // Fourteen header rows of three empty cells each, two separators per line.
  std::string header_rows;
  for (int i = 1; i <= 14; ++i) header_rows += "\x01\x01\r\n";
  // Each case lists the file bytes, the currentVariables option, the expected sizes and (variable,
  // row) cells to check, including that rows beyond the file's lines or parts beyond a line's
  // cells read as empty strings.
  struct Case {
    const char* name; std::string bytes; int currentVariables; int records, variables;
    std::vector<std::pair<std::pair<int, int>, std::string>> cells;  // (variable, row) -> text
  } cases[] = {
      {"anything after the counts", "1 3 anything\r\n" + header_rows + "a\x01" "b\x01" "c\r\n1\x01" "2\x01" "3\r\n", 10, 1, 3,
       {{{3, 16}, "3"}, {{1, 15}, "a"}, {{1, 0}, "1 3 anything"}}},
      {"no second blank keeps V", "2 3\r\n" + header_rows + "a\x01" "b\r\n1\x01" "2\x01" "3\x01" "4\r\n", 4, 2, 4,
       {{{4, 16}, "4"}, {{1, 17}, ""}}},
      {"short line leaves cells empty", "1 3 x\r\n" + header_rows + "n\r\n1\r\n", 10, 1, 3,
       {{{1, 16}, "1"}, {{2, 16}, ""}, {{3, 16}, ""}}},
      {"long line drops extra parts", "1 2 x\r\n" + header_rows + "n\r\n1\x01" "2\x01" "3\x01" "4\r\n", 10, 1, 2,
       {{{2, 16}, "2"}}},
      {"missing lines are empty", "50 2 x\r\n" + header_rows + "a\x01" "b\r\n1\x01" "2\r\n", 10, 50, 2,
       {{{2, 16}, "2"}, {{1, 17}, ""}, {{2, 65}, ""}}},
      {"lines past R + 15 ignored", "1 1 x\r\n" + header_rows + "a\r\n1\r\n2\r\n3\r\n", 10, 1, 1,
       {{{1, 16}, "1"}}},
      {"line feeds and lone CRs end lines", "1 2 x\n" + header_rows + "a\x01" "b\r1\x01" "2", 10, 1, 2,
       {{{1, 15}, "a"}, {{2, 16}, "2"}}},
      {"embedded NUL bytes", std::string("1 1 x\r\n") + header_rows + "n\r\n" + std::string("a\0b", 3) + "\r\n", 10, 1, 1,
       {{{1, 16}, std::string("a\0b", 3)}}},
  };
  // One file name is reused for every case, so each write replaces the bytes of the previous case.
  for (const auto& c : cases) {
    const DataFileReadResult r = Open(WriteFile("case.gwd", c.bytes), c.currentVariables);
    ASSERT_EQ(r.status, DataFileStatus::Ok) << c.name;
    EXPECT_EQ(r.sheet.Records(), c.records) << c.name;
    EXPECT_EQ(r.sheet.Variables(), c.variables) << c.name;
    for (const auto& [at, text] : c.cells) EXPECT_EQ(r.sheet.Cell(at.first, at.second), text) << c.name;
  }
}

TEST_F(DataFileTest, LongLinesAcrossReadChunks) {
  // One cell longer than the reader's chunk, then a normal record.
  const std::string big(9 << 20, 'q');
  // These header rows hold no separators at all, so every cell of them reads as empty.
  std::string empty_header_rows;
  for (int i = 0; i < 14; ++i) empty_header_rows += "\r\n";
  const DataFileReadResult r =
      Open(WriteFile("big.gwd", Lines({"2 2 x"}) + empty_header_rows + Lines({"a\x01" "b", big + "\x01" "z", "3\x01" "4"})));
  ASSERT_EQ(r.status, DataFileStatus::Ok);
  // The long cell must come back whole even though it crosses the reader's chunk boundaries, and
  // the record after it must start at the right place.
  EXPECT_EQ(r.sheet.RecordCell(1, 1).size(), big.size());
  EXPECT_EQ(r.sheet.RecordCell(2, 1), "z");
  EXPECT_EQ(r.sheet.RecordCell(2, 2), "4");
}

TEST_F(DataFileTest, RefusedFilesNameTheirFault) {
  // Fixed seed, so the random bytes are the same on every run.
  std::mt19937 random(3);
  std::string noise(5000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  noise[0] = 'x';  // random bytes that do not start with a digit
  // TooLarge is kept for counts that parse but exceed what can be held (beyond an int, 1e300, two
  // billion variables); other unusable first lines give NotADataFile.
  struct Case { const char* name; std::string bytes; DataFileStatus status; } cases[] = {
      {"empty file", "", DataFileStatus::NotADataFile},
      {"first line abc", Lines({"abc", "1\x01" "2"}), DataFileStatus::NotADataFile},
      {"csv file", Lines({"name,age", "ann,34"}), DataFileStatus::NotADataFile},
      {"random bytes", noise, DataFileStatus::NotADataFile},
      {"negative records", Lines({"-5 3 Morvane data"}), DataFileStatus::NotADataFile},
      {"negative variables", Lines({"5 -3 Morvane data"}), DataFileStatus::NotADataFile},
      {"zero variables", Lines({"5 0 Morvane data"}), DataFileStatus::NotADataFile},
      {"more records than an int", Lines({"99999999999 10 Morvane data"}), DataFileStatus::TooLarge},
      {"absurd record count", Lines({"1e300 10 Morvane data"}), DataFileStatus::TooLarge},
      {"absurd variable count", Lines({"10 2000000000 Morvane data"}), DataFileStatus::TooLarge},
  };
  for (const auto& c : cases) {
    const DataFileReadResult r = Open(WriteFile("bad.gwd", c.bytes));
    EXPECT_EQ(r.status, c.status) << c.name;
    // Every refusal must come with a message to show the user.
    EXPECT_FALSE(r.message.empty()) << c.name;
  }
  EXPECT_EQ(Open(Path("missing.gwd")).status, DataFileStatus::CannotRead);
  // A folder and an endless device must both be refused as unreadable, not as malformed data.
  EXPECT_EQ(Open(folder_.string()).status, DataFileStatus::CannotRead);
  EXPECT_EQ(Open("/dev/zero").status, DataFileStatus::CannotRead);  // endless: never read
}

TEST_F(DataFileTest, DeclaredRowsMissingFromTheFileTakeNoMemory) {
  // A truncated file that declares a million records: the missing rows are empty.
  const DataFileReadResult r = Open(WriteFile("short.gwd", Lines({"1000000 3 Morvane data", "9||||||"})));
  ASSERT_EQ(r.status, DataFileStatus::Ok);
  EXPECT_EQ(r.sheet.Records(), 1000000);
  EXPECT_EQ(r.sheet.Cell(1, 1), "9||||||");
  EXPECT_EQ(r.sheet.RecordCell(3, 1000000), "");
  // Under 4 KB for a million declared records shows that rows absent from the file are not stored.
  EXPECT_LT(r.sheet.MemoryBytes(), 4096u);
}

TEST_F(DataFileTest, ContentBeyondTheMemoryLimitIsRefused) {
  std::string bytes = Lines({"100000 4 Morvane data"});
  // 100,015 lines fill rows 1 to 100,015: fourteen header rows, the name row and 100,000 records
  // of four cells.
  for (int i = 0; i < 100015; ++i) bytes += "1234\x01" "5678\x01" "9\x01" "0\r\n";
  DataFileReadOptions options;
  options.memoryLimit = 1 << 20;
  const DataFileReadResult r = ReadDataFile(WriteFile("many.gwd", bytes), options);
  EXPECT_EQ(r.status, DataFileStatus::TooLarge);
  // With a limit of 0 the same file opens, so the earlier refusal came only from the 1 MB limit.
  options.memoryLimit = 0;
  EXPECT_EQ(ReadDataFile(Path("many.gwd"), options).status, DataFileStatus::Ok);

  // One line longer than the limit, first or later, is refused without reading it whole.
  options.memoryLimit = 8 << 20;
  // A 12 MB line against an 8 MB limit, tried both as the first line and as the third.
  const std::string longLine(12 << 20, '7');
  EXPECT_EQ(ReadDataFile(WriteFile("long0.gwd", longLine + "\r\n"), options).status, DataFileStatus::TooLarge);
  EXPECT_EQ(ReadDataFile(WriteFile("long1.gwd", Lines({"3 1 x", "a", longLine})), options).status,
            DataFileStatus::TooLarge);
}

// Tiny files that declare much: memory follows the file's bytes, and whatever the
// limit, a read either stays within it or is refused.
TEST_F(DataFileTest, MemoryFollowsTheBytesNotTheDeclaredCounts) {
  // The 15-byte header is followed by 100,000 pairs of bytes turned into "\r\n", i.e. 100,000
  // empty lines filling rows 1 to 100,000; the 8,000-cell line then lands on row 100,001, which is
  // record 100,001 − 15 = 99,986.
  std::string farCells = "100001 8000 x\r\n" + std::string(100000 * 2, '\0');
  for (std::size_t i = 15; i < farCells.size(); i += 2) farCells.replace(i, 2, "\r\n");
  std::string line;
  // Variable j + 1 holds the digit j % 10, so variable 7999 holds "8".
  for (int j = 0; j < 8000; ++j) line += (j ? "\x01" : "") + std::to_string(j % 10);
  farCells += line + "\r\n";
  // The same with a first line full of cells, so that every column holds rows far apart.
  std::string twoRuns = "100001 8000 x\x01" + line.substr(2) + "\r\n" + farCells.substr(15);
  const std::string files[] = {WriteFile("wide.gwd", "1 6710886 x"), WriteFile("far.gwd", farCells),
                               WriteFile("runs.gwd", twoRuns)};

  DataFileReadResult wide = Open(files[0]);
  ASSERT_EQ(wide.status, DataFileStatus::Ok);
  EXPECT_EQ(wide.sheet.Variables(), 6710886);
  // The bound allows 8 bytes per declared variable plus 4 KB.
  EXPECT_LT(wide.sheet.MemoryBytes(), 6710886u * 8 + 4096);  // one pointer a variable
  // Replacing the result frees the large sheet before the next reads.
  wide = DataFileReadResult();

  for (const std::string& file : {files[1], files[2]}) {
    const DataFileReadResult r = Open(file);
    ASSERT_EQ(r.status, DataFileStatus::Ok) << file;
    EXPECT_EQ(r.sheet.RecordCell(7999, 99986), "8");
    EXPECT_EQ(r.sheet.RecordCell(7999, 99985), "");
    EXPECT_LT(r.sheet.MemoryBytes(), 8000u * 600) << file;  // about 0.2 KB a column, not 1.6 GB
  }

  // Each file is read at 1, 3, 6 and 64 MB limits; a successful read must report memory within the
  // limit and any refusal must be TooLarge.
  for (std::uint64_t limit : {std::uint64_t{1} << 20, std::uint64_t{3} << 20, std::uint64_t{6} << 20,
                              std::uint64_t{64} << 20}) {
    for (const std::string& file : files) {
      DataFileReadOptions options;
      options.memoryLimit = limit;
      const DataFileReadResult r = ReadDataFile(file, options);
      if (r.status == DataFileStatus::Ok) EXPECT_LE(r.sheet.MemoryBytes(), limit) << file << " " << limit;
      else EXPECT_EQ(r.status, DataFileStatus::TooLarge) << file << " " << limit;
    }
  }
}

TEST_F(DataFileTest, FarMoreRecordsDeclaredThanHeldIsRefused) {
  // Name row plus one record, so each file holds exactly one record whatever it declares.
  const std::string tail = FourteenSeparatorLines() + "V1\x01V2\r\n1\x01" "2\r\n";
  struct Case { const char* header; DataFileStatus status; const char* declared; } cases[] = {
      {"2000000000 2 Morvane data", DataFileStatus::TooFewRecords, "2,000,000,000"},
      {"1000002 2 Morvane data", DataFileStatus::TooFewRecords, "1,000,002"},   // 1,000,001 missing
      {"1000001 2 Morvane data", DataFileStatus::Ok, ""},                        // 1,000,000 missing
  };
  for (const auto& c : cases) {
    // The "\x01" gives the header row its empty second cell for two variables.
    const DataFileReadResult r = Open(WriteFile("declared.gwd", std::string(c.header) + "\x01\r\n" + tail));
    EXPECT_EQ(r.status, c.status) << c.header;
    if (c.status == DataFileStatus::TooFewRecords) {
      EXPECT_EQ(r.message, std::string("This data file declares ") + c.declared +
                               " records but holds only 1.  The file is damaged; it was not opened and the "
                               "current data were kept.");
      // A refused file yields an empty sheet with no variables.
      EXPECT_EQ(r.sheet.Variables(), 0);
    }
  }
}

// The sheet holds UTF-8 whatever the file's encoding; a file that is not UTF-8 is
// Windows-1252, and an unchanged sheet saves back to the same bytes.
TEST_F(DataFileTest, FilesAreDecodedToUtf8AndSavedInTheirOwnEncoding) {
  struct Case {
    const char* name;
    std::string first, second;                  // the two records' bytes in the file
    std::string firstText, secondText;          // their cells in the sheet
    SheetEncoding encoding;
  } cases[] = {
      {"ascii", "cafe", "x", "cafe", "x", SheetEncoding::Utf8},
      {"utf-8", "caf\xC3\xA9", "\xE2\x82\xAC", "caf\xC3\xA9", "\xE2\x82\xAC", SheetEncoding::Utf8},
      {"8-bit letters", "\xE4\xDF\xE9", "\x80 5", "\xC3\xA4\xC3\x9F\xC3\xA9", "\xE2\x82\xAC 5", SheetEncoding::Windows1252},
      {"unassigned bytes", "\x81\x8D\x8F", "\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F", "\xC2\x90\xC2\x9D",
       SheetEncoding::Windows1252},
      {"cut utf-8", "caf\xC3", "x", "caf\xC3\x83", "x", SheetEncoding::Windows1252},
      // A line that reads as UTF-8 before the first that does not: read again as Windows-1252.
      {"late 8-bit", "caf\xC3\xA9", "\xE9t\xE9", "caf\xC3\x83\xC2\xA9", "\xC3\xA9t\xC3\xA9", SheetEncoding::Windows1252},
  };
  for (const auto& c : cases) {
    // Header, empty rows up to the name row, the name "V1" and two one-cell records; with one
    // variable no line contains a separator.
    std::string bytes = "2 1 Morvane data\r\n";
    for (int row = 1; row < kNameRow; ++row) bytes += "\r\n";
    bytes += "V1\r\n" + c.first + "\r\n" + c.second + "\r\n";
    const DataFileReadResult r = Open(WriteFile("enc.gwd", bytes));
    ASSERT_EQ(r.status, DataFileStatus::Ok) << c.name;
    EXPECT_EQ(r.sheet.FileEncoding(), c.encoding) << c.name;
    EXPECT_EQ(r.sheet.RecordCell(1, 1), c.firstText) << c.name;
    EXPECT_EQ(r.sheet.RecordCell(1, 2), c.secondText) << c.name;
    // The result is const and saving rewrites the sheet's header cell, so a copy is saved.
    DataSheet sheet = r.sheet;
    ASSERT_EQ(SaveDataFile(sheet, Path("saved.gwd")), DataFileStatus::Ok) << c.name;
    // Saving in the detected encoding must reproduce the input bytes exactly, including bytes with
    // no assigned Windows-1252 character, which were mapped to the code point of the same value.
    EXPECT_EQ(ReadBytes(Path("saved.gwd")), bytes) << c.name;
  }
}

TEST_F(DataFileTest, ByteOrderMarkIsSkipped) {
  // The byte order mark is not part of the header cell, and it leaves the file read as UTF-8.
  const DataFileReadResult r = Open(WriteFile("bom.gwd", "\xEF\xBB\xBF" + kTwoByTwo));
  ASSERT_EQ(r.status, DataFileStatus::Ok);
  EXPECT_EQ(r.sheet.Records(), 2);
  EXPECT_EQ(r.sheet.Cell(1, 0), "2 2 Morvane data");
  EXPECT_EQ(r.sheet.FileEncoding(), SheetEncoding::Utf8);
}

TEST_F(DataFileTest, UnwritableCharacterOfAWindows1252Sheet) {
  DataSheet sheet(2, 2);
  sheet.SetCell(1, RecordRow(2), "\xE2\x82\xAC \xC3\xA9");  // both in the code page
  EXPECT_EQ(UnwritableCharacter(sheet, SheetEncoding::Windows1252), "");
  // A character outside the code page placed in the label row, not a record, so header rows are
  // searched too.
  sheet.SetCell(2, kLabelRow, "\xCE\xA9 ratio");
  EXPECT_EQ(UnwritableCharacter(sheet, SheetEncoding::Windows1252), "\xCE\xA9");
  EXPECT_EQ(UnwritableCharacter(sheet, SheetEncoding::Utf8), "");
  // Clearing the label makes the next result come from the record cell.
  sheet.SetCell(2, kLabelRow, "");
  sheet.SetCell(2, RecordRow(1), "x \xE6\x97\xA5");
  EXPECT_EQ(UnwritableCharacter(sheet, SheetEncoding::Windows1252), "\xE6\x97\xA5");
  // The save question names the character.
  EXPECT_NE(SaveAsUtf8Text("\xE6\x97\xA5").find("(such as \"\xE6\x97\xA5\")"), std::string::npos);
}

TEST_F(DataFileTest, TruncatedFileOpensWithWhatItHolds) {
  DataSheet sheet(20, 3);
  for (int k = 1; k <= 20; ++k) sheet.SetCell(2, RecordRow(k), std::to_string(k));
  ASSERT_EQ(SaveDataFile(sheet, Path("whole.gwd")), DataFileStatus::Ok);
  const std::string whole = ReadBytes(Path("whole.gwd"));
  // Record 10 starts after a line break with an empty first cell, then "10" and a separator.
  const std::size_t record10 = whole.find("\r\n\x01" "10\x01");
  ASSERT_NE(record10, std::string::npos);
  // record10 points at the "\r", so the first four bytes of that match keep the break, the
  // separator and "1".
  const std::string cut = whole.substr(0, record10 + 4);  // ends inside record 10: "\x01" "1"
  const DataFileReadResult r = Open(WriteFile("cut.gwd", cut));
  ASSERT_EQ(r.status, DataFileStatus::Ok);
  EXPECT_EQ(r.sheet.Records(), 20);
  EXPECT_EQ(r.sheet.RecordCell(2, 9), "9");
  EXPECT_EQ(r.sheet.RecordCell(2, 10), "1");
  EXPECT_EQ(r.sheet.RecordCell(3, 10), "");
  EXPECT_EQ(r.sheet.RecordCell(2, 11), "");
}

TEST_F(DataFileTest, FailedSavesLeaveTheOldFileAlone) {
  // 100 records of 200 bytes make a file far above the 4096-byte size limit set below.
  DataSheet sheet = DataSheet::Fresh();
  for (int k = 1; k <= 100; ++k) sheet.SetCell(1, RecordRow(k), std::string(200, 'x'));
  EXPECT_EQ(SaveDataFile(sheet, Path("no/such/folder/x.gwd")), DataFileStatus::CannotWrite);
  EXPECT_EQ(SaveDataFile(sheet, folder_.string()), DataFileStatus::CannotWrite);  // a folder
  EXPECT_EQ(SaveDataFile(sheet, "/proc/tarvelin.gwd"), DataFileStatus::CannotWrite);

  // A write that fails part-way (file size limit) over an existing file.
  const std::string old = WriteFile("old.gwd", kTwoByTwo);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Exceeding RLIMIT_FSIZE sends SIGXFSZ, which would end the process; ignoring it makes the write
  // call fail instead, so SaveDataFile sees an error.
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const DataFileStatus status = SaveDataFile(sheet, old);
  // The limit and signal are restored at once so later writes in this test and in others are not
  // cut short.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(status, DataFileStatus::CannotWrite);
  EXPECT_EQ(ReadBytes(old), kTwoByTwo);
  // One entry means the old file is intact and no partial or temporary file was left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);  // no leftovers

  // A sink that refuses stops the writer.
  int calls = 0;
  // The sink returns false on its first call, so the writer must stop and report failure; a call
  // count of 1 shows no further chunks were passed.
  EXPECT_FALSE(WriteDataFileTo(sheet, [&](std::string_view) { return ++calls > 99; }));
  EXPECT_EQ(calls, 1);
}

// A write-protected file is refused and left alone (also for a superuser, who could
// write it); a folder that takes no new file gets no file, and an existing writable
// file in it is refused too: writing it in place would leave half a file whenever
// the write is cut short.
TEST_F(DataFileTest, SavesIntoReadOnlyPlaces) {
  DataSheet sheet(2, 2);
  const std::string locked = WriteFile("locked.gwd", "old");
  // Read-only for owner and group, so the save must be refused and the contents left as "old".
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(SaveDataFile(sheet, locked), DataFileStatus::CannotWrite);
  EXPECT_EQ(ReadBytes(locked), "old");

  const fs::path folder = folder_ / "readonly";
  fs::create_directories(folder);
  const std::string existing = WriteFile("readonly/existing.gwd", "old");
  // Read and execute only: files in the folder can be opened, but no entry can be created in it.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(SaveDataFile(sheet, (folder / "new.gwd").string()), DataFileStatus::CannotWrite);
  EXPECT_FALSE(fs::exists(folder / "new.gwd"));
  WriteResult outcome;
  // Passing an outcome pointer makes the save report why it failed; the default {} options are
  // used.
  EXPECT_EQ(SaveDataFile(sheet, existing, {}, &outcome), DataFileStatus::CannotWrite);
  EXPECT_EQ(outcome.failure, WriteFailure::ReadOnlyFolder);
  EXPECT_EQ(ReadBytes(existing), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  // Restoring full owner permissions lets TearDown remove the folder and its file.
  fs::permissions(folder, fs::perms::owner_all);
}

TEST_F(DataFileTest, SaveReplacesAnExistingFileKeepingItsPermissions) {
  const std::string target = WriteFile("keep.gwd", "old contents");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  DataSheet sheet(2, 2);
  ASSERT_EQ(SaveDataFile(sheet, target), DataFileStatus::Ok);
  EXPECT_EQ(ReadBytes(target).substr(0, 16), "2 2 Morvane data");
  // Masking with perms::all compares only the permission bits: the replaced file keeps its owner
  // read-write, group read mode.
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The save leaves the sheet's two empty records counted as blank.
  EXPECT_EQ(sheet.BlankRecordCount(), 2);
}

}  // namespace
}  // namespace tarvelin
