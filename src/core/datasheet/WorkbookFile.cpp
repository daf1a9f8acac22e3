// Reading .xlsx and .ods workbooks: libzip opens the archive, expat reads the XML
// of the workbook, its shared strings and styles and the chosen sheet, and a table
// builder turns the sheet's rows into the data sheet.
#include "core/datasheet/WorkbookFile.h"

#include <expat.h>
#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <unordered_map>

#include "core/datasheet/SheetEncoding.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;
constexpr int kMaxColumns = 16384;  // the widest sheet either format allows
constexpr long long kMaxRecords = std::numeric_limits<int>::max() - kHeaderRows - 1;
constexpr std::size_t kBatchCells = std::size_t{1} << 17;
// Rows looked at before the table's start is decided.
constexpr std::size_t kLookahead = 100;
constexpr std::size_t kMaxLeadingRows = 1000;

std::string_view Local(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? std::string_view(colon + 1) : std::string_view(name);
}

const char* Attr(const char** attrs, std::string_view local) {
  for (; *attrs; attrs += 2)
    if (Local(attrs[0]) == local) return attrs[1];
  return nullptr;
}

long long WholeAttr(const char* text, long long fallback) {
  if (!text) return fallback;
  long long value = 0;
  const char* end = text + std::strlen(text);
  const auto r = std::from_chars(text, end, value);
  return r.ec == std::errc() ? value : fallback;
}

// ---------------------------------------------------------------------------
// The zip archive

class ZipArchive {
 public:
  explicit ZipArchive(const std::string& path) {
    int error = 0;
    zip_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip_) status_ = (error == ZIP_ER_OPEN || error == ZIP_ER_NOENT || error == ZIP_ER_READ) ? ForeignStatus::CannotRead
                                                                                                 : ForeignStatus::Damaged;
  }
  ~ZipArchive() {
    if (zip_) zip_discard(zip_);
  }
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  ForeignStatus Status() const { return status_; }
  zip_int64_t Find(const std::string& name) const {
    if (!zip_) return -1;
    std::string n = name;
    if (!n.empty() && n[0] == '/') n.erase(0, 1);
    return zip_name_locate(zip_, n.c_str(), ZIP_FL_NOCASE);
  }
  std::uint64_t Size(zip_int64_t index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (!zip_ || zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return 0;
    return st.size;
  }
  // Hands the member's bytes to `sink` in chunks; false when they could not all be
  // read. `sink` returns false to stop early (which is no failure).
  bool Stream(zip_int64_t index, const std::function<bool(const char*, std::size_t)>& sink) const {
    std::vector<char> buffer(kChunk);
    return StreamInto(
        index, [&buffer](std::size_t) { return buffer.data(); },
        [&](std::size_t n) { return sink(buffer.data(), n); });
  }
  // The same with the bytes decompressed straight into room the caller hands out
  // (`room(kChunk)`), then handed over with `take(count)`.
  bool StreamInto(zip_int64_t index, const std::function<char*(std::size_t)>& room,
                  const std::function<bool(std::size_t)>& take) const {
    zip_file_t* file = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
    if (!file) return false;
    bool ok = true;
    for (;;) {
      const zip_int64_t got = zip_fread(file, room(kChunk), kChunk);
      if (got < 0) {
        ok = false;
        take(0);
        break;
      }
      if (!take(static_cast<std::size_t>(got)) || got == 0) break;
    }
    zip_fclose(file);
    return ok;
  }

 private:
  zip_t* zip_ = nullptr;
  ForeignStatus status_ = ForeignStatus::Ok;
};

// ---------------------------------------------------------------------------
// XML through expat

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void Start(std::string_view local, const char** attrs) = 0;
  virtual void End(std::string_view local) = 0;
  virtual void Text(const char*, int) {}
  // Set by a handler to end the reading early.
  bool stop = false;
};

enum class ParseOutcome { Done, Stopped, Broken };

struct ExpatRun {
  XML_Parser parser;
  XmlHandler* handler;
};

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attrs) {
  auto* run = static_cast<ExpatRun*>(data);
  run->handler->Start(Local(name), attrs);
  if (run->handler->stop) XML_StopParser(run->parser, XML_FALSE);
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
  auto* run = static_cast<ExpatRun*>(data);
  run->handler->End(Local(name));
  if (run->handler->stop) XML_StopParser(run->parser, XML_FALSE);
}

void XMLCALL OnText(void* data, const XML_Char* text, int length) {
  auto* run = static_cast<ExpatRun*>(data);
  run->handler->Text(text, length);
  if (run->handler->stop) XML_StopParser(run->parser, XML_FALSE);
}

// Reads a member of the archive with the handler; `progress` gets the bytes read
// against the member's size.
ParseOutcome ParseMember(const ZipArchive& zip, zip_int64_t index, XmlHandler& handler,
                         const DataFileProgress& progress = {}) {
  if (index < 0) return ParseOutcome::Broken;
  std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                                      &XML_ParserFree);
  if (!parser) throw std::bad_alloc();
  ExpatRun run{parser.get(), &handler};
  XML_SetUserData(parser.get(), &run);
  XML_SetElementHandler(parser.get(), OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser.get(), OnText);
  const std::uint64_t total = zip.Size(index);
  std::uint64_t done = 0;
  bool broken = false;
  bool stopped = false;
  const bool read = zip.Stream(index, [&](const char* bytes, std::size_t n) {
    const bool parsed = XML_Parse(parser.get(), bytes, static_cast<int>(n), XML_FALSE) != XML_STATUS_ERROR;
    // A chunk in which the handler found all it wanted counts as read.
    done += n;
    if (progress && total > 0) progress(static_cast<long long>(std::min(done, total)), static_cast<long long>(total));
    if (!parsed) {
      if (XML_GetErrorCode(parser.get()) == XML_ERROR_ABORTED) stopped = true;
      else broken = true;
      return false;
    }
    return true;
  });
  if (stopped || handler.stop) return ParseOutcome::Stopped;
  if (broken || !read) return ParseOutcome::Broken;
  if (XML_Parse(parser.get(), nullptr, 0, XML_TRUE) == XML_STATUS_ERROR)
    return XML_GetErrorCode(parser.get()) == XML_ERROR_ABORTED ? ParseOutcome::Stopped : ParseOutcome::Broken;
  return ParseOutcome::Done;
}

// ---------------------------------------------------------------------------
// Cell texts

// True when a number's text is already its plain text (digits, at most one point
// with no trailing zero after it, no exponent, at most 15 significant digits).
bool PlainNumberText(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  const std::size_t digitsStart = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  const std::size_t whole = i - digitsStart;
  if (whole == 0 || (whole > 1 && s[digitsStart] == '0')) return false;
  std::size_t fraction = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    const std::size_t f = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    fraction = i - f;
    if (fraction == 0 || s[i - 1] == '0') return false;
  }
  if (i != s.size()) return false;
  if (s == "-0") return false;
  // Significant digits: leading zeros of "0.00123" do not count.
  std::size_t significant = whole + fraction;
  if (s[digitsStart] == '0') {
    significant = 0;
    bool started = false;
    for (std::size_t k = digitsStart + 2; k < s.size(); ++k) {
      if (s[k] != '0') started = true;
      if (started) ++significant;
    }
    // Below 1E-4 the plain text takes the exponent form.
    if (s.size() - digitsStart - 2 - significant >= 4) return false;
  }
  return significant <= 15;
}

