// One data set in every encoding a file comes in (UTF-8, UTF-8 with a byte-order
// mark, Windows-1252, and for imported text UTF-16 in both byte orders), opened or
// imported into the grid: the sheet holds the same UTF-8 text in every case, so the
// lists, the control condition, the reports' labels and widths, the dictionary and
// Find (without case) behave alike, and a save writes the file's own encoding again,
// asking before a character that encoding cannot hold.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringEncoder>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <fstream>
#include <sstream>

#include "support/GridFixture.h"
#include "app/datasheet/DelimitDialog.h"
#include "app/datasheet/GridWindow.h"
#include "app/datasheet/SheetTableModel.h"
#include "app/editing/DataFormatDialog.h"
#include "app/editing/DataRecodeDialog.h"
#include "app/editing/VariableCommands.h"
#include "app/platform/QtHelpers.h"
#include "app/procedures/GridProcedures.h"
#include "app/procedures/ProcedurePanels.h"
#include "core/datasheet/SheetEncoding.h"

using namespace tarvelin;

namespace {

enum { GROESSE = 1, GESCHL, NOTIZ };

// The data set as the program holds it. Notiz holds a character from the part of
// Windows-1252 that has no letters assigned (U+0081, byte 0x81).
const QString kNames = QString::fromUtf8("Größe,Geschl,Notiz");
const QStringList kRecords = {
    QString::fromUtf8("170,männlich,ß€\u0081"), QString::fromUtf8("160,weiblich,CAFÉ"),
    QString::fromUtf8("180,männlich,"),         QString::fromUtf8("165,weiblich,x"),
    QString::fromUtf8("175,MÄNNLICH,y"),       QString::fromUtf8("172,männlich,"),
    QString::fromUtf8("158,weiblich,"),         QString::fromUtf8("181,männlich,"),
    QString::fromUtf8("162,weiblich,"),         QString::fromUtf8("177,männlich,"),
    QString::fromUtf8("168,weiblich,"),
};

// The data file (with a label and value labels) or the comma text, as UTF-8.
std::string DataFileText() {
  std::string text = "11 3 Morvane data\x01\x01\r\n";
  for (int row = 1; row < 15; ++row) {
    QString line = "\x01";
    if (row == 2) line = QString::fromUtf8("Körpergröße in cm\x01Geschlecht");
    if (row == 4) line = QString::fromUtf8("\x01männlich=Mann €");
    if (row == 5) line = QString::fromUtf8("\x01weiblich=Frau");
    text += line.toStdString() + "\x01\r\n";
  }
  for (const QString& line : QStringList{kNames} + kRecords) text += QString(line).replace(',', '\x01').toStdString() + "\r\n";
  return text;
}
std::string CommaText() { return (QStringList{kNames} + kRecords).join("\r\n").toStdString() + "\r\n"; }

enum class Encoding { Utf8, Utf8Bom, Windows1252, Utf16Le, Utf16Be };

std::string Encode(const std::string& utf8, Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8:
      return utf8;
    case Encoding::Utf8Bom:
      return "\xEF\xBB\xBF" + utf8;
    case Encoding::Windows1252:
      return Windows1252FromUtf8(utf8);
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: {
      QStringEncoder encoder(encoding == Encoding::Utf16Le ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                             QStringEncoder::Flag::WriteBom);
      const QByteArray bytes = encoder(QString::fromStdString(utf8));
      return bytes.toStdString();
    }
  }
  return utf8;
}

std::string ReadBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Grid : GridFixture {
  ProcedurePanels& panels() { return *window->Procedures()->Panels(); }
  void pick(const char* option) { window->findChild<QRadioButton*>(option)->click(); }
  void add(int p, const char* button) {
    QListWidget* list = panels().VariableList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(p)).center());
    QTest::mouseClick(window->findChild<QToolButton*>(button), Qt::LeftButton);
  }
  QString output() { return w().OutputBox()->toPlainText(); }
  // The output's line that starts with `start`.
  QString line(const QString& start) {
    for (const QString& l : output().split('\n'))
      if (l.startsWith(start)) return l;
    return QString();
  }
};

}  // namespace

class FileEncodingsTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void sameSheetFromEveryEncoding_data();
  void sameSheetFromEveryEncoding();
};

