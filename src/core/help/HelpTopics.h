// The keyword topics of the program's instruction pages.
//
// Menus and dialogs ask for help by keyword ("output log", "recode values (Data
// Grid)" ...). Each keyword names one place in the HTML pages of the Help folder: a
// page and an anchor in it. An empty or unknown keyword means the contents, the
// start page.
#pragma once

#include <span>
#include <string_view>

namespace tarvelin {

inline constexpr std::string_view kHelpStartPage = "Tarvelin_Instructions.html";

struct HelpTopic {
  std::string_view keyword;
  std::string_view page;    // file name in the Help folder
  std::string_view anchor;  // anchor name in that page
};

// Every keyword the program asks for, in the order of the menus that use them.
std::span<const HelpTopic> HelpTopics();

// The topic of a keyword, compared without regard to letter case and surrounding
// blanks; nullptr for an empty or unknown keyword.
const HelpTopic* FindHelpTopic(std::string_view keyword);

}  // namespace tarvelin
