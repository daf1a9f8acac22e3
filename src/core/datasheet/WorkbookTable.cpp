// The workbook table builder and the cell texts it is given.
#include "core/datasheet/WorkbookTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/datasheet/SheetEncoding.h"
#include "core/text/NumberFormat.h"

namespace tarvelin::workbook {

namespace {

// This keeps header rows plus records within an int row number.
constexpr long long kMaxRecords = std::numeric_limits<int>::max() - kHeaderRows - 1;
// 131,072 cells per batch. The batch holds this many cells divided by the width in rows; for
// example, a width of 100 gives 1310 rows.
constexpr std::size_t kBatchCells = std::size_t{1} << 17;
// Rows looked at before the table's start is decided.
constexpr std::size_t kLookahead = 100;
// With no row of two cells, 1000 non-empty rows are buffered before the start is decided.
constexpr std::size_t kMaxLeadingRows = 1000;

// True when a number's text is already its plain text (digits, at most one point
// with no trailing zero after it, no exponent, at most 15 significant digits).
bool PlainNumberText(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  const std::size_t digitsStart = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  const std::size_t whole = i - digitsStart;
  // A whole part with a leading zero, such as "007", is not plain, and neither is an empty one.
  if (whole == 0 || (whole > 1 && s[digitsStart] == '0')) return false;
  std::size_t fraction = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    const std::size_t f = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    fraction = i - f;
    // "1." and "1.50" are not plain.
    if (fraction == 0 || s[i - 1] == '0') return false;
  }
  if (i != s.size()) return false;
  if (s == "-0") return false;
  // Significant digits: leading zeros of "0.00123" do not count.
  std::size_t significant = whole + fraction;
  // For values below 1, the digits counted start after "0.", and zeros before the first nonzero
  // digit are not counted.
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

}  // namespace

std::size_t NumberCellText(std::string_view text, char* out) {
  // Plain text shorter than kNumberTextMax is copied as it is. Anything else is parsed, after
  // leading spaces and one '+', and then written out again by NumberTextChars.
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
  // Text that does not parse, is infinite or is NaN gives 0, which callers read as no number.
  if (r.ec != std::errc() || !std::isfinite(value)) return 0;
  return NumberTextChars(value, out);
}

// Text as a cell holds it: control characters as blanks, invalid UTF-8 decoded
// as Windows-1252; _xHHHH_ escapes of .xlsx text decoded first.
void AppendCellText(std::string& out, std::string_view text, bool xlsxEscapes) {
  // start marks where the appended part begins, so only that part is checked and replaced.
  const std::size_t start = out.size();
  if (xlsxEscapes && text.find("_x") != std::string_view::npos) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      // "_x0041_" gives 'A'. "_x00E9_" gives the two bytes C3 A9, and codes from 0x800 up take
      // three bytes.
      if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
        unsigned code = 0;
        const auto r = std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16);
        // Exactly four hex digits must be read; otherwise the underscore is copied as it stands.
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
  // Appended text that is valid UTF-8 with no control bytes stays. Otherwise only that part is
  // rewritten by CellSafeText.
  bool clean = IsValidUtf8(std::string_view(out).substr(start));
  for (std::size_t i = start; i < out.size() && clean; ++i)
    if (static_cast<unsigned char>(out[i]) < 0x20 || out[i] == 0x7F) clean = false;
  if (!clean) {
    const std::string safe = CellSafeText(std::string_view(out).substr(start));
    out.resize(start);
    out += safe;
  }
}

bool TableBuilder::AddRow(long long fileRow, const std::vector<RowCell>& cells) {
  // After done_ or a failure, every row is refused.
  if (done_ || failure_ != ForeignStatus::Ok) return false;
  bool any = false;
  for (const RowCell& c : cells)
    if (!c.text.empty()) any = true;
  // Rows with no text are skipped and do not count toward the lookahead.
  if (!any) return true;
  if (started_) return AddDataRow(fileRow, cells);
  // Before the start the texts are copied, since the views in `cells` may point into the caller's
  // buffers, which are reused for the next row.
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
  // If the first row of two cells is at buffered index 3, the start comes when 103 rows are
  // buffered.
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
    // Only single text cells before the first wide row are skipped. A single number cell ends the
    // skip, and without a wide row nothing is skipped.
    while (start < static_cast<std::size_t>(wideRow_) && buffered_[start].cells.size() == 1 &&
           !buffered_[start].cells[0].number)
      ++start;
  }
  // origin_ is the leftmost column used from the start on, so leading empty columns drop out; the
  // width reaches to the rightmost column used.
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
    // With names in the first row, names_.Add turns the header into a name, and a changed name
    // keeps the header as its label. Without them, V1, V2 and so on are also registered with
    // names_.
    std::string name = settings_.namesInFirstRow ? names_.Add(header, j + 1) : ColumnName(j + 1);
    if (!settings_.namesInFirstRow) names_.Add(name, j + 1);
    if (settings_.namesInFirstRow && !header.empty() && name != header) sheet_.SetCell(j + 1, kLabelRow, header);
    sheet_.SetCell(j + 1, kNameRow, name);
  }
  // A batch holds about kBatchCells slots. The arena starts at 8 bytes per slot, and never below
  // 4096.
  batchLimit_ = std::max<std::size_t>(1, kBatchCells / static_cast<std::size_t>(std::max(width_, 1)));
  cells_.assign(batchLimit_ * static_cast<std::size_t>(width_), {0, 0});
  texts_.resize(cells_.size());
  arena_.resize(std::max<std::size_t>(cells_.size() * 8, 4096));
  std::vector<BufferedRow> rows = std::move(buffered_);
  buffered_.clear();
  std::vector<RowCell> cells;
  // The buffered rows, after the names row, are replayed with their own file rows, so gaps between
  // them still become empty records.
  for (std::size_t i = first; i < rows.size(); ++i) {
    cells.clear();
    for (const BufferedCell& c : rows[i].cells) cells.push_back({c.column, c.text, c.number});
    if (!AddDataRow(rows[i].fileRow, cells)) return false;
  }
  return true;
}

