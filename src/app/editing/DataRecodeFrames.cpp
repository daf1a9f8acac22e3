// The transformation dialog's frames of fields, one for each group of modes, and
// the dialog's set-up for a mode (Open) and by Reset.
#include "app/editing/DataRecodeDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "app/platform/QtHelpers.h"
#include "app/datasheet/GridWindow.h"
#include "app/datasheet/SheetTableModel.h"
#include "app/platform/Twips.h"
#include "app/shell/Services.h"
#include "core/datasheet/SheetStatus.h"
#include "core/editing/FindReplace.h"
#include "core/editing/ListVariables.h"

namespace tarvelin {

namespace {

// Creates a named line edit for a frame. A maxLength of 0 or less leaves Qt's default limit, so
// only callers that pass a length cap a name (the new-variable boxes pass 8). The minimum width is
// 1100 twips converted to pixels by TwipsToPixels.
QLineEdit* Edit(QWidget* parent, const char* name, const QString& tip, int maxLength = 0) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setToolTip(tip);
  if (maxLength > 0) edit->setMaxLength(maxLength);
  edit->setMinimumWidth(TwipsToPixels(1100));
  return edit;
}

// A label whose object name is set only when a name is given, so only the captions the dialog
// changes or hides later get a name.
QLabel* Caption(QWidget* parent, const QString& text, const char* name = nullptr) {
  auto* label = new QLabel(text, parent);
  if (name) label->setObjectName(name);
  return label;
}

// A box with its caption above it.
QWidget* Captioned(QWidget* parent, const QString& caption, QWidget* box) {
  // The wrapper has no margins, so a captioned box lines up with the bare widgets in the same row.
  // Its fixed vertical size policy keeps the caption close above the box.
  auto* w = new QWidget(parent);
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(2);
  l->addWidget(new QLabel(caption, w));
  l->addWidget(box);
  w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  return w;
}

// Makes one radio button for each (caption, tip) pair and adds it to both the returned group and
// the layout. A QButtonGroup is exclusive by default, so only one operator can be on. The group is
// parented to `parent` and is deleted with it. Each button is named "Op" plus its caption, e.g.
// "Op+" or "OpX", and an empty tip leaves the button without a tooltip.
QButtonGroup* Operators(QWidget* parent, QBoxLayout* layout, const QList<QPair<QString, QString>>& buttons) {
  auto* group = new QButtonGroup(parent);
  for (const auto& [text, tip] : buttons) {
    auto* b = new QRadioButton(text, parent);
    b->setToolTip(tip);
    b->setObjectName("Op" + text);
    group->addButton(b);
    layout->addWidget(b);
  }
  return group;
}

}  // namespace

// Builds the Recode row from left to right: the "If variable" caption, three stacked comparison
// buttons, the old value, "Then", the new name, "=" and the new value, with the date check box on
// a second row. Like every Build function here, the frame is parented to the dialog, so Qt owns it
// and the member pointers stay valid for the dialog's lifetime.
QFrame* DataRecode::BuildRecodeFrame() {
  auto* f = new QFrame(this);
  f->setObjectName("RecodeFrame");
  auto* frame = new QVBoxLayout(f);
  auto* l = new QHBoxLayout;
  frame->addLayout(l);
  ifLabel_ = Caption(f, "If variable ", "IfLabel");
  l->addWidget(ifLabel_);
  auto* ops = new QVBoxLayout;
  recodeOps_ = Operators(f, ops, {{"<", QString()}, {"=", QString()}, {">", QString()}});
  l->addLayout(ops);
  oldValue_ = Edit(f, "OldValue", "Enter a value");
  l->addWidget(Captioned(f, "Value", oldValue_));
  l->addWidget(new QLabel("Then", f));
  newVar_ = Edit(f, "NewVar", "Enter a name for the new variable", 8);
  l->addWidget(Captioned(f, "NewVar", newVar_));
  l->addWidget(new QLabel("=", f));
  newValue_ = Edit(f, "NewValue", "Enter the value in the new variable");
  l->addWidget(Captioned(f, "New Value", newValue_));
  asDate_ = new QCheckBox("Treat value as date (e.g. 1/1/02)", f);
  asDate_->setObjectName("DateCheck");
  frame->addWidget(asDate_);
  // The dialog's eventFilter receives these two boxes' events.
  for (QLineEdit* e : {newVar_, newValue_}) e->installEventFilter(this);
  // textEdited fires only for typing, not for setText. So a name typed by the user drops the
  // remembered re-run target, while a name filled in by code keeps it.
  connect(newVar_, &QLineEdit::textEdited, this, [this] { Forget(); });
  return f;
}

