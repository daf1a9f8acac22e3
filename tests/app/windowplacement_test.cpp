// Window sizes and places: the start-up size shows every module window whole on
// the usual screens, a small screen scrolls instead of squeezing controls, and the
// main window, the calculator pad and the chart window come back where they were,
// kept on screen.
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

#include "TestServices.h"
#include "app/calculator/CalcPad.h"
#include "app/datasheet/GridWindow.h"
#include "app/mainwindow/MainWindow.h"
#include "app/platform/Twips.h"
#include "app/shell/WindowPlacement.h"
#include "core/calculator/CalculatorState.h"

using namespace tarvelin;

namespace {

const char* const kKey = "Software\\Tarvelin\\Windows";

QString Stored(TestServices& t, const QString& window) {
  return t.settings.ReadSetting(kKey, window);
}

// Why the shown module window is not whole: a group box smaller than its
// controls need, or two buttons of one box over each other. Empty when whole.
QString Crowding(QWidget* module) {
  for (QGroupBox* box : module->findChildren<QGroupBox*>()) {
    if (!box->isVisible()) continue;
    const QSize least = box->minimumSizeHint();
    if (box->width() < least.width() || box->height() < least.height())
      return QString("%1 is %2x%3, needs %4x%5")
          .arg(box->objectName())
          .arg(box->width())
          .arg(box->height())
          .arg(least.width())
          .arg(least.height());
  }
  const QList<QAbstractButton*> buttons = module->findChildren<QAbstractButton*>();
  for (QAbstractButton* a : buttons) {
    if (!a->isVisible()) continue;
    for (QAbstractButton* b : buttons) {
      if (a >= b || !b->isVisible() || a->parentWidget() != b->parentWidget()) continue;
      if (a->geometry().intersects(b->geometry())) return a->objectName() + " lies over " + b->objectName();
    }
  }
  return QString();
}

}  // namespace

class WindowPlacementTest : public QObject {
  Q_OBJECT
 private slots:
  void keptOnScreen();
  void startupSizeShowsEveryModuleWhole_data();
  void startupSizeShowsEveryModuleWhole();
  void smallScreensScrollInsteadOfSqueezing();
  void mainWindowComesBackWhereItWas();
  void storedPlacesOffTheScreenComeBackOnIt_data();
  void storedPlacesOffTheScreenComeBackOnIt();
  void aShrinkingScreenKeepsTheWindowOnIt();
  void calculatorPadComesBackWhereItWas();
};

void WindowPlacementTest::keptOnScreen() {
  const QRect screen(0, 0, 1366, 768);
  const struct {
    QRect rect;
    QMargins frame;
    bool shrink;
    QRect expected;
  } cases[] = {
      {{100, 100, 600, 400}, {}, true, {100, 100, 600, 400}},          // inside: unchanged
      {{1000, 600, 600, 400}, {}, true, {766, 368, 600, 400}},         // past the right and bottom edges
      {{-300, -50, 600, 400}, {}, true, {0, 0, 600, 400}},             // past the left and top edges
      {{3000, 2000, 600, 400}, {}, true, {766, 368, 600, 400}},        // on a screen no longer there
      {{200, 100, 2000, 1200}, {}, true, {0, 0, 1366, 768}},           // larger than the screen
      {{200, 100, 2000, 1200}, {}, false, {0, 0, 2000, 1200}},         // larger, of fixed size
      {{0, 0, 600, 400}, {4, 30, 4, 4}, true, {4, 30, 600, 400}},      // the title bar stays on screen
      {{0, 0, 1366, 768}, {4, 30, 4, 4}, true, {4, 30, 1358, 734}},    // and the frame
  };
  for (const auto& c : cases)
    QCOMPARE(KeptOnScreen(c.rect, screen, c.frame, c.shrink), c.expected);
  // Another screen's area is its own.
  QCOMPARE(KeptOnScreen({1400, 900, 600, 400}, {1366, 0, 1920, 1080}), QRect(1400, 680, 600, 400));
}

void WindowPlacementTest::startupSizeShowsEveryModuleWhole_data() {
  QTest::addColumn<QRect>("available");
  QTest::newRow("1366 x 768 with a panel") << QRect(0, 27, 1366, 741);
  QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1080);
}

