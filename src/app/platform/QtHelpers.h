// Small helpers the windows share: UTF-8 texts as QStrings, file names as the
// system spells them, and the busy pointer for the length of a command.
#pragma once

#include <QApplication>
#include <QFile>
#include <QString>
#include <string>
#include <string_view>

namespace tarvelin {

inline QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string Utf8(const QString& text) { return text.toStdString(); }

// A chosen path as the file functions take it.
inline std::string FileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The busy pointer while an object of this class lives.
class BusyPointer {
 public:
  BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QApplication::restoreOverrideCursor(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace tarvelin
