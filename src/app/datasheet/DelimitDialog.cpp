// The "Data File Format" dialog.
#include "app/datasheet/DelimitDialog.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QTextDocument>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/platform/QtHelpers.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "core/datasheet/SheetStatus.h"
#include "core/text/Fields.h"

namespace tarvelin {

namespace {

// Four pieces joined in order into one explanation text by the loop in the constructor; the pieces
// carry their own spaces at the joins.
const char* const kExplanation[] = {
    "If the first row of the data contains variable names, ",
    "selecting the checkbox will allow Tarvelin to use the variable names as column labels and listbox keys.",
    " To successfully import data, each variable must be separated by a delimiter. The delimiter ",
    "is used to separate the data into columns. The most common delimiters are tabs or commas.",
};

}  // namespace

DelimitDialog::DelimitDialog(Services& services, QWidget* parent) : QDialog(parent), services_(services) {
  setObjectName("Delimit");
  setWindowTitle("Data File Format");
  // Window-modal: the parent window is blocked while the dialog is up, but `Start` uses `open()`,
  // so the caller's code does not wait for an answer.
  setWindowModality(Qt::WindowModal);

  explanation_ = new QPlainTextEdit(this);
  explanation_->setObjectName("ExplanationBox");
  explanation_->setReadOnly(true);
  explanation_->setFocusPolicy(Qt::NoFocus);
  explanation_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QString text;
  for (const char* part : kExplanation) text += part;
  explanation_->setPlainText(text);
  QPalette blue = explanation_->palette();
  blue.setColor(QPalette::Base, QColor(0, 0, 128));
  blue.setColor(QPalette::Text, Qt::white);
  explanation_->setPalette(blue);
  QFont small = explanation_->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  explanation_->setFont(small);
  explanation_->document()->setDocumentMargin(3);
  // The vertical scroll bar is off, so the box is fixed at six lines of the reduced font plus 10
  // pixels. The explanation must fit in that height.
  explanation_->setFixedHeight(QFontMetrics(small).lineSpacing() * 6 + 10);

  names_ = new QCheckBox("Check box if top row contains variable names", this);
  names_->setObjectName("NamesCheck");
  // Any change to the names check box re-splits the preview, so the table headers switch between
  // the first row and default names.
  connect(names_, &QCheckBox::toggled, this, [this] { RefreshTable(); });

  // Programs that write "NA" (or "." or "-99") for a missing value: such fields
  // import as empty cells.
  missing_ = new QLineEdit("NA", this);
  missing_->setObjectName("MissingBox");
  missing_->setToolTip("Fields holding exactly this text become empty (missing) cells; clear the box to keep them");
  missing_->setFixedWidth(TwipsToPixels(1200));
  auto* missingLabel = new QLabel("Missing value text:", this);
  missingLabel->setBuddy(missing_);
  auto* missingRow = new QHBoxLayout;
  missingRow->addWidget(missingLabel);
  missingRow->addWidget(missing_);
  missingRow->addStretch(1);
  // Each keystroke in the missing-value box refreshes the table, so fields that now match show as
  // empty cells.
  connect(missing_, &QLineEdit::textChanged, this, [this] { RefreshTable(); });

  auto* frame = new QGroupBox("Data Delimiter", this);
  frame->setObjectName("DelimiterFrame");
  // The button ids 0 to 3 equal the `Option` values, so `checkedId()` and `button(option)` work
  // directly with `kTab`..`kOther`.
  options_ = new QButtonGroup(this);
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setVerticalSpacing(2);
  const char* labels[] = {"Tab Delimited", "Comma Delimited", "Space Delimited", "Other"};
  const char* objectNames[] = {"OptionTab", "OptionComma", "OptionSpace", "OptionOther"};
  for (int i = 0; i < 4; ++i) {
    auto* button = new QRadioButton(labels[i], frame);
    button->setObjectName(objectNames[i]);
    options_->addButton(button, i);
    grid->addWidget(button, i, 0);
  }
  other_ = new QLineEdit(frame);
  other_->setObjectName("OtherBox");
  other_->setFixedWidth(TwipsToPixels(700));
  // The filter catches Return and Enter in this box (see `eventFilter`).
  other_->installEventFilter(this);
  grid->addWidget(other_, 3, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  // `idClicked` fires only on user clicks, not on `setChecked`. That is why `Start` locks or
  // unlocks the Other box itself.
  connect(options_, &QButtonGroup::idClicked, this, [this](int id) { OptionChosen(id); });
  connect(other_, &QLineEdit::textChanged, this, [this] { RefreshTable(); });

  ok_ = new QPushButton("Ok", this);
  ok_->setObjectName("OkButton");
  ok_->setToolTip("Proceed with creating new data grid");
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("CancelButton");
  cancel_->setToolTip("Abort");
  help_ = new QPushButton("Help", this);
  help_->setObjectName("HelpButton");
  help_->setToolTip("Get more help with importing data");
  // With auto-default off, Return does not press any of these buttons while focus is in the
  // dialog.
  for (QPushButton* b : {ok_, cancel_, help_}) b->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  connect(help_, &QPushButton::clicked, this, [this] {
    // The help service is called only when it is set; otherwise Help does nothing.
    if (services_.showHelpTopic) services_.showHelpTopic("importing data (Data Grid)");
  });

  preview_ = new QPlainTextEdit(this);
  preview_->setObjectName("PreviewBox");
  preview_->setReadOnly(true);
  preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
  preview_->setToolTip("Displays first 1000 characters of data");
  preview_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  preview_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  table_ = new QTableWidget(this);
  table_->setObjectName("PreviewTable");
  table_->setToolTip("The first records as they will be imported");
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setWordWrap(false);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  table_->horizontalHeader()->setDefaultSectionSize(TwipsToPixels(900));
  // At least seven rows high: a header and a few records are always visible.
  table_->setMinimumHeight(table_->verticalHeader()->defaultSectionSize() * 7);

  previewTabs_ = new QTabWidget(this);
  previewTabs_->setObjectName("PreviewTabs");
  previewTabs_->addTab(table_, "As imported");
  previewTabs_->addTab(preview_, "Text");

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addWidget(help_);
  buttons->addStretch();
  auto* middle = new QHBoxLayout;
  middle->addWidget(frame, 1);
  middle->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);
  layout->addWidget(explanation_);
  layout->addWidget(names_);
  layout->addLayout(missingRow);
  layout->addLayout(middle);
  layout->addWidget(previewTabs_, 1);

  // The dialog starts with Other read-only and greyed; it is unlocked only when Other is the
  // chosen option.
  SetOtherLocked(true);
  // The form's size in twips, grown where the desktop's fonts need more room.
  resize(TwipsSize(5385, 4725).expandedTo(sizeHint()));
}

void DelimitDialog::Start(const QString& caption, const Source& source, const QString& preview, Option option) {
  source_ = source;
  // While `starting_` is true, `setChecked` and `clear` below still emit their signals, but
  // `RefreshTable` returns at once. The one real refresh comes after the flag is reset.
  starting_ = true;
  setWindowTitle(caption);
  // Only the first `kPreviewLimit` (10000) characters are kept. The table is split from this cut
  // text, not from the full source.
  preview_->setPlainText(preview.left(kPreviewLimit));
  preview_->moveCursor(QTextCursor::Start);
  // Only the preview's first character is passed to the guess.
  names_->setChecked(NamesInFirstRowGuess(preview.left(1).toStdString()));
  // `option` must be one of the four enum values; `button()` returns null for any other id.
  options_->button(option)->setChecked(true);
  SetOtherLocked(option != kOther);
  other_->clear();
  starting_ = false;
  RefreshTable();
  previewTabs_->setCurrentWidget(table_);
  open();
  ok_->setFocus();
}

QRadioButton* DelimitDialog::OptionButton(Option option) const {
  return static_cast<QRadioButton*>(options_->button(option));
}

// The default branch also covers no checked option (id -1). It then reads the Other box, which
// `SetOtherLocked` keeps empty while locked.
DelimitedSettings DelimitDialog::Settings() const {
  DelimitedSettings settings;
  settings.namesInFirstRow = names_->isChecked();
  switch (options_->checkedId()) {
    case kTab:
      settings.delimiter = "\t";
      break;
    case kComma:
      settings.delimiter = ",";
      break;
    case kSpace:
      settings.delimiter = " ";
      break;
    default:
      settings.delimiter = other_->text().toStdString();
      break;
  }
  // Surrounding blanks are dropped: " NA " becomes "NA". A blank box gives an empty text, which
  // means no missing-value text.
  settings.missingText = missing_->text().trimmed().toStdString();
  return settings;
}

void DelimitDialog::SetOtherLocked(bool locked) {
  other_->clear();
  other_->setReadOnly(locked);
  QPalette palette = other_->palette();
  // A locked box takes the window colour so it looks inactive; an unlocked one turns white.
  palette.setColor(QPalette::Base, locked ? palette.color(QPalette::Window) : QColor(Qt::white));
  other_->setPalette(palette);
}

void DelimitDialog::OptionChosen(int option) {
  SetOtherLocked(option != kOther);
  if (option == kOther) other_->setFocus();
  RefreshTable();
}

void DelimitDialog::RefreshTable() {
  if (starting_) return;
  // The table is cleared first, so every early return below leaves an empty table rather than
  // stale cells.
  table_->clear();
  table_->setRowCount(0);
  table_->setColumnCount(0);
  const DelimitedSettings settings = Settings();
  // An "Other" delimiter not typed yet splits nothing.
  if (options_->checkedId() < 0 || settings.delimiter.empty()) return;
  // The byte array lives until the end of the function, so the `string_view` passed to
  // `SplitPreview` stays valid for the call.
  const QByteArray text = preview_->toPlainText().toUtf8();
  const DelimitedReadResult split =
      SplitPreview(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), settings, kTableRecords);
  if (split.status != DelimitedStatus::Ok) return;
  const DataSheet& sheet = split.sheet;
  // The columns are capped at `kTableVariables`. For example, 250 variables show 100 columns, and
  // the tooltip reads "the first 100 of 250 variables".
  const int columns = std::min(sheet.Variables(), kTableVariables);
  table_->setColumnCount(columns);
  table_->setRowCount(sheet.Records());
  QStringList names;
  // The sheet counts variables and records from 1, the table from 0; hence the `j - 1` and `k - 1`
  // below.
  for (int j = 1; j <= columns; ++j) names << Q(sheet.Name(j));
  table_->setHorizontalHeaderLabels(names);
  for (int k = 1; k <= sheet.Records(); ++k)
    for (int j = 1; j <= columns; ++j) {
      const std::string_view cell = sheet.RecordCell(j, k);
      // Empty cells get no item and show blank.
      if (!cell.empty()) table_->setItem(k - 1, j - 1, new QTableWidgetItem(Q(cell)));
    }
  if (sheet.Variables() > columns)
    table_->setToolTip(QString("The first records as they will be imported (the first %1 of %2 variables)")
                           .arg(columns)
                           .arg(sheet.Variables()));
  else
    table_->setToolTip("The first records as they will be imported");
}

bool DelimitDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == other_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Return or Enter in the Other box is refused with a message. The box is emptied and the key
    // consumed, so it reaches neither the box nor the dialog.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      services_.dialogs->Message(Q(kErrorTitle), Q(kInvalidCharacterText));
      other_->clear();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void DelimitDialog::OkClicked() {
  // The checks run in order: no preview text, then no option, then an empty Other box. Each one
  // stops Ok before any settings are sent.
  if (preview_->toPlainText().isEmpty()) {
    services_.dialogs->Message(Q(kImportAbortedTitle), Q(kNoDataToImportText));
    return;
  }
  if (options_->checkedId() < 0) {
    // With no option chosen, Ok acts as Cancel.
    reject();
    return;
  }
  // An empty "Other" delimiter would split nothing.
  if (options_->checkedId() == kOther && other_->text().isEmpty()) {
    services_.dialogs->Message(Q(kImportAbortedTitle), Q(kNoOtherDelimiterText));
    other_->setFocus();
    return;
  }
  // The settings are read before `accept()` hides the dialog. The signal is emitted after it, so
  // its handler runs with the dialog already closed.
  const DelimitedSettings settings = Settings();
  accept();
  emit importRequested(settings);
}

}  // namespace tarvelin
