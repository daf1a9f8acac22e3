// Reading and writing a variable's dictionary entry, and the missing-value test.
#include "core/datasheet/VariableFormat.h"

#include "core/datasheet/DataSheet.h"
#include "core/text/Fields.h"
#include "core/text/NumberReading.h"

namespace tarvelin {

bool MissingValues::Empty() const {
  for (const auto& d : discrete)
    if (!d.empty()) return false;
  return lessThan.empty() && greaterThan.empty();
}

MissingValues ReadMissingValues(std::string_view cell) {
  MissingValues out;
  // The threshold of 7 sits just above the six bars that MissingValuesText writes for an empty
  // definition, so such a stored cell reads back as no definition at all.
  if (TextWidth(cell) < 7) return out;
  // Pointers into `out` let one loop fill the six fields in stored order; fields left over when
  // the bars run out stay empty. For example, "99|||||" gives discrete[0] "99" and every other
  // field empty.
  std::string* fields[6] = {&out.discrete[0], &out.discrete[1], &out.discrete[2],
                            &out.discrete[3], &out.lessThan,    &out.greaterThan};
  std::size_t pos = 0;
  for (std::string* field : fields) {
    const std::size_t bar = cell.find('|', pos);
    if (bar == std::string_view::npos) break;
    field->assign(cell.substr(pos, bar - pos));
    pos = bar + 1;
  }
  return out;
}

std::string MissingValuesText(const MissingValues& missing) {
  std::string out;
  // Every field gets its bar even when it is empty, so the bar count stays at six and
  // ReadMissingValues finds each field in its position.
  for (const auto& d : missing.discrete) out += d + "|";
  out += missing.lessThan + "|";
  out += missing.greaterThan + "|";
  return out;
}

ValueLabel ReadValueLabel(std::string_view cell) {
  ValueLabel out;
  if (TextWidth(cell) < 3) return out;
  out.present = true;
  // Only the first '=' splits the cell, so "1=a=b" gives value "1" and label "a=b".
  const std::size_t eq = cell.find('=');
  if (eq == std::string_view::npos) {
    out.label.assign(cell);
  } else {
    out.value.assign(cell.substr(0, eq));
    out.label.assign(cell.substr(eq + 1));
  }
  return out;
}

// An absent or empty pair is written as "=", which is under the 3 that ReadValueLabel needs, so it
// reads back as no pair.
std::string ValueLabelText(const ValueLabel& pair) { return pair.value + "=" + pair.label; }

VariableFormat ReadVariableFormat(const DataSheet& sheet, int variable) {
  VariableFormat out;
  out.name.assign(sheet.Cell(variable, kNameRow));
  out.label.assign(sheet.Cell(variable, kLabelRow));
  for (int k = 0; k < kValueLabelCount; ++k)
    out.valueLabels[static_cast<std::size_t>(k)] = ReadValueLabel(sheet.Cell(variable, kFirstValueLabelRow + k));
  out.missing = ReadMissingValues(sheet.Cell(variable, kMissingValueRow));
  return out;
}

void WriteVariableFormat(DataSheet& sheet, int variable, const VariableFormat& format) {
  sheet.SetCell(variable, kMissingValueRow, MissingValuesText(format.missing));
  sheet.SetCell(variable, kLabelRow, format.label);
  for (int k = 0; k < kValueLabelCount; ++k)
    sheet.SetCell(variable, kFirstValueLabelRow + k, ValueLabelText(format.valueLabels[static_cast<std::size_t>(k)]));
  sheet.SetCell(variable, kNameRow, format.name);
}

MissingValueTest::MissingValueTest(const MissingValues& missing) : missing_(missing) {
  // The bounds are read as numbers once here, so IsMissing does not parse them for each cell; an
  // empty bound switches off its side of the range test.
  hasLess_ = !missing_.lessThan.empty();
  hasGreater_ = !missing_.greaterThan.empty();
  if (hasLess_) less_ = LeadingNumber(missing_.lessThan);
  if (hasGreater_) greater_ = LeadingNumber(missing_.greaterThan);
}

bool MissingValueTest::IsMissing(std::string_view value) const {
  // An empty cell is missing whatever the definition says.
  if (value.empty()) return true;
  for (const auto& d : missing_.discrete)
    if (!d.empty() && value == d) return true;
  if (!hasLess_ && !hasGreater_) return false;
  // The cell is read as a number only when a bound exists. With less_ 0 and greater_ 99, a cell
  // read as 100 or -1 is missing, while 50, 0 and 99 are not.
  const double x = LeadingNumber(value);
  return (hasLess_ && x < less_) || (hasGreater_ && x > greater_);
}

bool IsMissingValue(std::string_view value, const MissingValues& missing) {
  return MissingValueTest(missing).IsMissing(value);
}

bool IsMissingValue(const DataSheet& sheet, std::string_view value, int variable) {
  // The cell is read and parsed again on every call; when scanning a column, holding one
  // MissingValueTest avoids this.
  return IsMissingValue(value, ReadMissingValues(sheet.Cell(variable, kMissingValueRow)));
}

}  // namespace tarvelin
