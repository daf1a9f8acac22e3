// Reading and writing delimited text for the data grid.
#include "core/datasheet/DelimitedText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "core/text/NumberFormat.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvelin {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBlockBytes = std::size_t{4} << 20;
constexpr std::size_t kWriteChunk = std::size_t{1} << 20;
constexpr long long kCheckEvery = 4096;
constexpr long long kSampleRecords = 1024;
constexpr std::uintmax_t kSampleBytes = std::uintmax_t{1} << 20;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Past the line end at p (CR LF, LF or CR); p itself when it is the end.
const char* SkipLineEnd(const char* p, const char* end) {
  if (p == end) return p;
  if (*p == '\r') {
    ++p;
    if (p < end && *p == '\n') ++p;
    return p;
  }
  return p + 1;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string TooLargeText() {
  return "This file holds more data than this computer's memory can take.  Nothing was imported and the "
         "current data were kept.";
}

std::string OpenQuoteText(long long line) {
  std::string text = "A quoted field that begins in line ";
  text += GroupThousands(line);
  text += " is never closed (its closing double quote is missing).  Nothing was imported and the current "
          "data were kept.";
  return text;
}

// Where the bytes come from: a file read in blocks, or a text in memory.
class Source {
 public:
  virtual ~Source() = default;
  // Up to n bytes into dst; 0 at the end. `failed` is set on a read error.
  virtual std::size_t Read(char* dst, std::size_t n) = 0;
  // Back to the first byte.
  virtual void Rewind() = 0;
  bool failed = false;
};

class FileSource : public Source {
 public:
  explicit FileSource(std::FILE* f) : file_(f) {}
  std::size_t Read(char* dst, std::size_t n) override {
    const std::size_t got = std::fread(dst, 1, n, file_);
    if (got < n && std::ferror(file_)) failed = true;
    return got;
  }
  void Rewind() override {
    std::rewind(file_);
    failed = false;
  }

 private:
  std::FILE* file_;
};

class TextSource : public Source {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  std::size_t Read(char* dst, std::size_t n) override {
    const std::size_t got = std::min(n, text_.size() - pos_);
    if (got) std::memcpy(dst, text_.data() + pos_, got);
    pos_ += got;
    return got;
  }
  void Rewind() override { pos_ = 0; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The UTF-8 text of a source in another encoding, decoded as it is read from where
// the inner source stands.
class DecodingSource : public Source {
 public:
  explicit DecodingSource(Source& inner) : inner_(inner) {}
  std::size_t Read(char* dst, std::size_t n) override {
    while (text_.size() - taken_ < n && !ended_) {
      text_.erase(0, taken_);
      taken_ = 0;
      raw_.resize(std::max<std::size_t>(n, std::size_t{1} << 16));
      const std::size_t got = inner_.Read(raw_.data(), raw_.size());
      if (inner_.failed) failed = true;
      if (got == 0) {
        ended_ = true;
        Finish(text_);
      } else {
        Decode(std::string_view(raw_.data(), got), text_);
      }
    }
    const std::size_t count = std::min(n, text_.size() - taken_);
    if (count) std::memcpy(dst, text_.data() + taken_, count);
    taken_ += count;
    return count;
  }
  void Rewind() override {
    inner_.Rewind();
    failed = false;
    text_.clear();
    taken_ = 0;
    ended_ = false;
    Restart();
  }

 protected:
  virtual void Decode(std::string_view bytes, std::string& out) = 0;
  virtual void Finish(std::string&) {}
  virtual void Restart() {}

 private:
  Source& inner_;
  std::vector<char> raw_;
  std::string text_;
  std::size_t taken_ = 0;
  bool ended_ = false;
};

class Windows1252Source : public DecodingSource {
 public:
  using DecodingSource::DecodingSource;

 protected:
  void Decode(std::string_view bytes, std::string& out) override { AppendUtf8FromWindows1252(out, bytes); }
};

// UTF-16 from its first byte on: the byte-order mark is dropped.
class Utf16Source : public DecodingSource {
 public:
  Utf16Source(Source& inner, bool bigEndian) : DecodingSource(inner), bigEndian_(bigEndian), decoder_(bigEndian) {}

 protected:
  void Decode(std::string_view bytes, std::string& out) override {
    const std::size_t skip = std::min(markLeft_, bytes.size());
    markLeft_ -= skip;
    decoder_.Append(out, bytes.substr(skip));
  }
  void Finish(std::string& out) override { decoder_.Finish(out); }
  void Restart() override {
    decoder_ = Utf16Decoder(bigEndian_);
    markLeft_ = 2;
  }

 private:
  bool bigEndian_;
  Utf16Decoder decoder_;
  std::size_t markLeft_ = 2;
};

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

bool Importer::Fill() {
  if (pos_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    base_ += pos_;
    checked_ = checked_ > pos_ ? checked_ - pos_ : 0;
    pos_ = 0;
  }
  if (buffer_.empty()) buffer_.resize(kBlockBytes);
  if (end_ == buffer_.size()) {
    // One record longer than the buffer: make room for it.
    if (buffer_.size() > memoryLimit_) return false;
    buffer_.resize(buffer_.size() * 2);
  }
  const std::size_t got = source_->Read(buffer_.data() + end_, buffer_.size() - end_);
  if (got && std::memchr(buffer_.data() + end_, '\0', got)) notText_ = true;
  end_ += got;
  if (got == 0) eof_ = true;
  if (!started_) {
    started_ = true;
    if (DetectByteOrderMark(std::string_view(buffer_.data(), end_)) == ByteOrderMark::Utf8)
      checked_ = pos_ = ByteOrderMarkLength(ByteOrderMark::Utf8);
  }
  if (checkUtf8_) CheckNewBytes();
  return true;
}

void Importer::CheckNewBytes() {
  const Utf8Check check = CheckUtf8(std::string_view(buffer_.data() + checked_, end_ - checked_), eof_);
  if (check.valid) {
    if (!check.ascii && firstNonAscii_ > base_ + checked_) firstNonAscii_ = base_ + checked_;
    checked_ = end_ - check.pending;
    return;
  }
  checkUtf8_ = false;
  if (firstNonAscii_ < base_ + pos_) {
    // Records already read held UTF-8 that must now be read otherwise.
    readAgain_ = true;
    return;
  }
  // Every record read so far was plain ASCII, alike in both encodings: the bytes
  // not yet read are decoded where they lie, the rest as they come.
  const std::string decoded = Utf8FromWindows1252(std::string_view(buffer_.data() + pos_, end_ - pos_));
  if (buffer_.size() < pos_ + decoded.size()) buffer_.resize(pos_ + decoded.size());
  std::memcpy(buffer_.data() + pos_, decoded.data(), decoded.size());
  end_ = pos_ + decoded.size();
  DecodeFromHere();
}

// True when only blanks lie between p and the end of the line; lineEnd is then the
// end of the line. needMore: the buffer ended first.
bool Importer::TrailingBlanksOnly(const char* p, const char* end, const char*& lineEnd, bool& needMore) {
  needMore = false;
  if (p < blanksChecked_) return false;
  const char* r = p;
  while (r < end && *r == ' ') ++r;
  if (r == end && !eof_) {
    needMore = true;
    return false;
  }
  if (r == end || IsLineEnd(*r)) {
    lineEnd = r;
    return true;
  }
  blanksChecked_ = r;
  return false;
}

// An unquoted stretch of a field, cleaned into scratch_ from p; the field's text
// starts at scratch_[fieldStart]. Stops after the delimiter (recordEnd false) or at
// the line end (recordEnd true, p at the line end). rawSegment: where this unquoted
// stretch began in the buffer, for the trailing-blank trim.
Importer::Parse Importer::ParseUnquoted(const char*& p, const char* end, std::size_t fieldStart,
                                        const char* rawSegment, bool& recordEnd) {
  const std::size_t segment = scratch_.size();
  const std::size_t dn = delimiter_.size();
  for (;;) {
    if (p == end && !eof_) return Parse::NeedMore;
    if (p == end || IsLineEnd(*p)) {
      // Blanks at the end of the line were trimmed before cleaning.
      const char* r = p;
      while (r > rawSegment && r[-1] == ' ') --r;
      scratch_.resize(scratch_.size() - static_cast<std::size_t>(p - r));
      AddScratchField(fieldStart);
      recordEnd = true;
      return Parse::Done;
    }
    const char c = *p;
    if (c == ' ' && hasBlank_) {
      const char* lineEnd;
      bool needMore;
      if (TrailingBlanksOnly(p, end, lineEnd, needMore)) {
        AddScratchField(fieldStart);
        p = lineEnd;
        recordEnd = true;
        return Parse::Done;
      }
      if (needMore) return Parse::NeedMore;
    }
    ++p;
    if (removable_[static_cast<unsigned char>(c)]) continue;
    scratch_ += c;
    if (canMatch_ && c == delimiter_.back() && scratch_.size() - segment >= dn &&
        std::memcmp(scratch_.data() + scratch_.size() - dn, delimiter_.data(), dn) == 0) {
      scratch_.resize(scratch_.size() - dn);
      AddScratchField(fieldStart);
      recordEnd = false;
      return Parse::Done;
    }
  }
}

Importer::Parse Importer::SplitPlainLine(const char* p, const char* end, const char*& next) {
  const char d0 = delimiter_[0];
  const char* field = p;
  const char* s = p;
  // The last field ends at `at` (the line end or the end of the text), without the
  // blanks before it.
  auto lastField = [&](const char* at) {
    const char* r = at;
    while (r > field && r[-1] == ' ') --r;
    AddField(field, static_cast<std::size_t>(r - field));
    return EndRecord(at, end, next);
  };
  // The stop found at `at`: the line's end, or Slow for anything to clean or unquote.
  auto stop = [&](const char* at) { return IsLineEnd(*at) ? lastField(at) : Parse::Slow; };
#if defined(__SSE2__)
  const __m128i delimiter = _mm_set1_epi8(d0);
  __m128i stops[6];
  for (int i = 0; i < stopCount_; ++i) stops[i] = _mm_set1_epi8(stops_[i]);
  while (end - s >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    __m128i any = _mm_setzero_si128();
    for (int i = 0; i < stopCount_; ++i) any = _mm_or_si128(any, _mm_cmpeq_epi8(chunk, stops[i]));
    auto delimiters = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, delimiter)));
    const auto stopBits = static_cast<unsigned>(_mm_movemask_epi8(any));
    if (stopBits) delimiters &= (1u << __builtin_ctz(stopBits)) - 1;
    while (delimiters) {
      const char* at = s + __builtin_ctz(delimiters);
      AddField(field, static_cast<std::size_t>(at - field));
      field = at + 1;
      delimiters &= delimiters - 1;
    }
    if (stopBits) return stop(s + __builtin_ctz(stopBits));
    s += 16;
  }
#endif
  for (; s < end; ++s) {
    const char c = *s;
    if (c == d0) {
      AddField(field, static_cast<std::size_t>(s - field));
      field = s + 1;
      continue;
    }
    for (int i = 0; i < stopCount_; ++i)
      if (c == stops_[i]) return stop(s);
  }
  if (!eof_) return Parse::NeedMore;
  return lastField(end);
}

