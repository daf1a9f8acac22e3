// Test helper: a report text cut into its lines at CR LF (the last piece is kept,
// so a text ending in CR LF gives a final empty line).
#pragma once

#include <string>
#include <vector>

namespace tarvelin {

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
}

}  // namespace tarvelin
