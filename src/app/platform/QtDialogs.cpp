// The real dialogs over Qt's message boxes, file dialogs and print dialog.
#include "app/platform/QtDialogs.h"

#include <QAbstractPrintDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <algorithm>

namespace tarvelin {

// Each label|pattern pair keeps only its label, since Qt reads the patterns from the parentheses,
// and *.* becomes * so that every file matches. A trailing odd part is dropped. A text with no
// pairs at all is used whole as one filter.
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

QString FilterExtension(const QString& pipeFilter, int index) {
  const QStringList parts = pipeFilter.split('|');
  // Entry i's pattern is part 2i+1. With the Output Log's filter, index 1 gives part 3, *.csv, and
  // so the extension csv.
  if (index < 0 || 2 * index + 1 >= parts.size()) return QString();
  const QString pattern = parts[2 * index + 1].trimmed();
  // A pattern that lists several extensions, or that holds wildcards after the dot, gives no
  // single extension.
  if (!pattern.startsWith("*.") || pattern.contains(';') || pattern.contains(' ')) return QString();
  const QString extension = pattern.mid(2);
  if (extension.isEmpty() || extension.contains('*') || extension.contains('?')) return QString();
  return extension;
}

QString WithFilterExtension(const QString& path, const QString& pipeFilter, int index) {
  const QString extension = FilterExtension(pipeFilter, index);
  // A path that already has a suffix, or a filter entry without an extension, is returned
  // unchanged.
  if (path.isEmpty() || extension.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  // A name ending in a dot only needs the extension: mylog. becomes mylog.txt.
  return path.endsWith('.') ? path + extension : path + "." + extension;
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
    // This branch covers Ok and any unmapped result. For boxes that offer Cancel, a result with no
    // clicked button counts as Cancel; every other case is Ok.
    default: return buttons == Buttons::YesNoCancel || buttons == Buttons::OkCancel
                        ? (box.clickedButton() == nullptr ? Answer::Cancel : Answer::Ok)
                        : Answer::Ok;
  }
}

QString QtDialogs::OpenFileName(const QString& title, const QString& folder, const QString& filter) {
  return QFileDialog::getOpenFileName(ParentWindow(), title, folder, QtFileFilter(filter));
}

QString QtDialogs::SaveFileName(const QString& title, const QString& folder, const QString& filter,
                                const QString& defaultSuffix, int* chosenFilter) {
  // A dialog object is needed so that filterSelected can be connected, and each change of filter
  // resets the default suffix.
  QFileDialog dialog(ParentWindow(), title, folder, QtFileFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // A name typed without an extension gets the chosen filter's, before the dialog
  // asks about replacing an existing file.
  const QStringList filters = dialog.nameFilters();
  // Looks the Qt filter up in the dialog's list to get the pipe-filter index. A filter that is not
  // found gives index -1, which FilterExtension answers with empty text, so defaultSuffix is used.
  auto suffixFor = [&](const QString& nameFilter) {
    const QString fromFilter = FilterExtension(filter, static_cast<int>(filters.indexOf(nameFilter)));
    return fromFilter.isEmpty() ? defaultSuffix : fromFilter;
  };
  dialog.setDefaultSuffix(suffixFor(dialog.selectedNameFilter()));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&](const QString& nameFilter) { dialog.setDefaultSuffix(suffixFor(nameFilter)); });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  // An unmatched filter (index -1) is reported as 0.
  if (chosenFilter) *chosenFilter = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
  return dialog.selectedFiles().first();
}

bool QtDialogs::ChoosePrinter(QPrinter& printer, const QString& title, bool selectionChosen) {
  QPrintDialog dialog(&printer, ParentWindow());
  dialog.setWindowTitle(title);
  // Printing to file is always offered. The selection range is offered, and preselected, only when
  // selectionChosen is set.
  QAbstractPrintDialog::PrintDialogOptions opts = QAbstractPrintDialog::PrintToFile;
  if (selectionChosen) {
    opts |= QAbstractPrintDialog::PrintSelection;
    dialog.setPrintRange(QAbstractPrintDialog::Selection);
  }
  dialog.setOptions(opts);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace tarvelin
