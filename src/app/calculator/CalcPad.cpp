// The calculator pad window.
#include "app/calculator/CalcPad.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>

#include "app/platform/TextPrinting.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "app/shell/WindowPlacement.h"
#include "core/calculator/CalculatorTape.h"
#include "core/text/NumberFormat.h"

namespace tarvelin {
namespace {

// Sizes are in twips and become pixels through TwipsSize and TwipsToPixels. Unfolding adds 6210 -
// 2760 = 3450 twips of width, and kFoldShift is half of that, 1725, so SetFolded can keep the pad
// centred on the same point.
constexpr int kFoldedWidth = 2760;
constexpr int kUnfoldedWidth = 6210;
constexpr int kFoldShift = 1725;
constexpr int kHeight = 4190;

// The leading blanks push the word towards the middle of the memory label; ShowMemory trims them
// for the tooltip.
const QString kEmptyMemory = "        Empty";

}  // namespace

// Builds a fixed-size tool window: display, memory label, key grid, and a hidden fold-out history
// panel with its own buttons and context menu. The buttons never take focus, so keyboard input
// always reaches the hidden key catcher.
CalcPad::CalcPad(Services& services, CalculatorState& state, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      services_(services),
      state_(state) {
  setObjectName("CalcPad");
  setWindowTitle("Calculator");
  QFont padFont = font();
  padFont.setPointSizeF(8);
  setFont(padFont);
  setFixedSize(TwipsSize(kFoldedWidth, kHeight));
  // The pad comes back where it was last, kept on screen; the first time it
  // stands in the middle of the screen.
  placed_ = (new WindowPlacement(this, services_.settings, "CalcPad", WindowPlacement::Keep::Position))->Restored();

  // A 1 x 1 pixel widget holds the keyboard focus, and eventFilter reads its key presses. Because
  // it is the focus proxy, giving focus to the pad gives it to this widget.
  keyCatcher_ = new QWidget(this);
  keyCatcher_->setObjectName("KeyCatcher");
  keyCatcher_->setGeometry(0, 0, 1, 1);
  keyCatcher_->setFocusPolicy(Qt::StrongFocus);
  keyCatcher_->installEventFilter(this);
  setFocusProxy(keyCatcher_);

  // The two trailing blanks match what Apply adds to every number it shows.
  display_ = new QLabel("0  ", this);
  display_->setObjectName("Display");
  display_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  display_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  display_->setAutoFillBackground(true);
  QPalette white = display_->palette();
  white.setColor(QPalette::Window, Qt::white);
  display_->setPalette(white);
  QFont big = display_->font();
  big.setPointSize(11);
  display_->setFont(big);
  display_->setGeometry(TwipsRect(90, 90, 2580, 420));

  memory_ = new QLabel(this);
  memory_->setObjectName("MemoryLabel");
  memory_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  memory_->setGeometry(TwipsRect(90, 560, 1800, 300));
  // The pad starts with the memory shown as empty.
  ShowMemory(true);

  // Each click runs its action and then hands focus back to the key catcher, so typing keeps
  // working after a button press.
  auto makeButton = [this](QWidget* parent, const QString& caption, const QString& tooltip,
                           const QRect& twips, auto action) {
    auto* button = new QPushButton(caption, parent);
    if (!tooltip.isEmpty()) button->setToolTip(tooltip);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    connect(button, &QPushButton::clicked, this, [this, action] {
      action();
      FocusKeys();
    });
    return button;
  };

  fold_ = makeButton(this, ">", "View calculations", QRect(1980, 540, 690, 340),
                     [this] { SetFolded(!folded_); });
  fold_->setObjectName("Fold");

  // The key grid: four columns.
  const int colX[4] = {90, 750, 1410, 2070};
  const int rowY[7] = {940, 1400, 1860, 2320, 2780, 3240, 3700};
  const int keyW = 600, keyH = 400;
  // A key spanning several columns also covers the 60-twip gaps between them. With span 4 the
  // width is 4 x 600 + 3 x 60 = 2580, the display's width. With span 2 from column 2 the key runs
  // from 1410 to 2670, the right edge of column 3.
  auto key = [&](int row, int col, const QString& caption, const QString& tooltip, auto action,
                 int span = 1) {
    QPushButton* b = makeButton(this, caption, tooltip,
                                QRect(colX[col], rowY[row], keyW * span + 60 * (span - 1), keyH),
                                action);
    b->setObjectName("Key" + caption);
    return b;
  };
  key(0, 0, "MR", "Paste memory", [this] { MemoryRecall(); });
  key(0, 1, "M +", "Add to memory", [this] { MemoryAdd(); });
  key(0, 2, "M -", "Clear memory", [this] { MemoryClear(); });
  key(0, 3, "CE", "", [this] { PressClear(); });
  const char* digits[3][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // A digit key's caption is a single character, so its first character is the digit passed to
      // PressDigit.
      const char d = digits[r][c][0];
      key(1 + r, c, digits[r][c], "", [this, d] { PressDigit(d); });
    }
  key(1, 3, "/", "Divide", [this] { PressDivide(); });
  key(2, 3, "*", "Multiply", [this] { PressMultiply(); });
  key(3, 3, "-", "Subtract", [this] { PressSubtract(); });
  key(4, 0, "0", "", [this] { PressDigit('0'); });
  key(4, 1, ".", "", [this] { PressDigit('.'); });
  key(4, 2, "=", "Equal", [this] { PressEquals(); });
  key(4, 3, "+", "Add", [this] { PressAdd(); });
  key(5, 0, QString::fromUtf8("x\u00b2"), "Square", [this] { PressSquare(); });
  key(5, 1, QString::fromUtf8("\u221ax"), "Square Root", [this] { PressRoot(); });
  key(5, 2, "Copy M+", "Copy value in memory", [this] { CopyMemory(); }, 2);
  key(6, 0, "Copy Result", "Copy value in display", [this] { CopyResult(); }, 4);

  // The fold-out history.
  historyPanel_ = new QWidget(this);
  historyPanel_->setObjectName("HistoryPanel");
  // The panel sits just right of the folded width and fills the 3450 twips that unfolding adds.
  historyPanel_->setGeometry(TwipsRect(kFoldedWidth, 0, kUnfoldedWidth - kFoldedWidth, kHeight));
  history_ = new QListWidget(historyPanel_);
  history_->setObjectName("History");
  QFont courier("Courier New");
  courier.setStyleHint(QFont::Monospace);
  courier.setPointSizeF(8.25);
  history_->setFont(courier);
  QPalette yellow = history_->palette();
  yellow.setColor(QPalette::Base, QColor(255, 255, 192));
  history_->setPalette(yellow);
  history_->setFocusPolicy(Qt::NoFocus);
  history_->setContextMenuPolicy(Qt::CustomContextMenu);
  history_->setGeometry(TwipsRect(60, 90, 3300, 3090));
  // The list starts with the tape's opening lines; ResetHistory restores the same lines.
  for (const std::string& line : TapeStart()) history_->addItem(QString::fromStdString(line));
  connect(history_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    ClickHistoryLine(history_->row(item));
    FocusKeys();
  });

  // Buttons fill a two-column grid. Index 0 goes at (60, 3240), 1 at (1740, 3240), 2 at (60, 3700)
  // and 3 at (1740, 3700).
  auto panelButton = [&](int index, const QString& caption, const QString& tooltip, auto action) {
    QPushButton* b = makeButton(historyPanel_, caption, tooltip,
                                QRect(60 + (index % 2) * 1680, 3240 + (index / 2) * 460, 1620, 400),
                                action);
    b->setObjectName(caption);
    return b;
  };
  panelButton(0, "Transfer", "Transfer selection to calculator", [this] { TransferSelection(); });
  panelButton(1, "Copy Selection", "Copy selected calculation", [this] { CopySelection(); });
  panelButton(2, "Print Output", "Print calculation output", [this] { PrintHistory(); });
  panelButton(3, "Reset", "Clear calculation list", [this] { ResetHistory(); });
  historyPanel_->hide();

  menu_ = new QMenu(this);
  menu_->setObjectName("HistoryMenu");
  menu_->addAction("&Transfer selection to calculator", this, [this] { TransferSelection(); });
  menu_->addAction("&Copy selection", this, [this] { CopySelection(); });
  menu_->addAction("Copy &all", this, [this] { CopyAll(); });
  menu_->addAction("&Print calculation history", this, [this] { PrintHistory(); });
  menu_->addAction("&Reset list", this, [this] { ResetHistory(); });
  // The menu position arrives in viewport coordinates, so it is mapped through the viewport to
  // screen coordinates.
  connect(history_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    menu_->exec(history_->viewport()->mapToGlobal(at));
    FocusKeys();
  });
}

