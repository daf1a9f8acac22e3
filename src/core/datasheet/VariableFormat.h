// One variable's dictionary entry, kept in its header cells of the data sheet:
// the name (row 15), the label (row 2), up to eight value labels (rows 4..11, each
// "value=label") and the missing-value definition (row 1: four discrete values, the
// "less than" bound and the "greater than" bound, each followed by "|").
//
// Also the missing-value test every analysis applies to a cell.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tarvelin {

class DataSheet;

struct MissingValues {
  std::array<std::string, 4> discrete;
  std::string lessThan;
  std::string greaterThan;

  bool Empty() const;
  bool operator==(const MissingValues&) const = default;
};

struct ValueLabel {
  bool present = false;  // false: the slot holds no pair
  std::string value;
  std::string label;
  bool operator==(const ValueLabel&) const = default;
};

struct VariableFormat {
  std::string name;
  std::string label;
  std::array<ValueLabel, 8> valueLabels;
  MissingValues missing;
};

// The missing-value cell split into its six fields. A cell shorter than 7
// characters holds no definition; otherwise fields are taken in order, each ending
// at the next "|", and reading stops at the first field with no "|" after it.
MissingValues ReadMissingValues(std::string_view cell);
// The stored form: the six fields, each followed by "|" (six bars when all are empty).
std::string MissingValuesText(const MissingValues& missing);

// A value-label cell: shorter than 3 characters holds no pair; otherwise the value
// is the text before the first "=" and the label the text after it (a cell without
// "=" gives no value and the whole cell as label).
ValueLabel ReadValueLabel(std::string_view cell);
// The stored form: value, "=", label ("=" for an empty pair).
std::string ValueLabelText(const ValueLabel& pair);

VariableFormat ReadVariableFormat(const DataSheet& sheet, int variable);
// Writes every field of the entry in its stored form.
void WriteVariableFormat(DataSheet& sheet, int variable, const VariableFormat& format);

// The missing-value test with the definition prepared once, for scanning a column:
// a value is missing when it is empty, equals (as text) one of the discrete missing
// values, or, by its leading number, lies below a non-empty "less than" bound or
// above a non-empty "greater than" bound.
class MissingValueTest {
 public:
  explicit MissingValueTest(const MissingValues& missing);
  bool IsMissing(std::string_view value) const;

 private:
  MissingValues missing_;
  bool hasLess_ = false;
  bool hasGreater_ = false;
  double less_ = 0;
  double greater_ = 0;
};

bool IsMissingValue(std::string_view value, const MissingValues& missing);
// With the definition read from the variable's missing-value cell.
bool IsMissingValue(const DataSheet& sheet, std::string_view value, int variable);

}  // namespace tarvelin
