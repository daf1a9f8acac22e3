// The size and last-modified time of a file being read, as every reader keeps them
// in its result (fileSize, fileTime) for the grid window's file information.
#pragma once

#include <chrono>
#include <filesystem>
#include <system_error>

namespace tarvelin {

// Records the size and last-modified time of `file` in `result`; a figure the file
// system does not give is left as it was.
template <typename Result>
void RecordSizeAndTime(const std::filesystem::path& file, Result& result) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (!ec) result.fileSize = size;
  const auto written = std::filesystem::last_write_time(file, ec);
  if (!ec) {
    result.fileTime = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(written));
  }
}

}  // namespace tarvelin
