// Reading the data files of statistics packages through ReadStat.
#include "core/datasheet/StatisticsFile.h"

#include <readstat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "core/datasheet/SheetEncoding.h"

namespace tarvelin {

namespace {

// Size of the stdio buffer IoOpen gives the file, 1 MiB (1 << 20 = 1048576 bytes), so ReadStat's
// many small reads are served from memory instead of from separate reads of the file.
constexpr std::size_t kIoBuffer = std::size_t{1} << 20;
// Records are gathered in batches of about this many cells before they go into
// the sheet's columns.
constexpr std::size_t kBatchCells = std::size_t{1} << 17;
// Highest record count StartRecord accepts before it sets TooLarge. Records are placed below the
// kHeaderRows header rows, and row numbers are passed on as int (RecordRow, AddRecords, the
// DataSheet constructor), so the count is held to the int maximum minus the header rows minus one.
constexpr long long kMaxRecords = std::numeric_limits<int>::max() - kHeaderRows - 1;

// One variable's description, filled by OnVariable before any record, then updated by Value as the
// data arrive (tags, evidence, tagsDropped) and read by WriteColumnHeader for the column's header
// rows.
struct FileVariable {
  std::string name;
  std::string label;
  std::string labelSet;
  ColumnFormat format;
  // True when ReadStat's type class is string; the variable's missing codes then go to textMissing
  // instead of missing.
  bool text = false;
  // Numeric missing definition: discrete values plus at most one range, the first range the file
  // gives.
  FileMissingValues missing;
  std::vector<std::string> textMissing;
  // Set only when the range has both ends finite and strictly inside the double range; such a
  // variable's numbers feed evidence, and its missing cell is written only after the data.
  bool finiteRange = false;
  // What the values tell about the range, fed through See with each number that is not one of the
  // discrete missing values and passed to GridMissingValues.
  RangeEvidence evidence;
  std::size_t freeSlots = 4;   // "Missing Value =" fields left for special missing codes
  std::vector<char> tags;      // special missing codes with a field, in order of appearance
  // Set when a special missing code came with no field left; the column's name then goes into the
  // missingNotKept notes.
  bool tagsDropped = false;
  // Keeps the value labels from being written twice: before the records when the set is known
  // then, otherwise at the end.
  bool labelsWritten = false;
  std::string missingWritten;  // the missing-value cell as written so far
};

// One value label as ReadStat gives it; kind tells which field holds the value: number for Number
// and Float, text for Text, tag for Tag. Float is kept apart so LabelValueText writes the value as
// the float cells are written.
struct LabelEntry {
  enum class Kind { Number, Float, Text, Tag } kind = Kind::Number;
  double number = 0;
  std::string text;
  char tag = 0;
  std::string label;
};

// A float as the shortest text that reads back as the same float, with at least
// `decimals` places: Stata's float variables show 0.1, not 0.100000001490116.
std::size_t FloatText(float value, int decimals, char* out) {
  // Infinite and NaN values give no characters, that is an empty cell.
  if (!std::isfinite(value)) return 0;
  // Whole values below 1e15 in size go through DecimalText, which already pads to the decimals.
  if (value == std::trunc(value) && std::fabs(value) < 1e15f) return DecimalText(value, decimals, out);
  // to_chars with no format writes the shortest text that reads back as the same float, e.g. 0.1f
  // gives "0.1"; out must have room for 48 characters.
  const auto r = std::to_chars(out, out + 48, value);
  auto n = static_cast<std::size_t>(r.ptr - out);
  bool exponent = false;
  for (std::size_t i = 0; i < n; ++i)
    if (out[i] == 'e') {
      // Exponents are shown with a capital E, e.g. "1.5E-07".
      out[i] = 'E';
      exponent = true;
    }
  // Exponent forms and zero decimals are returned as to_chars wrote them, with no padding.
  if (exponent || decimals <= 0) return n;
  const char* point = static_cast<const char*>(std::memchr(out, '.', n));
  // Digits after the point. Example: "0.1" with decimals 3 has have = 1, so two zeros follow and
  // the text is "0.100"; "2.25" with decimals 1 stays as it is.
  const int have = point ? static_cast<int>(out + n - point - 1) : 0;
  if (!point) out[n++] = '.';
  for (int i = have; i < decimals; ++i) out[n++] = '0';
  return n;
}

// State of one read. Its address is the context of ReadStat's callbacks and of its IO handlers; it
// gathers variables and value labels, builds the sheet on the first value, collects records in
// batches that Flush moves into the sheet, and writes the final header rows at the end.
// ReadStatisticsFile uses a new Reader for each Run.
class Reader {
 public:
  // memoryLimit_ caps the variable count (1 KiB each) and the sheet plus arena size checked in
  // Flush.
  Reader(std::uintmax_t fileSize, const ForeignReadOptions& options)
      : fileSize_(fileSize), options_(options), memoryLimit_(ForeignMemoryLimit(options)) {}

