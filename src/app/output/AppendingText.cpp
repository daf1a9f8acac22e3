// Appending to a plain-text box.
#include "app/output/AppendingText.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include "core/text/Fields.h"

namespace tarvelin {

bool AppendingText::Sync(QPlainTextEdit* box, const std::string& text, std::uint64_t revision) {
  const bool append = valid_ && revision == revision_ && text.size() >= shown_;
  if (append) {
    if (text.size() > shown_) {
      QTextCursor cursor(box->document());
      cursor.movePosition(QTextCursor::End);
      const std::string tail = FromCrLf(std::string_view(text).substr(shown_));
      cursor.insertText(QString::fromUtf8(tail.data(), static_cast<qsizetype>(tail.size())));
    }
  } else {
    const std::string all = FromCrLf(text);
    box->setPlainText(QString::fromUtf8(all.data(), static_cast<qsizetype>(all.size())));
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
