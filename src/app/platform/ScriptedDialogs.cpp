// Scripted dialogs for tests.
#include "app/platform/ScriptedDialogs.h"

#include <QPrinter>

namespace tarvelin {

// The call is recorded before any answer is taken, so a test sees every message even when it
// scripted the reply. With the answer queue empty, YesNo and YesNoCancel messages get Yes and
// every other button set gets Ok.
Dialogs::Answer ScriptedDialogs::Message(const QString& title, const QString& text, Buttons buttons,
                                         Icon icon) {
  records.append({"message", title, text, buttons, icon, {}});
  if (!answers.isEmpty()) return answers.dequeue();
  return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
}

QString ScriptedDialogs::OpenFileName(const QString& title, const QString& folder,
                                      const QString& filter) {
  // The filter goes into the record's text field and the folder into its own field.
  records.append({"open", title, filter, Buttons::Ok, Icon::None, folder});
  return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}

QString ScriptedDialogs::SaveFileName(const QString& title, const QString& folder,
                                      const QString& filter, const QString&, int* chosenFilter) {
  records.append({"save", title, filter, Buttons::Ok, Icon::None, folder});
  // Filters and file names come from separate queues. A save dialog takes one from each, so a
  // scripted filter is used up even when no file name is queued.
  const int chosen = chosenFilters.isEmpty() ? 0 : chosenFilters.dequeue();
  if (chosenFilter) *chosenFilter = chosen;
  return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}

bool ScriptedDialogs::ChoosePrinter(QPrinter& printer, const QString& title, bool selectionChosen) {
  records.append({"print", title, selectionChosen ? "selection" : "", Buttons::Ok, Icon::None, {}});
  // A queued print answer wins. Without one, the dialog accepts only when printPdfPath is set.
  bool ok = !printAnswers.isEmpty() ? printAnswers.dequeue() : !printPdfPath.isEmpty();
  // A scripted acceptance with printPdfPath empty leaves the printer's output as it was.
  if (ok && !printPdfPath.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printPdfPath);
  }
  return ok;
}

// Only "message" records are listed; open, save and print records are left out.
QStringList ScriptedDialogs::Messages() const {
  QStringList out;
  for (const auto& r : records)
    if (r.kind == "message") out << r.title + "|" + r.text;
  return out;
}

}  // namespace tarvelin
