// The value-label lookup of the procedures that print category values
// (frequencies, crosstabs, t-test, ANOVA).
//
// LoadValueLabels reads a variable's eight value-label rows: a cell of at least 3
// characters is split at its first "=" into value and label, a shorter cell leaves
// its slot empty, a cell without "=" gives no value and the whole cell as label.
// LabelForValue compares a value as text with the values of slots 1 to 8 in order
// and gives the label of the first match, else the value itself.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/datasheet/VariableFormat.h"

namespace tarvelin {

class DataSheet;

class ValueLabels {
 public:
  // True when at least one slot holds a pair.
  bool Any() const;
  std::string_view LabelForValue(std::string_view value) const;

 private:
  friend ValueLabels LoadValueLabels(const DataSheet& sheet, int variable);
  std::array<ValueLabel, 8> slots_;
};

ValueLabels LoadValueLabels(const DataSheet& sheet, int variable);

}  // namespace tarvelin
