// The Output Log window: toolbar, text box, pop-up menu and the file, export and
// print commands.
#include "app/output/OutputLogWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/output/WordExport.h"
#include "app/platform/QtHelpers.h"
#include "app/platform/TextPrinting.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "app/shell/ShellServices.h"
#include "core/datasheet/SheetEncoding.h"
#include "core/files/SafeFileWriter.h"
#include "core/output/PagedPrint.h"
#include "core/text/Fields.h"

namespace tarvelin {
namespace {

const char* const kFileFilter = "Text files (*.txt)|*.txt|Data files (*.csv)|*.csv|All files (*.*)|*.*";


// Text files are read as UTF-8; a file that is not valid UTF-8 is taken as
// Windows-1252, as the data files are.
QString DecodeText(const QByteArray& bytes) {
  const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (IsValidUtf8(view)) return Q(view);
  return Q(Utf8FromWindows1252(view));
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
  // Where the last Word document was written, at the end of the toolbar.
  exportNote_ = new QLabel(toolbar_);
  exportNote_->setObjectName("ExportNote");
  exportNote_->setContentsMargins(TwipsToPixels(120), 0, 0, 0);
  toolbar_->addWidget(exportNote_);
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
    // Copying the whole text on every key would make typing in a long log slow:
    // the log takes the box's text when it is next read or changed.
    services_.output.SetPendingEdit([this] { TakeEdit(); });
  });
  output_->installEventFilter(this);
  layout->addWidget(output_, 1);

  services_.output.AddListener([this](OutputBuffers::Change change) {
    if (change == OutputBuffers::Change::OutputLog) RefreshFromLog();
  });
  RefreshFromLog();
}

OutputLogWindow::~OutputLogWindow() { services_.output.TakePendingEdit(); }

void OutputLogWindow::TakeEdit() {
  typing_ = true;
  services_.output.SetOutputLog(CrLfFromBoxText(output_->document()->toRawText()));
  typing_ = false;
  mirror_.MarkInStep(services_.output.OutputLog(), services_.output.LogRevision());
}

QPlainTextEdit* OutputLogWindow::TextBox() const {
  CatchUp();
  return output_;
}

std::string OutputLogWindow::BoxText() const {
  CatchUp();
  // The raw text keeps every character as typed or opened (the plain-text form
  // would turn a non-breaking space into a blank).
  return CrLfFromBoxText(output_->document()->toRawText());
}

void OutputLogWindow::RefreshFromLog() {
  if (typing_) return;
  // A hidden box (the window is not in front) catches up when it is shown or
  // read, so runs made meanwhile do not lay out their reports twice over.
  if (!output_->isVisible()) return;
  CatchUp();
}

void OutputLogWindow::CatchUp() const {
  // An edit not yet taken into the log: the box holds the newest text.
  if (services_.output.HasPendingEdit()) return;
  const std::string& log = services_.output.OutputLog();
  if (mirror_.InStep(log, services_.output.LogRevision())) return;
  // New results are appended to the box, so a long log takes another report at once.
  updatingBox_ = true;
  mirror_.Sync(output_, log, services_.output.LogRevision());
  updatingBox_ = false;
}

bool OutputLogWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == output_ && event->type() == QEvent::Show) CatchUp();
  return QWidget::eventFilter(watched, event);
}

void OutputLogWindow::MoveCaretToLatestOutput() {
  const std::string& log = services_.output.OutputLog();
  CatchUp();
  const std::string& latest = services_.output.LatestOutput();
  QTextCursor cursor = output_->textCursor();
  cursor.clearSelection();
  // The box holds the log's text with LF line ends, so the latest output is found
  // in the log and its place counted over the text before it, without reading the
  // whole document back.
  const std::size_t found = latest.empty() ? std::string::npos : log.find(latest);
  cursor.setPosition(found == std::string::npos ? 0 : BoxPositionOf(log, found));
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
  CatchUp();
  services_.SoundEffect("copy.wav");
  QApplication::clipboard()->clear();
  const QString selected = output_->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n');
  QApplication::clipboard()->setText(QString::fromStdString(ToCrLf(selected.toStdString())));
  output_->setFocus();
}

void OutputLogWindow::Paste() {
  CatchUp();
  services_.SoundEffect("paste.wav");
  output_->textCursor().insertText(QApplication::clipboard()->text().replace("\r\n", "\n"));
  output_->setFocus();
}

void OutputLogWindow::SelectAll() {
  CatchUp();
  output_->selectAll();
}

void OutputLogWindow::Open() {
  const QString path = services_.ChooseOpenFile("OutputText", "Open", services_.programFolder, kFileFilter);
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    services_.dialogs->Message("Error",
                               "Unable to open file. Please make sure the file isn't currently in use by "
                               "another program.");
    return;
  }
  const QString loaded = DecodeText(file.readAll());
  services_.output.SetOutputLog(OpenedOutputLog(ToCrLf(loaded.toStdString())));
  RefreshFromLog();
  // The log holds what the box holds, so that a save right after marks it saved.
  services_.output.SetOutputLog(BoxText());
  output_->setFocus();
}

void OutputLogWindow::Save() {
  const QString path = services_.ChooseSaveFile("OutputText", "Save As", services_.SaveFolder(), kFileFilter);
  if (path.isEmpty()) return;
  const std::string text = BoxText();
  const WriteResult written = WriteFileReplacing(FileName(path), [&text](const ByteSink& sink) { return sink(text); });
  if (!written) {
    QApplication::restoreOverrideCursor();
    services_.dialogs->Message(
        "Export Aborted!",
        Q(WithWriteFailure("The export failed. Please make sure the file is not open in another program.", written)));
    return;
  }
  services_.output.SetOutputLog(text);
  services_.output.MarkSaved(text);
}

void OutputLogWindow::ExportToWord() {
  const QString path = ExportToWordProcessor(services_, BoxText(), "Output");
  if (path.isEmpty()) return;
  exportNote_->setText(WrittenToText(path));
  exportNote_->setToolTip(QDir::toNativeSeparators(path));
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
  tarvelin::PrintOutputText(printer, text, options);  // printing errors are ignored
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
