// Reading and writing the Gridwell data file.
#include "core/datasheet/DataFile.h"

#include <algorithm>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include <unistd.h>

#include "core/datasheet/FileFacts.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kReadChunk = std::size_t{4} << 20;
constexpr std::size_t kWriteChunk = std::size_t{1} << 20;
constexpr long long kProgressEvery = 4096;
constexpr char kSeparator = '\x01';
// What the program keeps for each declared variable besides its cells: the sheet's
// pointer, the variable list's entry and the items of the lists that show it.
constexpr std::uint64_t kVariableCostBytes = 256;
// Declared records beyond the file's last line that are still taken as empty.
constexpr long long kMaxMissingRecords = 1000000;

const char* const kCannotReadText =
    "The file could not be opened.  Please make sure it exists and that you are allowed to read it.";
const char* const kNotADataFileText =
    "This file is not a Gridwell data file.  Its first line must begin with the number of records "
    "and the number of variables (for example: 100 10 Morvane data).  The current data were kept.";

std::string TooLargeText(double records, double variables) {
  auto count = [](double x) {
    return x < 9e18 ? GroupThousands(static_cast<long long>(x)) : NumberText(x);
  };
  std::string text = "This data file declares ";
  text += count(records);
  text += " records and ";
  text += count(variables);
  text += " variables, more than this computer's memory can hold.  The file was not opened and "
          "the current data were kept.";
  return text;
}

std::string TooFewRecordsText(long long declared, long long held) {
  std::string text = "This data file declares ";
  text += GroupThousands(declared);
  text += " records but holds only ";
  text += GroupThousands(held);
  text += ".  The file is damaged; it was not opened and the current data were kept.";
  return text;
}

// Reads a file line by line in large chunks. CR LF, LF and a lone CR end a line;
// the last line may lack an ending. A read error ends the file there.
class LineReader {
 public:
  LineReader(std::FILE* file, std::size_t maxLine)
      : file_(file), buffer_(std::min(kReadChunk, std::max(maxLine, std::size_t{1} << 16))), maxLine_(maxLine) {}

  std::size_t BufferBytes() const { return buffer_.capacity(); }
  // True when a line was longer than the limit; reading stopped there.
  bool TooLong() const { return tooLong_; }

  // Back to the start of the file.
  void Restart() {
    std::rewind(file_);
    pos_ = end_ = 0;
    eof_ = tooLong_ = false;
  }

