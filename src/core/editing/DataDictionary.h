// The data dictionary report: the file's name, size and date, then every
// variable's name, label, value labels and missing values, appended to the Output
// Log. Dates arrive as text in the user's general date format, written by the caller.
#pragma once

#include <string>
#include <string_view>

namespace tarvelin {

class DataSheet;

inline constexpr std::string_view kDictionaryCompletedText = "Dictionary Completed!   Open Output Viewer to see results.";

struct DictionaryFileTexts {
  std::string title;     // the file's name
  std::string size;      // its size in bytes as a whole number; empty when unknown
  std::string modified;  // its last-modified date and time; empty when unknown
};

std::string DataDictionaryReport(const DataSheet& sheet, const DictionaryFileTexts& file, std::string_view now);

}  // namespace tarvelin
