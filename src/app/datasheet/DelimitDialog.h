// The "Data File Format" dialog (Delimit): every import of delimited text goes
// through it. It shows the start of the data, lets the user confirm the delimiter
// (tab, comma, blank or a typed "Other" text), whether the first row holds the
// variable names and the text that stands for a missing value ("NA" at first),
// and hands these settings back with the source (a chosen file, or the pasted
// text). A table shows the first records split into cells as the import will
// split them, following every change of those settings; the raw text stays on a
// tab beside it. It reads nothing and imports nothing itself.
//
// The dialog is window-modal but does not block: "Ok" emits importRequested with
// the settings and closes it.
#pragma once

#include <QDialog>

#include "core/datasheet/DelimitedText.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTabWidget;

namespace tarvelin {

struct Services;

class DelimitDialog : public QDialog {
  Q_OBJECT
 public:
  enum Option { kTab = 0, kComma = 1, kSpace = 2, kOther = 3 };

  // What is being imported: a file, or the pasted text (paste mode).
  struct Source {
    bool paste = false;
    QString path;       // the chosen file
    QString title;      // its name without the folder
    QString pasteText;  // the whole clipboard text in paste mode
  };

  explicit DelimitDialog(Services& services, QWidget* parent = nullptr);

  // Fills the dialog for an import and shows it: the caption ("Import Data File" or
  // "Paste Data"), the preview (cut to the box's limit), the check box from its
  // first character and the chosen option; the "Other" box is emptied.
  void Start(const QString& caption, const Source& source, const QString& preview, Option option);

  const Source& ImportSource() const { return source_; }
  DelimitedSettings Settings() const;

  QCheckBox* NamesBox() const { return names_; }
  QRadioButton* OptionButton(Option option) const;
  QLineEdit* OtherBox() const { return other_; }
  QPlainTextEdit* PreviewBox() const { return preview_; }
  // "Missing value text:", "NA" at first; empty: no such text.
  QLineEdit* MissingBox() const { return missing_; }
  // The first records as they will be imported: the names as column headers.
  QTableWidget* PreviewTable() const { return table_; }
  QTabWidget* PreviewTabs() const { return previewTabs_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* HelpButton() const { return help_; }

  static constexpr int kPreviewLimit = 10000;
  // The records and variables the table shows at most.
  static constexpr int kTableRecords = 20;
  static constexpr int kTableVariables = 100;

 signals:
  void importRequested(const tarvelin::DelimitedSettings& settings);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OptionChosen(int option);
  void OkClicked();
  void SetOtherLocked(bool locked);
  // Splits the preview with the settings as they stand and fills the table.
  void RefreshTable();

  Services& services_;
  Source source_;
  QPlainTextEdit* explanation_ = nullptr;
  QCheckBox* names_ = nullptr;
  QButtonGroup* options_ = nullptr;
  QLineEdit* other_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* help_ = nullptr;
  QPlainTextEdit* preview_ = nullptr;
  QLineEdit* missing_ = nullptr;
  QTableWidget* table_ = nullptr;
  QTabWidget* previewTabs_ = nullptr;
  bool starting_ = false;  // Start is filling the controls: one refresh at its end
};

}  // namespace tarvelin
