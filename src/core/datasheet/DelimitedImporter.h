// The delimited-text import: splits records out of a block buffer read from a
// source (cleaning, unquoting, the missing-value text) and stores them in a new
// sheet's columns, switching to Windows-1252 when the text proves not to be UTF-8.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/datasheet/DelimitedSource.h"
#include "core/datasheet/DelimitedText.h"

namespace tarvelin::delimited {

// How the importer takes its source's bytes: as UTF-8 until they show they are not
// (then as Windows-1252), as text already decoded to UTF-8, or as Windows-1252 from
// the start.
enum class TextStart { Detect, Utf8, Windows1252 };

// The import: splits records out of a block buffer and stores them in a new sheet.
class Importer {
 public:
  Importer(Source& source, std::uintmax_t size, const DelimitedSettings& settings, const DelimitedReadOptions& options,
           TextStart start)
      : source_(&source), size_(size), settings_(settings), options_(options), delimiter_(settings.delimiter) {
    checkUtf8_ = start == TextStart::Detect;
    if (start == TextStart::Windows1252) DecodeFromHere();
    memoryLimit_ = options.memoryLimit ? options.memoryLimit : PhysicalMemoryBytes() / 4 * 3;
    const std::size_t first = settings.missingText.find_first_not_of(' ');
    if (first != std::string::npos)
      missing_ = settings.missingText.substr(first, settings.missingText.find_last_not_of(' ') - first + 1);
    quoting_ = delimiter_.find('"') == std::string::npos;
    removable_['$'] = removable_['%'] = true;
    if (delimiter_ != ",") removable_[static_cast<unsigned char>(',')] = true;
    // Cleaning removes every "$", "%" (and "," unless it is the delimiter) before
    // the line is split, so a delimiter holding one of them never matches.
    canMatch_ = !delimiter_.empty();
    for (char c : delimiter_)
      if (removable_[static_cast<unsigned char>(c)]) canMatch_ = false;
    hasBlank_ = delimiter_.find(' ') != std::string::npos;
    fast_ = canMatch_ && delimiter_.size() == 1;
    special_['\r'] = special_['\n'] = true;
    for (int c = 0; c < 256; ++c)
      if (removable_[c]) special_[c] = true;
    if (fast_) special_[static_cast<unsigned char>(delimiter_[0])] = true;
    plain_ = fast_ && delimiter_[0] != ' ';
    if (plain_) {
      // Everything a plain line may not hold: line ends, quotes and what cleaning removes.
      for (char c : {'\r', '\n', '"', '$', '%', ','})
        if (c != delimiter_[0]) stops_[stopCount_++] = c;
    }
  }

  DelimitedStatus Run(DataSheet& result);
  // A field that stands for a missing value gives an empty cell.
  std::string_view Cell(std::string_view text) const {
    if (missing_.empty() || text.size() < missing_.size()) return text;
    if (text.size() > missing_.size()) {
      if (text.front() != ' ' && text.back() != ' ') return text;
      const std::size_t first = text.find_first_not_of(' ');
      if (first == std::string_view::npos) return text;
      const std::string_view inner = text.substr(first, text.find_last_not_of(' ') - first + 1);
      return inner == missing_ ? std::string_view() : text;
    }
    return text == missing_ ? std::string_view() : text;
  }
  // The text proved not to be UTF-8 after records that held other characters had
  // been read: the import must start again, reading the source as Windows-1252.
  bool ReadAgain() const { return readAgain_; }
  long long OpenQuoteLine() const { return openQuoteLine_; }
  long long Fields() const { return tooWide_; }

 private:
  enum class Parse { Done, NeedMore, OpenQuote, Slow };
  struct Field {
    const char* raw;  // the text in the buffer, or nullptr for scratch_
    std::size_t offset;
    std::size_t length;
  };

