// The four-function calculator shared by the calculator pad and the keyboard
// calculator of the Summary Stats window.
//
// `CalculatorState` holds the accumulator, the entry as typed ("0" means nothing
// typed), the pending operation, the result-shown flag and the one-value memory.
// Operations are evaluated left to right as their keys come (5 + 3 x 2 = 16). Each
// key returns a `CalculatorStep`: what the display should now show and the lines
// it adds to the history tape. The pad shows both; the keyboard calculator uses
// neither and only keeps the state moving, so a calculation begun on one can be
// finished on the other.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelin {

enum class CalcOperation { None, Add, Subtract, Multiply, Divide };

// Shown instead of a number when a square overflows or a root has a negative operand.
inline constexpr std::string_view kSystemLimitText = "System limit exceeded   ";

struct CalculatorStep {
  // The new display text (without the pad's two trailing blanks); none: unchanged.
  std::optional<std::string> display;
  std::vector<std::string> tape;  // history lines added, in order
  bool completed = false;  // Equals completed a pending operation
  bool zeroed = false;     // the display fell back to 0 (failed Equals, or x / with nothing to work on)
};

class CalculatorState {
 public:
  CalculatorStep Digit(char digit);  // '0'..'9' or '.'
  CalculatorStep Backspace();
  CalculatorStep Clear();
  CalculatorStep Add() { return AddOrSubtract(CalcOperation::Add); }
  CalculatorStep Subtract();
  CalculatorStep Multiply() { return MultiplyOrDivide(CalcOperation::Multiply); }
  CalculatorStep Divide() { return MultiplyOrDivide(CalcOperation::Divide); }
  CalculatorStep Equals();
  CalculatorStep Square();
  CalculatorStep Root();
  // MR with the memory, or the pad's transfer with a history value.
  CalculatorStep Recall(double value);
  // M +: the memory becomes the number on the display; false (memory kept) when
  // the display holds no number.
  bool MemoryAdd(std::string_view displayText);
  void MemoryClear() { memory = 0; }

  double accumulator = 0;
  std::string entry = "0";
  CalcOperation pending = CalcOperation::None;
  bool resultShown = false;
  double memory = 0;

 private:
  CalculatorStep AddOrSubtract(CalcOperation op);
  CalculatorStep MultiplyOrDivide(CalcOperation op);
  CalculatorStep SquareOrRoot(bool root);
};

// The status caption of the Summary Stats window while its keyboard calculator is
// used: " Calculator: " and the field's value, with the pending operation after it
// (" Calculator: 12 +") or, while the second operand is typed, before it
// (" Calculator: 12 + 3").
std::string KeyboardCalculatorCaption(const CalculatorState& state, std::string_view fieldText,
                                      bool typingOperand);

}  // namespace tarvelin
