// The "Chart Differences" window on the offscreen platform: one instance
// through the difference window's button, the opened form, a chart loaded
// from a file with the difference window's value laid on and drawn in its
// zone colour, refused files, the zone fields and the surround swatch,
// saving and printing, and what closing does.
#include <QAction>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "app/menu_bar.h"
#include "colour/specimen.h"
#include "collection/colour_setup.h"
#include "graph/graph_picture.h"
#include "difference/diff_links.h"
#include "difference/win_diff_graph_chart.h"
#include "difference/win_diff_inspector.h"
#include "difference/win_difference.h"
#include "drawn_text.h"
#include "graph/graph2d.h"
#include "platform/form_fit.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"
#include "difference_support.h"

namespace {

// A flat reflectance of one level on the 10 nm grid.
Specimen Flat(const std::string& id, double level) {
  Specimen s;
  s.Id1 = id;
  s.Type = 1;
  s.DataStart = 380;
  s.DataEnd = 780;
  s.DataInc = 10;
  s.NumData = 41;
  for (int i = 0; i < 41; ++i) s.DataOriginal(i) = level;
  return s;
}

void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void CloseAll() {
  if (WinDiffGraphChart* c = WinDiffGraphChart::Existing()) c->close();
  if (WinDiffInspector* p = WinDiffInspector::Existing()) p->close();
  if (WinDifference* w = WinDifference::Existing()) w->close();
  Flush();
}

void Type(QLineEdit* f, const QString& text) {
  f->setText(text);
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(f, &out);
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

// One patch across the left half of a chart twice as wide as high.
const QByteArray kChart =
    "Quorvel 5 Chart\r\nCHART_TYPE\t\"Reflective\"\r\nCHART_UNITS\t\"CM\"\r\nCHART_WIDTH\t10\r\nCHART_HEIGHT\t5\r\n"
    "NUMBER_OF_SETS\t1\r\nBEGIN_DATA\r\n\"A1\"\t\"Matte\"\t0\t0\t5\t5\r\nEND_DATA\r\n";

class ScriptedPrintDialogs : public GraphPrintDialogs {
 public:
  bool acceptSetup = false;
  int setups = 0, prints = 0;
  QString pdf;
  bool PageSetup(QPrinter&, QWidget*) override {
    ++setups;
    return acceptSetup;
  }
  bool Print(QPrinter& printer, QWidget*) override {
    ++prints;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  }
};

}  // namespace

class WinDiffGraphChartTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { CollectionTest::InitColour(); }
  void cleanup() { CloseAll(); }

  void showChartGivesOneWindowWithTheOpenedForm() {
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinDifference& d = *WinDifference::Instance();
    d.BtnShowChart_Action();
    QPointer<WinDiffGraphChart> c = WinDiffGraphChart::Existing();
    QVERIFY(c && c->isVisible());
    d.BtnShowChart_Action();
    QCOMPARE(WinDiffGraphChart::Existing(), c.data());
    QCOMPARE(c->windowTitle(), QStringLiteral("Chart Differences"));
    QCOMPARE(c->OnePoint, 7.2);
    QCOMPARE(c->DiffZoneValues, (std::array<double, 4>{1, 2, 3, 4}));
    QVERIFY(!c->GraphInitialized);
    QCOMPARE(c->FldZone[3]->text(), QStringLiteral("4.0"));
    QCOMPARE(c->BackgroundColor, QColor(0, 0, 0));
    QCOMPARE(c->Pic.size(), QSize(3600, 3600));

    c->Event_EnableMenuItems();
    QCOMPARE(MenuBar1().Item(QStringLiteral("FilePrint"))->text(), QStringLiteral("Print Graph..."));
    c->close();
    Flush();
    QVERIFY(c.isNull());
    QCOMPARE(MenuBar1().Item(QStringLiteral("FilePrint"))->text(), QStringLiteral("Print..."));
    QVERIFY(!WinDiffInspector::Existing());
  }

