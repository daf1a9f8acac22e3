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

class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("tarvelin_datafile_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::string WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  DataFileReadResult Open(const std::string& path, int currentVariables = 10) const {
    DataFileReadOptions options;
    options.currentVariables = currentVariables;
    return ReadDataFile(path, options);
  }

  fs::path folder_;
};

std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Fourteen lines of a single 0x01: the header rows 1..14 of two empty variables.
std::string FourteenSeparatorLines() {
  std::string s;
  for (int i = 0; i < 14; ++i) s += "\x01\r\n";
  return s;
}

const std::string kTwoByTwo = "2 2 Morvane data\x01\r\n" + FourteenSeparatorLines() +
                              "V1\x01V2\r\n1\x01" "2\r\n3\x01" "4\r\n";

TEST_F(DataFileTest, TwoRecordsByTwoVariablesExactBytes) {
  DataSheet sheet(2, 2);
  sheet.SetCell(1, kNameRow, "V1");
  sheet.SetCell(2, kNameRow, "V2");
  sheet.SetCell(1, RecordRow(1), "1");
  sheet.SetCell(2, RecordRow(1), "2");
  sheet.SetCell(1, RecordRow(2), "3");
  sheet.SetCell(2, RecordRow(2), "4");
  ASSERT_EQ(SaveDataFile(sheet, Path("two.gwd")), DataFileStatus::Ok);
  EXPECT_EQ(ReadBytes(Path("two.gwd")), kTwoByTwo);
  EXPECT_EQ(sheet.Cell(1, 0), "2 2 Morvane data");
  // Nothing but the file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);

  const DataFileReadResult back = Open(WriteFile("example.gwd", kTwoByTwo));
  ASSERT_EQ(back.status, DataFileStatus::Ok);
  EXPECT_EQ(back.sheet.Records(), 2);
  EXPECT_EQ(back.sheet.Variables(), 2);
  EXPECT_EQ(back.sheet.RecordCell(2, 2), "4");
  EXPECT_EQ(back.sheet.Name(1), "V1");
  EXPECT_EQ(back.fileSize, kTwoByTwo.size());
  EXPECT_TRUE(back.fileTime.has_value());
}

TEST_F(DataFileTest, SavedSheetOpensWithTheSameCellsInEveryRow) {
  std::mt19937 random(11);
  DataSheet sheet(37, 5);
  for (int j = 1; j <= 5; ++j)
    for (int row = 1; row <= sheet.LastRow(); ++row)
      if (random() % 3) sheet.SetCell(j, row, "c" + std::to_string(random() % 1000) + (random() % 5 ? "" : " é|=x"));
  sheet.SetCell(4, 3, "row three");
  sheet.SetCell(5, 14, "row fourteen");
  sheet.SetCell(2, RecordRow(37), "");  // an empty last record cell
  ASSERT_EQ(SaveDataFile(sheet, Path("round.gwd")), DataFileStatus::Ok);
  const DataFileReadResult back = Open(Path("round.gwd"), 1);
  ASSERT_EQ(back.status, DataFileStatus::Ok);
  ASSERT_EQ(back.sheet.Records(), 37);
  ASSERT_EQ(back.sheet.Variables(), 5);
  for (int j = 1; j <= 5; ++j)
    for (int row = 0; row <= sheet.LastRow(); ++row)
      EXPECT_EQ(back.sheet.Cell(j, row), sheet.Cell(j, row)) << j << "," << row;
}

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
  EXPECT_EQ(HeaderLineText(100, 10), "100 10 Morvane data");
}

TEST_F(DataFileTest, ReadingRules) {
  std::string header_rows;
  for (int i = 1; i <= 14; ++i) header_rows += "\x01\x01\r\n";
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
  std::string empty_header_rows;
  for (int i = 0; i < 14; ++i) empty_header_rows += "\r\n";
  const DataFileReadResult r =
      Open(WriteFile("big.gwd", Lines({"2 2 x"}) + empty_header_rows + Lines({"a\x01" "b", big + "\x01" "z", "3\x01" "4"})));
  ASSERT_EQ(r.status, DataFileStatus::Ok);
  EXPECT_EQ(r.sheet.RecordCell(1, 1).size(), big.size());
  EXPECT_EQ(r.sheet.RecordCell(2, 1), "z");
  EXPECT_EQ(r.sheet.RecordCell(2, 2), "4");
}