Importer::Parse Importer::ParseRecord(const char* p, const char* end, const char*& next) {
  fields_.clear();
  scratch_.clear();
  quoted_.clear();
  blanksChecked_ = nullptr;
  while (p < end && *p == ' ') ++p;
  const char d0 = delimiter_.empty() ? '\0' : delimiter_[0];
  if (plain_) {
    const Parse parse = SplitPlainLine(p, end, next);
    if (parse != Parse::Slow) return parse;
    fields_.clear();
  }
  for (;;) {
    if (quoting_ && p < end && *p == '"') {
      // A quoted field: its text runs to the closing quote, "" standing for one quote.
      const char* open = p;
      const char* q = p + 1;
      bool copied = false;
      const std::size_t fieldStart = scratch_.size();
      const char* close;
      for (;;) {
        close = static_cast<const char*>(std::memchr(q, '"', static_cast<std::size_t>(end - q)));
        if (!close) return eof_ ? Parse::OpenQuote : Parse::NeedMore;
        if (close + 1 == end && !eof_) return Parse::NeedMore;
        if (close + 1 < end && close[1] == '"') {
          scratch_.append(q, static_cast<std::size_t>(close + 1 - q));
          copied = true;
          q = close + 2;
          continue;
        }
        break;
      }
      quoted_.emplace_back(open, close + 1);
      const char* r = close + 1;
      // The usual case: the delimiter or the line end right after the closing quote.
      const bool lineEnd = r == end || IsLineEnd(*r);
      const bool delimiter = !lineEnd && canMatch_ && static_cast<std::size_t>(end - r) >= delimiter_.size() &&
                             std::memcmp(r, delimiter_.data(), delimiter_.size()) == 0;
      const char* trailingEnd = nullptr;
      bool needMore = false;
      const bool trailing = !lineEnd && hasBlank_ && *r == ' ' && TrailingBlanksOnly(r, end, trailingEnd, needMore);
      if (needMore) return Parse::NeedMore;
      if ((lineEnd || delimiter || trailing) && !copied) {
        AddField(q, static_cast<std::size_t>(close - q));
      } else {
        scratch_.append(q, static_cast<std::size_t>(close - q));
        if (lineEnd || delimiter || trailing) AddScratchField(fieldStart);
      }
      if (trailing) {
        return EndRecord(trailingEnd, end, next);
      }
      if (lineEnd) {
        return EndRecord(r, end, next);
      }
      if (delimiter) {
        p = r + delimiter_.size();
        continue;
      }
      // Text after the closing quote belongs to the same field.
      p = r;
      bool recordEnd = false;
      const Parse parse = ParseUnquoted(p, end, fieldStart, r, recordEnd);
      if (parse != Parse::Done) return parse;
      if (recordEnd) {
        return EndRecord(p, end, next);
      }
      continue;
    }

    if (fast_) {
      // One-byte delimiter: a field without anything to clean is a view of the buffer.
      const char* q = p;
      while (q < end && !special_[static_cast<unsigned char>(*q)]) ++q;
      if (q == end && !eof_) return Parse::NeedMore;
      if (q == end || IsLineEnd(*q)) {
        const char* r = q;
        while (r > p && r[-1] == ' ') --r;
        AddField(p, static_cast<std::size_t>(r - p));
        return EndRecord(q, end, next);
      }
      if (*q == d0) {
        if (d0 == ' ') {
          const char* lineEnd;
          bool needMore;
          if (TrailingBlanksOnly(q, end, lineEnd, needMore)) {
            AddField(p, static_cast<std::size_t>(q - p));
            return EndRecord(lineEnd, end, next);
          }
          if (needMore) return Parse::NeedMore;
        }
        AddField(p, static_cast<std::size_t>(q - p));
        p = q + 1;
        continue;
      }
      // Something to clean: this field goes through scratch_.
      const std::size_t fieldStart = scratch_.size();
      scratch_.append(p, static_cast<std::size_t>(q - p));
      const char* segment = p;
      p = q;
      bool recordEnd = false;
      const Parse parse = ParseUnquoted(p, end, fieldStart, segment, recordEnd);
      if (parse != Parse::Done) return parse;
      if (recordEnd) {
        return EndRecord(p, end, next);
      }
      continue;
    }

    const std::size_t fieldStart = scratch_.size();
    bool recordEnd = false;
    const Parse parse = ParseUnquoted(p, end, fieldStart, p, recordEnd);
    if (parse != Parse::Done) return parse;
    if (recordEnd) {
      return EndRecord(p, end, next);
    }
  }
}

