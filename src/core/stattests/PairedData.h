// The paired observations of the Statistical Tests window's correlation tab.
//
// Two lists of the same variables' values, VarY and VarX, pair k being
// (VarY[k], VarX[k]); the pair count is the number of VarY values. The value
// -999999 in either list marks a missing value (the Data Module writes it for a
// cell that is not a number), and such a pair is left out of the statistics.
// The names are the variables' captions shown above the lists.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarvelin {

struct PairedData {
  static constexpr double kMissing = -999999;

  std::vector<double> varY;
  std::vector<double> varX;
  std::string nameY = "VarY";
  std::string nameX = "VarX";

  std::size_t Count() const { return varY.size(); }
  static bool IsMissing(double value) { return value == kMissing; }
  // Removes pair `index` from both lists (a list too short to hold it is left as it is).
  void RemovePair(std::size_t index);
  void Clear();
};

}  // namespace tarvelin