// The plain text of a number written in a workbook, into `out`.
std::size_t NumberCellText(std::string_view text, char* out) {
  if (text.size() < kNumberTextMax && PlainNumberText(text)) {
    std::memcpy(out, text.data(), text.size());
    return text.size();
  }
  double value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  while (first < last && *first == ' ') ++first;
  if (first < last && *first == '+') ++first;
  const auto r = std::from_chars(first, last, value);
  if (r.ec != std::errc() || !std::isfinite(value)) return 0;
  return NumberTextChars(value, out);
}

// Text as a cell holds it: control characters as blanks, invalid UTF-8 decoded
// as Windows-1252; _xHHHH_ escapes of .xlsx text decoded first.
void AppendCellText(std::string& out, std::string_view text, bool xlsxEscapes) {
  const std::size_t start = out.size();
  if (xlsxEscapes && text.find("_x") != std::string_view::npos) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
        unsigned code = 0;
        const auto r = std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16);
        if (r.ec == std::errc() && r.ptr == text.data() + i + 6) {
          if (code < 0x80) {
            out += static_cast<char>(code);
          } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
          } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
          }
          i += 6;
          continue;
        }
      }
      out += text[i];
    }
  } else {
    out.append(text);
  }
  bool clean = IsValidUtf8(std::string_view(out).substr(start));
  for (std::size_t i = start; i < out.size() && clean; ++i)
    if (static_cast<unsigned char>(out[i]) < 0x20 || out[i] == 0x7F) clean = false;
  if (!clean) {
    const std::string safe = CellSafeText(std::string_view(out).substr(start));
    out.resize(start);
    out += safe;
  }
}

// ---------------------------------------------------------------------------
// The table builder: rows of cells in, the data sheet out.

struct RowCell {
  int column;  // from 0
  std::string_view text;
  bool number;
};

class TableBuilder {
 public:
  TableBuilder(const WorkbookSettings& settings, std::uint64_t memoryLimit)
      : settings_(settings), memoryLimit_(memoryLimit) {}

  // False when reading should stop (a limit, or the records asked for are in).
  bool AddRow(long long fileRow, const std::vector<RowCell>& cells);
  void AddMerge(long long r1, int c1, long long r2, int c2) {
    if (r2 >= r1 && c2 >= c1 && merges_.size() < 100000) merges_.push_back({r1, c1, r2, c2});
  }
  ForeignStatus Finish(DataSheet& sheet, ImportNotes& notes);
  ForeignStatus Failure() const { return failure_; }
  std::size_t HeldBytes() const { return arena_.size() + cells_.size() * sizeof(cells_[0]) + texts_.size() * sizeof(texts_[0]); }
  long long Records() const { return records_; }

 private:
  struct BufferedCell {
    int column;
    std::string text;
    bool number;
  };
  struct BufferedRow {
    long long fileRow;
    std::vector<BufferedCell> cells;
  };
  struct Merge {
    long long r1;
    int c1;
    long long r2;
    int c2;
  };

  bool Start();
  bool AddDataRow(long long fileRow, const std::vector<RowCell>& cells);
  bool Widen(int width);
  bool Flush();
  std::string ColumnName(int column) const { return "V" + std::to_string(column); }
  bool Fail(ForeignStatus status) {
    failure_ = status;
    return false;
  }

  const WorkbookSettings& settings_;
  std::uint64_t memoryLimit_;
  ForeignStatus failure_ = ForeignStatus::Ok;

  std::vector<BufferedRow> buffered_;
  long long wideRow_ = -1;  // index into buffered_ of the first row of two cells or more
  std::size_t bufferedBytes_ = 0;
  bool started_ = false;
  bool done_ = false;

  DataSheet sheet_;
  GridNames names_;
  std::vector<std::string> headerTexts_;
  int origin_ = 0;
  int width_ = 0;
  long long headerFileRow_ = -1;
  long long firstDataRow_ = -1;
  long long records_ = 0;  // stored or in the batch
  std::vector<std::pair<std::uint32_t, std::uint32_t>> cells_;
  std::vector<char> arena_;
  std::size_t arenaUsed_ = 0;
  std::vector<std::string_view> texts_;
  std::size_t batchRows_ = 0;
  std::size_t batchLimit_ = 1;
  std::vector<std::tuple<long long, int, std::string>> leftCells_;  // (record, column, text) left of the origin
  std::vector<Merge> merges_;
};


bool TableBuilder::AddRow(long long fileRow, const std::vector<RowCell>& cells) {
  if (done_ || failure_ != ForeignStatus::Ok) return false;
  bool any = false;
  for (const RowCell& c : cells)
    if (!c.text.empty()) any = true;
  if (!any) return true;
  if (started_) return AddDataRow(fileRow, cells);
  BufferedRow row{fileRow, {}};
  int filled = 0;
  for (const RowCell& c : cells) {
    if (c.text.empty()) continue;
    ++filled;
    row.cells.push_back({c.column, std::string(c.text), c.number});
    bufferedBytes_ += c.text.size() + sizeof(BufferedCell);
  }
  buffered_.push_back(std::move(row));
  if (filled >= 2 && wideRow_ < 0) wideRow_ = static_cast<long long>(buffered_.size()) - 1;
  if (bufferedBytes_ > memoryLimit_) return Fail(ForeignStatus::TooLarge);
  const bool enough = wideRow_ >= 0 ? buffered_.size() >= static_cast<std::size_t>(wideRow_) + kLookahead
                                    : buffered_.size() >= kMaxLeadingRows;
  if (enough) return Start();
  return true;
}

bool TableBuilder::Start() {
  started_ = true;
  if (buffered_.empty()) return true;
  // Leading titles: rows of one text cell before the first row of two cells or more.
  std::size_t start = 0;
  if (wideRow_ > 0) {
    while (start < static_cast<std::size_t>(wideRow_) && buffered_[start].cells.size() == 1 &&
           !buffered_[start].cells[0].number)
      ++start;
  }
  int low = kMaxColumns;
  int high = -1;
  for (std::size_t i = start; i < buffered_.size(); ++i)
    for (const BufferedCell& c : buffered_[i].cells) {
      low = std::min(low, c.column);
      high = std::max(high, c.column);
    }
  origin_ = low;
  width_ = high - low + 1;
  sheet_ = DataSheet(0, width_);
  headerTexts_.assign(static_cast<std::size_t>(width_), std::string());
  std::size_t first = start;
  if (settings_.namesInFirstRow) {
    headerFileRow_ = buffered_[start].fileRow;
    for (const BufferedCell& c : buffered_[start].cells) headerTexts_[static_cast<std::size_t>(c.column - origin_)] = c.text;
    first = start + 1;
  }
  for (int j = 0; j < width_; ++j) {
    const std::string& header = headerTexts_[static_cast<std::size_t>(j)];
    std::string name = settings_.namesInFirstRow ? names_.Add(header, j + 1) : ColumnName(j + 1);
    if (!settings_.namesInFirstRow) names_.Add(name, j + 1);
    if (settings_.namesInFirstRow && !header.empty() && name != header) sheet_.SetCell(j + 1, kLabelRow, header);
    sheet_.SetCell(j + 1, kNameRow, name);
  }
  batchLimit_ = std::max<std::size_t>(1, kBatchCells / static_cast<std::size_t>(std::max(width_, 1)));
  cells_.assign(batchLimit_ * static_cast<std::size_t>(width_), {0, 0});
  texts_.resize(cells_.size());
  arena_.resize(std::max<std::size_t>(cells_.size() * 8, 4096));
  std::vector<BufferedRow> rows = std::move(buffered_);
  buffered_.clear();
  std::vector<RowCell> cells;
  for (std::size_t i = first; i < rows.size(); ++i) {
    cells.clear();
    for (const BufferedCell& c : rows[i].cells) cells.push_back({c.column, c.text, c.number});
    if (!AddDataRow(rows[i].fileRow, cells)) return false;
  }
  return true;
}

