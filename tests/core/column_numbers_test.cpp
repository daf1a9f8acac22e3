// The parsed numbers a sheet keeps beside each variable's texts: the plain decimal
// reading, each record's flags and number, the compact forms of a column, and the
// numbers kept, dropped and made again as the sheet changes through its edit path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/datasheet/ColumnNumbers.h"
#include "core/datasheet/DataSheet.h"
#include "core/datasheet/PodArray.h"
#include "core/editing/SheetHistory.h"
#include "core/procedures/Categories.h"
#include "core/datasheet/ColumnValues.h"
#include "core/procedures/ShiftedValues.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

// Compares the bit patterns rather than using ==, so 0.0 and -0.0 count as different and the sign
// of a zero read from "-0" is checked.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// "plain" marks the texts the quick decimal reader accepts. "normal" marks a text that is the one
// usual spelling of its value, so "-0", "007", "1.50", "5." and ".5" are plain but not normal.
// Sixteen digits, signs, blanks and exponents are refused. For every plain text, the quick value
// must equal ParseNumber's value bit for bit.
TEST(PlainDecimalTest, ReadsTheCommonFormsAsParseNumberDoes) {
  struct Case {
    const char* text;
    bool plain;
    bool normal;
  } cases[] = {
      {"0", true, true},           {"12", true, true},           {"-7", true, true},
      {"0.5", true, true},         {"-0.75", true, true},        {"123456789012345", true, true},
      {"1.5", true, true},         {"0.1", true, true},          {"99999.9999999999", true, true},
      {"-0", true, false},         {"-0.0", true, false},        {"007", true, false},
      {"1.50", true, false},       {"5.", true, false},          {".5", true, false},
      {"0.0", true, false},        {"1234567890123456", false, false},  // 16 digits
      {"1.234567890123456", false, false}, {"+5", false, false}, {" 5", false, false},
      {"5 ", false, false},        {"1e3", false, false},        {"-", false, false},
      {".", false, false},         {"", false, false},           {"1.2.3", false, false},
      {"12abc", false, false},     {"--1", false, false},
  };
  for (const auto& c : cases) {
    PlainDecimal plain;
    ASSERT_EQ(ReadPlainDecimal(c.text, plain), c.plain) << c.text;
    if (!c.plain) continue;
    EXPECT_EQ(plain.normal, c.normal) << c.text;
    const std::optional<double> parsed = ParseNumber(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_TRUE(SameBits(plain.Value(), *parsed)) << c.text << " " << plain.Value() << " " << *parsed;
  }
}

// The fixed seed 11 gives the same 20000 texts on every run. Each text has 1 to 15 digits and an
// optional minus sign, so every one of them must be plain.
TEST(PlainDecimalTest, RandomDecimalsReadAsTheGeneralReadingDoes) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 20000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 15);
    std::string text = random() % 2 ? "-" : "";
    std::string body;
    for (int d = 0; d < digits; ++d) body += static_cast<char>('0' + random() % 10);
    // point runs from 0 to digits, and a point is added only when point < digits and random() % 3
    // is nonzero, about two times in three. A leading point such as ".42" can occur, but never a
    // trailing one, and whole numbers come up too.
    const int point = static_cast<int>(random() % (digits + 1));
    if (point < digits && random() % 3) body.insert(static_cast<std::size_t>(point), ".");
    text += body;
    PlainDecimal plain;
    ASSERT_TRUE(ReadPlainDecimal(text, plain)) << text;
    EXPECT_TRUE(SameBits(plain.Value(), *ParseNumber(text))) << text;
  }
}

// A one-variable sheet holding these record texts (and the definition).
DataSheet ColumnSheet(const std::vector<std::string>& texts, std::string_view missing = "") {
  // A sheet of texts.size() records and one variable named X. The missing-value row is written
  // only when a definition is given, and text k goes to record k + 1.
  DataSheet sheet(static_cast<int>(texts.size()), 1);
  sheet.SetCell(1, kNameRow, "X");
  if (!missing.empty()) sheet.SetCell(1, kMissingValueRow, missing);
  for (std::size_t k = 0; k < texts.size(); ++k) sheet.SetCell(1, RecordRow(static_cast<int>(k) + 1), texts[k]);
  return sheet;
}

