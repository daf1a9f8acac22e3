// Reading .ods workbooks: expat reads content.xml, either for the names of its
// tables or for the rows of one of them, repeated rows and cells expanded.
#include "core/datasheet/WorkbookOds.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <tuple>

#include "core/datasheet/ForeignVariables.h"

namespace tarvelin::workbook {

namespace {

// content.xml: the names of the tables, or the rows of one table.
class OdsContentHandler : public XmlHandler {
 public:
  // Lists the names when `builder` is null; otherwise reads table `wanted`.
  OdsContentHandler(TableBuilder* builder, int wanted) : builder_(builder), wanted_(wanted) {}
  // These are the names of the top-level tables in document order, collected in both modes. When
  // reading, the list ends at the wanted table, because parsing stops there.
  std::vector<std::string> names;

  void Start(std::string_view local, const char** attrs) override {
    if (local == "table") {
      // depth_ counts nested tables. Only depth 1 is a sheet, so rows and cells of tables nested
      // inside a cell are passed over.
      ++depth_;
      if (depth_ == 1) {
        // table_ starts at -1, so the first sheet has index 0, the same numbering as wanted_.
        ++table_;
        const char* name = Attr(attrs, "name");
        names.push_back(name ? CellSafeText(name) : std::string());
        // row_ goes back to -1, so the first row handed to AddRow is file row 0.
        reading_ = builder_ && table_ == wanted_;
        row_ = -1;
      }
      return;
    }
    if (!reading_ || depth_ != 1) return;
    if (local == "table-row") {
      // A missing, zero or negative repeat count counts as one.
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
      // A covered cell (one hidden under a merge) never takes text. A cell with no type or with
      // the string type takes its text from its paragraphs.
      if (local == "covered-table-cell" || !type || std::strcmp(type, "string") == 0) {
        textual_ = local == "table-cell";
      } else {
        textual_ = false;
        const std::string_view t(type);
        if (t == "float" || t == "percentage" || t == "currency") {
          const char* v = Attr(attrs, "value");
          if (v) {
            char buffer[kValueTextMax];
            // When the value does not parse, n is 0: value_ stays empty, number_ stays false, and
            // the cell is skipped at its end.
            const std::size_t n = NumberCellText(v, buffer);
            value_.assign(buffer, n);
            number_ = n > 0;
          }
        } else if (t == "date") {
          if (const char* v = Attr(attrs, "date-value")) {
            // The T between the date and the time of the date-value becomes a space.
            AppendCellText(value_, v, false);
            for (char& c : value_)
              if (c == 'T') c = ' ';
          }
        } else if (t == "time") {
          if (const char* v = Attr(attrs, "time-value")) value_ = OdsDuration(v);
        } else if (t == "boolean") {
          const char* v = Attr(attrs, "boolean-value");
          // Booleans become the numbers 1 and 0.
          value_ = v && std::strcmp(v, "true") == 0 ? "1" : "0";
          number_ = true;
        }
      }
      const long long rows = WholeAttr(Attr(attrs, "number-rows-spanned"), 1);
      const long long columns = WholeAttr(Attr(attrs, "number-columns-spanned"), 1);
      // row_ is the last finished row, so this cell sits in row row_ + 1. The span is capped at
      // 2^20 rows and at the last allowed column.
      if (local == "table-cell" && (rows > 1 || columns > 1))
        builder_->AddMerge(row_ + 1, column_, row_ + std::min<long long>(rows, 1 << 20),
                           static_cast<int>(std::min<long long>(column_ + columns - 1, kMaxColumns)));
    } else if (inCell_ && local == "annotation") {
      // Text inside an annotation is a comment, not cell text; the counter shuts it out while it
      // is above zero.
      ++annotation_;
    } else if (inCell_ && annotation_ == 0 && textual_) {
      if (local == "p" || local == "h") {
        // Each paragraph after the first is joined to the text with one space.
        if (paragraphs_++ > 0) text_ += ' ';
      } else if (local == "s") {
        // A text:s element with c="n" stands for n spaces, clamped to between 1 and 1000.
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
      // Only textual cells gather text here; typed cells set value_ when they started.
      if (textual_) AppendCellText(value_, text_, false);
      if (!value_.empty()) {
        // Each repeat adds the same text in the next column, but none at or past kMaxColumns.
        // Empty cells add nothing, yet they still move column_.
        for (long long k = 0; k < cellRepeat_ && column_ + k < kMaxColumns; ++k) {
          // Offsets are kept rather than views because rowArena_ may reallocate as it grows. The
          // views are made only once the row ends.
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
        // AddRow returns false at a limit or once the records asked for are in, and parsing stops.
        if (!builder_->AddRow(row_, cells_)) {
          stop = true;
          return;
        }
      }
      // An empty repeated row adds one row, which AddRow ignores, then skips the rest. For
      // example, after row 4, an empty row repeated 1000 times leaves row_ at 1004.
      if (cells_.empty()) row_ += rowRepeat_ - 1;
    }
  }

  void Text(const char* s, int n) override {
    // Text counts only inside a paragraph of a textual cell outside any annotation; whitespace
    // before the first paragraph is dropped.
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
    // Text that does not begin with P, after an optional minus sign, is kept as raw cell-safe
    // text.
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
      // A number with no unit letter after it, or one that does not parse, keeps the raw text.
      if (std::from_chars(p, end, number).ec != std::errc() || !*end) return CellSafeText(v);
      switch (*end) {
        case 'D': days = number; break;
        case 'H': hours = number; break;
        // An M before the T means months, not minutes, and is skipped.
        case 'M': if (inTime) minutes = number; break;
        case 'S': seconds = number; break;
        default: return CellSafeText(v);
      }
      p = end + 1;
    }
    // PT13H05M30.5S gives (13 × 60 + 5) × 60000 + 30.5 × 1000 = 47,130,500 ms.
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

}  // namespace

ForeignStatus OdsSheets(const ZipArchive& zip, std::vector<std::string>& names) {
  OdsContentHandler handler(nullptr, -1);
  const ParseOutcome outcome = ParseMember(zip, zip.Find("content.xml"), handler);
  names = std::move(handler.names);
  // Any outcome other than Done counts as damaged. The names read so far are still handed back.
  return outcome == ParseOutcome::Done ? ForeignStatus::Ok : ForeignStatus::Damaged;
}

ForeignStatus ReadOds(const ZipArchive& zip, int sheetIndex, TableBuilder& builder, const DataFileProgress& progress) {
  OdsContentHandler handler(&builder, sheetIndex);
  const ParseOutcome outcome = ParseMember(zip, zip.Find("content.xml"), handler, progress);
  // A builder failure such as TooLarge is reported before the outcome of the parse.
  if (builder.Failure() != ForeignStatus::Ok) return builder.Failure();
  if (outcome == ParseOutcome::Broken) return ForeignStatus::Damaged;
  // An index beyond the tables found means no data, even after a clean parse.
  if (sheetIndex < 0 || static_cast<std::size_t>(sheetIndex) >= handler.names.size()) return ForeignStatus::NoData;
  return ForeignStatus::Ok;
}

}  // namespace tarvelin::workbook
