// The zip container of a workbook and the XML inside it: libzip finds and streams
// the archive's members, expat reads a member's XML into a handler that sees each
// element by its local name (the namespace prefix left off).
#pragma once

#include <zip.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/datasheet/DataFile.h"
#include "core/datasheet/ForeignFile.h"

namespace tarvelin::workbook {

// The bytes a member is read in at a time.
inline constexpr std::size_t kChunk = std::size_t{1} << 20;

// An element's or attribute's name without its namespace prefix.
std::string_view Local(const char* name);
// The value of the attribute with this local name; null when there is none.
const char* Attr(const char** attrs, std::string_view local);
// An attribute's whole number; `fallback` when it is missing or no number.
long long WholeAttr(const char* text, long long fallback);

// A workbook's zip archive, open for reading; Status() says why it would not open.
class ZipArchive {
 public:
  explicit ZipArchive(const std::string& path) {
    int error = 0;
    zip_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip_) status_ = (error == ZIP_ER_OPEN || error == ZIP_ER_NOENT || error == ZIP_ER_READ) ? ForeignStatus::CannotRead
                                                                                                 : ForeignStatus::Damaged;
  }
  ~ZipArchive() {
    if (zip_) zip_discard(zip_);
  }
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  ForeignStatus Status() const { return status_; }
  zip_int64_t Find(const std::string& name) const {
    if (!zip_) return -1;
    std::string n = name;
    if (!n.empty() && n[0] == '/') n.erase(0, 1);
    return zip_name_locate(zip_, n.c_str(), ZIP_FL_NOCASE);
  }
  std::uint64_t Size(zip_int64_t index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (!zip_ || zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return 0;
    return st.size;
  }
  // Hands the member's bytes to `sink` in chunks; false when they could not all be
  // read. `sink` returns false to stop early (which is no failure).
  bool Stream(zip_int64_t index, const std::function<bool(const char*, std::size_t)>& sink) const {
    std::vector<char> buffer(kChunk);
    return StreamInto(
        index, [&buffer](std::size_t) { return buffer.data(); },
        [&](std::size_t n) { return sink(buffer.data(), n); });
  }
  // The same with the bytes decompressed straight into room the caller hands out
  // (`room(kChunk)`), then handed over with `take(count)`.
  bool StreamInto(zip_int64_t index, const std::function<char*(std::size_t)>& room,
                  const std::function<bool(std::size_t)>& take) const {
    zip_file_t* file = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
    if (!file) return false;
    bool ok = true;
    for (;;) {
      const zip_int64_t got = zip_fread(file, room(kChunk), kChunk);
      if (got < 0) {
        ok = false;
        take(0);
        break;
      }
      if (!take(static_cast<std::size_t>(got)) || got == 0) break;
    }
    zip_fclose(file);
    return ok;
  }

 private:
  zip_t* zip_ = nullptr;
  ForeignStatus status_ = ForeignStatus::Ok;
};

// What reads one member's XML: told of each element's start and end and of the
// text between.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void Start(std::string_view local, const char** attrs) = 0;
  virtual void End(std::string_view local) = 0;
  virtual void Text(const char*, int) {}
  // Set by a handler to end the reading early.
  bool stop = false;
};

enum class ParseOutcome { Done, Stopped, Broken };

// Reads a member of the archive with the handler; `progress` gets the bytes read
// against the member's size.
ParseOutcome ParseMember(const ZipArchive& zip, zip_int64_t index, XmlHandler& handler,
                         const DataFileProgress& progress = {});

}  // namespace tarvelin::workbook