bool TableBuilder::Widen(int width) {
  if (!Flush()) return false;
  while (width_ < width) {
    ++width_;
    const std::string name = settings_.namesInFirstRow ? names_.Add("", width_) : ColumnName(width_);
    if (!settings_.namesInFirstRow) names_.Add(name, width_);
    sheet_.AddVariable(name);
    headerTexts_.emplace_back();
  }
  batchLimit_ = std::max<std::size_t>(1, kBatchCells / static_cast<std::size_t>(width_));
  cells_.assign(batchLimit_ * static_cast<std::size_t>(width_), {0, 0});
  texts_.resize(cells_.size());
  return true;
}

bool TableBuilder::AddDataRow(long long fileRow, const std::vector<RowCell>& cells) {
  if (firstDataRow_ < 0) firstDataRow_ = fileRow;
  const long long record = fileRow - firstDataRow_ + 1;
  if (record <= records_) return true;  // rows out of order: the first one stands
  if (settings_.maxRecords > 0 && record > settings_.maxRecords) {
    done_ = true;
    return false;
  }
  if (record > kMaxRecords) return Fail(ForeignStatus::TooLarge);
  int right = width_;
  for (const RowCell& c : cells)
    if (!c.text.empty()) right = std::max(right, c.column - origin_ + 1);
  if (right > width_ && !Widen(right)) return false;
  // Empty rows before this one are empty records.
  if (record > records_ + 1) {
    if (!Flush()) return false;
    sheet_.AddRecords(static_cast<int>(record - records_ - 1));
    records_ = record - 1;
  }
  if (batchRows_ == batchLimit_ && !Flush()) return false;
  const auto width = static_cast<std::size_t>(width_);
  auto* row = cells_.data() + batchRows_ * width;
  std::fill_n(row, width, std::pair<std::uint32_t, std::uint32_t>{0, 0});
  for (const RowCell& c : cells) {
    if (c.text.empty()) continue;
    const int j = c.column - origin_;
    if (j < 0) {
      leftCells_.emplace_back(record, c.column, std::string(c.text));
      continue;
    }
    if (arenaUsed_ + c.text.size() > arena_.size()) {
      if (arenaUsed_ + c.text.size() > std::numeric_limits<std::uint32_t>::max() / 2) return Fail(ForeignStatus::TooLarge);
      arena_.resize(std::max(arena_.size() * 2, arenaUsed_ + c.text.size()));
    }
    std::memcpy(arena_.data() + arenaUsed_, c.text.data(), c.text.size());
    row[j] = {static_cast<std::uint32_t>(arenaUsed_), static_cast<std::uint32_t>(c.text.size())};
    arenaUsed_ += c.text.size();
  }
  ++batchRows_;
  records_ = record;
  return true;
}

bool TableBuilder::Flush() {
  if (batchRows_ == 0) return true;
  const auto width = static_cast<std::size_t>(width_);
  const long long first = records_ - static_cast<long long>(batchRows_) + 1;
  for (std::size_t i = 0; i < batchRows_ * width; ++i)
    texts_[i] = std::string_view(arena_.data() + cells_[i].first, cells_[i].second);
  sheet_.AddRecords(static_cast<int>(batchRows_));
  sheet_.SetRowsCells(RecordRow(static_cast<int>(first)), batchRows_, texts_.data(), width, width);
  batchRows_ = 0;
  arenaUsed_ = 0;
  if (sheet_.MemoryBytes() + HeldBytes() > memoryLimit_) return Fail(ForeignStatus::TooLarge);
  return true;
}

ForeignStatus TableBuilder::Finish(DataSheet& sheet, ImportNotes& notes) {
  if (failure_ != ForeignStatus::Ok) return failure_;
  // Start stops early, with no failure, once the records asked for are in.
  if (!started_) Start();
  if (failure_ != ForeignStatus::Ok) return failure_;
  if (!Flush()) return failure_;
  if (width_ == 0 || records_ == 0) return ForeignStatus::NoData;
  // Cells left of the first column the table's start used: new columns in front.
  if (!leftCells_.empty()) {
    int low = origin_;
    for (const auto& cell : leftCells_) low = std::min(low, std::get<1>(cell));
    DataSheet front(static_cast<int>(records_), origin_ - low);
    for (int j = 1; j <= origin_ - low; ++j) {
      const std::string name = settings_.namesInFirstRow ? names_.Add("", j) : ColumnName(j);
      front.SetCell(j, kNameRow, name);
    }
    std::sort(leftCells_.begin(), leftCells_.end());
    for (const auto& [record, column, text] : leftCells_)
      front.SetCell(column - low + 1, RecordRow(static_cast<int>(record)), text);
    sheet_.InsertVariables(1, std::move(front));
    headerTexts_.insert(headerTexts_.begin(), static_cast<std::size_t>(origin_ - low), std::string());
    origin_ = low;
  }
  // A merged range repeats its value over the cells it covers.
  for (const Merge& m : merges_) {
    const int anchor = m.c1 - origin_ + 1;
    if (anchor < 1 || anchor > sheet_.Variables()) continue;
    if (m.r1 == headerFileRow_) {
      const std::string header = headerTexts_[static_cast<std::size_t>(anchor - 1)];
      if (header.empty()) continue;
      for (int c = m.c1 + 1; c <= m.c2 && c - origin_ < sheet_.Variables(); ++c) {
        const int j = c - origin_ + 1;
        if (!headerTexts_[static_cast<std::size_t>(j - 1)].empty()) continue;
        const std::string name = names_.Add(header, j);
        sheet_.SetCell(j, kNameRow, name);
        sheet_.SetCell(j, kLabelRow, header);
      }
      continue;
    }
    if (firstDataRow_ < 0 || m.r1 < firstDataRow_) continue;
    const long long firstRecord = m.r1 - firstDataRow_ + 1;
    const long long lastRecord = std::min(m.r2 - firstDataRow_ + 1, records_);
    if (firstRecord > records_) continue;
    const std::string value(sheet_.RecordCell(anchor, static_cast<int>(firstRecord)));
    if (value.empty()) continue;
    // A range far larger than any table (a whole column merged) fills what it can
    // within reason.
    if ((lastRecord - firstRecord + 1) * (static_cast<long long>(m.c2) - m.c1 + 1) > 1000000) continue;
    for (long long r = firstRecord; r <= lastRecord; ++r)
      for (int c = m.c1; c <= m.c2 && c - origin_ < sheet_.Variables(); ++c)
        if (r != firstRecord || c != m.c1) sheet_.SetCell(c - origin_ + 1, RecordRow(static_cast<int>(r)), value);
  }
  sheet_.FoldEdits();
  if (settings_.namesInFirstRow) notes.renamed = names_.Renamed();
  sheet_.SetFileEncoding(SheetEncoding::Utf8);
  sheet = std::move(sheet_);
  return ForeignStatus::Ok;
}

