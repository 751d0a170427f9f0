#include "difference/win_diff_graph_chart.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <cmath>

#include "app/app_qt.h"
#include "app/file_types.h"
#include "difference/diff_links.h"
#include "difference/win_difference.h"
#include "graph/graph2d.h"
#include "graph/graph_picture.h"
#include "platform/default_button.h"
#include "platform/dialogs.h"
#include "platform/form_fit.h"
#include "platform/number_format.h"
#include "platform/text.h"

namespace {

QPointer<WinDiffGraphChart> gChart;

// The canvas only forwards its paint to the window: the map is drawn whole
// into the window's picture and copied. The canvas itself is transparent and
// erases nothing: the window's grey shows where no map is drawn (before the
// first chart, and beside a map whose proportions differ from the canvas's).
class ChartCanvas : public QWidget {
 public:
  ChartCanvas(WinDiffGraphChart* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    owner_->CanGraph_Paint(g);
  }

 private:
  WinDiffGraphChart* owner_;
};

QFrame* Box(QWidget* parent, const QString& name, QRect r, QColor fill, QColor border) {
  auto* f = new QFrame(parent);
  f->setObjectName(name);
  f->setGeometry(r);
  f->setAutoFillBackground(true);
  f->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid %3; }")
                       .arg(name, fill.name(), border.name()));
  return f;
}

QLabel* Text(QWidget* parent, const QString& name, const QString& text, QRect r, Qt::Alignment align,
             bool bold = false) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(r);
  l->setAlignment(align | Qt::AlignVCenter);
  QFont f = l->font();
  f.setPointSize(10);
  f.setBold(bold);
  l->setFont(f);
  return l;
}

QAction* MenuItem(const char* name) { return MenuBar1().Item(QString::fromLatin1(name)); }

}  // namespace

// ---- the single instance -------------------------------------------------------------

WinDiffGraphChart* WinDiffGraphChart::Instance() {
  if (gChart.isNull()) {
    gChart = new WinDiffGraphChart();
    gChart->Event_Open();
    gChart->show();
  }
  return gChart.data();
}

WinDiffGraphChart* WinDiffGraphChart::Existing() { return gChart.data(); }

WinDiffGraphChart::~WinDiffGraphChart() = default;

WinDiffGraphChart::WinDiffGraphChart() : QMainWindow(nullptr) {
  Layout();
  _CreateControls0();
}

void WinDiffGraphChart::Layout() {
  SetFrameKind(this, FrameKind::Document);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Chart Differences"));
  MenuBar1().AttachTo(this);
  auto* content = new QWidget(this);
  content->setObjectName(QStringLiteral("Content"));
  content->setAutoFillBackground(true);
  QPalette pal = content->palette();
  pal.setColor(QPalette::Window, QColor(204, 204, 204));
  content->setPalette(pal);
  setCentralWidget(content);
  // Down to 200 x 200 the window shows the part of the control panel that
  // fits; the panel never moves.
  setMinimumSize(200, 200);
  setMaximumSize(32000, 32000);
  resize(DesignSize());
}

QSize WinDiffGraphChart::DesignSize() const {
  return {250 + kDesignCanvas, kDesignCanvas + (menuBar() ? menuBar()->sizeHint().height() : 0)};
}

