// The "Open Spreadsheet" dialog.
#include "app/datasheet/SpreadsheetDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/platform/QtHelpers.h"
#include "app/platform/Twips.h"

namespace tarvelin {

SpreadsheetDialog::SpreadsheetDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("SpreadsheetImport");
  setWindowTitle("Open Spreadsheet");
  // Window-modal: only the window behind it is blocked, and the dialog returns no result by exec.
  setWindowModality(Qt::WindowModal);

  auto* sheetLabel = new QLabel("Sheet:", this);
  sheets_ = new QComboBox(this);
  sheets_->setObjectName("SheetList");
  sheets_->setToolTip("The sheet of the workbook to open");
  sheetLabel->setBuddy(sheets_);
  connect(sheets_, &QComboBox::currentIndexChanged, this, [this](int sheet) {
    // While Start refills the list, clearing and adding items fire this signal, and clearing gives
    // -1. filling_ stops each of those from reading a preview.
    if (!filling_ && sheet >= 0) SheetChosen(sheet);
  });

  names_ = new QCheckBox("Check box if top row contains variable names", this);
  names_->setObjectName("NamesCheck");

  note_ = new QLabel(this);
  note_->setObjectName("PreviewNote");
  note_->setWordWrap(true);

  preview_ = new QTableWidget(this);
  preview_->setObjectName("PreviewTable");
  preview_->setToolTip("The first rows of the sheet, where its table starts");
  preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  preview_->setSelectionMode(QAbstractItemView::NoSelection);
  preview_->setFocusPolicy(Qt::NoFocus);
  preview_->horizontalHeader()->setDefaultSectionSize(TwipsToPixels(1100));
  // Preview rows are the font's height plus 4 pixels.
  preview_->verticalHeader()->setDefaultSectionSize(preview_->fontMetrics().height() + 4);

  ok_ = new QPushButton("Ok", this);
  ok_->setObjectName("OkButton");
  ok_->setToolTip("Open the chosen sheet as a new data grid");
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("CancelButton");
  cancel_->setToolTip("Abort");
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, [this] {
    // The choices are copied first; the signal goes out after accept(), so its receiver runs with
    // the dialog already hidden.
    const WorkbookSettings settings = Settings();
    accept();
    emit openRequested(settings);
  });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });

  auto* top = new QHBoxLayout;
  top->addWidget(sheetLabel);
  top->addWidget(sheets_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);
  layout->addLayout(top);
  layout->addWidget(names_);
  layout->addWidget(preview_, 1);
  layout->addWidget(note_);
  layout->addLayout(buttons);
  // The size is the twips size or the layout's hint, whichever is larger in each direction.
  resize(TwipsSize(7200, 4725).expandedTo(sizeHint()));
}

void SpreadsheetDialog::Start(const Source& source, const QStringList& sheets) {
  source_ = source;
  setWindowTitle("Open Spreadsheet - " + source.title);
  filling_ = true;
  sheets_->clear();
  sheets_->addItems(sheets);
  // A workbook with a single sheet locks the list, so no other sheet can be chosen.
  sheets_->setEnabled(sheets.size() > 1);
  sheets_->setCurrentIndex(0);
  filling_ = false;
  // The filling suppressed the signal, so the first sheet's preview is read here, once.
  SheetChosen(0);
  // open() shows the dialog and returns at once; Ok or Cancel ends it later.
  open();
  ok_->setFocus();
}

void SpreadsheetDialog::SheetChosen(int sheet) {
  WorkbookPreview preview;
  {
    // The inner block limits BusyPointer to the file read, before the table is filled.
    BusyPointer busy;
    // Only the first kPreviewRows (8) rows of the chosen sheet are read.
    preview = ReadWorkbookPreview(FileName(source_.path), source_.kind, sheet, kPreviewRows);
  }
  int columns = 0;
  // Rows can differ in length, and the widest sets the column count: rows of 3, 5 and 4 cells give
  // 5 columns, and shorter rows leave empty cells.
  for (const auto& row : preview.rows) columns = std::max(columns, static_cast<int>(row.size()));
  preview_->clear();
  preview_->setRowCount(static_cast<int>(preview.rows.size()));
  preview_->setColumnCount(columns);
  for (int r = 0; r < static_cast<int>(preview.rows.size()); ++r)
    for (int c = 0; c < static_cast<int>(preview.rows[static_cast<std::size_t>(r)].size()); ++c)
      preview_->setItem(r, c, new QTableWidgetItem(Q(preview.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])));
  // Columns as wide as their texts, within reason.
  preview_->resizeColumnsToContents();
  // Each column is capped at 2400 twips, so one long text cannot widen the preview beyond that.
  for (int c = 0; c < columns; ++c) preview_->setColumnWidth(c, std::min(preview_->columnWidth(c), TwipsToPixels(2400)));
  // Choosing another sheet resets the box to the core's guess for that sheet, replacing any
  // earlier tick by the user.
  names_->setChecked(preview.namesGuess);
  // The note stays empty for a good read; otherwise it shows the reader's message.
  note_->setText(preview.status == ForeignStatus::Ok ? QString() : Q(preview.message));
}

WorkbookSettings SpreadsheetDialog::Settings() const {
  WorkbookSettings settings;
  // An empty list gives index -1, which becomes sheet 0.
  settings.sheet = std::max(sheets_->currentIndex(), 0);
  settings.namesInFirstRow = names_->isChecked();
  return settings;
}

}  // namespace tarvelin