// Builds the Compute row (new name, "=   variable" caption, five operators, value) with the
// duplicate and log check boxes on their own rows.
QFrame* DataRecode::BuildComputeFrame() {
  auto* f = new QFrame(this);
  f->setObjectName("ComputeFrame");
  auto* frame = new QVBoxLayout(f);
  auto* l = new QHBoxLayout;
  frame->addLayout(l);
  text1_ = Edit(f, "Text1", "Enter name for the new variable", 8);
  l->addWidget(Captioned(f, "NewVar", text1_));
  computeLabel_ = Caption(f, "=   variable", "ComputeLabel");
  l->addWidget(computeLabel_);
  auto* ops = new QVBoxLayout;
  // Multiplication uses the caption "X", so its button is named "OpX" and ChooseOperator takes
  // "X".
  computeOps_ = Operators(f, ops,
                          {{"+", "Plus"}, {"-", "Minus"}, {"X", "Multiplied by..."}, {"/", "Divided by ..."},
                           {"^", "Power (^2 is squared, ^.5 is sqrt)"}});
  l->addLayout(ops);
  text2_ = Edit(f, "Text2", "Enter value for mathematical operation");
  l->addWidget(Captioned(f, "Value", text2_));
  duplicate_ = new QCheckBox("Create exact duplicate", f);
  duplicate_->setObjectName("DuplicateCheck");
  logarithm_ = new QCheckBox("Create log transformation", f);
  logarithm_->setObjectName("LogCheck");
  frame->addWidget(duplicate_);
  frame->addWidget(logarithm_);
  for (QLineEdit* e : {text1_, text2_}) e->installEventFilter(this);
  connect(text1_, &QLineEdit::textEdited, this, [this] { Forget(); });
  // The two options exclude each other and stand in for an operator and a value.
  auto options = [this](QCheckBox* changed, QCheckBox* other) {
    // Unchecking the other box fires its toggled signal, which runs this lambda again for that
    // box. Because that box is now off, the second call changes no box. Example: with Log on,
    // checking Duplicate turns Log off; Log's handler then finds Duplicate still on and keeps the
    // operators disabled.
    if (changed->isChecked()) other->setChecked(false);
    // The operator buttons and the value box are usable only while neither check box is on.
    const bool operators = !duplicate_->isChecked() && !logarithm_->isChecked();
    for (QAbstractButton* b : computeOps_->buttons()) b->setEnabled(operators);
    text2_->setEnabled(operators);
  };
  // Each connection holds its own copy of `options`, which captures only `this`, so the copies
  // outlive this function.
  connect(duplicate_, &QCheckBox::toggled, this, [this, options] { options(duplicate_, logarithm_); });
  connect(logarithm_, &QCheckBox::toggled, this, [this, options] { options(logarithm_, duplicate_); });
  return f;
}

// One frame serves both Combine and Compare Dates. Open shows the operator box for Combine and the
// lone minus sign for Compare Dates, and both modes share var1_, var2_ and the new-name box.
QFrame* DataRecode::BuildDateFrame() {
  auto* f = new QFrame(this);
  f->setObjectName("DateFrame");
  auto* l = new QHBoxLayout(f);
  // Builds one column: a Var1 or Var2 button above a read-only box. `box` is a reference to the
  // member pointer, so the assignment inside sets date1_ or date2_. `which` picks both the button
  // caption and the Chosen slot the click fills.
  auto side = [&](const char* button, const char* boxName, QLineEdit*& box, int which) {
    auto* w = new QWidget(f);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    auto* b = new QPushButton(which == 1 ? "Var1" : "Var2", w);
    b->setObjectName(button);
    b->setToolTip("Copies variable selected in listbox");
    box = Edit(w, boxName, QString());
    box->setReadOnly(true);
    v->addWidget(b);
    v->addWidget(box);
    connect(b, &QPushButton::clicked, this, [this, which] {
      // Row 0 is "None" and -1 means no selection, so both are refused with a message and leave
      // the slot and the box unchanged.
      const int p = list_->currentRow();
      if (p <= 0) {
        services_.dialogs->Message(Q(kEditAbortedTitle), Q(kSelectVariableText));
        return;
      }
      // Stores both the column and the variable's identity, so FollowChoices can find the column
      // again after variables are added or removed.
      Choose(which == 1 ? var1_ : var2_, p);
      (which == 1 ? date1_ : date2_)->setText(VariableName(p));
    });
    return w;
  };
  l->addWidget(side("Var1Button", "Date1", date1_, 1));
  combineOpsBox_ = new QWidget(f);
  auto* ops = new QVBoxLayout(combineOpsBox_);
  ops->setContentsMargins(0, 0, 0, 0);
  // The four operators sit in their own widget so that Open can hide all of them with one call.
  combineOps_ = Operators(combineOpsBox_, ops, {{"+", QString()}, {"-", QString()}, {"X", QString()}, {"/", QString()}});
  l->addWidget(combineOpsBox_);
  minusSign_ = Caption(f, "-", "MinusSign");
  l->addWidget(minusSign_);
  l->addWidget(side("Var2Button", "Date2", date2_, 2));
  l->addWidget(new QLabel("=", f));
  // No length limit is given here, unlike the other new-name boxes.
  dateVar_ = Edit(f, "DateVar", "Enter name for new variable");
  l->addWidget(Captioned(f, "NewVar", dateVar_));
  return f;
}

