// Telling data files apart by their first bytes and their names.
#include "core/datasheet/DataFileKind.h"

#include <cstdio>
#include <memory>

namespace tarvelin {

namespace {

// Takes the text after the last slash or backslash, then after that part's last dot, and
// lowercases ASCII letters only: "dir\Data.SAV" gives "sav". A name without a dot gives an empty
// extension, which matches no kind below.
std::string LowerExtension(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of("/\\");
  const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  std::string ext(dot == std::string_view::npos ? std::string_view() : base.substr(dot + 1));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

// substr clamps to the text's length, so a head shorter than the prefix compares unequal and never
// matches.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The 32 bytes every SAS data set begins with.
constexpr unsigned char kSasMagic[32] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0x00, 0xC2, 0xEA, 0x81, 0x60, 0xB3, 0x14, 0x11, 0xCF, 0xBD, 0x92,
                                         0x08, 0x00, 0x09, 0xC7, 0x31, 0x8C, 0x18, 0x1F, 0x10, 0x11};

}  // namespace

// Byte signatures are tested before any extension, so content outranks the name; only the zip
// branch also consults the name. A head of any length, including empty, is accepted.
DataFileKind DataFileKindOf(std::string_view head, std::string_view fileName) {
  const std::string ext = LowerExtension(fileName);
  if (StartsWith(head, "$FL2") || StartsWith(head, "$FL3")) return DataFileKind::Spss;
  if (StartsWith(head, "<stata_dta>")) return DataFileKind::Stata;
  if (head.size() >= 32 && head.substr(0, 32) == std::string_view(reinterpret_cast<const char*>(kSasMagic), 32))
    return DataFileKind::Sas;
  if (StartsWith(head, "HEADER RECORD*******LIB")) return DataFileKind::SasTransport;
  // A portable file: 200 bytes of the writer's name, a 256-byte character table,
  // then "SPSSPORT" (line breaks every 80 characters may move it a little).
  if (head.size() > 456 && head.find("SPSSPORT") != std::string_view::npos && head.find("SPSSPORT") >= 440)
    return DataFileKind::SpssPortable;
  // Every zip archive that is not recognised as an OpenDocument spreadsheet, by its embedded type
  // text or an "ods" name, is taken as a workbook of the Xlsx kind.
  if (StartsWith(head, "PK\x03\x04")) {
    // An OpenDocument file keeps its type, uncompressed, as its first member.
    if (head.find("application/vnd.oasis.opendocument.spreadsheet") != std::string_view::npos || ext == "ods")
      return DataFileKind::Ods;
    return DataFileKind::Xlsx;
  }
  // The old Stata files begin with their version (104 .. 115), the byte order
  // (1 or 2) and the file type 1.
  if (head.size() >= 4 && static_cast<unsigned char>(head[0]) >= 104 && static_cast<unsigned char>(head[0]) <= 115 &&
      (head[1] == 1 || head[1] == 2) && head[2] == 1 && head[3] == 0)
    return DataFileKind::Stata;
  // From here on only the name decides; an unknown or empty extension falls through to Gridwell.
  if (ext == "sav" || ext == "zsav") return DataFileKind::Spss;
  if (ext == "dta") return DataFileKind::Stata;
  if (ext == "por") return DataFileKind::SpssPortable;
  if (ext == "sas7bdat") return DataFileKind::Sas;
  if (ext == "xpt") return DataFileKind::SasTransport;
  if (ext == "xlsx" || ext == "xlsm") return DataFileKind::Xlsx;
  if (ext == "ods") return DataFileKind::Ods;
  return DataFileKind::Gridwell;
}

DataFileKind DetectDataFileKind(const std::string& path) {
  // 1024 bytes covers every signature above, including the portable test, which needs more than
  // 456.
  char head[1024];
  std::size_t got = 0;
  // If the file cannot be opened, got stays 0, the head is empty and only the path's extension
  // decides; a file shorter than the buffer just gives a shorter head.
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
  }
  return DataFileKindOf(std::string_view(head, got), path);
}

// Gridwell and the two workbook kinds return false here; IsWorkbookKind covers the latter.
bool IsStatisticsKind(DataFileKind kind) {
  switch (kind) {
    case DataFileKind::Spss:
    case DataFileKind::SpssPortable:
    case DataFileKind::Stata:
    case DataFileKind::Sas:
    case DataFileKind::SasTransport:
      return true;
    default:
      return false;
  }
}

bool IsWorkbookKind(DataFileKind kind) { return kind == DataFileKind::Xlsx || kind == DataFileKind::Ods; }

std::string_view KindName(DataFileKind kind) {
  switch (kind) {
    case DataFileKind::Gridwell: return "Gridwell";
    case DataFileKind::Spss: return "SPSS";
    case DataFileKind::SpssPortable: return "SPSS portable";
    case DataFileKind::Stata: return "Stata";
    case DataFileKind::Sas: return "SAS";
    case DataFileKind::SasTransport: return "SAS transport";
    case DataFileKind::Xlsx: return "Excel";
    case DataFileKind::Ods: return "OpenDocument";
  }
  // Reached only for a value outside the listed enumerators, such as an integer cast to
  // DataFileKind.
  return "";
}

}  // namespace tarvelin