// The delimiters of the first line, found without regard to letter case, outside
// its quoted fields.
int Importer::CountFirstLineDelimiters(const char* start, const char* end) const {
  const std::size_t dn = delimiter_.size();
  if (dn == 0) return 0;
  long long count = 0;
  std::size_t span = 0;
  const char* p = start;
  while (p + dn <= end) {
    if (span < quoted_.size() && p >= quoted_[span].first) {
      p = quoted_[span].second;
      ++span;
      continue;
    }
    if (span < quoted_.size() && p + dn > quoted_[span].first) {
      ++p;
      continue;
    }
    std::size_t i = 0;
    while (i < dn && AsciiLower(p[i]) == AsciiLower(delimiter_[i])) ++i;
    if (i == dn) {
      ++count;
      p += dn;
    } else {
      ++p;
    }
  }
  return static_cast<int>(std::min<long long>(count, kMaxImportVariables));
}

void Importer::Store(DataSheet& sheet, int row) {
  const auto variables = static_cast<std::size_t>(sheet.Variables());
  const std::size_t n = std::min(fields_.size(), variables);
  bool raw = row != kNameRow;
  for (std::size_t i = 0; i < n && raw; ++i) raw = fields_[i].raw != nullptr;
  if (raw && (batchRows_ == 0 || batchFirstRow_ + static_cast<int>(batchRows_) == row)) {
    if (batch_.size() != kBatchRows * variables) batch_.assign(kBatchRows * variables, std::string_view());
    if (batchRows_ == 0) batchFirstRow_ = row;
    std::string_view* to = batch_.data() + batchRows_ * variables;
    // Only a record whose text holds the missing-value text's first character can
    // hold that text: the others are copied as they stand.
    const bool mayHoldMissing =
        !missing_.empty() && n > 0 &&
        std::memchr(fields_[0].raw, missing_[0],
                    static_cast<std::size_t>(fields_[n - 1].raw + fields_[n - 1].length - fields_[0].raw)) != nullptr;
    if (mayHoldMissing) {
      for (std::size_t i = 0; i < n; ++i) to[i] = Cell(std::string_view(fields_[i].raw, fields_[i].length));
    } else {
      for (std::size_t i = 0; i < n; ++i) to[i] = std::string_view(fields_[i].raw, fields_[i].length);
    }
    for (std::size_t i = n; i < variables; ++i) to[i] = {};
    if (++batchRows_ == kBatchRows) Flush(sheet);
    return;
  }
  Flush(sheet);
  texts_.resize(n);
  for (std::size_t i = 0; i < n; ++i) texts_[i] = row == kNameRow ? FieldText(fields_[i]) : Cell(FieldText(fields_[i]));
  sheet.SetRowCells(row, texts_.data(), n);
}