bool TableBuilder::Widen(int width) {
  // Widen flushes first, because cells_ lays out each row at the old width.
  if (!Flush()) return false;
  while (width_ < width) {
    ++width_;
    const std::string name = settings_.namesInFirstRow ? names_.Add("", width_) : ColumnName(width_);
    if (!settings_.namesInFirstRow) names_.Add(name, width_);
    sheet_.AddVariable(name);
    headerTexts_.emplace_back();
  }
  // The batch size is recomputed for the new width; for example, a width of 200 gives 655 rows.
  batchLimit_ = std::max<std::size_t>(1, kBatchCells / static_cast<std::size_t>(width_));
  cells_.assign(batchLimit_ * static_cast<std::size_t>(width_), {0, 0});
  texts_.resize(cells_.size());
  return true;
}

bool TableBuilder::AddDataRow(long long fileRow, const std::vector<RowCell>& cells) {
  // The first data row fixes record 1, and each later record is counted by its distance in file
  // rows from it.
  if (firstDataRow_ < 0) firstDataRow_ = fileRow;
  const long long record = fileRow - firstDataRow_ + 1;
  if (record <= records_) return true;  // rows out of order: the first one stands
  // Reaching maxRecords sets done_ and stops the reading without any failure.
  if (settings_.maxRecords > 0 && record > settings_.maxRecords) {
    done_ = true;
    return false;
  }
  if (record > kMaxRecords) return Fail(ForeignStatus::TooLarge);
  int right = width_;
  for (const RowCell& c : cells)
    if (!c.text.empty()) right = std::max(right, c.column - origin_ + 1);
  // A cell to the right of the table widens it before anything is stored.
  if (right > width_ && !Widen(right)) return false;
  // Empty rows before this one are empty records.
  if (record > records_ + 1) {
    if (!Flush()) return false;
    // With records_ at 5 and record 9 arriving, 3 empty records are added and records_ becomes 8.
    sheet_.AddRecords(static_cast<int>(record - records_ - 1));
    records_ = record - 1;
  }
  if (batchRows_ == batchLimit_ && !Flush()) return false;
  const auto width = static_cast<std::size_t>(width_);
  auto* row = cells_.data() + batchRows_ * width;
  // Each slot is reset to offset 0 and length 0, which reads as empty text.
  std::fill_n(row, width, std::pair<std::uint32_t, std::uint32_t>{0, 0});
  for (const RowCell& c : cells) {
    if (c.text.empty()) continue;
    const int j = c.column - origin_;
    // Cells left of origin_ are kept aside; Finish inserts columns for them.
    if (j < 0) {
      leftCells_.emplace_back(record, c.column, std::string(c.text));
      continue;
    }
    if (arenaUsed_ + c.text.size() > arena_.size()) {
      // Offsets are stored as uint32, so an arena past half of that range fails as TooLarge.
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
  // With records_ at 2000 and 1310 rows in the batch, the first record is 691.
  const long long first = records_ - static_cast<long long>(batchRows_) + 1;
  for (std::size_t i = 0; i < batchRows_ * width; ++i)
    texts_[i] = std::string_view(arena_.data() + cells_[i].first, cells_[i].second);
  sheet_.AddRecords(static_cast<int>(batchRows_));
  sheet_.SetRowsCells(RecordRow(static_cast<int>(first)), batchRows_, texts_.data(), width, width);
  batchRows_ = 0;
  // The arena is reused from its start for the next batch.
  arenaUsed_ = 0;
  // After each flush, the memory of the sheet plus the builder's buffers is checked against the
  // limit.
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
    // With origin_ at 3 and a left cell in column 1, two columns go in front.
    DataSheet front(static_cast<int>(records_), origin_ - low);
    for (int j = 1; j <= origin_ - low; ++j) {
      const std::string name = settings_.namesInFirstRow ? names_.Add("", j) : ColumnName(j);
      front.SetCell(j, kNameRow, name);
    }
    // The sort puts the cells in record order, then column order.
    std::sort(leftCells_.begin(), leftCells_.end());
    for (const auto& [record, column, text] : leftCells_)
      front.SetCell(column - low + 1, RecordRow(static_cast<int>(record)), text);
    sheet_.InsertVariables(1, std::move(front));
    // Empty header entries go in front, so header indexes still line up with the variables for the
    // merges below.
    headerTexts_.insert(headerTexts_.begin(), static_cast<std::size_t>(origin_ - low), std::string());
    origin_ = low;
  }
  // A merged range repeats its value over the cells it covers.
  for (const Merge& m : merges_) {
    const int anchor = m.c1 - origin_ + 1;
    if (anchor < 1 || anchor > sheet_.Variables()) continue;
    // A merge on the names row spreads its header to the covered columns that have no header of
    // their own, as both name and label.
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
    // Merges above the first data row, such as titles, are ignored.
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
  // The renamed note is given only when the names came from the file.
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
    // "AB12": A gives 1, then B gives 1 × 26 + 2 = 28, so the column is 27 and the row is 11.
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
  // A reference with no digits, or with row 0, is not a cell reference.
  if (p == digits || r < 1) return false;
  column = c - 1;
  row = r - 1;
  return true;
}

}  // namespace tarvelin::workbook