// When no saved position was restored, the first showing centres the pad on the primary screen's
// available area. Later showings keep wherever it was.
void CalcPad::ShowAndFocus() {
  if (!placed_) {
    placed_ = true;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      move(area.center() - QPoint(width() / 2, height() / 2));
    }
  }
  show();
  raise();
  activateWindow();
  FocusKeys();
}

void CalcPad::FocusKeys() { keyCatcher_->setFocus(); }

// A click on the pad's background also sends focus back to the key catcher.
void CalcPad::mousePressEvent(QMouseEvent* event) {
  FocusKeys();
  QWidget::mousePressEvent(event);
}

// Return, Enter, Escape and Backspace are matched by key code. Other keys are matched by their
// one-character text. A character outside Latin-1 becomes 0 through toLatin1 and matches nothing.
// Unhandled keys go on to the base class.
bool CalcPad::eventFilter(QObject* watched, QEvent* event) {
  if (watched == keyCatcher_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: PressEquals(); return true;
      case Qt::Key_Escape: PressClear(); return true;
      case Qt::Key_Backspace: PressBackspace(); return true;
      default: break;
    }
    const QString text = key->text();
    if (text.size() == 1) {
      const char c = text[0].toLatin1();
      if ((c >= '0' && c <= '9') || c == '.') {
        PressDigit(c);
        return true;
      }
      switch (c) {
        case '+': PressAdd(); return true;
        case '-': PressSubtract(); return true;
        case '*': PressMultiply(); return true;
        case '/': PressDivide(); return true;
        default: break;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// A step may leave the display unchanged when it has no display text. Its tape lines are always
// passed on, and AddTapeLines ignores an empty list.
void CalcPad::Apply(const CalculatorStep& step) {
  if (step.display) {
    const QString text = QString::fromStdString(*step.display);
    // Numbers get two trailing blanks; the limit message carries its own.
    display_->setText(*step.display == kSystemLimitText ? text : text + "  ");
  }
  AddTapeLines(step.tape);
}

// Returning early on an empty list keeps the history from scrolling when nothing was added.
void CalcPad::AddTapeLines(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  for (const std::string& line : lines) history_->addItem(QString::fromStdString(line));
  history_->scrollToBottom();
}

// Each press forwards to the shared calculator state and shows the step that state returns.
void CalcPad::PressDigit(char digit) { Apply(state_.Digit(digit)); }
void CalcPad::PressAdd() { Apply(state_.Add()); }
void CalcPad::PressSubtract() { Apply(state_.Subtract()); }
void CalcPad::PressMultiply() { Apply(state_.Multiply()); }
void CalcPad::PressDivide() { Apply(state_.Divide()); }
void CalcPad::PressEquals() { Apply(state_.Equals()); }
void CalcPad::PressSquare() { Apply(state_.Square()); }
void CalcPad::PressRoot() { Apply(state_.Root()); }
void CalcPad::PressClear() { Apply(state_.Clear()); }
void CalcPad::PressBackspace() { Apply(state_.Backspace()); }

// When the memory is not shown as empty, the label holds state_.memory formatted by NumberText.
void CalcPad::ShowMemory(bool empty) {
  const QString text =
      empty ? kEmptyMemory : QString::fromStdString(NumberText(state_.memory));
  memory_->setText(text);
  memory_->setToolTip(text.trimmed());
}

void CalcPad::MemoryAdd() {
  // The label changes only when the state accepts the display text, which is passed without its
  // padding blanks.
  if (state_.MemoryAdd(DisplayText().trimmed().toStdString())) ShowMemory(false);
}

void CalcPad::MemoryClear() {
  state_.MemoryClear();
  ShowMemory(true);
}

void CalcPad::MemoryRecall() { Apply(state_.Recall(state_.memory)); }

// The clipboard is cleared before the text is set. A copy sound plays on every copy, even an empty
// one.
void CalcPad::CopyText(const QString& text) {
  services_.SoundEffect("copy.wav");
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text);
}

void CalcPad::CopyMemory() { CopyText(memory_->text().trimmed()); }
void CalcPad::CopyResult() { CopyText(DisplayText().trimmed()); }

// Returning early when nothing changes keeps a repeated call from shifting the window twice. When
// folding, the pad shrinks and then moves right. When unfolding, it moves left by the same shift
// before growing, so the pad's midpoint stays put.
void CalcPad::SetFolded(bool folded) {
  if (folded == folded_) return;
  folded_ = folded;
  const int shift = TwipsToPixels(kFoldShift);
  if (folded) {
    historyPanel_->hide();
    setFixedSize(TwipsSize(kFoldedWidth, kHeight));
    move(x() + shift, y());
    fold_->setText(">");
    fold_->setToolTip("View calculations");
  } else {
    move(x() - shift, y());
    setFixedSize(TwipsSize(kUnfoldedWidth, kHeight));
    historyPanel_->show();
    fold_->setText("<");
    fold_->setToolTip("Hide calculations");
  }
}

// Out-of-range rows are ignored. A line ReadTapeLine cannot read still becomes the current row,
// but transferValue_ keeps its earlier value.
void CalcPad::ClickHistoryLine(int row) {
  if (row < 0 || row >= history_->count()) return;
  history_->setCurrentRow(row);
  if (const auto value = ReadTapeLine(history_->item(row)->text().toStdString()))
    transferValue_ = *value;
}

// The value recalled is the last one read from a clicked history line, or 0 after a reset.
void CalcPad::TransferSelection() { Apply(state_.Recall(transferValue_)); }

// With no current row, an empty line is handed to TapeLineCopyText.
void CalcPad::CopySelection() {
  QListWidgetItem* item = history_->currentItem();
  const std::string line = item ? item->text().toStdString() : std::string();
  CopyText(QString::fromStdString(TapeLineCopyText(line)));
}

// After copying, the last line of the history becomes the current row.
void CalcPad::CopyAll() {
  CopyText(QString::fromStdString(TapeCopyAllText(HistoryLines())));
  history_->setCurrentRow(history_->count() - 1);
}

// The date text is built only when the date-print option is on. If the printer dialog is
// cancelled, nothing is printed and no message is shown.
void CalcPad::PrintHistory() {
  const bool date = services_.options.datePrint;
  const std::string text =
      TapePrintText(HistoryLines(), date, date ? CurrentDateTimeText().toStdString() : "");
  QPrinter printer;
  if (!services_.dialogs->ChoosePrinter(printer, "Print", false)) return;
  if (!PrintFlowingText(printer, QString::fromStdString(text)))
    services_.dialogs->Message(
        "Printer Error",
        "The printer is not accepting the print request.  Your printer software may be corrupted.  "
        "If the problem continues, you may want to reinstall the printer software.",
        Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

// The transfer value is cleared along with the lines, so Transfer cannot bring back a value from a
// line that is gone.
void CalcPad::ResetHistory() {
  history_->clear();
  for (const std::string& line : TapeStart()) history_->addItem(QString::fromStdString(line));
  transferValue_ = 0;
}

QString CalcPad::DisplayText() const { return display_->text(); }
QString CalcPad::MemoryText() const { return memory_->text(); }

// Returns the history's text lines in display order, for the tape copy and print functions.
std::vector<std::string> CalcPad::HistoryLines() const {
  std::vector<std::string> lines;
  for (int i = 0; i < history_->count(); ++i) lines.push_back(history_->item(i)->text().toStdString());
  return lines;
}

}  // namespace tarvelin