void WinDiffGraphChart::_CreateControls0() {
  QWidget* c = centralWidget();
  CanGraph = new ChartCanvas(this, c);
  CanGraph->setObjectName(QStringLiteral("CanGraph"));
  CanGraph->setGeometry(250, 0, kDesignCanvas, kDesignCanvas);

  BtnOpenChart = new QPushButton(QStringLiteral("Open Chart"), c);
  BtnOpenChart->setObjectName(QStringLiteral("BtnOpenChart"));
  BtnOpenChart->setGeometry(10, 10, 80, 20);
  BtnOpenChart->setToolTip(QStringLiteral("Open the chart definition file"));
  Platform::SetDefaultButton(this, BtnOpenChart);
  connect(BtnOpenChart, &QPushButton::clicked, this, [this] { BtnOpenChart_Action(); });

  RctGridBack11 = Box(c, QStringLiteral("RctGridBack11"), {105, 64, 40, 20}, QColor(204, 204, 204), Qt::black);
  RctSurround = Box(c, QStringLiteral("RctSurround"), {108, 67, 34, 14}, Qt::black, Qt::black);
  RctSurround->installEventFilter(this);
  Text(c, QStringLiteral("Label1"), QStringLiteral("Surround"), {86, 42, 80, 20}, Qt::AlignHCenter);
  auto* sep1 = new QFrame(c);
  sep1->setObjectName(QStringLiteral("Separator1"));
  sep1->setFrameShape(QFrame::HLine);
  sep1->setGeometry(15, 100, 220, 4);
  Text(c, QStringLiteral("StaticText1811"), QStringLiteral("Difference Zones"), {16, 105, 95, 20}, Qt::AlignLeft,
       true);
  // The zones' first limits, 1.0 to 4.0 in the system's number format, which
  // Event_Open reads them back with.
  for (int k = 0; k < 4; ++k) {
    auto* f = new QLineEdit(Platform::Format(k + 1.0, u"0.0"), c);
    f->setObjectName(QStringLiteral("FldZone%1").arg(k));
    f->setGeometry(49 + 40 * k, 142, 35, 20);
    f->setAlignment(Qt::AlignRight);
    f->installEventFilter(this);
    FldZone[k] = f;
  }
  auto* sep2 = new QFrame(c);
  sep2->setObjectName(QStringLiteral("Separator2"));
  sep2->setFrameShape(QFrame::HLine);
  sep2->setGeometry(15, 185, 220, 4);
  Text(c, QStringLiteral("Label2"), QStringLiteral("Delta values"), {25, 162, 200, 20}, Qt::AlignHCenter);
  for (int z = 1; z <= 5; ++z) {
    const ChartMap::Rgb rgb = ChartMap::ZoneColor(z);
    ZoneSwatch[z - 1] = Box(c, QStringLiteral("Rectangle%1").arg(z), {26 + 40 * (z - 1), 126, 40, 15},
                            QColor(rgb.r, rgb.g, rgb.b), QColor(127, 127, 127));
  }
  Text(c, QStringLiteral("Label3"), Platform::Format(0.0, u"0.0"), {15, 142, 25, 20}, Qt::AlignHCenter);
  Text(c, QStringLiteral("Label4"), QStringLiteral("+"), {214, 141, 25, 20}, Qt::AlignHCenter);
  LblChartFileName = Text(c, QStringLiteral("LblChartFileName"), QString(), {102, 10, 135, 20}, Qt::AlignLeft);
  // Over the map, which is all white while the label shows: a wide chart
  // makes the window too low for anything below the legend. It wraps and
  // takes the height its lines need (PlaceNoValuesReason); its own white
  // keeps it legible over the surround between the patches.
  LblNoValues = Text(c, QStringLiteral("LblNoValues"), QString(), {250, 0, kDesignCanvas, 0}, Qt::AlignLeft);
  LblNoValues->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LblNoValues->setWordWrap(true);
  LblNoValues->setMargin(4);
  LblNoValues->setAutoFillBackground(true);
  QPalette white = LblNoValues->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  LblNoValues->setPalette(white);
  LblNoValues->hide();
  noValuesFont_ = LblNoValues->font();
  setTabOrder(BtnOpenChart, FldZone[0]);
  for (int k = 0; k < 3; ++k) setTabOrder(FldZone[k], FldZone[k + 1]);
}

// ---- window handlers ------------------------------------------------------------------

void WinDiffGraphChart::Event_Open() {
  GraphInitialized = false;
  Initialize_Graphics();
  for (int k = 0; k < 4; ++k) DiffZoneValues[k] = Platform::TextToNumber(FldZone[k]->text());
}

void WinDiffGraphChart::Event_EnableMenuItems() {
  if (QAction* a = MenuItem("FileSaveGraph")) a->setEnabled(true);
  if (QAction* a = MenuItem("FilePrint")) a->setText(QStringLiteral("Print Graph..."));
  if (QAction* a = MenuItem("FilePageSetup")) a->setEnabled(true);
  if (QAction* a = MenuItem("FilePrint")) a->setEnabled(true);
}

void WinDiffGraphChart::Event_Close() {
  if (QAction* a = MenuItem("FilePrint")) a->setText(QStringLiteral("Print..."));
  // Only an inspector that is open: asking for one would make it, and with it
  // a Difference window the user had closed.
  DiffLinks::CloseDiffInspector();
}

void WinDiffGraphChart::closeEvent(QCloseEvent* e) {
  Event_Close();
  QMainWindow::closeEvent(e);
}

