// The help viewer (Form2): the module window that shows the program's HTML
// instruction pages from the Help folder beside the program, with a button bar for
// back, forward, home, the maker's web site, its manuals page and printing.
//
// The "back" and "forward" buttons follow the page-loaded flag: the first page
// shown (the start page when the window loads) only sets the flag, every later page
// enables both buttons. Links to local pages open in the page area; links to web
// addresses, and the two web buttons, open in the desktop's browser. Every step
// ignores its own failure: a missing page, no printer, no browser.
#pragma once

#include <QWidget>

class QAction;
class QTextBrowser;
class QToolBar;
class QUrl;

namespace tarvelin {

struct Services;

class HelpViewer : public QWidget {
  Q_OBJECT
 public:
  explicit HelpViewer(Services& services, QWidget* parent = nullptr);

  // Opens the page or anchor of a help keyword; an empty or unknown keyword opens
  // the contents (the start page).
  void ShowTopic(const QString& keyword);

  // The file behind a keyword's topic, with the anchor as fragment (the start
  // page for an empty or unknown keyword).
  QUrl TopicUrl(const QString& keyword) const;
  QUrl StartPageUrl() const;

  QToolBar* Toolbar() const { return toolbar_; }
  QTextBrowser* PageArea() const { return browser_; }
  // The button of a key: "back", "forward", "home", "web", "webpdf" or "print".
  QAction* Button(const QString& key) const;

  // Button actions, also reached through the button bar.
  void GoBack();
  void GoForward();
  void GoHome();
  void OpenWebSite();
  void OpenManualsPage();
  void PrintPage();

  // Follows a link of the shown page as a click would.
  void FollowLink(const QUrl& link);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OpenPage(const QUrl& url);
  void PageFinished();
  void LayOut();

  Services& services_;
  QString helpFolder_;
  bool pageLoaded_ = false;
  QToolBar* toolbar_ = nullptr;
  QTextBrowser* browser_ = nullptr;
};

}  // namespace tarvelin