// Column and row of a cell reference such as "AB12" (both from 0); false when it is none.
bool CellReference(const char* ref, int& column, long long& row) {
  int c = 0;
  const char* p = ref;
  while (*p >= 'A' && *p <= 'Z') {
    c = c * 26 + (*p - 'A' + 1);
    if (c > kMaxColumns) return false;
    ++p;
  }
  if (p == ref) return false;
  long long r = 0;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') {
    r = r * 10 + (*p - '0');
    if (r > (1LL << 40)) return false;
    ++p;
  }
  if (p == digits || r < 1) return false;
  column = c - 1;
  row = r - 1;
  return true;
}

// ---------------------------------------------------------------------------
// .xlsx

struct XlsxSheet {
  std::string name;
  std::string target;
};

// xl/workbook.xml: the sheets and their relationship ids, and the 1904 date system.
class XlsxWorkbookHandler : public XmlHandler {
 public:
  std::vector<std::pair<std::string, std::string>> sheets;  // (name, relationship id)
  bool date1904 = false;
  void Start(std::string_view local, const char** attrs) override {
    if (local == "sheet") {
      const char* name = Attr(attrs, "name");
      const char* id = Attr(attrs, "id");
      sheets.emplace_back(name ? CellSafeText(name) : std::string(), id ? id : "");
    } else if (local == "workbookPr") {
      const char* d = Attr(attrs, "date1904");
      date1904 = d && (std::strcmp(d, "1") == 0 || std::strcmp(d, "true") == 0);
    }
  }
  void End(std::string_view) override {}
};

// xl/_rels/workbook.xml.rels: where each worksheet's XML is.
class XlsxRelsHandler : public XmlHandler {
 public:
  std::unordered_map<std::string, std::string> worksheets;
  void Start(std::string_view local, const char** attrs) override {
    if (local != "Relationship") return;
    const char* id = Attr(attrs, "Id");
    const char* target = Attr(attrs, "Target");
    const char* type = Attr(attrs, "Type");
    if (id && target && type && std::strstr(type, "/worksheet")) worksheets[id] = target;
  }
  void End(std::string_view) override {}
};

// xl/sharedStrings.xml: every shared text, its runs joined, phonetic hints left out.
class SharedStringsHandler : public XmlHandler {
 public:
  // The table may hold many more strings than the sheet uses (and its XML packs
  // tightly in the archive): past `memoryLimit` bytes the reading stops.
  explicit SharedStringsHandler(std::uint64_t memoryLimit) : memoryLimit_(memoryLimit) {}
  std::string arena;
  std::vector<std::pair<std::size_t, std::size_t>> strings;
  bool tooLarge = false;
  void Start(std::string_view local, const char**) override {
    if (local == "si") {
      inItem_ = true;
      start_ = arena.size();
      raw_.clear();
    } else if (local == "rPh") {
      ++phonetic_;
    } else if (local == "t" && inItem_ && phonetic_ == 0) {
      inText_ = true;
    }
  }
  void End(std::string_view local) override {
    if (local == "si") {
      AppendCellText(arena, raw_, true);
      strings.emplace_back(start_, arena.size() - start_);
      inItem_ = false;
      CheckMemory();
    } else if (local == "rPh") {
      --phonetic_;
    } else if (local == "t") {
      inText_ = false;
    }
  }
  void Text(const char* s, int n) override {
    if (!inText_) return;
    raw_.append(s, static_cast<std::size_t>(n));
    CheckMemory();
  }
  std::string_view At(long long i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= strings.size()) return {};
    return std::string_view(arena).substr(strings[static_cast<std::size_t>(i)].first, strings[static_cast<std::size_t>(i)].second);
  }

 private:
  void CheckMemory() {
    const std::uint64_t held = arena.capacity() + raw_.capacity() + strings.capacity() * sizeof(strings[0]);
    if (held > memoryLimit_) {
      tooLarge = true;
      stop = true;
    }
  }

  std::uint64_t memoryLimit_;
  bool inItem_ = false;
  bool inText_ = false;
  int phonetic_ = 0;
  std::size_t start_ = 0;
  std::string raw_;
};

// What a number format shows: a date, a time, both, or a plain number.
ValueKind ExcelFormatKind(std::string_view code) {
  bool date = false;
  bool time = false;
  bool month = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
    if (c == '"') {
      const std::size_t close = code.find('"', i + 1);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      const std::size_t close = code.find(']', i + 1);
      if (close == std::string_view::npos) break;
      const std::string_view inside = code.substr(i + 1, close - i - 1);
      if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) time = true;
      i = close;
    } else if (c == 'y' || c == 'd') {
      date = true;
    } else if (c == 'h' || c == 's') {
      time = true;
    } else if (c == 'm') {
      month = true;
    } else if (c == ';') {
      break;  // the first section decides
    }
  }
  if (month && !time && !date) date = true;
  if (date && time) return ValueKind::DateTime;
  if (date) return ValueKind::Date;
  if (time) return ValueKind::Time;
  return ValueKind::Number;
}

ValueKind BuiltInFormatKind(long long id) {
  if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
    return ValueKind::Date;
  if (id == 22) return ValueKind::DateTime;
  if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47) || id == 32 || id == 33) return ValueKind::Time;
  return ValueKind::Number;
}

// xl/styles.xml: the kind of value each cell style shows.
class StylesHandler : public XmlHandler {
 public:
  std::vector<ValueKind> kinds;  // by cell style index
  void Start(std::string_view local, const char** attrs) override {
    if (local == "numFmt") {
      const char* id = Attr(attrs, "numFmtId");
      const char* code = Attr(attrs, "formatCode");
      if (id && code) custom_[WholeAttr(id, -1)] = ExcelFormatKind(code);
    } else if (local == "cellXfs") {
      inCellXfs_ = true;
    } else if (local == "xf" && inCellXfs_) {
      const long long id = WholeAttr(Attr(attrs, "numFmtId"), 0);
      const auto it = custom_.find(id);
      kinds.push_back(it != custom_.end() ? it->second : BuiltInFormatKind(id));
    }
  }
  void End(std::string_view local) override {
    if (local == "cellXfs") inCellXfs_ = false;
  }

 private:
  std::unordered_map<long long, ValueKind> custom_;
  bool inCellXfs_ = false;
};

// Days from 1970-01-01 to the start of the workbook date systems.
constexpr long long kExcelEpochDays = -25569;  // 1899-12-30
constexpr long long kExcel1904EpochDays = -24107;  // 1904-01-01

