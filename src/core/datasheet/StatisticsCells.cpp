// A statistics file's values as the sheet's cells: the sheet started from the
// variables read, the records gathered in batches and stored column by column,
// each value written as its cell text, and the header rows (missing values,
// labels, value labels, names) set before and after the records.
#include "core/datasheet/StatisticsReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "core/datasheet/SheetEncoding.h"

namespace tarvelin::statistics_file {

namespace {

// Records are gathered in batches of about this many cells before they go into
// the sheet's columns.
constexpr std::size_t kBatchCells = std::size_t{1} << 17;
constexpr long long kMaxRecords = std::numeric_limits<int>::max() - kHeaderRows - 1;

// A float as the shortest text that reads back as the same float, with at least
// `decimals` places: Stata's float variables show 0.1, not 0.100000001490116.
std::size_t FloatText(float value, int decimals, char* out) {
  if (!std::isfinite(value)) return 0;
  if (value == std::trunc(value) && std::fabs(value) < 1e15f) return DecimalText(value, decimals, out);
  const auto r = std::to_chars(out, out + 48, value);
  auto n = static_cast<std::size_t>(r.ptr - out);
  bool exponent = false;
  for (std::size_t i = 0; i < n; ++i)
    if (out[i] == 'e') {
      out[i] = 'E';
      exponent = true;
    }
  if (exponent || decimals <= 0) return n;
  const char* point = static_cast<const char*>(std::memchr(out, '.', n));
  const int have = point ? static_cast<int>(out + n - point - 1) : 0;
  if (!point) out[n++] = '.';
  for (int i = have; i < decimals; ++i) out[n++] = '0';
  return n;
}

// A whole number below a billion in size, the common value, written without the
// general conversion; 0 when the value is no such number.
std::size_t SmallWholeText(double value, int decimals, char* out) {
  if (!(value > -1e9 && value < 1e9) || decimals > 16) return 0;
  const auto whole = static_cast<long long>(value);
  if (static_cast<double>(whole) != value) return 0;
  unsigned long long n = whole < 0 ? static_cast<unsigned long long>(-whole) : static_cast<unsigned long long>(whole);
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  std::size_t at = 0;
  if (whole < 0) out[at++] = '-';
  while (count > 0) out[at++] = digits[--count];
  if (decimals > 0) {
    out[at++] = '.';
    for (int i = 0; i < decimals; ++i) out[at++] = '0';
  }
  return at;
}

}  // namespace

void Reader::StartSheet() {
  started_ = true;
  variableCount_ = variables_.size();
  sheet_ = DataSheet(0, static_cast<int>(variableCount_));
  GridNames names;
  for (std::size_t j = 0; j < variableCount_; ++j) {
    FileVariable& v = variables_[j];
    const std::string name = names.Add(v.name, static_cast<int>(j) + 1);
    // A changed name keeps the file's name as the label when there is none.
    if (v.label.empty() && name != v.name) v.label = CellSafeText(v.name);
    v.name = name;
  }
  notes_.renamed = names.Renamed();
  // The header rows known before the data go in first, in row order, so that each
  // column's cells are appended as one run.
  for (std::size_t j = 0; j < variableCount_; ++j) WriteColumnHeader(j, false);
  batchLimit_ = std::max<std::size_t>(1, kBatchCells / std::max<std::size_t>(variableCount_, 1));
  cells_.assign(batchLimit_ * variableCount_, {0, 0});
  texts_.resize(cells_.size());
  arena_.resize(std::max<std::size_t>(cells_.size() * 8, 4096));
}

bool Reader::StartRecord(int obs) {
  if (obs < currentObs_) return false;
  // A record the file skips stays empty.
  while (currentObs_ < obs) {
    if (batchRows_ == batchLimit_ && !Flush()) return false;
    if (records_ >= kMaxRecords) {
      abort_ = ForeignStatus::TooLarge;
      return false;
    }
    std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(batchRows_ * variableCount_), variableCount_,
                std::pair<std::uint32_t, std::uint32_t>{0, 0});
    ++batchRows_;
    ++records_;
    ++currentObs_;
  }
  return true;
}