void Importer::Flush(DataSheet& sheet) {
  if (batchRows_ == 0) return;
  const auto variables = static_cast<std::size_t>(sheet.Variables());
  sheet.SetRowsCells(batchFirstRow_, batchRows_, batch_.data(), variables, variables);
  batchRows_ = 0;
}

DelimitedStatus Importer::Run(DataSheet& result) {
  DataSheet sheet;
  bool haveSheet = false;
  long long lines = 0;
  long long records = 0;
  std::uintmax_t firstLineBytes = 0;
  bool reserved = false;
  const long long maxRecords = std::numeric_limits<int>::max() - kHeaderRows - 1;
  for (;;) {
    if (notText_) return DelimitedStatus::NotText;
    if (source_->failed) return DelimitedStatus::CannotRead;
    if (pos_ == end_ && eof_) break;
    const char* begin = buffer_.data() + pos_;
    const char* end = buffer_.data() + end_;
    const char* next = nullptr;
    Parse parse = pos_ == end_ ? Parse::NeedMore : ParseRecord(begin, end, next);
    // A CR at the end of the block may be the first half of a CR LF.
    if (parse == Parse::Done && next == end && !eof_ && recordEnd_ < end && *recordEnd_ == '\r') parse = Parse::NeedMore;
    if (parse == Parse::NeedMore) {
      if (haveSheet) Flush(sheet);  // the held records point into the buffer
      if (!Fill()) return DelimitedStatus::TooLarge;
      if (readAgain_) return DelimitedStatus::NoData;
      continue;
    }
    if (parse == Parse::OpenQuote) {
      if (notText_) return DelimitedStatus::NotText;
      openQuoteLine_ = lineNumber_;
      return DelimitedStatus::OpenQuote;
    }
    // A line end inside quotes moves the line count on as well.
    long long physical = 1;
    for (const auto& [from, to] : quoted_)
      for (const char* c = from; c < to; ++c)
        if (*c == '\n' || (*c == '\r' && (c + 1 == to || c[1] != '\n'))) ++physical;

    if (!haveSheet) {
      const long long variables = CountFirstLineDelimiters(begin, recordEnd_) + 1LL;
      if (variables > kMaxImportVariables) {
        tooWide_ = variables;
        return DelimitedStatus::TooWide;
      }
      if (static_cast<std::uint64_t>(variables) > memoryLimit_ / DataSheet::VariableOverheadBytes())
        return DelimitedStatus::TooLarge;
      sheet = DataSheet(0, static_cast<int>(variables));
      fieldLimit_ = static_cast<std::size_t>(variables);
      haveSheet = true;
      if (settings_.namesInFirstRow) Store(sheet, kNameRow);
      // Without names, and for an empty name in the names row (a header written
      // over a column of row names is often empty), variable j is named Vj.
      for (int j = 1; j <= sheet.Variables(); ++j) {
        if (!sheet.Name(j).empty()) continue;
        std::string name = "V";
        name += std::to_string(j);
        sheet.SetCell(j, kNameRow, name);
      }
    }
    if (lines > 0 || !settings_.namesInFirstRow) {
      if (records >= maxRecords) return DelimitedStatus::TooLarge;
      ++records;
      sheet.AddRecords(1);
      Store(sheet, RecordRow(static_cast<int>(records)));
    }
    if (lines == 0) firstLineBytes = static_cast<std::uintmax_t>(next - begin);
    ++lines;
    lineNumber_ += physical;
    consumed_ += static_cast<std::uintmax_t>(next - begin);
    pos_ += static_cast<std::size_t>(next - begin);
    if (!reserved && records >= kSampleRecords && consumed_ >= kSampleBytes && size_ > consumed_ + consumed_) {
      reserved = true;
      Flush(sheet);
      // The first records (at least a megabyte of them, so that a short first
      // stretch does not mislead) show how much each column holds per record: room
      // for the rest of the file is made in one go, so the columns are not copied
      // as they grow, with a little to spare.
      const double factor = static_cast<double>(size_ - firstLineBytes) / static_cast<double>(consumed_ - firstLineBytes) * 1.04;
      const std::uint64_t used = sheet.MemoryBytes() + buffer_.size();
      if (used < memoryLimit_) sheet.ReserveGrowth(factor, static_cast<std::size_t>(std::min<std::uint64_t>(memoryLimit_ - used, SIZE_MAX)));
    }
    if (lines % kCheckEvery == 0) {
      Flush(sheet);
      if (sheet.MemoryBytes() + buffer_.size() > memoryLimit_) return DelimitedStatus::TooLarge;
      if (options_.progress) options_.progress(static_cast<long long>(consumed_), static_cast<long long>(std::max<std::uintmax_t>(size_, consumed_)));
    }
  }
  if (haveSheet) Flush(sheet);
  if (!haveSheet || records == 0 || sheet.Variables() == 0) return DelimitedStatus::NoData;
  if (sheet.MemoryBytes() > memoryLimit_) return DelimitedStatus::TooLarge;
  sheet.SetFileEncoding(windows1252_ ? SheetEncoding::Windows1252 : SheetEncoding::Utf8);
  result = std::move(sheet);
  if (options_.progress) options_.progress(static_cast<long long>(consumed_), static_cast<long long>(consumed_));
  return DelimitedStatus::Ok;
}

