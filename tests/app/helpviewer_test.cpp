// The help viewer and the instruction pages: every keyword topic exists, links
// between pages resolve, and the viewer's buttons follow their rules.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QtTest>

#include "app/datasheet/GridWindow.h"
#include "app/help/HelpViewer.h"
#include "app/mainwindow/MainWindow.h"
#include "app/shell/ShellServices.h"
#include "core/help/HelpTopics.h"
#include "support/TestServices.h"

using namespace tarvelin;

namespace {

// Pages are read from a Help folder next to the test executable, so these checks depend on the
// build copying the pages there. The trailing slash lets a page name be appended directly.
QString HelpFolder() { return QCoreApplication::applicationDirPath() + "/Help/"; }

QString ReadPage(const QString& file) {
  QFile f(HelpFolder() + file);
  // A missing or unreadable file returns an empty string. Callers read that as "no page", so an
  // existing but empty page counts as missing too.
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.readAll());
}

// Anchor names as written in the HTML: <a name="x"> and id="x".
QSet<QString> AnchorsInHtml(const QString& html) {
  QSet<QString> names;
  // Catches both name="x" and id="x". The \b stops attributes such as classname= from matching.
  // Only double-quoted values are found, so an anchor written with single quotes or no quotes
  // would be reported as absent. Example: <a name="sum-data"> captures sum-data.
  static const QRegularExpression re("(?:\\bname|\\bid)\\s*=\\s*\"([^\"]+)\"");
  // The set drops duplicates, so an anchor named twice in a page is counted once.
  for (auto it = re.globalMatch(html); it.hasNext();) names.insert(it.next().captured(1));
  return names;
}

// Anchor names as the page area sees them after parsing the page.
QSet<QString> AnchorsInDocument(const QString& html) {
  QTextDocument doc;
  // Parsing through QTextDocument shows whether an anchor survives Qt's rich-text import, which is
  // what the viewer's page area scrolls by. A name present in the raw HTML can still be lost here.
  doc.setHtml(html);
  QSet<QString> names;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      // Anchor names sit on the character format of each text fragment, so every fragment of every
      // block is visited.
      for (const QString& name : it.fragment().charFormat().anchorNames()) names.insert(name);
    }
  }
  return names;
}

// A string_view is not null-terminated, so its length is passed along with its data.
QString Str(std::string_view text) { return QString::fromUtf8(text.data(), text.size()); }

QString ShownFile(const HelpViewer& viewer) {
  // Only the file name is compared, so the folder the viewer loads from does not matter. Fragments
  // are checked separately where a test needs them.
  return QFileInfo(viewer.PageArea()->source().toLocalFile()).fileName();
}

}  // namespace

class HelpViewerTest : public QObject {
  Q_OBJECT
 private slots:
  void everyKeywordOpensAnExistingPageAndAnchor();
  void linksBetweenPagesResolve();
  void buttonBarHasTheSixKeyedButtonsInOrder();
  void startPageEnablesNothingLaterPagesEnableBoth();
  void backFromAFollowedLinkReturnsToTheStartPage();
  void showTopicOpensTheKeywordAnchor_data();
  void showTopicOpensTheKeywordAnchor();
  void homeReturnsToTheStartPage();
  void webButtonsAndWebLinksOpenInTheBrowser();
  void withoutAWebSiteTheButtonsStayHome();
  void printGoesThroughThePrintDialog();
  void missingHelpFolderIsIgnoredSilently();
  void pageAreaFillsTheWindowBelowTheButtonBar();
  void gridKeysAreTheOnesThePagesName();
};

void HelpViewerTest::everyKeywordOpensAnExistingPageAndAnchor() {
  // The start page must exist even when no topic points at it, because unknown keywords and Home
  // fall back to it.
  QVERIFY(QFileInfo::exists(HelpFolder() + Str(kHelpStartPage)));
  // Each topic is checked three ways: its page is readable, its anchor is in the raw HTML, and its
  // anchor survives parsing. The third check catches anchors the page area would not find.
  for (const HelpTopic& topic : HelpTopics()) {
    const QString html = ReadPage(Str(topic.page));
    QVERIFY2(!html.isEmpty(), qPrintable(Str(topic.keyword) + ": no page " + Str(topic.page)));
    QVERIFY2(AnchorsInHtml(html).contains(Str(topic.anchor)),
             qPrintable(Str(topic.keyword) + ": no anchor " + Str(topic.anchor)));
    QVERIFY2(AnchorsInDocument(html).contains(Str(topic.anchor)),
             qPrintable(Str(topic.keyword) + ": anchor not seen by the page area"));
  }
}