// pugixml takes its memory pages through these while a worksheet is read: pages
// given back are kept for the next chunk of rows rather than returned to the
// system and zeroed again, which would cost more than the parsing. Only pugixml
// uses them, and only on the interface thread; the pool is emptied after each read.
class PagePool {
 public:
  static void* Allocate(std::size_t size) {
    std::vector<void*>& free = Free(size);
    if (!free.empty()) {
      void* block = free.back();
      free.pop_back();
      held_ -= size;
      return static_cast<char*>(block) + kHeader;
    }
    void* block = std::malloc(size + kHeader);
    if (!block) return nullptr;
    *static_cast<std::size_t*>(block) = size;
    return static_cast<char*>(block) + kHeader;
  }
  static void Deallocate(void* p) {
    if (!p) return;
    void* block = static_cast<char*>(p) - kHeader;
    const std::size_t size = *static_cast<std::size_t*>(block);
    if (size <= kLargest && held_ + size <= kMaxHeld) {
      Free(size).push_back(block);
      held_ += size;
      return;
    }
    std::free(block);
  }
  static void Release() {
    for (auto& [size, blocks] : pools_)
      for (void* block : blocks) std::free(block);
    pools_.clear();
    held_ = 0;
  }

 private:
  static constexpr std::size_t kHeader = 16;  // keeps the blocks' alignment
  static constexpr std::size_t kLargest = std::size_t{1} << 20;
  static constexpr std::size_t kMaxHeld = std::size_t{64} << 20;
  static std::vector<void*>& Free(std::size_t size) { return pools_[size]; }
  static inline std::unordered_map<std::size_t, std::vector<void*>> pools_;
  static inline std::size_t held_ = 0;
};

// Turns a worksheet cell's stored value into its cell text.
class XlsxCells {
 public:
  XlsxCells(const SharedStringsHandler& strings, const StylesHandler& styles, bool date1904)
      : strings_(strings), styles_(styles), date1904_(date1904) {}

  void StartRow() {
    rowArena_.clear();
    offsets_.clear();
  }
  // `type` is the cell's t attribute ("s", "inlineStr", "b" ...; null for a number),
  // `style` its s attribute, `value` the text of its <v> (or of its inline string).
  void Store(int column, const char* type, long long style, std::string_view value) {
    if (column < 0 || column >= kMaxColumns) return;
    const std::size_t start = rowArena_.size();
    bool number = false;
    const std::string_view t = type ? std::string_view(type) : std::string_view();
    if (t.empty() || t == "n") {
      NumberCell(column, style, value, start);
      return;
    }
    if (t == "s") {
      long long index = -1;
      std::from_chars(value.data(), value.data() + value.size(), index);
      rowArena_ += strings_.At(index);
    } else if (t == "inlineStr" || t == "str") {
      AppendCellText(rowArena_, value, true);
    } else if (t == "b") {
      rowArena_ += value == "1" || value == "true" ? "1" : "0";
      number = true;
    } else if (t == "e") {
      // An error value: no value.
    } else if (t == "d") {
      // An ISO date written as text: the "T" between day and time becomes a blank.
      AppendCellText(rowArena_, value, false);
      for (std::size_t i = start; i < rowArena_.size(); ++i)
        if (rowArena_[i] == 'T') rowArena_[i] = ' ';
    }
    if (rowArena_.size() > start) offsets_.emplace_back(column, start, rowArena_.size() - start, number);
  }
  // A number, or a date or time where the cell's style shows one.
  void NumberCell(int column, long long style, std::string_view value, std::size_t start) {
    bool number = false;
    if (!value.empty()) {
      const ValueKind kind = style >= 0 && static_cast<std::size_t>(style) < styles_.kinds.size()
                                 ? styles_.kinds[static_cast<std::size_t>(style)]
                                 : ValueKind::Number;
      char buffer[kValueTextMax];
      std::size_t n = 0;
      if (kind != ValueKind::Number) {
        double serial = 0;
        const auto r = std::from_chars(value.data(), value.data() + value.size(), serial);
        if (r.ec == std::errc() && std::isfinite(serial) && std::fabs(serial) < 3e6) {
          long long ms = std::llround(serial * 86400000.0);
          if (kind != ValueKind::Time) {
            // The 1900 system counts a 29 February 1900 that never was.
            if (!date1904_ && serial < 60) ms += 86400000;
            ms += (date1904_ ? kExcel1904EpochDays : kExcelEpochDays) * 86400000LL;
          }
          n = MomentText(ms, kind, buffer);
        }
      }
      if (n == 0) {
        n = NumberCellText(value, buffer);
        number = n > 0;
      }
      rowArena_.append(buffer, n);
    }
    if (rowArena_.size() > start) offsets_.emplace_back(column, start, rowArena_.size() - start, number);
  }

  const std::vector<RowCell>& Row() {
    cells_.clear();
    for (const auto& [column, start, length, number] : offsets_)
      cells_.push_back({column, std::string_view(rowArena_).substr(start, length), number});
    return cells_;
  }

 private:
  const SharedStringsHandler& strings_;
  const StylesHandler& styles_;
  bool date1904_;
  std::string rowArena_;
  std::vector<std::tuple<int, std::size_t, std::size_t, bool>> offsets_;
  std::vector<RowCell> cells_;
};

// A worksheet's XML read a chunk at a time: the bytes up to the last complete row
// (its end tag found in the stream) are parsed by pugixml as a fragment of <row>
// elements, the rest waits for the next chunk. The merged ranges after the rows
// are parsed as one element at the end.
class XlsxSheetReader {
 public:
  XlsxSheetReader(TableBuilder& builder, XlsxCells& cells) : builder_(builder), cells_(cells) {}

  // Takes the next decompressed bytes; false to stop (a limit, a damaged sheet,
  // or the records asked for are in).
  bool Feed(const char* data, std::size_t n) {
    std::memcpy(Space(n), data, n);
    return Commit(n);
  }
  // Room for `n` more bytes at the end of the buffer, to decompress straight into.
  char* Space(std::size_t n) {
    filled_ = buffer_.size();
    buffer_.resize(filled_ + n);
    return buffer_.data() + filled_;
  }
  // The first `n` bytes of that room hold the next bytes of the sheet.
  bool Commit(std::size_t n) {
    buffer_.resize(filled_ + n);
    if (state_ == State::Before && !FindRows()) return Check();
    if (state_ == State::Rows) {
      // Only the new bytes (and a tag's length before them) can hold the end of the rows.
      const std::size_t from = std::min(searched_, buffer_.size());
      const std::size_t dataEnd = buffer_.find(dataEndTag_, from);
      searched_ = buffer_.size() > dataEndTag_.size() ? buffer_.size() - dataEndTag_.size() : 0;
      const std::size_t limit = dataEnd == std::string::npos ? buffer_.size() : dataEnd;
      std::size_t rowsEnd = limit >= rowEndTag_.size() ? buffer_.rfind(rowEndTag_, limit - rowEndTag_.size()) : std::string::npos;
      if (dataEnd != std::string::npos) rowsEnd = dataEnd;
      else if (rowsEnd != std::string::npos) rowsEnd += rowEndTag_.size();
      if (rowsEnd != std::string::npos && rowsEnd > 0) {
        if (!ParseRows(rowsEnd)) return false;
        buffer_.erase(0, rowsEnd);
        searched_ = searched_ > rowsEnd ? searched_ - rowsEnd : 0;
      }
      if (dataEnd != std::string::npos) state_ = State::After;
    }
    return Check();
  }
  // After the last bytes: the merged ranges.
  bool Finish() {
    if (state_ == State::Rows && !buffer_.empty()) return Fail();  // the rows never end
    const std::size_t begin = buffer_.find("<" + prefix_ + "mergeCells");
    const std::size_t close = buffer_.find("</" + prefix_ + "mergeCells>");
    if (begin == std::string::npos || close == std::string::npos || close < begin) return true;
    const std::size_t end = close + ("</" + prefix_ + "mergeCells>").size();
    pugi::xml_document doc;
    if (!doc.load_buffer_inplace(buffer_.data() + begin, end - begin, pugi::parse_fragment)) return Fail();
    for (pugi::xml_node merge : doc.first_child().children()) {
      const char* ref = merge.attribute("ref").value();
      const char* colon = std::strchr(ref, ':');
      if (!colon) continue;
      const std::string a(ref, colon);
      int c1, c2;
      long long r1, r2;
      if (CellReference(a.c_str(), c1, r1) && CellReference(colon + 1, c2, r2)) builder_.AddMerge(r1, c1, r2, c2);
    }
    return true;
  }
  bool Broken() const { return broken_; }

