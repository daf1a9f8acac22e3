// Start-up benchmark: builds the program exactly as main() does and prints the wall
// clock (nanoseconds since the epoch) and the process's processor time so far (in
// microseconds) at the first paint of the main window, then quits. bench/startup.sh
// subtracts the moment it launched the process from the first.
#include <QApplication>
#include <QDir>
#include <QPaintEvent>
#include <chrono>
#include <cstdio>

#include "BenchTiming.h"

#include "app/mainwindow/MainWindow.h"
#include "app/shell/DesktopServices.h"

namespace {
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && !done_) {
      done_ = true;
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
      std::printf("%lld %lld\n", static_cast<long long>(ns), static_cast<long long>(CpuSeconds() * 1e6));
      std::fflush(stdout);
      QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return false;
  }
 private:
  bool done_ = false;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tarvelin::DesktopServices desktop;
  tarvelin::MDIForm1 window(desktop.services);
  FirstPaint probe;
  window.installEventFilter(&probe);
  window.StartUp(QString());
  return app.exec();
}
