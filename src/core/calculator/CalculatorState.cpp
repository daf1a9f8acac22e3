// The calculator's keys.
#include "core/calculator/CalculatorState.h"

#include <cmath>

#include "core/calculator/CalculatorTape.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

// The sign is always the fourth character, which KeyboardCalculatorCaption reads by index; None
// gives four blanks, as used for a plain operand line on the tape.
const char* OperatorField(CalcOperation op) {
  switch (op) {
    case CalcOperation::Add: return "   +";
    case CalcOperation::Subtract: return "   -";
    case CalcOperation::Multiply: return "   *";
    case CalcOperation::Divide: return "   /";
    case CalcOperation::None: break;
  }
  return "    ";
}

// accumulator op entry; nothing when the entry is not a number, on division by
// zero and when the result leaves the range of doubles.
std::optional<double> Apply(CalcOperation op, double accumulator, std::string_view entry) {
  // The entry is parsed afresh on each call, and text that does not parse fails the whole
  // operation, so callers keep their old accumulator.
  const std::optional<double> value = ParseNumber(entry);
  if (!value) return std::nullopt;
  double result = accumulator;
  switch (op) {
    case CalcOperation::Add: result = accumulator + *value; break;
    case CalcOperation::Subtract: result = accumulator - *value; break;
    case CalcOperation::Multiply: result = accumulator * *value; break;
    case CalcOperation::Divide:
      // Division by an exact zero fails rather than producing infinity; the finiteness check below
      // catches overflow instead, for example 1e308 * 10.
      if (*value == 0) return std::nullopt;
      result = accumulator / *value;
      break;
    case CalcOperation::None: return std::nullopt;
  }
  if (!std::isfinite(result)) return std::nullopt;
  return result;
}

}  // namespace

CalculatorStep CalculatorState::Digit(char digit) {
  // "0" stands for an empty entry, so the first key replaces it: 0 then 5 gives "5", not "05", and
  // a leading '.' gives ".".
  if (entry == "0")
    entry = std::string(1, digit);
  else
    entry.push_back(digit);
  CalculatorStep step;
  step.display = entry;
  return step;
}

CalculatorStep CalculatorState::Backspace() {
  // Removing the last character returns the entry to "0", the empty state; a lone "-" typed with
  // Subtract therefore clears back to "0".
  if (entry.size() <= 1)
    entry = "0";
  else
    entry.pop_back();
  CalculatorStep step;
  step.display = entry;
  return step;
}

CalculatorStep CalculatorState::Clear() {
  // Memory is not reset here, so a stored value survives Clear.
  accumulator = 0;
  entry = "0";
  pending = CalcOperation::None;
  resultShown = false;
  CalculatorStep step;
  step.display = "0";
  return step;
}

CalculatorStep CalculatorState::AddOrSubtract(CalcOperation op) {
  CalculatorStep step;
  const bool wasPending = pending != CalcOperation::None;
  // A number typed after a result starts a new calculation, as it does for multiply
  // and divide; only with nothing typed does the shown result carry on.
  const bool carryResult = resultShown && entry == "0";
  // With an operation pending, the entry is applied to the accumulator; if Apply fails, the
  // accumulator silently keeps its value and the new operation still becomes pending.
  if (wasPending) {
    if (const auto r = Apply(pending, accumulator, entry)) accumulator = *r;
  } else if (!carryResult) {
    accumulator = LeadingNumber(entry);
  }
  // After "= 8", pressing + with nothing typed writes the carried 8 on the tape; in every other
  // case the typed entry is written.
  if (wasPending || !carryResult)
    step.tape.push_back(TapeLine(OperatorField(op), entry));
  else
    step.tape.push_back(TapeLine(OperatorField(op), NumberText(accumulator)));
  step.display = NumberText(accumulator);
  // Setting resultShown makes a later + or - with nothing typed carry this running total on.
  resultShown = true;
  pending = op;
  entry = "0";
  return step;
}

CalculatorStep CalculatorState::Subtract() {
  // With nothing typed, the key starts a negative number instead.
  if (entry == "0" && (accumulator == 0 || pending != CalcOperation::None)) {
    entry = "-";
    CalculatorStep step;
    step.display = "-";
    return step;
  }
  return AddOrSubtract(CalcOperation::Subtract);
}

