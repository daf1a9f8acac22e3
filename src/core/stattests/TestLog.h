// How a tab of the Statistical Tests window adds its block to the Output Log.
#pragma once

#include <string_view>

#include "core/output/OutputBuffers.h"

namespace tarvelin {

// Appends a tab's block to the Output Log: block, page-break separator, then
// `after` (extra line ends). The block becomes the latest output only when
// `becomesLatest`; the T-Test and Z-Test tabs leave the latest output alone.
void AppendTestBlock(OutputBuffers& output, std::string_view block, std::string_view after,
                     bool becomesLatest);

}  // namespace tarvelin