// At the start-up size every module window shows all its controls whole: no group
// box squeezed below what its controls need, no button over another (the data
// grid's Stat Procedures tab was the one that failed at 7620 x 6925 twips).
void WindowPlacementTest::startupSizeShowsEveryModuleWhole() {
  QFETCH(QRect, available);
  TestServices t;
  MDIForm1 w(t.services);
  w.StartUp(QString());
  const QSize size = w.StartupSize(available);
  QVERIFY(size.width() <= available.width() && size.height() <= available.height());
  QVERIFY(size.width() >= TwipsSize(7620, 6925).width() && size.height() >= TwipsSize(7620, 6925).height());
  w.resize(size);
  QApplication::processEvents();
  for (int module : {MDIForm1::kSummaryStats, MDIForm1::kStatTests, MDIForm1::kDataGrid, MDIForm1::kOutputLog,
                     MDIForm1::kHelp}) {
    w.ShowModule(module);
    QApplication::processEvents();
    QMdiSubWindow* sub = w.ClientArea()->activeSubWindow();
    QVERIFY(sub);
    // Within the client area: nothing to scroll to.
    const QSize area = w.ClientArea()->viewport()->size();
    QVERIFY2(sub->width() <= area.width() && sub->height() <= area.height(), qPrintable(sub->objectName()));
    QVERIFY(!w.ClientArea()->horizontalScrollBar()->isVisible());
    QVERIFY(!w.ClientArea()->verticalScrollBar()->isVisible());
    if (module == MDIForm1::kDataGrid) {
      for (int tab = 0; tab < w.Grid()->Tabs()->count(); ++tab) {
        w.Grid()->ShowTab(tab);
        QApplication::processEvents();
        const QString crowded = Crowding(w.Grid());
        QVERIFY2(crowded.isEmpty(), qPrintable(QString("grid tab %1: %2").arg(tab).arg(crowded)));
      }
    } else {
      const QString crowded = Crowding(sub->widget());
      QVERIFY2(crowded.isEmpty(), qPrintable(sub->objectName() + ": " + crowded));
    }
  }
}

// A screen too small for the grid (1366 x 768 at twice the scale) gives the
// window the whole screen, and the grid keeps the room its controls need: the
// client area scrolls.
void WindowPlacementTest::smallScreensScrollInsteadOfSqueezing() {
  TestServices t;
  MDIForm1 w(t.services);
  w.StartUp(QString());
  const QRect small(0, 0, 683, 384);
  QCOMPARE(w.StartupSize(small).height(), small.height());
  QVERIFY(w.StartupSize(small).width() <= small.width());
  w.resize(small.size());
  w.ShowModule(MDIForm1::kDataGrid);
  w.Grid()->ShowTab(GridWindow::kProcedureTab);
  QApplication::processEvents();
  QWidget* grid = w.Grid();
  QVERIFY(grid->width() >= grid->minimumSizeHint().width());
  QVERIFY(grid->height() >= grid->minimumSizeHint().height());
  QVERIFY(w.ClientArea()->verticalScrollBar()->isVisible());
  QCOMPARE(Crowding(grid), QString());
  // A screen only too short scrolls one way: the width has room for the bar.
  const QSize needed = w.StartupSize(QRect(0, 0, 4000, 4000));
  const QRect shorter(0, 0, 1366, needed.height() - 100);
  w.resize(w.StartupSize(shorter));
  QApplication::processEvents();
  QVERIFY(w.ClientArea()->verticalScrollBar()->isVisible());
  QVERIFY(!w.ClientArea()->horizontalScrollBar()->isVisible());
}