  // The next line without its ending, valid until the next call; false at the end.
  bool Next(std::string_view& line) {
    for (;;) {
      if (pos_ < end_) {
        const char* base = buffer_.data();
        const char* start = base + pos_;
        const std::size_t avail = end_ - pos_;
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', avail));
        const std::size_t segment = lf ? static_cast<std::size_t>(lf - start) : avail;
        const auto* cr = static_cast<const char*>(std::memchr(start, '\r', segment));
        if (cr) {
          // A CR as the buffer's last byte may be the first half of CR LF.
          if (cr + 1 != base + end_ || eof_) {
            const auto length = static_cast<std::size_t>(cr - start);
            line = std::string_view(start, length);
            pos_ += length + 1;
            if (pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
            return true;
          }
        } else if (lf) {
          line = std::string_view(start, segment);
          pos_ += segment + 1;
          return true;
        } else if (eof_) {
          line = std::string_view(start, avail);
          pos_ = end_;
          return true;
        }
      } else if (eof_) {
        return false;
      }
      Fill();
    }
  }

 private:
  void Fill() {
    if (pos_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
      end_ -= pos_;
      pos_ = 0;
    }
    if (end_ == buffer_.size()) {
      // A line longer than the buffer.
      if (buffer_.size() >= maxLine_) {
        tooLong_ = true;
        eof_ = true;
        end_ = pos_;
        return;
      }
      buffer_.resize(std::min(buffer_.size() * 2, std::max(maxLine_, buffer_.size() + 1)));
    }
    const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    end_ += got;
    if (got == 0) eof_ = true;
  }

  std::FILE* file_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  std::size_t maxLine_;
  bool tooLong_ = false;
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// A declared count as a whole number, or -1 when it is not a usable count.
long long WholeCount(double x) {
  if (std::isnan(x) || x < 0) return -1;
  if (x > 9e18) return std::numeric_limits<long long>::max();
  return RoundHalfEven(x);
}

// Memory a read may take, counted before it is taken. Every cell is charged an
// upper bound of what storing it can allocate (its text and offsets twice over, for
// the growth of the buffers, and a new column's fixed cost the first time), so the
// charge never falls behind the truth; when the charges reach the limit the real
// size is measured, and the read stops if that is over the limit too.
class MemoryBudget {
 public:
  MemoryBudget(const DataSheet& sheet, const LineReader& reader, std::uint64_t limit)
      : sheet_(sheet), reader_(reader), limit_(limit) {
    Measure();
  }
  // False when the cell would take the sheet past the limit.
  bool Charge(int variable, std::size_t textBytes) {
    charged_ += 2 * textBytes + 48;
    if (!sheet_.VariableStored(variable)) charged_ += kNewColumnCharge;
    return charged_ <= limit_ || Measure();
  }
  bool Measure() {
    charged_ = sheet_.MemoryBytes() + reader_.BufferBytes();
    return charged_ <= limit_;
  }

 private:
  static constexpr std::size_t kNewColumnCharge = 512;
  const DataSheet& sheet_;
  const LineReader& reader_;
  std::uint64_t limit_;
  std::uint64_t charged_ = 0;
};

// Splits a line at the separators into cells 1..V of `row`; false when memory ran out.
bool StoreLine(std::string_view line, int row, DataSheet& sheet, MemoryBudget& budget) {
  const int variables = sheet.Variables();
  const char* p = line.data();
  const char* const end = p + line.size();
  for (int j = 1; j <= variables; ++j) {
    const auto* sep = static_cast<const char*>(std::memchr(p, kSeparator, static_cast<std::size_t>(end - p)));
    const char* cellEnd = sep ? sep : end;
    if (cellEnd > p) {
      const auto length = static_cast<std::size_t>(cellEnd - p);
      if (!budget.Charge(j, length)) return false;
      sheet.SetCell(j, row, std::string_view(p, length));
    }
    if (!sep) break;
    p = sep + 1;
  }
  return true;
}

// The file's lines as UTF-8. A file counts as UTF-8 until a line shows that it is
// not; from then on it is Windows-1252, and each line that holds more than ASCII is
// decoded. The lines read before were either plain ASCII, which both read alike, or
// the file must be read again from the start.
class LineDecoder {
 public:
  explicit LineDecoder(bool windows1252) : windows1252_(windows1252) {}
  // Turns the line into its UTF-8 text; false when the file must be read again.
  bool Decode(std::string_view& line) {
    const Utf8Check check = CheckUtf8(line);
    if (check.ascii) return true;
    if (!windows1252_) {
      if (check.valid) {
        sawUtf8_ = true;
        return true;
      }
      if (sawUtf8_) {
        readAgain_ = true;
        return false;
      }
      windows1252_ = true;
    }
    decoded_.clear();
    AppendUtf8FromWindows1252(decoded_, line);
    line = decoded_;
    return true;
  }
  bool Windows1252() const { return windows1252_; }
  bool ReadAgain() const { return readAgain_; }

 private:
  bool windows1252_;
  bool sawUtf8_ = false;  // a line held UTF-8 beyond ASCII
  bool readAgain_ = false;
  std::string decoded_;
};

std::string_view WithoutByteOrderMark(std::string_view line) {
  if (DetectByteOrderMark(line) == ByteOrderMark::Utf8) line.remove_prefix(ByteOrderMarkLength(ByteOrderMark::Utf8));
  return line;
}

// Reads lines 1.. into the sheet; returns the number of the last line read.
long long ReadLines(LineReader& reader, LineDecoder& decoder, DataSheet& sheet, long long lastRow,
                    const DataFileReadOptions& options, MemoryBudget& budget, bool& tooLarge) {
  std::string_view line;
  long long n = 1;
  for (; n <= lastRow && reader.Next(line); ++n) {
    if (!decoder.Decode(line)) return n;
    if (!StoreLine(line, static_cast<int>(n), sheet, budget)) {
      tooLarge = true;
      return n;
    }
    if (options.progress && n % kProgressEvery == 0) options.progress(n, lastRow + 1);
  }
  return n - 1;
}

}  // namespace

HeaderCounts ReadHeaderCounts(std::string_view firstLine) {
  HeaderCounts counts;
  const std::size_t first = firstLine.find(' ');
  counts.records = LeadingNumber(firstLine.substr(0, first));
  if (first != std::string_view::npos) {
    const std::size_t second = firstLine.find(' ', first + 1);
    if (second != std::string_view::npos) {
      counts.variablesGiven = true;
      counts.variables = LeadingNumber(firstLine.substr(first + 1, second - first - 1));
    }
  }
  return counts;
}

std::string HeaderLineText(long long records, long long variables) {
  std::string text = std::to_string(records);
  text += ' ';
  text += std::to_string(variables);
  text += " Morvane data";
  return text;
}

std::uint64_t PhysicalMemoryBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kb = 0;
  std::string unit;
  while (meminfo >> key >> kb >> unit)
    if (key == "MemTotal:") return kb * 1024;
  return std::uint64_t{4} << 30;
}