  ForeignStatus Run(const std::string& path, DataFileKind kind, std::string& detail, bool asWindows1252);
  // Moves the sheet out; meant to be called once, after Run returned Ok.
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
  // abort_ is checked by Run before ReadStat's own error code, so the status given here is the one
  // reported.
  int Abort(ForeignStatus status) {
    abort_ = status;
    return READSTAT_HANDLER_ABORT;
  }

  std::uintmax_t fileSize_;
  // Held by reference: the options must outlive the Reader.
  const ForeignReadOptions& options_;
  std::uint64_t memoryLimit_;
  FormatFamily family_ = FormatFamily::Spss;
  std::FILE* file_ = nullptr;
  std::vector<char> ioBuffer_;

  // Row count from the metadata, -1 before OnMetadata runs; a value of zero or less is taken as
  // unknown when Flush sizes its reservation.
  long long declaredRows_ = -1;
  std::vector<FileVariable> variables_;
  // Value labels by set name, each list held to kValueLabelCount + 1 entries by OnValueLabel.
  std::unordered_map<std::string, std::vector<LabelEntry>> labelSets_;
  DataSheet sheet_;
  // Set by StartSheet; after it a variable description counts as damage.
  bool started_ = false;
  // The one-time reservation in Flush has been done.
  bool reserved_ = false;
  ImportNotes notes_;
  // First error message ReadStat reported, used as detail for errors with no specific mapping in
  // Run.
  std::string errorText_;
  ForeignStatus abort_ = ForeignStatus::Ok;

