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
// The largest whole number that times 10^k still fits 32 bits.
constexpr long long kLimit = std::numeric_limits<std::int32_t>::max();
constexpr long long kScaledLimits[] = {kLimit,          kLimit / 10,        kLimit / 100,      kLimit / 1000,
                                       kLimit / 10000,  kLimit / 100000,    kLimit / 1000000,  kLimit / 10000000,
                                       kLimit / 100000000, kLimit / 1000000000};
constexpr int kDouble = 8;
constexpr int kSlice = ColumnNumbers::kSlice;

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

// The cells of one slice as read: per cell its flags and its number as whole /
// 10^places when it has that form with places <= kMaxScale and a whole part of 32
// bits; places < 0 when it has not, and then `number` holds the double.
struct SliceCells {
  std::uint8_t flags[kSlice];
  std::int8_t places[kSlice];
  std::int32_t whole[kSlice];
  double number[kSlice];

  double NumberOf(int i) const {
    if (places[i] < 0) return number[i];
    return places[i] == 0 ? static_cast<double>(whole[i]) : static_cast<double>(whole[i]) / kPowers[places[i]];
  }
  // The whole-number form of a double found by trial: the fewest decimal places
  // that give back the very same double.
  void SetNumber(int i, double v) {
    number[i] = v;
    places[i] = -1;
    if (v == 0) {
      if (!std::signbit(v)) whole[i] = 0, places[i] = 0;  // -0 has no whole-number form
      return;
    }
    for (int k = 0; k <= kMaxScale; ++k) {
      const double scaled = v * kPowers[k];
      if (!(std::fabs(scaled) <= static_cast<double>(kLimit))) return;
      const auto w = static_cast<long long>(std::nearbyint(scaled));
      if ((k == 0 ? static_cast<double>(w) : static_cast<double>(w) / kPowers[k]) == v) {
        whole[i] = static_cast<std::int32_t>(w);
        places[i] = static_cast<std::int8_t>(k);
        return;
      }
    }
  }
};

// `samePlaces`: every cell of the slice has `scale` places, so each is stored as is.
template <typename T>
void StoreWhole(char* store, int first, int count, const SliceCells& cells, int scale, bool samePlaces) {
  T* to = reinterpret_cast<T*>(store) + first;
  if (samePlaces) {
    for (int i = 0; i < count; ++i) to[i] = static_cast<T>(cells.whole[i]);
    return;
  }
  for (int i = 0; i < count; ++i)
    to[i] = static_cast<T>(static_cast<long long>(cells.whole[i]) * kWholePowers[scale - cells.places[i]]);
}

}  // namespace

class ColumnNumbers::Builder {
 public:
  Builder(ColumnNumbers& column, const MissingValues& definition, BlockPool* pool) : c_(column), pool_(pool) {
    for (const std::string& d : definition.discrete)
      if (!d.empty()) discrete_[discreteCount_++] = d;
    hasLess_ = !definition.lessThan.empty();
    hasGreater_ = !definition.greaterThan.empty();
    less_ = hasLess_ ? LeadingNumber(definition.lessThan) : 0.0;
    greater_ = hasGreater_ ? LeadingNumber(definition.greaterThan) : 0.0;
  }

  void Read(const std::string_view* texts, int first, int count) {
    for (int i = 0; i < count; ++i) ReadCell(texts[i], i);
    if (discreteCount_ > 0 || hasLess_ || hasGreater_)
      for (int i = 0; i < count; ++i) MarkMissing(texts[i], i);
    StoreFlags(first, count);
    StoreNumbers(first, count);
  }

