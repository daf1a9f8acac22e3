// Test helpers for the two-variable procedures' reports: a whole report compared
// with its pinned text, a report's line looked up, and a variable's labels set.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/datasheet/DataSheet.h"
#include "support/ProcedureSheets.h"
#include "support/ReportLines.h"

namespace tarvelin {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The whole report compared with its pinned text in tests/fixtures/reports (CR LF
// line ends); TARVELIN_WRITE_REPORTS set writes the pinned text instead.
inline void ExpectReport(const ProcedureOutput& out, const std::string& fixture) {
  ASSERT_TRUE(IsReport(out)) << OnlyText(out);
  const std::filesystem::path path = std::filesystem::path(TARVELIN_FIXTURES) / "reports" / fixture;
  if (std::getenv("TARVELIN_WRITE_REPORTS")) std::ofstream(path, std::ios::binary) << OnlyText(out);
  EXPECT_EQ(OnlyText(out), ReadFile(path)) << fixture;
}

inline bool HasLine(const std::string& text, const std::string& line) {
  const std::vector<std::string> lines = Lines(text);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline void SetLabels(DataSheet& sheet, int variable, const std::string& label, std::vector<std::string> valueLabels) {
  sheet.SetCell(variable, kLabelRow, label);
  for (std::size_t k = 0; k < valueLabels.size(); ++k)
    sheet.SetCell(variable, kFirstValueLabelRow + static_cast<int>(k), valueLabels[k]);
}

}  // namespace tarvelin
