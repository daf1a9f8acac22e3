// Which records enter an analysis: the control part of the record test, and the
// control line every report carries.
//
// Every procedure visits records 1..R in order and applies, first failure wins:
//   1. the dependent cell: not missing by the dependent's definition (and numeric
//      where the procedure needs numbers)      -> ColumnValues::Usable
//   2. two-variable procedures: the same for the independent cell
//   3. a control variable is set: PassesControl -> ControlTest::Passes
// `RecordTest` below bundles the three for the common case, record by record or a
// slice of records at a time (ForEachSlice) with the parsed numbers at hand.
//
// PassesControl with w the control cell: w must be missing under "All Miss" and
// not missing otherwise; then ">" / "<" / "<>" compare w as a number with the
// leading number of the value box (an empty box passes every record; a w that is
// not numeric cannot be compared and does not pass), and "=" compares w with the
// box as text (an empty box passes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/datasheet/ColumnValues.h"
#include "core/procedures/RunSelection.h"

namespace tarvelin {

class DataSheet;

// The control test prepared once per procedure run: the control variable's
// definition and cells are read once (through `columns`).
class ControlTest {
 public:
  ControlTest(RunColumns& columns, const CaseSelection& cases);
  // False when there is no control variable (then every record passes).
  bool Active() const { return column_ != nullptr; }
  bool Passes(int record) const { return !column_ || Compare(record); }
  // Clears pass[i] for each record first + i + 1 (i < count, count at most
  // ColumnNumbers::kSlice) that does not pass.
  void Mask(int first, int count, std::uint8_t* pass) const;

 private:
  bool Compare(int record) const;

  const ColumnValues* column_ = nullptr;
  Condition condition_ = Condition::None;
  std::string value_;        // the chosen box's text
  double number_ = 0;        // its leading number
  bool valueNormal_ = false; // "=": the box holds a number in its normal form, so
                             // cells compare by number where they are normal too
  double valueNumber_ = 0;   // that number
};

// One slice of records as RecordTest::ForEachSlice hands it out: records first + 1
// to first + count, with whether each passes the record test and the parsed flags
// and numbers of the dependent and independent cells (null without an independent
// variable).
struct RecordSlice {
  int first = 0;
  int count = 0;
  const std::uint8_t* pass = nullptr;  // 1: passes, 0: excluded
  const std::uint8_t* dependentFlags = nullptr;
  const double* dependent = nullptr;
  const std::uint8_t* independentFlags = nullptr;
  const double* independent = nullptr;
};

// PassesControl for one record, reading the control variable afresh.
bool PassesControl(const DataSheet& sheet, const CaseSelection& cases, int record);

// "Controlling for " + the control variable's name + the condition text, a line
// end and a blank line; empty when no control variable is set.
std::string ControlLine(const DataSheet& sheet, const CaseSelection& cases);
// The same without its line ends (the footnote of the enlarged charts).
std::string ControlCaption(const DataSheet& sheet, const CaseSelection& cases);

// The whole record test of one analysis: dependent, then independent (0 = none),
// then the control.
class RecordTest {
 public:
  // `needNumber`: the procedure needs numeric analysis values.
  RecordTest(RunColumns& columns, const CaseSelection& cases, int dependent, int independent, bool needNumber);
  bool Passes(int record) const {
    return dependent_.Usable(record, needNumber_) && (!independent_ || independent_->Usable(record, needNumber_)) &&
           control_.Passes(record);
  }
  const ColumnValues& Dependent() const { return dependent_; }
  const ColumnValues* Independent() const { return independent_; }
  const ControlTest& Control() const { return control_; }

  // Calls f(const RecordSlice&) for the records in order, a slice at a time.
  template <typename F>
  void ForEachSlice(F&& f) const {
    constexpr int kSlice = ColumnNumbers::kSlice;
    std::uint8_t pass[kSlice], dependentFlags[kSlice], independentFlags[kSlice];
    double dependent[kSlice], independent[kSlice];
    const int records = dependent_.Records();
    for (int first = 0; first < records; first += kSlice) {
      RecordSlice slice;
      slice.first = first;
      slice.count = records - first < kSlice ? records - first : kSlice;
      const ColumnNumbers::Slice d = dependent_.Numbers().Read(first, slice.count, dependentFlags, dependent);
      slice.dependentFlags = d.flags;
      slice.dependent = d.numbers;
      const std::uint8_t reject = needNumber_ ? kCellMissing | kCellNumeric : kCellMissing;
      const std::uint8_t want = needNumber_ ? kCellNumeric : 0;
      for (int i = 0; i < slice.count; ++i) pass[i] = (d.flags[i] & reject) == want ? 1 : 0;
      if (independent_) {
        const ColumnNumbers::Slice x = independent_->Numbers().Read(first, slice.count, independentFlags, independent);
        slice.independentFlags = x.flags;
        slice.independent = x.numbers;
        for (int i = 0; i < slice.count; ++i) pass[i] &= (x.flags[i] & reject) == want ? 1 : 0;
      }
      control_.Mask(first, slice.count, pass);
      slice.pass = pass;
      f(slice);
    }
  }

 private:
  const ColumnValues& dependent_;
  const ColumnValues* independent_ = nullptr;
  ControlTest control_;
  bool needNumber_;
};

// The records that pass a record test in order, with their dependent numbers and,
// when the test has an independent variable, its numbers: gathered a slice at a
// time into vectors whose room is made once.
struct PassingRecords {
  std::vector<int> records;
  std::vector<double> dependent, independent;
};
PassingRecords GatherPassing(const RecordTest& test);

}  // namespace tarvelin
