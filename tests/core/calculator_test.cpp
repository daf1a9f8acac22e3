// The calculator's keys and its history tape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calculator/CalculatorState.h"
#include "core/calculator/CalculatorTape.h"
#include "core/text/Fields.h"

namespace tarvelin {
namespace {

// Presses keys written as a string: digits and ".", "+", "-", "*", "/", "=",
// "s" square, "r" root, "b" Backspace, "c" Clear. Collects the tape and keeps
// the display the pad would show.
struct Pad {
  CalculatorState state;
  std::vector<std::string> tape;
  std::string display = "0";
  CalculatorStep last;

  Pad& Keys(std::string_view keys) {
    for (char k : keys) {
      switch (k) {
        case '+': last = state.Add(); break;
        case '-': last = state.Subtract(); break;
        case '*': last = state.Multiply(); break;
        case '/': last = state.Divide(); break;
        case '=': last = state.Equals(); break;
        case 's': last = state.Square(); break;
        case 'r': last = state.Root(); break;
        case 'b': last = state.Backspace(); break;
        case 'c': last = state.Clear(); break;
        case ' ': continue;
        default: last = state.Digit(k); break;
      }
      tape.insert(tape.end(), last.tape.begin(), last.tape.end());
      if (last.display) display = *last.display;
    }
    return *this;
  }
};

std::string Line(const char* op, const char* number) { return op + RightField(number, 22); }

TEST(CalculatorTape, TwelvePlusThree) {
  Pad pad;
  pad.Keys("12+3=");
  EXPECT_EQ(pad.display, "15");
  const std::vector<std::string> expected = {
      "   +" + Blanks(20) + "12", "   +" + Blanks(21) + "3", "   " + std::string(23, '-'),
      "   =" + Blanks(20) + "15", ""};
  EXPECT_EQ(pad.tape, expected);
  for (std::size_t i = 0; i + 1 < expected.size(); ++i) EXPECT_EQ(pad.tape[i].size(), 26u);
}

TEST(CalculatorState, LeftToRightEvaluation) {
  struct Case {
    const char* keys;
    const char* display;
    std::vector<std::string> tape;
  } cases[] = {
      {"6*7=", "42",
       {Line("    ", "6"), Line("   *", "7"), TapeSeparator(), Line("   =", "42"), ""}},
      {"5+3*2=", "16",
       {Line("   +", "5"), Line("   *", "2"), TapeSeparator(), Line("   =", "16"), ""}},
      {"5*3+2=", "17",
       {Line("    ", "5"), Line("   +", "3"), Line("   +", "2"), TapeSeparator(), Line("   =", "17"), ""}},
      // The subtract key first starts a negative number.
      {"-4+1=", "-3",
       {Line("   +", "-4"), Line("   +", "1"), TapeSeparator(), Line("   =", "-3"), ""}},
      // After an operator it starts a negative second operand.
      {"3*-2=", "-6",
       {Line("    ", "3"), Line("   *", "-2"), TapeSeparator(), Line("   =", "-6"), ""}},
      {"9r", "3", {Line("sqrt", "9"), TapeSeparator(), Line("   =", "3"), ""}},
      {"4s", "16", {Line("  sq", "4"), TapeSeparator(), Line("   =", "16"), ""}},
      // 1 / 0 = shows 0 and adds no lines of its own.
      {"1/0=", "0", {Line("    ", "1")}},
      {"0.5", ".5", {}},
      {"0.5b", ".", {}},
      {"0.5bb", "0", {}},
      // Equals without a pending operation changes nothing on the display.
      {"7=", "7", {}},
      {"2+3=c", "0", {Line("   +", "2"), Line("   +", "3"), TapeSeparator(), Line("   =", "5"), ""}},
  };
  for (const auto& c : cases) {
    Pad pad;
    pad.Keys(c.keys);
    EXPECT_EQ(pad.display, c.display) << c.keys;
    EXPECT_EQ(pad.tape, c.tape) << c.keys;
  }
}

TEST(CalculatorState, RootAfterAResultTakesTheResult) {
  Pad pad;
  pad.Keys("4*4=");
  pad.tape.clear();
  pad.Keys("9r");
  EXPECT_EQ(pad.display, "4");
  EXPECT_EQ(pad.tape.front(), Line("sqrt", "16"));
}

TEST(CalculatorState, ANumberTypedAfterAResultStartsANewSum) {
  struct Case { const char* keys; const char* display; } cases[] = {
      {"2+3=4+1=", "5"},  // not 6: the typed 4 replaces the shown result
      {"2+3=+1=", "6"},   // nothing typed: the result carries on
      {"2+3=4-1=", "3"},
      {"2*3=4*2=", "8"},
  };
  for (const auto& c : cases) {
    Pad pad;
    pad.Keys(c.keys);
    EXPECT_EQ(pad.display, c.display) << c.keys;
  }
}

TEST(CalculatorState, FailuresKeepTheAccumulator) {
  Pad pad;
  pad.Keys("8/0=");
  EXPECT_EQ(pad.state.accumulator, 8);
  EXPECT_EQ(pad.state.entry, "0");
  EXPECT_EQ(pad.state.pending, CalcOperation::None);
  EXPECT_TRUE(pad.last.zeroed);
  EXPECT_FALSE(pad.last.completed);

  // A lone "-" is no number: Equals fails the same way.
  Pad minus;
  minus.Keys("5+-=");
  EXPECT_EQ(minus.display, "0");
  EXPECT_EQ(minus.state.accumulator, 5);

  // A negative root shows the limit text and adds the root line and separator.
  Pad root;
  root.Keys("-9r");
  EXPECT_EQ(root.display, kSystemLimitText);
  EXPECT_EQ(root.tape, (std::vector<std::string>{Line("sqrt", "-9"), TapeSeparator()}));
  // M + keeps the old memory when the display holds no number.
  root.state.memory = 3;
  EXPECT_FALSE(root.state.MemoryAdd(root.display));
  EXPECT_FALSE(root.state.MemoryAdd("-"));
  EXPECT_EQ(root.state.memory, 3);
  EXPECT_TRUE(root.state.MemoryAdd("2.5"));
  EXPECT_EQ(root.state.memory, 2.5);

  Pad big;
  big.Keys("1e200s");
  EXPECT_EQ(big.display, kSystemLimitText);
}

TEST(CalculatorState, MultiplyStatesAndResultShownFlag) {
  CalculatorState s;
  // Nothing to work on: 0 and multiply pending.
  CalculatorStep step = s.Multiply();
  EXPECT_TRUE(step.zeroed);
  EXPECT_EQ(s.pending, CalcOperation::Multiply);
  EXPECT_FALSE(s.resultShown);
  s.Clear();
  s.Digit('2');
  s.Add();
  EXPECT_TRUE(s.resultShown);
  s.Digit('3');
  s.Equals();
  // A shown result becomes the first operand of multiply without a line.
  step = s.Multiply();
  EXPECT_TRUE(step.tape.empty());
  EXPECT_EQ(s.pending, CalcOperation::Multiply);
  EXPECT_FALSE(s.resultShown);
  s.Digit('4');
  s.Equals();
  EXPECT_EQ(s.accumulator, 20);
}

TEST(CalculatorState, RecallTypesOrReplacesTheAccumulator) {
  CalculatorState s;
  CalculatorStep step = s.Recall(2.5);
  EXPECT_EQ(*step.display, "2.5");
  EXPECT_EQ(s.entry, "2.5");
  s.Add();
  s.Digit('1');
  s.Recall(7);  // digits typed: the accumulator takes it, the entry stays
  EXPECT_EQ(s.accumulator, 7);
  EXPECT_EQ(s.entry, "1");
  s.Equals();
  EXPECT_EQ(s.accumulator, 8);
}

TEST(CalculatorState, ALongEntryIsWrittenWholeOnTheTape) {
  // More than 22 characters: the number is never cut, the line grows instead.
  Pad pad;
  pad.Keys("1234567890.123456789012345+1=");
  EXPECT_EQ(pad.tape[0], "   +1234567890.123456789012345");
  EXPECT_EQ(ReadTapeLine(pad.tape[0]).value(), 1234567890.123456789012345);
}

TEST(CalculatorTape, ReadingLinesBack) {
  struct Case { std::string line; std::optional<double> value; const char* copy; } cases[] = {
      {Line("   -", "-5"), -5, "-5"},
      {Line("   =", "42"), 42, "42"},
      {Line("sqrt", "16"), 16, "16"},
      {Line("  sq", "2.5"), 2.5, "2.5"},
      {Line("    ", "6"), 6, "6"},
      {Line("   /", "1E-05"), 1e-05, "1E-05"},
      {TapeSeparator(), std::nullopt, "0"},
      {std::string(kTapeHeading), std::nullopt, "0"},
      {"", std::nullopt, "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadTapeLine(c.line), c.value) << c.line;
    EXPECT_EQ(TapeLineCopyText(c.line), c.copy) << c.line;
  }
}

TEST(CalculatorTape, CopyAllAndPrintout) {
  const std::vector<std::string> lines = TapeStart();
  EXPECT_EQ(lines, (std::vector<std::string>{"    Calculation History", ""}));
  EXPECT_EQ(TapeCopyAllText({"a", "b"}), "a\r\nb\r\n");
  const std::string notes = "\r\n\r\n\r\n\r\n" + Blanks(5) + "Notes\r\n" + Blanks(5) + std::string(95, '_');
  EXPECT_EQ(TapePrintText({"x"}, false, "ignored"), "\r\n\r\n" + Blanks(5) + "x\r\n" + notes);
  EXPECT_EQ(TapePrintText({"x"}, true, "1/2/25 10:00:00"),
            "\r\n\r\n\r\n" + Blanks(5) + "Tarvelin Calculator Output" + Blanks(48) +
                "1/2/25 10:00:00\r\n\r\n\r\n\r\n\r\n" + Blanks(5) + "x\r\n" + notes);
}

TEST(KeyboardCalculatorCaption, ShowsTheValueAndThePendingOperation) {
  CalculatorState c;
  EXPECT_EQ(KeyboardCalculatorCaption(c, " 0", false), " Calculator: 0");
  c.Digit('1');
  c.Digit('2');
  EXPECT_EQ(KeyboardCalculatorCaption(c, " 12", true), " Calculator: 12");
  c.Add();
  EXPECT_EQ(KeyboardCalculatorCaption(c, " 12", false), " Calculator: 12 +");
  c.Digit('3');
  EXPECT_EQ(KeyboardCalculatorCaption(c, " 3", true), " Calculator: 12 + 3");
  c.Equals();
  EXPECT_EQ(KeyboardCalculatorCaption(c, " 15", false), " Calculator: 15");
  c.Divide();
  c.Digit('0');
  c.Equals();  // failed: the field shows "0 "
  EXPECT_EQ(KeyboardCalculatorCaption(c, "0 ", false), " Calculator: 0");
}

}  // namespace
}  // namespace tarvelin