 private:
  enum class State { Before, Rows, After };

  // Finds the start of the rows and the prefix the sheet writes its names with.
  bool FindRows() {
    for (std::size_t at = buffer_.find("sheetData"); at != std::string::npos; at = buffer_.find("sheetData", at + 1)) {
      const std::size_t open = buffer_.rfind('<', at);
      if (open == std::string::npos || buffer_[open + 1] == '/') continue;
      const std::string_view prefix = std::string_view(buffer_).substr(open + 1, at - open - 1);
      if (!prefix.empty() && (prefix.back() != ':' || prefix.find_first_of(" <>/\"'") != std::string_view::npos)) continue;
      const std::size_t close = buffer_.find('>', at);
      if (close == std::string::npos) return false;
      prefix_ = std::string(prefix);
      rowEndTag_ = "</" + prefix_ + "row>";
      dataEndTag_ = "</" + prefix_ + "sheetData>";
      const bool empty = buffer_[close - 1] == '/';
      buffer_.erase(0, close + 1);
      searched_ = 0;
      state_ = empty ? State::After : State::Rows;
      return true;
    }
    return false;
  }

  // A local name: the element's name after the sheet's prefix.
  bool Is(const char* name, const char* local) const {
    if (!prefix_.empty()) {
      if (std::strncmp(name, prefix_.data(), prefix_.size()) != 0) return false;
      name += prefix_.size();
    }
    while (*local && *name == *local) {
      ++name;
      ++local;
    }
    return *name == 0 && *local == 0;
  }

  // The rows are walked with first_child and next_sibling: the iterators cost a
  // call each for every step, and a sheet has tens of millions of nodes.
  bool ParseRows(std::size_t size) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer_inplace(
        buffer_.data(), size, pugi::parse_fragment | pugi::parse_escapes | pugi::parse_cdata | pugi::parse_ws_pcdata_single);
    if (!result) return Fail();
    for (pugi::xml_node row = doc.first_child(); row; row = row.next_sibling()) {
      if (!Is(row.name(), "row")) continue;
      const pugi::xml_attribute r = row.attribute("r");
      row_ = r ? WholeAttr(r.value(), row_ + 2) - 1 : row_ + 1;
      int column = -1;
      cells_.StartRow();
      for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
        if (!Is(c.name(), "c")) continue;
        const char* ref = nullptr;
        const char* type = nullptr;
        long long style = 0;
        for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
          const char* n = a.name();
          if (n[0] == 0 || n[1] != 0) continue;
          if (n[0] == 'r') ref = a.value();
          else if (n[0] == 't') type = a.value();
          else if (n[0] == 's') style = WholeAttr(a.value(), 0);
        }
        long long ignored = 0;
        int at = -1;
        column = ref && CellReference(ref, at, ignored) ? at : column + 1;
        if (type && std::strcmp(type, "inlineStr") == 0) {
          inline_.clear();
          for (pugi::xml_node part = c.first_child(); part; part = part.next_sibling())
            if (Is(part.name(), "is")) AppendTexts(part);
          cells_.Store(column, type, style, inline_);
        } else {
          const char* value = "";
          for (pugi::xml_node v = c.first_child(); v; v = v.next_sibling())
            if (Is(v.name(), "v")) {
              value = v.child_value();
              break;
            }
          cells_.Store(column, type, style, value);
        }
      }
      if (!builder_.AddRow(row_, cells_.Row())) return false;
    }
    return true;
  }

  // The texts of an inline string's runs, without phonetic hints.
  void AppendTexts(pugi::xml_node node) {
    for (pugi::xml_node part = node.first_child(); part; part = part.next_sibling()) {
      if (Is(part.name(), "t")) inline_ += part.child_value();
      else if (Is(part.name(), "r")) AppendTexts(part);
    }
  }

  bool Check() {
    // A row or a tail far beyond any real sheet's is no worksheet.
    if (buffer_.size() > (std::size_t{256} << 20)) return Fail();
    return true;
  }
  bool Fail() {
    broken_ = true;
    return false;
  }

  TableBuilder& builder_;
  XlsxCells& cells_;
  State state_ = State::Before;
  std::string buffer_;
  std::string prefix_;
  std::string rowEndTag_;
  std::string dataEndTag_;
  std::string inline_;
  std::size_t filled_ = 0;    // bytes of the buffer before the room last handed out
  std::size_t searched_ = 0;  // the buffer before this holds no end of the rows
  long long row_ = -1;
  bool broken_ = false;
};

std::string JoinPath(const std::string& base, const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::string path = base + target;
  // "xl/../x" is "x".
  std::size_t up;
  while ((up = path.find("/../")) != std::string::npos) {
    const std::size_t before = path.rfind('/', up == 0 ? 0 : up - 1);
    path.erase(before == std::string::npos ? 0 : before + 1, up + 4 - (before == std::string::npos ? 0 : before + 1));
  }
  return path;
}

ForeignStatus XlsxSheets(const ZipArchive& zip, std::vector<XlsxSheet>& sheets, bool& date1904) {
  XlsxWorkbookHandler workbook;
  if (ParseMember(zip, zip.Find("xl/workbook.xml"), workbook) != ParseOutcome::Done) return ForeignStatus::Damaged;
  XlsxRelsHandler rels;
  if (ParseMember(zip, zip.Find("xl/_rels/workbook.xml.rels"), rels) != ParseOutcome::Done) return ForeignStatus::Damaged;
  for (const auto& [name, id] : workbook.sheets) {
    const auto it = rels.worksheets.find(id);
    if (it == rels.worksheets.end()) continue;  // a chart sheet holds no cells
    sheets.push_back({name, JoinPath("xl/", it->second)});
  }
  date1904 = workbook.date1904;
  return sheets.empty() ? ForeignStatus::NoData : ForeignStatus::Ok;
}

