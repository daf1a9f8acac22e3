// Messages and file facts shared by the readers of other programs' data files.
#include "core/datasheet/ForeignFile.h"

#include <filesystem>

#include "core/datasheet/FileFacts.h"

namespace tarvelin {

namespace fs = std::filesystem;

// Returns an empty text for Ok before any detail or closing sentence is added; every other status
// gets the reader's detail in parentheses, and all but NoData end with the note that the current
// data were kept.
std::string ForeignMessage(ForeignStatus status, std::string_view kindName, std::string_view detail) {
  const std::string kind(kindName);
  std::string text;
  switch (status) {
    case ForeignStatus::Ok:
      return text;
    case ForeignStatus::CannotRead:
      text = "The file could not be opened.  Please make sure it exists and that you are allowed to read it.";
      break;
    case ForeignStatus::Damaged:
      // rfind at position 0 tests a prefix, so any kind starting with "SPSS", or Excel or
      // OpenDocument, takes "an"; e.g. "Stata" gives "a Stata data file".
      text = std::string("This file could not be read as ") +
             (kind.rfind("SPSS", 0) == 0 || kind == "Excel" || kind == "OpenDocument" ? "an " : "a ") + kind +
             " data file: it is damaged or of another kind.";
      break;
    case ForeignStatus::Unsupported:
      text = "This " + kind + " file uses a version or feature of its format that Tarvelin cannot read.";
      break;
    case ForeignStatus::TooLarge:
      text = "This file holds more data than this computer's memory can take.";
      break;
    case ForeignStatus::NoData:
      text = "No data found.";
      break;
    case ForeignStatus::Cancelled:
      text = "The file was not opened.";
      break;
  }
  if (!detail.empty()) {
    text += "  (";
    text += detail;
    text += ")";
  }
  if (status != ForeignStatus::NoData) text += "  The current data were kept.";
  return text;
}

bool StartForeignRead(const std::string& path, std::string_view kindName, ForeignReadResult& result) {
  result.title = std::string(kOpenFailedTitle);
  std::error_code ec;
  const fs::path file(path);
  // The error_code form does not throw, so a path the file system cannot check counts as no
  // regular file.
  if (path.empty() || !fs::is_regular_file(file, ec)) {
    result.status = ForeignStatus::CannotRead;
    result.message = ForeignMessage(result.status, kindName);
    return false;
  }
  RecordSizeAndTime(file, result);
  return true;
}

std::uint64_t ForeignMemoryLimit(const ForeignReadOptions& options) {
  // With 16 GiB of physical memory: 16 / 4 * 3 gives 12 GiB; dividing first keeps the product
  // within range.
  return options.memoryLimit ? options.memoryLimit : PhysicalMemoryBytes() / 4 * 3;
}

}  // namespace tarvelin
