// Writing the workbook through libxlsxwriter in its constant-memory mode.
#include "app/datasheet/SpreadsheetFile.h"

#include <xlsxwriter.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/datasheet/DataSheet.h"
#include "core/datasheet/WorkbookLayout.h"
#include "core/text/NumberReading.h"

namespace tarvelin {
namespace fs = std::filesystem;

namespace {

constexpr long long kProgressEvery = 1024;
// Writing the rows takes about two fifths of the time, compressing the rest.
constexpr long long kWritingShare = 400;

// Bytes this process has read so far (Linux), or -1.
long long BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// Closes the workbook on a worker thread and tells `progress` how far it is. Closing
// reads the rows' temporary file twice (once to assemble the sheet's XML, once to
// compress it), so the bytes read against twice its size measure the way; where that
// count is not available, the time against an estimate from the writing does.
bool CloseWithProgress(lxw_workbook* workbook, lxw_worksheet* worksheet, const DataFileProgress& progress,
                       double writingSeconds) {
  if (!progress) return workbook_close(workbook) == LXW_NO_ERROR;
  long long rowsBytes = 0;
  if (worksheet && worksheet->optimize_tmpfile) {
    std::fflush(worksheet->optimize_tmpfile);
    struct stat info {};
    if (fstat(fileno(worksheet->optimize_tmpfile), &info) == 0) rowsBytes = info.st_size;
  }
  const long long readBefore = BytesRead();
  std::atomic<bool> done{false};
  bool closed = false;
  std::thread closer([&] {
    closed = workbook_close(workbook) == LXW_NO_ERROR;
    done = true;
  });
  const auto start = std::chrono::steady_clock::now();
  const double expected = std::max(writingSeconds * 1.5, 0.5);
  while (!done) {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    double fraction;
    const long long read = readBefore >= 0 && rowsBytes > 0 ? BytesRead() : -1;
    if (read >= 0) {
      fraction = static_cast<double>(read - readBefore) / (2.0 * static_cast<double>(rowsBytes));
    } else {
      fraction = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / expected;
    }
    fraction = std::clamp(fraction, 0.0, 0.99);
    progress(kWritingShare + static_cast<long long>(fraction * (kSpreadsheetProgressTotal - kWritingShare)),
             kSpreadsheetProgressTotal);
  }
  closer.join();
  return closed;
}
// Past this many cells the sheet's XML may pass 4 GiB inside the archive.
constexpr long long kZip64Cells = 40'000'000;

}  // namespace

SpreadsheetStatus WriteSpreadsheetFile(const DataSheet& sheet, const std::string& path, std::string_view title,
                                       const DataFileProgress& progress, WriteResult* outcome) {
  if (!FitsWorkbook(sheet)) return SpreadsheetStatus::TooLarge;
  const WriteResult written = WriteFileReplacingByName(path, [&](const std::string& temp) {
    const fs::path folderPath = fs::path(temp).parent_path();
    const std::string folder = folderPath.empty() ? std::string(".") : folderPath.string();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // The rows wait in a temporary file; keep it beside the target, on the disk that
    // will hold the workbook, rather than in a memory-backed /tmp.
    options.tmpdir = const_cast<char*>(folder.c_str());
    options.use_zip64 = sheet.CellCount() > kZip64Cells ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(temp.c_str(), &options);
    if (!workbook) return false;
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
    const long long records = std::max(sheet.Records(), 1);
    const auto writingStart = std::chrono::steady_clock::now();
    for (int j = 1; ok && j <= variables; ++j) {
      const std::string text = WorkbookText(sheet.Name(j));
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
          text = WorkbookText(cell);
          ok = worksheet_write_string(worksheet, row, column, text.c_str(), nullptr) == LXW_NO_ERROR;
        }
      }
      if (progress && k % kProgressEvery == 0) progress(kWritingShare * k / records, kSpreadsheetProgressTotal);
    }
    // Closing assembles and compresses the archive; it must run even after a failed
    // write to release the workbook.
    const double writingSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - writingStart).count();
    const bool closed = CloseWithProgress(workbook, worksheet, progress, writingSeconds);
    return ok && closed;
  });
  if (outcome) *outcome = written;
  if (!written) return SpreadsheetStatus::CannotWrite;
  if (progress) progress(kSpreadsheetProgressTotal, kSpreadsheetProgressTotal);
  return SpreadsheetStatus::Ok;
}

}  // namespace tarvelin