 private:
  void ReadCell(std::string_view text, int i) {
    if (text.empty()) {
      cells_.flags[i] = kCellMissing | kCellEmpty;
      cells_.places[i] = 0;
      cells_.whole[i] = 0;
      return;
    }
    PlainDecimal plain;
    if (ReadPlainDecimal(text, plain)) {
      cells_.flags[i] = static_cast<std::uint8_t>(kCellNumeric | (plain.normal ? kCellNormal : 0));
      if (plain.mantissa <= kLimit && plain.decimals <= kMaxScale && !(plain.negative && plain.mantissa == 0)) {
        cells_.whole[i] = static_cast<std::int32_t>(plain.negative ? -plain.mantissa : plain.mantissa);
        cells_.places[i] = static_cast<std::int8_t>(plain.decimals);
      } else {
        cells_.number[i] = plain.Value();
        cells_.places[i] = -1;
      }
      return;
    }
    std::uint8_t flags = 0;
    const std::optional<double> value = ParseNumber(text);
    if (value) {
      flags = kCellNumeric;
      // The leading reading skips blanks, tabs and line feeds but stops at a
      // carriage return, so a number after one reads differently.
      if (IsBlank(text.front())) {
        const double leading = LeadingNumber(text);
        if (std::memcmp(&leading, &*value, sizeof leading) != 0) flags |= kCellLeadingApart;
      }
    }
    cells_.flags[i] = flags;
    cells_.SetNumber(i, value ? *value : LeadingNumber(text));
  }

  // The variable's definition: discrete values as texts, bounds by leading number.
  void MarkMissing(std::string_view text, int i) {
    if (cells_.flags[i] & kCellEmpty) return;
    bool missing = false;
    for (int d = 0; d < discreteCount_ && !missing; ++d) missing = text == discrete_[d];
    if (!missing && (hasLess_ || hasGreater_)) {
      const double x = (cells_.flags[i] & kCellLeadingApart) ? LeadingNumber(text) : cells_.NumberOf(i);
      missing = (hasLess_ && x < less_) || (hasGreater_ && x > greater_);
    }
    if (missing) cells_.flags[i] |= kCellMissing;
  }

  void StoreFlags(int first, int count) {
    const std::uint8_t* flags = cells_.flags;
    if (first == 0) c_.uniformFlags_ = flags[0];
    int i = 0;
    if (!c_.flags_) {
      // Eight flags at a time while they all match.
      const std::uint64_t pattern = 0x0101010101010101ULL * c_.uniformFlags_;
      for (std::uint64_t word; i + 8 <= count; i += 8) {
        std::memcpy(&word, flags + i, sizeof word);
        if (word != pattern) break;
      }
      while (i < count && flags[i] == c_.uniformFlags_) ++i;
      if (i == count) return;
      // The first record that differs: every record gets its own flags from here.
      c_.flagBytes_ = static_cast<std::size_t>(c_.records_);
      c_.flagBlock_ = Allocate(c_.flagBytes_);
      c_.flags_ = reinterpret_cast<std::uint8_t*>(c_.flagBlock_.get());
      std::memset(c_.flags_, c_.uniformFlags_, static_cast<std::size_t>(first + i));
    }
    std::memcpy(c_.flags_ + first + i, flags + i, static_cast<std::size_t>(count - i));
  }