  // Closing the chart closes what is open of the difference windows and
  // opens none: not a Difference window closed before it (an inspector made
  // to be closed made a new, empty one), nor an inspector.
  void closingTheChartClosesOnlyWhatIsOpen_data() {
    QTest::addColumn<bool>("inspectorOpen");
    QTest::addColumn<bool>("differenceOpen");
    QTest::newRow("chart alone") << false << false;
    QTest::newRow("difference window open") << false << true;
    QTest::newRow("inspector and difference window open") << true << true;
  }
  void closingTheChartClosesOnlyWhatIsOpen() {
    QFETCH(bool, inspectorOpen);
    QFETCH(bool, differenceOpen);
    WinDifference::Instance()->BtnShowChart_Action();
    QPointer<WinDiffGraphChart> chart = WinDiffGraphChart::Existing();
    QVERIFY(chart);
    if (inspectorOpen) WinDiffInspector::Instance()->show();
    if (!differenceOpen) WinDifference::Existing()->close();
    Flush();
    QCOMPARE(WinDifference::Existing() != nullptr, differenceOpen);
    chart->close();
    Flush();
    QVERIFY(chart.isNull());
    QVERIFY(!WinDiffInspector::Existing());
    QCOMPARE(WinDifference::Existing() != nullptr, differenceOpen);
  }

  // The canvas paints no map before a chart is opened: the window's own
  // grey shows through it, on screen and in a picture of the window. Before,
  // the canvas claimed to paint every pixel and left them as they were.
  void beforeAChartTheCanvasShowsTheWindowsBackground() {
    WinDifference::Instance()->BtnShowChart_Action();
    WinDiffGraphChart* c = WinDiffGraphChart::Existing();
    QVERIFY(c && !c->GraphInitialized);
    for (const QSize size : {c->size(), QSize(1100, 620)}) {
      c->resize(size);
      const QImage shot = c->grab().toImage();
      const QRect canvas(c->CanGraph->mapTo(c, QPoint(0, 0)), c->CanGraph->size());
      QVERIFY(canvas.width() > 400 && canvas.height() > 400);
      int other = 0;
      for (int y = canvas.top(); y <= canvas.bottom(); y += 7)
        for (int x = canvas.left(); x <= canvas.right(); x += 7)
          if (shot.pixelColor(x, y) != QColor(204, 204, 204)) ++other;
      QCOMPARE(other, 0);
    }
  }

  void openChartLaysOnTheValueAndDrawsItsZone() {
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    QTemporaryDir dir;
    WinDifference& d = *WinDifference::Instance();
    d.AddReference(Flat("r", 0.5));
    d.AddTest(Flat("t", 0.4));
    d.CalculateDeltas();
    d.EnableDiffExport = true;
    d.PassFail = "dE(ab)";
    const double expected = d.dEab(0);
    WinDiffGraphChart* c = WinDiffGraphChart::Instance();
    RecordingDialogs dialogs;
    dialogs.openAnswers.push_back(WriteFile(dir, "Half.TXT", kChart));
    c->BtnOpenChart_Action();
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(c->LblChartFileName->text(), QStringLiteral("Half"));
    QVERIFY(c->GraphInitialized);
    QCOMPARE(c->Pic_Viewport_Ymax, std::int64_t(1799));
    QCOMPARE(c->Chart.NPatches, std::int64_t(1));
    QCOMPARE(c->Chart.Delta[0], expected);

    // Dragging the window keeps the chart's proportions (twice as wide as high).
    c->resize(901, 300);
    QCOMPARE(c->size(), QSize(901, 450));

    // Saved picture: the chart area, patch in its zone colour, surround black.
    const QString png = dir.filePath("map.png");
    QVERIFY(c->SaveChartTo(png).isEmpty());
    QImage saved(png);
    QCOMPARE(saved.size(), QSize(3600, 1800));
    const ChartMap::Rgb z = ChartMap::ZoneColor(ChartMap::ZoneOf(expected, c->DiffZoneValues));
    QCOMPARE(saved.pixelColor(100, 1700), QColor(z.r, z.g, z.b));
    QCOMPARE(saved.pixelColor(3000, 900), QColor(0, 0, 0));

    // A new surround colour; a cancelled picker keeps it.
    dialogs.colorAnswers.push_back(QColor(10, 20, 30));
    QVERIFY(c->RctSurround_MouseDown(0, 0));
    QCOMPARE(c->BackgroundColor, QColor(10, 20, 30));
    QVERIFY(c->RctSurround_MouseDown(0, 0));
    QCOMPARE(c->BackgroundColor, QColor(10, 20, 30));
    QCOMPARE(dialogs.calls.back().text, QStringLiteral("Select the surround color"));

    // A refused file changes only the label; the chart stays.
    dialogs.openAnswers.push_back(WriteFile(dir, "t.csv", "Quorvel 5 Chart\nCHART_TYPE\t\"Transmissive\"\n"));
    c->BtnOpenChart_Action();
    QCOMPARE(dialogs.messages.back(), QStringLiteral("Error, not a reflective chart file"));
    QCOMPARE(c->LblChartFileName->text(), QStringLiteral("t.csv"));
    QCOMPARE(c->Chart.Delta[0], expected);
    dialogs.openAnswers.push_back(WriteFile(dir, "x.txt", QByteArray("\xff\xfe\x00garbage", 10)));
    c->BtnOpenChart_Action();
    QCOMPARE(dialogs.messages.back(), QStringLiteral("Error, not a recognized Quorvel chart file"));
  }