// The flags and number of every record, checked one by one and through the slices
// against a fresh reading of the texts.
void ExpectReadsTheTexts(const ColumnNumbers& numbers, const DataSheet& sheet, int variable) {
  // A record's expected number is its parsed value, or LeadingNumber of its text when the text is
  // not numeric. Its flags must match a ColumnNumbers freshly built from the sheet, so numbers
  // kept across edits cannot drift from the texts. The slice walk then checks that ForEachSlice
  // hands out the same flags and values as Flags and Number.
  ASSERT_EQ(numbers.Records(), sheet.Records());
  const ColumnNumbers fresh(sheet, variable);
  for (int i = 0; i < numbers.Records(); ++i) {
    const std::string_view text = sheet.RecordCell(variable, i + 1);
    const std::optional<double> value = ParseNumber(text);
    const double expected = value ? *value : LeadingNumber(text);
    ASSERT_EQ((numbers.Flags(i) & kCellNumeric) != 0, value.has_value()) << i << " " << text;
    ASSERT_EQ((numbers.Flags(i) & kCellEmpty) != 0, text.empty()) << i;
    ASSERT_TRUE(SameBits(numbers.Number(i), expected)) << i << " " << text << " " << numbers.Number(i);
    ASSERT_EQ(numbers.Flags(i), fresh.Flags(i)) << i;
  }
  numbers.ForEachSlice([&](int first, int count, const std::uint8_t* flags, const double* values) {
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(flags[i], numbers.Flags(first + i));
      ASSERT_TRUE(SameBits(values[i], numbers.Number(first + i))) << first + i;
    }
  });
}

// Case i is record i + 1 of one column. The numbers are compared by their bits, so -0 must be kept
// negative.
TEST(ColumnNumbersTest, FlagsAndNumberOfEachKindOfCell) {
  struct Case {
    const char* text;
    std::uint8_t flags;
    double number;
  } cases[] = {
      {"", kCellMissing | kCellEmpty, 0},
      {"12", kCellNumeric | kCellNormal, 12},
      {"-2.5", kCellNumeric | kCellNormal, -2.5},
      {"2.50", kCellNumeric, 2.5},                 // a number, not in its normal form
      {"007", kCellNumeric, 7},
      {" 42 ", kCellNumeric, 42},                  // blanks around it
      {"1e3", kCellNumeric, 1000},
      {"-0", kCellNumeric, -0.0},
      {"abc", 0, 0},                               // not a number, leading number 0
      {"12abc", 0, 12},                            // leading number 12
      {"\r5", kCellNumeric | kCellLeadingApart, 5},  // numeric, but the leading reading stops at CR
      {"1e400", 0, 0},                             // too large for a double
  };
  std::vector<std::string> texts;
  for (const auto& c : cases) texts.emplace_back(c.text);
  const DataSheet sheet = ColumnSheet(texts);
  const ColumnNumbers numbers(sheet, 1);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(numbers.Flags(static_cast<int>(i)), cases[i].flags) << cases[i].text;
    EXPECT_TRUE(SameBits(numbers.Number(static_cast<int>(i)), cases[i].number)) << cases[i].text;
  }
  ExpectReadsTheTexts(numbers, sheet, 1);
  EXPECT_EQ(numbers.NumberWidth(), 8);  // -0 has no whole-number form
}

