// The distinct texts of a variable's cells as categories, numbered as they are met.
//
// Frequencies, crosstabs and ANOVA treat values as categories compared by text. A
// cell whose text is the normal form of its number (kCellNormal) is looked up by
// that number: two normal cells have equal texts exactly when they have equal
// numbers, and a normal text never equals a text that is not normal. Only the other
// cells are looked up by text, read from the sheet a slice at a time when a slice
// holds any. Each category keeps its first record, so its text is read once.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/procedures/CaseTest.h"
#include "core/datasheet/ColumnValues.h"

namespace tarvelin {

class Categories {
 public:
  explicit Categories(const ColumnValues& column);

  // The category of each record of a slice that passes: ids[i] for record
  // first + i + 1 where pass[i] is set (other entries are left as they are).
  void Slice(int first, int count, const std::uint8_t* pass, const std::uint8_t* flags, const double* numbers,
             std::int32_t* ids);

  int Count() const { return static_cast<int>(categories_.size()); }
  // The category's text (of its first record), whether it is numeric and its number.
  std::string_view Text(int id) const { return column_->Text(categories_[static_cast<std::size_t>(id)].record); }
  bool Numeric(int id) const { return categories_[static_cast<std::size_t>(id)].numeric; }
  double Number(int id) const { return categories_[static_cast<std::size_t>(id)].number; }
  // The ids in ascending text order (character codes).
  std::vector<std::int32_t> TextOrder() const;

 private:
  struct Category {
    int record = 0;  // the first record that holds it
    bool numeric = false;
    double number = 0;
  };
  std::int32_t ByNumber(double number, int record);
  std::int32_t ByText(std::string_view text, std::uint8_t flags, double number, int record);
  std::int32_t Add(int record, std::uint8_t flags, double number);

  const ColumnValues* column_;
  std::vector<Category> categories_;
  // Open addressing, at most half full: numbers by their bits, texts by their hash.
  std::vector<std::uint64_t> numberKeys_;
  std::vector<std::int32_t> numberIds_;  // -1: empty slot
  std::size_t numbersHeld_ = 0;
  std::vector<std::string_view> textKeys_;
  std::vector<std::size_t> textHashes_;
  std::vector<std::int32_t> textIds_;  // -1: empty slot
  std::size_t textsHeld_ = 0;
};

}  // namespace tarvelin