bool Reader::Flush() {
  if (batchRows_ == 0) return true;
  const long long first = records_ - static_cast<long long>(batchRows_) + 1;
  for (std::size_t i = 0; i < batchRows_ * variableCount_; ++i)
    texts_[i] = std::string_view(arena_.data() + cells_[i].first, cells_[i].second);
  sheet_.AddRecords(static_cast<int>(batchRows_));
  sheet_.SetRowsCells(RecordRow(static_cast<int>(first)), batchRows_, texts_.data(), variableCount_, variableCount_);
  batchRows_ = 0;
  arenaUsed_ = 0;
  if (!reserved_ && file_) {
    reserved_ = true;
    // The first batch shows what each column holds per record: room for the rest
    // is made in one go, as far as the declared rows and the file's size agree.
    const double done = static_cast<double>(std::max<long long>(records_, 1));
    const auto position = static_cast<double>(std::max<long long>(ftello(file_), 1));
    const double byBytes = static_cast<double>(fileSize_) / position * 1.1;
    // Portable and transport files declare no row count: their size alone tells.
    const double factor = declaredRows_ > 0 ? std::min(static_cast<double>(declaredRows_) / done, byBytes) : byBytes;
    const std::uint64_t used = sheet_.MemoryBytes() + arena_.size();
    if (factor > 1.5 && used < memoryLimit_)
      sheet_.ReserveGrowth(factor * 1.02, static_cast<std::size_t>(std::min<std::uint64_t>(memoryLimit_ - used, SIZE_MAX)));
  }
  if (sheet_.MemoryBytes() + arena_.size() > memoryLimit_) {
    abort_ = ForeignStatus::TooLarge;
    return false;
  }
  return true;
}

int Reader::Value(int obs, const readstat_variable_t* variable, const readstat_value_t& value) {
  // The value's fields are read directly (the header declares them): this runs
  // once for every value of the file.
  if (obs != currentObs_ || !started_) {
    try {
      if (!started_) StartSheet();
      if (!StartRecord(obs)) return Abort(abort_ == ForeignStatus::Ok ? ForeignStatus::Damaged : abort_);
    } catch (const std::bad_alloc&) {
      return Abort(ForeignStatus::TooLarge);
    }
  }
  const int index = variable->index;
  if (index < 0 || static_cast<std::size_t>(index) >= variableCount_) return Abort(ForeignStatus::Damaged);
  FileVariable& v = variables_[static_cast<std::size_t>(index)];
  if (arenaUsed_ + kValueTextMax > arena_.size()) {
    if (arena_.size() > std::numeric_limits<std::uint32_t>::max() / 2) return Abort(ForeignStatus::TooLarge);
    try {
      arena_.resize(arena_.size() * 2);
    } catch (const std::bad_alloc&) {
      return Abort(ForeignStatus::TooLarge);
    }
  }
  char* out = arena_.data() + arenaUsed_;
  std::size_t length = 0;
  const readstat_type_t type = value.type;
  if (type == READSTAT_TYPE_DOUBLE && !value.is_system_missing && !value.is_tagged_missing &&
      v.format.kind == ValueKind::Number && !v.finiteRange) {
    length = SmallWholeText(value.v.double_value, v.format.decimals, out);
    if (length == 0) length = DecimalText(value.v.double_value, v.format.decimals, out);
  } else if (type == READSTAT_TYPE_STRING || type == READSTAT_TYPE_STRING_REF) {
    const char* s = value.v.string_value;
    if (s && *s) {
      std::size_t n = std::strlen(s);
      while (n > 0 && s[n - 1] == ' ') --n;
      const std::string_view raw(s, n);
      std::string safe;
      std::string_view text = raw;
      bool plain = IsValidUtf8(raw);
      for (std::size_t i = 0; i < n && plain; ++i)
        if (static_cast<unsigned char>(raw[i]) < 0x20) plain = false;
      if (!plain) {
        safe = CellSafeText(raw);
        text = safe;
      }
      if (arenaUsed_ + text.size() > arena_.size()) {
        if (arenaUsed_ + text.size() > std::numeric_limits<std::uint32_t>::max() / 2) return Abort(ForeignStatus::TooLarge);
        try {
          arena_.resize(std::max(arena_.size() * 2, arenaUsed_ + text.size()));
        } catch (const std::bad_alloc&) {
          return Abort(ForeignStatus::TooLarge);
        }
        out = arena_.data() + arenaUsed_;
      }
      std::memcpy(out, text.data(), text.size());
      length = text.size();
    }
  } else if (value.is_tagged_missing) {
    const char tag = value.tag;
    bool kept = std::find(v.tags.begin(), v.tags.end(), tag) != v.tags.end();
    if (!kept && v.tags.size() < v.freeSlots) {
      v.tags.push_back(tag);
      kept = true;
    }
    if (kept) {
      out[0] = '.';
      out[1] = tag;
      length = 2;
    } else {
      v.tagsDropped = true;
    }
  } else if (!value.is_system_missing) {
    if (type == READSTAT_TYPE_FLOAT && v.format.kind == ValueKind::Number) {
      length = FloatText(value.v.float_value, v.format.decimals, out);
    } else {
      double number;
      switch (type) {
        case READSTAT_TYPE_INT8: number = value.v.i8_value; break;
        case READSTAT_TYPE_INT16: number = value.v.i16_value; break;
        case READSTAT_TYPE_INT32: number = value.v.i32_value; break;
        case READSTAT_TYPE_FLOAT: number = value.v.float_value; break;
        default: number = value.v.double_value; break;
      }
      if (v.finiteRange && std::find(v.missing.discrete.begin(), v.missing.discrete.end(), number) == v.missing.discrete.end())
        v.evidence.See(number, v.missing.low, v.missing.high);
      if (v.format.kind != ValueKind::Number || (length = SmallWholeText(number, v.format.decimals, out)) == 0)
        length = ValueText(number, v.format, out);
    }
  }
  cells_[(batchRows_ - 1) * variableCount_ + static_cast<std::size_t>(index)] = {
      static_cast<std::uint32_t>(arenaUsed_), static_cast<std::uint32_t>(length)};
  arenaUsed_ += length;
  return READSTAT_HANDLER_OK;
}