CalculatorStep CalculatorState::MultiplyOrDivide(CalcOperation op) {
  CalculatorStep step;
  // Earlier operations are evaluated first, left to right: "5 + 3 x" leaves 8 in the accumulator
  // with x pending. No tape line is added on this path.
  if (pending != CalcOperation::None) {
    if (const auto r = Apply(pending, accumulator, entry)) accumulator = *r;
    step.display = NumberText(accumulator);
    resultShown = false;
  } else if (entry != "0") {
    step.tape.push_back(TapeLine(OperatorField(CalcOperation::None), entry));
    accumulator = LeadingNumber(entry);
  } else if (resultShown) {
    resultShown = false;
  } else {
    step.display = "0";
    step.zeroed = true;
    resultShown = false;
  }
  pending = op;
  entry = "0";
  return step;
}

CalculatorStep CalculatorState::Equals() {
  CalculatorStep step;
  // resultShown is set even when nothing is pending, so a following + with nothing typed carries
  // the accumulator on.
  resultShown = true;
  if (pending == CalcOperation::None) return step;
  const auto r = Apply(pending, accumulator, entry);
  // On failure there are no tape lines and the accumulator is unchanged, but the pending operation
  // is still dropped below.
  if (!r) {
    step.display = "0";
    step.zeroed = true;
  } else {
    // For example, "8 * 2 =" adds the operand line "   *" with 2, the dashes, "   =" with 16, and
    // an empty line.
    step.tape.push_back(TapeLine(OperatorField(pending), entry));
    step.tape.push_back(TapeSeparator());
    step.tape.push_back(TapeLine("   =", NumberText(*r)));
    step.tape.emplace_back();
    accumulator = *r;
    step.display = NumberText(accumulator);
    step.completed = true;
  }
  entry = "0";
  pending = CalcOperation::None;
  return step;
}

CalculatorStep CalculatorState::SquareOrRoot(bool root) {
  CalculatorStep step;
  // A nonzero accumulator takes precedence over a typed entry: with 8 as the result and "3" typed,
  // sq gives 64.
  const double operand = accumulator != 0 ? accumulator : LeadingNumber(entry);
  const char* field = root ? "sqrt" : "  sq";
  step.tape.push_back(TapeLine(field, NumberText(operand)));
  step.tape.push_back(TapeSeparator());
  const double result = root ? std::sqrt(operand) : operand * operand;
  // A negative root or an overflow leaves the tape holding the operand and the separator with no
  // result line, shows kSystemLimitText, and changes no state.
  if ((root && operand < 0) || !std::isfinite(result)) {
    step.display = std::string(kSystemLimitText);
    return step;
  }
  step.tape.push_back(TapeLine("   =", NumberText(result)));
  step.tape.emplace_back();
  accumulator = result;
  step.display = NumberText(result);
  entry = "0";
  pending = CalcOperation::None;
  resultShown = true;
  return step;
}

CalculatorStep CalculatorState::Square() { return SquareOrRoot(false); }
CalculatorStep CalculatorState::Root() { return SquareOrRoot(true); }

CalculatorStep CalculatorState::Recall(double value) {
  CalculatorStep step;
  step.display = NumberText(value);
  // With nothing typed, the value becomes the entry, that is, the next operand; otherwise it
  // replaces the accumulator and the typed entry is kept.
  if (entry == "0")
    entry = NumberText(value);
  else
    accumulator = value;
  return step;
}

bool CalculatorState::MemoryAdd(std::string_view displayText) {
  // The memory is replaced, not added to; display text that does not parse leaves it untouched.
  const std::optional<double> value = ParseNumber(displayText);
  if (!value) return false;
  memory = *value;
  return true;
}

std::string KeyboardCalculatorCaption(const CalculatorState& state, std::string_view fieldText,
                                      bool typingOperand) {
  const std::size_t first = fieldText.find_first_not_of(' ');
  const std::size_t last = fieldText.find_last_not_of(' ');
  // The field text is trimmed of blanks, and an empty or all-blank field reads as "0".
  const std::string value(first == std::string_view::npos ? "0" : fieldText.substr(first, last - first + 1));
  std::string caption = " Calculator: ";
  if (state.pending == CalcOperation::None) return caption + value;
  const std::string op(1, OperatorField(state.pending)[3]);
  if (typingOperand) return caption + NumberText(state.accumulator) + " " + op + " " + value;
  return caption + value + " " + op;
}

}  // namespace tarvelin
