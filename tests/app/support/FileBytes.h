// Test files as bytes: written into a temporary folder and read back whole, with no
// change of line ends or encoding.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <string>

namespace tarvelin {

// Writes `bytes` as the file `name` in `dir`; returns its path.
inline QString WriteBytes(const QTemporaryDir& dir, const QString& name, const std::string& bytes) {
  const QString path = dir.filePath(name);
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
  return path;
}

inline std::string ReadBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace tarvelin