std::string Reader::LabelValueText(const LabelEntry& entry, const FileVariable& variable) const {
  switch (entry.kind) {
    case LabelEntry::Kind::Text: return entry.text;
    case LabelEntry::Kind::Tag: return std::string{'.', entry.tag};
    case LabelEntry::Kind::Float:
      if (variable.format.kind == ValueKind::Number) {
        char buffer[kValueTextMax];
        return std::string(buffer, FloatText(static_cast<float>(entry.number), variable.format.decimals, buffer));
      }
      break;
    case LabelEntry::Kind::Number: break;
  }
  return ValueText(entry.number, variable.format);
}

std::string Reader::MissingCell(const FileVariable& v, bool* whole) const {
  MissingValues missing;
  if (v.text) {
    for (std::size_t i = 0; i < v.textMissing.size() && i < missing.discrete.size(); ++i) missing.discrete[i] = v.textMissing[i];
    *whole = v.textMissing.size() <= missing.discrete.size();
  } else {
    missing = GridMissingValues(v.missing, v.format, v.evidence, whole);
  }
  std::size_t slot = 0;
  for (char tag : v.tags) {
    while (slot < missing.discrete.size() && !missing.discrete[slot].empty()) ++slot;
    if (slot == missing.discrete.size()) break;
    missing.discrete[slot] = std::string{'.', tag};
  }
  return missing.Empty() ? std::string() : MissingValuesText(missing);
}

void Reader::WriteColumnHeader(std::size_t j, bool final) {
  FileVariable& v = variables_[j];
  const int column = static_cast<int>(j) + 1;
  // The definition goes in before the records unless the data decide it.
  bool whole = true;
  if (final || !(v.finiteRange || v.format.family != FormatFamily::Spss)) {
    const std::string cell = MissingCell(v, &whole);
    if (cell != v.missingWritten) sheet_.SetCell(column, kMissingValueRow, cell);
    v.missingWritten = cell;
  }
  if (!final && !v.label.empty()) sheet_.SetCell(column, kLabelRow, v.label);
  const auto set = labelSets_.find(v.labelSet);
  if (set != labelSets_.end() && !v.labelsWritten) {
    v.labelsWritten = true;
    const std::vector<LabelEntry>& entries = set->second;
    const std::size_t kept = std::min<std::size_t>(entries.size(), kValueLabelCount);
    for (std::size_t k = 0; k < kept; ++k) {
      ValueLabel pair;
      pair.value = LabelValueText(entries[k], v);
      pair.label = entries[k].label;
      sheet_.SetCell(column, kFirstValueLabelRow + static_cast<int>(k), ValueLabelText(pair));
    }
  }
  if (!final) {
    sheet_.SetCell(column, kNameRow, v.name);
    return;
  }
  if (set != labelSets_.end() && set->second.size() > kValueLabelCount) notes_.labelsDropped.push_back(v.name);
  if (!whole || v.tagsDropped) notes_.missingNotKept.push_back(v.name);
}

void Reader::WriteHeader() {
  for (std::size_t j = 0; j < variableCount_; ++j) WriteColumnHeader(j, true);
  // Header cells set after the records (value labels that come at the end of a
  // Stata file, definitions the data decide) are folded into their columns.
  sheet_.FoldEdits();
}

}  // namespace tarvelin::statistics_file