ForeignStatus ReadXlsx(const ZipArchive& zip, int sheetIndex, TableBuilder& builder, std::uint64_t memoryLimit,
                       const DataFileProgress& progress) {
  std::vector<XlsxSheet> sheets;
  bool date1904 = false;
  const ForeignStatus status = XlsxSheets(zip, sheets, date1904);
  if (status != ForeignStatus::Ok) return status;
  if (sheetIndex < 0 || static_cast<std::size_t>(sheetIndex) >= sheets.size()) return ForeignStatus::NoData;
  SharedStringsHandler strings(memoryLimit);
  if (const zip_int64_t index = zip.Find("xl/sharedStrings.xml"); index >= 0)
    if (ParseMember(zip, index, strings) != ParseOutcome::Done)
      return strings.tooLarge ? ForeignStatus::TooLarge : ForeignStatus::Damaged;
  StylesHandler styles;
  if (const zip_int64_t index = zip.Find("xl/styles.xml"); index >= 0)
    if (ParseMember(zip, index, styles) != ParseOutcome::Done) return ForeignStatus::Damaged;
  XlsxCells cells(strings, styles, date1904);
  XlsxSheetReader reader(builder, cells);
  const zip_int64_t index = zip.Find(sheets[static_cast<std::size_t>(sheetIndex)].target);
  if (index < 0) return ForeignStatus::Damaged;
  const std::uint64_t total = zip.Size(index);
  std::uint64_t done = 0;
  bool stopped = false;
  pugi::set_memory_management_functions(PagePool::Allocate, PagePool::Deallocate);
  const bool read = zip.StreamInto(
      index, [&](std::size_t n) { return reader.Space(n); },
      [&](std::size_t n) {
        done += n;
        if (!reader.Commit(n)) {
          stopped = true;
          return false;
        }
        if (progress && total > 0) progress(static_cast<long long>(std::min(done, total)), static_cast<long long>(total));
        return true;
      });
  if (!stopped) reader.Finish();
  PagePool::Release();
  if (builder.Failure() != ForeignStatus::Ok) return builder.Failure();
  if (reader.Broken() || !read) return ForeignStatus::Damaged;
  return ForeignStatus::Ok;
}

// ---------------------------------------------------------------------------
// .ods

// content.xml: the names of the tables, or the rows of one table.
class OdsContentHandler : public XmlHandler {
 public:
  // Lists the names when `builder` is null; otherwise reads table `wanted`.
  OdsContentHandler(TableBuilder* builder, int wanted) : builder_(builder), wanted_(wanted) {}
  std::vector<std::string> names;

  void Start(std::string_view local, const char** attrs) override {
    if (local == "table") {
      ++depth_;
      if (depth_ == 1) {
        ++table_;
        const char* name = Attr(attrs, "name");
        names.push_back(name ? CellSafeText(name) : std::string());
        reading_ = builder_ && table_ == wanted_;
        row_ = -1;
      }
      return;
    }
    if (!reading_ || depth_ != 1) return;
    if (local == "table-row") {
      rowRepeat_ = std::max<long long>(1, WholeAttr(Attr(attrs, "number-rows-repeated"), 1));
      column_ = 0;
      offsets_.clear();
      rowArena_.clear();
    } else if (local == "table-cell" || local == "covered-table-cell") {
      cellRepeat_ = std::max<long long>(1, WholeAttr(Attr(attrs, "number-columns-repeated"), 1));
      text_.clear();
      paragraphs_ = 0;
      value_.clear();
      number_ = false;
      inCell_ = true;
      const char* type = Attr(attrs, "value-type");
      if (local == "covered-table-cell" || !type || std::strcmp(type, "string") == 0) {
        textual_ = local == "table-cell";
      } else {
        textual_ = false;
        const std::string_view t(type);
        if (t == "float" || t == "percentage" || t == "currency") {
          const char* v = Attr(attrs, "value");
          if (v) {
            char buffer[kValueTextMax];
            const std::size_t n = NumberCellText(v, buffer);
            value_.assign(buffer, n);
            number_ = n > 0;
          }
        } else if (t == "date") {
          if (const char* v = Attr(attrs, "date-value")) {
            AppendCellText(value_, v, false);
            for (char& c : value_)
              if (c == 'T') c = ' ';
          }
        } else if (t == "time") {
          if (const char* v = Attr(attrs, "time-value")) value_ = OdsDuration(v);
        } else if (t == "boolean") {
          const char* v = Attr(attrs, "boolean-value");
          value_ = v && std::strcmp(v, "true") == 0 ? "1" : "0";
          number_ = true;
        }
      }
      const long long rows = WholeAttr(Attr(attrs, "number-rows-spanned"), 1);
      const long long columns = WholeAttr(Attr(attrs, "number-columns-spanned"), 1);
      if (local == "table-cell" && (rows > 1 || columns > 1))
        builder_->AddMerge(row_ + 1, column_, row_ + std::min<long long>(rows, 1 << 20),
                           static_cast<int>(std::min<long long>(column_ + columns - 1, kMaxColumns)));
    } else if (inCell_ && local == "annotation") {
      ++annotation_;
    } else if (inCell_ && annotation_ == 0 && textual_) {
      if (local == "p" || local == "h") {
        if (paragraphs_++ > 0) text_ += ' ';
      } else if (local == "s") {
        text_.append(static_cast<std::size_t>(std::clamp<long long>(WholeAttr(Attr(attrs, "c"), 1), 1, 1000)), ' ');
      } else if (local == "tab" || local == "line-break") {
        text_ += ' ';
      }
    }
  }

  void End(std::string_view local) override {
    if (local == "table") {
      if (depth_ == 1 && reading_) {
        reading_ = false;
        stop = true;  // the wanted table is read
      }
      --depth_;
      return;
    }
    if (!reading_ || depth_ != 1) return;
    if (local == "annotation") {
      --annotation_;
    } else if (local == "table-cell" || local == "covered-table-cell") {
      inCell_ = false;
      if (textual_) AppendCellText(value_, text_, false);
      if (!value_.empty()) {
        for (long long k = 0; k < cellRepeat_ && column_ + k < kMaxColumns; ++k) {
          offsets_.emplace_back(static_cast<int>(column_ + k), rowArena_.size(), value_.size(), number_);
          rowArena_ += value_;
        }
      }
      column_ += cellRepeat_;
    } else if (local == "table-row") {
      cells_.clear();
      for (const auto& [column, start, length, number] : offsets_)
        cells_.push_back({column, std::string_view(rowArena_).substr(start, length), number});
      // Repeated empty rows are only a gap; repeated rows with cells are records.
      const long long repeat = cells_.empty() ? 1 : rowRepeat_;
      for (long long k = 0; k < repeat; ++k) {
        ++row_;
        if (!builder_->AddRow(row_, cells_)) {
          stop = true;
          return;
        }
      }
      if (cells_.empty()) row_ += rowRepeat_ - 1;
    }
  }

  void Text(const char* s, int n) override {
    if (inCell_ && textual_ && annotation_ == 0 && paragraphs_ > 0) text_.append(s, static_cast<std::size_t>(n));
  }

