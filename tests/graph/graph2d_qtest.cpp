// The widget side of Graph2D on the offscreen platform: a few pixel checks of
// frame and grid, saving in the four formats and reading back, printing with
// stand-in dialogs, the zoom keys and the pick label through real events.
#include <algorithm>
#include <map>

#include <QAction>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>
#include <QSet>
#include <QtTest>

#include "graph/graph2d.h"
#include "graph/graph_picture.h"
#include "graph/print_dialogs_support.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"

namespace {

void SetUpGraph(Graph2D& g) {
  g.resize(616, 416);
  g.SetDataRectangle(0.85, 0.6, 5.5, 3);
  g.SetScaleLimitsH(0, 100);
  g.SetScaleLimitsV(0, 100);
  g.SetScaleH("linear", 0, 100, 20, 10);
  g.SetScaleV("linear", 0, 100, 20, 10);
  DoubleArray steps{0.5, 1, 2, 4};
  g.SetMagnifications(steps, 1);
  g.MagEnabledH = g.MagEnabledV = true;
  g.SetPickTolerance(3, 3);
  g.Initialize();
}

QRgb At(const QImage& img, double x, double y) { return img.pixel(int(std::lround(x)), int(std::lround(y))); }

// Where a page's title ink lies across, in units of the frame (0 at its
// left line, 1 at its right one), so that a picture and the paper it is
// printed on compare whatever their scale and margins. The title is the
// topmost ink; the frame's lines are the outermost ink of a row halfway
// between the title and the lowest ink.
struct TitleInk {
  bool found = false;
  double left = 0, right = 0;       // the title's ink
  double pageLeft = 0, pageRight = 0;  // the image's own sides
};
TitleInk TitleInkOf(const QImage& image) {
  const QImage img = image.convertToFormat(QImage::Format_RGB32);
  auto ink = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
  auto rowInk = [&](int y, int& l, int& r) {
    l = img.width();
    r = -1;
    for (int x = 0; x < img.width(); ++x)
      if (ink(x, y)) {
        l = std::min(l, x);
        r = x;
      }
    return r >= 0;
  };
  TitleInk t;
  int y = 0, l = 0, r = 0, inkL = img.width(), inkR = -1;
  while (y < img.height() && !rowInk(y, l, r)) ++y;
  for (; y < img.height() && rowInk(y, l, r); ++y) {
    inkL = std::min(inkL, l);
    inkR = std::max(inkR, r);
  }
  int last = img.height() - 1;
  while (last > y && !rowInk(last, l, r)) --last;
  int frameL = 0, frameR = 0;
  if (inkR < 0 || !rowInk((y + last) / 2, frameL, frameR) || frameR <= frameL) return t;
  const double w = frameR - frameL;
  t.found = true;
  t.left = (inkL - frameL) / w;
  t.right = (inkR + 1 - frameL) / w;
  t.pageLeft = -frameL / w;
  t.pageRight = (img.width() - frameL) / w;
  return t;
}
}  // namespace