  bool Fill();
  // Checks the bytes read since the last check; the first that are not UTF-8 switch
  // the reading to Windows-1252.
  void CheckNewBytes();
  // From here on the source is read as Windows-1252.
  void DecodeFromHere() {
    decoder_ = std::make_unique<Windows1252Source>(*source_);
    source_ = decoder_.get();
    windows1252_ = true;
  }
  Parse ParseRecord(const char* p, const char* end, const char*& next);
  // The record ends at `at` (its line end, or the end of the text): `next` is past
  // that line end.
  Parse EndRecord(const char* at, const char* end, const char*& next) {
    recordEnd_ = at;
    next = SkipLineEnd(at, end);
    return Parse::Done;
  }
  // A line with nothing to clean or unquote, split 16 bytes at a time; Slow when
  // the line holds anything else, for ParseRecord's general reading.
  Parse SplitPlainLine(const char* p, const char* end, const char*& next);
  Parse ParseUnquoted(const char*& p, const char* end, std::size_t fieldStart, const char* rawSegment, bool& recordEnd);
  bool TrailingBlanksOnly(const char* p, const char* end, const char*& lineEnd, bool& needMore);
  // Fields past the last variable are dropped as they are found, so a line of
  // millions of fields costs no memory.
  void AddField(const char* raw, std::size_t length) {
    if (fields_.size() < fieldLimit_) fields_.push_back({raw, 0, length});
  }
  void AddScratchField(std::size_t offset) {
    if (fields_.size() < fieldLimit_) fields_.push_back({nullptr, offset, scratch_.size() - offset});
    else scratch_.resize(offset);
  }
  std::string_view FieldText(const Field& f) const {
    return f.raw ? std::string_view(f.raw, f.length) : std::string_view(scratch_.data() + f.offset, f.length);
  }
  int CountFirstLineDelimiters(const char* start, const char* end) const;
  void Store(DataSheet& sheet, int row);
  // Stores the records held back in batch_.
  void Flush(DataSheet& sheet);

  Source* source_;
  std::unique_ptr<Source> decoder_;
  std::uintmax_t size_;
  const DelimitedSettings& settings_;
  const DelimitedReadOptions& options_;
  std::string delimiter_;
  std::string missing_;  // the missing-value text without blanks around it
  std::uint64_t memoryLimit_ = 0;
  bool quoting_ = true;
  bool canMatch_ = true;
  bool hasBlank_ = false;
  bool fast_ = false;
  bool plain_ = false;  // one-byte delimiter other than a blank
  char stops_[6] = {};
  int stopCount_ = 0;
  bool removable_[256] = {};
  bool special_[256] = {};

  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool notText_ = false;
  bool started_ = false;
  std::uintmax_t consumed_ = 0;
  // The text's encoding: checked as UTF-8 up to buffer_[checked_], bytes before
  // base_ + pos_ (counted from the source's start) already read into records.
  bool checkUtf8_ = true;
  bool windows1252_ = false;
  bool readAgain_ = false;
  std::size_t checked_ = 0;
  std::uintmax_t base_ = 0;
  std::uintmax_t firstNonAscii_ = std::numeric_limits<std::uintmax_t>::max();  // where checked text first held more than ASCII

  std::vector<Field> fields_;
  std::size_t fieldLimit_ = static_cast<std::size_t>(kMaxImportVariables) + 1;
  std::string scratch_;
  std::vector<std::string_view> texts_;  // the record's fields as stored
  // Records whose fields all lie in the read buffer are held back and stored
  // kBatchRows at a time, column by column; the buffer must not move meanwhile.
  static constexpr std::size_t kBatchRows = 64;
  std::vector<std::string_view> batch_;  // kBatchRows x the sheet's variables
  std::size_t batchRows_ = 0;
  int batchFirstRow_ = 0;
  std::vector<std::pair<const char*, const char*>> quoted_;  // spans of quoted fields in this record
  const char* recordEnd_ = nullptr;                          // the record's raw end (before its line end)
  const char* blanksChecked_ = nullptr;                      // blanks before here are not trailing
  long long lineNumber_ = 1;
  long long openQuoteLine_ = 0;
  long long tooWide_ = 0;
};

}  // namespace tarvelin::delimited