void HelpViewerTest::linksBetweenPagesResolve() {
  // Like the anchor pattern, this sees only double-quoted href values.
  static const QRegularExpression href("href\\s*=\\s*\"([^\"]+)\"");
  const QStringList pages = QDir(HelpFolder()).entryList({"*.html"}, QDir::Files);
  // At least two pages are required, so a missing or empty Help folder cannot make the loop pass
  // with nothing checked.
  QVERIFY(pages.size() > 1);
  for (const QString& page : pages) {
    const QString html = ReadPage(page);
    for (auto it = href.globalMatch(html); it.hasNext();) {
      const QString link = it.next().captured(1);
      // Web and mail links are skipped here; they go to the browser, not to the page area.
      if (link.contains("://") || link.startsWith("mailto:")) continue;
      // A link with nothing before '#' points into the same page. Example: "#intro" resolves to
      // this page with anchor intro, "calc.html#a" to calc.html with anchor a, and "calc.html" to
      // calc.html with an empty anchor.
      const QString file = link.section('#', 0, 0).isEmpty() ? page : link.section('#', 0, 0);
      const QString anchor = link.section('#', 1);
      const QString target = ReadPage(file);
      QVERIFY2(!target.isEmpty(), qPrintable(page + ": broken link " + link));
      if (!anchor.isEmpty())
        QVERIFY2(AnchorsInHtml(target).contains(anchor), qPrintable(page + ": broken anchor " + link));
    }
  }
}

void HelpViewerTest::buttonBarHasTheSixKeyedButtonsInOrder() {
  TestServices t;
  HelpViewer viewer(t.services);
  QStringList keys;
  // A separator would add an action with empty data, so matching exactly six keys also proves the
  // bar has no separators.
  for (QAction* action : viewer.Toolbar()->actions()) keys << action->data().toString();
  QCOMPARE(keys, (QStringList{"back", "forward", "home", "web", "webpdf", "print"}));
  // The window title is checked on the same freshly built viewer as the buttons.
  QCOMPARE(viewer.windowTitle(), QString("Help"));
}

void HelpViewerTest::startPageEnablesNothingLaterPagesEnableBoth() {
  TestServices t;
  HelpViewer viewer(t.services);
  QCOMPARE(ShownFile(viewer), Str(kHelpStartPage));
  // On the start page neither history button is enabled.
  QVERIFY(!viewer.Button("back")->isEnabled());
  QVERIFY(!viewer.Button("forward")->isEnabled());

  viewer.ShowTopic("output log");
  QCOMPARE(ShownFile(viewer), QString("output_log.html"));
  // After ShowTopic moves off the start page, both history buttons are enabled, even though no
  // forward page was ever visited.
  QVERIFY(viewer.Button("back")->isEnabled());
  QVERIFY(viewer.Button("forward")->isEnabled());
}

void HelpViewerTest::backFromAFollowedLinkReturnsToTheStartPage() {
  TestServices t;
  HelpViewer viewer(t.services);
  // The full start URL is kept so that later comparisons also cover an empty fragment.
  const QUrl start = viewer.PageArea()->source();
  // Before any link was followed there is no page to go to.
  viewer.GoBack();
  viewer.GoForward();
  QCOMPARE(viewer.PageArea()->source(), start);

  // A relative link is resolved within the help pages, and its fragment is kept in the source.
  viewer.FollowLink(QUrl("summary_stats.html#sum-data"));
  QCOMPARE(ShownFile(viewer), QString("summary_stats.html"));
  QCOMPARE(viewer.PageArea()->source().fragment(), QString("sum-data"));
  viewer.Button("back")->trigger();
  QCOMPARE(viewer.PageArea()->source(), start);
  viewer.Button("forward")->trigger();
  QCOMPARE(ShownFile(viewer), QString("summary_stats.html"));

  // A link to a page that is not there leaves the shown page alone.
  viewer.FollowLink(QUrl("no_such_page.html"));
  QCOMPARE(ShownFile(viewer), QString("summary_stats.html"));
  // The broken link produced no dialog; it was ignored silently.
  QVERIFY(t.dialogs.records.isEmpty());
}

void HelpViewerTest::showTopicOpensTheKeywordAnchor_data() {
  QTest::addColumn<QString>("keyword");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("anchor");
  // There is one row per topic, named by its keyword, so a failure reports which keyword broke.
  for (const HelpTopic& topic : HelpTopics())
    QTest::newRow(topic.keyword.data()) << Str(topic.keyword) << Str(topic.page) << Str(topic.anchor);
  // Both an empty keyword and an unknown one must land on the start page with no fragment.
  QTest::newRow("contents") << QString() << Str(kHelpStartPage) << QString();
  QTest::newRow("unknown") << "no such topic" << Str(kHelpStartPage) << QString();
}

