// Reading the data files of statistics packages through ReadStat: the buffered
// file reading and the callbacks ReadStat calls, the run of one read, and the
// entry point that reads a file again as Windows-1252 when its texts break the
// encoding it declares.
#include "core/datasheet/StatisticsReader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

#include "core/datasheet/SheetEncoding.h"

namespace tarvelin {
namespace statistics_file {

namespace {

// 1 MiB (1 << 20 bytes) of stdio buffer for the file, so ReadStat's small reads seldom reach the
// file itself.
constexpr std::size_t kIoBuffer = std::size_t{1} << 20;

}  // namespace

// Opens the file in binary mode; -1 tells ReadStat it could not be opened.
int Reader::IoOpen(const char* path, void* io) {
  auto* self = static_cast<Reader*>(io);
  self->file_ = std::fopen(path, "rb");
  if (!self->file_) return -1;
  self->ioBuffer_.resize(kIoBuffer);
  // The buffer is a member and outlives the stream; setvbuf has to come before the first read.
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
  // ReadStat's seek origins mapped to stdio's, with anything but SET and CUR taken as END.
  const int how = whence == READSTAT_SEEK_SET ? SEEK_SET : whence == READSTAT_SEEK_CUR ? SEEK_CUR : SEEK_END;
  // fseeko and ftello work in off_t, so files past 2 GiB can be sought where off_t is 64 bits; the
  // new position is returned.
  if (!self->file_ || fseeko(self->file_, offset, how) != 0) return -1;
  return ftello(self->file_);
}

ssize_t Reader::IoRead(void* buffer, size_t bytes, void* io) {
  auto* self = static_cast<Reader*>(io);
  if (!self->file_) return -1;
  const std::size_t got = std::fread(buffer, 1, bytes, self->file_);
  // Zero bytes with a stream error is a failure; a short read without one is the end of the file.
  if (got == 0 && std::ferror(self->file_)) return -1;
  return static_cast<ssize_t>(got);
}

// Progress is the stream position over the file size, e.g. 300 MB of 1200 MB gives 0.25; a handler
// refusing to go on turns into a user abort.
readstat_error_t Reader::IoUpdate(long fileSize, readstat_progress_handler progress, void* user, void* io) {
  auto* self = static_cast<Reader*>(io);
  if (!progress || !self->file_ || fileSize <= 0) return READSTAT_OK;
  const double done = static_cast<double>(ftello(self->file_)) / static_cast<double>(fileSize);
  if (progress(done, user) != READSTAT_HANDLER_OK) return READSTAT_ERROR_USER_ABORT;
  return READSTAT_OK;
}

int Reader::OnProgress(double progress, void* ctx) {
  auto* self = static_cast<Reader*>(ctx);
  // The fraction reported in millionths, e.g. 0.25 as 250000 of 1000000.
  if (self->options_.progress) self->options_.progress(static_cast<long long>(progress * 1e6), 1000000);
  return READSTAT_HANDLER_OK;
}

// Only the first message is kept, with trailing spaces and dots removed; Run uses it when
// ReadStat's error has no mapping of its own.
void Reader::OnError(const char* message, void* ctx) {
  auto* self = static_cast<Reader*>(ctx);
  if (message && self->errorText_.empty()) {
    self->errorText_ = CellSafeText(message);
    while (!self->errorText_.empty() && (self->errorText_.back() == ' ' || self->errorText_.back() == '.'))
      self->errorText_.pop_back();
  }
}

// A variable count above the limit divided by 1 KiB, e.g. above 1048576 for 1 GiB, ends the read
// before any column is made.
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

// Column order follows the order of these calls; a description arriving after the values have
// started counts as damage.
int Reader::OnVariable(int, readstat_variable_t* variable, const char* labels, void* ctx) {
  auto* self = static_cast<Reader*>(ctx);
  if (self->started_) return self->Abort(ForeignStatus::Damaged);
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
    // The format is classified in the family Run set from the file kind.
    v.format = ClassifyFormat(self->family_, format ? format : "");
    const int ranges = readstat_variable_get_missing_ranges_count(variable);
    for (int i = 0; i < ranges; ++i) {
      const readstat_value_t lo = readstat_variable_get_missing_range_lo(variable, i);
      const readstat_value_t hi = readstat_variable_get_missing_range_hi(variable, i);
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
      // Equal ends make a discrete value; only the first range of unequal ends is kept.
      if (low == high) {
        v.missing.discrete.push_back(low);
      } else if (!v.missing.hasRange) {
        v.missing.hasRange = true;
        v.missing.low = low;
        v.missing.high = high;
        // Example: 90 to 99 is a finite range; an open end (an infinity or the lowest double) is
        // not.
        v.finiteRange = std::isfinite(low) && std::isfinite(high) && low > -std::numeric_limits<double>::max() &&
                        high < std::numeric_limits<double>::max();
      }
    }
    // Fields left for special missing codes: two discrete values and a range use 3 of the 4,
    // leaving 1.
    const std::size_t used = (v.text ? v.textMissing.size() : v.missing.discrete.size()) + (v.missing.hasRange ? 1 : 0);
    v.freeSlots = used < 4 ? 4 - used : 0;
    self->variables_.push_back(std::move(v));
  } catch (const std::bad_alloc&) {
    return self->Abort(ForeignStatus::TooLarge);
  }
  return READSTAT_HANDLER_OK;
}

// Labels are kept per set in order of arrival; labels of no set and of the system-missing value
// are passed over.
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
      entry.number = readstat_float_value(value);
    } else if (readstat_value_is_system_missing(value)) {
      return READSTAT_HANDLER_OK;
    } else {
      entry.number = readstat_double_value(value);
    }
    std::vector<LabelEntry>& entries = self->labelSets_[set];
    // Only the first eight are kept; one more tells that some were dropped.
    if (entries.size() <= kValueLabelCount) entries.push_back(std::move(entry));
  } catch (const std::bad_alloc&) {
    return self->Abort(ForeignStatus::TooLarge);
  }
  return READSTAT_HANDLER_OK;
}