void WinDiffGraphChart::Event_Resizing() {
  // Before a chart both proportions are 0 and the rule would shrink the
  // window to nothing; the proportions only apply once a chart is set.
  if (!(Aspect_Ratio_W > 0 && Aspect_Ratio_H > 0)) return;
  int W = width(), H = height();
  ChartMap::ResizeKeepingAspect(Aspect_Ratio_W, Aspect_Ratio_H, W, H);
  if (W != width() || H != height()) resize(W, H);
}

void WinDiffGraphChart::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  if (CanGraph && centralWidget())
    CanGraph->setGeometry(250, 0, std::max(0, centralWidget()->width() - 250), centralWidget()->height());
  PlaceNoValuesReason();
  if (resizing_ || !isVisible()) return;
  resizing_ = true;
  Event_Resizing();
  resizing_ = false;
}

bool WinDiffGraphChart::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    for (int k = 0; k < 4; ++k)
      if (watched == FldZone[k]) {
        // The field ends its own focus loss first (it drops its selection
        // there), so a refused value can be shown selected.
        FldZone[k]->event(event);
        FldZone_LostFocus(k);
        return true;
      }
  } else if (event->type() == QEvent::MouseButtonPress && watched == RctSurround) {
    const auto* m = static_cast<QMouseEvent*>(event);
    return RctSurround_MouseDown(static_cast<int>(m->position().x()), static_cast<int>(m->position().y()));
  }
  return QMainWindow::eventFilter(watched, event);
}

bool WinDiffGraphChart::HandleMenuCommand(const QString& item) {
  if (item == u"FilePrint") return _FilePrint_Action();
  if (item == u"FilePageSetup") return _FilePageSetup_Action();
  if (item == u"FileSaveGraph") return _FileSaveGraph_Action();
  return false;
}

// ---- zones and surround ---------------------------------------------------------------

void WinDiffGraphChart::FldZone_LostFocus(int k) {
  const ChartMap::ZoneEdit edit =
      ChartMap::EditZoneLimit(DiffZoneValues, k, Platform::TextToNumber(FldZone[k]->text()));
  if (!edit.accepted) {
    // The value in force is back in the field before the message shows: the
    // message box takes the focus from the field again as it opens (after a
    // menu took it first), and that focus loss must find nothing to refuse.
    FldZone[k]->setText(edit.texts[k]);
    Dialogs::instance().MsgBox(edit.message, this);
    FldZone[k]->selectAll();
    return;
  }
  for (int j = 3; j >= 0; --j)
    if (edit.changed[j]) FldZone[j]->setText(edit.texts[j]);
  DiffZoneValues = edit.limits;
  if (GraphInitialized) CanGraph->update();
}

bool WinDiffGraphChart::RctSurround_MouseDown(int, int) {
  QColor c = BackgroundColor;
  Dialogs::instance().SelectColor(c, QStringLiteral("Select the surround color"), this);
  RctSurround->setStyleSheet(
      QStringLiteral("QFrame#RctSurround { background-color: %1; border: 1px solid black; }").arg(c.name()));
  RctSurround->update();
  BackgroundColor = c;
  if (GraphInitialized) CanGraph->update();
  return true;
}

// ---- loading ------------------------------------------------------------------------------

void WinDiffGraphChart::BtnOpenChart_Action() { ChartOpen(); }

void WinDiffGraphChart::ChartOpen() {
  const QString path = FileTypes::AskOpenChart(this);
  if (!path.isEmpty()) ChartOpenFile(path);
}

void WinDiffGraphChart::ChartOpenFile(const QString& path) {
  LblChartFileName->setText(ChartMap::ChartLabelName(QFileInfo(path).fileName()));
  // Read a line at a time: a file that is no chart costs little, however large.
  const ChartMap::ReadResult read = ChartMap::ReadChartFile(path, Chart);
  for (const QString& m : read.messages) Dialogs::instance().MsgBox(m, this);
  if (read.status != ChartMap::ReadStatus::Ok) return;

  Set_Chart(Chart.ChartSizeH, Chart.ChartSizeV);
  QStringList messages;
  const bool stored = ChartMap::AddPatches(Chart, Chart.NPatches, messages);
  for (const QString& m : messages) Dialogs::instance().MsgBox(m, this);
  if (stored) {
    const ChartMap::DifferenceSource source = ChartMap::SourceOf(*WinDifference::Instance());
    // A map left white says why: the rule that lays values on has four
    // reasons not to, and a valid chart without values would otherwise look
    // like a chart of tests that all have no difference.
    ShowNoValuesReason(ChartMap::NoValuesText(ChartMap::LayDifferences(Chart, source), Chart.NPatches, source));
  } else {
    ShowNoValuesReason({});
  }
  CanGraph->update();
}

