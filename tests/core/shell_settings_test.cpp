// The stored sound setting, the version text and the help keyword table.
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <set>
#include <string>

#include "core/help/HelpTopics.h"
#include "core/shell/ShellSettings.h"

namespace tarvelin {
namespace {

// Only a value that reads as the number 1 turns sounds off, even with blanks around it (" 1 ") or
// written as 1.0. An empty value, any other number (10 included) and text that is not a number all
// leave sounds on.
TEST(ShellSoundSetting, OnlyTheNumberOneSwitchesSoundsOff) {
  struct Case { const char* stored; bool on; } cases[] = {
      {"", true},      // no value stored
      {"0", true},     {"2", true},   {"-1", true}, {"10", true},
      {"abc", true},   // a text value of another kind
      {"1", false},    {" 1 ", false}, {"1.0", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SoundEffectsFromSetting(c.stored), c.on) << '"' << c.stored << '"';
}

// The stored number is the reverse of the state: 1 means sounds off and 0 means on. Writing a
// state with to_string and reading it back must give the same state.
TEST(ShellSoundSetting, StoredValueReadsBackAsTheSameState) {
  for (bool on : {true, false})
    EXPECT_EQ(SoundEffectsFromSetting(std::to_string(SoundSettingValue(on))), on);
  EXPECT_EQ(SoundSettingValue(false), 1);
  EXPECT_EQ(SoundSettingValue(true), 0);
}

TEST(ShellVersionText, JoinsTheNumbersWithPoints) {
  EXPECT_EQ(VersionText(5, 4, 3), "Version 5.4.3");
  EXPECT_EQ(VersionText(1, 0, 0), "Version 1.0.0");
  EXPECT_EQ(VersionText(10, 12, 105), "Version 10.12.105");
}

// The size check after the loop makes this list the whole table. A topic added to the table must
// also be added here, or the counts differ.
TEST(HelpTopicTable, HoldsEveryKeywordTheProgramAsksFor) {
  const char* keywords[] = {
      "uninstalling Tarvelin",           "introduction (Data Grid)",
      "importing data (Data Grid)",      "output log",
      "formatting variables (Data Grid)", "recode values (Data Grid)",
      "Find Cell Contents (Data Grid)",  "Find and Replace (Data Grid)",
      "combine two variables (Data Grid)", "compare dates (Data Grid)",
      "computing new variables (Data Grid)", "list variables (Data Grid)",
      "trim extreme values (Data Grid)", "split data module",
      "importing data (Calc & Stats)",   "introduction (Calc)",
      "statistical tests screen (Stats)",
  };
  for (const char* keyword : keywords) {
    const HelpTopic* topic = FindHelpTopic(keyword);
    ASSERT_NE(topic, nullptr) << keyword;
    EXPECT_EQ(topic->keyword, keyword);
    EXPECT_FALSE(topic->page.empty()) << keyword;
    EXPECT_FALSE(topic->anchor.empty()) << keyword;
  }
  EXPECT_EQ(HelpTopics().size(), std::size(keywords));
}

TEST(HelpTopicTable, KeywordsAreDistinctIgnoringCase) {
  std::set<std::string> seen;
  for (const HelpTopic& topic : HelpTopics()) {
    std::string lower(topic.keyword);
    // Each char is cast to unsigned char before tolower, because passing a negative char value
    // other than EOF to tolower is undefined.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // insert reports false for a lower-cased keyword already seen, so two keywords that differ
    // only in case fail here.
    EXPECT_TRUE(seen.insert(lower).second) << topic.keyword;
  }
}

// Lookup compares the whole keyword, ignoring case and surrounding blanks. A prefix ("output") or
// a longer text ("output log (Data Grid)") is refused. Empty or all-blank input gives null rather
// than some entry.
TEST(HelpTopicTable, LookupIgnoresCaseAndBlanksAndRefusesUnknownKeywords) {
  const HelpTopic* a = FindHelpTopic("OUTPUT LOG");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->keyword, "output log");
  EXPECT_EQ(FindHelpTopic("  find cell contents (data grid) "), FindHelpTopic("Find Cell Contents (Data Grid)"));
  EXPECT_EQ(FindHelpTopic(""), nullptr);
  EXPECT_EQ(FindHelpTopic("   "), nullptr);
  EXPECT_EQ(FindHelpTopic("output"), nullptr);
  EXPECT_EQ(FindHelpTopic("output log (Data Grid)"), nullptr);
}

}  // namespace
}  // namespace tarvelin