  // A valid chart that gets no values says why, in the window itself,
  // naming the numbers the reason turns on; no message box. With enough rows
  // the values go on, the map paints them and the text goes. Before, every
  // patch stayed white without a word.
  void aMapWithoutValuesSaysWhy() {
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    QTemporaryDir dir;
    const QString six = WriteFile(dir, "six.txt", QByteArray(DifferenceTest::kSixPatchChart));
    WinDifference& d = *WinDifference::Instance();
    d.AddReference(DifferenceTest::Flat("r0", 3, 0.5));
    for (int i = 0; i < 5; ++i) d.AddTest(DifferenceTest::Flat("t" + std::to_string(i), 3, 0.1 + 0.05 * i));
    d.BtnShowChart_Action();
    WinDiffGraphChart* c = WinDiffGraphChart::Existing();
    QVERIFY(c);
    QVERIFY(!c->LblNoValues->isVisibleTo(c));
    RecordingDialogs dialogs;
    auto open = [&] {
      dialogs.openAnswers.push_back(six);
      c->BtnOpenChart_Action();
      QVERIFY(dialogs.messages.isEmpty());
      QCOMPARE(c->Chart.NPatches, std::int64_t{6});
    };
    auto says = [&](const QString& text) {
      QCOMPARE(c->LblNoValues->text(), text);
      QVERIFY(c->LblNoValues->isVisibleTo(c));
      // Whole: its lines fit its height, and it lies inside the window.
      QVERIFY(c->LblNoValues->wordWrap());
      QVERIFY(c->LblNoValues->heightForWidth(c->LblNoValues->width()) <= c->LblNoValues->height());
      QVERIFY(c->centralWidget()->rect().contains(c->LblNoValues->geometry()));
      for (std::size_t j = 0; j < 6; ++j) QCOMPARE(c->Chart.Delta[j], -1.0);
    };
    open();
    says(QStringLiteral("No values: the chart has 6 patches; the difference window has 1 reference and 5 tests, "
                        "fewer references than patches."));
    for (int i = 1; i < 6; ++i) d.AddReference(DifferenceTest::Flat("r" + std::to_string(i), 3, 0.5));
    open();
    says(QStringLiteral("No values: the chart has 6 patches; the difference window has 6 references and 5 tests, "
                        "fewer tests than patches."));
    d.PassFail = "dCCT";
    d.AddTest(DifferenceTest::Flat("t5", 3, 0.35));
    open();
    says(QStringLiteral("No values: the pass/fail metric is dCCT; the map shows dE(ab), dE(CMC), dE94 or dE2000."));
    d.PassFail = "dE(ab)";
    d.EnableDiffExport = false;
    open();
    says(QStringLiteral("No values: the difference window has no differences computed."));

    d.EnableDiffExport = true;
    open();
    QVERIFY(!c->LblNoValues->isVisibleTo(c));
    QCOMPARE(c->LblNoValues->text(), QString());
    for (std::size_t j = 0; j < 6; ++j) QCOMPARE(c->Chart.Delta[j], d.dEab(static_cast<std::int64_t>(j)));
    // The map paints the values: the first patch in its zone colour.
    const QString png = dir.filePath("map.png");
    QVERIFY(c->SaveChartTo(png).isEmpty());
    const ChartMap::Rgb z = ChartMap::ZoneColor(ChartMap::ZoneOf(c->Chart.Delta[0], c->DiffZoneValues));
    QVERIFY(QColor(z.r, z.g, z.b) != QColor(Qt::white));
    QCOMPARE(QImage(png).pixelColor(60, 60), QColor(z.r, z.g, z.b));
  }

