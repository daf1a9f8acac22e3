// What every reader of another program's data file hands back: the new sheet or
// the message that says why there is none, the notes on what changed on the way,
// and the file's size and time for the data dictionary.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/datasheet/DataFile.h"
#include "core/datasheet/DataSheet.h"
#include "core/datasheet/ForeignVariables.h"

namespace tarvelin {

enum class ForeignStatus {
  Ok,
  CannotRead,   // the file could not be opened or read
  Damaged,      // not a readable file of its kind, or damaged
  Unsupported,  // a version or feature of the format the reader refuses
  TooLarge,     // more than the sheet or the memory can hold
  NoData,       // no variables or no records
  Cancelled,    // the user stopped the read
};

struct ForeignReadResult {
  ForeignStatus status = ForeignStatus::Ok;
  std::string title;    // the message box title when status is not Ok
  std::string message;  // its text
  DataSheet sheet;
  ImportNotes notes;
  std::uintmax_t fileSize = 0;
  std::optional<std::chrono::system_clock::time_point> fileTime;
};

struct ForeignReadOptions {
  // Memory the sheet may take; 0 = three quarters of the machine's physical memory.
  std::uint64_t memoryLimit = 0;
  // Called now and then with the work done against the whole (bytes or records).
  DataFileProgress progress;
};

// Message texts shared by the readers.
inline constexpr std::string_view kOpenFailedTitle = "Error";
// The text for a status, with the kind of file ("SPSS", "Excel" ...) and the
// reader's own explanation where there is one.
std::string ForeignMessage(ForeignStatus status, std::string_view kindName, std::string_view detail = {});

// Starts a read's result: the title a failure shows, the file's size and time.
// False when the path names no regular file, with the result's status CannotRead
// and its message for that kind of file ("SPSS", "Excel" ...).
bool StartForeignRead(const std::string& path, std::string_view kindName, ForeignReadResult& result);

// The memory limit the options give.
std::uint64_t ForeignMemoryLimit(const ForeignReadOptions& options);

}  // namespace tarvelin