// Builds the Trim row: the variable caption, the lower and upper cutpoints and a new name of at
// most 8 characters.
QFrame* DataRecode::BuildOutlierFrame() {
  auto* f = new QFrame(this);
  f->setObjectName("OutlierFrame");
  auto* l = new QHBoxLayout(f);
  label12_ = Caption(f, "Variable", "Label12");
  l->addWidget(label12_);
  text4_ = Edit(f, "Text4", QString());
  l->addWidget(Captioned(f, "Lower Cutpoint", text4_));
  text5_ = Edit(f, "Text5", QString());
  l->addWidget(Captioned(f, "Upper Cutpoint", text5_));
  l->addWidget(new QLabel("= ", f));
  text6_ = Edit(f, "Text6", QString(), 8);
  l->addWidget(Captioned(f, "NewVar", text6_));
  // As in the other new-name boxes, typing a name forgets the re-run target.
  connect(text6_, &QLineEdit::textEdited, this, [this] { Forget(); });
  return f;
}

// The same frame serves Find and Replace. Open hides the replacement box and its caption for Find
// and shows them for Replace.
QFrame* DataRecode::BuildReplaceFrame() {
  auto* f = new QFrame(this);
  f->setObjectName("ReplaceFrame");
  auto* l = new QGridLayout(f);
  l->addWidget(new QLabel("Find this value or string", f), 0, 0);
  text12_ = Edit(f, "Text12", QString());
  l->addWidget(text12_, 0, 1);
  text13Label_ = Caption(f, "Replace with this value or string", "Text13Label");
  l->addWidget(text13Label_, 1, 0);
  text13_ = Edit(f, "Text13", QString());
  l->addWidget(text13_, 1, 1);
  // Hidden until a search finds nothing. Open and ResetAll hide it again.
  noMatch_ = Caption(f, Q(kNoMatchFoundText), "NoMatchLabel");
  noMatch_->setStyleSheet("color: rgb(192, 0, 0); font-weight: bold;");
  noMatch_->hide();
  l->addWidget(noMatch_, 2, 0, 1, 2);
  // Enter in the find box strips carriage returns and line feeds and then clicks Run. The current
  // mode decides whether that click finds or replaces.
  connect(text12_, &QLineEdit::returnPressed, this, [this] {
    QString t = text12_->text();
    t.remove('\r').remove('\n');
    text12_->setText(t);
    // click() does nothing while the button is disabled.
    run_->click();
  });
  return f;
}

