// The real dialogs over Qt's message boxes, file dialogs and print dialog.
#include "app/platform/QtDialogs.h"

#include <QAbstractPrintDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

namespace tarvelin {

QString QtFileFilter(const QString& pipeFilter) {
  const QStringList parts = pipeFilter.split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString label = parts[i];
    label.replace("*.*", "*");
    filters << label;
  }
  if (filters.isEmpty() && !pipeFilter.isEmpty()) filters << pipeFilter;
  return filters.join(";;");
}

Dialogs::Answer QtDialogs::Message(const QString& title, const QString& text, Buttons buttons,
                                   Icon icon) {
  QMessageBox box(ParentWindow());
  box.setWindowTitle(title);
  box.setText(text);
  switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
  }
  switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return buttons == Buttons::YesNoCancel || buttons == Buttons::OkCancel
                        ? (box.clickedButton() == nullptr ? Answer::Cancel : Answer::Ok)
                        : Answer::Ok;
  }
}

QString QtDialogs::OpenFileName(const QString& title, const QString& folder, const QString& filter) {
  return QFileDialog::getOpenFileName(ParentWindow(), title, folder, QtFileFilter(filter));
}

QString QtDialogs::SaveFileName(const QString& title, const QString& folder, const QString& filter,
                                const QString& defaultSuffix) {
  QFileDialog dialog(ParentWindow(), title, folder, QtFileFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

bool QtDialogs::ChoosePrinter(QPrinter& printer, const QString& title, bool selectionChosen) {
  QPrintDialog dialog(&printer, ParentWindow());
  dialog.setWindowTitle(title);
  QAbstractPrintDialog::PrintDialogOptions opts = QAbstractPrintDialog::PrintToFile;
  if (selectionChosen) {
    opts |= QAbstractPrintDialog::PrintSelection;
    dialog.setPrintRange(QAbstractPrintDialog::Selection);
  }
  dialog.setOptions(opts);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace tarvelin