void FileEncodingsTest::sameSheetFromEveryEncoding_data() {
  QTest::addColumn<bool>("dataFile");  // a data file opened, else comma text imported
  QTest::addColumn<int>("encodingNumber");
  QTest::newRow("data file, UTF-8") << true << int(Encoding::Utf8);
  QTest::newRow("data file, UTF-8 with mark") << true << int(Encoding::Utf8Bom);
  QTest::newRow("data file, Windows-1252") << true << int(Encoding::Windows1252);
  QTest::newRow("comma text, UTF-8") << false << int(Encoding::Utf8);
  QTest::newRow("comma text, UTF-8 with mark") << false << int(Encoding::Utf8Bom);
  QTest::newRow("comma text, Windows-1252") << false << int(Encoding::Windows1252);
  QTest::newRow("comma text, UTF-16LE") << false << int(Encoding::Utf16Le);
  QTest::newRow("comma text, UTF-16BE") << false << int(Encoding::Utf16Be);
}

void FileEncodingsTest::sameSheetFromEveryEncoding() {
  QFETCH(bool, dataFile);
  QFETCH(int, encodingNumber);
  const auto encoding = static_cast<Encoding>(encodingNumber);
  const bool windows1252 = encoding == Encoding::Windows1252;
  QTemporaryDir dir;
  const std::string bytes = Encode(dataFile ? DataFileText() : CommaText(), encoding);
  const QString path = dir.filePath(QString::fromUtf8(dataFile ? "größe.gwd" : "größe.csv"));
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;

  Grid g;
  g.test.dialogs.fileNames.enqueue(path);
  if (dataFile) {
    g.w().OpenDataFile();
  } else {
    g.w().ImportDataFile(',');
    DelimitDialog& d = *g.w().DelimitForm();
    QCOMPARE(d.PreviewBox()->toPlainText().section('\n', 0, 0), kNames);
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
  }
  QCOMPARE(g.test.dialogs.Messages(), QStringList());
  QCOMPARE(g.sheet().FileEncoding(), windows1252 ? SheetEncoding::Windows1252 : SheetEncoding::Utf8);
  QCOMPARE(g.sheet().Records(), 11);
  QCOMPARE(Q(g.sheet().Name(GROESSE)), QString::fromUtf8("Größe"));
  QCOMPARE(Q(g.sheet().RecordCell(NOTIZ, 1)), QString::fromUtf8("ß€\u0081"));
  QCOMPARE(g.w().Grid()->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Größe"));
  QCOMPARE(g.panels().VariableList()->item(GROESSE)->text(), QString::fromUtf8("Größe"));

  // Frequencies of Größe for the records whose Geschl is männlich: five of them.
  g.pick("OptFrequencies");
  g.add(GROESSE, "DepButton");
  g.add(GESCHL, "ContButton");
  g.w().findChild<QRadioButton*>("CondEqual")->click();
  g.panels().ValueBox(2)->setText(QString::fromUtf8("männlich"));
  g.w().RunProcedures();
  QVERIFY2(g.output().startsWith(QString::fromUtf8("Controlling for Geschl = männlich\n")), qPrintable(g.output()));
  QVERIFY2(!g.output().contains("There are no observations"), qPrintable(g.output()));
  QCOMPARE(g.line("170"), QString("170                           1         20.00         20.00"));
  QCOMPARE(g.line("181"), QString("181                           1         20.00        100.00"));
  QCOMPARE(g.line("                  Total"), QString("                  Total       5"));
  QVERIFY(g.line("160").isEmpty());

  // The t-test's groups are the texts of the Group A and Group B boxes.
  g.pick("OptTTest");
  g.add(GROESSE, "DepButton");
  g.add(GESCHL, "IndButton");
  g.w().findChild<QLineEdit*>("GroupA")->setText(QString::fromUtf8("männlich"));
  g.w().findChild<QLineEdit*>("GroupB")->setText(QString::fromUtf8("weiblich"));
  g.w().RunProcedures();
  QVERIFY2(g.output().contains(QString::fromUtf8(dataFile ? "Sample One: männlich Mann €\nSample Two: weiblich Frau"
                                                          : "Sample One: männlich männlich\nSample Two: weiblich weiblich")),
           qPrintable(g.output()));
  QVERIFY2(g.line("Sample Size (n)").contains(QRegularExpression(" 5 +5$")), qPrintable(g.output()));

  // Frequencies of Geschl: labels (or values) padded by characters, so the counts line up.
  g.pick("OptFrequencies");
  g.add(GESCHL, "DepButton");
  g.w().RunProcedures();
  const QString male = g.line(dataFile ? QString::fromUtf8("Mann €") : QString::fromUtf8("männlich"));
  const QString female = g.line(dataFile ? "Frau" : "weiblich");
  QVERIFY2(!male.isEmpty() && !female.isEmpty(), qPrintable(g.output()));
  QCOMPARE(male.indexOf(QRegularExpression("\\d")), female.indexOf(QRegularExpression("\\d")));
  QCOMPARE(male.size(), female.size());

  // The dictionary in the UTF-8 Output Log.
  g.w().Action("MnuGridFormatDictionary")->trigger();
  const std::string& log = g.test.services.output.OutputLog();
  QVERIFY(log.find("Variable Name: \tGr\xC3\xB6\xC3\x9F" "e\r\n") != std::string::npos);
  if (dataFile) {
    QVERIFY(log.find("Variable Label: \tK\xC3\xB6rpergr\xC3\xB6\xC3\x9F" "e in cm\r\n") != std::string::npos);
    QVERIFY(log.find(" m\xC3\xA4nnlich = Mann \xE2\x82\xAC\r\n") != std::string::npos);
  }

  // Find ignores case beyond ASCII: MÄNNLICH finds männlich, café finds CAFÉ.
  VariableCommands& commands = *VariableCommands::Of(g.w());
  DataRecode& find = commands.Transformations();
  auto* model = qobject_cast<SheetTableModel*>(g.w().Grid()->model());
  g.w().ShowTab(GridWindow::kGridTab);
  g.w().SetCurrentCell(1, GESCHL);
  g.w().Action("MnuGridEditFind")->trigger();
  QCOMPARE(find.List()->item(GROESSE)->text(), QString::fromUtf8("Größe"));
  const struct { int variable; const char* text; QList<int> records; } finds[] = {
      {GESCHL, "MÄNNLICH", {1, 3, 5, 6, 8, 10}},
      {NOTIZ, "SS€", {}},  // folding is character for character: ß is not "ss"
      {NOTIZ, "café", {2}},
  };
  for (const auto& f : finds) {
    g.w().SetCurrentCell(1, f.variable);
    g.w().Action("MnuGridEditFind")->trigger();
    find.Box("Text12")->setText(QString::fromUtf8(f.text));
    for (int i = 0; i <= f.records.size(); ++i) find.RunButton()->click();  // one more: no further match
    if (f.records.isEmpty()) QVERIFY(!find.Label("NoMatchLabel")->isHidden());
    QList<int> bold;
    for (int record = 1; record <= 11; ++record)
      if (model->IsBold(record, f.variable)) bold << record;
    QCOMPARE(bold, f.records);
    find.close();
  }

  // An unchanged sheet saves in its file's encoding: a data file byte for byte
  // (without a UTF-8 mark), an import in the encoding of the text it came from.
  g.test.dialogs.fileNames.enqueue(dir.filePath("saved.gwd"));
  QVERIFY(g.w().SaveDataAs(false));
  const std::string saved = ReadBytes(dir.filePath("saved.gwd"));
  if (dataFile) QCOMPARE(saved, Encode(DataFileText(), windows1252 ? Encoding::Windows1252 : Encoding::Utf8));
  QVERIFY(saved.find(windows1252 ? "Gr\xF6\xDF" "e" : "Gr\xC3\xB6\xC3\x9F" "e") != std::string::npos);

  // The format dialog shows and stores the text as it is; a character the file's
  // encoding cannot hold makes a Windows-1252 save ask first.
  g.w().SetCurrentCell(1, GESCHL);
  g.w().Action("MnuGridFormatVariables")->trigger();
  DataFormat* format = commands.FormatDialog();
  QVERIFY(format);
  QCOMPARE(format->Boxes()[0]->text(), QString("Geschl"));
  if (dataFile) QCOMPARE(format->Boxes()[3]->text(), QString::fromUtf8("Mann €"));
  format->Boxes()[1]->setText(QString::fromUtf8("Ω ratio €"));
  format->Button("OkButton")->click();
  QCOMPARE(Q(g.sheet().Label(GESCHL)), QString::fromUtf8("Ω ratio €"));
  g.test.dialogs.fileNames.enqueue(dir.filePath("omega.gwd"));
  g.test.dialogs.answers.enqueue(Dialogs::Answer::Ok);
  QVERIFY(g.w().SaveDataAs(false));
  QCOMPARE(g.test.dialogs.Messages().size(), windows1252 ? 1 : 0);
  if (windows1252) QVERIFY(g.test.dialogs.Messages().first().startsWith("Save as UTF-8?|"));
  QCOMPARE(g.sheet().FileEncoding(), SheetEncoding::Utf8);
  QVERIFY(ReadBytes(dir.filePath("omega.gwd")).find("\xCE\xA9 ratio \xE2\x82\xAC") != std::string::npos);
}

QTEST_MAIN(FileEncodingsTest)
#include "fileencodings_test.moc"
