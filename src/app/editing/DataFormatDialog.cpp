// The format dialog's boxes, keys and buttons.
#include "app/editing/DataFormatDialog.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/platform/QtHelpers.h"
#include "app/datasheet/GridWindow.h"
#include "app/editing/SheetEdits.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "app/shell/ShellServices.h"
#include "core/datasheet/SheetStatus.h"

namespace tarvelin {

namespace {

QLabel* Note(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setFrameShape(QFrame::Box);
  label->setAutoFillBackground(true);
  label->setStyleSheet("background-color: rgb(128, 128, 255); color: white; padding: 4px;");
  label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  return label;
}

// The Label box takes 40 characters and the value-label boxes 20 from typing; a
// longer stored text (from a file, from another program) is loaded whole, so that
// OK with an unchanged box stores the same text again. Such a text may be
// shortened, never lengthened.
void LimitTyping(QLineEdit* box, int limit) {
  box->setProperty("typingLimit", limit);
  box->setMaxLength(limit);
  QObject::connect(box, &QLineEdit::textEdited, box, [box, limit](const QString& text) {
    if (box->maxLength() > limit && text.size() < box->maxLength()) {
      const int cursor = box->cursorPosition();
      box->setMaxLength(std::max(limit, static_cast<int>(text.size())));
      box->setCursorPosition(cursor);
    }
  });
}

// Puts a stored text into a box whole, whatever the box's typing limit.
void SetWhole(QLineEdit* box, const QString& text) {
  const int limit = box->property("typingLimit").toInt();
  if (limit > 0) box->setMaxLength(std::max(limit, static_cast<int>(text.size())));
  box->setText(text);
}

}  // namespace

CopiedFormat& DataFormat::Copied() {
  static CopiedFormat copied;
  return copied;
}

DataFormat::DataFormat(GridWindow& grid, Services& services, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowTitleHint), grid_(grid), services_(services) {
  setObjectName("DataFormat");
  setWindowTitle("Format Variables and Values");
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);

  auto edit = [this](const char* name, const QString& tip, int maxLength = 0) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    if (!tip.isEmpty()) e->setToolTip(tip);
    if (maxLength > 0) LimitTyping(e, maxLength);
    e->installEventFilter(this);
    return e;
  };

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Note(this, "Make your output clearer by adding labels to variable names and values. What you enter "
                               "here will be used in frequency and crosstabulation output to label the tables. "
                               "Establishing value labels is limited to eight or fewer values. Click on the column you "
                               "wish to format."));

  auto* info = new QGroupBox("Variable Information", this);
  auto* infoLayout = new QGridLayout(info);
  auto* nameCaption = new QLabel("Variable Name", info);
  nameCaption->setToolTip("First character cannot be a number");
  name_ = edit("VariableName", "Enter short variable name");
  auto* labelCaption = new QLabel("Label", info);
  labelCaption->setToolTip("A very short description of the variable");
  label_ = edit("VariableLabel", "Enter description of variable", 40);
  infoLayout->addWidget(nameCaption, 0, 0);
  infoLayout->addWidget(name_, 0, 1);
  infoLayout->addWidget(labelCaption, 0, 2);
  infoLayout->addWidget(label_, 0, 3);
  infoLayout->addWidget(new QLabel("(8 characters or less)", info), 1, 1);
  infoLayout->addWidget(new QLabel("(40 characters or less)", info), 1, 3);
  infoLayout->setColumnStretch(3, 1);
  layout->addWidget(info);

  auto* middle = new QHBoxLayout;
  auto* missing = new QGroupBox("Missing Values", this);
  auto* missingLayout = new QGridLayout(missing);
  missingLayout->addWidget(Note(missing, "Exclude these values from the analysis."), 0, 0, 1, 2);
  const char* missingCaptions[] = {"Missing Value =", "Missing Value =", "Missing Value =", "Missing Value =",
                                   "Missing Values <", "Missing Values >"};
  for (int i = 0; i < 6; ++i) {
    auto* caption = new QLabel(missingCaptions[i], missing);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    missing_[static_cast<std::size_t>(i)] =
        edit(QString("Missing%1").arg(i + 1).toLatin1().constData(), i < 4 ? "Enter one missing value or character string" : "");
    missingLayout->addWidget(caption, i + 1, 0);
    missingLayout->addWidget(missing_[static_cast<std::size_t>(i)], i + 1, 1);
  }
  middle->addWidget(missing);

  auto* labels = new QGroupBox("Value Labels", this);
  auto* labelsLayout = new QGridLayout(labels);
  labelsLayout->addWidget(new QLabel("Value", labels), 0, 0);
  labelsLayout->addWidget(new QLabel("Label", labels), 0, 1);
  for (int k = 0; k < 8; ++k) {
    values_[static_cast<std::size_t>(k)] = edit(QString("Value%1").arg(k + 1).toLatin1().constData(), "Representative data value");
    values_[static_cast<std::size_t>(k)]->setFixedWidth(TwipsToPixels(900));
    labels_[static_cast<std::size_t>(k)] =
        edit(QString("Label%1").arg(k + 1).toLatin1().constData(), "Enter what the value represents", 20);
    labelsLayout->addWidget(values_[static_cast<std::size_t>(k)], k + 1, 0);
    labelsLayout->addWidget(labels_[static_cast<std::size_t>(k)], k + 1, 1);
  }
  labelsLayout->addWidget(new QLabel("(20 characters or less)", labels), 9, 1);
  middle->addWidget(labels, 1);
  layout->addLayout(middle);

  auto* buttons = new QHBoxLayout;
  auto button = [this, buttons](const char* name, const QString& text, const QString& tip) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  QPushButton* copy = button("CopyFormat", "Copy Format", "Copy missing values and value labels");
  paste_ = button("PasteFormat", "Paste Format", "Paste copied variable format");
  QPushButton* ok = button("OkButton", "OK", "Save changes and close");
  QPushButton* cancel = button("CancelButton", "Cancel", "Close without saving changes");
  QPushButton* help = button("HelpButton", "Help", "Get help with formatting");
  layout->addLayout(buttons);

  boxes_[0] = name_;
  boxes_[1] = label_;
  for (std::size_t k = 0; k < 8; ++k) {
    boxes_[2 + 2 * k] = values_[k];
    boxes_[3 + 2 * k] = labels_[k];
  }
  for (std::size_t i = 0; i < 6; ++i) boxes_[18 + i] = missing_[i];
  for (std::size_t i = 0; i + 1 < boxes_.size(); ++i) setTabOrder(boxes_[i], boxes_[i + 1]);

  // A freshly loaded dialog offers Paste Format when a format was copied.
  paste_->setEnabled(Copied().copied);

  connect(copy, &QPushButton::clicked, this, [this] {
    services_.SoundEffect("copy.wav");
    Copied() = CopyFormat(ReadBoxes());
  });
  connect(paste_, &QPushButton::clicked, this, [this] {
    services_.SoundEffect("paste.wav");
    VariableFormatBoxes boxes = ReadBoxes();
    PasteFormat(Copied(), boxes);
    FillBoxes(boxes);
  });
  connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
  connect(cancel, &QPushButton::clicked, this, [this] {
    close();
    grid_.show();
  });
  connect(help, &QPushButton::clicked, this, [this] { ShowHelpTopic(services_, "formatting variables (Data Grid)"); });

  resize(TwipsSize(6855, 6780).expandedTo(sizeHint()));
}

