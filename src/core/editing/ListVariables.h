// List Variables: the values of up to four variables side by side, one line per
// record that passes the control condition, numbered over the listed records.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace tarvelin {

class DataSheet;

inline constexpr std::string_view kSelectOneVariableText = "You must select at least one variable.";
// A listing longer than this is refused: a text of that size would take the Output
// Log minutes to show.
inline constexpr long long kListVariablesMaxLines = 200000;
std::string ListTooLongText(long long lines);

struct ListVariablesRequest {
  std::array<int, 4> columns{};          // 0 = no variable in that output column
  std::array<std::string, 4> names;      // the column name boxes, printed in the heading
  std::string maxObs;                    // records scanned; empty, zero or negative: all
};

struct ListVariablesResult {
  long long lines = 0;  // record lines listed (or that would be listed when refused)
  bool tooLong = false;
  std::string report;
};

// The column width: 60, 30, 20 or 15 characters for 1 to 4 chosen columns.
int ListColumnWidth(const ListVariablesRequest& request);

// `passesControl` (may be empty: no control variable) tests a record; `controlLine`
// is printed first when not empty.
ListVariablesResult ListVariablesReport(const DataSheet& sheet, const ListVariablesRequest& request,
                                        const std::function<bool(int record)>& passesControl,
                                        std::string_view controlLine);

}  // namespace tarvelin