  // The reason a map stays white lies over the map, inside it and whole, for
  // charts so wide that the window keeps little height (2.5:1 makes it 750 x
  // 208), and after the user makes the window smaller still: wrapped at its
  // own size; smaller, down to the legible floor; at the floor broken inside
  // words; where even that does not fit (the map gone at the least width of
  // 200), not shown, its text the map's tip. The longest of the reasons,
  // eight references and eight tests for ten patches. Read from what the
  // label draws: every line inside the map, clear of the surround swatch
  // and the "Difference Zones" caption, the whole text in its order. Before,
  // the label stood below the legend at y 192, below the window's bottom;
  // later, on a map too small for it, it was given the whole window, over
  // the swatch and the caption.
  void theReasonLiesInsideTheMap_data() {
    QTest::addColumn<int>("chartWidth");  // cm
    QTest::addColumn<int>("chartHeight");
    QTest::addColumn<QSize>("userSize");  // the size the user drags to; empty: as opened
    QTest::addColumn<QString>("shown");   // "own", "smaller", "broken" or "none"
    QTest::newRow("2.5:1") << 20 << 8 << QSize() << "own";
    QTest::newRow("3:1") << 24 << 8 << QSize() << "own";
    QTest::newRow("2.5:1 at 560") << 20 << 8 << QSize(560, 224) << "own";
    QTest::newRow("3:1 at 380") << 24 << 8 << QSize(380, 200) << "own";
    QTest::newRow("3:1 at 350") << 24 << 8 << QSize(350, 200) << "smaller";
    QTest::newRow("1:3 at 320") << 8 << 24 << QSize(320, 960) << "broken";
    QTest::newRow("3:1 at 300") << 24 << 8 << QSize(300, 200) << "none";
    QTest::newRow("3:1 at the least width") << 24 << 8 << QSize(200, 200) << "none";
    QTest::newRow("1:3 at the least width") << 8 << 24 << QSize(200, 600) << "none";
  }
  void theReasonLiesInsideTheMap() {
    QFETCH(int, chartWidth);
    QFETCH(int, chartHeight);
    QFETCH(QSize, userSize);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    // Ten patches of 4 x 4 cm in two rows (two columns for a tall chart).
    const bool tall = chartHeight > chartWidth;
    QByteArray chart = "Quorvel 5 Chart\r\nCHART_TYPE\t\"Reflective\"\r\nCHART_UNITS\t\"CM\"\r\nCHART_WIDTH\t" +
                       QByteArray::number(chartWidth) + "\r\nCHART_HEIGHT\t" + QByteArray::number(chartHeight) +
                       "\r\nNUMBER_OF_SETS\t10\r\nBEGIN_DATA\r\n";
    for (int i = 0; i < 10; ++i) {
      const int along = 4 * (i % 5), across = 4 * (i / 5);
      chart += "\"P" + QByteArray::number(i) + "\"\t\"Matte\"\t" + QByteArray::number(tall ? across : along) + "\t" +
               QByteArray::number(tall ? along : across) + "\t4\t4\r\n";
    }
    chart += "END_DATA\r\n";
    WinDifference& d = *WinDifference::Instance();
    for (int i = 0; i < 8; ++i) {
      d.AddReference(DifferenceTest::Flat("r" + std::to_string(i), 3, 0.5));
      d.AddTest(DifferenceTest::Flat("t" + std::to_string(i), 3, 0.4));
    }
    d.BtnShowChart_Action();
    WinDiffGraphChart* c = WinDiffGraphChart::Existing();
    QVERIFY(c);
    RecordingDialogs dialogs;
    dialogs.openAnswers.push_back(WriteFile(dir, "chart.txt", chart));
    c->BtnOpenChart_Action();
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(c->Chart.NPatches, std::int64_t{10});
    if (userSize.isEmpty()) {
      // The window keeps the chart's proportions, within its least height of 200.
      const int designHeight = 500 + c->menuBar()->sizeHint().height();
      QCOMPARE(c->size(), QSize(750, std::max(200, static_cast<int>(std::lround(designHeight * 8.0 / chartWidth)))));
    } else {
      c->resize(userSize);
      QCOMPARE(c->size(), userSize);
    }
    const QString reason = QStringLiteral(
        "No values: the chart has 10 patches; the difference window has 8 references and 8 tests, fewer references "
        "than patches.");
    QLabel* why = c->LblNoValues;
    for (std::size_t j = 0; j < 10; ++j) QCOMPARE(c->Chart.Delta[j], -1.0);
    if (shown == u"none") {
      QVERIFY(!why->isVisibleTo(c));
      QCOMPARE(c->CanGraph->toolTip(), reason);
      return;
    }
    QVERIFY(why->isVisibleTo(c));
    QCOMPARE(c->CanGraph->toolTip(), QString());
    const QRect r = why->geometry();
    auto* caption = c->findChild<QLabel*>(QStringLiteral("StaticText1811"));
    QVERIFY(caption);
    QVERIFY2(c->CanGraph->geometry().contains(r),
             qPrintable(QStringLiteral("label %1,%2 %3x%4 in a map %5x%6").arg(r.x()).arg(r.y()).arg(r.width())
                            .arg(r.height()).arg(c->CanGraph->width()).arg(c->CanGraph->height())));
    QVERIFY(!r.intersects(c->RctGridBack11->geometry()));
    QVERIFY(!r.intersects(caption->geometry()));
    // Its size: its own (that of the window's other labels), or smaller but
    // not below the floor.
    const int own = QFontInfo(c->LblChartFileName->font()).pixelSize();
    const int px = QFontInfo(why->font()).pixelSize();
    if (shown == u"own") {
      QCOMPARE(px, own);
    } else if (shown == u"smaller") {
      QVERIFY2(px < own && px > FormFit::kFloorPixels, qPrintable(QString::number(px)));
    } else {
      QCOMPARE(px, FormFit::kFloorPixels);
    }
    // What it draws: its lines, each inside the label's contents, all of
    // them within its height, together the whole reason in its order; words
    // broken only at the floor.
    const std::vector<DifferenceTest::DrawnTextItem> drawn = DifferenceTest::TextRecorder::Of(why);
    QVERIFY(!drawn.empty());
    const QFontMetrics fm(why->font());
    const int inside = why->contentsRect().width() - 2 * why->margin();
    QStringList lines;
    for (const DifferenceTest::DrawnTextItem& t : drawn) {
      QCOMPARE(t.pixelSize, px);
      QVERIFY2(fm.horizontalAdvance(t.text) <= inside,
               qPrintable(QStringLiteral("\"%1\" %2 px in %3").arg(t.text).arg(fm.horizontalAdvance(t.text)).arg(inside)));
      lines << t.text.trimmed();
    }
    QVERIFY(static_cast<int>(lines.size()) * fm.lineSpacing() <= why->contentsRect().height() - 2 * why->margin() + fm.leading());
    QString letters = reason;
    letters.remove(u' ');
    QCOMPARE(lines.join(QString()).remove(u' '), letters);
    QCOMPARE(lines.join(u' ') == reason, shown != u"broken");
  }

