// Editing the paired lists.
#include "core/stattests/PairedData.h"

namespace tarvelin {

// Each list is erased on its own, so a short X list keeps its length when the index is past its
// end.
void PairedData::RemovePair(std::size_t index) {
  if (index < varY.size()) varY.erase(varY.begin() + static_cast<std::ptrdiff_t>(index));
  if (index < varX.size()) varX.erase(varX.begin() + static_cast<std::ptrdiff_t>(index));
}

void PairedData::Clear() {
  varY.clear();
  varX.clear();
}

}  // namespace tarvelin
