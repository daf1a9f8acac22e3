// The data sheet's layout in a workbook.
#include "core/datasheet/WorkbookLayout.h"

#include <algorithm>
#include <string>

#include "core/datasheet/DataSheet.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {

// The +1 on records counts row 1 for the names and the +1 on variables counts column A for the
// record numbers. The sums are done in long long, so the test cannot overflow an int. For example,
// 1,048,576 records need 1,048,577 rows and do not fit.
bool FitsWorkbook(const DataSheet& sheet) {
  return sheet.Records() + 1LL <= kWorkbookMaxRows && sheet.Variables() + 1LL <= kWorkbookMaxColumns;
}

std::string WorkbookTooLargeText(long long records, long long variables) {
  std::string text = "These data are too large for a spreadsheet workbook, which holds at most ";
  // The message gives the limits for the data alone: one row and one column go to the names and
  // the record numbers, leaving 1,048,575 records and 16,383 variables.
  text += GroupThousands(kWorkbookMaxRows - 1);
  text += " records and ";
  text += GroupThousands(kWorkbookMaxColumns - 1);
  text += " variables; this data sheet has ";
  text += GroupThousands(records);
  text += " records and ";
  text += GroupThousands(variables);
  text += " variables.  No workbook was written.  Export the data as comma or tab separated text instead.";
  return text;
}

std::string WorksheetName(std::string_view title) {
  // The title is first cut to what one cell holds. Then each character a worksheet name may not
  // contain, and each control byte, becomes an underscore.
  std::string clean = WorkbookText(title);
  for (char& c : clean)
    if (std::string_view("[]:*?/\\").find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20) c = '_';
  // The cut to 31 characters comes before the apostrophes are stripped, so a cut can never leave
  // an apostrophe at the end. The name may end up shorter than 31.
  clean = CutText(clean, 31);
  while (!clean.empty() && clean.front() == '\'') clean.erase(0, 1);
  while (!clean.empty() && clean.back() == '\'') clean.pop_back();
  // An empty title, or one made only of apostrophes, comes out as "Sheet1".
  if (clean.empty()) return "Sheet1";
  return clean;
}

std::string WorkbookText(std::string_view cell) {
  if (cell.size() > kWorkbookMaxCellText) return CutText(cell, kWorkbookMaxCellText);
  return std::string(cell);
}

std::vector<double> WorkbookColumnWidths(const DataSheet& sheet) {
  std::vector<double> widths(static_cast<std::size_t>(sheet.Variables()) + 1, 0.0);
  // Each character counts 1.1, plus 2 for the margins, capped at 255. For example, 10 characters
  // give a width of 13.0.
  auto margin = [](std::size_t characters) { return std::min(255.0, static_cast<double>(characters) * 1.1 + 2.0); };
  // Column A holds the record numbers, and the widest of them is the record count itself: 12345
  // records give 5 digits and a width of 7.5.
  widths[0] = margin(std::to_string(sheet.Records()).size());
  for (int j = 1; j <= sheet.Variables(); ++j) {
    std::size_t longest = TextWidth(sheet.Name(j));
    for (int k = 1; k <= sheet.Records(); ++k) {
      const std::string_view cell = sheet.RecordCell(j, k);
      // Width in characters is never more than the bytes: look closer only then.
      if (cell.size() > longest) longest = std::max(longest, TextWidth(cell));
    }
    widths[static_cast<std::size_t>(j)] = margin(longest);
  }
  return widths;
}

}  // namespace tarvelin