// Builds four rows of a ">" button, a read-only name box and a "Column N of output" label. The Max
// Obs box sits at the right, in rows 0 and 1.
QFrame* DataRecode::BuildListFrame() {
  auto* f = new QFrame(this);
  f->setObjectName("ListFrame");
  auto* l = new QGridLayout(f);
  // k counts from 0, but the names count from 1: "ListAdd1" to "ListAdd4" and "ListName1" to
  // "ListName4".
  for (int k = 0; k < 4; ++k) {
    auto* b = new QPushButton(">", f);
    b->setObjectName(QString("ListAdd%1").arg(k + 1));
    b->setFixedWidth(TwipsToPixels(400));
    // Only the first three buttons get a tooltip.
    if (k < 3) b->setToolTip("Click to add variable from the listbox");
    // The temporary byte array lasts until the end of the statement, and Edit passes it to
    // setObjectName within that time.
    listNames_[static_cast<std::size_t>(k)] = Edit(f, QString("ListName%1").arg(k + 1).toLatin1().constData(), QString());
    listNames_[static_cast<std::size_t>(k)]->setReadOnly(true);
    l->addWidget(b, k, 0);
    l->addWidget(listNames_[static_cast<std::size_t>(k)], k, 1);
    l->addWidget(new QLabel(QString("Column %1 of output").arg(k + 1), f), k, 2);
    // `k` is captured by value, so each button chooses its own slot, 0 to 3.
    connect(b, &QPushButton::clicked, this, [this, k] { ChooseListColumn(k); });
  }
  maxObs_ = Edit(f, "MaxObs", "Limit number of observations listed");
  maxObs_->setAlignment(Qt::AlignCenter);
  maxObs_->setFixedWidth(TwipsToPixels(900));
  l->addWidget(new QLabel("Max Obs", f), 0, 3);
  l->addWidget(maxObs_, 1, 3);
  return f;
}

// Sets the mode, title, Run caption, help text and frame, then selects the given variable and
// shows the dialog. Only Recode, Compute and Trim hide the Undo button here. Recode, Combine and
// Compare Dates keep whatever their fields held before.
void DataRecode::Open(Mode mode, int variable) {
  mode_ = mode;
  // Puts the dialog's top-left corner at the top-left corner of the grid's top-level window.
  if (QWidget* main = grid_.window()) move(main->geometry().topLeft());
  // The grey background marks the find and replace boxes that Open leaves disabled.
  const QString grey = "background-color: rgb(192, 192, 192);";
  switch (mode) {
    case Mode::Recode:
      setWindowTitle("Recode");
      run_->setText("Run Recode");
      run_->setToolTip("Creates new variable and value");
      SetInfo({"Use recode to create a new variable that is based on an old variable.  ",
               "This feature is most useful for combining a series of values into meaningful categories. ",
               "As an example, you may wish to change age in years into three or four categories for a crosstabulation "
               "or frequency procedure.",
               " Only values can be recoded but the result can be a string variable."});
      undo_->hide();
      ShowFrame(recodeFrame_);
      break;
    case Mode::Compute:
      setWindowTitle("Compute");
      run_->setText("Run Compute");
      run_->setToolTip("Creates new variable");
      SetInfo({"Use compute to create a new variable that is based on an old variable.  ",
               "This feature allows you to mathematically manipulate a variable's values. ",
               "As an example, you may wish to add 100 to a proportion to convert it to a percentage or you can square "
               "(^2) or take the square root (^.5) of values to improve its properties for a simple regression analysis."});
      undo_->hide();
      computeLabel_->setText("=   variable");
      // Compute starts from empty fields with no operator and no re-run target, so its next Run
      // does not rewrite an earlier result.
      ClearGroup(computeOps_);
      text1_->clear();
      text2_->clear();
      Forget();
      ShowFrame(computeFrame_);
      break;
    case Mode::Combine:
      setWindowTitle("Combine Two Variables");
      run_->setText("Compute");
      run_->setToolTip("Run mathematical comparison");
      SetInfo({"Use combine two variables to create a third variable that is a mathematical combination of two other "
               "variables.  ",
               "This feature creates a new variable that contains the result of the computation.  ",
               "You can repeat the operation to systematically combine several variables into one. "});
      combineOpsBox_->show();
      minusSign_->hide();
      ShowFrame(dateFrame_);
      break;
    case Mode::CompareDates:
      setWindowTitle("Compare Dates");
      run_->setText("Compute");
      run_->setToolTip("Calculate difference between two dates");
      SetInfo({"Use compare dates to calculate the difference between two dates.  ",
               "This feature creates a new variable that contains the number of days between the two selected date "
               "variables.  ",
               "If Var2 is later in time than Var1, the number of days is positive. If it is earlier in time, the number "
               "of days is negative. "});
      combineOpsBox_->hide();
      minusSign_->show();
      ShowFrame(dateFrame_);
      break;
    case Mode::Trim:
      setWindowTitle("Trim Extreme Values");
      run_->setText("Run Trim");
      run_->setToolTip("Create new variable");
      SetInfo({"Create a new variable that excludes extreme low and high values.  ",
               "This feature is most useful for excluding unusual values that will bias statistical calculations. ",
               "The lower cutpoint excludes all values less than the value entered in the box. ",
               " The upper cutpoint excludes all values greater than the value entered in the box."});
      undo_->hide();
      label12_->setText("Variable");
      text4_->clear();
      text5_->clear();
      text6_->clear();
      Forget();
      ShowFrame(outlierFrame_);
      break;
    case Mode::Find:
      setWindowTitle("Find Cell Contents");
      run_->setText("Find");
      run_->setToolTip("Finds cell contents");
      SetInfo({"Use find to search cell contents within one variable (column).  ",
               "This feature is most useful for finding specific observations or data.  ",
               "Cells with a match are bolded.  Click find again to locate the next match.  ",
               "Click reset to remove the bolding."});
      // Find starts again from the first record.
      findPosition_ = 0;
      text12_->clear();
      text12_->setEnabled(false);
      text12_->setStyleSheet(grey);
      text13_->hide();
      text13Label_->hide();
      noMatch_->hide();
      // Opening Find marks the sheet as changed, as the grid always has.
      grid_.Sheet().SetSheetChanged(true);
      ShowFrame(replaceFrame_);
      break;
    case Mode::Replace:
      setWindowTitle("Find and Replace");
      run_->setText("Replace");
      run_->setToolTip("Finds and replaces cell contents");
      SetInfo({"Use find and replace to change cell contents within one variable (column).  ",
               "This feature is most useful for correcting data entry errors or changing string contents to values. ",
               "As an example, you may wish to change Male and Female cell strings so that all Male strings are coded as "
               "the value 1 and all Female strings are coded as a value 2. "});
      for (QLineEdit* e : {text12_, text13_}) {
        e->clear();
        e->setEnabled(false);
        e->setStyleSheet(grey);
      }
      text13_->show();
      text13Label_->show();
      noMatch_->hide();
      ShowFrame(replaceFrame_);
      break;
    case Mode::ListVariables:
      setWindowTitle("List Variables");
      run_->setText("Run");
      run_->setToolTip("Create list");
      SetInfo({"Use list variables to create a listing of up to four variables arranged side by side. ",
               "This feature is most useful for comparing values for the same observation across four variables. ",
               "The Max Obs box allows you to set the number of observations to list. Leave the box empty to list all "
               "observations."});
      // Each of the four listing slots goes back to column 0 with identity 0.
      listColumns_ = {};
      for (QLineEdit* e : listNames_) e->clear();
      ShowFrame(listFrame_);
      break;
  }
  // A variable past the last row selects the last row. For example, 7 with five rows (None and
  // four variables) selects row 4. ListClicked is then called as a click would call it, so the
  // selection takes effect at once.
  if (variable >= 0) {
    list_->setCurrentRow(std::min(variable, list_->count() - 1));
    ListClicked(list_->currentRow());
  }
  // show, raise and activateWindow together bring the modeless dialog to the front, even when it
  // is already visible.
  show();
  raise();
  activateWindow();
}