void Finish(DelimitedReadResult& result, DelimitedStatus status, long long openQuoteLine, long long fields = 0) {
  result.status = status;
  switch (status) {
    case DelimitedStatus::Ok:
      return;
    case DelimitedStatus::NoData:
      result.title = kNoDataFoundTitle;
      result.message = kNoDataFoundText;
      break;
    case DelimitedStatus::CannotRead:
      result.title = kUnableToOpenTitle;
      result.message = kFileInUseText;
      break;
    case DelimitedStatus::NotText:
      result.title = kImportAbortedTitle;
      result.message = kNotTextFileText;
      break;
    case DelimitedStatus::OpenQuote:
      result.title = kImportAbortedTitle;
      result.message = OpenQuoteText(openQuoteLine);
      break;
    case DelimitedStatus::TooLarge:
      result.title = kImportAbortedTitle;
      result.message = TooLargeText();
      break;
    case DelimitedStatus::TooWide:
      result.title = kImportAbortedTitle;
      result.message = "The first line of this file holds ";
      result.message += fields > kMaxImportVariables ? "more than " + GroupThousands(kMaxImportVariables) : GroupThousands(fields);
      result.message += " fields, more variables than a data sheet can take.  Please check the delimiter.  Nothing was "
                        "imported and the current data were kept.";
      break;
  }
  result.sheet = DataSheet();
}

