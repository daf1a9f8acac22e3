/*
 * Stores each window's place as the text "x y width height", optionally followed by "maximized",
 * under one settings key, named by the window. WindowPlacement is parented to its window, so it
 * lives exactly as long as that window. It applies the stored place in its constructor. Through
 * its event filter, the first Show brings the window on screen with the real frame, and every Hide
 * or Close after that stores the place. Added screens and changes to a screen's available area run
 * KeepOnScreen again.
 */
#include "app/shell/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <algorithm>

#include "app/platform/Platform.h"

namespace tarvelin {

namespace {
// One value per window, named after it.
const char* const kWindowsKey = "Software\\Tarvelin\\Windows";
}  // namespace

// An invalid area, as when there are no screens, leaves the rectangle untouched. Shrinking comes
// before the clamp so the upper bounds use the final size, and std::max keeps each upper bound at
// or above the area's start. Example: with an inner area 1000 wide from x=0, a rectangle at x=900
// and 300 wide is moved to x=700 (999+1-300).
QRect KeptOnScreen(const QRect& rect, const QRect& available, const QMargins& frame, bool shrink) {
  if (!available.isValid()) return rect;
  const QRect inner = available.marginsRemoved(frame);
  QRect fitted = rect;
  if (shrink) {
    fitted.setWidth(std::max(1, std::min(rect.width(), inner.width())));
    fitted.setHeight(std::max(1, std::min(rect.height(), inner.height())));
  }
  const int x = std::clamp(fitted.x(), inner.left(), std::max(inner.left(), inner.right() + 1 - fitted.width()));
  const int y = std::clamp(fitted.y(), inner.top(), std::max(inner.top(), inner.bottom() + 1 - fitted.height()));
  fitted.moveTo(x, y);
  return fitted;
}

// Ties keep the first screen listed, and the 64-bit product cannot overflow on large rectangles.
// With no screens at all the result is an invalid QRect, which KeptOnScreen treats as no limit.
QRect AvailableAreaFor(const QRect& rect) {
  QScreen* best = nullptr;
  long long most = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect shared = screen->geometry().intersected(rect);
    const long long area = shared.isEmpty() ? 0 : static_cast<long long>(shared.width()) * shared.height();
    if (area > most) {
      most = area;
      best = screen;
    }
  }
  if (!best) best = QGuiApplication::primaryScreen();
  return best ? best->availableGeometry() : QRect();
}

// Any missing, non-numeric or out-of-range value gives an invalid placement, and the window then
// keeps its default geometry. Words after the fifth are ignored, and only a fifth word equal to
// "maximized" sets the flag; for example "10 20 800 600 maximized".
StoredPlacement ReadPlacement(SettingsStore* settings, const QString& window) {
  StoredPlacement placement;
  if (!settings) return placement;
  const QStringList parts = settings->ReadSetting(kWindowsKey, window).split(' ', Qt::SkipEmptyParts);
  if (parts.size() < 4) return placement;
  int numbers[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    numbers[i] = parts.at(i).toInt(&ok);
    if (!ok) return placement;
  }
  // A size of nothing, or beyond any screen, is no place to come back to.
  if (numbers[2] < 50 || numbers[3] < 50 || numbers[2] > 100000 || numbers[3] > 100000) return placement;
  placement.geometry = QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
  placement.maximized = parts.size() > 4 && parts.at(4) == "maximized";
  placement.valid = true;
  return placement;
}

// An invalid geometry writes nothing, so the place stored earlier stays.
void WritePlacement(SettingsStore* settings, const QString& window, const QRect& geometry, bool maximized) {
  if (!settings || !geometry.isValid()) return;
  QString text = QString("%1 %2 %3 %4").arg(geometry.x()).arg(geometry.y()).arg(geometry.width()).arg(geometry.height());
  if (maximized) text += " maximized";
  settings->WriteSetting(kWindowsKey, window, text);
}

// With Keep::Position only the stored corner is used, together with the window's current size, and
// the window is neither shrunk nor maximised. The frame is unknown before the first show, so no
// margins are used here and the Show event repeats the check.
WindowPlacement::WindowPlacement(QWidget* window, SettingsStore* settings, const QString& name, Keep keep)
    : QObject(window), window_(window), settings_(settings), name_(name), keep_(keep) {
  const StoredPlacement stored = ReadPlacement(settings_, name_);
  if (stored.valid) {
    QRect place = stored.geometry;
    if (keep_ == Keep::Position) place.setSize(window_->size());
    window_->setGeometry(KeptOnScreen(place, AvailableAreaFor(place), QMargins(), keep_ == Keep::SizeAndPosition));
    if (stored.maximized && keep_ == Keep::SizeAndPosition) window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
    restored_ = true;
  }
  window_->installEventFilter(this);
  WatchScreens();
  // Screens added later are connected as they appear, and UniqueConnection stops a second
  // connection to screens already watched. A removed screen triggers the check at once.
  connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen*) { WatchScreens(); });
  connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen*) { KeepOnScreen(); });
}

void WindowPlacement::WatchScreens() {
  for (QScreen* screen : QGuiApplication::screens()) {
    connect(screen, &QScreen::availableGeometryChanged, this, &WindowPlacement::KeepOnScreen, Qt::UniqueConnection);
  }
}

void WindowPlacement::KeepOnScreen() {
  // Maximised and full-screen windows are left for the desktop to place.
  if (window_->isMaximized() || window_->isFullScreen()) return;
  const QRect frame = window_->frameGeometry();
  const QRect inner = window_->geometry();
  // The margins are the title bar and borders: the difference between the frame geometry and the
  // client geometry on each side.
  const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                         frame.bottom() - inner.bottom());
  // A window of fixed size only moves; no window shrinks below its minimum.
  const bool fixed = keep_ == Keep::Position || window_->minimumSize() == window_->maximumSize();
  // The screen is chosen by the frame rectangle, while the rectangle fitted is the client one,
  // with the margins kept inside the area.
  QRect fitted = KeptOnScreen(inner, AvailableAreaFor(frame), margins, !fixed);
  // This undoes any shrinking below the minimum size, even if the window then reaches past the
  // area.
  fitted.setSize(fitted.size().expandedTo(window_->minimumSize()));
  if (fitted != inner) window_->setGeometry(fitted);
}

void WindowPlacement::Store() {
  const bool maximized = window_->isMaximized();
  // For a maximised window the normal geometry is stored, so a later un-maximise returns to the
  // size it had before.
  const QRect place = maximized ? window_->normalGeometry() : window_->geometry();
  WritePlacement(settings_, name_, place, maximized && keep_ == Keep::SizeAndPosition);
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    switch (event->type()) {
      case QEvent::Show:
        // Only the first show is checked: the frame is known by then, and later shows keep
        // wherever the user left the window.
        if (!shownOnce_) {
          shownOnce_ = true;
          KeepOnScreen();
        }
        break;
      case QEvent::Hide:
      case QEvent::Close:
        // Storing waits for the first show, so a hide before that does not overwrite the stored
        // place with a geometry that was never seen.
        if (shownOnce_) Store();
        break;
      default:
        break;
    }
  }
  // The filter only watches; every event goes on to the window.
  return QObject::eventFilter(watched, event);
}

}  // namespace tarvelin
