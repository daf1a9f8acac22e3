// The calculator pad: keys, keyboard, memory, the history tape and its panel.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/calculator/CalcPad.h"
#include "app/platform/Twips.h"
#include "core/calculator/CalculatorTape.h"
#include "core/text/Fields.h"
#include "support/TestServices.h"

using namespace tarvelin;

// init gives every test a new fake service set, calculator state and pad, so no test sees
// another's tape or memory.
class CalcPadTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TestServices> fakes;
  // The pad is built on a reference to this state, so the state must outlive the pad.
  std::unique_ptr<CalculatorState> state;
  std::unique_ptr<CalcPad> pad;

  // The key catcher is the widget that takes the keystrokes. Each typed key and each focus check
  // goes through it.
  QWidget* Keys() { return pad->findChild<QWidget*>("KeyCatcher"); }
  QListWidget* History() { return pad->findChild<QListWidget*>("History"); }
  QPushButton* Button(const char* name) {
    auto* b = pad->findChild<QPushButton*>(name);
    // A missing button stops the whole run with its name instead of dereferencing a null pointer
    // later.
    if (!b) qFatal("no button %s", name);
    return b;
  }
  // Types on the keyboard: "\n" is Enter, "e" Esc, "b" Backspace.
  void Type(const QString& keys) {
    for (QChar c : keys) {
      if (c == '\n') QTest::keyClick(Keys(), Qt::Key_Return);
      else if (c == 'e') QTest::keyClick(Keys(), Qt::Key_Escape);
      else if (c == 'b') QTest::keyClick(Keys(), Qt::Key_Backspace);
      else QTest::keyClick(Keys(), c.toLatin1());
    }
  }
  QStringList Tape() {
    QStringList out;
    for (const std::string& l : pad->HistoryLines()) out << QString::fromStdString(l);
    return out;
  }
  // Expected tape lines are built with the same TapeLine function the tape uses, so the tests do
  // not repeat its padding widths.
  static QString Line(const char* op, const char* number) {
    return QString::fromStdString(TapeLine(op, number));
  }

 private slots:
  void init() {
    fakes = std::make_unique<TestServices>();
    state = std::make_unique<CalculatorState>();
    pad = std::make_unique<CalcPad>(fakes->services, *state);
    // Showing and focusing first lets key clicks reach the key catcher.
    pad->ShowAndFocus();
  }
  void cleanup() {
    // The pad goes first because it holds a reference into the state.
    pad.reset();
    state.reset();
    fakes.reset();
  }

  void startsFoldedWithAnEmptyTape() {
    QCOMPARE(pad->windowTitle(), QString("Calculator"));
    QVERIFY(pad->isWindow());
    QVERIFY(pad->IsFolded());
    QCOMPARE(pad->width(), TwipsToPixels(2760));
    // A new tape has two lines, the heading and an empty line. The other tests skip these two with
    // mid(2) or start counting at index 2.
    QCOMPARE(Tape(), QStringList({"    Calculation History", ""}));
    QCOMPARE(pad->DisplayText(), QString("0  "));
    QCOMPARE(pad->MemoryText(), QString("        Empty"));
    QCOMPARE(pad->focusWidget(), Keys());
  }

  void keyboardTapeOfTwelvePlusThree() {
    Type("12+3\n");
    QCOMPARE(pad->DisplayText(), QString("15  "));
    // Each line is 26 characters wide: "   +" and 20 blanks before "12", 21 blanks before "3", and
    // "   " with 23 dashes for the rule.
    QCOMPARE(Tape().mid(2), QStringList({"   +" + QString(20, ' ') + "12", "   +" + QString(21, ' ') + "3",
                                         "   " + QString(23, '-'), "   =" + QString(20, ' ') + "15", ""}));
    // The list follows its newest line.
    QCOMPARE(History()->count(), 7);
  }

  void buttonsPressTheSameKeys() {
    Button("Key6")->click();
    Button("Key*")->click();
    Button("Key7")->click();
    Button("Key=")->click();
    QCOMPARE(pad->DisplayText(), QString("42  "));
    // With buttons the first operand's line has a blank operator field, and "*" stands on the line
    // of the 7.
    QCOMPARE(Tape().mid(2, 2), QStringList({Line("    ", "6"), Line("   *", "7")}));
    // Every button hands the focus back to the key catcher.
    QCOMPARE(pad->focusWidget(), Keys());
    QCOMPARE(Button("Key+")->toolTip(), QString("Add"));
    QCOMPARE(Button("Key=")->toolTip(), QString("Equal"));
  }

  void escBackspaceAndDecimalPoint() {
    Type("0.5");
    // The display drops the leading zero: "0.5" shows as ".5". The first Backspace leaves ".", the
    // second leaves "0".
    QCOMPARE(pad->DisplayText(), QString(".5  "));
    Type("b");
    QCOMPARE(pad->DisplayText(), QString(".  "));
    Type("b");
    QCOMPARE(pad->DisplayText(), QString("0  "));
    // Esc clears both the entry and the pending multiplication.
    Type("9*2e");
    QCOMPARE(pad->DisplayText(), QString("0  "));
    QCOMPARE(state->pending, CalcOperation::None);
  }

  void rootsAndTheLimitMessage() {
    Type("9");
    pad->PressRoot();
    QCOMPARE(pad->DisplayText(), QString("3  "));
    pad->PressClear();
    Type("5");
    pad->MemoryAdd();
    QCOMPARE(pad->MemoryText(), QString("5"));
    QCOMPARE(pad->findChild<QLabel*>("MemoryLabel")->toolTip(), QString("5"));
    pad->PressClear();
    Type("-4");
    pad->PressRoot();
    // The message is followed by three blanks, where a number shows two.
    QCOMPARE(pad->DisplayText(), QString("System limit exceeded   "));
    // M + keeps the old memory when the display holds no number.
    pad->MemoryAdd();
    QCOMPARE(pad->MemoryText(), QString("5"));
    pad->PressClear();
    pad->MemoryRecall();
    QCOMPARE(pad->DisplayText(), QString("5  "));
    pad->MemoryClear();
    QCOMPARE(pad->MemoryText(), QString("        Empty"));
    // Clearing memory also sets the stored value back to 0.
    QCOMPARE(state->memory, 0.0);
  }

  void copyButtonsPutTrimmedTextsOnTheClipboard() {
    Type("2.5");
    pad->MemoryAdd();
    pad->CopyMemory();
    QCOMPARE(QApplication::clipboard()->text(), QString("2.5"));
    pad->CopyResult();
    QCOMPARE(QApplication::clipboard()->text(), QString("2.5"));
    // Each of the two copies plays its own sound.
    QCOMPARE(fakes->sounds.played, QStringList({"copy.wav", "copy.wav"}));
  }

  void foldingOutMovesTheLeftEdge() {
    const int x = pad->x();
    Button("Fold")->click();
    QVERIFY(!pad->IsFolded());
    QCOMPARE(pad->width(), TwipsToPixels(6210));
    // Folding out widens the pad by 6210 - 2760 = 3450 twips and moves the left edge by 1725, half
    // of the growth.
    QCOMPARE(pad->x(), x - TwipsToPixels(1725));
    QCOMPARE(Button("Fold")->text(), QString("<"));
    QCOMPARE(Button("Fold")->toolTip(), QString("Hide calculations"));
    QVERIFY(History()->isVisible());
    Button("Fold")->click();
    QCOMPARE(pad->width(), TwipsToPixels(2760));
    QCOMPARE(pad->x(), x);
    QCOMPARE(Button("Fold")->toolTip(), QString("View calculations"));
  }

  void historyLinesAreReadBackTransferredAndCopied() {
    Type("-5+8\n");  // lines: "   +" -5, "   +" 8, separator, "   =" 3, empty
    // Index 2 is the first line after the heading and the empty line, which here holds -5.
    const int minusFive = 2;
    QCOMPARE(Tape()[minusFive], Line("   +", "-5"));
    pad->ClickHistoryLine(minusFive);
    QCOMPARE(pad->TransferValue(), -5.0);
    pad->CopySelection();
    QCOMPARE(QApplication::clipboard()->text(), QString("-5"));
    // A line that is not a number leaves the transfer value alone ...
    pad->ClickHistoryLine(minusFive + 2);
    QCOMPARE(pad->TransferValue(), -5.0);
    // ... and copies as 0.
    pad->CopySelection();
    QCOMPARE(QApplication::clipboard()->text(), QString("0"));
    // Transfer recalls the value as if typed.
    pad->TransferSelection();
    QCOMPARE(pad->DisplayText(), QString("-5  "));
    QCOMPARE(state->entry, std::string("-5"));

    // A subtraction line: "- " is stripped, the number's own minus kept.
    pad->PressClear();
    Type("9-");
    Type("-2\n");
    const QStringList tape = Tape();
    // indexOf gives -1 when the line is missing, and the row must come after the heading, so the
    // check is row > 0.
    const int row = tape.indexOf(Line("   -", "-2"));
    QVERIFY(row > 0);
    pad->ClickHistoryLine(row);
    QCOMPARE(pad->TransferValue(), -2.0);
  }

  void copyAllAndReset() {
    Type("1+1\n");
    pad->CopyAll();
    QString expected;
    for (const QString& line : Tape()) expected += line + "\r\n";
    QCOMPARE(QApplication::clipboard()->text(), expected);
    // After Copy all, the list's current row is its last line.
    QCOMPARE(History()->currentRow(), History()->count() - 1);
    pad->ClickHistoryLine(2);
    pad->ResetHistory();
    QCOMPARE(Tape(), QStringList({"    Calculation History", ""}));
    // Reset also sets the transfer value back to 0, even though a line had been clicked.
    QCOMPARE(pad->TransferValue(), 0.0);
  }

  void popupMenuEntries() {
    QStringList entries;
    for (QAction* a : pad->HistoryMenu()->actions()) entries << a->text();
    QCOMPARE(entries, QStringList({"&Transfer selection to calculator", "&Copy selection", "Copy &all",
                                   "&Print calculation history", "&Reset list"}));
  }

  void printGoesThroughThePrintDialog() {
    Type("2*3\n");
    // The queued false answer cancels the first print dialog. The second print writes to the PDF
    // path set below, and must show no message.
    fakes->dialogs.printAnswers.enqueue(false);
    pad->PrintHistory();
    QCOMPARE(fakes->dialogs.Last()->kind, QString("print"));
    QCOMPARE(fakes->dialogs.Last()->title, QString("Print"));
    QTemporaryDir dir;
    fakes->dialogs.printPdfPath = dir.filePath("tape.pdf");
    pad->PrintHistory();
    QVERIFY(QFile(fakes->dialogs.printPdfPath).size() > 0);
    QVERIFY(fakes->dialogs.Messages().isEmpty());
  }
};

// QTEST_MAIN creates the application object. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(CalcPadTest)
#include "calcpad_test.moc"