  void StoreNumbers(int first, int count) {
    // The form this slice needs: the most decimal places, then the range of the
    // whole numbers at those places.
    int width = stored_ ? c_.width_ : 1;
    int scale = stored_ ? c_.scale_ : 0;
    bool samePlaces = false;
    if (width != kDouble) {
      int most = 0, least = kMaxScale;
      for (int i = 0; i < count; ++i) {
        most = std::max<int>(most, cells_.places[i]);
        least = std::min<int>(least, cells_.places[i]);
      }
      if (least < 0) width = kDouble;
      else scale = std::max(scale, most);
      samePlaces = least == scale;
    }
    if (width != kDouble) {
      long long lo = stored_ ? lo_ : 0, hi = stored_ ? hi_ : 0;
      // What is stored so far, at the new places.
      if (stored_ && scale > c_.scale_) {
        const int by = scale - c_.scale_;
        if (!Scaled(lo_, by, lo) || !Scaled(hi_, by, hi)) width = kDouble;
      }
      // The slice's whole numbers at those places: in range when the unscaled ones
      // are within the limit of their shift.
      bool fits = true;
      if (samePlaces) {
        // Nothing to scale: the range of the whole numbers as they are.
        std::int32_t least = std::numeric_limits<std::int32_t>::max(), most = std::numeric_limits<std::int32_t>::min();
        for (int i = 0; i < count; ++i) {
          least = std::min(least, cells_.whole[i]);
          most = std::max(most, cells_.whole[i]);
        }
        fits = least >= -kLimit && most <= kLimit;
        lo = std::min<long long>(lo, least);
        hi = std::max<long long>(hi, most);
      } else {
        for (int i = 0; i < count; ++i) {
          const int by = scale - cells_.places[i];
          const long long w = cells_.whole[i];
          fits = fits && w <= kScaledLimits[by] && w >= -kScaledLimits[by];
          const long long scaled = w * kWholePowers[by];
          lo = std::min(lo, scaled);
          hi = std::max(hi, scaled);
        }
      }
      if (!fits) width = kDouble;
      if (width != kDouble) {
        width = std::max(width, WidthFor(lo, hi));
        lo_ = lo;
        hi_ = hi;
      }
    }
    if (!stored_ || width != c_.width_ || (width != kDouble && scale != c_.scale_)) Widen(width, scale, first);
    stored_ = true;

    char* store = c_.numberBlock_.get();
    switch (c_.width_) {
      case 1: StoreWhole<std::int8_t>(store, first, count, cells_, c_.scale_, samePlaces); break;
      case 2: StoreWhole<std::int16_t>(store, first, count, cells_, c_.scale_, samePlaces); break;
      case 4: StoreWhole<std::int32_t>(store, first, count, cells_, c_.scale_, samePlaces); break;
      default: {
        double* to = reinterpret_cast<double*>(store) + first;
        for (int i = 0; i < count; ++i) to[i] = cells_.NumberOf(i);
      }
    }
  }

  // whole x 10^by, false when it passes 32 bits.
  static bool Scaled(long long whole, int by, long long& out) {
    const long long limit = kScaledLimits[by];
    if (whole > limit || whole < -limit) return false;
    out = whole * kWholePowers[by];
    return true;
  }

  // Moves the first `stored` records to the form (width, scale).
  void Widen(int width, int scale, int stored) {
    const std::size_t bytes = static_cast<std::size_t>(c_.records_) * static_cast<std::size_t>(width);
    std::shared_ptr<char> block = Allocate(bytes);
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

  std::shared_ptr<char> Allocate(std::size_t bytes) { return pool_ ? pool_->Take(bytes) : AllocateLargeBlock(bytes); }

  ColumnNumbers& c_;
  BlockPool* pool_;
  SliceCells cells_;
  std::string discrete_[4];
  int discreteCount_ = 0;
  bool hasLess_ = false, hasGreater_ = false;
  double less_ = 0, greater_ = 0;
  bool stored_ = false;
  long long lo_ = 0, hi_ = 0;  // the range of the whole numbers stored, at the column's places
};

ColumnNumbers::ColumnNumbers(const DataSheet& sheet, int variable, BlockPool* pool) : records_(sheet.Records()) {
  if (records_ <= 0) return;
  const bool inSheet = variable >= 1 && variable <= sheet.Variables() && sheet.VariableStored(variable);
  const MissingValues definition =
      inSheet ? ReadMissingValues(sheet.Cell(variable, kMissingValueRow)) : MissingValues{};
  Builder builder(*this, definition, pool);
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

bool ColumnNumbers::ReadWhole(int first, int count, std::int32_t* to) const {
  const char* store = numberBlock_.get();
  if (!store || width_ == kDouble) return false;
  switch (width_) {
    case 1: std::copy_n(reinterpret_cast<const std::int8_t*>(store) + first, count, to); break;
    case 2: std::copy_n(reinterpret_cast<const std::int16_t*>(store) + first, count, to); break;
    default: std::copy_n(reinterpret_cast<const std::int32_t*>(store) + first, count, to);
  }
  return true;
}

std::size_t ColumnNumbers::MemoryBytes() const { return sizeof(*this) + numberBytes_ + flagBytes_; }

}  // namespace tarvelin