class Graph2DTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { Platform::SetNumberFormat(Platform::NumberFormat::Period()); }

  // A graph shown well below its page size still shows a minus sign: the
  // screen copy keeps the weight of a stroke thinner than the shrink factor
  // (sampled, "-200.0" read "200.0").
  void minusSignsShowOnScreen() {
    Graph2D g;
    SetUpGraph(g);
    g.SetScaleLimitsH(-200, 200);
    g.SetScaleH("linear", -200, 200, 100, 50);
    g.TickMarkLabelFormatH = "-0.0";
    g.ShowTickMarkLabelsH = true;
    g.NeedsRedrawing = true;
    QImage screen(600, 400, QImage::Format_ARGB32);
    screen.fill(Qt::white);
    {
      QPainter p(&screen);
      g.DrawGraph(p, 600, 400);
    }
    QVERIFY(g.OffscreenPicture.width() > 3 * 600);  // shown at less than a third
    const Graph2D::ShownText* label = nullptr;
    for (const auto& t : g.ShownTexts)
      if (t.text == QStringLiteral("-200.0")) label = &t;
    QVERIFY(label);
    QVERIFY(label->pixelSize >= Graph2D::kLegiblePixels);
    // The minus is the first ninth of the label, in the middle of its height.
    int darkest = 255;
    const QRectF& b = label->box;
    for (int x = int(b.left()); x <= int(b.left() + b.width() / 9); ++x)
      for (int y = int(b.top() + 0.3 * b.height()); y <= int(b.top() + 0.8 * b.height()); ++y)
        darkest = std::min(darkest, qGray(screen.pixel(x, y)));
    QVERIFY2(darkest < 110, qPrintable(QString::number(darkest)));
  }

  void pageFollowsAControlPlacedBeforeItIsShown() {
    // Windows lay out and initialise their graphs before they are shown; the
    // page must take the proportions of the placed control, not of a canvas
    // that has not had its first resize yet.
    QWidget parent;
    Graph2D g(&parent);
    g.setGeometry(0, 0, 484, 200);
    g.Initialize();
    QCOMPARE(g.PageWidth, 7.0);
    QVERIFY(qAbs(g.PageHeight - 7.0 * 200.0 / 484.0) < 1e-9);
  }

  void frameAndGridPixels() {
    Graph2D g;
    SetUpGraph(g);
    g.ShowGridH = true;
    g.ScaleLineRectFillColor = Color{255, 255, 200};
    g.NeedsRedrawing = true;
    QImage screen(600, 400, QImage::Format_ARGB32);
    screen.fill(Qt::black);
    {
      QPainter p(&screen);
      g.DrawGraph(p, 600, 400);
    }
    QVERIFY(!g.NeedsRedrawing);
    QVERIFY(g.GraphNotEmpty);
    const QImage& pic = g.OffscreenPicture;
    // Inside the data rectangle, away from lines: the fill colour.
    double x = 0, y = 0;
    g.TransformCoordinates(1, 10, 50, x, y);
    QCOMPARE(At(pic, x, y), qRgb(255, 255, 200));
    // On a vertical grid line (x = 20): the grid colour.
    g.TransformCoordinates(1, 20, 50, x, y);
    QCOMPARE(At(pic, x, y), qRgb(192, 192, 192));
    // On the frame's left border: black; outside the frame: white page.
    g.TransformCoordinates(0, g.ScaleLineRectH, g.ScaleLineRectMidV, x, y);
    QCOMPARE(At(pic, x, y), qRgb(0, 0, 0));
    QCOMPARE(pic.pixel(2, 2), qRgb(255, 255, 255));
    // The screen copy leaves the 16-pixel strip alone.
    QCOMPARE(screen.pixel(595, 200), qRgb(0, 0, 0));
    QCOMPARE(screen.pixel(300, 395), qRgb(0, 0, 0));

    // Without a redraw request nothing is drawn.
    QImage again(600, 400, QImage::Format_ARGB32);
    again.fill(Qt::black);
    {
      QPainter p(&again);
      g.DrawGraph(p, 600, 400);
    }
    QCOMPARE(again.pixel(100, 100), qRgb(0, 0, 0));
  }

  void saveFourFormatsAndReadBack() {
    RecordingDialogs dialogs;
    QTemporaryDir dir;
    Graph2D g;
    SetUpGraph(g);
    G2DGroup grp;
    grp.Name = "Red";
    grp.Connect = true;
    grp.LineColor = Color{255, 0, 0};
    for (int i = 0; i <= 10; ++i) {
      G2DPoint p;
      p.X = i * 10;
      p.Y = (i * 37) % 100;
      p.Size = 6;
      p.FillColor = Color{0, 0, 255};
      grp.AddPoint(p);
    }
    g.AddGroup(grp);
    g.MagV = 2;  // a zoomed screen must not put its badge into the file
    for (const char* name : {"graph.JPG", "graph.png", "my.graph.tiff", "graph.jfx", "graph.gif"}) {
      const QString path = dir.filePath(QString::fromLatin1(name));
      dialogs.saveAnswers.push_back(path);
      g.SaveGraph();
      QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
      QImageReader reader(path);
      if (QByteArray(name).endsWith(".jfx")) reader.setFormat("tiff");
      const QImage back = reader.read();
      QVERIFY2(!back.isNull(), name);
      QCOMPARE(back.size(), g.OffscreenPicture.size());
      // Fully drawn: the bottom-right corner is page white, not an uncovered strip.
      QColor corner = back.pixelColor(back.width() - 3, back.height() - 3);
      QVERIFY2(corner.red() > 240 && corner.green() > 240 && corner.blue() > 240, name);
      // A marker's blue survives every format, GIF's palette included.
      double x = 0, y = 0;
      g.TransformCoordinates(1, 50, 85, x, y);
      const QColor m = back.pixelColor(int(x), int(y));
      QVERIFY2(m.blue() > 200 && m.red() < 60, name);
    }
    QCOMPARE(dialogs.calls.front().name, QStringLiteral("Red.png"));
    QVERIFY(dialogs.calls.front().filter.contains("*.gif"));
    QVERIFY(dialogs.calls.front().filter.contains("*.jpg"));
    QVERIFY(dialogs.calls.front().filter.contains("*.tif"));
    QVERIFY(dialogs.calls.front().filter.contains("*.png"));
    QCOMPARE(QImageReader(dir.filePath("graph.png")).read().dotsPerMeterX(), int(360 / 0.0254 + 0.5));

    // An unknown extension, a name without one, and an unwritable place are
    // reported, and nothing is written.
    dialogs.saveAnswers.push_back(dir.filePath("graph.bmp"));
    dialogs.saveAnswers.push_back(dir.filePath("graph"));
    dialogs.saveAnswers.push_back(dir.filePath("no/such/folder/graph.png"));
    g.SaveGraph();
    g.SaveGraph();
    g.SaveGraph();
    QCOMPARE(dialogs.messages.size(), 3);
    QVERIFY(dialogs.messages[0].contains("graph.bmp"));
    QVERIFY2(dialogs.messages[2].startsWith(QStringLiteral("The graph could not be saved.\n\nThe file \"") +
                                            dir.filePath("no/such/folder/graph.png") +
                                            QStringLiteral("\" could not be written: ")),
             qPrintable(dialogs.messages[2]));
    QVERIFY(!QFile::exists(dir.filePath("graph.bmp")));
    QVERIFY(!QFile::exists(dir.filePath("graph")));

    // Two groups: the proposed name is "Untitled Graph.png"; a cancelled dialog writes nothing.
    g.AddGroup(grp);
    dialogs.clear();
    g.SaveGraph();
    QCOMPARE(dialogs.calls.size(), size_t(1));
    QCOMPARE(dialogs.calls[0].name, QStringLiteral("Untitled Graph.png"));

    // The proposed name, taken as it stands, saves a picture.
    dialogs.clear();
    g.SaveGraph();
    const QString proposed = dir.filePath(dialogs.calls[0].name);
    dialogs.clear();
    dialogs.saveAnswers.push_back(proposed);
    g.SaveGraph();
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
    QVERIFY(!QImageReader(proposed).read().isNull());
  }

  // A GIF keeps a picture of 256 colours or fewer exactly; one of more keeps
  // the colours most of its pixels have (a graph's background, lines and
  // text) exactly, the blends between them near, and holds no colour the
  // picture does not. Before, the quantizer kept five bits of each primary
  // and a graph's white came back 248, 248, 248. Each colour of the file is
  // the one most of the pixels it stands for have; of several that cover as
  // many (the one-pixel blends), the smallest (red, then green, then blue),
  // so the same picture gives the same bytes in every run: the choice
  // followed the order of a hash, which changes from process to process.
  void gifKeepsItsColours_data() {
    QTest::addColumn<int>("blends");  // distinct colours in a strip besides white, red and black
    QTest::newRow("three colours") << 0;
    QTest::newRow("256 colours") << 253;
    QTest::newRow("a graph's colours among 400 blends") << 400;
  }
  void gifKeepsItsColours() {
    QFETCH(int, blends);
    QImage img(420, 300, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    for (int y = 100; y < 200; ++y)
      for (int x = 0; x < 420; ++x) img.setPixel(x, y, qRgb(255, 0, 0));
    for (int y = 200; y < 220; ++y)
      for (int x = 0; x < 420; ++x) img.setPixel(x, y, qRgb(0, 0, 0));
    // One pixel of each blend, red to white and grey, along the bottom rows.
    for (int k = 0; k < blends; ++k) {
      const int v = 1 + k / 2;
      img.setPixel(k % 420, 250 + k / 420, k % 2 ? qRgb(255, v, v) : qRgb(v, v, v + 1));
    }
    QSet<QRgb> drawn;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) drawn.insert(img.pixel(x, y));
    QCOMPARE(drawn.size(), blends + 3);
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QCOMPARE(WriteGif(img, buf), QString());
    buf.close();
    buf.open(QIODevice::ReadOnly);
    const QImage back = QImageReader(&buf, "gif").read().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(back.size(), img.size());
    for (const QPoint p : {QPoint(5, 5), QPoint(400, 150), QPoint(200, 210), QPoint(419, 299)})
      QCOMPARE(QColor(back.pixel(p)), QColor(img.pixel(p)));
    int changed = 0;
    std::map<QRgb, std::map<QRgb, int>> standsFor;  // colour of the file -> the picture's colours under it
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        QVERIFY(drawn.contains(back.pixel(x, y)));
        if (back.pixel(x, y) != img.pixel(x, y)) ++changed;
        ++standsFor[back.pixel(x, y)][img.pixel(x, y)];
      }
    if (drawn.size() <= 256) {
      QCOMPARE(changed, 0);
    }
    int ties = 0;
    for (const auto& [shown, under] : standsFor) {
      int most = 0;
      for (const auto& [colour, pixels] : under) most = std::max(most, pixels);
      // The map runs in ascending order of colour: the first with the most pixels.
      QRgb rule = 0;
      for (const auto& [colour, pixels] : under)
        if (pixels == most) {
          rule = colour;
          break;
        }
      ties += static_cast<int>(std::count_if(under.begin(), under.end(), [most](const auto& e) { return e.second == most; })) > 1;
      QCOMPARE(QColor(shown), QColor(rule));
    }
    if (blends > 256) {
      QVERIFY2(ties >= 8, "the picture has colours that tie");
    }
  }

  // A title wider than the page, at the text size of Graph 2D's titles: in
  // the saved picture and on the printed page every word is drawn, and its
  // ink keeps clear of the page's sides (before, it was centred and cut at
  // both: "naticity of five ... to see wheth").
  void longTitleWhollyInThePictureAndOnPaper_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("PNG") << QStringLiteral("graph.png");
    QTest::newRow("GIF") << QStringLiteral("graph.gif");
    QTest::newRow("printed PDF") << QStringLiteral("page.pdf");
  }
  void longTitleWhollyInThePictureAndOnPaper() {
    QFETCH(QString, file);
    const std::string title =
        "Chromaticity of five test specimens under D65 \xe2\x80\x94 a rather long title to see whether it is cut";
    RecordingDialogs dialogs;
    ScriptedPrintDialogs printDialogs;
    GraphPrintDialogs* previous = GraphPrintDialogs::setInstance(&printDialogs);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    QWidget window;
    Graph2D* g = new Graph2D(&window);
    SetUpGraph(*g);
    g->TitleText = title;
    g->SetTitleFontSize(12);
    g->NeedsRedrawing = true;
    QImage screen(600, 400, QImage::Format_ARGB32);
    {
      QPainter p(&screen);
      g->DrawGraph(p, 600, 400);
    }
    const bool printed = file.endsWith(QLatin1String(".pdf"));
    if (printed) {
      printDialogs.pdf = path;
      g->PrintGraph();
    } else {
      QCOMPARE(g->SaveGraphTo(path), QString());
    }
    GraphPrintDialogs::setInstance(previous);
    // What was composed for the file: every word, each line inside the page.
    const double W = g->OffscreenPicture.width();
    QStringList lines;
    double widest = 0;
    for (const Graph2D::ShownText& t : g->ComposedTexts) {
      if (t.text.size() < 4 || !QString::fromStdString(title).contains(t.text)) continue;
      lines << t.text;
      widest = std::max(widest, t.box.width());
      QVERIFY2(t.box.left() >= 0 && t.box.right() <= W, qPrintable(t.text));
    }
    QCOMPARE(lines.join(QLatin1Char(' ')), QString::fromStdString(title));
    // What the file shows.
    QImage shown;
    if (printed) {
      QPdfDocument pdf;
      QCOMPARE(pdf.load(path), QPdfDocument::Error::None);
      const QSizeF points = pdf.pagePointSize(0);
      shown = pdf.render(0, (points * 3).toSize());
      QImage page(shown.size(), QImage::Format_RGB32);  // transparent paper is white paper
      page.fill(Qt::white);
      QPainter(&page).drawImage(0, 0, shown);
      shown = page;
    } else {
      shown = QImageReader(path).read();
    }
    QVERIFY(!shown.isNull());
    const TitleInk picture = TitleInkOf(g->OffscreenPicture), ink = TitleInkOf(shown);
    QVERIFY(picture.found && ink.found);
    const double gap = 0.005;  // of the frame's width
    QVERIFY2(ink.left > picture.pageLeft + gap && ink.right < picture.pageRight - gap,
             qPrintable(QStringLiteral("title ink from %1 to %2, the page from %3 to %4")
                            .arg(ink.left).arg(ink.right).arg(picture.pageLeft).arg(picture.pageRight)));
    // From the first letter to the last of its widest line.
    const double frameWidth = W / (picture.pageRight - picture.pageLeft);
    QVERIFY2(ink.right - ink.left > 0.9 * widest / frameWidth, qPrintable(QString::number(ink.right - ink.left)));
  }

  void gifOfManyColours() {
    QImage img(300, 200, QImage::Format_ARGB32);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 300; ++x) img.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QCOMPARE(WriteGif(img, buf), QString());
    buf.close();
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, "gif");
    const QImage back = reader.read();
    QCOMPARE(back.size(), img.size());
    QCOMPARE(PictureFormatForName("/a.b/c"), PictureFormat::None);
    QCOMPARE(PictureFormatForName("x.JPEG"), PictureFormat::Jpeg);
  }

  void pageSetupKeptAndPrinted() {
    RecordingDialogs dialogs;
    ScriptedPrintDialogs printDialogs;
    GraphPrintDialogs* previous = GraphPrintDialogs::setInstance(&printDialogs);
    QTemporaryDir dir;
    printDialogs.pdf = dir.filePath("page.pdf");
    QWidget window;
    Graph2D* g = new Graph2D(&window);
    SetUpGraph(*g);

    printDialogs.acceptSetup = false;  // cancelled page setup: nothing printed, nothing kept
    g->PrintGraph();
    QCOMPARE(printDialogs.prints, 0);
    printDialogs.acceptSetup = true;
    g->PrintGraph();
    QCOMPARE(printDialogs.setups, 2);
    QCOMPARE(printDialogs.prints, 1);
    QVERIFY(QFileInfo(printDialogs.pdf).size() > 0);
    QVERIFY(!g->printing);
    // The paper's page is not the screen's (its texts have their given sizes):
    // the screen composes its own again.
    QVERIFY(g->NeedsRedrawing);
    // The second print goes straight to the print dialog.
    g->PrintGraph();
    QCOMPARE(printDialogs.setups, 2);
    QCOMPARE(printDialogs.prints, 2);

    // The kept setup reads back.
    std::string kept;
    Graph2D::FrontPrintSettings = [&kept] { return &kept; };
    g->PrintGraph();
    QVERIFY(!kept.empty());
    QPageLayout layout;
    QString printer;
    QVERIFY(ParsePageSetup(kept, layout, printer));
    QCOMPARE(layout.orientation(), QPageLayout::Landscape);
    QVERIFY(!ParsePageSetup("garbage", layout, printer));
    QVERIFY(!ParsePageSetup("QuorvelPageSetup 1\nsize=-1x5\nmargins=0,0,0,0", layout, printer));
    Graph2D::FrontPrintSettings = nullptr;
    GraphPrintDialogs::setInstance(previous);
  }

  void zoomKeysAndPickLabel() {
    RecordingDialogs dialogs;
    Graph2D g;
    SetUpGraph(g);
    G2DGroup grp;
    G2DPoint p;
    p.X = 40;
    p.Y = 60;
    p.Name = "Red";
    grp.AddPoint(p);
    g.AddGroup(grp);
    g.TickMarkLabelFormatH = g.TickMarkLabelFormatV = "-0.00";
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.NeedsRedrawing = true;
    g.CanGraph()->repaint();
    QVERIFY(g.GraphNotEmpty);

    // Click on the point: focus, label; release: label gone.
    double u = 0, v = 0;
    g.BindGraphAttributes();
    Graph2DModel::WindowToViewport2D(40, 60, 0, 100, 0, 100, g.ViewportMinH(1), g.ViewportMaxH(1), g.ViewportMinV(1),
                                     g.ViewportMaxV(1), u, v);
    const int cw = g.CanGraph()->width() - 16, ch = g.CanGraph()->height() - 16;
    const QPoint at(int(std::lround(u * cw / g.ViewportMaxH(0))), int(std::lround(ch - 1 - v * ch / g.ViewportMaxV(0))));
    QTest::mousePress(g.CanGraph(), Qt::LeftButton, {}, at);
    QVERIFY(g.GraphHasFocus);
    QVERIFY(g.DisplayLabel);
    QCOMPARE(QString::fromStdString(g.LabelText), QStringLiteral("Red: 40.00; 60.00"));
    QTest::mouseRelease(g.CanGraph(), Qt::LeftButton, {}, at);
    QVERIFY(!g.DisplayLabel);

    // Control with "+" zooms one step in; the modifier comes from the event.
    QTest::keyClick(g.CanGraph(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(g.MagV, 2.0);
    QVERIFY(g.ScrV()->isVisibleTo(&g));
    QVERIFY(g.NeedsRedrawing);
    QTest::keyClick(g.CanGraph(), Qt::Key_Minus);  // without Control: no step
    QCOMPARE(g.MagV, 2.0);
    QTest::keyClick(g.CanGraph(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(g.MagV, 1.0);
    QVERIFY(!g.ScrV()->isVisibleTo(&g));

    // Menu items while the graph has the focus.
    QAction save("Save"), setup("Page Setup"), print("Print");
    save.setEnabled(false);
    g.Event_EnableMenuItems(&save, &setup, &print);
    QCOMPARE(save.text(), QStringLiteral("Save Graph..."));
    QCOMPARE(print.text(), QStringLiteral("Print Graph..."));
    QVERIFY(save.isEnabled());
    QVERIFY(dialogs.messages.isEmpty());
  }
};

QTEST_MAIN(Graph2DTest)
#include "graph2d_qtest.moc"
