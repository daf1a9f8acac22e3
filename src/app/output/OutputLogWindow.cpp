// The Output Log window: toolbar, text box, pop-up menu and the file, export and
// print commands.
#include "app/output/OutputLogWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/platform/TextPrinting.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "core/output/PagedPrint.h"
#include "core/output/WordDocument.h"
#include "core/text/Fields.h"

namespace tarvelin {
namespace {

const char* const kFileFilter = "Text files (*.txt)|*.txt|Data files (*.csv)|*.csv|All files (*.*)|*.*";


// Text files are read as UTF-8; a file that is not valid UTF-8 is taken as Latin-1.
QString DecodeText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) text = QString::fromLatin1(bytes);
  return text;
}

}  // namespace

OutputLogWindow::OutputLogWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services) {
  setObjectName("Form4");
  setWindowTitle("Output Log");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(TwipsToPixels(20));

  toolbar_ = new QToolBar(this);
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  struct Button { const char* key; const char* tip; void (OutputLogWindow::*slot)(); bool gapBefore; };
  const Button buttons[] = {
      {"Clear", "Clear", &OutputLogWindow::Clear, false},
      {"Open", "Open", &OutputLogWindow::Open, true},
      {"Save", "Save", &OutputLogWindow::Save, false},
      {"Word", "Export output to Word", &OutputLogWindow::ExportToWord, false},
      {"Copy", "Copy", &OutputLogWindow::Copy, true},
      {"Paste", "Paste", &OutputLogWindow::Paste, false},
      {"Help", "Help", &OutputLogWindow::ShowHelp, false},
      {"Print", "Print", &OutputLogWindow::Print, true},
  };
  for (const Button& b : buttons) {
    if (b.gapBefore) toolbar_->addSeparator();
    QAction* a = toolbar_->addAction(b.key);
    a->setObjectName(b.key);
    a->setToolTip(b.tip);
    connect(a, &QAction::triggered, this, b.slot);
    if (QString(b.key) == "Help") a->setVisible(false);
  }
  layout->addWidget(toolbar_);

  output_ = new QPlainTextEdit(this);
  output_->setObjectName("Output");
  QFont font("Courier New");
  font.setStyleHint(QFont::Monospace);
  font.setPointSizeF(9);
  output_->setFont(font);
  output_->setLineWrapMode(QPlainTextEdit::NoWrap);
  output_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(output_, &QWidget::customContextMenuRequested, this, &OutputLogWindow::ShowContextMenu);
  connect(output_, &QPlainTextEdit::textChanged, this, [this] {
    if (updatingBox_) return;
    typing_ = true;
    services_.output.SetOutputLog(BoxText());
    typing_ = false;
    mirror_.MarkInStep(services_.output.OutputLog(), services_.output.LogRevision());
  });
  layout->addWidget(output_, 1);

  services_.output.AddListener([this](OutputBuffers::Change change) {
    if (change == OutputBuffers::Change::OutputLog) RefreshFromLog();
  });
  RefreshFromLog();
}

std::string OutputLogWindow::BoxText() const { return ToCrLf(output_->toPlainText().toStdString()); }

void OutputLogWindow::RefreshFromLog() {
  if (typing_) return;
  // New results are appended to the box, so a long log takes another report at once.
  updatingBox_ = true;
  mirror_.Sync(output_, services_.output.OutputLog(), services_.output.LogRevision());
  updatingBox_ = false;
}

void OutputLogWindow::MoveCaretToLatestOutput() {
  const QString latest = QString::fromStdString(FromCrLf(services_.output.LatestOutput()));
  QTextCursor cursor = output_->textCursor();
  cursor.clearSelection();
  const int at = latest.isEmpty() ? -1 : output_->toPlainText().indexOf(latest);
  cursor.setPosition(at >= 0 ? at : 0);
  output_->setTextCursor(cursor);
  output_->centerCursor();
}

void OutputLogWindow::Clear() {
  services_.SoundEffect("clean.wav");
  output_->clear();
  services_.output.SetOutputLog(std::string());
  output_->setFocus();
}

void OutputLogWindow::Copy() {
  services_.SoundEffect("copy.wav");
  QApplication::clipboard()->clear();
  const QString selected = output_->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n');
  QApplication::clipboard()->setText(QString::fromStdString(ToCrLf(selected.toStdString())));
  output_->setFocus();
}

