// The delimited-text import and its entry points for a file and for a text.
#include "core/datasheet/DelimitedImporter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "core/text/NumberFormat.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvelin {
namespace delimited {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{4} << 20;
constexpr long long kCheckEvery = 4096;
constexpr long long kSampleRecords = 1024;
constexpr std::uintmax_t kSampleBytes = std::uintmax_t{1} << 20;

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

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

}  // namespace delimited

namespace {

using delimited::FileHandle;
using delimited::FileSource;
using delimited::Importer;
using delimited::OpenForReading;
using delimited::Source;
using delimited::TextSource;
using delimited::TextStart;
using delimited::Utf16Source;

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

}  // namespace tarvelin
