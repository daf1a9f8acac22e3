// The Gridwell data file (".gwd"): one whole data sheet as plain text.
//
// The file has R + 16 lines, each ended by CR LF; line n is row n of the sheet, its
// V cells written as their text and separated by the byte 0x01, with no quoting.
// Line 0's first cell is the header "R V Morvane data" and its second cell is
// empty. The reader needs only the header's two leading numbers and the
// separators: it takes R from the text before the first blank and V from the text
// between the first and second blank (V stays as it was when there is no second
// blank); parts beyond V are ignored, missing parts and missing lines at the end
// leave their cells empty, lines after row R + 15 are ignored. CR LF, LF and a lone
// CR all end a line.
//
// The reader does not trust the header: counts that are not positive whole numbers
// are refused, and so are counts whose sheet would need more memory than the
// machine has. Rows the file does not hold take no memory. The file is read once,
// in chunks, straight into the sheet's column arenas.
//
// The reader hands the sheet UTF-8 text. A file that is not valid UTF-8 is read as
// Windows-1252 and decoded line by line; the sheet remembers that encoding, and the
// save writes it again, so an unchanged file saves as it was. A UTF-8 byte-order
// mark at the start is skipped.
//
// A save goes through the program's one file writer (core/files/SafeFileWriter.h):
// the target afterwards holds the complete old file or the complete new one.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/datasheet/DataSheet.h"
#include "core/files/SafeFileWriter.h"

namespace tarvelin {

// What Open records about the file: its title (the name without its folder), its
// size in bytes and its last-modified time when it was opened.
struct DataFileInfo {
  std::string title;
  std::optional<std::uintmax_t> size;
  std::optional<std::chrono::system_clock::time_point> time;
};

// The counts a header line declares, by the reading rule above.
struct HeaderCounts {
  double records = 0;
  double variables = 0;
  bool variablesGiven = false;  // false: the line has fewer than two blanks
};
HeaderCounts ReadHeaderCounts(std::string_view firstLine);

// "100 10 Morvane data".
std::string HeaderLineText(long long records, long long variables);

// Called now and then while a file is read or written: the rows done and the rows
// in all (R + 16).
using DataFileProgress = std::function<void(long long done, long long total)>;

enum class DataFileStatus {
  Ok,
  CannotRead,     // the file could not be opened or read
  NotADataFile,   // the header gives no positive record or variable count
  TooLarge,       // the declared sheet would not fit in memory
  TooFewRecords,  // far more records are declared than the file holds (damaged)
  CannotWrite,    // the new file could not be created, written or put in place
};

struct DataFileReadResult {
  DataFileStatus status = DataFileStatus::Ok;
  std::string message;  // the text to show the user when status is not Ok
  DataSheet sheet;
  std::uintmax_t fileSize = 0;
  std::optional<std::chrono::system_clock::time_point> fileTime;
};

struct DataFileReadOptions {
  // The variable count kept when the header names none.
  int currentVariables = 10;
  // Memory the sheet may take; 0 = the machine's physical memory.
  std::uint64_t memoryLimit = 0;
  DataFileProgress progress;
};

DataFileReadResult ReadDataFile(const std::string& path, const DataFileReadOptions& options);

// Writes the sheet in the file layout and its file encoding to `sink` in chunks;
// false when the sink refuses a chunk. Sets cell (1, 0) to the header text and cell (2, 0) to empty
// first, as a save does. Line breaks and 0x01 bytes inside a cell would break the
// layout, so each is written as a blank.
bool WriteDataFileTo(DataSheet& sheet, const std::function<bool(std::string_view)>& sink,
                     const DataFileProgress& progress = {});

// The save: counts the blank records, then writes the file through
// WriteFileReplacing. CannotWrite leaves any existing file unchanged; `outcome`,
// when given, receives why (WriteFailureText).
DataFileStatus SaveDataFile(DataSheet& sheet, const std::string& path, const DataFileProgress& progress = {},
                            WriteResult* outcome = nullptr);

// Where a writer puts its bytes: false when a chunk could not be written.
using DataFileSink = ByteSink;

// A sink that takes UTF-8 text in chunks that never split a character and hands it
// on in `encoding`. The writers of the sheet's files (data file, delimited text,
// split files) write through it in the sheet's file encoding; a character the
// encoding cannot hold would become "?", so a save first asks UnwritableCharacter.
DataFileSink EncodingSink(SheetEncoding encoding, DataFileSink sink);

// The first character in the sheet's cells that `encoding` cannot hold; empty when
// every cell fits.
std::string UnwritableCharacter(const DataSheet& sheet, SheetEncoding encoding);

// The question a save asks when the file's encoding cannot hold `character`: OK
// writes the file as UTF-8, Cancel writes nothing.
inline constexpr std::string_view kSaveAsUtf8Title = "Save as UTF-8?";
std::string SaveAsUtf8Text(std::string_view character);

// The machine's physical memory in bytes (a conservative guess where unknown).
std::uint64_t PhysicalMemoryBytes();

}  // namespace tarvelin
