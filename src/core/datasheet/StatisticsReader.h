// The reader of a statistics package's data file: ReadStat's callbacks hand it the
// file's variables, value labels and values, and it builds the new sheet from
// them, the values in batches straight into the columns and the header rows
// (names, labels, value labels, missing values) around them.
#pragma once

#include <readstat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/datasheet/StatisticsFile.h"

namespace tarvelin::statistics_file {

struct FileVariable {
  std::string name;
  std::string label;
  std::string labelSet;
  ColumnFormat format;
  bool text = false;
  FileMissingValues missing;
  std::vector<std::string> textMissing;
  bool finiteRange = false;
  RangeEvidence evidence;
  std::size_t freeSlots = 4;   // "Missing Value =" fields left for special missing codes
  std::vector<char> tags;      // special missing codes with a field, in order of appearance
  bool tagsDropped = false;
  bool labelsWritten = false;
  std::string missingWritten;  // the missing-value cell as written so far
};

struct LabelEntry {
  enum class Kind { Number, Float, Text, Tag } kind = Kind::Number;
  double number = 0;
  std::string text;
  char tag = 0;
  std::string label;
};

class Reader {
 public:
  Reader(std::uintmax_t fileSize, const ForeignReadOptions& options)
      : fileSize_(fileSize), options_(options), memoryLimit_(ForeignMemoryLimit(options)) {}

  ForeignStatus Run(const std::string& path, DataFileKind kind, std::string& detail, bool asWindows1252);
  DataSheet TakeSheet() { return std::move(sheet_); }
  ImportNotes& Notes() { return notes_; }

 private:
  // ReadStat's callbacks.
  static int OnMetadata(readstat_metadata_t* metadata, void* ctx);
  static int OnVariable(int index, readstat_variable_t* variable, const char* labels, void* ctx);
  static int OnValueLabel(const char* set, readstat_value_t value, const char* label, void* ctx);
  static int OnValue(int obs, readstat_variable_t* variable, readstat_value_t value, void* ctx);
  static void OnError(const char* message, void* ctx);
  static int OnProgress(double progress, void* ctx);
  // Buffered reading of the file: ReadStat asks for a few bytes at a time.
  static int IoOpen(const char* path, void* io);
  static int IoClose(void* io);
  static readstat_off_t IoSeek(readstat_off_t offset, readstat_io_flags_t whence, void* io);
  static ssize_t IoRead(void* buffer, size_t bytes, void* io);
  static readstat_error_t IoUpdate(long fileSize, readstat_progress_handler progress, void* user, void* io);

  int Value(int obs, const readstat_variable_t* variable, const readstat_value_t& value);
  bool StartRecord(int obs);
  bool Flush();
  void StartSheet();
  // Writes a column's header rows known so far: before the records the missing
  // values the file alone decides, the label, the value labels at hand and the
  // name; with `final`, once the data are read, what they decided and the notes.
  void WriteColumnHeader(std::size_t j, bool final);
  void WriteHeader();
  std::string MissingCell(const FileVariable& v, bool* whole) const;
  std::string LabelValueText(const LabelEntry& entry, const FileVariable& variable) const;
  int Abort(ForeignStatus status) {
    abort_ = status;
    return READSTAT_HANDLER_ABORT;
  }

  std::uintmax_t fileSize_;
  const ForeignReadOptions& options_;
  std::uint64_t memoryLimit_;
  FormatFamily family_ = FormatFamily::Spss;
  std::FILE* file_ = nullptr;
  std::vector<char> ioBuffer_;

  long long declaredRows_ = -1;
  std::vector<FileVariable> variables_;
  std::unordered_map<std::string, std::vector<LabelEntry>> labelSets_;
  DataSheet sheet_;
  bool started_ = false;
  bool reserved_ = false;
  ImportNotes notes_;
  std::string errorText_;
  ForeignStatus abort_ = ForeignStatus::Ok;

  // The batch: `batchRows_` records of V cells, each an (offset, length) in arena_.
  std::size_t variableCount_ = 0;
  std::size_t batchLimit_ = 1;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> cells_;
  std::vector<char> arena_;
  std::size_t arenaUsed_ = 0;
  std::vector<std::string_view> texts_;
  std::size_t batchRows_ = 0;
  long long records_ = 0;   // records stored or in the batch
  int currentObs_ = -1;
};

}  // namespace tarvelin::statistics_file