// The deviations of a slice, read from the whole numbers where a cell is normal,
// are the very values the record-at-a-time reading takes from the texts, for
// columns kept as whole numbers and as doubles, shifts far and near, a shift that
// is zero or not in its normal form, and zero values (whose deviation is the
// negated shift, -0 included).
TEST(ColumnNumbersTest, SliceDeviationsAreTheTextDeviations) {
  // Each column is tried with every usable record as the shift, both far and near, and both
  // extended and not. Zeros, texts not in normal form, blanks, "+100", text and empty cells test
  // the paths that fall back to the texts.
  const std::vector<std::vector<std::string>> columns = {
      {"1000000.25", "1000000.5", "999999.75", "0", "1000000", "-3", "1000000.250", " 1000001", "1e6", "x", ""},
      {"0100.50", "100.5", "100.125", "99.875", "0", "100.1", "+100"},
      {"0", "12.345", "-0.001", "0", "7", "1.5", "-2"},
      {"0", "0", "0", "1", "-1"},
      {"123456.789012", "123456.7890123", "0.1", "123456"},  // doubles
      {"2147483.647", "-2147483.647", "2147483.5", "0.001"},
  };
  for (const std::vector<std::string>& texts : columns) {
    const DataSheet sheet = ColumnSheet(texts);
    const ColumnValues column(sheet, 1);
    const int count = static_cast<int>(texts.size());
    std::vector<std::uint8_t> pass(texts.size());
    // pass holds Usable for each record. Deviations may write only where pass is set, so the -1
    // left in the other slots shows that nothing was written there.
    for (int i = 0; i < count; ++i) pass[static_cast<std::size_t>(i)] = column.Usable(i + 1, true);
    for (int shiftRecord = 1; shiftRecord <= count; ++shiftRecord) {
      if (!column.Usable(shiftRecord, true)) continue;
      for (const bool far : {false, true}) {
        for (const bool extended : {false, true}) {
          const ShiftedColumn shifted(column, shiftRecord, far, extended);
          // The last argument 2 is the stride: record i's deviation goes to out[i * 2], so out is
          // twice the record count.
          std::vector<long double> out(texts.size() * 2, -1.0L);
          shifted.Deviations(0, count, pass.data(), out.data(), 2);
          for (int i = 0; i < count; ++i) {
            const long double d = out[static_cast<std::size_t>(i) * 2];
            if (!pass[static_cast<std::size_t>(i)]) {
              EXPECT_EQ(d, -1.0L);
              continue;
            }
            const long double expected = shifted.Deviation(i + 1);
            // The sign bit is compared as well as the value, because == holds for 0 and -0, and a
            // zero value's deviation is the negated shift.
            EXPECT_TRUE(d == expected && std::signbit(d) == std::signbit(expected))
                << texts[static_cast<std::size_t>(i)] << " shift " << texts[static_cast<std::size_t>(shiftRecord - 1)]
                << " far " << far << " extended " << extended;
          }
        }
      }
    }
  }
}

