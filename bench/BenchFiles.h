// The data file the benchmarks share: records x variables of whole numbers 0..999
// (every fourth variable declares 9 missing), written straight to disk.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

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
