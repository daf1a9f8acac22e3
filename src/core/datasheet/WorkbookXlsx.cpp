// Reading .xlsx workbooks: expat reads the workbook part, its relationships, the
// shared strings and the styles; pugixml reads the chosen worksheet's rows a chunk
// at a time into the table builder.
#include "core/datasheet/WorkbookXlsx.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <unordered_map>

#include "core/datasheet/ForeignVariables.h"

namespace tarvelin::workbook {

namespace {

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

}  // namespace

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

}  // namespace tarvelin::workbook