TEST_F(DataFileTest, RefusedFilesNameTheirFault) {
  std::mt19937 random(3);
  std::string noise(5000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  noise[0] = 'x';  // random bytes that do not start with a digit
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
    EXPECT_FALSE(r.message.empty()) << c.name;
  }
  EXPECT_EQ(Open(Path("missing.gwd")).status, DataFileStatus::CannotRead);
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
  EXPECT_LT(r.sheet.MemoryBytes(), 4096u);
}

TEST_F(DataFileTest, ContentBeyondTheMemoryLimitIsRefused) {
  std::string bytes = Lines({"100000 4 Morvane data"});
  for (int i = 0; i < 100015; ++i) bytes += "1234\x01" "5678\x01" "9\x01" "0\r\n";
  DataFileReadOptions options;
  options.memoryLimit = 1 << 20;
  const DataFileReadResult r = ReadDataFile(WriteFile("many.gwd", bytes), options);
  EXPECT_EQ(r.status, DataFileStatus::TooLarge);
  options.memoryLimit = 0;
  EXPECT_EQ(ReadDataFile(Path("many.gwd"), options).status, DataFileStatus::Ok);

  // One line longer than the limit, first or later, is refused without reading it whole.
  options.memoryLimit = 8 << 20;
  const std::string longLine(12 << 20, '7');
  EXPECT_EQ(ReadDataFile(WriteFile("long0.gwd", longLine + "\r\n"), options).status, DataFileStatus::TooLarge);
  EXPECT_EQ(ReadDataFile(WriteFile("long1.gwd", Lines({"3 1 x", "a", longLine})), options).status,
            DataFileStatus::TooLarge);
}

TEST_F(DataFileTest, TruncatedFileOpensWithWhatItHolds) {
  DataSheet sheet(20, 3);
  for (int k = 1; k <= 20; ++k) sheet.SetCell(2, RecordRow(k), std::to_string(k));
  ASSERT_EQ(SaveDataFile(sheet, Path("whole.gwd")), DataFileStatus::Ok);
  const std::string whole = ReadBytes(Path("whole.gwd"));
  const std::size_t record10 = whole.find("\r\n\x01" "10\x01");
  ASSERT_NE(record10, std::string::npos);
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
  DataSheet sheet = DataSheet::Fresh();
  for (int k = 1; k <= 100; ++k) sheet.SetCell(1, RecordRow(k), std::string(200, 'x'));
  EXPECT_EQ(SaveDataFile(sheet, Path("no/such/folder/x.gwd")), DataFileStatus::CannotWrite);
  EXPECT_EQ(SaveDataFile(sheet, folder_.string()), DataFileStatus::CannotWrite);  // a folder
  EXPECT_EQ(SaveDataFile(sheet, "/proc/tarvelin.gwd"), DataFileStatus::CannotWrite);

  // A write that fails part-way (file size limit) over an existing file.
  const std::string old = WriteFile("old.gwd", kTwoByTwo);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const DataFileStatus status = SaveDataFile(sheet, old);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(status, DataFileStatus::CannotWrite);
  EXPECT_EQ(ReadBytes(old), kTwoByTwo);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);  // no leftovers

  // A sink that refuses stops the writer.
  int calls = 0;
  EXPECT_FALSE(WriteDataFileTo(sheet, [&](std::string_view) { return ++calls > 99; }));
  EXPECT_EQ(calls, 1);
}

TEST_F(DataFileTest, SaveReplacesAnExistingFileKeepingItsPermissions) {
  const std::string target = WriteFile("keep.gwd", "old contents");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  DataSheet sheet(2, 2);
  ASSERT_EQ(SaveDataFile(sheet, target), DataFileStatus::Ok);
  EXPECT_EQ(ReadBytes(target).substr(0, 16), "2 2 Morvane data");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(sheet.BlankRecordCount(), 2);
}

}  // namespace
}  // namespace tarvelin