void HelpViewerTest::showTopicOpensTheKeywordAnchor() {
  QFETCH(QString, keyword);
  QFETCH(QString, file);
  QFETCH(QString, anchor);
  TestServices t;
  HelpViewer viewer(t.services);
  viewer.FollowLink(QUrl("calculator.html"));  // start somewhere else
  viewer.ShowTopic(keyword);
  QCOMPARE(ShownFile(viewer), file);
  QCOMPARE(viewer.PageArea()->source().fragment(), anchor);
}

void HelpViewerTest::homeReturnsToTheStartPage() {
  TestServices t;
  HelpViewer viewer(t.services);
  // Starting from a topic that has an anchor proves Home clears the fragment as well as the page.
  viewer.ShowTopic("split data module");
  viewer.Button("home")->trigger();
  QCOMPARE(ShownFile(viewer), Str(kHelpStartPage));
  QVERIFY(viewer.PageArea()->source().fragment().isEmpty());
}

void HelpViewerTest::webButtonsAndWebLinksOpenInTheBrowser() {
  TestServices t;
  // The address is set before the viewer is built, since the webpdf button's visibility is checked
  // straight after construction.
  t.services.webAddress = "https://site.test/";
  HelpViewer viewer(t.services);
  QVERIFY(viewer.Button("webpdf")->isVisible());
  const QUrl start = viewer.PageArea()->source();
  viewer.Button("web")->trigger();
  viewer.Button("webpdf")->trigger();
  viewer.FollowLink(QUrl("https://example.org/page"));
  QCOMPARE(t.launcher.opened,
           (QStringList{"https://site.test/", "https://site.test/manuals/", "https://example.org/page"}));
  // Opening an address in the browser leaves the shown page and the back history unchanged.
  QCOMPARE(viewer.PageArea()->source(), start);
  QVERIFY(!viewer.Button("back")->isEnabled());

  QVERIFY(t.dialogs.records.isEmpty());
  t.launcher.succeed = false;  // no browser: the user is told, with the address
  viewer.Button("web")->trigger();
  // Each message entry is the dialog title and its text joined by '|'.
  QCOMPARE(t.dialogs.Messages(), QStringList{"Open|No program on this desktop could open https://site.test/"});
}

// Without a web site (the build names none) "Web Site" shows the installed start
// page, the manuals button is hidden, and so is the main Help menu's link.
void HelpViewerTest::withoutAWebSiteTheButtonsStayHome() {
  TestServices t;
  // The default test services carry no web address, and the rest of this test relies on that.
  QVERIFY(t.services.webAddress.isEmpty());
  HelpViewer viewer(t.services);
  viewer.FollowLink(QUrl("calculator.html"));
  viewer.Button("web")->trigger();
  // Without a site address, Web Site navigates to the start page even from another page.
  QCOMPARE(ShownFile(viewer), Str(kHelpStartPage));
  QVERIFY(!viewer.Button("webpdf")->isVisible());
  viewer.Button("webpdf")->trigger();
  // Triggering the hidden manuals button must not reach the launcher.
  QVERIFY(t.launcher.opened.isEmpty());
  MDIForm1 main(t.services);
  // The main window's Help menu link follows the same address rule as the viewer's buttons.
  QVERIFY(!main.Action("MnuHelpWeb")->isVisible());
  TestServices withSite;
  withSite.services.webAddress = "https://site.test/";
  MDIForm1 other(withSite.services);
  QVERIFY(other.Action("MnuHelpWeb")->isVisible());
  HelpViewer withButtons(withSite.services);
  QVERIFY(withButtons.Button("webpdf")->isVisible());
}

void HelpViewerTest::printGoesThroughThePrintDialog() {
  QTemporaryDir dir;
  TestServices t;
  HelpViewer viewer(t.services);

  t.dialogs.printAnswers.enqueue(false);  // cancelled: nothing printed
  t.dialogs.printPdfPath = dir.filePath("cancelled.pdf");
  // Setting a PDF path does not matter when the print dialog is declined.
  viewer.Button("print")->trigger();
  QVERIFY(!QFileInfo::exists(dir.filePath("cancelled.pdf")));

  t.dialogs.printPdfPath = dir.filePath("page.pdf");
  // No answer is left in the queue this time, and the second print writes its PDF.
  viewer.Button("print")->trigger();
  // The cancelled print still showed its dialog, so both attempts are recorded and the second one
  // is a print dialog.
  QCOMPARE(t.dialogs.records.size(), 2);
  QCOMPARE(t.dialogs.records[1].kind, QString("print"));
  // A file over 1000 bytes shows that page content was rendered, not just an empty file created.
  QVERIFY(QFileInfo(dir.filePath("page.pdf")).size() > 1000);
}

