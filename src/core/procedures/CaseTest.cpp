// The control test and the control line.
#include "core/procedures/CaseTest.h"

#include <algorithm>

#include "core/datasheet/DataSheet.h"
#include "core/text/NumberReading.h"

namespace tarvelin {

// Without a control variable, column_ stays null: Passes lets every record through and Mask leaves
// pass untouched.
ControlTest::ControlTest(RunColumns& columns, const CaseSelection& cases) {
  if (!cases.HasControl()) return;
  column_ = &columns.Column(cases.controlVariable);
  condition_ = cases.condition;
  value_ = cases.ValueText();
  number_ = LeadingNumber(value_);
  PlainDecimal plain;
  // valueNormal_ is set only when the box parses as a plain decimal in its normal form, so "=" may
  // compare normal cells by number instead of reading their text.
  valueNormal_ = ReadPlainDecimal(value_, plain) && plain.normal;
  valueNumber_ = valueNormal_ ? plain.Value() : 0;
}

void ControlTest::Mask(int first, int count, std::uint8_t* pass) const {
  // Mask only ever clears entries; a record already excluded by the dependent or independent test
  // stays excluded.
  if (!column_) return;
  std::uint8_t flagBuffer[ColumnNumbers::kSlice];
  double numberBuffer[ColumnNumbers::kSlice];
  const ColumnNumbers::Slice w = column_->Numbers().Read(first, count, flagBuffer, numberBuffer);
  // Missing under "All Miss", not missing otherwise.
  const std::uint8_t missingWanted = condition_ == Condition::AllMiss ? kCellMissing : 0;
  // Every condition applies the missing test first; for example, under "All Miss" a non-missing
  // cell is cleared here before any value is looked at.
  for (int i = 0; i < count; ++i) pass[i] &= (w.flags[i] & kCellMissing) == missingWanted ? 1 : 0;
  // An empty box leaves only the missing test, matching Compare's empty-box cases.
  if (value_.empty()) return;
  switch (condition_) {
    case Condition::Greater:
    case Condition::Less:
    case Condition::NotEqual:
      // A text that is not a number cannot be compared as one: it does not enter.
      for (int i = 0; i < count; ++i) {
        const double x = w.numbers[i];
        const bool holds = condition_ == Condition::Greater ? x > number_
                           : condition_ == Condition::Less  ? x < number_
                                                            : x != number_;
        // The numeric flag is required as well, so a text cell fails whatever numbers[i] holds.
        pass[i] &= (w.flags[i] & kCellNumeric) && holds ? 1 : 0;
      }
      return;
    case Condition::Equal: {
      // Equal texts: normal cells against a normal box by number, the others by text.
      bool texts = false;
      for (int i = 0; i < count; ++i) {
        const bool normal = (w.flags[i] & kCellNormal) != 0;
        // A normal box passes only normal cells with an equal number; a box that is not normal
        // rejects normal cells outright, and texts records whether any remaining cell still needs
        // its text compared.
        if (valueNormal_) pass[i] &= normal && w.numbers[i] == valueNumber_ ? 1 : 0;
        else if (normal) pass[i] = 0;
        else texts = texts || pass[i];
      }
      // The sheet's texts are read only when some passing cell cannot be settled by its number.
      if (!texts) return;
      std::string_view cells[ColumnNumbers::kSlice];
      // Records are 1-based, hence first + 1 for the slice's first record.
      column_->Sheet().RecordTexts(column_->Variable(), first + 1, cells, static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i)
        if (pass[i]) pass[i] = cells[i] == value_ ? 1 : 0;
      return;
    }
    default:
      return;
  }
}

// Compare is the record-by-record form of Mask; for "=" it compares the cell's text directly,
// without the numeric shortcut.
bool ControlTest::Compare(int record) const {
  const bool missing = column_->Missing(record);
  if (condition_ == Condition::AllMiss ? !missing : missing) return false;
  switch (condition_) {
    case Condition::Greater:
    case Condition::Less:
    case Condition::NotEqual: {
      // An empty box passes any record that got past the missing test.
      if (value_.empty()) return true;
      // A text that is not a number cannot be compared as one: it does not enter.
      if (!column_->Numeric(record)) return false;
      const double w = column_->Number(record);
      if (condition_ == Condition::Greater) return w > number_;
      if (condition_ == Condition::Less) return w < number_;
      return w != number_;
    }
    case Condition::Equal:
      return value_.empty() || column_->Text(record) == value_;
    default:
      return true;
  }
}

// A fresh RunColumns and ControlTest are built on every call, so the control variable is read
// again for each record.
bool PassesControl(const DataSheet& sheet, const CaseSelection& cases, int record) {
  RunColumns columns(sheet);
  return ControlTest(columns, cases).Passes(record);
}

std::string ControlCaption(const DataSheet& sheet, const CaseSelection& cases) {
  if (!cases.HasControl()) return {};
  std::string out = "Controlling for ";
  out += sheet.Name(cases.controlVariable);
  // Each condition takes its own box: valueTexts[0] to [3] hold the texts for >, <, = and not
  // equal; Greater with "30" on Age gives "Controlling for Age > 30".
  switch (cases.condition) {
    case Condition::Greater: out += " > " + cases.valueTexts[0]; break;
    case Condition::Less: out += " < " + cases.valueTexts[1]; break;
    case Condition::Equal: out += " = " + cases.valueTexts[2]; break;
    case Condition::NotEqual: out += " not equal to " + cases.valueTexts[3]; break;
    case Condition::AllMiss: out += " (missing data only)"; break;
    case Condition::NoMiss: out += " (valid data only)"; break;
    case Condition::None: break;
  }
  return out;
}

std::string ControlLine(const DataSheet& sheet, const CaseSelection& cases) {
  if (!cases.HasControl()) return {};
  // The two CR LF pairs end the caption's line and then leave a blank line.
  return ControlCaption(sheet, cases) + "\r\n\r\n";
}

RecordTest::RecordTest(RunColumns& columns, const CaseSelection& cases, int dependent, int independent,
                       bool needNumber)
    : dependent_(columns.Column(dependent)),
      independent_(independent > 0 ? &columns.Column(independent) : nullptr),
      control_(columns, cases),
      needNumber_(needNumber) {}

PassingRecords GatherPassing(const RecordTest& test) {
  PassingRecords out;
  const auto room = static_cast<std::size_t>(test.Dependent().Records());
  const bool paired = test.Independent() != nullptr;
  // Room for every record: pages only the passing records fill are touched.
  out.records.reserve(room);
  out.dependent.reserve(room);
  if (paired) out.independent.reserve(room);
  test.ForEachSlice([&](const RecordSlice& slice) {
    for (int i = 0; i < slice.count; ++i) {
      if (!slice.pass[i]) continue;
      // Record numbers are stored 1-based, and independent is filled only for paired tests, so the
      // three vectors stay parallel.
      out.records.push_back(slice.first + i + 1);
      out.dependent.push_back(slice.dependent[i]);
      if (paired) out.independent.push_back(slice.independent[i]);
    }
  });
  return out;
}

}  // namespace tarvelin
