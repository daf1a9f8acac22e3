// How a tab of the Statistical Tests window adds its block to the Output Log.
#include "core/stattests/TestLog.h"

#include <string>

namespace tarvelin {

void AppendTestBlock(OutputBuffers& output, std::string_view block, std::string_view after,
                     bool becomesLatest) {
  if (becomesLatest) {
    output.AppendToOutputLog(block);
    if (!after.empty()) output.SetOutputLog(output.OutputLog() + std::string(after));
  } else {
    std::string log = output.OutputLog();
    log += block;
    log += PageBreakSeparator;
    log += after;
    output.SetOutputLog(std::move(log));
  }
}

}  // namespace tarvelin
