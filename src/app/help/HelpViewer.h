// The help viewer (Form2): the program's HTML instruction pages.
#pragma once

#include <QWidget>

namespace tarvelin {

struct Services;

class HelpViewer : public QWidget {
  Q_OBJECT
 public:
  explicit HelpViewer(Services& services, QWidget* parent = nullptr);

  // Opens the page or anchor of a help keyword; an empty keyword opens the contents.
  void ShowTopic(const QString& keyword);

 private:
  Services& services_;
};

}  // namespace tarvelin
