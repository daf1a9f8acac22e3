// The files the benchmarks share: the data file of records x variables of whole
// numbers 0..999 (every fourth variable declares 9 missing) and the comma file of
// the same values, written straight to disk into a folder of the benchmark's own;
// the size arguments that choose them and the settings that import the comma file.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "BenchTiming.h"
#include "core/datasheet/DelimitedText.h"

// The records and variables of the bench file: by default 160,000 x 80, else the
// first and second arguments that are not options ("--core").
struct BenchSize {
  int records = 160000;
  int variables = 80;
};

inline BenchSize SizeArguments(int argc, char** argv) {
  BenchSize size;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind("--", 0) == 0) continue;
    if (positional++ == 0) size.records = std::atoi(argv[i]);
    else size.variables = std::atoi(argv[i]);
  }
  return size;
}

// The benchmark's own folder in the temporary folder, made when missing.
inline std::filesystem::path BenchFolder(const char* name) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(folder);
  return folder;
}

// A file's size in MiB.
inline double FileMegabytes(const std::filesystem::path& path) {
  return static_cast<double>(std::filesystem::file_size(path)) / kMiB;
}

// The import settings of the comma file, as the Data File Format dialog comes.
inline tarvelin::DelimitedSettings CommaImportSettings() {
  tarvelin::DelimitedSettings settings;
  settings.delimiter = ",";
  settings.namesInFirstRow = true;
  settings.missingText = "NA";
  return settings;
}

// Streams the file to disk so that writing it adds nothing to the peak.
// A file for writing, or the end of the benchmark.
inline std::FILE* CreateBenchFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    std::exit(1);
  }
  return f;
}

// Writes `line` and CR LF to `f` and empties it.
inline void WriteBenchLine(std::FILE* f, std::string& line) {
  line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), f);
  line.clear();
}

inline void WriteBenchFile(const std::string& path, int records, int variables) {
  std::FILE* f = CreateBenchFile(path);
  std::mt19937 random(42);
  std::string line;
  auto flush = [&] { WriteBenchLine(f, line); };
  line = std::to_string(records) + " " + std::to_string(variables) + " Morvane data";
  for (int j = 2; j <= variables; ++j) line += '\x01';
  flush();
  for (int row = 1; row <= 15; ++row) {
    for (int j = 1; j <= variables; ++j) {
      if (j > 1) line += '\x01';
      if (row == 1 && j % 4 == 0) line += "9||||||";
      if (row == 2) line += "Variable " + std::to_string(j);
      if (row == 15) line += "V" + std::to_string(j);
    }
    flush();
  }
  for (int k = 1; k <= records; ++k) {
    for (int j = 1; j <= variables; ++j) {
      if (j > 1) line += '\x01';
      line += std::to_string(random() % 1000);
    }
    flush();
  }
  std::fclose(f);
}

// A comma file of the same values with a names row var1..varN, written straight
// to disk like the data file.
inline void WriteCommaBenchFile(const std::string& path, int records, int variables) {
  std::FILE* f = CreateBenchFile(path);
  std::mt19937 random(42);
  std::string line;
  auto flush = [&] { WriteBenchLine(f, line); };
  for (int j = 1; j <= variables; ++j) {
    if (j > 1) line += ',';
    line += "var" + std::to_string(j);
  }
  flush();
  for (int k = 1; k <= records; ++k) {
    for (int j = 1; j <= variables; ++j) {
      if (j > 1) line += ',';
      line += std::to_string(random() % 1000);
    }
    flush();
  }
  std::fclose(f);
}

// Writes the data file and prints its size line; returns its size in MiB.
inline double MakeBenchFile(const std::string& path, int records, int variables) {
  WriteBenchFile(path, records, variables);
  const double megabytes = FileMegabytes(path);
  std::printf("file: %d records x %d variables, %.1f MiB\n", records, variables, megabytes);
  return megabytes;
}

// Writes the comma file and prints its size line; returns its size in MiB.
inline double MakeCommaBenchFile(const std::string& path, int records, int variables) {
  WriteCommaBenchFile(path, records, variables);
  const double megabytes = FileMegabytes(path);
  std::printf("file: %d records x %d variables with names, %.1f MiB\n", records, variables, megabytes);
  return megabytes;
}