  // The batch: `batchRows_` records of V cells, each an (offset, length) in arena_.
  std::size_t variableCount_ = 0;
  // Records per batch: about kBatchCells divided by the variable count, at least one.
  std::size_t batchLimit_ = 1;
  // Offset and length of each batch cell in arena_; length 0 is an empty cell. Offsets are 32
  // bits, so Value keeps the arena under half of the uint32 range.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> cells_;
  std::vector<char> arena_;
  // Bytes of arena_ used by the current batch; Flush resets it to 0.
  std::size_t arenaUsed_ = 0;
  // Views over arena_ built in Flush and handed to SetRowsCells.
  std::vector<std::string_view> texts_;
  std::size_t batchRows_ = 0;
  // Also counts the rows still in the batch; Flush derives the batch's first record number from
  // it.
  long long records_ = 0;   // records stored or in the batch
  // Observation whose values are arriving, -1 before the first; only StartRecord moves it.
  int currentObs_ = -1;
};

// Opens the file in binary mode and gives it the 1 MiB buffer; -1 tells ReadStat the file could
// not be opened.
int Reader::IoOpen(const char* path, void* io) {
  auto* self = static_cast<Reader*>(io);
  self->file_ = std::fopen(path, "rb");
  if (!self->file_) return -1;
  // The buffer is a member, so it stays alive until fclose; setvbuf is called before any read, as
  // stdio requires.
  self->ioBuffer_.resize(kIoBuffer);
  std::setvbuf(self->file_, self->ioBuffer_.data(), _IOFBF, self->ioBuffer_.size());
  return 0;
}

int Reader::IoClose(void* io) {
  auto* self = static_cast<Reader*>(io);
  if (self->file_) std::fclose(self->file_);
  self->file_ = nullptr;
  return 0;
}

readstat_off_t Reader::IoSeek(readstat_off_t offset, readstat_io_flags_t whence, void* io) {
  auto* self = static_cast<Reader*>(io);
  // ReadStat's origins mapped to stdio's; anything but SET and CUR is taken as END.
  const int how = whence == READSTAT_SEEK_SET ? SEEK_SET : whence == READSTAT_SEEK_CUR ? SEEK_CUR : SEEK_END;
  // fseeko and ftello take off_t, so offsets past 2 GiB work where off_t is 64 bits; the new
  // position is returned, -1 on failure.
  if (!self->file_ || fseeko(self->file_, offset, how) != 0) return -1;
  return ftello(self->file_);
}

ssize_t Reader::IoRead(void* buffer, size_t bytes, void* io) {
  auto* self = static_cast<Reader*>(io);
  if (!self->file_) return -1;
  const std::size_t got = std::fread(buffer, 1, bytes, self->file_);
  // A short count with no stream error is the end of the file; zero bytes with an error gives -1.
  if (got == 0 && std::ferror(self->file_)) return -1;
  return static_cast<ssize_t>(got);
}

// ReadStat's progress request: the fraction read is the stream position over the size, e.g. 250 MB
// into 1000 MB gives 0.25. A handler that does not return OK turns into a user abort.
readstat_error_t Reader::IoUpdate(long fileSize, readstat_progress_handler progress, void* user, void* io) {
  auto* self = static_cast<Reader*>(io);
  if (!progress || !self->file_ || fileSize <= 0) return READSTAT_OK;
  const double done = static_cast<double>(ftello(self->file_)) / static_cast<double>(fileSize);
  if (progress(done, user) != READSTAT_HANDLER_OK) return READSTAT_ERROR_USER_ABORT;
  return READSTAT_OK;
}

int Reader::OnProgress(double progress, void* ctx) {
  auto* self = static_cast<Reader*>(ctx);
  // The fraction in millionths: 0.25 is reported as 250000 of 1000000.
  if (self->options_.progress) self->options_.progress(static_cast<long long>(progress * 1e6), 1000000);
  return READSTAT_HANDLER_OK;
}

// Keeps only the first message, trailing spaces and dots removed, e.g. "bad header. " becomes "bad
// header".
void Reader::OnError(const char* message, void* ctx) {
  auto* self = static_cast<Reader*>(ctx);
  if (message && self->errorText_.empty()) {
    self->errorText_ = CellSafeText(message);
    while (!self->errorText_.empty() && (self->errorText_.back() == ' ' || self->errorText_.back() == '.'))
      self->errorText_.pop_back();
  }
}

int Reader::OnMetadata(readstat_metadata_t* metadata, void* ctx) {
  auto* self = static_cast<Reader*>(ctx);
  self->declaredRows_ = readstat_get_row_count(metadata);
  const long long variables = readstat_get_var_count(metadata);
  // Every variable costs its description and a column: a count the memory cannot
  // take is refused before anything is built.
  if (variables > 0 && static_cast<std::uint64_t>(variables) > self->memoryLimit_ / 1024)
    return self->Abort(ForeignStatus::TooLarge);
  return READSTAT_HANDLER_OK;
}

// The index is not used: the order of the calls gives the column order, so a variable arriving
// after the values have started is taken as damage.
int Reader::OnVariable(int, readstat_variable_t* variable, const char* labels, void* ctx) {
  auto* self = static_cast<Reader*>(ctx);
  if (self->started_) return self->Abort(ForeignStatus::Damaged);
  // The same 1 KiB per variable is checked one by one, as the metadata's count may be zero or
  // missing.
  if (self->variables_.size() + 1 > self->memoryLimit_ / 1024) return self->Abort(ForeignStatus::TooLarge);
  try {
    FileVariable v;
    const char* name = readstat_variable_get_name(variable);
    const char* label = readstat_variable_get_label(variable);
    const char* format = readstat_variable_get_format(variable);
    v.name = name ? name : "";
    v.label = label ? CellSafeText(label) : std::string();
    v.text = readstat_variable_get_type_class(variable) == READSTAT_TYPE_CLASS_STRING;
    if (labels) v.labelSet = labels;
    // The format is read in the family Run chose from the file kind.
    v.format = ClassifyFormat(self->family_, format ? format : "");
    const int ranges = readstat_variable_get_missing_ranges_count(variable);
    for (int i = 0; i < ranges; ++i) {
      const readstat_value_t lo = readstat_variable_get_missing_range_lo(variable, i);
      const readstat_value_t hi = readstat_variable_get_missing_range_hi(variable, i);
      // For text variables only the low end of each string range is kept, as a discrete text code
      // with trailing spaces removed.
      if (v.text) {
        if (readstat_value_type(lo) == READSTAT_TYPE_STRING && readstat_string_value(lo)) {
          std::string s = CellSafeText(readstat_string_value(lo));
          while (!s.empty() && s.back() == ' ') s.pop_back();
          v.textMissing.push_back(std::move(s));
        }
        continue;
      }
      // ReadStat gives LO and HI as infinities or as the lowest double (which SPSS
      // also uses as its system-missing value).
      auto number = [](const readstat_value_t& x, double open) {
        if (readstat_value_is_system_missing(x)) return open;
        const double d = readstat_double_value(x);
        return std::isnan(d) ? open : d;
      };
      const double low = number(lo, -std::numeric_limits<double>::infinity());
      const double high = number(hi, std::numeric_limits<double>::infinity());
      // Equal ends are one discrete value, e.g. 99 to 99 gives 99; of unequal ends only the first
      // range is kept and later ranges are passed over.
      if (low == high) {
        v.missing.discrete.push_back(low);
      } else if (!v.missing.hasRange) {
        v.missing.hasRange = true;
        v.missing.low = low;
        v.missing.high = high;
        // Example: 90 to 99 gives a finite range; an open low end (minus infinity, or the lowest
        // double) does not.
        v.finiteRange = std::isfinite(low) && std::isfinite(high) && low > -std::numeric_limits<double>::max() &&
                        high < std::numeric_limits<double>::max();
      }
    }
    // Four "Missing Value =" fields less those the file's own definition uses: two discrete values
    // and a range use 3, leaving 1 for special missing codes.
    const std::size_t used = (v.text ? v.textMissing.size() : v.missing.discrete.size()) + (v.missing.hasRange ? 1 : 0);
    v.freeSlots = used < 4 ? 4 - used : 0;
    self->variables_.push_back(std::move(v));
  } catch (const std::bad_alloc&) {
    return self->Abort(ForeignStatus::TooLarge);
  }
  return READSTAT_HANDLER_OK;
}

// Collects labels per set in order of arrival; labels with no set and labels of the system-missing
// value are passed over.
int Reader::OnValueLabel(const char* set, readstat_value_t value, const char* label, void* ctx) {
  auto* self = static_cast<Reader*>(ctx);
  if (!set) return READSTAT_HANDLER_OK;
  try {
    LabelEntry entry;
    entry.label = label ? CellSafeText(label) : std::string();
    if (readstat_value_is_tagged_missing(value)) {
      entry.kind = LabelEntry::Kind::Tag;
      entry.tag = readstat_value_tag(value);
    } else if (readstat_value_type(value) == READSTAT_TYPE_STRING) {
      entry.kind = LabelEntry::Kind::Text;
      const char* s = readstat_string_value(value);
      entry.text = s ? CellSafeText(s) : std::string();
      while (!entry.text.empty() && entry.text.back() == ' ') entry.text.pop_back();
    } else if (readstat_value_type(value) == READSTAT_TYPE_FLOAT) {
      entry.kind = LabelEntry::Kind::Float;
      // Kept as a float kind so its value is written like the float cells of the same variable.
      entry.number = readstat_float_value(value);
    } else if (readstat_value_is_system_missing(value)) {
      return READSTAT_HANDLER_OK;
    } else {
      entry.number = readstat_double_value(value);
    }
    // operator[] makes the set's list on its first label.
    std::vector<LabelEntry>& entries = self->labelSets_[set];
    // Only the first eight are kept; one more tells that some were dropped.
    if (entries.size() <= kValueLabelCount) entries.push_back(std::move(entry));
  } catch (const std::bad_alloc&) {
    return self->Abort(ForeignStatus::TooLarge);
  }
  return READSTAT_HANDLER_OK;
}

int Reader::OnValue(int obs, readstat_variable_t* variable, readstat_value_t value, void* ctx) {
  return static_cast<Reader*>(ctx)->Value(obs, variable, value);
}

// Runs on the first value, or in Run when the file had no values, after all variables are known:
// makes one column per variable, makes names unique, writes the header rows known before the data
// and sizes the batch.
void Reader::StartSheet() {
  started_ = true;
  variableCount_ = variables_.size();
  sheet_ = DataSheet(0, static_cast<int>(variableCount_));
  GridNames names;
  for (std::size_t j = 0; j < variableCount_; ++j) {
    FileVariable& v = variables_[j];
    // Add gets the file's name and the 1-based column and returns the name the grid will use.
    const std::string name = names.Add(v.name, static_cast<int>(j) + 1);
    // A changed name keeps the file's name as the label when there is none.
    if (v.label.empty() && name != v.name) v.label = CellSafeText(v.name);
    v.name = name;
  }
  notes_.renamed = names.Renamed();
  // The header rows known before the data go in first, in row order, so that each
  // column's cells are appended as one run.
  for (std::size_t j = 0; j < variableCount_; ++j) WriteColumnHeader(j, false);
  // Example: 1000 variables give 131072 / 1000 = 131 records per batch; 200000 variables give 1.
  batchLimit_ = std::max<std::size_t>(1, kBatchCells / std::max<std::size_t>(variableCount_, 1));
  cells_.assign(batchLimit_ * variableCount_, {0, 0});
  texts_.resize(cells_.size());
  // The arena starts at 8 bytes per batch cell, at least 4096, and grows in Value.
  arena_.resize(std::max<std::size_t>(cells_.size() * 8, 4096));
}

// Moves to observation obs, adding one record per step. False when obs goes back (damage), when a
// flush fails or when the record limit is reached (abort_ set to TooLarge).
bool Reader::StartRecord(int obs) {
  if (obs < currentObs_) return false;
  // A record the file skips stays empty.
  while (currentObs_ < obs) {
    // A full batch goes into the sheet before the next record is added.
    if (batchRows_ == batchLimit_ && !Flush()) return false;
    if (records_ >= kMaxRecords) {
      abort_ = ForeignStatus::TooLarge;
      return false;
    }
    // The new record's cells are cleared, so variables with no value in it stay empty. Example:
    // currentObs_ 4 and obs 7 add records for 5, 6 and 7; 5 and 6 stay empty.
    std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(batchRows_ * variableCount_), variableCount_,
                std::pair<std::uint32_t, std::uint32_t>{0, 0});
    ++batchRows_;
    ++records_;
    ++currentObs_;
  }
  return true;
}

bool Reader::Flush() {
  if (batchRows_ == 0) return true;
  // 1-based record number of the batch's first row, e.g. records_ 262 with 131 batch rows gives
  // 132.
  const long long first = records_ - static_cast<long long>(batchRows_) + 1;
  for (std::size_t i = 0; i < batchRows_ * variableCount_; ++i)
    texts_[i] = std::string_view(arena_.data() + cells_[i].first, cells_[i].second);
  sheet_.AddRecords(static_cast<int>(batchRows_));
  // Cells are row-major, one record of variableCount_ cells after another.
  sheet_.SetRowsCells(RecordRow(static_cast<int>(first)), batchRows_, texts_.data(), variableCount_, variableCount_);
  batchRows_ = 0;
  arenaUsed_ = 0;
  // file_ is closed before the last flush in Run, so a read that ends within its first batch makes
  // no reservation.
  if (!reserved_ && file_) {
    reserved_ = true;
    // The first batch shows what each column holds per record: room for the rest
    // is made in one go, as far as the declared rows and the file's size agree.
    const double done = static_cast<double>(std::max<long long>(records_, 1));
    const auto position = static_cast<double>(std::max<long long>(ftello(file_), 1));
    const double byBytes = static_cast<double>(fileSize_) / position * 1.1;
    // Portable and transport files declare no row count: their size alone tells.
    const double factor = declaredRows_ > 0 ? std::min(static_cast<double>(declaredRows_) / done, byBytes) : byBytes;
    const std::uint64_t used = sheet_.MemoryBytes() + arena_.size();
    if (factor > 1.5 && used < memoryLimit_)
      sheet_.ReserveGrowth(factor * 1.02, static_cast<std::size_t>(std::min<std::uint64_t>(memoryLimit_ - used, SIZE_MAX)));
  }
  // Sheet and arena together above the limit end the read as TooLarge.
  if (sheet_.MemoryBytes() + arena_.size() > memoryLimit_) {
    abort_ = ForeignStatus::TooLarge;
    return false;
  }
  return true;
}

// A whole number below a billion in size, the common value, written without the
// general conversion; 0 when the value is no such number.
std::size_t SmallWholeText(double value, int decimals, char* out) {
  // NaN fails the comparison and is refused too. Examples: -42 with 2 decimals gives "-42.00"; 2.5
  // gives 0, so the caller uses the general conversion.
  if (!(value > -1e9 && value < 1e9) || decimals > 16) return 0;
  const auto whole = static_cast<long long>(value);
  if (static_cast<double>(whole) != value) return 0;
  unsigned long long n = whole < 0 ? static_cast<unsigned long long>(-whole) : static_cast<unsigned long long>(whole);
  // Up to 9 digits fit, as the value is below a billion.
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  std::size_t at = 0;
  if (whole < 0) out[at++] = '-';
  while (count > 0) out[at++] = digits[--count];
  if (decimals > 0) {
    out[at++] = '.';
    for (int i = 0; i < decimals; ++i) out[at++] = '0';
  }
  return at;
}

// Runs once for each value: turns it into cell text in the arena and records its offset and length
// in the current batch row.
int Reader::Value(int obs, const readstat_variable_t* variable, const readstat_value_t& value) {
  // The value's fields are read directly (the header declares them): this runs
  // once for every value of the file.
  if (obs != currentObs_ || !started_) {
    try {
      if (!started_) StartSheet();
      // StartRecord failing without a status of its own means the observations went back: Damaged.
      if (!StartRecord(obs)) return Abort(abort_ == ForeignStatus::Ok ? ForeignStatus::Damaged : abort_);
    } catch (const std::bad_alloc&) {
      return Abort(ForeignStatus::TooLarge);
    }
  }
  const int index = variable->index;
  if (index < 0 || static_cast<std::size_t>(index) >= variableCount_) return Abort(ForeignStatus::Damaged);
  FileVariable& v = variables_[static_cast<std::size_t>(index)];
  // Makes room for kValueTextMax bytes, the most a number's text takes; doubling stops before the
  // arena passes half the uint32 range, so offsets stay 32 bits.
  if (arenaUsed_ + kValueTextMax > arena_.size()) {
    if (arena_.size() > std::numeric_limits<std::uint32_t>::max() / 2) return Abort(ForeignStatus::TooLarge);
    try {
      arena_.resize(arena_.size() * 2);
    } catch (const std::bad_alloc&) {
      return Abort(ForeignStatus::TooLarge);
    }
  }
  char* out = arena_.data() + arenaUsed_;
  std::size_t length = 0;
  const readstat_type_t type = value.type;
  // The fast path for plain doubles: variables with a finite range go the general way below so
  // their numbers feed evidence.
  if (type == READSTAT_TYPE_DOUBLE && !value.is_system_missing && !value.is_tagged_missing &&
      v.format.kind == ValueKind::Number && !v.finiteRange) {
    length = SmallWholeText(value.v.double_value, v.format.decimals, out);
    if (length == 0) length = DecimalText(value.v.double_value, v.format.decimals, out);
  } else if (type == READSTAT_TYPE_STRING || type == READSTAT_TYPE_STRING_REF) {
    const char* s = value.v.string_value;
    // Null and empty strings leave an empty cell.
    if (s && *s) {
      std::size_t n = std::strlen(s);
      while (n > 0 && s[n - 1] == ' ') --n;
      const std::string_view raw(s, n);
      std::string safe;
      std::string_view text = raw;
      // Valid UTF-8 with no control characters below 0x20 is copied as it stands; anything else
      // goes through CellSafeText first.
      bool plain = IsValidUtf8(raw);
      for (std::size_t i = 0; i < n && plain; ++i)
        if (static_cast<unsigned char>(raw[i]) < 0x20) plain = false;
      if (!plain) {
        safe = CellSafeText(raw);
        text = safe;
      }
      // Long texts may need more than kValueTextMax; out is reset because resize may move the
      // arena.
      if (arenaUsed_ + text.size() > arena_.size()) {
        if (arenaUsed_ + text.size() > std::numeric_limits<std::uint32_t>::max() / 2) return Abort(ForeignStatus::TooLarge);
        try {
          arena_.resize(std::max(arena_.size() * 2, arenaUsed_ + text.size()));
        } catch (const std::bad_alloc&) {
          return Abort(ForeignStatus::TooLarge);
        }
        out = arena_.data() + arenaUsed_;
      }
      std::memcpy(out, text.data(), text.size());
      length = text.size();
    }
  } else if (value.is_tagged_missing) {
    // A special missing code is written as ".a" ... if it already has a field or one is free.
    // Example: one free field, codes b then c: b is kept, every c stays empty and tagsDropped is
    // set.
    const char tag = value.tag;
    bool kept = std::find(v.tags.begin(), v.tags.end(), tag) != v.tags.end();
    if (!kept && v.tags.size() < v.freeSlots) {
      v.tags.push_back(tag);
      kept = true;
    }
    if (kept) {
      out[0] = '.';
      out[1] = tag;
      length = 2;
    } else {
      v.tagsDropped = true;
    }
  } else if (!value.is_system_missing) {
    if (type == READSTAT_TYPE_FLOAT && v.format.kind == ValueKind::Number) {
      length = FloatText(value.v.float_value, v.format.decimals, out);
    } else {
      double number;
      switch (type) {
        case READSTAT_TYPE_INT8: number = value.v.i8_value; break;
        case READSTAT_TYPE_INT16: number = value.v.i16_value; break;
        case READSTAT_TYPE_INT32: number = value.v.i32_value; break;
        case READSTAT_TYPE_FLOAT: number = value.v.float_value; break;
        default: number = value.v.double_value; break;
      }
      // Numbers equal to a discrete missing value tell nothing about the range and are left out of
      // the evidence.
      if (v.finiteRange && std::find(v.missing.discrete.begin(), v.missing.discrete.end(), number) == v.missing.discrete.end())
        v.evidence.See(number, v.missing.low, v.missing.high);
      // Number formats try the short whole-number writer first; other kinds always go through
      // ValueText.
      if (v.format.kind != ValueKind::Number || (length = SmallWholeText(number, v.format.decimals, out)) == 0)
        length = ValueText(number, v.format, out);
    }
  }
  // The value goes in the last row of the batch, the record StartRecord opened.
  cells_[(batchRows_ - 1) * variableCount_ + static_cast<std::size_t>(index)] = {
      static_cast<std::uint32_t>(arenaUsed_), static_cast<std::uint32_t>(length)};
  arenaUsed_ += length;
  return READSTAT_HANDLER_OK;
}

// The text of a value label's value, written the way the column's cells are written.
std::string Reader::LabelValueText(const LabelEntry& entry, const FileVariable& variable) const {
  switch (entry.kind) {
    case LabelEntry::Kind::Text: return entry.text;
    case LabelEntry::Kind::Tag: return std::string{'.', entry.tag};
    case LabelEntry::Kind::Float:
      if (variable.format.kind == ValueKind::Number) {
        char buffer[kValueTextMax];
        return std::string(buffer, FloatText(static_cast<float>(entry.number), variable.format.decimals, buffer));
      }
      break;
    case LabelEntry::Kind::Number: break;
  }
  return ValueText(entry.number, variable.format);
}

// The missing-value cell for the header; *whole is false when the definition did not fit in full.
std::string Reader::MissingCell(const FileVariable& v, bool* whole) const {
  MissingValues missing;
  if (v.text) {
    // Text codes fill the fixed slots in order; more codes than slots make whole false.
    for (std::size_t i = 0; i < v.textMissing.size() && i < missing.discrete.size(); ++i) missing.discrete[i] = v.textMissing[i];
    *whole = v.textMissing.size() <= missing.discrete.size();
  } else {
    missing = GridMissingValues(v.missing, v.format, v.evidence, whole);
  }
  std::size_t slot = 0;
  // Kept special missing codes fill the empty discrete slots in order of appearance, stopping when
  // none is left.
  for (char tag : v.tags) {
    while (slot < missing.discrete.size() && !missing.discrete[slot].empty()) ++slot;
    if (slot == missing.discrete.size()) break;
    missing.discrete[slot] = std::string{'.', tag};
  }
  // An empty definition gives an empty string, the cell's value when nothing is written.
  return missing.Empty() ? std::string() : MissingValuesText(missing);
}

// Called twice per column: from StartSheet with final false, from WriteHeader with final true.
void Reader::WriteColumnHeader(std::size_t j, bool final) {
  FileVariable& v = variables_[j];
  const int column = static_cast<int>(j) + 1;
  // The definition goes in before the records unless the data decide it.
  bool whole = true;
  // Before the records only SPSS variables without a finite range get their cell; the rest wait
  // for the data. The cell is set only when it differs from what was written, so an unchanged
  // definition is not set twice.
  if (final || !(v.finiteRange || v.format.family != FormatFamily::Spss)) {
    const std::string cell = MissingCell(v, &whole);
    if (cell != v.missingWritten) sheet_.SetCell(column, kMissingValueRow, cell);
    v.missingWritten = cell;
  }
  // Label and name go in only before the records.
  if (!final && !v.label.empty()) sheet_.SetCell(column, kLabelRow, v.label);
  const auto set = labelSets_.find(v.labelSet);
  // Value labels are written once, when their set is first found: for sets that come after the
  // data, at the end.
  if (set != labelSets_.end() && !v.labelsWritten) {
    v.labelsWritten = true;
    const std::vector<LabelEntry>& entries = set->second;
    const std::size_t kept = std::min<std::size_t>(entries.size(), kValueLabelCount);
    for (std::size_t k = 0; k < kept; ++k) {
      ValueLabel pair;
      pair.value = LabelValueText(entries[k], v);
      pair.label = entries[k].label;
      sheet_.SetCell(column, kFirstValueLabelRow + static_cast<int>(k), ValueLabelText(pair));
    }
  }
  if (!final) {
    sheet_.SetCell(column, kNameRow, v.name);
    return;
  }
  // Notes are made only at the end, once tags and evidence are known.
  if (set != labelSets_.end() && set->second.size() > kValueLabelCount) notes_.labelsDropped.push_back(v.name);
  if (!whole || v.tagsDropped) notes_.missingNotKept.push_back(v.name);
}

void Reader::WriteHeader() {
  for (std::size_t j = 0; j < variableCount_; ++j) WriteColumnHeader(j, true);
  // Header cells set after the records (value labels that come at the end of a
  // Stata file, definitions the data decide) are folded into their columns.
  sheet_.FoldEdits();
}

// One parse of the file: sets the handlers, runs the parser for the kind, then maps aborts and
// ReadStat's errors to a status and writes the final header.
ForeignStatus Reader::Run(const std::string& path, DataFileKind kind, std::string& detail, bool asWindows1252) {
  // Portable SPSS files fall into the SPSS family.
  family_ = kind == DataFileKind::Stata ? FormatFamily::Stata
            : kind == DataFileKind::Sas || kind == DataFileKind::SasTransport ? FormatFamily::Sas
                                                                                : FormatFamily::Spss;
  readstat_parser_t* parser = readstat_parser_init();
  // A parser that cannot be made is taken as lack of memory.
  if (!parser) return ForeignStatus::TooLarge;
  readstat_set_metadata_handler(parser, OnMetadata);
  readstat_set_variable_handler(parser, OnVariable);
  readstat_set_value_label_handler(parser, OnValueLabel);
  readstat_set_value_handler(parser, OnValue);
  readstat_set_error_handler(parser, OnError);
  readstat_set_progress_handler(parser, OnProgress);
  readstat_set_open_handler(parser, IoOpen);
  readstat_set_close_handler(parser, IoClose);
  readstat_set_seek_handler(parser, IoSeek);
  readstat_set_read_handler(parser, IoRead);
  readstat_set_update_handler(parser, IoUpdate);
  // The Reader is both the IO context and the context passed to each parse call.
  readstat_set_io_ctx(parser, this);
  // Set only on the second try, after texts broke the declared encoding.
  if (asWindows1252) readstat_set_file_character_encoding(parser, "WINDOWS-1252");

  readstat_error_t error = READSTAT_OK;
  try {
    switch (kind) {
      case DataFileKind::Spss: error = readstat_parse_sav(parser, path.c_str(), this); break;
      case DataFileKind::SpssPortable: error = readstat_parse_por(parser, path.c_str(), this); break;
      case DataFileKind::Stata: error = readstat_parse_dta(parser, path.c_str(), this); break;
      case DataFileKind::Sas: error = readstat_parse_sas7bdat(parser, path.c_str(), this); break;
      case DataFileKind::SasTransport: error = readstat_parse_xport(parser, path.c_str(), this); break;
      default: error = READSTAT_ERROR_PARSE; break;
    }
  } catch (const std::bad_alloc&) {
    abort_ = ForeignStatus::TooLarge;
  } catch (const std::length_error&) {
    abort_ = ForeignStatus::TooLarge;
  }
  readstat_parser_free(parser);
  // Closes the file if the parse left it open; Flush below then makes no reservation.
  if (file_) IoClose(this);
  // A status set through Abort wins over ReadStat's error code.
  if (abort_ != ForeignStatus::Ok) return abort_;
  switch (error) {
    case READSTAT_OK: break;
    case READSTAT_ERROR_OPEN:
      return ForeignStatus::CannotRead;
    case READSTAT_ERROR_READ:
    case READSTAT_ERROR_SEEK:
      // The file opened but ends before its parts do.
      detail = readstat_error_message(error);
      return ForeignStatus::Damaged;
    case READSTAT_ERROR_MALLOC: return ForeignStatus::TooLarge;
    case READSTAT_ERROR_UNSUPPORTED_COMPRESSION:
    case READSTAT_ERROR_UNSUPPORTED_CHARSET:
    case READSTAT_ERROR_UNSUPPORTED_FILE_FORMAT_VERSION:
      detail = readstat_error_message(error);
      return ForeignStatus::Unsupported;
    case READSTAT_ERROR_CONVERT:
    case READSTAT_ERROR_CONVERT_BAD_STRING:
    case READSTAT_ERROR_CONVERT_SHORT_STRING:
    case READSTAT_ERROR_CONVERT_LONG_STRING:
      // A marker ReadStatisticsFile checks to read the file again as Windows-1252.
      detail = "convert";
      return ForeignStatus::Damaged;
    default:
      // Other errors report the first message OnError kept, if any.
      detail = errorText_.empty() ? readstat_error_message(error) : errorText_;
      return ForeignStatus::Damaged;
  }
  try {
    // A file with variables but no values still gets its sheet built here before the count is
    // checked.
    if (!started_) StartSheet();
    if (!Flush()) return abort_;
    // No variables or no records give NoData and no sheet.
    if (variableCount_ == 0 || records_ == 0) return ForeignStatus::NoData;
    WriteHeader();
  } catch (const std::bad_alloc&) {
    return ForeignStatus::TooLarge;
  } catch (const std::length_error&) {
    return ForeignStatus::TooLarge;
  }
  return ForeignStatus::Ok;
}

// The release a Stata file of the newer kind declares in its header
// ("<stata_dta><header><release>118</release>"); 0 when it declares none.
int StataRelease(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  // 40 bytes hold the 28-byte prefix and a few digits.
  char head[40] = {};
  const std::size_t got = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  constexpr std::string_view kStart = "<stata_dta><header><release>";
  const std::string_view text(head, got);
  if (text.substr(0, kStart.size()) != kStart) return 0;
  int release = 0;
  const auto r = std::from_chars(text.data() + kStart.size(), text.data() + text.size(), release);
  // Example: "<stata_dta><header><release>118<" gives 118; digits not followed by '<' within the
  // bytes read, or an older binary header, give 0.
  return r.ec == std::errc() && r.ptr < text.data() + text.size() && *r.ptr == '<' ? release : 0;
}

}  // namespace

