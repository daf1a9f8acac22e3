/*
 * Shows the HTML instruction pages of the help folder in a text browser placed under a fixed
 * toolbar of six buttons. The constructor builds each button as an action that stores its key in
 * its data, wires it to a navigation slot and then opens the start page. Every page load goes
 * through OpenPage, which sets a source only when the URL names an existing local file. The
 * browser's sourceChanged signal drives PageFinished: the first page only sets pageLoaded_, and
 * every later page enables back and forward. Clicked links are resolved against the current page
 * and go either back to OpenPage or out to the desktop through OpenDocument.
 */
#include "app/help/HelpViewer.h"

#include <QAction>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

#include "app/shell/Services.h"
#include "app/shell/ShellServices.h"
#include "core/help/HelpTopics.h"

namespace tarvelin {

namespace {

// The length is passed with the pointer, so the view needs no terminating zero.
QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), text.size()); }

// The button pictures: the desktop's icon theme when it has one, otherwise small
// drawings in the style's colours.
enum class Picture { Home, Web, Manuals, Print };

// The theme name is picked by the enum's ordinal, so themeNames must stay in the same order as
// Picture; the drawing below is used only when the theme has no icon of that name.
QIcon DrawnIcon(Picture picture, const QWidget* widget) {
  static const char* const themeNames[] = {"go-home", "internet-web-browser", "x-office-document",
                                           "document-print"};
  QIcon themed = QIcon::fromTheme(themeNames[static_cast<int>(picture)]);
  if (!themed.isNull()) return themed;

  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The outline colour comes from the widget's palette, so the drawn lines follow a light or dark
  // style.
  const QColor ink = widget->palette().color(QPalette::WindowText);
  p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  switch (picture) {
    case Picture::Home: {
      p.setBrush(QColor(250, 236, 200));
      p.drawRect(8, 15, 16, 13);
      p.setBrush(QColor(200, 70, 50));
      // The roof's base at y 16 overlaps the wall's top at y 15 and is painted after it, which
      // hides the wall's top edge.
      const QPointF roof[] = {{4, 16}, {16, 5}, {28, 16}};
      p.drawPolygon(roof, 3);
      p.setBrush(QColor(120, 80, 40));
      p.drawRect(14, 20, 5, 8);
      break;
    }
    case Picture::Web:
      p.setBrush(QColor(200, 225, 250));
      p.drawEllipse(QRectF(4, 4, 24, 24));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(11, 4, 10, 24));
      p.drawLine(QPointF(4, 16), QPointF(28, 16));
      // At six pixels above or below the centre (16, 16) the rim of the radius-12 circle is about
      // 10.4 pixels to each side, so ends at 6.5 and 25.5 keep these parallels just inside it.
      p.drawLine(QPointF(6.5, 10), QPointF(25.5, 10));
      p.drawLine(QPointF(6.5, 22), QPointF(25.5, 22));
      break;
    case Picture::Manuals: {
      p.setBrush(Qt::white);
      const QPointF sheet[] = {{7, 3}, {20, 3}, {26, 9}, {26, 29}, {7, 29}};
      p.drawPolygon(sheet, 5);
      // With no pen the band has no outline, and the text rectangle matches the band, so "PDF" is
      // centred on it.
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(200, 40, 40));
      p.drawRect(4, 15, 18, 9);
      p.setPen(Qt::white);
      QFont font = widget->font();
      font.setPixelSize(8);
      font.setBold(true);
      p.setFont(font);
      p.drawText(QRect(4, 15, 18, 9), Qt::AlignCenter, "PDF");
      break;
    }
    case Picture::Print:
      p.setBrush(Qt::white);
      p.drawRect(9, 3, 14, 10);
      p.setBrush(QColor(200, 200, 200));
      p.drawRoundedRect(3, 12, 26, 12, 3, 3);
      p.setBrush(Qt::white);
      p.drawRect(9, 20, 14, 9);
      p.drawLine(12, 24, 20, 24);
      break;
  }
  return QIcon(pixmap);
}

}  // namespace