DataFileReadResult ReadDataFile(const std::string& path, const DataFileReadOptions& options) {
  DataFileReadResult result;
  std::error_code ec;
  const fs::path file(path);
  // Only a regular file has an end: devices and pipes are not data files.
  if (path.empty() || !fs::is_regular_file(file, ec)) {
    result.status = DataFileStatus::CannotRead;
    result.message = kCannotReadText;
    return result;
  }
  std::unique_ptr<std::FILE, FileCloser> handle(std::fopen(path.c_str(), "rb"));
  if (!handle) {
    result.status = DataFileStatus::CannotRead;
    result.message = kCannotReadText;
    return result;
  }
  RecordSizeAndTime(file, result);

  const std::uint64_t memoryLimit =
      options.memoryLimit ? options.memoryLimit : PhysicalMemoryBytes() / 4 * 3;
  // One line may take at most a quarter of the memory a read may use.
  LineReader reader(handle.get(), static_cast<std::size_t>(std::min<std::uint64_t>(memoryLimit / 4, SIZE_MAX / 2)));
  std::string_view firstLine;
  if (!reader.Next(firstLine)) firstLine = {};
  if (reader.TooLong()) {
    result.status = DataFileStatus::TooLarge;
    result.message = TooLargeText(0, 0);
    return result;
  }
  firstLine = WithoutByteOrderMark(firstLine);
  const HeaderCounts counts = ReadHeaderCounts(firstLine);
  const double declaredVariables = counts.variablesGiven ? counts.variables : options.currentVariables;
  const long long records = WholeCount(counts.records);
  const long long variables = WholeCount(declaredVariables);
  if (records < 1 || variables < 1) {
    result.status = DataFileStatus::NotADataFile;
    result.message = kNotADataFileText;
    return result;
  }
  const long long maxCount = std::numeric_limits<int>::max() - kHeaderRows;
  if (records > maxCount || variables > maxCount ||
      static_cast<std::uint64_t>(variables) > memoryLimit / kVariableCostBytes) {
    result.status = DataFileStatus::TooLarge;
    result.message = TooLargeText(counts.records, declaredVariables);
    return result;
  }

  bool tooLarge = false;
  bool tooFewLines = false;
  long long lastLine = 0;
  // A file whose text turns out not to be UTF-8 after lines that held other
  // characters is read once more from the start, as Windows-1252.
  for (bool windows1252 = false, again = true; again;) {
    again = false;
    try {
      if (windows1252) {
        reader.Restart();
        reader.Next(firstLine);
        firstLine = WithoutByteOrderMark(firstLine);
      }
      DataSheet sheet(static_cast<int>(records), static_cast<int>(variables));
      MemoryBudget budget(sheet, reader, memoryLimit);
      // A full line holds V - 1 separators and its ending, so the file can fill about
      // size / (V + 1) rows; each column's text is about what is left of the file
      // without them, over V. Rows the file lacks take nothing. The room is made ahead only when it stays in proportion
      // to the file, so a short file that declares many variables costs nothing.
      const auto v = static_cast<std::uintmax_t>(variables);
      const auto reserveRows = static_cast<std::size_t>(
          std::min<std::uintmax_t>(records + kHeaderRows, result.fileSize / (v + 1) + kHeaderRows));
      const std::uintmax_t separators = std::min<std::uintmax_t>(result.fileSize, static_cast<std::uintmax_t>(reserveRows) * (v + 1));
      const auto reserveBytes = static_cast<std::size_t>((result.fileSize - separators) / v + 64);
      const std::uint64_t reserveTotal = static_cast<std::uint64_t>(v) * DataSheet::ReserveBytes(reserveRows, reserveBytes);
      if (reserveTotal / 4 <= result.fileSize && reserveTotal + sheet.MemoryBytes() <= memoryLimit / 2)
        sheet.Reserve(reserveRows, reserveBytes);
      // Line 0's parts fill row 0 like every other line.
      LineDecoder decoder(windows1252);
      std::string_view first = firstLine;
      decoder.Decode(first);
      if (!StoreLine(first, 0, sheet, budget)) tooLarge = true;
      if (!tooLarge) lastLine = ReadLines(reader, decoder, sheet, records + kNameRow, options, budget, tooLarge);
      if (decoder.ReadAgain()) {
        windows1252 = again = true;
        continue;
      }
      if (!tooLarge && (reader.TooLong() || !budget.Measure())) tooLarge = true;
      // Rows a file lacks cost nothing, but a file that declares far more records than
      // it holds is damaged: saving it would write them all.
      if (!tooLarge && records - std::max(lastLine - kNameRow, 0LL) > kMaxMissingRecords) tooFewLines = true;
      sheet.SetFileEncoding(decoder.Windows1252() ? SheetEncoding::Windows1252 : SheetEncoding::Utf8);
      if (!tooLarge && !tooFewLines) result.sheet = std::move(sheet);
    } catch (const std::bad_alloc&) {
      tooLarge = true;
    } catch (const std::length_error&) {
      tooLarge = true;
    }
  }
  if (tooLarge) {
    result.sheet = DataSheet();
    result.status = DataFileStatus::TooLarge;
    result.message = TooLargeText(counts.records, declaredVariables);
    return result;
  }
  if (tooFewLines) {
    result.status = DataFileStatus::TooFewRecords;
    result.message = TooFewRecordsText(records, std::max(lastLine - kNameRow, 0LL));
    return result;
  }
  if (options.progress) options.progress(records + kHeaderRows, records + kHeaderRows);
  return result;
}

