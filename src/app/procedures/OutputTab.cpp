// The analysis output tab.
#include "app/procedures/OutputTab.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "app/platform/Twips.h"
#include "app/shell/Services.h"

namespace tarvelin {

OutputTab::OutputTab(Services& services, QWidget* parent) : QWidget(parent), services_(services) {
  setObjectName("OutputTab");
  auto* layout = new QVBoxLayout(this);
  const int inset = TwipsToPixels(80);
  layout->setContentsMargins(inset, inset, inset, inset);
  box_ = new QPlainTextEdit(this);
  box_->setObjectName("OutputBox");
  QFont mono("Courier New", 9);
  mono.setStyleHint(QFont::Monospace);
  box_->setFont(mono);
  box_->setLineWrapMode(QPlainTextEdit::NoWrap);
  box_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(box_);
  // The user may edit the box; then the next report sets the whole text again.
  connect(box_->document(), &QTextDocument::contentsChange, this, [this] {
    if (!updating_) mirror_.Invalidate();
  });

  // The guard makes a listener left behind by a closed window harmless.
  QPointer<OutputTab> self(this);
  services_.output.AddListener([self](OutputBuffers::Change change) {
    if (self && change == OutputBuffers::Change::RunOutput) self->RunOutputChanged();
  });
}

void OutputTab::RunOutputChanged() {
  const std::string& text = services_.output.RunOutput();
  // An emptied RunOutput (the end of a run) leaves the box showing its text.
  if (text.empty()) {
    mirror_.Invalidate();
    return;
  }
  updating_ = true;
  mirror_.Sync(box_, text, services_.output.RunRevision());
  updating_ = false;
  box_->moveCursor(QTextCursor::Start);
}

void OutputTab::ShowText(const std::string& text) {
  updating_ = true;
  box_->setPlainText(BoxTextFromCrLf(text));
  updating_ = false;
  mirror_.Invalidate();
  box_->moveCursor(QTextCursor::Start);
}

}  // namespace tarvelin
