// Appending to a plain-text box.
#include "app/output/AppendingText.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include "core/text/Fields.h"

namespace tarvelin {

QString BoxTextFromCrLf(std::string_view text) {
  QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  char16_t* to = reinterpret_cast<char16_t*>(out.data());
  qsizetype n = 0;
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // Not plain ASCII: the general conversion.
      const std::string lf = FromCrLf(text);
      return QString::fromUtf8(lf.data(), static_cast<qsizetype>(lf.size()));
    }
    if (c == '\r' && i + 1 < size && text[i + 1] == '\n') continue;
    to[n++] = c;
  }
  out.truncate(n);
  return out;
}

std::string CrLfFromBoxText(const QString& raw) {
  const char16_t* from = reinterpret_cast<const char16_t*>(raw.constData());
  const qsizetype size = raw.size();
  qsizetype ends = 0;
  for (qsizetype i = 0; i < size; ++i) ends += from[i] == u'\n' || from[i] == QChar::ParagraphSeparator;
  std::string out;
  out.reserve(static_cast<std::size_t>(size + ends));
  for (qsizetype i = 0; i < size; ++i) {
    char16_t c = from[i];
    if (c == QChar::ParagraphSeparator) c = u'\n';
    if (c >= 0x80) {
      // Not plain ASCII: the general conversion.
      QString text = raw;
      text.replace(QChar::ParagraphSeparator, QChar('\n'));
      return ToCrLf(text.toStdString());
    }
    if (c == u'\n' && (out.empty() || out.back() != '\r')) out.push_back('\r');
    out.push_back(static_cast<char>(c));
  }
  return out;
}

int BoxPositionOf(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, offset);
  qsizetype n = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const auto c = static_cast<unsigned char>(before[i]);
    if (c >= 0x80) return static_cast<int>(BoxTextFromCrLf(before).size());
    // A CR LF split by the offset still counts its CR, as in the shorter text.
    if (c == '\r' && i + 1 < before.size() && before[i + 1] == '\n') continue;
    ++n;
  }
  return static_cast<int>(n);
}

bool AppendingText::Sync(QPlainTextEdit* box, const std::string& text, std::uint64_t revision) {
  const bool append = valid_ && revision == revision_ && text.size() >= shown_;
  if (append) {
    if (text.size() > shown_) {
      QTextDocument* document = box->document();
      // Recording every inserted line for undo would double the work of a long
      // report; the user's own edits stay undoable from here on.
      const bool undo = document->isUndoRedoEnabled();
      document->setUndoRedoEnabled(false);
      QTextCursor cursor(document);
      cursor.movePosition(QTextCursor::End);
      cursor.insertText(BoxTextFromCrLf(std::string_view(text).substr(shown_)));
      document->setUndoRedoEnabled(undo);
    }
  } else {
    box->setPlainText(BoxTextFromCrLf(text));
  }
  MarkInStep(text, revision);
  return append;
}

void AppendingText::MarkInStep(const std::string& text, std::uint64_t revision) {
  valid_ = true;
  revision_ = revision;
  shown_ = text.size();
}

}  // namespace tarvelin