// Static callback that hands each value to the Reader's Value.
int Reader::OnValue(int obs, readstat_variable_t* variable, readstat_value_t value, void* ctx) {
  return static_cast<Reader*>(ctx)->Value(obs, variable, value);
}

// One parse: sets handlers and contexts, runs the parser for the file kind, maps an abort or
// ReadStat's error to a status, then flushes and writes the final header rows.
ForeignStatus Reader::Run(const std::string& path, DataFileKind kind, std::string& detail, bool asWindows1252) {
  family_ = kind == DataFileKind::Stata ? FormatFamily::Stata
            : kind == DataFileKind::Sas || kind == DataFileKind::SasTransport ? FormatFamily::Sas
                                                                                : FormatFamily::Spss;
  readstat_parser_t* parser = readstat_parser_init();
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
  readstat_set_io_ctx(parser, this);
  // Used on the second try, when the texts broke the encoding the file declares.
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
  if (file_) IoClose(this);
  // A status set through Abort takes precedence over ReadStat's error code.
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
      // Marker that makes ReadStatisticsFile retry with Windows-1252.
      detail = "convert";
      return ForeignStatus::Damaged;
    default:
      detail = errorText_.empty() ? readstat_error_message(error) : errorText_;
      return ForeignStatus::Damaged;
  }
  try {
    // Builds the sheet for a file that had variables but no values, then moves the last batch in.
    if (!started_) StartSheet();
    if (!Flush()) return abort_;
    if (variableCount_ == 0 || records_ == 0) return ForeignStatus::NoData;
    WriteHeader();
  } catch (const std::bad_alloc&) {
    return ForeignStatus::TooLarge;
  } catch (const std::length_error&) {
    return ForeignStatus::TooLarge;
  }
  return ForeignStatus::Ok;
}

}  // namespace statistics_file

namespace {

using statistics_file::Reader;

// The release a Stata file of the newer kind declares in its header
// ("<stata_dta><header><release>118</release>"); 0 when it declares none.
int StataRelease(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  // 40 bytes cover the 28-byte prefix and the release digits.
  char head[40] = {};
  const std::size_t got = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  constexpr std::string_view kStart = "<stata_dta><header><release>";
  const std::string_view text(head, got);
  if (text.substr(0, kStart.size()) != kStart) return 0;
  int release = 0;
  const auto r = std::from_chars(text.data() + kStart.size(), text.data() + text.size(), release);
  // The digits must be followed by '<' within the bytes read, e.g. "...<release>119<" gives 119;
  // anything else gives 0.
  return r.ec == std::errc() && r.ptr < text.data() + text.size() && *r.ptr == '<' ? release : 0;
}

}  // namespace

// Reads once with the declared encoding, again as Windows-1252 after an encoding error, then turns
// the status and detail into a message or hands over the sheet and notes.
ForeignReadResult ReadStatisticsFile(const std::string& path, DataFileKind kind, const ForeignReadOptions& options) {
  ForeignReadResult result;
  // StartForeignRead fills the result's file facts, fileSize among them, and sets its failure
  // fields when it returns false.
  if (!StartForeignRead(path, KindName(kind), result)) return result;
  std::string detail;
  auto reader = std::make_unique<Reader>(result.fileSize, options);
  ForeignStatus status = reader->Run(path, kind, detail, false);
  // Portable files get no retry; their encoding error keeps its detail text.
  if (status == ForeignStatus::Damaged && detail == "convert" && kind != DataFileKind::SpssPortable) {
    // Texts that break the encoding the file declares: the file was written in
    // the common 8-bit code page without saying so.
    detail.clear();
    reader = std::make_unique<Reader>(result.fileSize, options);
    status = reader->Run(path, kind, detail, true);
  }
  if (detail == "convert") detail = "its texts are not in the encoding it declares";
  if (status == ForeignStatus::Damaged && kind == DataFileKind::Stata) {
    // ReadStat calls a release it does not know a damaged file: say which it is.
    const int release = StataRelease(path);
    // Only releases 117 to 119 are read; e.g. 120 is reported as Unsupported "release 120", while
    // 0 leaves the file Damaged.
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
  // The texts were converted to UTF-8 while reading, so the sheet is marked UTF-8.
  result.sheet.SetFileEncoding(SheetEncoding::Utf8);
  result.notes = std::move(reader->Notes());
  result.title.clear();
  if (options.progress) options.progress(1, 1);
  return result;
}

}  // namespace tarvelin