DelimitedReadResult Import(Source& source, std::uintmax_t size, const DelimitedSettings& settings,
                           const DelimitedReadOptions& options, DelimitedReadResult result) {
  // A UTF-16 text shows itself by its byte-order mark.
  char head[2];
  const std::size_t headBytes = source.Read(head, sizeof head);
  source.Rewind();
  const ByteOrderMark mark = DetectByteOrderMark(std::string_view(head, headBytes));
  std::unique_ptr<Source> utf16;
  Source* input = &source;
  TextStart start = TextStart::Detect;
  if (mark == ByteOrderMark::Utf16LittleEndian || mark == ByteOrderMark::Utf16BigEndian) {
    utf16 = std::make_unique<Utf16Source>(source, mark == ByteOrderMark::Utf16BigEndian);
    input = utf16.get();
    start = TextStart::Utf8;
    size /= 2;  // about the size of its text in UTF-8
  }
  for (;;) {
    Importer importer(*input, size, settings, options, start);
    DelimitedStatus status;
    try {
      status = importer.Run(result.sheet);
    } catch (const std::bad_alloc&) {
      status = DelimitedStatus::TooLarge;
    } catch (const std::length_error&) {
      status = DelimitedStatus::TooLarge;
    }
    if (importer.ReadAgain()) {
      input->Rewind();
      start = TextStart::Windows1252;
      continue;
    }
    Finish(result, status, importer.OpenQuoteLine(), importer.Fields());
    return result;
  }
}

