// The List Variables report.
#include "core/editing/ListVariables.h"

#include <cctype>
#include <cmath>

#include "core/datasheet/DataSheet.h"
#include "core/text/Fields.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

// Cells are trimmed of surrounding whitespace before they are right-aligned in their column.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string ListTooLongText(long long lines) {
  return "The listing would have " + GroupThousands(lines) + " lines, more than the " +
         GroupThousands(kListVariablesMaxLines) +
         " a listing may have. Enter a number of observations in the Max Obs box or choose a control condition.";
}

int ListColumnWidth(const ListVariablesRequest& request) {
  int chosen = 0;
  // Only positive variable numbers count, so {3, 0, 7, 0} is two columns and a width of 30. No
  // chosen column falls to 15.
  for (int column : request.columns) chosen += column > 0 ? 1 : 0;
  switch (chosen) {
    case 1: return 60;
    case 2: return 30;
    case 3: return 20;
    default: return 15;
  }
}

ListVariablesResult ListVariablesReport(const DataSheet& sheet, const ListVariablesRequest& request,
                                        const std::function<bool(int record)>& passesControl,
                                        std::string_view controlLine) {
  ListVariablesResult result;
  const auto w = static_cast<std::size_t>(ListColumnWidth(request));
  int scanned = sheet.Records();
  const double m = LeadingNumber(request.maxObs);
  // Only a value above 0 and below the record count limits the scan. A value of 12.7 on 100
  // records scans records 1 to 12, and 100 or more scans all of them.
  if (m > 0 && m < sheet.Records()) scanned = static_cast<int>(std::floor(m));

  // Count first, so an absurd listing is refused before it is built.
  for (int k = 1; k <= scanned; ++k)
    if (!passesControl || passesControl(k)) ++result.lines;
  if (result.lines > kListVariablesMaxLines) {
    // A refused listing has an empty report, and lines keeps the count that ListTooLongText needs.
    result.tooLong = true;
    return result;
  }

  std::string& out = result.report;
  // Each line is a five-digit number, four columns of w characters each led by two blanks, and
  // CRLF. The 512 bytes cover the headings.
  out.reserve(static_cast<std::size_t>(result.lines) * (7 + 4 * (w + 2)) + 512);
  out += controlLine;
  out += "List Variables\r\n\r\n";
  out += "  Obs";
  for (std::size_t s = 0; s < 4; ++s) {
    out += "  ";
    // An empty name box leaves its heading blank but keeps the columns aligned.
    out += request.names[s].empty() ? Blanks(w) : RightField(request.names[s], w);
  }
  out += kCrLf;
  const std::string rule(73, '-');
  out += rule;
  out += kCrLf;
  long long n = 0;
  for (int k = 1; k <= scanned; ++k) {
    if (passesControl && !passesControl(k)) continue;
    // n counts listed lines, not record numbers, so numbering runs on past records the control
    // skips. 7 prints as "00007".
    out += FormatNumber(static_cast<double>(++n), "00000");
    for (std::size_t s = 0; s < 4; ++s) {
      out += "  ";
      if (request.columns[s] > 0) out += RightFieldCut(Trim(sheet.RecordCell(request.columns[s], k)), w);
      else out.append(w, ' ');
    }
    out += kCrLf;
  }
  out += rule;
  out += "\r\n\r\n\r\n";
  return result;
}

}  // namespace tarvelin