void WinDiffGraphChart::ShowNoValuesReason(const QString& text) {
  noValuesReason_ = text;
  PlaceNoValuesReason();
}

void WinDiffGraphChart::PlaceNoValuesReason() {
  if (!LblNoValues || !CanGraph || !centralWidget()) return;
  if (noValuesReason_.isEmpty()) {
    LblNoValues->setText(QString());
    LblNoValues->setGeometry(CanGraph->x(), 0, CanGraph->width(), 0);
    LblNoValues->hide();
    CanGraph->setToolTip(QString());
    return;
  }
  // Centred on the map and inside it: beside it stand the surround swatch
  // and the zone legend, which the reason must never cover.
  constexpr int kInset = 8;
  const QRect room = CanGraph->geometry().adjusted(kInset, kInset, -kInset, -kInset);
  const std::optional<QSize> size = FormFit::FitWrapped(LblNoValues, noValuesReason_, noValuesFont_, room.size());
  // A map too small for it even so keeps it as its tip, as a caption cut
  // for want of room keeps its whole text.
  CanGraph->setToolTip(size ? QString() : noValuesReason_);
  if (!size) {
    LblNoValues->hide();
    return;
  }
  LblNoValues->setGeometry(room.x(), room.y() + (room.height() - size->height()) / 2, size->width(), size->height());
  LblNoValues->show();
}

// ---- drawing ----------------------------------------------------------------------------------

void WinDiffGraphChart::Initialize_Graphics() {
  Pic = QImage(ChartMap::kPicSize, ChartMap::kPicSize, QImage::Format_RGB32);
  Pic.fill(Qt::black);
  for (int i = 0; i < ChartMap::kTransformCount; ++i) {
    int code = Transforms.Set_Window(i, 0, 1, 0, 1);
    if (code == 0) code = Transforms.Set_Viewport(i, 0, 1, 0, 1);
    if (code != 0) {
      Report_Error(code);
      break;
    }
  }
  OnePoint = static_cast<double>(ChartMap::kPicSize) / CanGraph->width();
}

void WinDiffGraphChart::Report_Error(int code) { Dialogs::instance().MsgBox(ChartMap::TransformErrorText(code), this); }

void WinDiffGraphChart::Set_Chart(double w, double h) {
  // From the design size, not the size the last chart left: each opening
  // would otherwise shrink the window again.
  const QSize design = DesignSize();
  const ChartMap::SetChartResult r = ChartMap::Set_Chart(Transforms, w, h, design.width(), design.height());
  if (r.error != 0) {
    Report_Error(r.error);
    return;
  }
  Aspect_Ratio_W = r.placement.Aspect_Ratio_W;
  Aspect_Ratio_H = r.placement.Aspect_Ratio_H;
  Pic_Viewport_Xmax = r.placement.Pic_Viewport_Xmax;
  Pic_Viewport_Ymax = r.placement.Pic_Viewport_Ymax;
  resizing_ = true;  // the new size is the chart's own; no second adjustment
  resize(std::max(r.placement.windowWidth, 200), std::max(r.placement.windowHeight, 200));
  resizing_ = false;
  GraphInitialized = true;
}

void WinDiffGraphChart::EraseGraph() { Pic.fill(BackgroundColor); }

