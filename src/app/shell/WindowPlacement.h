// Where the program's own windows stand: each remembers its place (and the main
// window its size and maximised state) in the settings store, comes back there at
// the next start, and is kept wholly on a screen: a place stored on a larger or
// vanished screen, or a screen that shrinks while the program runs, brings the
// window back inside the available area, shrunk when it is larger than that.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>

class QWidget;

namespace tarvelin {

class SettingsStore;

// `rect` moved, and shrunk where it is larger (when `shrink`), so that it lies
// wholly inside `available`; a rectangle larger than the area that may not shrink
// keeps its top-left corner in it. `frame` is what the desktop adds around the
// window (its title bar and borders), kept inside as well.
QRect KeptOnScreen(const QRect& rect, const QRect& available, const QMargins& frame = QMargins(), bool shrink = true);

// The available area (without panels) of the screen that shows most of `rect`;
// the primary screen's when none does.
QRect AvailableAreaFor(const QRect& rect);

// A stored place: "x y width height", followed by " maximized" when it was.
struct StoredPlacement {
  bool valid = false;
  QRect geometry;
  bool maximized = false;
};
StoredPlacement ReadPlacement(SettingsStore* settings, const QString& window);
void WritePlacement(SettingsStore* settings, const QString& window, const QRect& geometry, bool maximized);

class WindowPlacement : public QObject {
  Q_OBJECT
 public:
  enum class Keep { SizeAndPosition, Position };

  // Watches `window` (a top-level window): the stored place is applied at once,
  // kept on screen; a new one is stored whenever the window is hidden or closed;
  // the window is brought back on screen when it is first shown (its frame is then
  // known) and whenever the screens change. `name` is its value in the settings.
  WindowPlacement(QWidget* window, SettingsStore* settings, const QString& name, Keep keep);

  // True when a stored place was applied.
  bool Restored() const { return restored_; }
  // Brings the window wholly back on its screen now.
  void KeepOnScreen();
  // Stores the window's place now.
  void Store();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WatchScreens();

  QWidget* window_;
  SettingsStore* settings_;
  QString name_;
  Keep keep_;
  bool restored_ = false;
  bool shownOnce_ = false;
};

}  // namespace tarvelin
