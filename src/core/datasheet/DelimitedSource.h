// Where a delimited-text import reads its bytes from: a file read in blocks, a
// text in memory, or either of them decoded to UTF-8 as it is read (Windows-1252,
// UTF-16); with the opening of a file that records its size and time and the
// line-end helpers the import and the preview share.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/datasheet/FileFacts.h"
#include "core/datasheet/SheetEncoding.h"

namespace tarvelin::delimited {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

inline bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Past the line end at p (CR LF, LF or CR); p itself when it is the end.
inline const char* SkipLineEnd(const char* p, const char* end) {
  if (p == end) return p;
  if (*p == '\r') {
    ++p;
    if (p < end && *p == '\n') ++p;
    return p;
  }
  return p + 1;
}

// Where the bytes come from: a file read in blocks, or a text in memory.
class Source {
 public:
  virtual ~Source() = default;
  // Up to n bytes into dst; 0 at the end. `failed` is set on a read error.
  virtual std::size_t Read(char* dst, std::size_t n) = 0;
  // Back to the first byte.
  virtual void Rewind() = 0;
  bool failed = false;
};

class FileSource : public Source {
 public:
  explicit FileSource(std::FILE* f) : file_(f) {}
  std::size_t Read(char* dst, std::size_t n) override {
    const std::size_t got = std::fread(dst, 1, n, file_);
    if (got < n && std::ferror(file_)) failed = true;
    return got;
  }
  void Rewind() override {
    std::rewind(file_);
    failed = false;
  }

 private:
  std::FILE* file_;
};

class TextSource : public Source {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  std::size_t Read(char* dst, std::size_t n) override {
    const std::size_t got = std::min(n, text_.size() - pos_);
    if (got) std::memcpy(dst, text_.data() + pos_, got);
    pos_ += got;
    return got;
  }
  void Rewind() override { pos_ = 0; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The UTF-8 text of a source in another encoding, decoded as it is read from where
// the inner source stands.
class DecodingSource : public Source {
 public:
  explicit DecodingSource(Source& inner) : inner_(inner) {}
  std::size_t Read(char* dst, std::size_t n) override {
    while (text_.size() - taken_ < n && !ended_) {
      text_.erase(0, taken_);
      taken_ = 0;
      raw_.resize(std::max<std::size_t>(n, std::size_t{1} << 16));
      const std::size_t got = inner_.Read(raw_.data(), raw_.size());
      if (inner_.failed) failed = true;
      if (got == 0) {
        ended_ = true;
        Finish(text_);
      } else {
        Decode(std::string_view(raw_.data(), got), text_);
      }
    }
    const std::size_t count = std::min(n, text_.size() - taken_);
    if (count) std::memcpy(dst, text_.data() + taken_, count);
    taken_ += count;
    return count;
  }
  void Rewind() override {
    inner_.Rewind();
    failed = false;
    text_.clear();
    taken_ = 0;
    ended_ = false;
    Restart();
  }

 protected:
  virtual void Decode(std::string_view bytes, std::string& out) = 0;
  virtual void Finish(std::string&) {}
  virtual void Restart() {}

 private:
  Source& inner_;
  std::vector<char> raw_;
  std::string text_;
  std::size_t taken_ = 0;
  bool ended_ = false;
};

class Windows1252Source : public DecodingSource {
 public:
  using DecodingSource::DecodingSource;

 protected:
  void Decode(std::string_view bytes, std::string& out) override { AppendUtf8FromWindows1252(out, bytes); }
};

// UTF-16 from its first byte on: the byte-order mark is dropped.
class Utf16Source : public DecodingSource {
 public:
  Utf16Source(Source& inner, bool bigEndian) : DecodingSource(inner), bigEndian_(bigEndian), decoder_(bigEndian) {}

 protected:
  void Decode(std::string_view bytes, std::string& out) override {
    const std::size_t skip = std::min(markLeft_, bytes.size());
    markLeft_ -= skip;
    decoder_.Append(out, bytes.substr(skip));
  }
  void Finish(std::string& out) override { decoder_.Finish(out); }
  void Restart() override {
    decoder_ = Utf16Decoder(bigEndian_);
    markLeft_ = 2;
  }

 private:
  bool bigEndian_;
  Utf16Decoder decoder_;
  std::size_t markLeft_ = 2;
};

// Opens a regular file for reading and records its size and time.
template <typename Result>
FileHandle OpenForReading(const std::string& path, Result& result) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file(path);
  // Only a regular file has an end: devices and pipes are not data.
  if (path.empty() || !fs::is_regular_file(file, ec)) return nullptr;
  FileHandle handle(std::fopen(path.c_str(), "rb"));
  if (!handle) return nullptr;
  RecordSizeAndTime(file, result);
  return handle;
}

}  // namespace tarvelin::delimited