void WinDiffGraphChart::DrawPatches(double minTextPx) {
  QPainter p(&Pic);
  p.setRenderHint(QPainter::Antialiasing, false);
  QFont valueFont, nameFont;
  valueFont.setBold(true);
  for (const ChartMap::Shape& s : ChartMap::ComposePatches(Chart, Transforms, DiffZoneValues, OnePoint, minTextPx)) {
    switch (s.kind) {
      case ChartMap::Shape::Fill:
        p.fillRect(QRectF(s.x, s.y, s.w, s.h), QColor(s.colour.r, s.colour.g, s.colour.b));
        break;
      case ChartMap::Shape::ValueLabel:
        valueFont.setPixelSize(std::max(1, static_cast<int>(s.size)));
        p.setFont(valueFont);
        p.setPen(Qt::black);
        p.drawText(QRectF(s.x - 5000, s.y - 5000, 10000, 10000), Qt::AlignCenter, s.text);
        break;
      case ChartMap::Shape::NameLabel:
        nameFont.setPixelSize(std::max(1, static_cast<int>(s.size)));
        p.setFont(nameFont);
        p.setPen(Qt::black);
        p.drawText(QRectF(s.x, s.y, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, s.text);
        break;
    }
  }
}

void WinDiffGraphChart::DrawGraph(QPainter& g, int gWidth, int gHeight) {
  if (!GraphInitialized) return;
  const ChartMap::DestRect d = ChartMap::Destination(Pic_Viewport_Xmax, Pic_Viewport_Ymax, gWidth, gHeight, Printing);
  // The picture is shown scaled: its labels are made large enough to read
  // at that scale (on paper they keep their sizes).
  const double scale = std::min(d.w / static_cast<double>(Pic_Viewport_Xmax + 1),
                                d.h / static_cast<double>(Pic_Viewport_Ymax + 1));
  EraseGraph();
  DrawPatches(!Printing && scale > 0 ? std::ceil(Graph2DModel::kLegiblePixels / scale) : 0);
  g.save();
  g.setRenderHint(QPainter::SmoothPixmapTransform, true);
  g.drawImage(QRectF(d.x, d.y, d.w, d.h), Pic,
              QRectF(0, 0, static_cast<double>(Pic_Viewport_Xmax + 1), static_cast<double>(Pic_Viewport_Ymax + 1)));
  g.restore();
}

void WinDiffGraphChart::CanGraph_Paint(QPainter& g) { DrawGraph(g, CanGraph->width(), CanGraph->height()); }

// ---- printing and saving ----------------------------------------------------------------

bool WinDiffGraphChart::_FilePageSetup_Action() {
  QPrinter printer(QPrinter::HighResolution);  // always opens on the defaults
  if (GraphPrintDialogs::instance().PageSetup(printer, this))
    PrintSettings = SerializePageSetup(printer.pageLayout(), printer.printerName());
  return true;
}

bool WinDiffGraphChart::_FilePrint_Action() {
  QPrinter printer(QPrinter::HighResolution);
  if (PrintSettings.empty()) {
    if (!GraphPrintDialogs::instance().PageSetup(printer, this)) return true;
    PrintSettings = SerializePageSetup(printer.pageLayout(), printer.printerName());
  } else {
    QPageLayout layout;
    QString name;
    if (ParsePageSetup(PrintSettings, layout, name)) {
      if (!name.isEmpty()) printer.setPrinterName(name);
      printer.setPageLayout(layout);
    }
  }
  // The cap is not part of the kept settings.
  if (printer.resolution() > 360) printer.setResolution(360);
  if (!GraphPrintDialogs::instance().Print(printer, this)) return true;
  QPainter page;
  if (!page.begin(&printer)) {
    Dialogs::instance().MsgBox(QStringLiteral("The chart could not be printed: the printer could not be started."),
                               this);
    return true;
  }
  Printing = true;
  DrawGraph(page, page.device()->width(), page.device()->height());
  Printing = false;
  page.end();
  return true;
}

bool WinDiffGraphChart::_FileSaveGraph_Action() {
  FileRequest request;
  request.title = QStringLiteral("Save Graph");
  request.filter = PictureSaveFilter();
  // The format comes from the name's extension, so the proposed name carries one.
  request.name = windowTitle() + QStringLiteral(".png");
  request.parent = this;
  const QString path = Dialogs::instance().SaveFile(request);
  if (path.isEmpty()) return true;
  SaveChartTo(path);
  return true;
}

QString WinDiffGraphChart::SaveChartTo(const QString& path) {
  QImage picture(static_cast<int>(Pic_Viewport_Xmax + 1), static_cast<int>(Pic_Viewport_Ymax + 1),
                 QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    QPainter g(&picture);
    DrawGraph(g, picture.width(), picture.height());
  }
  // A name without an extension of the four formats writes nothing, and says so.
  const PictureFormat format = PictureFormatForName(path);
  QString message;
  if (format == PictureFormat::None) {
    message = NoPictureFormatMessage(path);
  } else if (!CanWritePictureFormat(format)) {
    message = QStringLiteral("Unsupported format on this platform. Choose a different format.");
  } else {
    const Platform::SaveFailure error = WritePicture(picture, path, format, 0);
    // A failed write is not passed over as if the chart were saved.
    if (!error.reason.isEmpty())
      message = Platform::SaveFailedMessage(QStringLiteral("The chart could not be saved."),
                                            Platform::WriteFailed(path, error));
  }
  if (!message.isEmpty()) Dialogs::instance().MsgBox(message, this);
  return message;
}
