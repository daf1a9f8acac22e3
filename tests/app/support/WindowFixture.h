// A window under test over fake services: opened shown and active for each test,
// closed after it, with look-ups of its controls and toolbar buttons by object name.
#pragma once

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "support/TestServices.h"

namespace tarvelin {

template <typename Window>
struct WindowFixture {
  std::unique_ptr<TestServices> fakes;
  std::unique_ptr<Window> window;

  // True once the new window is the active one.
  bool OpenWindow() {
    fakes = std::make_unique<TestServices>();
    window = std::make_unique<Window>(fakes->services);
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window.get());
  }
  void CloseWindow() {
    window.reset();
    fakes.reset();
  }

  // The window's control of that name; a missing control ends the run.
  template <typename T = QLineEdit>
  T* Find(const char* name) {
    T* w = window->template findChild<T*>(name);
    if (!w) qFatal("no control %s", name);
    return w;
  }
  // Clicks the toolbar button of that key.
  void Trigger(const char* key) {
    for (QAction* a : window->template findChildren<QAction*>())
      if (a->objectName() == key) return a->trigger();
    qFatal("no toolbar button %s", key);
  }
};

}  // namespace tarvelin
