// Writing the workbook through libxlsxwriter in its constant-memory mode.
#include "app/datasheet/SpreadsheetFile.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include "core/datasheet/DataSheet.h"
#include "core/datasheet/WorkbookLayout.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace fs = std::filesystem;

namespace {

constexpr long long kProgressEvery = 1024;
// Past this many cells the sheet's XML may pass 4 GiB inside the archive.
constexpr long long kZip64Cells = 40'000'000;

// A free name for the new file beside the target.
fs::path TemporaryBeside(const fs::path& target) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  for (;;) {
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp.xlsx", static_cast<unsigned long long>(random()));
    std::string name = ".";
    name += target.filename().string();
    name += suffix;
    fs::path temp = folder / name;
    std::error_code ec;
    if (!fs::exists(temp, ec)) return temp;
  }
}

}  // namespace

SpreadsheetStatus WriteSpreadsheetFile(const DataSheet& sheet, const std::string& path, std::string_view title,
                                       const DataFileProgress& progress) {
  if (!FitsWorkbook(sheet)) return SpreadsheetStatus::TooLarge;
  std::error_code ec;
  fs::path target(path);
  if (path.empty() || !target.has_filename() || fs::is_directory(target, ec)) return SpreadsheetStatus::CannotWrite;
  if (fs::is_symlink(target, ec)) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  const fs::path temp = TemporaryBeside(target);
  const std::string folder = (target.parent_path().empty() ? fs::path(".") : target.parent_path()).string();

  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  // The rows wait in a temporary file; keep it beside the target, on the disk that
  // will hold the workbook, rather than in a memory-backed /tmp.
  options.tmpdir = const_cast<char*>(folder.c_str());
  options.use_zip64 = sheet.CellCount() > kZip64Cells ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* workbook = workbook_new_opt(temp.c_str(), &options);
  if (!workbook) return SpreadsheetStatus::CannotWrite;
  const std::string name = WorksheetName(title);
  lxw_worksheet* worksheet = workbook_add_worksheet(workbook, name.c_str());
  if (!worksheet) worksheet = workbook_add_worksheet(workbook, nullptr);
  lxw_format* bold = workbook_add_format(workbook);
  format_set_bold(bold);

  const std::vector<double> widths = WorkbookColumnWidths(sheet);
  for (std::size_t c = 0; c < widths.size(); ++c)
    worksheet_set_column(worksheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c], nullptr);
  worksheet_freeze_panes(worksheet, 1, 1);

  bool ok = worksheet != nullptr;
  const int variables = sheet.Variables();
  const long long total = sheet.Records() + 1LL;
  for (int j = 1; ok && j <= variables; ++j) {
    const std::string text = WorkbookText(sheet.Name(j), sheet.Encoding());
    if (!text.empty()) ok = worksheet_write_string(worksheet, 0, static_cast<lxw_col_t>(j), text.c_str(), bold) == LXW_NO_ERROR;
  }
  std::string text;
  for (int k = 1; ok && k <= sheet.Records(); ++k) {
    const auto row = static_cast<lxw_row_t>(k);
    ok = worksheet_write_number(worksheet, row, 0, k, nullptr) == LXW_NO_ERROR;
    for (int j = 1; ok && j <= variables; ++j) {
      const std::string_view cell = sheet.RecordCell(j, k);
      if (cell.empty()) continue;
      const auto column = static_cast<lxw_col_t>(j);
      if (const std::optional<double> number = ParseNumber(cell)) {
        ok = worksheet_write_number(worksheet, row, column, *number, nullptr) == LXW_NO_ERROR;
      } else {
        text = WorkbookText(cell, sheet.Encoding());
        ok = worksheet_write_string(worksheet, row, column, text.c_str(), nullptr) == LXW_NO_ERROR;
      }
    }
    if (progress && k % kProgressEvery == 0) progress(k, total);
  }
  // Closing assembles and compresses the archive; it must run even after a failed
  // write to release the workbook.
  const bool closed = workbook_close(workbook) == LXW_NO_ERROR;
  ok = ok && closed;
  if (ok) {
    const auto status = fs::status(target, ec);
    if (fs::exists(status)) fs::permissions(temp, status.permissions(), ec);
    fs::rename(temp, target, ec);
    ok = !ec;
  }
  if (!ok) {
    fs::remove(temp, ec);
    return SpreadsheetStatus::CannotWrite;
  }
  if (progress) progress(total, total);
  return SpreadsheetStatus::Ok;
}

}  // namespace tarvelin
