// The start-up window: while the program starts it shows the program's name and
// version; in its about form ("&About Tarvelin") it adds an "OK" button that
// closes it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tarvelin {

class SplashWindow : public QDialog {
  Q_OBJECT
 public:
  enum class Form { Splash, About };
  explicit SplashWindow(Form form, QWidget* parent = nullptr);

  QLabel* VersionLabel() const { return version_; }
  QPushButton* OkButton() const { return ok_; }  // nullptr in the splash form

 private:
  QLabel* version_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace tarvelin
