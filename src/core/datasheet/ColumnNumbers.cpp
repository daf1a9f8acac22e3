// Reading a column's numbers once, in the narrowest exact form.
//
// The records are read a slice at a time. Each cell gets its flags and its number,
// and where possible the number as a whole number m with k decimal places (m / 10^k
// is the double): straight from the digits for a plain decimal text, by trial for
// other forms. The column keeps one form for all records; a slice that needs more
// decimal places, a wider whole number or a double widens what is stored so far
// first, which happens at most a few times per column.
#include "core/datasheet/ColumnNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/datasheet/DataSheet.h"
#include "core/datasheet/PodArray.h"
#include "core/datasheet/VariableFormat.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace {

constexpr int kMaxScale = 9;
constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr long long kWholePowers[] = {1,         10,         100,         1000,         10000,
                                      100000,    1000000,    10000000,    100000000,    1000000000};
constexpr int kDouble = 8;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The width that holds every whole number from lo to hi (8: none does).
int WidthFor(long long lo, long long hi) {
  if (lo >= std::numeric_limits<std::int8_t>::min() && hi <= std::numeric_limits<std::int8_t>::max()) return 1;
  if (lo >= std::numeric_limits<std::int16_t>::min() && hi <= std::numeric_limits<std::int16_t>::max()) return 2;
  if (lo >= std::numeric_limits<std::int32_t>::min() && hi <= std::numeric_limits<std::int32_t>::max()) return 4;
  return kDouble;
}

template <typename T>
void DecodeWhole(const char* from, int count, int scale, double* to) {
  const T* values = reinterpret_cast<const T*>(from);
  if (scale == 0) {
    for (int i = 0; i < count; ++i) to[i] = static_cast<double>(values[i]);
  } else {
    const double power = kPowers[scale];
    for (int i = 0; i < count; ++i) to[i] = static_cast<double>(values[i]) / power;
  }
}

// Numbers of records [first, first + count) of a store of `width` and `scale`.
void Decode(const char* store, int width, int scale, int first, int count, double* to) {
  switch (width) {
    case 1: DecodeWhole<std::int8_t>(store + first, count, scale, to); break;
    case 2: DecodeWhole<std::int16_t>(store + 2 * static_cast<std::size_t>(first), count, scale, to); break;
    case 4: DecodeWhole<std::int32_t>(store + 4 * static_cast<std::size_t>(first), count, scale, to); break;
    default: std::memcpy(to, store + 8 * static_cast<std::size_t>(first), sizeof(double) * static_cast<std::size_t>(count));
  }
}

long long WholeAt(const char* store, int width, std::size_t index) {
  switch (width) {
    case 1: return reinterpret_cast<const std::int8_t*>(store)[index];
    case 2: return reinterpret_cast<const std::int16_t*>(store)[index];
    default: return reinterpret_cast<const std::int32_t*>(store)[index];
  }
}

void PutWhole(char* store, int width, std::size_t index, long long value) {
  switch (width) {
    case 1: reinterpret_cast<std::int8_t*>(store)[index] = static_cast<std::int8_t>(value); break;
    case 2: reinterpret_cast<std::int16_t*>(store)[index] = static_cast<std::int16_t>(value); break;
    default: reinterpret_cast<std::int32_t*>(store)[index] = static_cast<std::int32_t>(value);
  }
}

// One cell read: its flags, its number, and its number as whole / 10^places when it
// has that form with places <= kMaxScale and a whole part of 32 bits (places < 0:
// it has not; the double is needed).
struct Cell {
  std::uint8_t flags = 0;
  double number = 0;
  long long whole = 0;
  int places = 0;
};

// The whole-number form of a double found by trial: the fewest decimal places that
// give back the very same double.
void FindWholeForm(Cell& cell) {
  const double v = cell.number;
  if (v == 0) {
    cell.whole = 0;
    cell.places = std::signbit(v) ? -1 : 0;  // -0 has no whole-number form
    return;
  }
  for (int k = 0; k <= kMaxScale; ++k) {
    const double scaled = v * kPowers[k];
    if (!(std::fabs(scaled) <= static_cast<double>(std::numeric_limits<std::int32_t>::max()))) break;
    const double rounded = std::nearbyint(scaled);
    const auto whole = static_cast<long long>(rounded);
    if ((k == 0 ? static_cast<double>(whole) : static_cast<double>(whole) / kPowers[k]) == v) {
      cell.whole = whole;
      cell.places = k;
      return;
    }
  }
  cell.places = -1;
}

}  // namespace

