// The control test and the control line.
#include "core/procedures/CaseTest.h"

#include "core/datasheet/DataSheet.h"
#include "core/text/NumberReading.h"

namespace tarvelin {

ControlTest::ControlTest(RunColumns& columns, const CaseSelection& cases) {
  if (!cases.HasControl()) return;
  column_ = &columns.Column(cases.controlVariable);
  condition_ = cases.condition;
  value_ = cases.ValueText();
  number_ = LeadingNumber(value_);
}

bool ControlTest::Compare(int record) const {
  const bool missing = column_->Missing(record);
  if (condition_ == Condition::AllMiss ? !missing : missing) return false;
  switch (condition_) {
    case Condition::Greater:
    case Condition::Less:
    case Condition::NotEqual: {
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

bool PassesControl(const DataSheet& sheet, const CaseSelection& cases, int record) {
  RunColumns columns(sheet);
  return ControlTest(columns, cases).Passes(record);
}

std::string ControlCaption(const DataSheet& sheet, const CaseSelection& cases) {
  if (!cases.HasControl()) return {};
  std::string out = "Controlling for ";
  out += sheet.Name(cases.controlVariable);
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
  return ControlCaption(sheet, cases) + "\r\n\r\n";
}

RecordTest::RecordTest(RunColumns& columns, const CaseSelection& cases, int dependent, int independent,
                       bool needNumber)
    : dependent_(columns.Column(dependent)),
      independent_(independent > 0 ? &columns.Column(independent) : nullptr),
      control_(columns, cases),
      needNumber_(needNumber) {}

}  // namespace tarvelin
