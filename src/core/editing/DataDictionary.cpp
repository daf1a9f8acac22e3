// The text of the data dictionary report.
#include "core/editing/DataDictionary.h"

#include "core/datasheet/DataSheet.h"
#include "core/datasheet/VariableFormat.h"
#include "core/text/Fields.h"

namespace tarvelin {

// Builds the report as one string with CRLF line ends; the file texts and `now` go in as given,
// and the counts come from the sheet.
std::string DataDictionaryReport(const DataSheet& sheet, const DictionaryFileTexts& file, std::string_view now) {
  std::string out;
  // Each call appends its text and then kCrLf, so text added straight to `out` stays on the same
  // line, as the "(As of" heading does until ")".
  auto line = [&out](std::string_view text) {
    out += text;
    out += kCrLf;
  };
  out += "FILE DATA DICTIONARY\t(As of ";
  out += now;
  line(")");
  line(std::string(96, '_'));
  out += "\r\n\r\n";
  line("Filename: " + file.title);
  line("Number of Variables: " + std::to_string(sheet.Variables()));
  line("Number of Records: " + std::to_string(sheet.Records()));
  line("File Size: " + file.size + " bytes");
  line("Last Modified: " + file.modified);
  out += "\r\n\r\n";
  for (int j = 1; j <= sheet.Variables(); ++j) {
    const VariableFormat format = ReadVariableFormat(sheet, j);
    line("Variable Name: \t" + format.name);
    line("Variable Label: \t" + (format.label.empty() ? std::string("None") : format.label));
    // A variable whose value labels all have empty values reports None, the same as one with no
    // pairs.
    bool anyValue = false;
    for (const ValueLabel& pair : format.valueLabels) anyValue = anyValue || !pair.value.empty();
    if (!anyValue) {
      line("Value Labels: \tNone");
    } else {
      line("Value Labels:");
      for (const ValueLabel& pair : format.valueLabels)
        if (!pair.value.empty()) line(" " + pair.value + " = " + pair.label);
    }
    // Each missing value is followed by two blanks, the last one included; discrete 9 and
    // less-than 0 give "9  <0  ".
    std::string missing;
    for (const std::string& d : format.missing.discrete)
      if (!d.empty()) missing += d + "  ";
    if (!format.missing.lessThan.empty()) missing += "<" + format.missing.lessThan + "  ";
    if (!format.missing.greaterThan.empty()) missing += ">" + format.missing.greaterThan + "  ";
    line("Missing Values: \t" + (missing.empty() ? std::string("None") : missing));
    out += "\r\n\r\n";
  }
  return out;
}

}  // namespace tarvelin