ForeignReadResult ReadStatisticsFile(const std::string& path, DataFileKind kind, const ForeignReadOptions& options) {
  ForeignReadResult result;
  // The failure title stays unless the read succeeds.
  result.title = std::string(kOpenFailedTitle);
  // RecordFileFacts fills fileSize, which each Reader uses for its reservation.
  if (!RecordFileFacts(path, result)) {
    result.status = ForeignStatus::CannotRead;
    result.message = ForeignMessage(result.status, KindName(kind));
    return result;
  }
  std::string detail;
  auto reader = std::make_unique<Reader>(result.fileSize, options);
  ForeignStatus status = reader->Run(path, kind, detail, false);
  // The second try is made only for encoding errors, and not for portable files.
  if (status == ForeignStatus::Damaged && detail == "convert" && kind != DataFileKind::SpssPortable) {
    // Texts that break the encoding the file declares: the file was written in
    // the common 8-bit code page without saying so.
    detail.clear();
    reader = std::make_unique<Reader>(result.fileSize, options);
    status = reader->Run(path, kind, detail, true);
  }
  // The marker becomes readable text when the retry failed too, or when there was no retry.
  if (detail == "convert") detail = "its texts are not in the encoding it declares";
  if (status == ForeignStatus::Damaged && kind == DataFileKind::Stata) {
    // ReadStat calls a release it does not know a damaged file: say which it is.
    const int release = StataRelease(path);
    // Releases 117 to 119 are read; a declared release outside them is reported as Unsupported
    // with its number, e.g. "release 120". A release of 0 leaves the status Damaged.
    if (release > 119 || (release > 0 && release < 117)) {
      status = ForeignStatus::Unsupported;
      detail = "release " + std::to_string(release);
    }
  }
  result.status = status;
  if (status != ForeignStatus::Ok) {
    result.message = ForeignMessage(status, KindName(kind), detail);
    return result;
  }
  result.sheet = reader->TakeSheet();
  // The texts were converted to UTF-8 on the way in, so the sheet is marked as UTF-8.
  result.sheet.SetFileEncoding(SheetEncoding::Utf8);
  result.notes = std::move(reader->Notes());
  result.title.clear();
  // Progress ends at 1 of 1.
  if (options.progress) options.progress(1, 1);
  return result;
}

}  // namespace tarvelin
