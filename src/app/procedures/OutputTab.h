// The grid window's "Analysis Output" tab: a read-write plain-text box in
// "Courier New" that shows RunOutput. New reports are appended to the box, so a
// report of a hundred thousand lines shows at once; when a run has emptied
// RunOutput the box keeps its text until the next report replaces it.
#pragma once

#include <QWidget>
#include <string>

#include "app/output/AppendingText.h"

class QPlainTextEdit;

namespace tarvelin {

struct Services;

class OutputTab : public QWidget {
  Q_OBJECT
 public:
  explicit OutputTab(Services& services, QWidget* parent = nullptr);

  QPlainTextEdit* Box() const { return box_; }
  // Shows a text without changing RunOutput (List Variables); the next report
  // replaces it.
  void ShowText(const std::string& text);

 private:
  void RunOutputChanged();

  Services& services_;
  QPlainTextEdit* box_ = nullptr;
  AppendingText mirror_;
  bool updating_ = false;
};

}  // namespace tarvelin
