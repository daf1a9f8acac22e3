// The "Charts" window on its own: its sides and controls placed in twips and never
// below their least size, finite axis ranges, copying and printing the chart with
// its side text, Close that only hides, and bar charts.
#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <cmath>
#include <memory>

#include "app/platform/TextPrinting.h"
#include "app/platform/Twips.h"
#include "app/procedures/ChartWindow.h"
#include "support/TestServices.h"

using namespace tarvelin;

// Each test opens the single chart window through ShowFor, and cleanup deletes it so the next test
// starts without one.
class ChartWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TestServices> fakes;

  // A three-point scatter with titles on both axes serves as the common chart data for most tests.
  ChartWindow* Open(ChartWindow::Layout layout) {
    ChartPicture data;
    data.kind = ChartPicture::Kind::Scatter;
    data.title = "Income by Age";
    data.xTitle = "Age";
    data.yTitle = "Income";
    data.points = {{20, 1.5}, {30, 2.25}, {40, 3}};
    return ChartWindow::ShowFor(fakes->services, data, layout);
  }

 private slots:
  void init() { fakes = std::make_unique<TestServices>(); }
  void cleanup() {
    // Close only hides the window, so it would survive into the next test unless deleted here.
    // Deleting a null pointer does nothing.
    delete ChartWindow::Existing();
    fakes.reset();
  }

  void sidesNeverShrinkBelow5400Twips() {
    ChartWindow* w = Open(ChartWindow::Layout::Enlargement);
    QVERIFY(!w->SideTextShown());
    struct Case {
      int width, height, expectWidth, expectHeight;
    } cases[] = {{3000, 8000, 5400, 8000}, {8000, 2000, 8000, 5400}, {1000, 1000, 5400, 5400}, {7000, 6000, 7000, 6000}};
    for (const Case& c : cases) {
      w->resize(TwipsSize(c.width, c.height));
      QCOMPARE(w->size(), TwipsSize(c.expectWidth, c.expectHeight));
      // The chart, the buttons and the rules follow the size.
      const int W = PixelsToTwips(w->width()), H = PixelsToTwips(w->height());
      // The chart is inset 100 twips from each side and leaves 2000 twips at the bottom for the
      // rules and buttons.
      QCOMPARE(w->ChartArea()->geometry(), TwipsRect(100, 100, W - 200, H - 2000));
      // Close sits 100 twips from the right edge (W - 1300 + 1200) and its bottom is 160 twips
      // above the window's bottom.
      QCOMPARE(w->findChild<QPushButton*>("Close")->geometry(), TwipsRect(W - 1300, H - 560, 1200, 400));
      // Only the left edge is compared; a 1x1 rectangle converts that edge exactly as a full
      // rectangle would.
      QCOMPARE(w->findChild<QPushButton*>("Print")->geometry().left(), TwipsRect(W - 3900, 0, 1, 1).left());
    }
  }

  // Points far apart never give the axes a range that is not finite: a value of
  // -1e308 still draws, a span beyond the double range says why it is not drawn.
  void axesKeepFiniteRanges() {
    // The list is static so the handler lambda can stay captureless, as a QtMessageHandler
    // function pointer needs.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
      warnings << m;
    });
    ChartPicture data;
    data.kind = ChartPicture::Kind::Scatter;
    // -1e308 next to 3 and 4 gives a span of about 1e308. That span is still finite, so the chart
    // must draw and leave the footnote empty.
    data.points = {{1, -1e308}, {2, 3}, {3, 4}};
    ChartWindow* w = ChartWindow::ShowFor(fakes->services, data, ChartWindow::Layout::Enlargement);
    QApplication::processEvents();
    auto axesFinite = [&] {
      for (QAbstractAxis* axis : w->findChild<QChartView*>()->chart()->axes()) {
        auto* value = qobject_cast<QValueAxis*>(axis);
        // Every value axis must end with finite limits and min below max.
        if (value && !(std::isfinite(value->min()) && std::isfinite(value->max()) && value->min() < value->max()))
          return false;
      }
      return true;
    };
    QVERIFY(axesFinite());
    QVERIFY(w->findChild<QLabel*>("Footnote")->text().isEmpty());
    // From -1e308 to 1e308 the span is 2e308, beyond the largest double (about 1.8e308), so
    // computing it would give an infinity.
    data.points = {{1, -1e308}, {2, 1e308}};
    w->SetData(data);
    QApplication::processEvents();
    QVERIFY(axesFinite());
    // The earlier handler is put back before the checks, so a failing check reports through the
    // normal handler.
    qInstallMessageHandler(previous);
    // No warning may mention NaN, in any case. The collected warnings form the failure message.
    QVERIFY2(warnings.filter("nan", Qt::CaseInsensitive).isEmpty(), qPrintable(warnings.join("; ")));
    QCOMPARE(w->findChild<QLabel*>("Footnote")->text(), QString("Not drawn (the values are too far apart for one axis)"));
  }

  void copyChartPutsThePictureAndItsDataOnTheClipboard() {
    ChartWindow* w = Open(ChartWindow::Layout::Enlargement);
    QTest::mouseClick(w->findChild<QPushButton*>("CopyChart"), Qt::LeftButton);
    QCOMPARE(fakes->sounds.played, QStringList({"copy.wav"}));
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    QVERIFY(mime->hasImage());
    // The data goes out tab-separated with CR LF line ends and numbers in their shortest form
    // ("3", not "3.0").
    QCOMPARE(mime->text(), QString("Age\tIncome\r\n20\t1.5\r\n30\t2.25\r\n40\t3\r\n"));
    // With sound effects off the second copy plays nothing, so the count stays at 1.
    fakes->services.options.soundEffects = false;
    w->CopyChart();
    QCOMPARE(fakes->sounds.played.size(), 1);
  }

  void printShowsTheDialogAndRestoresTheButtons() {
    ChartWindow* w = Open(ChartWindow::Layout::WithSideText);
    QTemporaryDir dir;
    fakes->dialogs.printPdfPath = dir.filePath("chart.pdf");
    QTest::mouseClick(w->findChild<QPushButton*>("Print"), Qt::LeftButton);
    QCOMPARE(fakes->dialogs.Last()->kind, QString("print"));
    QVERIFY(QFile(dir.filePath("chart.pdf")).size() > 0);
    QVERIFY(w->findChild<QPushButton*>("Print")->isVisible());

    // A printer that does not start: the message, and the buttons come back.
    fakes->dialogs.printPdfPath = dir.filePath("missing/folder/chart.pdf");
    w->PrintChart();
    // Each recorded message is "|"-separated, and its first section is the title.
    QCOMPARE(fakes->dialogs.Messages().value(0).section('|', 0, 0), QString("Printer Error"));
    // The buttons and rules hidden for the printout must all be visible again after the failure.
    for (const char* name : {"Print", "CopyChart", "Close", "Label1", "Line1", "Line2"})
      QVERIFY2(w->findChild<QWidget*>(name)->isVisible(), name);
  }

  // The side text box shows only part of a long text; the printout carries the whole
  // text on the sheets after the window's image, its wide lines continued.
  void printCarriesTheSideTextTheBoxCannotShow() {
    // Page objects are counted as "/Type /Page" followed by a line end or a blank, which leaves
    // out "/Type /Pages". The result is -1 when the file cannot be opened.
    auto pdfPages = [](const QString& path) {
      QFile pdf(path);
      if (!pdf.open(QIODevice::ReadOnly)) return qsizetype(-1);
      const QByteArray bytes = pdf.readAll();
      return bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page ");
    };
    QTemporaryDir dir;
    fakes->services.chartSideText = "Pearson r = 0.512\r\nN = 30\r\n";
    ChartWindow* w = Open(ChartWindow::Layout::WithSideText);
    QCoreApplication::processEvents();
    // The short text fits its box, so nothing overflows and the printout is the window image
    // alone.
    QVERIFY(w->SideTextBeyondItsBox().isEmpty());
    fakes->dialogs.printPdfPath = dir.filePath("short.pdf");
    w->PrintChart();
    QCOMPARE(pdfPages(dir.filePath("short.pdf")), 1);

    std::string longText;
    for (int i = 1; i <= 80; ++i) longText += "Line " + std::to_string(i) + " of the result\r\n";
    // 150 dashes make a line wider than the box and wider than a printed line, so it has to
    // continue on the next line.
    longText += std::string(150, '-') + " the end of a wide line\r\n";
    ChartWindow::ReplaceSideText(fakes->services, longText);
    QCoreApplication::processEvents();
    const QString beyond = w->SideTextBeyondItsBox();
    QVERIFY(beyond.contains("Line 80 of the result"));
    QVERIFY(beyond.contains("the end of a wide line"));
    fakes->dialogs.printPdfPath = dir.filePath("long.pdf");
    w->PrintChart();
    // The overflow text is laid out separately on a high-resolution PDF printer to get the
    // expected count: one page for the window image plus one per sheet.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("layout.pdf"));
    const PrintedSheets sheets = FlowingTextSheets(printer, beyond);
    QCOMPARE(pdfPages(dir.filePath("long.pdf")), 1 + sheets.sheets.size());
    QString all;
    for (const QStringList& sheet : sheets.sheets) all += sheet.join('\n') + '\n';
    QVERIFY(all.contains("Line 80 of the result"));
    QVERIFY(all.contains("the end of a wide line"));
  }

  void closeOnlyHidesAndKeepsTheData() {
    ChartWindow* w = Open(ChartWindow::Layout::Enlargement);
    // Close hides the window but keeps it as the existing one, together with its three points.
    w->close();
    QVERIFY(!w->isVisible());
    QCOMPARE(ChartWindow::Existing(), w);
    QCOMPARE(static_cast<int>(w->Data().points.size()), 3);
    // Clicking Close on the window that Open returns leaves w hidden.
    QTest::mouseClick(Open(ChartWindow::Layout::Enlargement)->findChild<QPushButton*>("Close"), Qt::LeftButton);
    QVERIFY(!w->isVisible());
  }

  void barChartsAndSideText() {
    fakes->services.chartSideText = "Descriptive Statistics\r\nCount 4\r\n";
    ChartPicture data;
    data.kind = ChartPicture::Kind::Bars;
    data.title = "Histogram";
    data.xTitle = "Score";
    data.yTitle = "Frequency";
    data.bars = {{"1.0-2.0", 3}, {"2.1-3.0", 5}};
    ChartWindow* w = ChartWindow::ShowFor(fakes->services, data, ChartWindow::Layout::WithSideText);
    QVERIFY(w->SideTextShown());
    // The side text's CR LF line ends show as plain line feeds in the text box.
    QCOMPARE(w->findChild<QPlainTextEdit*>("Text1")->toPlainText(), QString("Descriptive Statistics\nCount 4\n"));
    QCOMPARE(w->DataText(), QString("Score\tFrequency\r\n1.0-2.0\t3\r\n2.1-3.0\t5\r\n"));
    // An empty chart opens without data.
    ChartWindow::ShowFor(fakes->services, ChartPicture{}, ChartWindow::Layout::Enlargement);
    // The empty chart is checked through w, so this relies on ShowFor reusing the one existing
    // window. Its data text is empty and the side text is hidden.
    QCOMPARE(w->DataText(), QString());
    QVERIFY(!w->SideTextShown());
  }
};

// QTEST_MAIN creates the application the chart widgets need and runs the slots in order.
QTEST_MAIN(ChartWindowTest)
#include "chartwindow_test.moc"