void HelpViewerTest::missingHelpFolderIsIgnoredSilently() {
  QTemporaryDir empty;
  TestServices t;
  // The viewer looks for its pages under programFolder, unlike HelpFolder() above, which uses the
  // executable's folder. An empty temporary folder therefore leaves it with no pages at all.
  t.services.programFolder = empty.path();
  HelpViewer viewer(t.services);
  QVERIFY(viewer.PageArea()->source().isEmpty());
  viewer.ShowTopic("output log");
  viewer.Button("home")->trigger();
  viewer.Button("back")->trigger();
  // Even Print, with nothing shown, must neither open a dialog nor fail.
  viewer.Button("print")->trigger();
  QVERIFY(viewer.PageArea()->source().isEmpty());
  QVERIFY(!viewer.Button("back")->isEnabled());
  QVERIFY(t.dialogs.records.isEmpty());
}

void HelpViewerTest::pageAreaFillsTheWindowBelowTheButtonBar() {
  TestServices t;
  HelpViewer viewer(t.services);
  // The viewer has to be shown for its layout to give real geometry. QTRY_COMPARE waits until the
  // window system has applied each resize.
  viewer.show();
  for (const QSize size : {QSize(800, 600), QSize(500, 380), QSize(1200, 900)}) {
    viewer.resize(size);
    QTRY_COMPARE(viewer.size(), size);
    const int bar = viewer.Toolbar()->height();
    QVERIFY(bar > 0);
    QCOMPARE(viewer.Toolbar()->geometry(), QRect(0, 0, size.width(), bar));
    // Example: at 800x600 with a 30-pixel bar, the page area must be exactly (0, 30, 800, 570).
    QCOMPARE(viewer.PageArea()->geometry(), QRect(0, bar, size.width(), size.height() - bar));
  }
}

// The key table of the data grid's page lists every Edit Grid entry that has keys,
// with exactly those keys; the procedure pages never offer Ctrl+R as Run in the
// grid, where it is Replace Cell Contents.
void HelpViewerTest::gridKeysAreTheOnesThePagesName() {
  TestServices t;
  // The grid window is built only to read its Edit Grid menu.
  GridWindow grid(t.services);
  const QString page = ReadPage("data_grid.html");
  QMap<QString, QString> table;  // command -> keys
  // Only rows whose first two cells hold plain text match, because any markup inside a cell breaks
  // [^<]*. A repeated command keeps its last row.
  static const QRegularExpression row("<tr><td>([^<]*)</td><td>([^<]*)</td>");
  for (auto it = row.globalMatch(page); it.hasNext();) {
    const auto m = it.next();
    table.insert(m.captured(1), m.captured(2));
  }
  QMenu* edit = nullptr;
  for (QAction* a : grid.MenuBar()->actions())
    if (a->text() == "&Edit Grid") edit = a->menu();
  QVERIFY(edit);
  int withKeys = 0;
  for (QAction* a : edit->actions()) {
    if (a->shortcuts().isEmpty()) continue;
    ++withKeys;
    // Stripping '&' and spaces lets "&Copy " match a table entry "Copy".
    const QString command = QString(a->text()).remove('&').trimmed();
    QVERIFY2(table.contains(command), qPrintable(command));
    // Alternatives are separated by " or ". Example: "Ctrl+C or Ctrl+Insert" gives two keys, and
    // sorting both lists makes the order irrelevant.
    QStringList listed = table.value(command).split(" or ");
    QStringList keys;
    for (const QKeySequence& k : a->shortcuts()) keys << k.toString();
    listed.sort();
    keys.sort();
    QVERIFY2(listed == keys, qPrintable(command + ": " + table.value(command)));
  }
  // At least one keyed command must exist, so an empty menu cannot pass this check.
  QVERIFY(withKeys > 0);
  // In the HTML source the '>' of "File > Save" is written as &gt;.
  QVERIFY(page.contains("<b>File &gt; Save</b> (<span class=\"key\">Ctrl+S</span>"));

  for (const char* file : {"grid_procedures.html", "Tarvelin_Instructions.html"}) {
    // simplified() joins lines, so a sentence split across line breaks is still matched whole.
    const QString text = ReadPage(file).simplified();
    // A "sentence" runs from the previous period to the next one, so any period inside a sentence
    // cuts it short.
    static const QRegularExpression sentence("[^.]*Ctrl\\+R[^.]*\\.");
    for (auto it = sentence.globalMatch(text); it.hasNext();) {
      const QString s = it.next().captured(0);
      // A sentence naming both calculator windows and not the grid may still describe Ctrl+R as
      // Run.
      const bool calculatorsOnly = s.contains("Summary Stats") && s.contains("Statistical Tests") && !s.contains("Grid");
      QVERIFY2(s.contains("Replace Cell Contents") || calculatorsOnly, qPrintable(QString(file) + ": " + s));
    }
  }
}

QTEST_MAIN(HelpViewerTest)
#include "helpviewer_test.moc"
