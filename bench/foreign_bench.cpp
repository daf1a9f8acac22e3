// Opening other programs' data files: the headline data set (160,000 records x 80
// variables of whole numbers 0..999, the values of the headline comma file) as an
// SPSS file and as an .xlsx workbook, opened as a whole operation through the grid
// window (file dialog and "Open Spreadsheet" dialog answered by script, offscreen
// platform), or with --core by the reader alone.
//
//   build-dev/bin/foreign_bench <sav|plain|zsav|xlsx> [--core] [--keep] [records variables]
//
// --keep leaves the written file in the temporary folder's tarvelin_foreign_bench.
//
// sav: bytecode-compressed rows, as SPSS writes by default; plain: uncompressed;
// zsav: zlib-compressed. Targets: an SPSS file under 0.5 s, the workbook under 3 s
// (with the progress bar), peak memory under 2.5 times the uncompressed data (the
// plain .sav's 8 bytes a value; for the workbook also its sheet's XML). Prints
// processor time (user + system), wall-clock time and the peak memory (ru_maxrss).
#include <readstat.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "BenchServices.h"
#include "BenchTiming.h"
#include "app/datasheet/GridWindow.h"
#include "app/datasheet/SpreadsheetDialog.h"
#include "core/datasheet/DataFileKind.h"
#include "core/datasheet/StatisticsFile.h"
#include "core/datasheet/WorkbookFile.h"

namespace fs = std::filesystem;
using namespace tarvelin;

namespace {

ssize_t WriteToFile(const void* data, size_t length, void* ctx) {
  return static_cast<ssize_t>(std::fwrite(data, 1, length, static_cast<std::FILE*>(ctx)));
}

// The headline values through ReadStat's writer; every fourth variable declares 9
// missing, as the benchmarks' data file does.
void WriteSav(const std::string& path, int records, int variables, readstat_compress_t compression) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  readstat_writer_t* w = readstat_writer_init();
  readstat_set_data_writer(w, WriteToFile);
  readstat_writer_set_compression(w, compression);
  std::vector<readstat_variable_t*> vars;
  for (int j = 1; j <= variables; ++j) {
    readstat_variable_t* v = readstat_add_variable(w, ("var" + std::to_string(j)).c_str(), READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_format(v, "F8.0");
    readstat_variable_set_label(v, ("Variable " + std::to_string(j)).c_str());
    if (j % 4 == 0) readstat_variable_add_missing_double_value(v, 9);
    vars.push_back(v);
  }
  readstat_begin_writing_sav(w, f, records);
  std::mt19937 random(42);
  for (int k = 0; k < records; ++k) {
    readstat_begin_row(w);
    for (int j = 0; j < variables; ++j) readstat_insert_double_value(w, vars[static_cast<std::size_t>(j)], random() % 1000);
    readstat_end_row(w);
  }
  readstat_end_writing(w);
  readstat_writer_free(w);
  std::fclose(f);
}

// The same values with a names row, through libxlsxwriter.
void WriteXlsx(const std::string& path, int records, int variables) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Data");
  for (int j = 0; j < variables; ++j)
    worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(j), ("var" + std::to_string(j + 1)).c_str(), nullptr);
  std::mt19937 random(42);
  for (int k = 0; k < records; ++k)
    for (int j = 0; j < variables; ++j)
      worksheet_write_number(sheet, static_cast<lxw_row_t>(k + 1), static_cast<lxw_col_t>(j), random() % 1000, nullptr);
  workbook_close(book);
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = "sav";
  bool coreOnly = false;
  bool keep = false;
  int records = 160000;
  int variables = 80;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--core") coreOnly = true;
    else if (arg == "--keep") keep = true;
    else if (arg == "sav" || arg == "plain" || arg == "zsav" || arg == "xlsx") mode = arg;
    else if (positional++ == 0) records = std::atoi(argv[i]);
    else variables = std::atoi(argv[i]);
  }
  const fs::path folder = fs::temp_directory_path() / "tarvelin_foreign_bench";
  fs::create_directories(folder);
  const std::string input = (folder / (mode == "xlsx" ? "input.xlsx" : mode == "zsav" ? "input.zsav" : "input.sav")).string();
  if (mode == "xlsx") WriteXlsx(input, records, variables);
  else WriteSav(input, records, variables, mode == "plain" ? READSTAT_COMPRESS_NONE : mode == "zsav" ? READSTAT_COMPRESS_BINARY : READSTAT_COMPRESS_ROWS);
  const double fileMb = static_cast<double>(fs::file_size(input)) / (1024.0 * 1024.0);
  const double dataMb = 8.0 * records * variables / (1024.0 * 1024.0);
  std::printf("%s file: %d records x %d variables, %.1f MB on disk, %.1f MB of values uncompressed\n", mode.c_str(),
              records, variables, fileMb, dataMb);
  const DataFileKind kind = DetectDataFileKind(input);

  double wall = 0;
  double cpu = 0;
  double baseline = 0;
  int opened = 0;
  if (coreOnly) {
    baseline = PeakMegabytes();
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    ForeignReadResult result;
    if (mode == "xlsx") {
      WorkbookSettings settings;
      result = ReadWorkbookFile(input, kind, settings);
    } else {
      result = ReadStatisticsFile(input, kind);
    }
    wall = Seconds(start);
    cpu = CpuSeconds() - cpuStart;
    if (result.status != ForeignStatus::Ok) {
      std::printf("open failed: %s\n", result.message.c_str());
      return 1;
    }
    opened = result.sheet.Records();
    std::printf("sheet memory: %.1f MB\n", result.sheet.MemoryBytes() / (1024.0 * 1024.0));
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchGridWindow grid;
    ScriptedDialogs& dialogs = grid.bench.dialogs;
    GridWindow& window = grid.window;
    baseline = PeakMegabytes();
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    window.OpenFile(QString::fromStdString(input));
    if (mode == "xlsx") window.SpreadsheetForm()->OkButton()->click();
    app.processEvents();
    wall = Seconds(start);
    cpu = CpuSeconds() - cpuStart;
    opened = window.Sheet().Records();
    if (!dialogs.Messages().isEmpty()) std::printf("messages: %s\n", qPrintable(dialogs.Messages().join("\n")));
  }
  if (opened != records) {
    std::printf("open failed: %d records\n", opened);
    return 1;
  }
  const double peak = PeakMegabytes();
  std::printf("open%s: %.3f s processor time, %.3f s wall\n", coreOnly ? " (reader)" : " (window)", cpu, wall);
  std::printf("peak memory: %.1f MB (%.2f x the values uncompressed); before open %.1f MB\n", peak, peak / dataMb, baseline);
  if (mode == "xlsx") {
    // The sheet's XML, uncompressed, is the workbook's own measure of its data.
    std::printf("(the workbook's sheet XML is what a reader parses; see the size with: unzip -l %s)\n", input.c_str());
  }
  const double target = mode == "xlsx" ? 3.0 : 0.5;
  std::printf("%s\n", cpu < target && peak < 2.5 * dataMb ? "within targets" : "OUTSIDE TARGETS");
  if (!keep) fs::remove_all(folder);
  return 0;
}