void DataRecode::ResetAll() {
  // findChildren reaches every line edit in every frame, not only the current one. That includes
  // the read-only Var and listing boxes and Max Obs.
  for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
  for (QButtonGroup* g : {recodeOps_, computeOps_, combineOps_}) ClearGroup(g);
  for (QCheckBox* c : {asDate_, duplicate_, logarithm_}) c->setChecked(false);
  ifLabel_->setText("If variable");
  computeLabel_->setText("=   variable");
  label12_->setText("Variable");
  // The chosen Var1 and Var2 are dropped along with their boxes.
  var1_ = var2_ = Chosen{};
  undo_->hide();
  // Dropping the buffer means a Replace made before Reset can no longer be undone.
  undoBuffer_.reset();
  noMatch_->hide();
  Forget();
  listColumns_ = {};
  // Find's bolding goes from the selected variable's column.
  const int source = Source();
  // Bolding is cleared only in Find mode and only when a real variable (not "None", row 0) is
  // selected.
  if (mode_ == Mode::Find && source > 0) {
    // If the grid's model is not a SheetTableModel, the bold clearing is skipped but the scrolling
    // below still happens.
    if (auto* model = qobject_cast<SheetTableModel*>(grid_.Grid()->model())) model->ClearBold(source);
    grid_.Grid()->scrollToTop();
    // Scrolls the grid to the top and horizontally to source - 1. For example, variable 3 sets the
    // scroll bar's value to 2.
    grid_.Grid()->horizontalScrollBar()->setValue(source - 1);
  }
  // "None" is selected only after Source() has been read, since the bolding above depends on the
  // old selection.
  list_->setCurrentRow(0);
}

}  // namespace tarvelin