HelpViewer::HelpViewer(Services& services, QWidget* parent)
    : QWidget(parent), services_(services) {
  setObjectName("Form2");
  setWindowTitle("Help");

  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("Toolbar1");
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  toolbar_->setIconSize(QSize(22, 22));

  // Each slot is a member-function pointer, so the loop below can connect every button the same
  // way.
  struct ButtonDef {
    const char* key;
    const char* caption;
    const char* tooltip;
    QIcon icon;
    void (HelpViewer::*slot)();
  };
  const ButtonDef defs[] = {
      {"back", "Back", "Back one page", style()->standardIcon(QStyle::SP_ArrowBack), &HelpViewer::GoBack},
      {"forward", "Forward", "Forward one page", style()->standardIcon(QStyle::SP_ArrowForward),
       &HelpViewer::GoForward},
      {"home", "Home", "Instructions contents", DrawnIcon(Picture::Home, this), &HelpViewer::GoHome},
      {"web", "Web Site", "Open the Tarvelin web site", DrawnIcon(Picture::Web, this),
       &HelpViewer::OpenWebSite},
      {"webpdf", "PDF Manuals", "Open the page of Tarvelin manuals (PDF)",
       DrawnIcon(Picture::Manuals, this), &HelpViewer::OpenManualsPage},
      {"print", "Print", "Print this page", DrawnIcon(Picture::Print, this), &HelpViewer::PrintPage},
  };
  for (const ButtonDef& def : defs) {
    QAction* action = toolbar_->addAction(def.icon, def.caption);
    action->setObjectName(def.key);
    // Button() finds actions by this data value, not by object name.
    action->setData(QString::fromLatin1(def.key));
    action->setToolTip(def.tooltip);
    connect(action, &QAction::triggered, this, def.slot);
  }
  // Both stay disabled until PageFinished sees a page after the first one.
  Button("back")->setEnabled(false);
  Button("forward")->setEnabled(false);
  // Until the maker's web site exists, "Web Site" shows the instruction pages
  // installed with the program, and there are no manuals to list.
  if (services_.webAddress.isEmpty()) {
    Button("web")->setToolTip("The instruction pages installed with Tarvelin");
    Button("webpdf")->setVisible(false);
  }

  browser_ = new QTextBrowser(this);
  browser_->setObjectName("WebBrowser1");
  // With link opening off, every click reaches FollowLink, which decides between the page area and
  // the desktop browser.
  browser_->setOpenLinks(false);
  browser_->setFrameShape(QFrame::NoFrame);
  browser_->document()->setDocumentMargin(12);
  connect(browser_, &QTextBrowser::anchorClicked, this, &HelpViewer::FollowLink);
  connect(browser_, &QTextBrowser::sourceChanged, this, &HelpViewer::PageFinished);

  // Loading the window opens the start page.
  helpFolder_ = services_.HelpFolder();
  // The flag must be false before the first OpenPage, so that the start page's sourceChanged only
  // sets it. If the start page is missing, the next page that loads only sets it.
  pageLoaded_ = false;
  OpenPage(StartPageUrl());
  // Both widgets exist by now; resizeEvent repeats this for each later size.
  LayOut();
}

// Linear search over the toolbar's actions; returns null for a key no button carries.
QAction* HelpViewer::Button(const QString& key) const {
  for (QAction* action : toolbar_->actions()) {
    if (action->data().toString() == key) return action;
  }
  return nullptr;
}

QUrl HelpViewer::StartPageUrl() const {
  return QUrl::fromLocalFile(helpFolder_ + FromView(kHelpStartPage));
}

QUrl HelpViewer::TopicUrl(const QString& keyword) const {
  const HelpTopic* topic = FindHelpTopic(keyword.toStdString());
  if (!topic) return StartPageUrl();
  QUrl url = QUrl::fromLocalFile(helpFolder_ + FromView(topic->page));
  url.setFragment(FromView(topic->anchor));
  return url;
}

void HelpViewer::ShowTopic(const QString& keyword) {
  // The folder is read again before each load, so a changed help folder takes effect here as well
  // as in GoHome.
  helpFolder_ = services_.HelpFolder();
  OpenPage(TopicUrl(keyword));
}

void HelpViewer::OpenPage(const QUrl& url) {
  // A missing page is ignored: the page area keeps what it shows.
  if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile()) return;
  browser_->setSource(url);
}

// No check is made whether the browser has any history: any page after the first enables both
// buttons.
void HelpViewer::PageFinished() {
  if (pageLoaded_) {
    Button("back")->setEnabled(true);
    Button("forward")->setEnabled(true);
  } else {
    pageLoaded_ = true;
  }
}

void HelpViewer::FollowLink(const QUrl& link) {
  // A relative link such as "page2.htm#x" becomes a file URL in the folder of the page now shown.
  const QUrl target = browser_->source().resolved(link);
  if (target.isLocalFile() || target.scheme().isEmpty()) {
    OpenPage(target);
  } else {
    OpenDocument(services_, target.toString());
  }
}

void HelpViewer::GoBack() { browser_->backward(); }

void HelpViewer::GoForward() { browser_->forward(); }

void HelpViewer::GoHome() {
  helpFolder_ = services_.HelpFolder();
  OpenPage(StartPageUrl());
}

void HelpViewer::OpenWebSite() {
  if (services_.webAddress.isEmpty()) GoHome();
  else OpenDocument(services_, services_.webAddress);
}

void HelpViewer::OpenManualsPage() {
  // An empty address from MakerManualsAddress leaves the click without effect.
  const QString manuals = MakerManualsAddress(services_.webAddress);
  if (!manuals.isEmpty()) OpenDocument(services_, manuals);
}

void HelpViewer::PrintPage() {
  // Nothing is printed without a dialog service or with an empty page, and a cancelled printer
  // choice stops here too.
  if (!services_.dialogs || browser_->document()->isEmpty()) return;
  QPrinter printer;
  if (!services_.dialogs->ChoosePrinter(printer, "Print", false)) return;
  browser_->print(&printer);
}

void HelpViewer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void HelpViewer::LayOut() {
  // The toolbar takes its preferred height across the full width, and the page area fills the
  // rest; the height is clamped at zero so a very short window gives no negative size.
  const int barHeight = toolbar_->sizeHint().height();
  toolbar_->setGeometry(0, 0, width(), barHeight);
  browser_->setGeometry(0, barHeight, width(), qMax(0, height() - barHeight));
}

}  // namespace tarvelin