TEST(ColumnNumbersTest, MissingByTheVariablesDefinition) {
  // Discrete 9 and "abc" (as text), below 0, above 100 (by the leading number).
  const std::vector<std::string> texts = {"9", "9.0", "abc", "-1", "0", "100", "101", "100.5x", "", "50"};
  // By the expected flags, "9.0" is not missing, because 9 is matched as text. The bounds 0 and
  // 100 are inclusive. "100.5x" is missing by its leading number 100.5, and the empty text is
  // missing.
  const DataSheet sheet = ColumnSheet(texts, "9|abc|||0|100|");
  const ColumnNumbers numbers(sheet, 1);
  const bool missing[] = {true, false, true, true, false, false, true, true, true, false};
  for (std::size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ((numbers.Flags(static_cast<int>(i)) & kCellMissing) != 0, missing[i]) << texts[i];
}

// 3000 records span several slices. width is the byte size of each stored number, and places is
// the decimal scaling of whole-number forms. For "two decimals", texts such as "3.10" are not
// normal while "3.11" is, so the flags differ and uniformFlags is false. Cases with 8-byte numbers
// skip the places check.
TEST(ColumnNumbersTest, EachColumnTakesTheNarrowestExactForm) {
  struct Case {
    const char* name;
    std::function<std::string(int)> text;  // record index -> text
    int width;
    int places;
    bool uniformFlags;
  } cases[] = {
      {"small whole numbers", [](int k) { return std::to_string(k % 100); }, 1, 0, true},
      {"whole numbers to 999", [](int k) { return std::to_string(k % 1000); }, 2, 0, true},
      {"whole numbers in the millions", [](int k) { return std::to_string(k * 1000); }, 4, 0, true},
      {"two decimals", [](int k) { return std::to_string(k % 50) + "." + std::to_string(10 + k % 89); }, 2, 2, false},
      {"decimals from the third slice on",
       [](int k) { return k < 2500 ? std::to_string(k % 100) : std::to_string(k % 100) + ".125"; }, 4, 3, true},
      {"a value too wide for 32 bits at the end",
       [](int k) { return k == 2999 ? std::string("12345678901") : std::to_string(k % 100); }, 8, 0, true},
      {"ten decimal places", [](int k) { return k == 1500 ? std::string("0.0000000001") : std::to_string(k); }, 8, 0, true},
      {"text among the numbers", [](int k) { return k % 7 ? std::to_string(k % 120) : std::string("n/a"); }, 1, 0, false},
      {"empty column part", [](int k) { return k < 1000 ? std::string() : std::to_string(k % 3); }, 1, 0, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> texts;
    for (int k = 0; k < 3000; ++k) texts.push_back(c.text(k));
    const DataSheet sheet = ColumnSheet(texts);
    const ColumnNumbers numbers(sheet, 1);
    EXPECT_EQ(numbers.NumberWidth(), c.width) << c.name;
    if (c.width < 8) EXPECT_EQ(numbers.DecimalPlaces(), c.places) << c.name;
    EXPECT_EQ(numbers.UniformFlags(), c.uniformFlags) << c.name;
    // At most 9 bytes per record beyond the object itself, for example an 8-byte double plus one
    // flag byte.
    EXPECT_LE(numbers.MemoryBytes(), sizeof(ColumnNumbers) + 9 * texts.size()) << c.name;
    ExpectReadsTheTexts(numbers, sheet, 1);
  }
}

// Variables 0 and 3 lie outside a two-variable sheet, and variable 2 has no text. Each still
// reports all 5 records, every one both missing and empty.
TEST(ColumnNumbersTest, AVariableOutsideTheSheetOrWithoutTextIsAllEmpty) {
  DataSheet sheet(5, 2);
  sheet.SetCell(1, RecordRow(1), "3");
  for (int variable : {0, 2, 3}) {
    const ColumnNumbers numbers(sheet, variable);
    ASSERT_EQ(numbers.Records(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(numbers.Flags(i), kCellMissing | kCellEmpty);
  }
}

// Two 1 MiB pieces and 100 bytes share one large block, 64-byte aligned, with b right after a.
// Freeing b leaves a hole that two half-MiB requests fill first-fit. HeldBytes stays at one block
// while big, which has a block of its own, is alive. The shared block goes only when its last
// piece, e, is released.
TEST(BlockPoolTest, HolesAreReusedAndEmptyBlocksFreed) {
  const auto pool = BlockPool::Make();
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  auto a = pool->Take(kMiB), b = pool->Take(kMiB), c = pool->Take(100);
  EXPECT_EQ(pool->HeldBytes(), BlockPool::kLargeBlock);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.get()) % 64, 0u);
  EXPECT_EQ(b.get(), a.get() + kMiB);
  char* const hole = b.get();
  b.reset();
  auto d = pool->Take(kMiB / 2), e = pool->Take(kMiB / 2);
  EXPECT_EQ(d.get(), hole);  // the hole, first fit
  EXPECT_EQ(e.get(), hole + kMiB / 2);
  // A request larger than half a block has one of its own.
  auto big = pool->Take(BlockPool::kLargeBlock);
  EXPECT_EQ(pool->HeldBytes(), BlockPool::kLargeBlock);
  big.reset();
  // The comma operator releases a, c and d in turn, leaving e as the only piece still in the
  // shared block.
  a.reset(), c.reset(), d.reset();
  EXPECT_EQ(pool->HeldBytes(), BlockPool::kLargeBlock);
  e.reset();  // the last share: the block goes
  EXPECT_EQ(pool->HeldBytes(), 0u);
}

// Texts such as "1", "1.0", "01", " 1" and "1e0" are equal numbers but must be separate
// categories. Seed 3 picks 3000 of them, and "only once" adds a category with a single record.
// Slice gives each record an id whose Text is exactly its text. TextOrder must list the ids in the
// byte order of their texts, the order of std::map.
TEST(CategoriesTest, EachDistinctTextIsOneCategory) {
  // Texts of equal numbers written differently are different categories; normal
  // numbers are looked up by value, the others by text, across several slices.
  const std::vector<std::string> kinds = {"1", "1.0", "01", " 1", "abc", "2", "-0", "0", "1e0", "2.5", "2.50", "x"};
  std::vector<std::string> texts;
  std::mt19937 random(3);
  for (int k = 0; k < 3000; ++k) texts.push_back(kinds[random() % kinds.size()]);
  texts.push_back("only once");
  const DataSheet sheet = ColumnSheet(texts);
  const ColumnValues column(sheet, 1);
  Categories categories(column);
  std::map<std::string, int> counted;
  column.Numbers().ForEachSlice([&](int first, int count, const std::uint8_t* flags, const double* numbers) {
    // A slice holds at most kSlice records, so arrays of that size always have room for count
    // entries.
    std::uint8_t pass[ColumnNumbers::kSlice];
    std::fill(pass, pass + count, 1);
    std::int32_t ids[ColumnNumbers::kSlice];
    categories.Slice(first, count, pass, flags, numbers, ids);
    for (int i = 0; i < count; ++i) {
      const std::string text(categories.Text(ids[i]));
      ASSERT_EQ(text, texts[static_cast<std::size_t>(first + i)]) << first + i;
      ++counted[text];
    }
  });
  EXPECT_EQ(categories.Count(), static_cast<int>(counted.size()));
  const std::vector<std::int32_t> order = categories.TextOrder();
  std::vector<std::string> ordered;
  for (std::int32_t id : order) ordered.emplace_back(categories.Text(id));
  std::vector<std::string> expected;
  for (const auto& [text, n] : counted) expected.push_back(text);
  EXPECT_EQ(ordered, expected);
}

// ---------------------------------------------------------------------------
// Kept in the sheet

DataSheet Numbered(int records, int variables) {
  // The cell of variable j, record k holds j * 100 + k, so variable 2, record 4 holds "204".
  DataSheet sheet(records, variables);
  for (int j = 1; j <= variables; ++j) {
    sheet.SetCell(j, kNameRow, "V" + std::to_string(j));
    for (int k = 1; k <= records; ++k) sheet.SetCell(j, RecordRow(k), std::to_string(j * 100 + k));
  }
  return sheet;
}

// Numbers returns a handle that compares equal while the same numbers are kept. NumbersKept tells
// whether a variable's numbers are held, and variable 1 is never asked for here.
TEST(SheetNumbersTest, MadeOnceAndKeptUntilTheVariableChanges) {
  DataSheet sheet = Numbered(10, 3);
  const auto first = sheet.Numbers(2);
  EXPECT_TRUE(sheet.NumbersKept(2));
  EXPECT_EQ(sheet.Numbers(2), first);  // the same numbers, not read again
  EXPECT_FALSE(sheet.NumbersKept(1));

  // Header rows other than the definition leave them.
  sheet.SetCell(2, kLabelRow, "a label");
  sheet.SetCell(2, kNameRow, "renamed");
  EXPECT_EQ(sheet.Numbers(2), first);

  struct Change {
    const char* name;
    std::function<void(DataSheet&)> apply;
  } changes[] = {
      {"a record's text", [](DataSheet& s) { s.SetCell(2, RecordRow(4), "x"); }},
      {"a same-length text", [](DataSheet& s) { s.SetCell(2, RecordRow(4), "777"); }},
      {"the missing-value definition", [](DataSheet& s) { s.SetCell(2, kMissingValueRow, "777||||||"); }},
      {"a row of cells", [](DataSheet& s) {
         const std::string_view row[] = {"1", "2", "3"};
         s.SetRowCells(RecordRow(2), row, 3);
       }},
      {"records added", [](DataSheet& s) { s.AddRecords(10); }},
      {"records deleted", [](DataSheet& s) { s.DeleteRecords(1, 2); }},
      {"records inserted", [](DataSheet& s) {
         DataSheet block(2, s.Variables());
         block.SetCell(2, RecordRow(1), "55");
         s.InsertRecords(1, std::move(block));
       }},
  };
  // Each change must give new numbers that read the current texts. A reader that kept the old
  // handle still sees the old record count.
  for (const auto& change : changes) {
    const auto before = sheet.Numbers(2);
    const int records = before->Records();
    change.apply(sheet);
    const auto after = sheet.Numbers(2);
    EXPECT_NE(after, before) << change.name;
    ExpectReadsTheTexts(*after, sheet, 2);
    // Numbers a reader holds stay as they were.
    EXPECT_EQ(before->Records(), records) << change.name;
  }
  // A variable's own change leaves the others' numbers kept.
  const auto third = sheet.Numbers(3);
  // Only variable 2 changes here, so variable 3's handle stays the same.
  sheet.SetCell(2, RecordRow(1), "0");
  EXPECT_EQ(sheet.Numbers(3), third);
  // The definition is part of the numbers: 777 is missing now.
  sheet.SetCell(2, RecordRow(1), "777");
  EXPECT_TRUE(sheet.Numbers(2)->Flags(0) & kCellMissing);
}

TEST(SheetNumbersTest, VariablesMovedOrTakenOutLeaveTheirNumbersBehind) {
  // TakeVariables(2, 2) moves variable 2 out with no numbers. Old variable 3 shifts to position 2
  // and keeps its handle. When the variable is put back, position 2 has no numbers until they are
  // read again, while old variable 3 returns to position 3 with its handle.
  DataSheet sheet = Numbered(10, 4);
  const auto third = sheet.Numbers(3);
  sheet.Numbers(2);
  DataSheet taken = sheet.TakeVariables(2, 2);
  EXPECT_FALSE(taken.NumbersKept(1));
  // Variable 3 is now variable 2 and keeps its numbers.
  EXPECT_EQ(sheet.Numbers(2), third);
  sheet.InsertVariables(2, std::move(taken));
  EXPECT_FALSE(sheet.NumbersKept(2));
  ExpectReadsTheTexts(*sheet.Numbers(2), sheet, 2);
  EXPECT_EQ(sheet.Numbers(3), third);
  // Copies start without numbers.
  const DataSheet copy = sheet;
  EXPECT_FALSE(copy.NumbersKept(3));
  EXPECT_EQ(copy.NumbersBytes(), 0u);
}

// one is the size of a single column, and the columns hold texts of about the same length. A limit
// of three and a half columns holds three. After reading 2, 3 and 1, reading 4 drops 2, the one
// read longest ago. At a limit of half a column nothing is kept, yet Numbers still hands out
// correct numbers.
TEST(SheetNumbersTest, TheVariablesUsedLongestAgoGoWhenTheLimitIsReached) {
  DataSheet sheet = Numbered(5000, 4);
  const std::size_t one = sheet.Numbers(1)->MemoryBytes();
  sheet.SetNumbersLimit(3 * one + one / 2);  // room for three columns
  sheet.Numbers(2);
  sheet.Numbers(3);
  sheet.Numbers(1);  // used again: now the most recent
  sheet.Numbers(4);  // drops 2, the one used longest ago
  EXPECT_TRUE(sheet.NumbersKept(1));
  EXPECT_FALSE(sheet.NumbersKept(2));
  EXPECT_TRUE(sheet.NumbersKept(3));
  EXPECT_TRUE(sheet.NumbersKept(4));
  EXPECT_LE(sheet.NumbersBytes(), sheet.NumbersLimit());
  // Numbers larger than the limit are handed out without being kept.
  sheet.SetNumbersLimit(one / 2);
  EXPECT_EQ(sheet.NumbersBytes(), 0u);
  const auto unkept = sheet.Numbers(1);
  EXPECT_FALSE(sheet.NumbersKept(1));
  ExpectReadsTheTexts(*unkept, sheet, 1);
}

// Records 2 and 5 have text, so 4 of 6 are blank, and a label leaves that count alone. Text in
// record 6 makes 3. Two more records make 5. Deleting variable 2 clears records 5 and 6, giving 7
// of 8. Deleting record 2, the one with text, leaves 7 of 7.
TEST(SheetNumbersTest, BlankRecordsCountedAgainOnlyAfterAChange) {
  DataSheet sheet(6, 2);
  sheet.SetCell(1, RecordRow(2), "1");
  sheet.SetCell(2, RecordRow(5), "x");
  EXPECT_EQ(sheet.BlankRecords(), 4);
  sheet.SetCell(1, kLabelRow, "label");
  EXPECT_EQ(sheet.BlankRecords(), 4);
  sheet.SetCell(2, RecordRow(6), "y");
  EXPECT_EQ(sheet.BlankRecords(), 3);
  sheet.AddRecords(2);
  EXPECT_EQ(sheet.BlankRecords(), 5);
  sheet.DeleteVariables(2, 2);
  EXPECT_EQ(sheet.BlankRecords(), 7);
  sheet.DeleteRecords(2, 2);
  EXPECT_EQ(sheet.BlankRecords(), 7);
}

// Seed 5 gives 400 steps, and every variable's numbers are read before each step. Each edit, undo
// or redo must therefore drop or renew the numbers it touches. After the step, every variable is
// compared flag by flag and bit by bit with a fresh reading.
TEST(SheetNumbersTest, AlwaysWhatTheTextsSayThroughEditsUndoAndRedo) {
  // Random steps of the edit path, each followed by undo or redo now and then; after
  // every step the kept numbers of each variable must equal a fresh reading.
  DataSheet sheet = Numbered(40, 5);
  SheetHistory history;
  std::mt19937 random(5);
  const char* pool[] = {"", "1", "2.5", "-3", "abc", "9", "1.50", "12abc", "100000", "0.001"};
  for (int step = 0; step < 400; ++step) {
    for (int j = 1; j <= sheet.Variables(); ++j) sheet.Numbers(j);
    const int op = static_cast<int>(random() % 12);
    const int j = 1 + static_cast<int>(random() % sheet.Variables());
    // std::max keeps the modulus at least 1, so an empty sheet cannot cause a division by zero.
    const int k = 1 + static_cast<int>(random() % std::max(1, sheet.Records()));
    switch (op) {
      case 0: case 1: case 2: history.SetCell(sheet, j, RecordRow(k), pool[random() % 10]); break;
      case 3: history.SetCell(sheet, j, kMissingValueRow, random() % 2 ? "9||||||" : "||||0|2|"); break;
      // Pastes a 2 by 2 block, with tab between cells and CR LF between rows, holding a text cell
      // and a decimal.
      case 4: history.PasteBlock(sheet, k, j, "1\t2\r\nx\t4.5"); break;
      case 5: history.ClearBlock(sheet, {k, std::min(sheet.Records(), k + 3), j, j}); break;
      case 6: if (sheet.Records() > 5) history.DeleteRecords(sheet, k, k); break;
      case 7: history.AddRecords(sheet, 2); break;
      case 8: if (sheet.Variables() > 2) history.DeleteVariables(sheet, j, j); break;
      case 9: history.AddVariable(sheet, "N"); break;
      case 10: history.Undo(sheet); break;
      default: history.Redo(sheet); break;
    }
    for (int v = 1; v <= sheet.Variables(); ++v) {
      const auto numbers = sheet.Numbers(v);
      ASSERT_EQ(numbers->Records(), sheet.Records()) << step;
      const ColumnNumbers fresh(sheet, v);
      for (int i = 0; i < sheet.Records(); ++i) {
        ASSERT_EQ(numbers->Flags(i), fresh.Flags(i)) << "step " << step << " variable " << v << " record " << i + 1;
        ASSERT_TRUE(SameBits(numbers->Number(i), fresh.Number(i))) << "step " << step << " variable " << v;
      }
    }
  }
}

}  // namespace
}  // namespace tarvelin
