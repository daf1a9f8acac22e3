// The per-tab texts of the Statistical Tests window.
//
// `TestTabText` keeps what the shared output box showed on each tab while another
// tab is shown; `TabResultText` keeps each tab's last result for the "Copy4" and
// "Print" buttons. Both have nine slots (tabs 0 to 8) and live as long as the
// window; "Clear" on a tab leaves them alone.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tarvelin {

struct StatTestsTexts {
  static constexpr int kSlots = 9;
  std::array<std::string, kSlots> testTabText;
  std::array<std::string, kSlots> tabResultText;

  // The T-Test tab keeps its log text as appended; every other tab keeps CR LF,
  // its text, CR LF.
  void StoreTabResult(int tab, std::string_view text) {
    if (tab < 0 || tab >= kSlots) return;
    tabResultText[tab] = tab == 0 ? std::string(text) : "\r\n" + std::string(text) + "\r\n";
  }
};

}  // namespace tarvelin