QPushButton* DataFormat::Button(const char* name) const { return findChild<QPushButton*>(name); }


VariableFormatBoxes DataFormat::ReadBoxes() const {
  VariableFormatBoxes boxes;
  boxes.name = Utf8(name_->text());
  boxes.label = Utf8(label_->text());
  for (std::size_t k = 0; k < 8; ++k) {
    boxes.values[k] = Utf8(values_[k]->text());
    boxes.labels[k] = Utf8(labels_[k]->text());
  }
  for (std::size_t i = 0; i < 4; ++i) boxes.discrete[i] = Utf8(missing_[i]->text());
  boxes.lessThan = Utf8(missing_[4]->text());
  boxes.greaterThan = Utf8(missing_[5]->text());
  return boxes;
}

void DataFormat::FillBoxes(const VariableFormatBoxes& boxes) {
  name_->setText(Q(boxes.name));
  SetWhole(label_, Q(boxes.label));
  for (std::size_t k = 0; k < 8; ++k) {
    values_[k]->setText(Q(boxes.values[k]));
    SetWhole(labels_[k], Q(boxes.labels[k]));
  }
  for (std::size_t i = 0; i < 4; ++i) missing_[i]->setText(Q(boxes.discrete[i]));
  missing_[4]->setText(Q(boxes.lessThan));
  missing_[5]->setText(Q(boxes.greaterThan));
}

void DataFormat::LoadCurrentVariable() { FillBoxes(LoadFormatBoxes(grid_.Sheet(), grid_.CurrentVariable())); }

void DataFormat::Ok() {
  const int variable = grid_.CurrentVariable();
  if (variable >= 1 && variable <= grid_.Sheet().Variables())
    ApplySheetEdit(grid_, FormatEdit(grid_.Sheet(), variable, ReadBoxes()));
  close();
  grid_.show();
}

bool DataFormat::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (!box) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn && (box == label_ || std::find(labels_.begin(), labels_.end(), box) != labels_.end())) {
    // The label boxes lose their surrounding blanks and are selected whole.
    box->setText(box->text().trimmed());
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    // Enter moves to the next box; after the last, back to the first.
    const auto at = std::find(boxes_.begin(), boxes_.end(), box);
    const std::size_t i = static_cast<std::size_t>(at - boxes_.begin());
    boxes_[(i + 1) % boxes_.size()]->setFocus();
    return true;
  }
  if (key->text().contains(',')) {
    // The comma is refused and the key acts as a backspace.
    services_.dialogs->Message(Q(kErrorTitle), Q(kCommasProhibitedText));
    box->backspace();
    return true;
  }
  return false;
}

}  // namespace tarvelin
