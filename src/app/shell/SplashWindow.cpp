/*
 * Builds the start-up window: a white dialog showing the name, a description, the version text
 * from SplashVersionText and the list of modules, fixed at its natural size. The About form adds a
 * default OK button that accepts the dialog; the splash form has none.
 */
#include "app/shell/SplashWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/ShellServices.h"

namespace tarvelin {

SplashWindow::SplashWindow(Form form, QWidget* parent) : QDialog(parent) {
  setObjectName("frmSplash");
  if (form == Form::Splash) {
    // The splash form has no frame or title bar. The about form keeps the normal frame but drops
    // the context-help button.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
  } else {
    setWindowTitle("About Tarvelin");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  }
  // Auto-fill is needed for the palette's white Window colour to be painted behind the labels.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, QColor(64, 64, 64));
  setPalette(pal);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(36, 28, 36, 22);
  layout->setSpacing(8);

  auto* name = new QLabel("Tarvelin", this);
  QFont nameFont = name->font();
  // The name's size is 2.6 times the default font's point size, so it follows the desktop's font
  // size.
  nameFont.setPointSizeF(nameFont.pointSizeF() * 2.6);
  nameFont.setBold(true);
  name->setFont(nameFont);
  name->setStyleSheet("color: rgb(128, 128, 128);");
  layout->addWidget(name);

  auto* what = new QLabel("Statistics calculator for students and researchers", this);
  layout->addWidget(what);

  version_ = new QLabel(SplashVersionText(), this);
  version_->setObjectName("lblVersion");
  QFont versionFont = version_->font();
  versionFont.setBold(true);
  version_->setFont(versionFont);
  layout->addSpacing(6);
  layout->addWidget(version_);

  auto* modules = new QLabel(
      "Summary Stats  \u00b7  Statistical Tests  \u00b7  Data Grid  \u00b7  Output Log  \u00b7  Calculator",
      this);
  modules->setStyleSheet("color: rgb(110, 110, 110);");
  layout->addWidget(modules);

  if (form == Form::About) {
    layout->addSpacing(10);
    auto* row = new QHBoxLayout;
    row->addStretch();
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("cmdOK");
    ok_->setToolTip("Close");
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(ok_);
    layout->addLayout(row);
  }
  // The size is fixed only after every widget, including the OK row, is in the layout; fixed any
  // earlier, it would leave that row out.
  setFixedSize(sizeHint());
}

}  // namespace tarvelin