// Opens a regular file for reading and records its size and time.
template <typename Result>
FileHandle OpenForReading(const std::string& path, Result& result) {
  std::error_code ec;
  const fs::path file(path);
  // Only a regular file has an end: devices and pipes are not data.
  if (path.empty() || !fs::is_regular_file(file, ec)) return nullptr;
  FileHandle handle(std::fopen(path.c_str(), "rb"));
  if (!handle) return nullptr;
  const auto size = fs::file_size(file, ec);
  if (!ec) result.fileSize = size;
  const auto written = fs::last_write_time(file, ec);
  if (!ec) {
    result.fileTime = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(written));
  }
  return handle;
}

}  // namespace

DelimitedReadResult ReadDelimitedFile(const std::string& path, const DelimitedSettings& settings,
                                      const DelimitedReadOptions& options) {
  DelimitedReadResult result;
  FileHandle handle = OpenForReading(path, result);
  if (!handle) {
    Finish(result, DelimitedStatus::CannotRead, 0);
    return result;
  }
  FileSource source(handle.get());
  return Import(source, result.fileSize, settings, options, std::move(result));
}

DelimitedReadResult ReadDelimitedText(std::string_view text, const DelimitedSettings& settings,
                                      const DelimitedReadOptions& options) {
  TextSource source(text);
  DelimitedReadResult result;
  result.fileSize = text.size();
  return Import(source, text.size(), settings, options, std::move(result));
}

DelimitedPreview ReadDelimitedPreview(const std::string& path, int lines, std::size_t maxBytes) {
  DelimitedPreview preview;
  FileHandle handle = OpenForReading(path, preview);
  if (!handle) {
    preview.status = DelimitedStatus::CannotRead;
    return preview;
  }
  std::string bytes(maxBytes, '\0');
  const std::size_t got = std::fread(bytes.data(), 1, maxBytes, handle.get());
  if (got < maxBytes && std::ferror(handle.get())) {
    preview.status = DelimitedStatus::CannotRead;
    return preview;
  }
  bytes.resize(got);
  // The text as the import reads it; a character the limit cut in two is left out.
  const bool whole = got < maxBytes;
  std::string decoded;
  std::string_view text = bytes;
  const ByteOrderMark mark = DetectByteOrderMark(text);
  text.remove_prefix(ByteOrderMarkLength(mark));
  if (mark == ByteOrderMark::Utf16LittleEndian || mark == ByteOrderMark::Utf16BigEndian) {
    Utf16Decoder decoder(mark == ByteOrderMark::Utf16BigEndian);
    decoder.Append(decoded, text);
    if (whole) decoder.Finish(decoded);
    text = decoded;
  } else {
    const Utf8Check check = CheckUtf8(text, whole);
    if (check.valid) {
      text.remove_suffix(check.pending);
    } else {
      decoded = Utf8FromWindows1252(text);
      text = decoded;
    }
  }
  if (text.find('\0') != std::string_view::npos) {
    preview.status = DelimitedStatus::NotText;
    return preview;
  }
  const char* p = text.data();
  const char* const end = p + text.size();
  for (int n = 0; n < lines && p < end; ++n) {
    const char* q = p;
    while (q < end && !IsLineEnd(*q)) ++q;
    preview.text.append(p, static_cast<std::size_t>(q - p));
    preview.text += "\r\n";
    p = SkipLineEnd(q, end);
  }
  return preview;
}