  // The window takes the proportions of each chart opened in it from its
  // design size: opening charts again and again gives each the same size.
  // Before, each opening scaled the size the last one left (519, 389, 292,
  // 239 pixels high for a 4:3 chart), until the names ran over the values.
  void openingChartsAgainKeepsTheSize() {
    QTemporaryDir dir;
    const QString wide = WriteFile(dir, "wide.txt", kChart);
    QByteArray tallBytes = kChart;
    tallBytes.replace("CHART_WIDTH\t10\r\nCHART_HEIGHT\t5", "CHART_WIDTH\t5\r\nCHART_HEIGHT\t10");
    const QString tall = WriteFile(dir, "tall.txt", tallBytes);
    WinDiffGraphChart* c = WinDiffGraphChart::Instance();
    const QSize design = c->size();
    RecordingDialogs dialogs;
    QList<QSize> sizes;
    for (const QString& path : {wide, wide, wide, tall, tall, wide}) {
      dialogs.openAnswers.push_back(path);
      c->BtnOpenChart_Action();
      sizes << c->size();
    }
    QVERIFY(dialogs.messages.isEmpty());
    // Twice as wide as high: the design width, half the design height.
    QCOMPARE(sizes[0], QSize(design.width(), (design.height() + 1) / 2));
    QCOMPARE(sizes[1], sizes[0]);
    QCOMPARE(sizes[2], sizes[0]);
    QCOMPARE(sizes[3], QSize((design.width() + 1) / 2, design.height()));
    QCOMPARE(sizes[4], sizes[3]);
    QCOMPARE(sizes[5], sizes[0]);
  }