class ColumnNumbers::Builder {
 public:
  Builder(ColumnNumbers& column, const MissingValues& definition) : c_(column) {
    for (const std::string& d : definition.discrete)
      if (!d.empty()) discrete_[discreteCount_++] = d;
    hasLess_ = !definition.lessThan.empty();
    hasGreater_ = !definition.greaterThan.empty();
    less_ = hasLess_ ? LeadingNumber(definition.lessThan) : 0.0;
    greater_ = hasGreater_ ? LeadingNumber(definition.greaterThan) : 0.0;
  }

  void Read(const std::string_view* texts, int first, int count) {
    Cell cells[kSlice];
    for (int i = 0; i < count; ++i) ReadCell(texts[i], cells[i]);
    StoreFlags(cells, first, count);
    StoreNumbers(cells, first, count);
  }

 private:
  void ReadCell(std::string_view text, Cell& cell) {
    if (text.empty()) {
      cell = Cell{kCellMissing | kCellEmpty, 0, 0, 0};
      return;
    }
    std::uint8_t flags = 0;
    PlainDecimal plain;
    if (ReadPlainDecimal(text, plain)) {
      flags = kCellNumeric | (plain.normal ? kCellNormal : 0);
      cell.number = plain.Value();
      if (plain.mantissa <= std::numeric_limits<std::int32_t>::max() && plain.decimals <= kMaxScale &&
          !(plain.negative && plain.mantissa == 0)) {
        cell.whole = plain.negative ? -plain.mantissa : plain.mantissa;
        cell.places = plain.decimals;
      } else {
        cell.places = -1;
      }
    } else {
      const std::optional<double> value = ParseNumber(text);
      if (value) {
        flags = kCellNumeric;
        cell.number = *value;
        // The leading reading skips blanks, tabs and line feeds but stops at a
        // carriage return, so a number after one reads differently.
        if (IsBlank(text.front())) {
          const double leading = LeadingNumber(text);
          if (std::memcmp(&leading, &cell.number, sizeof leading) != 0) flags |= kCellLeadingApart;
        }
      } else {
        cell.number = LeadingNumber(text);
      }
      FindWholeForm(cell);
    }
    bool missing = false;
    for (int d = 0; d < discreteCount_ && !missing; ++d) missing = text == discrete_[d];
    if (!missing && (hasLess_ || hasGreater_)) {
      const double x = (flags & kCellLeadingApart) ? LeadingNumber(text) : cell.number;
      missing = (hasLess_ && x < less_) || (hasGreater_ && x > greater_);
    }
    cell.flags = flags | (missing ? kCellMissing : 0);
  }

  void StoreFlags(const Cell* cells, int first, int count) {
    if (first == 0) c_.uniformFlags_ = cells[0].flags;
    int i = 0;
    if (!c_.flags_) {
      while (i < count && cells[i].flags == c_.uniformFlags_) ++i;
      if (i == count) return;
      // The first record that differs: every record gets its own flags from here.
      c_.flagBytes_ = static_cast<std::size_t>(c_.records_);
      c_.flagBlock_ = AllocateLargeBlock(c_.flagBytes_);
      c_.flags_ = reinterpret_cast<std::uint8_t*>(c_.flagBlock_.get());
      std::memset(c_.flags_, c_.uniformFlags_, static_cast<std::size_t>(first + i));
    }
    for (; i < count; ++i) c_.flags_[first + i] = cells[i].flags;
  }

  void StoreNumbers(const Cell* cells, int first, int count) {
    // The form this slice needs: the most decimal places, then the range of the
    // whole numbers at those places.
    int width = stored_ ? c_.width_ : 1;
    int scale = stored_ ? c_.scale_ : 0;
    if (width != kDouble) {
      for (int i = 0; i < count && width != kDouble; ++i) {
        if (cells[i].places < 0) width = kDouble;
        else scale = std::max(scale, cells[i].places);
      }
    }
    if (width != kDouble) {
      long long lo = stored_ ? lo_ : 0, hi = stored_ ? hi_ : 0;
      // What is stored so far, at the new places.
      if (stored_ && scale > c_.scale_) {
        const long long factor = kWholePowers[scale - c_.scale_];
        if (!Scaled(lo_, factor, lo) || !Scaled(hi_, factor, hi)) width = kDouble;
      }
      for (int i = 0; i < count && width != kDouble; ++i) {
        long long whole;
        if (!Scaled(cells[i].whole, kWholePowers[scale - cells[i].places], whole)) {
          width = kDouble;
          break;
        }
        lo = std::min(lo, whole);
        hi = std::max(hi, whole);
      }
      if (width != kDouble) {
        width = std::max(width, WidthFor(lo, hi));
        lo_ = lo;
        hi_ = hi;
      }
    }
    if (!stored_ || width != c_.width_ || (width != kDouble && scale != c_.scale_)) Widen(width, scale, first);
    stored_ = true;

    char* store = c_.numberBlock_.get();
    if (c_.width_ == kDouble) {
      double* to = reinterpret_cast<double*>(store) + first;
      for (int i = 0; i < count; ++i) to[i] = cells[i].number;
    } else {
      for (int i = 0; i < count; ++i)
        PutWhole(store, c_.width_, static_cast<std::size_t>(first + i),
                 cells[i].whole * kWholePowers[c_.scale_ - cells[i].places]);
    }
  }

