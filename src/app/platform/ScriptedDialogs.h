// Dialogs for tests: every exchange is recorded, and the answers come from a
// script queued beforehand. A message with no scripted answer gets the first button
// (OK or Yes); a file dialog with none gets an empty name (nothing chosen); a print
// dialog with none prints to a PDF file when `printPdfPath` is set and cancels
// otherwise.
#pragma once

#include <QList>
#include <QQueue>
#include <QStringList>

#include "app/platform/Dialogs.h"

namespace tarvelin {

class ScriptedDialogs : public Dialogs {
 public:
  struct Record {
    QString kind;   // "message", "open", "save", "print"
    QString title;
    QString text;   // message text, or the dialog's filter
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    QString folder;
  };

  QList<Record> records;
  QQueue<Answer> answers;
  QQueue<QString> fileNames;
  QQueue<int> chosenFilters;  // the filter a save dialog reports chosen; the first when none
  QQueue<bool> printAnswers;
  QString printPdfPath;

  Answer Message(const QString& title, const QString& text, Buttons buttons, Icon icon) override;
  QString OpenFileName(const QString& title, const QString& folder, const QString& filter) override;
  QString SaveFileName(const QString& title, const QString& folder, const QString& filter,
                       const QString& defaultSuffix, int* chosenFilter) override;
  bool ChoosePrinter(QPrinter& printer, const QString& title, bool selectionChosen) override;

  // The messages shown so far, as "title|text".
  QStringList Messages() const;
  const Record* Last() const { return records.isEmpty() ? nullptr : &records.last(); }
  void Clear() { records.clear(); }
};

}  // namespace tarvelin