  void zoneFieldsTakeTheirValueOnFocusLoss() {
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinDiffGraphChart* c = WinDiffGraphChart::Instance();
    RecordingDialogs dialogs;
    Type(c->FldZone[1], QStringLiteral("2.0"));
    QCOMPARE(c->FldZone[1]->text(), QStringLiteral("2.00"));
    Type(c->FldZone[0], QStringLiteral("2.5"));
    QCOMPARE(c->DiffZoneValues, (std::array<double, 4>{2.5, 3.5, 4.5, 5.5}));
    QCOMPARE(c->FldZone[3]->text(), QStringLiteral("5.50"));
    Type(c->FldZone[2], QStringLiteral("abc"));
    QCOMPARE(dialogs.messages.back(), QStringLiteral("The difference zone value must be greater than 3.50"));
    QCOMPARE(c->FldZone[2]->text(), QStringLiteral("4.50"));
    QCOMPARE(c->FldZone[2]->selectedText(), QStringLiteral("4.50"));
  }

  // A refusal is said once, though the message box takes the focus from the
  // field again as it opens (as it does after Alt+letter opened a menu).
  void aRefusedZoneIsSaidOnceWhenTheMessageTakesTheFocus() {
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinDiffGraphChart* c = WinDiffGraphChart::Instance();
    struct FocusTakingDialogs : RecordingDialogs {
      QLineEdit* field = nullptr;
      bool tookFocus = false;
      void MsgBox(const QString& text, QWidget* parent) override {
        RecordingDialogs::MsgBox(text, parent);
        if (tookFocus) return;  // a box opens once; later ones find the focus gone
        tookFocus = true;
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(field, &out);
      }
    } dialogs;
    dialogs.field = c->FldZone[0];
    const std::array<double, 4> before = c->DiffZoneValues;
    c->FldZone[0]->setText(QStringLiteral("-1"));
    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(c->FldZone[0], &out);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(c->DiffZoneValues, before);
    QCOMPARE(c->FldZone[0]->text().toDouble(), before[0]);  // the value in force, shown again
  }

  void saveAndPrintBeforeAndAfterAChart() {
    QTemporaryDir dir;
    WinDiffGraphChart* c = WinDiffGraphChart::Instance();
    RecordingDialogs dialogs;
    // Before a chart: a 1 x 1 picture; names without a known extension write
    // nothing and say so. The proposed name saves as it stands.
    dialogs.saveAnswers.push_back(dir.filePath("one.old.GIF"));
    QVERIFY(c->_FileSaveGraph_Action());
    QCOMPARE(dialogs.calls.back().name, QStringLiteral("Chart Differences.png"));
    // The dialog offers every format a name can choose, not TIFF and GIF alone.
    for (const char* pattern : {"*.jpg", "*.png", "*.tif", "*.gif"})
      QVERIFY2(dialogs.calls.back().filter.contains(QLatin1String(pattern)), pattern);
    QCOMPARE(QImage(dir.filePath("one.old.GIF")).size(), QSize(1, 1));
    dialogs.saveAnswers.push_back(dir.filePath(dialogs.calls.back().name));
    QVERIFY(c->_FileSaveGraph_Action());
    QVERIFY(QFile::exists(dir.filePath("Chart Differences.png")));
    QVERIFY(dialogs.messages.isEmpty());
    for (const char* name : {"Chart Differences", "x.", "x.bmp"}) {
      const QString message = c->SaveChartTo(dir.filePath(QString::fromLatin1(name)));
      QCOMPARE(message, QStringLiteral("The graph was not saved: \"%1\" does not end in .jpg, .png, .tif or .gif.")
                            .arg(QString::fromLatin1(name)));
      QVERIFY(message.contains(QString::fromLatin1(name)));
      QVERIFY(!QFile::exists(dir.filePath(QString::fromLatin1(name))));
    }
    QCOMPARE(dialogs.messages.size(), 3);

    // The first print with its page setup cancelled prints nothing and asks again next time.
    ScriptedPrintDialogs print;
    print.pdf = dir.filePath("page.pdf");
    GraphPrintDialogs* previous = GraphPrintDialogs::setInstance(&print);
    QVERIFY(c->_FilePrint_Action());
    QVERIFY(c->_FilePrint_Action());
    QCOMPARE(print.setups, 2);
    QCOMPARE(print.prints, 0);
    QVERIFY(c->PrintSettings.empty());
    print.acceptSetup = true;
    QVERIFY(c->_FilePrint_Action());
    QVERIFY(c->_FilePrint_Action());
    QCOMPARE(print.setups, 3);  // the kept settings spare the second one its dialog
    QCOMPARE(print.prints, 2);
    QVERIFY(QFile::exists(print.pdf));
    QVERIFY(!c->Printing);
    GraphPrintDialogs::setInstance(previous);
  }
};

QTEST_MAIN(WinDiffGraphChartTest)
#include "win_diff_graph_chart_qtest.moc"