  // whole x factor, false when it passes 32 bits.
  static bool Scaled(long long whole, long long factor, long long& out) {
    constexpr long long kLimit = std::numeric_limits<std::int32_t>::max();
    if (whole > kLimit / factor || whole < -kLimit / factor) return false;
    out = whole * factor;
    return true;
  }

  // Moves the first `stored` records to the form (width, scale).
  void Widen(int width, int scale, int stored) {
    const std::size_t bytes = static_cast<std::size_t>(c_.records_) * static_cast<std::size_t>(width);
    std::shared_ptr<char> block = AllocateLargeBlock(bytes);
    const char* old = c_.numberBlock_.get();
    for (int first = 0; first < stored; first += kSlice) {
      const int count = std::min(kSlice, stored - first);
      if (width == kDouble) {
        Decode(old, c_.width_, c_.scale_, first, count, reinterpret_cast<double*>(block.get()) + first);
      } else {
        const long long factor = kWholePowers[scale - c_.scale_];
        for (int i = first; i < first + count; ++i)
          PutWhole(block.get(), width, static_cast<std::size_t>(i), WholeAt(old, c_.width_, static_cast<std::size_t>(i)) * factor);
      }
    }
    c_.numberBlock_ = std::move(block);
    c_.numberBytes_ = bytes;
    c_.width_ = width;
    c_.scale_ = width == kDouble ? 0 : scale;
  }

  ColumnNumbers& c_;
  std::string discrete_[4];
  int discreteCount_ = 0;
  bool hasLess_ = false, hasGreater_ = false;
  double less_ = 0, greater_ = 0;
  bool stored_ = false;
  long long lo_ = 0, hi_ = 0;  // the range of the whole numbers stored, at the column's places
};

ColumnNumbers::ColumnNumbers(const DataSheet& sheet, int variable) : records_(sheet.Records()) {
  if (records_ <= 0) return;
  const bool inSheet = variable >= 1 && variable <= sheet.Variables() && sheet.VariableStored(variable);
  const MissingValues definition =
      inSheet ? ReadMissingValues(sheet.Cell(variable, kMissingValueRow)) : MissingValues{};
  Builder builder(*this, definition);
  std::string_view texts[kSlice];
  for (int first = 0; first < records_; first += kSlice) {
    const int count = std::min(kSlice, records_ - first);
    if (inSheet) sheet.RecordTexts(variable, first + 1, texts, static_cast<std::size_t>(count));
    else std::fill(texts, texts + count, std::string_view());
    builder.Read(texts, first, count);
  }
}

double ColumnNumbers::Number(int index) const {
  const char* store = numberBlock_.get();
  if (!store) return 0;
  if (width_ == kDouble) return reinterpret_cast<const double*>(store)[index];
  const double whole = static_cast<double>(WholeAt(store, width_, static_cast<std::size_t>(index)));
  return scale_ == 0 ? whole : whole / kPowers[scale_];
}

ColumnNumbers::Slice ColumnNumbers::Read(int first, int count, std::uint8_t* flagBuffer, double* numberBuffer) const {
  Slice slice{};
  if (flags_) {
    slice.flags = flags_ + first;
  } else {
    std::memset(flagBuffer, uniformFlags_, static_cast<std::size_t>(count));
    slice.flags = flagBuffer;
  }
  const char* store = numberBlock_.get();
  if (width_ == kDouble && store) {
    slice.numbers = reinterpret_cast<const double*>(store) + first;
  } else {
    if (store) Decode(store, width_, scale_, first, count, numberBuffer);
    else std::fill(numberBuffer, numberBuffer + count, 0.0);
    slice.numbers = numberBuffer;
  }
  return slice;
}

std::size_t ColumnNumbers::MemoryBytes() const { return sizeof(*this) + numberBytes_ + flagBytes_; }

}  // namespace tarvelin