DataFileSink EncodingSink(SheetEncoding encoding, DataFileSink sink) {
  if (encoding == SheetEncoding::Utf8) return sink;
  return [encoding, sink = std::move(sink)](std::string_view chunk) {
    if (CheckUtf8(chunk).ascii) return sink(chunk);
    return sink(EncodeText(encoding, chunk));
  };
}

std::string UnwritableCharacter(const DataSheet& sheet, SheetEncoding encoding) {
  if (encoding == SheetEncoding::Utf8) return {};
  std::string found;
  for (int j = 1; j <= sheet.Variables() && found.empty(); ++j) {
    if (!sheet.VariableStored(j)) continue;
    for (int row = 0; row < kHeaderRows && found.empty(); ++row) found = FirstCharacterOutsideWindows1252(sheet.Cell(j, row));
    if (!found.empty()) break;
    sheet.ForEachRecordText(j, [&found](int, std::string_view text) {
      if (found.empty()) found = FirstCharacterOutsideWindows1252(text);
    });
  }
  return found;
}

std::string SaveAsUtf8Text(std::string_view character) {
  std::string text = "These data were read from a file in the Windows-1252 encoding, which cannot hold some of the "
                     "characters they now contain (such as \"";
  text += character;
  text += "\").  Write the file as UTF-8 instead?  Cancel writes nothing.";
  return text;
}

bool WriteDataFileTo(DataSheet& sheet, const std::function<bool(std::string_view)>& fileSink,
                     const DataFileProgress& progress) {
  const DataFileSink sink = EncodingSink(sheet.FileEncoding(), fileSink);
  const int variables = sheet.Variables();
  const long long rows = static_cast<long long>(sheet.Records()) + kHeaderRows;
  const std::string header = HeaderLineText(sheet.Records(), variables);
  sheet.SetCell(1, kFileHeaderRow, header);
  sheet.SetCell(2, kFileHeaderRow, "");

  std::string buffer;
  buffer.reserve(kWriteChunk + 4096);
  for (long long n = 0; n < rows; ++n) {
    const int row = static_cast<int>(n);
    if (variables == 0 && row == 0) buffer += header;
    for (int j = 1; j <= variables; ++j) {
      if (j > 1) buffer += kSeparator;
      const std::string_view text = sheet.Cell(j, row);
      bool plain = true;
      for (char c : text) {
        if (c == '\r' || c == '\n' || c == kSeparator) {
          plain = false;
          break;
        }
      }
      if (plain) {
        buffer.append(text);
      } else {
        for (char c : text) buffer += (c == '\r' || c == '\n' || c == kSeparator) ? ' ' : c;
      }
    }
    buffer += "\r\n";
    if (buffer.size() >= kWriteChunk) {
      if (!sink(buffer)) return false;
      buffer.clear();
    }
    if (progress && n % kProgressEvery == 0) progress(n, rows);
  }
  if (!buffer.empty() && !sink(buffer)) return false;
  if (progress) progress(rows, rows);
  return true;
}

DataFileStatus SaveDataFile(DataSheet& sheet, const std::string& path, const DataFileProgress& progress,
                            WriteResult* outcome) {
  sheet.CountBlankRecords();
  const WriteResult result =
      WriteFileReplacing(path, [&sheet, &progress](const ByteSink& sink) { return WriteDataFileTo(sheet, sink, progress); });
  if (outcome) *outcome = result;
  return result ? DataFileStatus::Ok : DataFileStatus::CannotWrite;
}

}  // namespace tarvelin
