// The value-label lookup.
#include "core/procedures/ValueLabels.h"

#include "core/datasheet/DataSheet.h"

namespace tarvelin {

bool ValueLabels::Any() const {
  for (const ValueLabel& slot : slots_)
    if (slot.present) return true;
  return false;
}

std::string_view ValueLabels::LabelForValue(std::string_view value) const {
  // Slots are tried in order and the first present match wins; empty slots never match.
  for (const ValueLabel& slot : slots_)
    if (slot.present && slot.value == value) return slot.label;
  // With no match the returned view points at the caller's own text, so it is valid only as long
  // as that text.
  return value;
}

ValueLabels LoadValueLabels(const DataSheet& sheet, int variable) {
  ValueLabels out;
  for (int k = 0; k < kValueLabelCount; ++k)
    out.slots_[static_cast<std::size_t>(k)] = ReadValueLabel(sheet.Cell(variable, kFirstValueLabelRow + k));
  return out;
}

}  // namespace tarvelin
