// The zip container of a workbook and expat's reading of the XML in its members.
#include "core/datasheet/WorkbookArchive.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace tarvelin::workbook {

std::string_view Local(const char* name) {
  // The last colon decides, so "x:sheet" and "sheet" both give "sheet".
  const char* colon = std::strrchr(name, ':');
  return colon ? std::string_view(colon + 1) : std::string_view(name);
}

const char* Attr(const char** attrs, std::string_view local) {
  // attrs is expat's null-ended array of name and value pairs, hence the step of two.
  for (; *attrs; attrs += 2)
    if (Local(attrs[0]) == local) return attrs[1];
  return nullptr;
}

long long WholeAttr(const char* text, long long fallback) {
  if (!text) return fallback;
  long long value = 0;
  const char* end = text + std::strlen(text);
  // Only the error code is checked, so a number followed by other text, such as "12px", gives 12.
  // Leading blanks, a '+', no digits, or a value beyond long long all give `fallback`.
  const auto r = std::from_chars(text, end, value);
  return r.ec == std::errc() ? value : fallback;
}

namespace {

// This is passed to the callbacks as user data, so each one can reach both the handler and the
// parser it may have to stop.
struct ExpatRun {
  XML_Parser parser;
  XmlHandler* handler;
};

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attrs) {
  auto* run = static_cast<ExpatRun*>(data);
  run->handler->Start(Local(name), attrs);
  // Stopping without resume makes the running XML_Parse fail with XML_ERROR_ABORTED, which
  // ParseMember tells apart from broken XML.
  if (run->handler->stop) XML_StopParser(run->parser, XML_FALSE);
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
  auto* run = static_cast<ExpatRun*>(data);
  run->handler->End(Local(name));
  if (run->handler->stop) XML_StopParser(run->parser, XML_FALSE);
}

void XMLCALL OnText(void* data, const XML_Char* text, int length) {
  auto* run = static_cast<ExpatRun*>(data);
  run->handler->Text(text, length);
  if (run->handler->stop) XML_StopParser(run->parser, XML_FALSE);
}

}  // namespace

ParseOutcome ParseMember(const ZipArchive& zip, zip_int64_t index, XmlHandler& handler,
                         const DataFileProgress& progress) {
  // A negative index is what ZipArchive::Find returns for a member that is not there.
  if (index < 0) return ParseOutcome::Broken;
  // The unique_ptr frees the parser on every return path.
  std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                                      &XML_ParserFree);
  if (!parser) throw std::bad_alloc();
  ExpatRun run{parser.get(), &handler};
  XML_SetUserData(parser.get(), &run);
  XML_SetElementHandler(parser.get(), OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser.get(), OnText);
  const std::uint64_t total = zip.Size(index);
  std::uint64_t done = 0;
  bool broken = false;
  bool stopped = false;
  const bool read = zip.Stream(index, [&](const char* bytes, std::size_t n) {
    // The cast to int holds because Stream hands over at most kChunk (1 MiB) bytes at a time.
    const bool parsed = XML_Parse(parser.get(), bytes, static_cast<int>(n), XML_FALSE) != XML_STATUS_ERROR;
    // A chunk in which the handler found all it wanted counts as read.
    done += n;
    // done is clamped to total so progress never passes the member's size; a member whose size is
    // unknown (Size gives 0) reports no progress.
    if (progress && total > 0) progress(static_cast<long long>(std::min(done, total)), static_cast<long long>(total));
    if (!parsed) {
      if (XML_GetErrorCode(parser.get()) == XML_ERROR_ABORTED) stopped = true;
      else broken = true;
      return false;
    }
    return true;
  });
  // A deliberate stop is reported before anything else, since the rest of the member was never
  // meant to be read.
  if (stopped || handler.stop) return ParseOutcome::Stopped;
  if (broken || !read) return ParseOutcome::Broken;
  // Marking the input as final makes expat check that the document was closed, so a member cut off
  // mid-element gives Broken. Handlers can still run and stop during this call.
  if (XML_Parse(parser.get(), nullptr, 0, XML_TRUE) == XML_STATUS_ERROR)
    return XML_GetErrorCode(parser.get()) == XML_ERROR_ABORTED ? ParseOutcome::Stopped : ParseOutcome::Broken;
  return ParseOutcome::Done;
}

}  // namespace tarvelin::workbook
