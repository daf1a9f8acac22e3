// Delimited text files: the data grid's import of comma-, tab-, blank- or
// otherwise-delimited text (a chosen file or a pasted table) and its export as
// comma- or tab-separated text.
//
// Import. The source is read as lines; CR LF, LF and a lone CR each end a line, and
// an ending after the last line does not start another one, so an empty line at
// the end is a record whose cells are all empty. V is the number of delimiters in
// the first line plus one (the delimiter found without regard to letter case); R is
// the number of lines, less one when the first line holds the names. Every line is
// cleaned before it is split: leading and trailing blanks go, every "," goes when
// the delimiter is not a comma (thousands separators), and every "$" and "%" goes.
// The cleaned line is split at the delimiter (exact match); part i becomes the cell
// of variable i, parts beyond V are dropped and missing parts leave empty cells.
// With names the first line fills the name row; without, the variables are named
// V1..Vn. A record's field equal to the settings' missing-value text becomes an
// empty cell.
//
// Quoted fields. A field that begins with a double quote runs to the matching
// closing quote: inside it "" stands for one quote, and the delimiter and line
// ends are part of the text, which is taken as it stands (not cleaned). Anything
// after the closing quote up to the next delimiter is added to the field as
// unquoted text. A line without quotes is read exactly by the rules above. A
// delimiter that itself holds a quote turns quoting off.
//
// Encodings. The sheet receives UTF-8. A text that is not valid UTF-8 is read as
// Windows-1252 and decoded as it is read (the sheet remembers the encoding for its
// save and exports); text in UTF-16 with a byte-order mark is decoded to UTF-8. A
// UTF-8 byte-order mark at the start is dropped. Plain ASCII and UTF-8 are only
// checked, block by block, never copied. A source that holds a NUL byte (after
// decoding) is not text and is refused, and so is a quote that is never closed; a sheet that
// would need more memory than the limit is refused. The reader fills a new sheet
// straight into its column arenas, reading the file in large blocks; a refused
// import returns no sheet, so the caller's sheet is untouched.
//
// Export. One line for the name row and one for every record: the V cells joined
// by the delimiter, each line ended by CR LF, in the sheet's file encoding. A cell is
// put in double quotes (a quote in it doubled) whenever the import would change it
// unquoted: when it holds the delimiter, a quote, CR, LF, "$", "%" or ",", begins or
// ends with a blank, or (the first name) begins with a byte-order mark. So an
// exported file imports back to the same cells. The file is written through
// WriteFileReplacing, as a save, so a failed export leaves the old file whole.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/datasheet/DataFile.h"
#include "core/datasheet/DataSheet.h"

namespace tarvelin {

// The most variables an import makes. A first line of millions of fields (a file
// that is one endless line) would otherwise cost seconds and gigabytes per
// million columns before a single record is read.
inline constexpr long long kMaxImportVariables = 1'000'000;

struct DelimitedSettings {
  std::string delimiter = ",";  // "\t", ",", " " or the text typed as "Other"
  bool namesInFirstRow = true;
  // The text other programs write for a missing value ("NA"): a record's field
  // that equals it, blanks around it ignored, becomes an empty cell (missing in
  // every procedure). Letter case counts; the name row is taken as it stands.
  // Empty: no such text.
  std::string missingText;
};

enum class DelimitedStatus {
  Ok,
  CannotRead,  // the file could not be opened or read
  NoData,      // no variables or no records ("No data found.")
  NotText,     // the source holds NUL bytes
  OpenQuote,   // a quoted field is never closed
  TooLarge,    // the sheet would not fit in memory
  TooWide,     // the first line holds more than kMaxImportVariables fields
};

struct DelimitedReadResult {
  DelimitedStatus status = DelimitedStatus::Ok;
  std::string title;    // the message box title when status is not Ok
  std::string message;  // its text
  DataSheet sheet;
  std::uintmax_t fileSize = 0;
  std::optional<std::chrono::system_clock::time_point> fileTime;
};

struct DelimitedReadOptions {
  // Memory the sheet may take; 0 = three quarters of the machine's physical memory.
  std::uint64_t memoryLimit = 0;
  // Records read so far against an estimate of all of them.
  DataFileProgress progress;
};

DelimitedReadResult ReadDelimitedFile(const std::string& path, const DelimitedSettings& settings,
                                      const DelimitedReadOptions& options = {});
DelimitedReadResult ReadDelimitedText(std::string_view text, const DelimitedSettings& settings,
                                      const DelimitedReadOptions& options = {});

// The preview of a file: its first `lines` lines as UTF-8, decoded as the import
// decodes them, each followed by CR LF, without a byte-order mark. At most
// `maxBytes` are read, so a file of one endless line gives its start; the text is
// cut at a character boundary.
struct DelimitedPreview {
  DelimitedStatus status = DelimitedStatus::Ok;  // Ok, CannotRead or NotText
  std::string text;
  std::uintmax_t fileSize = 0;
  std::optional<std::chrono::system_clock::time_point> fileTime;
};
DelimitedPreview ReadDelimitedPreview(const std::string& path, int lines = 5, std::size_t maxBytes = 40000);

// The start of a text split as the import splits it, for the "Data File Format"
// dialog's table: at most `records` records from the text's first lines. A quoted
// field the preview cuts off (its closing quote lies beyond the preview) leaves out
// the line it begins in and those after it. A refused text gives the import's
// status and no sheet.
DelimitedReadResult SplitPreview(std::string_view preview, const DelimitedSettings& settings, int records = 20);

// The state of the names check box for a preview: cleared when the text begins with
// a digit, set otherwise.
bool NamesInFirstRowGuess(std::string_view preview);

// Writes the name row and every record to `sink` in chunks; false when the sink
// refuses one. `delimiter` is ',' or '\t'.
bool WriteDelimitedTo(const DataSheet& sheet, char delimiter, const std::function<bool(std::string_view)>& sink,
                      const DataFileProgress& progress = {});
// The export to a file through WriteFileReplacing; on failure an existing file is
// unchanged.
WriteResult ExportDelimitedFile(const DataSheet& sheet, const std::string& path, char delimiter,
                         const DataFileProgress& progress = {});

// Message texts.
inline constexpr std::string_view kNoDataFoundTitle = "Error!";
inline constexpr std::string_view kNoDataFoundText = "No data found.";
inline constexpr std::string_view kUnableToOpenTitle = "Unable to open file";
inline constexpr std::string_view kFileInUseText = "Please make sure the file isn't currently in use by another program.";
inline constexpr std::string_view kImportAbortedTitle = "Import Aborted!";
inline constexpr std::string_view kNoDataToImportText = "There are no data to import.";
inline constexpr std::string_view kNotTextFileText =
    "This file is not a text file: it holds bytes (NUL) that never occur in delimited text.  Nothing was "
    "imported and the current data were kept.";
inline constexpr std::string_view kInvalidCharacterText = "An invalid character was entered.";
inline constexpr std::string_view kNoOtherDelimiterText =
    "Please type the delimiter in the \"Other\" box, or choose Tab, Comma or Space Delimited.";
inline constexpr std::string_view kReminderTitle = "Reminder!";
inline constexpr std::string_view kExportNoFormattingText = "Please note that the export will not contain formatting.";
inline constexpr std::string_view kExportAbortedTitle = "Export Aborted!";
inline constexpr std::string_view kExportFailedText =
    "The export failed. Please make sure the file is not open in another program.";
inline constexpr std::string_view kExportCompletedText = "Export Completed!";

}  // namespace tarvelin
