// The data sheet's layout in a workbook.
#include "core/datasheet/WorkbookLayout.h"

#include <algorithm>
#include <string>

#include "core/datasheet/DataSheet.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

// The length of the UTF-8 sequence at p, or 0 when it is not valid UTF-8.
std::size_t Utf8Length(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = *p;
  std::size_t n;
  unsigned min;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) n = 2, min = 0x80;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, min = 0x800;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, min = 0x10000;
  else return 0;
  if (static_cast<std::size_t>(end - p) < n) return 0;
  unsigned code = c & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (p[i] & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

bool IsUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    const std::size_t n = Utf8Length(p, end);
    if (n == 0) return false;
    p += n;
  }
  return true;
}

}  // namespace

bool FitsWorkbook(const DataSheet& sheet) {
  return sheet.Records() + 1LL <= kWorkbookMaxRows && sheet.Variables() + 1LL <= kWorkbookMaxColumns;
}

std::string WorkbookTooLargeText(long long records, long long variables) {
  std::string text = "These data are too large for a spreadsheet workbook, which holds at most ";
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
  std::string clean = WorkbookText(title);
  for (char& c : clean)
    if (std::string_view("[]:*?/\\").find(c) != std::string_view::npos || c < 0x20) c = '_';
  clean = CutText(clean, 31);
  while (!clean.empty() && clean.front() == '\'') clean.erase(0, 1);
  while (!clean.empty() && clean.back() == '\'') clean.pop_back();
  if (clean.empty()) return "Sheet1";
  return clean;
}

std::string WorkbookText(std::string_view cell) {
  std::string text;
  if (IsUtf8(cell)) {
    text.assign(cell);
  } else {
    for (char c : cell) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x80) {
        text += c;
      } else {
        text += static_cast<char>(0xC0 | (u >> 6));
        text += static_cast<char>(0x80 | (u & 0x3F));
      }
    }
  }
  if (text.size() > kWorkbookMaxCellText) text = CutText(text, kWorkbookMaxCellText);
  return text;
}

std::vector<double> WorkbookColumnWidths(const DataSheet& sheet) {
  std::vector<double> widths(static_cast<std::size_t>(sheet.Variables()) + 1, 0.0);
  auto margin = [](std::size_t characters) { return std::min(255.0, static_cast<double>(characters) * 1.1 + 2.0); };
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
