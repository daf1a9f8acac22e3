// Every modal exchange with the user goes through this interface: message boxes,
// yes/no/cancel questions, open and save dialogs and the print dialog. The program
// uses QtDialogs; tests use ScriptedDialogs, which answers from a script and
// records what was asked, so a test can check the exact title and text.
#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace tarvelin {

class Dialogs {
 public:
  enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
  enum class Icon { None, Information, Warning, Critical, Question };
  enum class Answer { Ok, Cancel, Yes, No };

  virtual ~Dialogs() = default;

  virtual Answer Message(const QString& title, const QString& text, Buttons buttons = Buttons::Ok,
                         Icon icon = Icon::None) = 0;
  // Filters are written "Text files (*.txt)|*.txt|All files (*.*)|*.*" as the
  // program's texts give them. An empty result means the user chose nothing.
  virtual QString OpenFileName(const QString& title, const QString& folder, const QString& filter) = 0;
  // `folder` may end with a file name: the dialog then starts in its folder with
  // that name filled in. `chosenFilter`, when given, receives the index of the
  // filter chosen in the dialog.
  virtual QString SaveFileName(const QString& title, const QString& folder, const QString& filter,
                               const QString& defaultSuffix = QString(), int* chosenFilter = nullptr) = 0;
  // The print dialog for `printer`; false when the user cancels.
  virtual bool ChoosePrinter(QPrinter& printer, const QString& title, bool selectionChosen) = 0;

  // The window dialogs are shown over.
  void SetParentWindow(QWidget* parent) { parent_ = parent; }
  QWidget* ParentWindow() const { return parent_; }

 private:
  QWidget* parent_ = nullptr;
};

// "Text files (*.txt)|*.txt|All files (*.*)|*.*" -> "Text files (*.txt);;All files (*)".
QString QtFileFilter(const QString& pipeFilter);

// The extension of the pipe filter's entry `index` without its dot ("txt" for
// "*.txt"); empty for "*.*", for several patterns and for an index out of range.
QString FilterExtension(const QString& pipeFilter, int index);

// The path with the chosen filter's extension added when its file name has none
// ("mylog" saved as text is "mylog.txt").
QString WithFilterExtension(const QString& path, const QString& pipeFilter, int index);

}  // namespace tarvelin