void OutputLogWindow::Paste() {
  services_.SoundEffect("paste.wav");
  output_->textCursor().insertText(QApplication::clipboard()->text().replace("\r\n", "\n"));
  output_->setFocus();
}

void OutputLogWindow::SelectAll() { output_->selectAll(); }

void OutputLogWindow::Open() {
  const QString path = services_.dialogs->OpenFileName("Open", services_.programFolder, kFileFilter);
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    services_.dialogs->Message("Error",
                               "Unable to open file. Please make sure the file isn't currently in use by "
                               "another program.");
    return;
  }
  const QString loaded = DecodeText(file.readAll());
  const std::string text = ToCrLf(loaded.toStdString()) + "\r\n\r\n" + std::string(PageBreakMarker);
  services_.output.SetOutputLog(text);
  RefreshFromLog();
  output_->setFocus();
}

void OutputLogWindow::Save() {
  const QString path = services_.dialogs->SaveFileName("Save As", services_.SaveFolder(), kFileFilter);
  if (path.isEmpty()) return;
  const std::string text = BoxText();
  // A new file is written and renamed over the old one, so a failed save leaves
  // what was on disk untouched.
  QSaveFile file(path);
  bool ok = file.open(QIODevice::WriteOnly);
  if (ok) ok = file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
  ok = ok && file.commit();
  if (!ok) {
    file.cancelWriting();
    QApplication::restoreOverrideCursor();
    services_.dialogs->Message("Export Aborted!",
                               "The export failed. Please make sure the file is not open in another program.");
    return;
  }
  services_.output.MarkSaved(text);
}

void OutputLogWindow::ExportToWord() {
  // The document goes into a per-user temporary folder under a fresh name, then the
  // desktop opens it with the user's word processor.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/Tarvelin";
  QDir().mkpath(folder);
  QString path;
  for (int n = 1; n < 10000; ++n) {
    path = folder + QString("/Output%1.rtf").arg(n);
    if (!QFile::exists(path)) break;
  }
  QSaveFile file(path);
  const std::string rtf = WordDocumentRtf(BoxText());
  bool ok = file.open(QIODevice::WriteOnly) && file.write(rtf.data(), qint64(rtf.size())) == qint64(rtf.size()) &&
            file.commit();
  if (!ok || !services_.launcher || !services_.launcher->OpenDocument(path)) {
    services_.dialogs->Message("Print to Word", "You need Microsoft Word (or a newer version) to use this function",
                               Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
  }
}

void OutputLogWindow::Print() {
  const std::string text = BoxText();
  if (text.empty()) return;
  services_.output.SetOutputLog(text);
  PrintLayoutOptions options;
  options.notesCaption = services_.options.notesCaption;
  options.datePrint = services_.options.datePrint;
  options.dateText = CurrentDateTimeText().toStdString();
  QPrinter printer(QPrinter::HighResolution);
  if (!services_.dialogs->ChoosePrinter(printer, "Print", output_->textCursor().hasSelection())) return;
  PrintPagedText(printer, PrintOutputPages(text, options));  // printing errors are ignored
}

void OutputLogWindow::ShowHelp() {
  if (services_.showHelpTopic) services_.showHelpTopic("output log");
}

void OutputLogWindow::ShowContextMenu(const QPoint& pos) {
  QMenu menu(this);
  QAction* copy = menu.addAction("Copy", this, &OutputLogWindow::Copy);
  copy->setEnabled(output_->textCursor().hasSelection());
  QAction* paste = menu.addAction("Paste", this, &OutputLogWindow::Paste);
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  paste->setEnabled(mime && mime->hasText());
  menu.addAction("Select All", this, &OutputLogWindow::SelectAll);
  menu.addAction("Clear", this, &OutputLogWindow::Clear);
  menu.exec(output_->mapToGlobal(pos));
}

void OutputLogWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The gap between toolbar buttons widens with the window.
  const int w = PixelsToTwips(width());
  const int spacing = w < 9000 ? 3 : w < 10000 ? 4 : w < 11000 ? 5 : w < 12000 ? 6 : 7;
  toolbar_->layout()->setSpacing(spacing);
}

}  // namespace tarvelin
