// The real dialogs: Qt message boxes, file dialogs and the print dialog.
#pragma once

#include "app/platform/Dialogs.h"

namespace tarvelin {

class QtDialogs : public Dialogs {
 public:
  Answer Message(const QString& title, const QString& text, Buttons buttons, Icon icon) override;
  QString OpenFileName(const QString& title, const QString& folder, const QString& filter) override;
  QString SaveFileName(const QString& title, const QString& folder, const QString& filter,
                       const QString& defaultSuffix, int* chosenFilter) override;
  bool ChoosePrinter(QPrinter& printer, const QString& title, bool selectionChosen) override;
};

}  // namespace tarvelin
