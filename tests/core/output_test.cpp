// The output buffers, the page layout of printed output and the word document.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/output/OutputBuffers.h"
#include "core/output/PagedPrint.h"
#include "core/output/WordDocument.h"
#include "core/text/Fields.h"

namespace tarvelin {
namespace {

const std::string kSep = "\r\n<Page Break>\r\n\r\n\r\n";

std::string Lines(int n, const std::string& prefix = "line") {
  std::string out;
  for (int i = 1; i <= n; ++i) out += (i > 1 ? "\r\n" : "") + prefix + std::to_string(i);
  return out;
}

TEST(OutputBuffers, AppendsBlocksWithTheSeparator) {
  OutputBuffers out;
  int logChanges = 0;
  out.AddListener([&](OutputBuffers::Change c) { logChanges += c == OutputBuffers::Change::OutputLog; });
  out.AppendToOutputLog("A\r\n\r\n\r\n");
  out.AppendToOutputLog("B\r\n\r\n\r\n");
  EXPECT_EQ(out.OutputLog(), "A\r\n\r\n\r\n" + kSep + "B\r\n\r\n\r\n" + kSep);
  EXPECT_EQ(out.LatestOutput(), "B\r\n\r\n\r\n");
  EXPECT_EQ(logChanges, 2);
  out.AppendToRunOutput("R");
  EXPECT_EQ(out.RunOutput(), "R" + kSep);
}

TEST(OutputBuffers, ErrorBoxGoesToBothBuffers) {
  OutputBuffers out;
  out.AppendErrorBox("No valid cases.");
  const std::string stars(77, '*');
  const std::string box = stars + "\r\n\r\n" + std::string(30, ' ') + "-- Error --\r\n\r\n\r\nNo valid cases.\r\n\r\n" +
                          stars + "\r\n\r\n";
  EXPECT_EQ(out.LatestOutput(), box);
  EXPECT_EQ(out.OutputLog(), box + kSep);
  EXPECT_EQ(out.RunOutput(), box + kSep);
}

TEST(OutputBuffers, UnsavedLogQuestion) {
  OutputBuffers out;
  EXPECT_FALSE(out.HasUnsavedLog());  // empty log: no question
  out.AppendToOutputLog("A");
  EXPECT_TRUE(out.HasUnsavedLog());
  out.MarkSaved(out.OutputLog());
  EXPECT_FALSE(out.HasUnsavedLog());  // right after saving: no question
  out.AppendToOutputLog("B");
  EXPECT_TRUE(out.HasUnsavedLog());   // new output asks again
}

// A held run gives each kind of notice once at its end; emptying RunOutput gives
// the held notices first, so a listener sees the run's text before it goes.
TEST(OutputBuffers, HeldNoticesComeOnceAndBeforeTheRunOutputIsEmptied) {
  OutputBuffers out;
  std::vector<std::string> seen;
  out.AddListener([&](OutputBuffers::Change c) {
    if (c == OutputBuffers::Change::RunOutput) seen.push_back("run:" + out.RunOutput());
    if (c == OutputBuffers::Change::OutputLog) seen.push_back("log:" + out.OutputLog());
    if (c == OutputBuffers::Change::ErrorBox) seen.push_back("error");
  });
  out.HoldNotices();
  out.AppendToRunOutput("R1");
  out.AppendToOutputLog("L1");
  out.AppendToRunOutput("R2");
  out.AppendToOutputLog("L2");
  EXPECT_TRUE(seen.empty());
  out.ClearRunOutput();
  EXPECT_EQ(seen, (std::vector<std::string>{"run:R1" + kSep + "R2" + kSep, "log:L1" + kSep + "L2" + kSep}));
  out.AppendErrorBox("x");
  out.HoldNotices();  // nested: nothing until the outer hold ends
  out.ReleaseNotices();
  EXPECT_EQ(seen.size(), 2u);
  out.ReleaseNotices();
  ASSERT_EQ(seen.size(), 5u);
  // The emptying and the error block after it: one notice of each kind, in order.
  EXPECT_EQ(seen[2], "run:" + ErrorBoxText("x") + kSep);
  EXPECT_EQ(seen[3], "log:L1" + kSep + "L2" + kSep + ErrorBoxText("x") + kSep);
  EXPECT_EQ(seen[4], "error");
  out.AppendToOutputLog("L3");  // no hold: at once
  EXPECT_EQ(seen.size(), 6u);
}

// An edit left by the window is taken once, before the log is read or appended to;
// a text set afterwards replaces it.
TEST(OutputBuffers, PendingEditIsTakenBeforeTheLogIsReadOrChanged) {
  OutputBuffers out;
  out.AppendToOutputLog("A");
  int taken = 0;
  out.SetPendingEdit([&] {
    ++taken;
    out.SetOutputLog("edited\r\n");
  });
  out.AppendToOutputLog("B");
  EXPECT_EQ(out.OutputLog(), "edited\r\nB" + kSep);
  EXPECT_EQ(taken, 1);
  out.SetPendingEdit([&] { out.SetOutputLog("again"); });
  EXPECT_TRUE(out.HasUnsavedLog());
  EXPECT_EQ(out.OutputLog(), "again");
  out.SetPendingEdit([&] { out.SetOutputLog("dropped"); });
  out.SetOutputLog("opened");
  EXPECT_EQ(out.OutputLog(), "opened");
}

TEST(OutputBuffers, OpenedFileEndsWithOneMarkerAndItsLineEnd) {
  const std::string end = "\r\n<Page Break>\r\n";
  const struct {
    const char* name;
    std::string loaded, log;
  } cases[] = {
      {"plain text", "x", "x\r\n" + end},
      {"empty file", "", "\r\n" + end},
      {"text ending in a line end", "x\r\n", "x\r\n\r\n" + end},
      {"saved log", "A\r\n\r\n\r\n" + kSep, "A\r\n\r\n\r\n" + end},
      {"saved log with trailing blanks", "A" + kSep + "  \r\n\t", "A" + end},
      {"marker inside the text", "A" + kSep + "typed", "A" + kSep + "typed\r\n" + end},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpenedOutputLog(c.loaded), c.log) << c.name;
    EXPECT_EQ(OpenedOutputLog(OpenedOutputLog(c.loaded)), c.log) << c.name << ": reopening adds nothing";
  }
}

TEST(OutputBuffers, ReportAfterAReopenedLogStartsOnItsOwnLineAndPrintsOnItsOwnPage) {
  OutputBuffers saved;
  saved.AppendToOutputLog("A\r\n\r\n\r\n");
  OutputBuffers out;
  out.SetOutputLog(OpenedOutputLog(saved.OutputLog()));
  out.AppendToOutputLog("Two-Sample\r\n\r\n\r\n");
  EXPECT_NE(out.OutputLog().find("<Page Break>\r\nTwo-Sample"), std::string::npos);
  EXPECT_EQ(out.OutputLog().find("<Page Break><Page Break>"), std::string::npos);
  const PagedText p = PrintOutputPages(out.OutputLog(), PrintLayoutOptions{false, false, ""});
  ASSERT_EQ(p.pages.size(), 2u);
  EXPECT_NE(p.pages[0].find("A"), std::string::npos);
  EXPECT_NE(p.pages[1].find("Page 2"), std::string::npos);
  EXPECT_NE(p.pages[1].find("Two-Sample"), std::string::npos);
}

std::string Header(int page, const std::string& date = "") {
  return "\r\n\r\n\r\n\r\n\r\n" + std::string(10, ' ') + "Page " + std::to_string(page) + date + "\r\n\r\n\r\n";
}
const std::string kNotes = "\r\n\r\n\r\n" + std::string(10, ' ') + "Notes\r\n" + std::string(10, ' ') + std::string(98, '_');
const std::string kM(10, ' ');

TEST(PrintOutputPages, TwoBlocksPrintOnTwoPages) {
  OutputBuffers out;
  out.AppendToOutputLog("A\r\n\r\n\r\n");
  out.AppendToOutputLog("B\r\n\r\n\r\n");
  PrintLayoutOptions opt;
  opt.dateText = "12/12/2026 9:00:00 PM";
  PagedText pages = PrintOutputPages(out.OutputLog(), opt);
  ASSERT_FALSE(pages.flowing);
  ASSERT_EQ(pages.pages.size(), 2u);
  const std::string date = std::string(72, ' ') + opt.dateText;
  EXPECT_EQ(pages.pages[0], Header(1, date) + kM + "A\r\n" + kM + "\r\n" + kM + "\r\n" + kM + kNotes);
  EXPECT_EQ(pages.pages[1].substr(0, Header(2, date).size()), Header(2, date));
  EXPECT_NE(pages.pages[1].find("B"), std::string::npos);
}

TEST(PrintOutputPages, LayoutCases) {
  struct Case {
    const char* name;
    std::string text;
    bool notes, date;
    std::size_t pages;
  } cases[] = {
      {"66 lines on one page", Lines(66) + kSep, true, true, 1},
      {"132 lines on two pages", Lines(132) + kSep, true, true, 2},
      {"133 lines on three pages", Lines(133) + kSep, false, false, 3},
      {"opened file", "x\r\n\r\n<Page Break>", true, true, 1},
      {"text after the last marker", "A" + kSep + "typed later", true, true, 1},
      // Pieces of nothing but blanks give no page: two markers in a row, a marker first.
      {"blank piece between markers", "A" + kSep + kSep + "B" + kSep, false, true, 2},
      {"marker at the start", "<Page Break>\r\n  \r\nA" + kSep, true, true, 1},
      {"only blank pieces", "\r\n\r\n<Page Break>" + kSep, true, false, 0},
  };
  for (const auto& c : cases) {
    PrintLayoutOptions opt{c.notes, c.date, "DATE"};
    PagedText p = PrintOutputPages(c.text, opt);
    ASSERT_EQ(p.pages.size(), c.pages) << c.name;
    if (p.pages.empty()) continue;
    for (const auto& page : p.pages) {
      EXPECT_EQ(page.find("typed later"), std::string::npos) << c.name;
      EXPECT_EQ(page.find("DATE") != std::string::npos, c.date) << c.name;
    }
    // The notes area only on the last page of a piece.
    EXPECT_EQ(p.pages.back().find("Notes") != std::string::npos, c.notes) << c.name;
    if (c.pages > 1) EXPECT_EQ(p.pages.front().find("Notes"), std::string::npos) << c.name;
  }
}

TEST(PrintOutputPages, SplitsLongPiecesIntoPagesOf66Lines) {
  PrintLayoutOptions opt{false, false, ""};
  PagedText p = PrintOutputPages(Lines(132) + kSep, opt);
  ASSERT_EQ(p.pages.size(), 2u);
  EXPECT_EQ(p.pages[0].rfind(kM + "line66"), p.pages[0].size() - (kM + "line66").size());
  EXPECT_EQ(p.pages[1], Header(2) + kM + "line67" + p.pages[1].substr(Header(2).size() + kM.size() + 6));
  EXPECT_EQ(p.pages[1].substr(p.pages[1].size() - 7), "line132");
}

TEST(PrintOutputPages, DateOffGivesOnlyThePageNumber) {
  PagedText p = PrintOutputPages("A" + kSep, PrintLayoutOptions{false, false, "DATE"});
  ASSERT_EQ(p.pages.size(), 1u);
  EXPECT_EQ(p.pages[0], Header(1) + kM + "A");
}

TEST(PrintOutputPages, TextWithoutMarkersPrintsUnchanged) {
  PagedText p = PrintOutputPages("plain\r\ntext", PrintLayoutOptions{});
  EXPECT_TRUE(p.flowing);
  ASSERT_EQ(p.pages.size(), 1u);
  EXPECT_EQ(p.pages[0], "plain\r\ntext");
  EXPECT_TRUE(PrintOutputPages("", PrintLayoutOptions{}).pages.empty());
}

// The printed line without its continuation prefix, for putting a line back together.
std::string WithoutContinuation(const std::string& printed) {
  const std::size_t mark = printed.find(kContinuationMark);
  EXPECT_NE(mark, std::string::npos) << printed;
  EXPECT_EQ(printed.find_first_not_of(' '), mark) << printed;
  return printed.substr(mark + kContinuationMark.size());
}

TEST(ContinuedLines, ALineWiderThanTheSheetCarriesOnInMarkedLines) {
  const std::string mark(kContinuationMark);
  struct Case {
    const char* name;
    std::string line;
    std::size_t columns;
    std::vector<std::string> printed;
  } cases[] = {
      {"fits", "abc", 3, {"abc"}},
      {"no limit", std::string(500, 'x'), 0, {std::string(500, 'x')}},
      {"empty", "", 10, {""}},
      {"one over, no indent", "abcdefghijk", 10, {"abcdefghij", mark + "k"}},
      {"several continuations", "abcdefghijklmnopqrstu", 10,
       {"abcdefghij", mark + "klmnopqr", mark + "stu"}},
      // The continuation goes on under the line's own start, the mark in its indent.
      {"indented", "    abcdefghijkl", 10, {"    abcdef", "  " + mark + "ghijkl"}},
      {"indented one blank", " abcdefghijkl", 10, {" abcdefghi", mark + "jkl"}},
      {"indented past half the sheet", "      abcdefgh", 10, {"      abcd", mark + "efgh"}},
      // Blanks past the edge show nothing and take no continuation line.
      {"trailing blanks", "abcdefgh      ", 10, {"abcdefgh"}},
      // Characters, not bytes: a two-byte letter is never split.
      {"accented letters", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4,
       {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", mark + "\xC3\xA9"}},
      {"tab to the next multiple of 8", "a\tb", 0, {"a       b"}},
      {"tab then too wide", "a\tbcd", 10, {"a       ", mark + "bcd"}},
      // Words and numbers are not parted when the break can come before them.
      {"breaks before a word", "one two three four", 10, {"one two ", mark + "three ", mark + "four"}},
      {"table cells", "  Total |     3.45 |     3.45 |", 14, {"  Total |     ", mark + "3.45 |     ", mark + "3.45 |"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ContinuedLines(c.line, c.columns), c.printed) << c.name;
}

TEST(PrintOutputPages, LinesWiderThanTheSheetKeepEveryCharacter) {
  // A crosstab of 29 columns and its Total: each table line is far wider than the
  // 110 characters of a sheet.
  std::string header = "          ";
  std::string row = "Row 1     ";
  for (int c = 1; c <= 29; ++c) {
    header += "   Col" + std::string(c < 10 ? " " : "") + std::to_string(c) + " ";
    row += "      12 ";
  }
  header += "     Total";
  row += "      348";
  std::string table;
  for (int i = 0; i < 30; ++i) table += (i ? "\r\n" : "") + (i % 2 ? row : header);
  PrintLayoutOptions opt{true, true, "DATE"};
  opt.columns = 110;
  const PagedText p = PrintOutputPages(table + kSep, opt);
  ASSERT_FALSE(p.flowing);
  // A heading takes 4 printed lines (its continuations go on under its first column
  // heading), a row 3: 9 pairs fill 63 lines of the first page, and the tenth
  // heading, which would be parted from its continuations, starts the second.
  ASSERT_EQ(p.pages.size(), 2u);
  std::vector<std::string> body;
  std::vector<int> linesPerPage;
  for (std::size_t n = 0; n < p.pages.size(); ++n) {
    const std::string header = Header(static_cast<int>(n) + 1, std::string(72, ' ') + "DATE");
    std::string page = p.pages[n];
    ASSERT_EQ(page.substr(0, header.size()), header);
    page.erase(0, header.size());
    if (n + 1 == p.pages.size()) {
      ASSERT_EQ(page.substr(page.size() - kNotes.size()), kNotes);
      page.erase(page.size() - kNotes.size());
    }
    int lines = 0;
    for (std::size_t at = 0; at <= page.size(); ++lines) {
      std::size_t lineEnd = std::min(page.find("\r\n", at), page.size());
      body.push_back(page.substr(at, lineEnd - at));
      EXPECT_LE(TextWidth(body.back()), 110u) << body.back();
      at = lineEnd + 2;
    }
    linesPerPage.push_back(lines);
  }
  EXPECT_EQ(linesPerPage, (std::vector<int>{63, 42}));
  // Put back together, the printed lines give the table's lines whole.
  std::vector<std::string> rebuilt;
  for (const std::string& line : body) {
    if (line.find(kContinuationMark) == std::string::npos)
      rebuilt.push_back(line.substr(10));
    else
      rebuilt.back() += WithoutContinuation(line);
  }
  ASSERT_EQ(rebuilt.size(), 30u);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(rebuilt[i], i % 2 ? row : header) << i;
}

TEST(PrintOutputPages, AContinuedLineLongerThanAPageGoesOnOverPages) {
  PrintLayoutOptions opt{false, false, ""};
  opt.columns = 12;
  // 10 of margin leaves room for 2 characters on the first printed line and 10
  // (after the mark in the margin) on each continuation.
  const std::string line(2 + 10 * 70, 'x');
  const PagedText p = PrintOutputPages("a\r\n" + line + kSep, opt);
  ASSERT_EQ(p.pages.size(), 2u);
  // "a" then 66 - 1 printed lines of the long line on page 1, the rest on page 2.
  EXPECT_EQ(p.pages[0].substr(Header(1).size(), 13), kM + "a\r\n");
  std::size_t xs = 0;
  for (const std::string& page : p.pages) xs += std::count(page.begin(), page.end(), 'x');
  EXPECT_EQ(xs, line.size());
}

TEST(ModuleOutputDocument, HeaderLinesAndNotes) {
  const std::string result = "\r\nLine one\r\nLine two\r\n";
  const std::string five(5, ' ');
  EXPECT_EQ(ModuleOutputDocument(result, PrintLayoutOptions{true, true, "D"}),
            "\r\n\r\n\r\n" + five + "Tarvelin Output" + std::string(58, ' ') + "D" + "\r\n\r\n" + "\r\n" + five +
                "\r\n" + five + "Line one\r\n" + five + "Line two\r\n" + five + "\r\n\r\n\r\n\r\n" + five +
                "Notes\r\n" + five + std::string(95, '_'));
  EXPECT_EQ(ModuleOutputDocument("x", PrintLayoutOptions{false, false, "D"}), "\r\n\r\n\r\n" + five + "x\r\n\r\n\r\n\r\n");
}

TEST(WordDocumentRtf, CourierNinePointWithPageBreaks) {
  const std::string rtf = WordDocumentRtf("A {x}\\\r\n" + kSep + "B \xC3\xA9");
  EXPECT_NE(rtf.find("Courier New"), std::string::npos);
  EXPECT_NE(rtf.find("\\fs18"), std::string::npos);
  EXPECT_NE(rtf.find("A \\{x\\}\\\\\\par"), std::string::npos);
  EXPECT_NE(rtf.find("\\page"), std::string::npos);
  EXPECT_EQ(rtf.find("<Page Break>"), std::string::npos);
  EXPECT_NE(rtf.find("B \\u233?"), std::string::npos);
}

}  // namespace
}  // namespace tarvelin
