// Delimited text import and export: the cleaning and splitting rules, quoted
// fields both ways, round trips, refused sources and safe export writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/datasheet/DataSheet.h"
#include "core/datasheet/DelimitedText.h"

namespace tarvelin {
namespace {
namespace fs = std::filesystem;

using Rows = std::vector<std::vector<std::string>>;

// The name row and then every record, each as V cells.
Rows Cells(const DataSheet& sheet) {
  Rows rows;
  for (int row = kNameRow; row <= sheet.LastRow(); ++row) {
    std::vector<std::string> cells;
    for (int j = 1; j <= sheet.Variables(); ++j) cells.emplace_back(sheet.Cell(j, row));
    rows.push_back(cells);
  }
  return rows;
}

// Builds settings from only the delimiter and the names flag; every other setting, such as the
// missing-value text, keeps its default. The text is read from memory rather than from a file.
DelimitedReadResult Import(std::string_view text, std::string delimiter, bool names) {
  DelimitedSettings settings;
  settings.delimiter = std::move(delimiter);
  settings.namesInFirstRow = names;
  return ReadDelimitedText(text, settings);
}

// The sink appends each chunk and returns true, so the writer is never told to stop. EXPECT_TRUE
// flags a failed write but still returns whatever was gathered, so the calling test goes on.
std::string Export(const DataSheet& sheet, char delimiter) {
  std::string out;
  EXPECT_TRUE(WriteDelimitedTo(sheet, delimiter, [&out](std::string_view chunk) {
    out += chunk;
    return true;
  }));
  return out;
}

// One row of the rule table: a readable description that also becomes the test name, the input
// bytes, the delimiter setting, the names-in-first-row flag and the full expected cell grid.
struct ImportCase {
  const char* what;
  std::string text;
  std::string delimiter;
  bool names;
  Rows expected;  // name row first, then the records
};

class DelimitedImportTest : public ::testing::TestWithParam<ImportCase> {};

// Asserting Ok first keeps a refused read from being reported as a grid mismatch; the reader's own
// message is attached to the failure.
TEST_P(DelimitedImportTest, CellsAsRead) {
  const ImportCase& c = GetParam();
  const DelimitedReadResult result = Import(c.text, c.delimiter, c.names);
  ASSERT_EQ(result.status, DelimitedStatus::Ok) << result.message;
  EXPECT_EQ(Cells(result.sheet), c.expected);
  // The expected grid holds the name row plus the records, so Records() + 1 must equal its size;
  // this catches an extra empty record that the grid check alone would not show if LastRow
  // differed.
  EXPECT_EQ(result.sheet.Records() + 1, static_cast<int>(c.expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DelimitedImportTest,
    ::testing::Values(
        ImportCase{"names in the first row", "age,sex\r\n34,1\r\n27,2\r\n", ",", true,
                   {{"age", "sex"}, {"34", "1"}, {"27", "2"}}},
        ImportCase{"tab file cleaning", "1,234\t$5.00\t12%\r\n", "\t", false, {{"V1", "V2", "V3"}, {"1234", "5.00", "12"}}},
        ImportCase{"comma file splits $1,000", "a,b,c\r\n$1,000,x\r\n", ",", true, {{"a", "b", "c"}, {"1", "000", "x"}}},
        ImportCase{"three lines with names", "a\r\n1\r\n2\r\n", ",", true, {{"a"}, {"1"}, {"2"}}},
        ImportCase{"space delimited without names", "10 20 30\r\n", " ", false, {{"V1", "V2", "V3"}, {"10", "20", "30"}}},
        ImportCase{"longer and shorter lines", "a,b\r\n1,2,3\r\n4\r\n", ",", true, {{"a", "b"}, {"1", "2"}, {"4", ""}}},
        ImportCase{"trailing empty line", "a,b\r\n1,2\r\n\r\n", ",", true, {{"a", "b"}, {"1", "2"}, {"", ""}}},
        ImportCase{"last line without ending", "a,b\r\n1,2", ",", true, {{"a", "b"}, {"1", "2"}}},
        ImportCase{"blanks around the line trimmed", "  a , b  \r\n 1 ,2 \r\n", ",", true, {{"a ", " b"}, {"1 ", "2"}}},
        ImportCase{"trim before cleaning", "a\r\n5 $ \r\n", ",", true, {{"a"}, {"5 "}}},
        // V counts the blanks of the raw first line; the trimmed lines split shorter.
        ImportCase{"space delimiter, trailing blank", "10 20 \r\n1 2   \r\n", " ", false,
                   {{"V1", "V2", "V3"}, {"10", "20", ""}, {"1", "2", ""}}},
        ImportCase{"double blank gives an empty cell", "1  2\r\n", " ", false, {{"V1", "V2", "V3"}, {"1", "", "2"}}},
        ImportCase{"mixed line ends", "a,b\n1,2\r3,4\r\n5,6", ",", true, {{"a", "b"}, {"1", "2"}, {"3", "4"}, {"5", "6"}}},
        ImportCase{"byte-order mark dropped", "\xEF\xBB\xBFname,x\r\n1,2\r\n", ",", true, {{"name", "x"}, {"1", "2"}}},
        // Several characters: counted without regard to case, split on the exact text.
        ImportCase{"other delimiter of several characters", "a::b::c\r\n1::2::3\r\n", "::", true,
                   {{"a", "b", "c"}, {"1", "2", "3"}}},
        ImportCase{"letter delimiter counted in any case", "1x2X3\r\n", "x", false, {{"V1", "V2", "V3"}, {"1", "2X3", ""}}},
        ImportCase{"delimiter made by cleaning", "ab\r\n1a$b2\r\n", "ab", false, {{"V1", "V2"}, {"", ""}, {"1", "2"}}},
        ImportCase{"delimiter holding a removed character never splits", "1;$2\r\n", ";$", false,
                   {{"V1", "V2"}, {"1;2", ""}}},
        ImportCase{"semicolon file keeps decimal points, drops commas", "x;y\r\n1,5;2.5\r\n", ";", true,
                   {{"x", "y"}, {"15", "2.5"}}},
        // Quoted fields.
        ImportCase{"quoted comma", "name,n\r\n\"Smith, John\",3\r\n", ",", true, {{"name", "n"}, {"Smith, John", "3"}}},
        ImportCase{"doubled quote", "a\r\n\"say \"\"hi\"\"\"\r\n", ",", true, {{"a"}, {"say \"hi\""}}},
        ImportCase{"quoted line end", "a,b\r\n\"one\r\ntwo\",x\r\n3,4\r\n", ",", true,
                   {{"a", "b"}, {"one\r\ntwo", "x"}, {"3", "4"}}},
        ImportCase{"quoted names", "\"first name\",\"a,b\"\r\n1,2\r\n", ",", true, {{"first name", "a,b"}, {"1", "2"}}},
        ImportCase{"quoted text not cleaned", "a\t b\r\n\"$1,000\"\t\"12%\"\r\n", "\t", true, {{"a", " b"}, {"$1,000", "12%"}}},
        ImportCase{"quoted tab in tab file", "a\tb\r\n\"x\ty\"\tz\r\n", "\t", true, {{"a", "b"}, {"x\ty", "z"}}},
        ImportCase{"quoted blanks in space file", "\"a b\" \"c d\"  \r\n", " ", false,
                   {{"V1", "V2", "V3", "V4"}, {"a b", "c d", "", ""}}},
        ImportCase{"text after the closing quote", "a,b\r\n\"x\"y$,z\r\n", ",", true, {{"a", "b"}, {"xy", "z"}}},
        ImportCase{"empty quoted field", "a,b\r\n\"\",2\r\n", ",", true, {{"a", "b"}, {"", "2"}}},
        // A header written over a column of row names has an empty name there.
        ImportCase{"empty names get the default names", "\"\",x,\r\n1,2,3\r\n", ",", true,
                   {{"V1", "x", "V3"}, {"1", "2", "3"}}},
        ImportCase{"quote inside a field is text", "a,b\r\n5\" pipe,2\r\n", ",", true, {{"a", "b"}, {"5\" pipe", "2"}}},
        ImportCase{"delimiter holding a quote turns quoting off", "\"a\"b\r\n", "\"", false,
                   {{"V1", "V2", "V3"}, {"", "a", "b"}}}),
    [](const ::testing::TestParamInfo<ImportCase>& info) {
      // The what text becomes a gtest parameter name, so any character that is not a letter or
      // digit turns into '_'; two descriptions differing only in punctuation would clash.
      std::string name;
      // The cast to unsigned char keeps isalnum defined for bytes above 127, which would otherwise
      // be negative char values.
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// The missing-value text: a record's field equal to it, blanks around it ignored,
// becomes an empty cell, on every path through the reader (plain lines, lines
// with something to clean, quoted fields); names and other texts stay.
TEST(DelimitedImport, MissingValueTextGivesEmptyCells) {
  // Each case gives a missing-value setting that is checked against the reader's plain, cleaning
  // and quoted paths.
  struct Case {
    const char* what;
    std::string text;
    std::string delimiter;
    std::string missing;
    Rows expected;
  };
  const Case cases[] = {
      {"plain lines", "a,b\r\n1,NA\r\nNA,2\r\n", ",", "NA", {{"a", "b"}, {"1", ""}, {"", "2"}}},
      {"a long plain line", "a,b,c,d\r\n1111111111,NA,2222222222222222,NA\r\n", ",", "NA",
       {{"a", "b", "c", "d"}, {"1111111111", "", "2222222222222222", ""}}},
      {"a line with something to clean", "a,b\r\n$5,NA\r\n", ",", "NA", {{"a", "b"}, {"5", ""}}},
      {"quoted", "a,b\r\n\"NA\",\"x\"\r\n", ",", "NA", {{"a", "b"}, {"", "x"}}},
      {"blanks around the field", "a,b,c\r\n1, NA ,NA  x\r\n", ",", "NA", {{"a", "b", "c"}, {"1", "", "NA  x"}}},
      {"blanks around the setting", "a\tb\r\nNA\t1\r\n", "\t", "  NA ", {{"a", "b"}, {"", "1"}}},
      {"letter case and longer texts count", "a,b,c,d\r\nna,Na,NAN,N A\r\n", ",", "NA",
       {{"a", "b", "c", "d"}, {"na", "Na", "NAN", "N A"}}},
      {"the name row stays", "NA,b\r\n1,NA\r\n", ",", "NA", {{"NA", "b"}, {"1", ""}}},
      {"a dot in a space file", "1 . 3\r\n", " ", ".", {{"V1", "V2", "V3"}, {"1", "", "3"}}},
      {"off when empty", "a,b\r\n1,NA\r\n", ",", "", {{"a", "b"}, {"1", "NA"}}},
      {"off when only blanks", "a,b\r\n1,NA\r\n", ",", "  ", {{"a", "b"}, {"1", "NA"}}},
  };
  for (const Case& c : cases) {
    DelimitedSettings settings;
    settings.delimiter = c.delimiter;
    // The names flag is taken from the expected grid: a grid whose first name is the default "V1"
    // means the first line was a record. This holds only because no case with a names row names
    // its first column V1.
    settings.namesInFirstRow = c.expected.front().front() != "V1";
    settings.missingText = c.missing;
    const DelimitedReadResult result = ReadDelimitedText(c.text, settings);
    // ASSERT_EQ inside the loop ends the whole test at the first refused case, and the case's
    // description is attached to the failure.
    ASSERT_EQ(result.status, DelimitedStatus::Ok) << c.what;
    EXPECT_EQ(Cells(result.sheet), c.expected) << c.what;
  }
}

TEST(DelimitedImport, SplitPreviewShowsTheFirstRecordsAsImported) {
  DelimitedSettings settings;
  settings.missingText = "NA";
  // At most the records asked for, after the names.
  DelimitedReadResult r = SplitPreview("a,b\r\n1,NA\r\n2,3\r\n4,5\r\n", settings, 2);
  // The limit of 2 counts records after the names, so "4,5" is left out and the NA in the first
  // record still becomes empty.
  ASSERT_EQ(r.status, DelimitedStatus::Ok);
  EXPECT_EQ(Cells(r.sheet), (Rows{{"a", "b"}, {"1", ""}, {"2", "3"}}));
  settings.namesInFirstRow = false;
  // Without names, the first line is itself a record and takes one of the two places, so "2,3" is
  // the line that drops out.
  r = SplitPreview("a,b\n1,NA\n2,3\n", settings, 2);
  EXPECT_EQ(Cells(r.sheet), (Rows{{"V1", "V2"}, {"a", "b"}, {"1", ""}}));
  // A quoted field cut off by the end of the preview leaves out its line.
  settings.namesInFirstRow = true;
  r = SplitPreview("a,b\r\n1,2\r\n\"three\r\nlines,4\r\n", settings, 20);
  ASSERT_EQ(r.status, DelimitedStatus::Ok);
  EXPECT_EQ(Cells(r.sheet), (Rows{{"a", "b"}, {"1", "2"}}));
  // Here the open quote starts in the very first line, so no complete line is left and the preview
  // reports OpenQuote instead.
  r = SplitPreview("\"a,b\r\n1,2\r\n", settings, 20);
  EXPECT_EQ(r.status, DelimitedStatus::OpenQuote);
  EXPECT_EQ(SplitPreview("", settings, 20).status, DelimitedStatus::NoData);
}

// Every refused case must come back with a non-empty message and a sheet with no variables,
// whatever the status.
TEST(DelimitedImport, RefusedSourcesGiveNoSheet) {
  struct Case {
    const char* what;
    std::string text;
    bool names;
    DelimitedStatus status;
    const char* message;
  };
  const Case cases[] = {
      {"empty", "", false, DelimitedStatus::NoData, "No data found."},
      {"only a byte-order mark", "\xEF\xBB\xBF", false, DelimitedStatus::NoData, "No data found."},
      {"names only", "a,b\r\n", true, DelimitedStatus::NoData, "No data found."},
      {"NUL bytes", "a,b\r\n1,\0\r\n", false, DelimitedStatus::NotText, nullptr},
      {"unterminated quote", "a,b\r\n1,2\r\n\"open,3\r\n4,5\r\n", true, DelimitedStatus::OpenQuote,
       "A quoted field that begins in line 3 is never closed (its closing double quote is missing).  Nothing was "
       "imported and the current data were kept."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A string literal holding "\0" would be cut at the NUL if built from const char*. The NUL
    // case is rebuilt with an explicit length of 9 bytes so that the NUL byte reaches the reader.
    const std::string text = std::string(c.what) == "NUL bytes" ? std::string("a,b\r\n1,\0\r\n", 9) : c.text;
    const DelimitedReadResult result = Import(text, ",", c.names);
    EXPECT_EQ(result.status, c.status);
    // Only the NUL case leaves message null; its wording is not pinned, but the next line still
    // requires some text.
    if (c.message) EXPECT_EQ(result.message, c.message);
    EXPECT_FALSE(result.message.empty());
    EXPECT_EQ(result.sheet.Variables(), 0);
  }
  // A refusal also carries the dialog title, checked here for the empty source.
  EXPECT_EQ(Import("", ",", false).title, "Error!");
}

TEST(DelimitedImport, AFirstLineOfMillionsOfFieldsIsRefused) {
  std::string line;
  // kMaxImportVariables copies of "1," followed by the final "1" make kMaxImportVariables + 1
  // fields, exactly one more than the limit.
  for (long long j = 0; j < kMaxImportVariables; ++j) line += "1,";
  DelimitedReadResult result = Import(line + "1\n", ",", false);
  EXPECT_EQ(result.status, DelimitedStatus::TooWide);
  EXPECT_EQ(result.message, "The first line of this file holds more than 1,000,000 fields, more variables than a data "
                            "sheet can take.  Please check the delimiter.  Nothing was imported and the current data "
                            "were kept.");
}

TEST(DelimitedImport, QuotedLineEndsCountTowardTheLineOfAnOpenQuote) {
  const DelimitedReadResult result = Import("a\r\n\"x\r\ny\"\r\n\"never", ",", true);
  ASSERT_EQ(result.status, DelimitedStatus::OpenQuote);
  EXPECT_NE(result.message.find("line 4 "), std::string::npos) << result.message;
}

TEST(DelimitedImport, RecordsAcrossReadBlocksAndLongLines) {
  // More than one 4 MiB block, a quoted field and a single long line crossing the
  // block ends, and a CR LF split between blocks.
  std::string text = "id,text\r\n";
  // 6 << 20 is 6,291,456 bytes, longer than one whole 4 MiB block, so this single field must be
  // stitched across block ends.
  std::string expected_long(6 << 20, 'x');
  int records = 0;
  // Records are added until the text passes 5 << 20 bytes, so some record straddles the first
  // block end. Each record carries a quoted comma and CR LF that the split must not break.
  while (text.size() < (5u << 20)) {
    const std::string k = std::to_string(++records);
    text += k + ",\"q,\r\n" + k + "\"\r\n";
  }
  text += std::to_string(++records) + "," + expected_long + "\r\n";
  DelimitedSettings settings;
  // Default settings are used. The assertions on column 2 show that the default splits "id,text"
  // on the comma.
  const DelimitedReadResult result = ReadDelimitedText(text, settings);
  ASSERT_EQ(result.status, DelimitedStatus::Ok);
  ASSERT_EQ(result.sheet.Records(), records);
  // The last record holds the long field and is checked on its own after the loop, so the loop
  // stops one short.
  for (int k = 1; k < records; ++k) {
    ASSERT_EQ(result.sheet.RecordCell(1, k), std::to_string(k));
    ASSERT_EQ(result.sheet.RecordCell(2, k), "q,\r\n" + std::to_string(k));
  }
  EXPECT_EQ(result.sheet.RecordCell(2, records), expected_long);
}

TEST(DelimitedImport, CrLfSplitByTheFirstBlockEndsOneRecord) {
  // The first read block ends between a line's CR and its LF: that LF must not start
  // an empty record, whether the line is plain or holds something to clean.
  constexpr std::size_t kBlock = std::size_t{4} << 20;
  // Runs once with a plain padded line and once with a "$" to clean, so both reader paths meet the
  // split CR LF.
  for (const std::string& mark : {std::string(), std::string("$")}) {
    std::string text = "a,b\r\n";
    int records = 0;
    // Five-byte "1,2" records fill the block while at least 64 bytes remain, leaving room for the
    // padded line.
    while (text.size() + 64 < kBlock) {
      text += "1,2\r\n";
      ++records;
    }
    const std::string start = "3," + mark;
    // The padding length kBlock - 1 - text.size() - start.size() makes start plus padding end at
    // index kBlock - 2. The CR then lands on the last byte of the first block and the LF on the
    // first byte of the next.
    text += start + std::string(kBlock - 1 - text.size() - start.size(), 'z') + "\r\n";
    ASSERT_EQ(text[kBlock - 1], '\r');
    text += "4,5\r\n";
    // Two more records are expected: the padded line and "4,5". A stray empty record from the lone
    // LF would make the count one higher.
    records += 2;
    DelimitedSettings settings;
    const DelimitedReadResult result = ReadDelimitedText(text, settings);
    ASSERT_EQ(result.status, DelimitedStatus::Ok) << mark;
    EXPECT_EQ(result.sheet.Records(), records) << mark;
    EXPECT_EQ(result.sheet.RecordCell(1, records), "4") << mark;
    // With the "$" mark the field starts "$zzz"; cleaning drops the dollar sign, so in both runs
    // the field begins with 'z'.
    EXPECT_EQ(result.sheet.RecordCell(2, records - 1).front(), 'z') << mark;
  }
}

TEST(DelimitedImport, MemoryLimitRefusesTheImport) {
  std::string text = "a,b\r\n";
  // 20000 lines of 19 bytes come to about 380,000 bytes, far over the 65,536-byte limit set below.
  for (int k = 0; k < 20000; ++k) text += "12345678,abcdefgh\r\n";
  DelimitedSettings settings;
  DelimitedReadOptions options;
  options.memoryLimit = 64 << 10;
  const DelimitedReadResult result = ReadDelimitedText(text, settings, options);
  EXPECT_EQ(result.status, DelimitedStatus::TooLarge);
  EXPECT_EQ(result.sheet.Variables(), 0);
  // With memoryLimit 0 the same text imports all 20000 records, so zero places no limit.
  options.memoryLimit = 0;
  EXPECT_EQ(ReadDelimitedText(text, settings, options).sheet.Records(), 20000);
}

// UTF-16 code units as bytes after a byte-order mark.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
  // The mark's byte order tells the reader which order follows: FE FF for big-endian and FF FE for
  // little-endian.
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    // Each code unit is split into its high and low byte and written in the chosen order.
    // Characters outside the BMP arrive as two units from the u16 literal and are written as two
    // pairs.
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  }
  return out;
}

// Every encoding a text file comes in gives the sheet UTF-8; a text that is not
// UTF-8 is Windows-1252, and the export writes the sheet's encoding again.
TEST(DelimitedImport, TextsAreDecodedToUtf8) {
  const std::string utf8 = "Gr\xC3\xB6\xC3\x9F" "e,Geschl\r\n1,m\xC3\xA4nnlich\r\n\xE2\x82\xAC 2,\xC3\xA9\xF0\x9F\x98\x80\r\n";
  const std::u16string_view utf16 = u"Größe,Geschl\r\n1,männlich\r\n€ 2,é\U0001F600\r\n";
  const std::string windows1252 = "Gr\xF6\xDF" "e,Geschl\r\n1,m\xE4nnlich\r\n\x80 2,\xE9\x81\r\n";
  const Rows expected = {{"Gr\xC3\xB6\xC3\x9F" "e", "Geschl"}, {"1", "m\xC3\xA4nnlich"}, {"\xE2\x82\xAC 2", "\xC3\xA9\xF0\x9F\x98\x80"}};
  Rows expected1252 = expected;
  expected1252[2][1] = "\xC3\xA9\xC2\x81";  // an unassigned byte keeps its number
  // Rows is held by reference. Both referenced grids are locals that outlive the loop below.
  struct Case {
    const char* what;
    std::string bytes;
    SheetEncoding encoding;
    const Rows& rows;
  } cases[] = {
      {"UTF-8", utf8, SheetEncoding::Utf8, expected},
      {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + utf8, SheetEncoding::Utf8, expected},
      {"UTF-16LE", Utf16Bytes(utf16, false), SheetEncoding::Utf8, expected},
      {"UTF-16BE", Utf16Bytes(utf16, true), SheetEncoding::Utf8, expected},
      {"Windows-1252", windows1252, SheetEncoding::Windows1252, expected1252},
  };
  // Each encoding must be detected, recorded in FileEncoding, and give the same UTF-8 cells.
  for (const Case& c : cases) {
    const DelimitedReadResult result = Import(c.bytes, ",", true);
    ASSERT_EQ(result.status, DelimitedStatus::Ok) << c.what;
    EXPECT_EQ(result.sheet.FileEncoding(), c.encoding) << c.what;
    EXPECT_EQ(Cells(result.sheet), c.rows) << c.what;
  }
  // The Windows-1252 import records its encoding, so the export writes the original bytes back
  // unchanged.
  EXPECT_EQ(Export(Import(windows1252, ",", true).sheet, ','), windows1252);
  // A UTF-16 source is stored as UTF-8 and exports as UTF-8 without any byte-order mark, matching
  // the plain utf8 text.
  EXPECT_EQ(Export(Import(Utf16Bytes(utf16, true), ",", true).sheet, ','), utf8);
}

// The encoding is found block by block as the text is read: a text that turns out
// not to be UTF-8 after plain ASCII goes on as Windows-1252; after UTF-8 beyond
// ASCII it is read again from the start; a character split by the end of a block
// is still UTF-8.
TEST(DelimitedImport, EncodingFoundAcrossReadBlocks) {
  constexpr std::size_t kBlock = std::size_t{4} << 20;
  // Appends 8-byte "1234,56" lines while at least 8 bytes of room remain below upTo.
  auto filler = [](std::string& text, std::size_t upTo) {
    while (text.size() + 8 < upTo) text += "1234,56\n";
  };
  std::string ascii = "a,b\n";
  // The ASCII text runs past the first 4 MiB block before its one 8-bit byte appears.
  filler(ascii, kBlock + 4096);
  ascii += "caf\xE9,x\n";
  // Here a valid two-byte UTF-8 character appears in the first block, and the invalid byte comes
  // only after the block end. The whole text is then read again as Windows-1252. That is why the
  // first record's two bytes come back as two separate characters.
  std::string utf8First = "a,b\ncaf\xC3\xA9,x\n";
  filler(utf8First, kBlock + 4096);
  utf8First += "\xE9,x\n";
  std::string split = "a,b\n";
  filler(split, kBlock - 8);
  // The 'z' padding brings the text to kBlock - 2 bytes. The comma sits at index kBlock - 2, so
  // the two bytes of the character land at kBlock - 1 and kBlock, one on each side of the block
  // end.
  split += std::string(kBlock - 2 - split.size(), 'z') + ",\xC3\xA9\n";
  ASSERT_EQ(split.substr(kBlock - 1, 2), "\xC3\xA9");
  struct Case {
    const char* what;
    const std::string& text;
    SheetEncoding encoding;
    const char* first;
    const char* last;
  } cases[] = {
      {"ASCII, then 8-bit", ascii, SheetEncoding::Windows1252, "1234", "caf\xC3\xA9"},
      {"UTF-8, then 8-bit", utf8First, SheetEncoding::Windows1252, "caf\xC3\x83\xC2\xA9", "\xC3\xA9"},
      {"UTF-8 across blocks", split, SheetEncoding::Utf8, "1234", "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    const DelimitedReadResult result = Import(c.text, ",", true);
    ASSERT_EQ(result.status, DelimitedStatus::Ok) << c.what;
    EXPECT_EQ(result.sheet.FileEncoding(), c.encoding) << c.what;
    // Record 1 is "1234" for the two texts that start with filler, and the caf line for the text
    // that starts with UTF-8.
    EXPECT_EQ(result.sheet.RecordCell(1, 1), c.first) << c.what;
    const int last = result.sheet.Records();
    // In the split case the character is the second field of the padded line; in the other two the
    // last line's character is in the first field.
    EXPECT_EQ(result.sheet.RecordCell(c.encoding == SheetEncoding::Utf8 ? 2 : 1, last), c.last) << c.what;
    // Every line ends in '\n' and one line holds the names, so the record count is the newline
    // count minus one.
    EXPECT_EQ(last, static_cast<int>(std::count(c.text.begin(), c.text.end(), '\n')) - 1) << c.what;
  }
}

TEST(DelimitedImport, NamesCheckBoxGuess) {
  // A first line of numbers only is guessed to be a record. A leading minus in "-1,2" already
  // makes the guess say names, and so does an empty text.
  EXPECT_FALSE(NamesInFirstRowGuess("10 20 30\r\n"));
  EXPECT_TRUE(NamesInFirstRowGuess("age,sex\r\n"));
  EXPECT_TRUE(NamesInFirstRowGuess("-1,2\r\n"));
  EXPECT_TRUE(NamesInFirstRowGuess(""));
}

TEST(DelimitedExport, NamesRowAndRecordsWithCrLf) {
  // DataSheet takes the record count first and the variable count second: one record of two
  // variables.
  DataSheet sheet(1, 2);
  sheet.SetCell(1, kNameRow, "a");
  sheet.SetCell(2, kNameRow, "b");
  sheet.SetCell(1, RecordRow(1), "1");
  sheet.SetCell(2, RecordRow(1), "2");
  // The label row is filled to show that only the name row and the records are written.
  sheet.SetCell(1, kLabelRow, "not exported");
  EXPECT_EQ(Export(sheet, ','), "a,b\r\n1,2\r\n");
  EXPECT_EQ(Export(sheet, '\t'), "a\tb\r\n1\t2\r\n");
}

// Quoted: what the import would split, clean or trim; plain text stays bare.
TEST(DelimitedExport, QuotesWhatTheImportWouldChange) {
  // The eight names are left empty, so the name row comes out as seven bare delimiters.
  DataSheet sheet(1, 8);
  const char* cells[] = {"Smith, John", "say \"hi\"", "one\r\ntwo", "tab\there", "cr\ronly", "$5 12%", " x ", "plain 1.5"};
  for (int j = 1; j <= 8; ++j) sheet.SetCell(j, RecordRow(1), cells[j - 1]);
  // In the comma file the tab field stays bare, but in the tab file it is quoted. "$5 12%" is
  // quoted because the import would clean it, and " x " because the import would trim it. "plain
  // 1.5" stays bare in both files.
  EXPECT_EQ(Export(sheet, ','),
            ",,,,,,,\r\n\"Smith, John\",\"say \"\"hi\"\"\",\"one\r\ntwo\",tab\there,\"cr\ronly\",\"$5 12%\",\" x \",plain 1.5\r\n");
  EXPECT_EQ(Export(sheet, '\t'),
            "\t\t\t\t\t\t\t\r\n\"Smith, John\"\t\"say \"\"hi\"\"\"\t\"one\r\ntwo\"\t\"tab\there\"\t\"cr\ronly\"\t\"$5 12%\"\t\" x \"\tplain 1.5\r\n");
}

TEST(DelimitedExport, ExportThenImportGivesBackEveryCell) {
  // The names include a leading byte-order mark and padded blanks, both of which the reader would
  // otherwise strip.
  const std::vector<std::string> names = {"\xEF\xBB\xBFname", "quote", "lines", "tab", "Income ($)", " pad "};
  const std::vector<std::vector<std::string>> cells = {
      {"Smith, John", "a \"b\" c", "one\r\ntwo", "x\ty", "$5.00", " lead"},
      {"", "\"", "\n", "\t", "50%", "trail "},
      {",,", "\"\"", "end\r", "1.5", "1,234", "   "},
      {" ", "\xEF\xBB\xBF", "", "", "", "last "},
  };
  DataSheet sheet(static_cast<int>(cells.size()), static_cast<int>(names.size()));
  for (int j = 1; j <= sheet.Variables(); ++j) {
    sheet.SetCell(j, kNameRow, names[j - 1]);
    for (int k = 1; k <= sheet.Records(); ++k) sheet.SetCell(j, RecordRow(k), cells[k - 1][j - 1]);
  }
  for (const char* delimiter : {",", "\t"}) {
    // Only the first character of each delimiter text is passed to Export, while the full text is
    // passed to the import.
    const DelimitedReadResult back = Import(Export(sheet, delimiter[0]), delimiter, true);
    ASSERT_EQ(back.status, DelimitedStatus::Ok) << delimiter;
    EXPECT_EQ(Cells(back.sheet), Cells(sheet)) << delimiter;
  }
  // Written as Windows-1252, a first name whose bytes there are a byte-order mark.
  for (const char* first : {"\xC3\xBF\xC3\xBE" "caf\xC3\xA9", "\xC3\xAF\xC2\xBB\xC2\xBF" "caf\xC3\xA9"}) {
    DataSheet old(1, 2);
    old.SetFileEncoding(SheetEncoding::Windows1252);
    old.SetCell(1, kNameRow, first);
    old.SetCell(2, kNameRow, "b");
    old.SetCell(1, RecordRow(1), "\xC3\xA9t\xC3\xA9 $1");
    // Exported in Windows-1252, the first name's bytes look like a byte-order mark at the start of
    // the file. The cells must still come back whole, so the reader must not strip them as a mark.
    const DelimitedReadResult back = Import(Export(old, ','), ",", true);
    ASSERT_EQ(back.status, DelimitedStatus::Ok) << first;
    EXPECT_EQ(Cells(back.sheet), Cells(old)) << first;
  }
}

class DelimitedFileTest : public ::testing::Test {
 protected:
  // Each test gets its own folder named after it, and any leftover from an earlier run is removed
  // first.
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("tarvelin_delimited_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    // Owner rights are restored before removal, because ExportReplacesAtomically takes away write
    // permission. The error_code overloads keep a failure here from throwing in TearDown.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder_);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    // Binary mode writes the bytes unchanged. The temporary stream is flushed and closed at the
    // end of the statement, before the path is returned.
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path folder_;
};

TEST_F(DelimitedFileTest, FileImportRecordsSizeAndRefusesWhatIsNotAFile) {
  const std::string path = Write("a.csv", "age,sex\r\n34,1\r\n");
  const DelimitedReadResult result = ReadDelimitedFile(path, DelimitedSettings{});
  ASSERT_EQ(result.status, DelimitedStatus::Ok);
  // "age,sex\r\n" is 9 bytes and "34,1\r\n" is 6, giving 15.
  EXPECT_EQ(result.fileSize, 15u);
  EXPECT_TRUE(result.fileTime.has_value());
  // A missing file, a directory and a device each give CannotRead with the same title and message.
  for (const std::string& bad : {Path("missing.csv"), folder_.string(), std::string("/dev/zero")}) {
    const DelimitedReadResult refused = ReadDelimitedFile(bad, DelimitedSettings{});
    EXPECT_EQ(refused.status, DelimitedStatus::CannotRead) << bad;
    EXPECT_EQ(refused.title, "Unable to open file");
    EXPECT_EQ(refused.message, "Please make sure the file isn't currently in use by another program.");
  }
  // A zip archive (NUL bytes in its headers) is not text.
  const DelimitedReadResult zip =
      ReadDelimitedFile(Write("z.csv", std::string("PK\x03\x04\x14\0\0\0\x08\0", 10)), DelimitedSettings{});
  EXPECT_EQ(zip.status, DelimitedStatus::NotText);
}

TEST_F(DelimitedFileTest, PreviewIsTheFirstFiveLines) {
  // The mark is dropped, every line end (LF, CR LF or CR) comes out as CR LF, and the preview
  // stops after the fifth line.
  DelimitedPreview preview = ReadDelimitedPreview(Write("p.txt", "\xEF\xBB\xBF" "1\n2\r\n3\r4\n5\n6\n7\n"));
  EXPECT_EQ(preview.status, DelimitedStatus::Ok);
  EXPECT_EQ(preview.text, "1\r\n2\r\n3\r\n4\r\n5\r\n");
  // A last line without an ending still gets CR LF.
  preview = ReadDelimitedPreview(Write("short.txt", "a,b"));
  EXPECT_EQ(preview.text, "a,b\r\n");
  // One endless line: its start, cut before a split character.
  preview = ReadDelimitedPreview(Write("long.txt", "ab\xC3\xA9\xC3\xA9"), 5, 5);
  // The preview keeps "ab" and the first two-byte character, and drops the second character rather
  // than cut it in half.
  EXPECT_EQ(preview.text, "ab\xC3\xA9\r\n");
  preview = ReadDelimitedPreview(Write("bin.txt", std::string("ab\0c", 4)));
  EXPECT_EQ(preview.status, DelimitedStatus::NotText);
  // The preview shows the text as the import decodes it.
  preview = ReadDelimitedPreview(Write("8bit.txt", "caf\xE9,\x80\n1,2\n"));
  EXPECT_EQ(preview.text, "caf\xC3\xA9,\xE2\x82\xAC\r\n1,2\r\n");
  // The explicit length keeps the NUL bytes that each UTF-16LE code unit carries.
  preview = ReadDelimitedPreview(Write("utf16.txt", std::string("\xFF\xFE" "a\0,\0\xE9\0\n\0", 10)));
  EXPECT_EQ(preview.status, DelimitedStatus::Ok);
  EXPECT_EQ(preview.text, "a,\xC3\xA9\r\n");
  EXPECT_EQ(ReadDelimitedPreview(Path("none.txt")).status, DelimitedStatus::CannotRead);
}

TEST_F(DelimitedFileTest, ExportReplacesAtomically) {
  DataSheet sheet(1, 1);
  sheet.SetCell(1, kNameRow, "a");
  sheet.SetCell(1, RecordRow(1), "1");
  const std::string path = Write("out.csv", "old");
  // The old "old" content is replaced by the full export.
  ASSERT_TRUE(ExportDelimitedFile(sheet, path, ','));
  EXPECT_EQ(Read(path), "a\r\n1\r\n");
  // A failed write leaves the old file and no temporary file behind.
  fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::remove);
  // Root ignores permission bits, so this part runs only for other users.
  if (::geteuid() != 0) {
    EXPECT_FALSE(ExportDelimitedFile(sheet, path, '\t'));
    EXPECT_EQ(Read(path), "a\r\n1\r\n");
  }
  fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_FALSE(ExportDelimitedFile(sheet, Path("no/such/folder/x.csv"), ','));
  EXPECT_FALSE(ExportDelimitedFile(sheet, folder_.string(), ','));
  // The sink takes "half", then the writer returns false; the replace must fail and leave the
  // earlier content.
  EXPECT_FALSE(WriteFileReplacing(path, [](const auto& sink) { return sink("half") && false; }));
  EXPECT_EQ(Read(path), "a\r\n1\r\n");
  // Only out.csv may remain in the folder; any temporary file left by the failed writes would
  // raise the count.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++files;
  EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace tarvelin
