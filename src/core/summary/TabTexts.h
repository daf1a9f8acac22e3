// The per-tab texts of a calculator window.
//
// `TabText` keeps what the shared output box showed on each tab while another tab
// is shown; `TabResultText` keeps each tab's last result for the "copy" and
// "Print" buttons, wrapped in CR LF. Both have nine slots (tabs 0 to 8) and live as
// long as the window; "Clear" on a tab leaves them alone.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tarvelin {

inline constexpr int kTabSlots = 9;

struct TabTexts {
  std::array<std::string, kTabSlots> tabText;
  std::array<std::string, kTabSlots> tabResultText;

  // TabResultText[tab] := CR LF, text, CR LF.
  void StoreTabResult(int tab, std::string_view text) {
    if (tab < 0 || tab >= kTabSlots) return;
    tabResultText[tab] = "\r\n" + std::string(text) + "\r\n";
  }
};

}  // namespace tarvelin