DelimitedReadResult SplitPreview(std::string_view preview, const DelimitedSettings& settings, int records) {
  // The records wanted and the names line, each ended by CR LF, LF or CR.
  std::string_view text = preview;
  const char* p = text.data();
  const char* const end = p + text.size();
  for (int n = 0; n < records + (settings.namesInFirstRow ? 1 : 0) && p < end; ++n) {
    while (p < end && !IsLineEnd(*p)) ++p;
    p = SkipLineEnd(p, end);
  }
  text = text.substr(0, static_cast<std::size_t>(p - text.data()));
  DelimitedReadOptions options;
  options.memoryLimit = std::uint64_t{256} << 20;
  for (;;) {
    DelimitedReadResult result = ReadDelimitedText(text, settings, options);
    if (result.status != DelimitedStatus::OpenQuote) return result;
    // Leave out the last line and try again.
    std::size_t cut = text.size();
    while (cut > 0 && IsLineEnd(text[cut - 1])) --cut;
    while (cut > 0 && !IsLineEnd(text[cut - 1])) --cut;
    if (cut == 0) return result;
    text = text.substr(0, cut);
  }
}

bool NamesInFirstRowGuess(std::string_view preview) {
  return preview.empty() || preview.front() < '0' || preview.front() > '9';
}

bool WriteDelimitedTo(const DataSheet& sheet, char delimiter, const std::function<bool(std::string_view)>& fileSink,
                      const DataFileProgress& progress) {
  const DataFileSink sink = EncodingSink(sheet.FileEncoding(), fileSink);
  const int variables = sheet.Variables();
  const long long total = static_cast<long long>(sheet.Records()) + kHeaderRows;
  // A cell is quoted whenever the import would read it otherwise: the delimiter, a
  // quote or a line end would split it; "$", "%" and (in a tab file) "," would be
  // cleaned away; blanks at its ends would be trimmed; a byte-order mark at the
  // start of the file would be dropped. Quoted fields are taken as they stand.
  bool special[256] = {};
  special[static_cast<unsigned char>(delimiter)] = special['"'] = special['\r'] = special['\n'] = true;
  special['$'] = special['%'] = special[','] = true;
  std::string buffer;
  buffer.reserve(kWriteChunk + 4096);
  bool fileStart = true;
  auto put = [&](std::string_view text) {
    bool quote = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    if (fileStart && DetectByteOrderMark(EncodeText(sheet.FileEncoding(), text.substr(0, 8))) != ByteOrderMark::None)
      quote = true;
    fileStart = false;
    for (std::size_t i = 0; i < text.size() && !quote; ++i) quote = special[static_cast<unsigned char>(text[i])];
    if (!quote) {
      buffer.append(text);
      return;
    }
    buffer += '"';
    for (char c : text) {
      if (c == '"') buffer += '"';
      buffer += c;
    }
    buffer += '"';
  };
  for (int j = 1; j <= variables; ++j) {
    if (j > 1) buffer += delimiter;
    put(sheet.Name(j));
  }
  buffer += "\r\n";
  // The records a slice at a time: each column's texts of the slice are read
  // straight through its storage, then the slice is written row by row.
  const std::size_t slice = static_cast<std::size_t>(std::clamp(65536 / std::max(variables, 1), 16, 1024));
  std::vector<std::string_view> texts(slice * static_cast<std::size_t>(std::max(variables, 0)));
  const int records = sheet.Records();
  for (int first = 1; first <= records; first += static_cast<int>(slice)) {
    const auto count = static_cast<std::size_t>(std::min<long long>(static_cast<long long>(slice), records - first + 1LL));
    for (int j = 1; j <= variables; ++j) sheet.RecordTexts(j, first, texts.data() + static_cast<std::size_t>(j - 1) * slice, count);
    for (std::size_t i = 0; i < count; ++i) {
      for (int j = 1; j <= variables; ++j) {
        if (j > 1) buffer += delimiter;
        put(texts[static_cast<std::size_t>(j - 1) * slice + i]);
      }
      buffer += "\r\n";
      if (buffer.size() >= kWriteChunk) {
        if (!sink(buffer)) return false;
        buffer.clear();
      }
    }
    if (progress) progress(RecordRow(first) + static_cast<long long>(count) - 1, total);
  }
  if (!buffer.empty() && !sink(buffer)) return false;
  if (progress) progress(total, total);
  return true;
}

WriteResult ExportDelimitedFile(const DataSheet& sheet, const std::string& path, char delimiter,
                                const DataFileProgress& progress) {
  return WriteFileReplacing(path, [&](const ByteSink& sink) {
    return WriteDelimitedTo(sheet, delimiter, sink, progress);
  });
}

}  // namespace tarvelin