 private:
  // "PT13H05M30.5S" as hh:mm:ss.
  static std::string OdsDuration(const char* v) {
    double hours = 0, minutes = 0, seconds = 0, days = 0;
    const char* p = v;
    bool negative = false;
    if (*p == '-') {
      negative = true;
      ++p;
    }
    if (*p++ != 'P') return CellSafeText(v);
    bool inTime = false;
    while (*p) {
      if (*p == 'T') {
        inTime = true;
        ++p;
        continue;
      }
      double number = 0;
      const char* end = p;
      while (*end && ((*end >= '0' && *end <= '9') || *end == '.')) ++end;
      if (std::from_chars(p, end, number).ec != std::errc() || !*end) return CellSafeText(v);
      switch (*end) {
        case 'D': days = number; break;
        case 'H': hours = number; break;
        case 'M': if (inTime) minutes = number; break;
        case 'S': seconds = number; break;
        default: return CellSafeText(v);
      }
      p = end + 1;
    }
    const double ms = ((days * 24 + hours) * 60 + minutes) * 60000 + seconds * 1000;
    char buffer[kValueTextMax];
    return std::string(buffer, MomentText(std::llround(negative ? -ms : ms), ValueKind::Time, buffer));
  }

  TableBuilder* builder_;
  int wanted_;
  int depth_ = 0;
  int table_ = -1;
  bool reading_ = false;
  long long row_ = -1;
  long long rowRepeat_ = 1;
  long long column_ = 0;
  long long cellRepeat_ = 1;
  bool inCell_ = false;
  bool textual_ = false;
  bool number_ = false;
  int annotation_ = 0;
  int paragraphs_ = 0;
  std::string text_;
  std::string value_;
  std::string rowArena_;
  std::vector<std::tuple<int, std::size_t, std::size_t, bool>> offsets_;
  std::vector<RowCell> cells_;
};

ForeignStatus ReadOds(const ZipArchive& zip, int sheetIndex, TableBuilder& builder, const DataFileProgress& progress) {
  OdsContentHandler handler(&builder, sheetIndex);
  const ParseOutcome outcome = ParseMember(zip, zip.Find("content.xml"), handler, progress);
  if (builder.Failure() != ForeignStatus::Ok) return builder.Failure();
  if (outcome == ParseOutcome::Broken) return ForeignStatus::Damaged;
  if (sheetIndex < 0 || static_cast<std::size_t>(sheetIndex) >= handler.names.size()) return ForeignStatus::NoData;
  return ForeignStatus::Ok;
}

}  // namespace

WorkbookSheets ReadWorkbookSheets(const std::string& path, DataFileKind kind) {
  WorkbookSheets result;
  try {
    ZipArchive zip(path);
    result.status = zip.Status();
    if (result.status == ForeignStatus::Ok) {
      if (kind == DataFileKind::Ods) {
        OdsContentHandler handler(nullptr, -1);
        if (ParseMember(zip, zip.Find("content.xml"), handler) != ParseOutcome::Done) result.status = ForeignStatus::Damaged;
        result.names = std::move(handler.names);
      } else {
        std::vector<XlsxSheet> sheets;
        bool date1904 = false;
        result.status = XlsxSheets(zip, sheets, date1904);
        for (XlsxSheet& s : sheets) result.names.push_back(std::move(s.name));
      }
      if (result.status == ForeignStatus::Ok && result.names.empty()) result.status = ForeignStatus::NoData;
    }
  } catch (const std::bad_alloc&) {
    result.status = ForeignStatus::TooLarge;
  }
  if (result.status != ForeignStatus::Ok) {
    result.names.clear();
    result.message = ForeignMessage(result.status, KindName(kind));
  }
  return result;
}

ForeignReadResult ReadWorkbookFile(const std::string& path, DataFileKind kind, const WorkbookSettings& settings,
                                   const ForeignReadOptions& options) {
  ForeignReadResult result;
  result.title = std::string(kOpenFailedTitle);
  if (!RecordFileFacts(path, result)) {
    result.status = ForeignStatus::CannotRead;
    result.message = ForeignMessage(result.status, KindName(kind));
    return result;
  }
  ForeignStatus status;
  try {
    ZipArchive zip(path);
    status = zip.Status();
    if (status == ForeignStatus::Ok) {
      const std::uint64_t memoryLimit = ForeignMemoryLimit(options);
      TableBuilder builder(settings, memoryLimit);
      status = kind == DataFileKind::Ods ? ReadOds(zip, settings.sheet, builder, options.progress)
                                         : ReadXlsx(zip, settings.sheet, builder, memoryLimit, options.progress);
      if (status == ForeignStatus::Ok) status = builder.Finish(result.sheet, result.notes);
    }
  } catch (const std::bad_alloc&) {
    status = ForeignStatus::TooLarge;
  } catch (const std::length_error&) {
    status = ForeignStatus::TooLarge;
  }
  result.status = status;
  if (status != ForeignStatus::Ok) {
    result.sheet = DataSheet();
    result.notes = {};
    result.message = ForeignMessage(status, KindName(kind));
    return result;
  }
  result.title.clear();
  return result;
}

WorkbookPreview ReadWorkbookPreview(const std::string& path, DataFileKind kind, int sheet, int rows) {
  WorkbookPreview preview;
  WorkbookSettings settings;
  settings.sheet = sheet;
  settings.namesInFirstRow = false;
  settings.maxRecords = std::max(rows, 1);
  ForeignReadResult read = ReadWorkbookFile(path, kind, settings);
  preview.status = read.status;
  preview.message = read.message;
  if (read.status != ForeignStatus::Ok) return preview;
  const DataSheet& s = read.sheet;
  for (int r = 1; r <= s.Records(); ++r) {
    std::vector<std::string> row;
    for (int j = 1; j <= s.Variables(); ++j) row.emplace_back(s.RecordCell(j, r));
    preview.rows.push_back(std::move(row));
  }
  preview.namesGuess = WorkbookNamesGuess(preview.rows);
  return preview;
}

namespace {

// A cell that holds a value rather than a word: a number, or a date or time as ISO text.
bool ValueLike(const std::string& cell) {
  if (IsNumeric(cell)) return true;
  return !cell.empty() && cell[0] >= '0' && cell[0] <= '9' && cell.find_first_of("-:") != std::string::npos &&
         cell.find_first_not_of("0123456789-:. Q") == std::string::npos;
}

}  // namespace

bool WorkbookNamesGuess(const std::vector<std::vector<std::string>>& rows) {
  if (rows.size() < 2) return false;
  const std::vector<std::string>& first = rows[0];
  // Columns of values under a word speak for names; under a value, against them.
  int forNames = 0;
  int against = 0;
  for (std::size_t j = 0; j < first.size(); ++j) {
    if (first[j].empty()) continue;
    int values = 0;
    int filled = 0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
      if (j >= rows[r].size() || rows[r][j].empty()) continue;
      ++filled;
      if (ValueLike(rows[r][j])) ++values;
    }
    if (filled == 0 || values * 2 <= filled) continue;
    if (ValueLike(first[j])) ++against;
    else ++forNames;
  }
  return forNames > against;
}

std::string WorkbookPreviewText(const WorkbookPreview& preview) {
  std::string text;
  for (const auto& row : preview.rows) {
    for (std::size_t j = 0; j < row.size(); ++j) {
      if (j > 0) text += '\t';
      text += row[j];
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace tarvelin
