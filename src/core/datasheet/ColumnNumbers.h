// The numbers of one variable's records, read once from their texts and kept
// beside them in the sheet.
//
// Every record gets flags and a number:
//   - numeric: the whole text, blanks around it ignored, is a number (IsNumeric);
//   - missing: missing by the variable's missing-value definition (header row 1),
//     an empty cell included;
//   - normal: the text is the one normal decimal form of its number
//     (PlainDecimal::normal), so two normal cells hold equal texts exactly when they
//     hold equal numbers, and texts can be compared as numbers;
//   - empty: the cell holds no text;
//   - leading apart: the leading-number reading of the text differs from its value
//     (a numeric text that starts with a carriage return): ask the text.
// The number is the cell's value when it is numeric, otherwise its leading number
// (0 for a text without one), so that both readings of a cell are at hand.
//
// Storage takes at most 9 bytes a record: the flags one byte each, or none when all
// records share the same flags; the numbers in the narrowest exact form the column
// allows: whole numbers of 1, 2 or 4 bytes shared with a power of ten for the
// column's decimal places (the number is the whole number divided by 10^k, the very
// double its text reads as), else 8-byte doubles. The memory comes from the sheet's
// pool of large-page blocks (PodArray.h), so that a file's worth of numbers is not
// faulted in 4 KiB at a time. The DataSheet makes a column's numbers when a reader
// first asks and drops them when the variable's records or definition change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace tarvelin {

class BlockPool;
class DataSheet;

enum CellFlag : std::uint8_t {
  kCellNumeric = 1,
  kCellMissing = 2,
  kCellNormal = 4,
  kCellEmpty = 8,
  kCellLeadingApart = 16,
};

class ColumnNumbers {
 public:
  // Records are read and handed out in slices of at most this many.
  static constexpr int kSlice = 1024;

  // Reads records 1..R of `variable` with its missing-value definition, its memory
  // from `pool` (or blocks of its own). A variable outside the sheet gives R empty,
  // missing records.
  ColumnNumbers(const DataSheet& sheet, int variable, BlockPool* pool = nullptr);
  ColumnNumbers(const ColumnNumbers&) = delete;
  ColumnNumbers& operator=(const ColumnNumbers&) = delete;

  int Records() const { return records_; }
  // Record index counted from 0 (record k is index k - 1).
  std::uint8_t Flags(int index) const { return flags_ ? flags_[index] : uniformFlags_; }
  double Number(int index) const;

  // Flags and numbers of records first..first+count-1 (indexes from 0, count at
  // most kSlice). They point into the column where its storage has that form, or
  // into the buffers given (room for kSlice each).
  struct Slice {
    const std::uint8_t* flags;
    const double* numbers;
  };
  Slice Read(int first, int count, std::uint8_t* flagBuffer, double* numberBuffer) const;
  // Calls f(first, count, flags, numbers) for every slice in record order.
  template <typename F>
  void ForEachSlice(F&& f) const {
    std::uint8_t flagBuffer[kSlice];
    double numberBuffer[kSlice];
    for (int first = 0; first < records_; first += kSlice) {
      const int count = records_ - first < kSlice ? records_ - first : kSlice;
      const Slice slice = Read(first, count, flagBuffer, numberBuffer);
      f(first, count, slice.flags, slice.numbers);
    }
  }

  // The whole numbers m of records first..first+count-1 (indexes from 0) when the
  // column keeps its numbers as m / 10^DecimalPlaces(); false when it keeps doubles.
  // A normal cell's m / 10^k is then its text's exact value.
  bool ReadWhole(int first, int count, std::int32_t* to) const;

  // True when every record has the same flags (then they take no memory).
  bool UniformFlags() const { return !flags_; }
  // Bytes a record's number takes (1, 2, 4 or 8) and the decimal places k of the
  // whole-number forms.
  int NumberWidth() const { return width_; }
  int DecimalPlaces() const { return scale_; }
  std::size_t MemoryBytes() const;

 private:
  class Builder;
  friend class Builder;

  int records_ = 0;
  int width_ = 1;   // 1, 2, 4: whole numbers over 10^scale_; 8: doubles
  int scale_ = 0;
  std::uint8_t uniformFlags_ = kCellMissing | kCellEmpty;
  std::shared_ptr<char> numberBlock_;
  std::shared_ptr<char> flagBlock_;
  std::uint8_t* flags_ = nullptr;  // null: every record has uniformFlags_
  std::size_t numberBytes_ = 0, flagBytes_ = 0;
};

}  // namespace tarvelin