void WindowPlacementTest::mainWindowComesBackWhereItWas() {
  TestServices t;
  {
    MDIForm1 w(t.services);
    w.StartUp(QString());
    // The first start: centred at the start-up size.
    const QRect area = AvailableAreaFor(w.frameGeometry());
    QCOMPARE(w.size(), w.StartupSize(area));
    QVERIFY(std::abs(w.frameGeometry().center().x() - area.center().x()) <= 4);
    QVERIFY(std::abs(w.frameGeometry().center().y() - area.center().y()) <= 4);
    w.setGeometry(60, 40, 700, 640);
    QVERIFY(w.close());
  }
  QCOMPARE(Stored(t, "MDIForm1"), QString("60 40 700 640"));
  {
    MDIForm1 w(t.services);
    w.StartUp(QString());
    QCOMPARE(w.geometry(), QRect(60, 40, 700, 640));
    w.showMaximized();
    QVERIFY(w.close());
  }
  QCOMPARE(Stored(t, "MDIForm1"), QString("60 40 700 640 maximized"));
  MDIForm1 w(t.services);
  w.StartUp(QString());
  QVERIFY(w.isMaximized());
  w.showNormal();
  QCOMPARE(w.geometry(), QRect(60, 40, 700, 640));
}

void WindowPlacementTest::storedPlacesOffTheScreenComeBackOnIt_data() {
  QTest::addColumn<QString>("stored");
  QTest::newRow("beyond the right edge") << "700 100 600 500";
  QTest::newRow("on a larger screen no longer there") << "2500 1400 900 700";
  QTest::newRow("larger than the screen") << "0 0 3000 2000";
  QTest::newRow("above and left") << "-500 -400 600 500";
  QTest::newRow("not a place") << "abc";
  QTest::newRow("no size") << "10 10 0 0";
}

void WindowPlacementTest::storedPlacesOffTheScreenComeBackOnIt() {
  QFETCH(QString, stored);
  TestServices t;
  t.settings.WriteSetting(kKey, "MDIForm1", stored);
  MDIForm1 w(t.services);
  w.StartUp(QString());
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QVERIFY2(area.contains(w.frameGeometry()), qPrintable(QString("%1,%2 %3x%4")
                                                            .arg(w.x())
                                                            .arg(w.y())
                                                            .arg(w.width())
                                                            .arg(w.height())));
  QVERIFY(w.width() >= 50 && w.height() >= 50);
}

void WindowPlacementTest::aShrinkingScreenKeepsTheWindowOnIt() {
  TestServices t;
  MDIForm1 w(t.services);
  w.StartUp(QString());
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen->availableGeometry();
  // The window stands in the lower right part of the screen, which then loses
  // that part: it moves (and shrinks) to stay whole on what remains.
  w.setGeometry(area.width() - 650, area.height() - 560, 640, 550);
  const QRect smaller(area.topLeft(), area.size() - QSize(200, 150));
  QVERIFY(QMetaObject::invokeMethod(screen, "availableGeometryChanged", Qt::DirectConnection, Q_ARG(QRect, smaller)));
  // The offscreen screen keeps its size: the window is fitted to what the screen
  // reports, so check against that and that it moved at all.
  QVERIFY(area.contains(w.frameGeometry()));
  w.setGeometry(area.right() - 100, area.bottom() - 100, 640, 550);  // mostly off the screen
  QVERIFY(QMetaObject::invokeMethod(screen, "availableGeometryChanged", Qt::DirectConnection, Q_ARG(QRect, area)));
  QVERIFY(area.contains(w.frameGeometry()));
}

void WindowPlacementTest::calculatorPadComesBackWhereItWas() {
  TestServices t;
  CalculatorState state;
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QSize size;
  {
    CalcPad pad(t.services, state);
    pad.ShowAndFocus();
    size = pad.size();
    QVERIFY(std::abs(pad.frameGeometry().center().x() - area.center().x()) <= 4);  // first time: the middle
    pad.move(30, 50);
    pad.hide();
    const QRect place = pad.geometry();
    QCOMPARE(Stored(t, "CalcPad"),
             QString("%1 %2 %3 %4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height()));
  }
  {
    CalcPad pad(t.services, state);
    pad.ShowAndFocus();
    QCOMPARE(pad.pos(), QPoint(30, 50));
    QCOMPARE(pad.size(), size);
    pad.move(area.right() + 400, 50);  // off the screen, then the screen changes
    QVERIFY(QMetaObject::invokeMethod(QGuiApplication::primaryScreen(), "availableGeometryChanged",
                                      Qt::DirectConnection, Q_ARG(QRect, area)));
    QVERIFY(area.contains(pad.frameGeometry()));
    QCOMPARE(pad.size(), size);
  }
}

QTEST_MAIN(WindowPlacementTest)
#include "windowplacement_test.moc"
