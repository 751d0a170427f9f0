#include "graph/graph2d.h"

#include <QAction>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMarginsF>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalBlocker>
#include <QStringList>
#include <cmath>
#include <map>

#include "app/app_qt.h"
#include "colour/spec_module.h"
#include "graph/graph_painter.h"
#include "graph/graph_picture.h"
#include "platform/dialogs.h"
#include "platform/text.h"

// ---------------------------------------------------------------- canvas

GraphCanvas::GraphCanvas(Graph2D* graph) : QWidget(graph), graph_(graph) {
  setObjectName(QStringLiteral("CanGraph"));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void GraphCanvas::paintEvent(QPaintEvent*) {
  QPainter g(this);
  graph_->CanGraph_Paint(g);
}

void GraphCanvas::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  const QPoint p = e->position().toPoint();
  mouseHandled_ = graph_->CanGraph_MouseDown(p.x(), p.y());
  e->accept();
}

void GraphCanvas::mouseReleaseEvent(QMouseEvent* e) {
  // The mouse-up belongs only to a mouse-down that picked a point.
  if (mouseHandled_) {
    const QPoint p = e->position().toPoint();
    graph_->CanGraph_MouseUp(p.x(), p.y());
  }
  mouseHandled_ = false;
  e->accept();
}

namespace {
QString KeyText(const QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Plus:
      return QStringLiteral("+");
    case Qt::Key_Equal:
      return QStringLiteral("=");
    case Qt::Key_Minus:
      return QStringLiteral("-");
    case Qt::Key_0:
      return QStringLiteral("0");
    default:
      return e->text();
  }
}
}  // namespace

void GraphCanvas::keyPressEvent(QKeyEvent* e) {
  if (!graph_->CanGraph_KeyDown(KeyText(e))) e->ignore();
}

void GraphCanvas::keyReleaseEvent(QKeyEvent* e) {
  if (e->isAutoRepeat()) return;
  graph_->CanGraph_KeyUp(KeyText(e), (e->modifiers() & Qt::ControlModifier) != 0);
}

void GraphCanvas::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  graph_->CanGraph_GotFocus();
}

void GraphCanvas::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  // A menu that opens keeps the focus here: its Save Graph and Print are
  // this graph's.
  if (e->reason() != Qt::PopupFocusReason) graph_->CanGraph_LostFocus();
}

// ---------------------------------------------------------------- print dialogs

namespace {
GraphPrintDialogs* g_printDialogs = nullptr;
}

bool GraphPrintDialogs::PageSetup(QPrinter& printer, QWidget* parent) {
  QPageSetupDialog dialog(&printer, parent);
  OpenAboveAll(&dialog, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool GraphPrintDialogs::Print(QPrinter& printer, QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  OpenAboveAll(&dialog, parent);
  return dialog.exec() == QDialog::Accepted;
}

GraphPrintDialogs& GraphPrintDialogs::instance() {
  static GraphPrintDialogs qtDialogs;
  return g_printDialogs ? *g_printDialogs : qtDialogs;
}

GraphPrintDialogs* GraphPrintDialogs::setInstance(GraphPrintDialogs* d) {
  GraphPrintDialogs* previous = g_printDialogs;
  g_printDialogs = d;
  return previous;
}

// ---------------------------------------------------------------- page setup text

namespace {
const char kPageSetupTag[] = "QuorvelPageSetup 1";
}

std::string SerializePageSetup(const QPageLayout& layout, const QString& printerName) {
  const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
  const QMarginsF m = layout.margins(QPageLayout::Millimeter);
  QString name = printerName;
  name.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  QStringList lines;
  lines << QString::fromLatin1(kPageSetupTag);
  lines << QStringLiteral("size=%1x%2").arg(mm.width(), 0, 'g', 17).arg(mm.height(), 0, 'g', 17);
  lines << QStringLiteral("orientation=%1")
               .arg(layout.orientation() == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                   : QStringLiteral("portrait"));
  lines << QStringLiteral("margins=%1,%2,%3,%4")
               .arg(m.left(), 0, 'g', 17)
               .arg(m.top(), 0, 'g', 17)
               .arg(m.right(), 0, 'g', 17)
               .arg(m.bottom(), 0, 'g', 17);
  lines << QStringLiteral("printer=") + name;
  return lines.join(QLatin1Char('\n')).toStdString();
}

bool ParsePageSetup(const std::string& text, QPageLayout& layout, QString& printerName) {
  const QStringList lines = QString::fromStdString(text).split(QLatin1Char('\n'));
  if (lines.isEmpty() || lines.front() != QLatin1String(kPageSetupTag)) return false;
  QSizeF size;
  QMarginsF margins;
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  QString printer;
  bool haveSize = false, haveMargins = false;
  for (const QString& line : lines.mid(1)) {
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    const QString key = line.left(eq), value = line.mid(eq + 1);
    if (key == QLatin1String("size")) {
      const QStringList wh = value.split(QLatin1Char('x'));
      bool ok1 = false, ok2 = false;
      if (wh.size() != 2) return false;
      size = QSizeF(wh[0].toDouble(&ok1), wh[1].toDouble(&ok2));
      if (!ok1 || !ok2 || !(size.width() > 0) || !(size.height() > 0) || size.width() > 10000 ||
          size.height() > 10000)
        return false;
      haveSize = true;
    } else if (key == QLatin1String("orientation")) {
      orientation = value == QLatin1String("landscape") ? QPageLayout::Landscape : QPageLayout::Portrait;
    } else if (key == QLatin1String("margins")) {
      const QStringList parts = value.split(QLatin1Char(','));
      if (parts.size() != 4) return false;
      double v[4];
      for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toDouble(&ok);
        if (!ok || !(v[i] >= 0) || v[i] > 10000) return false;
      }
      margins = QMarginsF(v[0], v[1], v[2], v[3]);
      haveMargins = true;
    } else if (key == QLatin1String("printer")) {
      printer = value;
    }
  }
  if (!haveSize || !haveMargins) return false;
  layout = QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch), orientation,
                       margins, QPageLayout::Millimeter);
  printerName = printer;
  return true;
}

// ---------------------------------------------------------------- the control

std::function<std::string*()> Graph2D::FrontPrintSettings;

namespace {
// Page setups of top-level windows, while the application keeps none itself.
std::map<const QObject*, std::string>& PageSetupStore() {
  static std::map<const QObject*, std::string> store;
  return store;
}
}  // namespace

Graph2D::Graph2D(QWidget* parent) : QWidget(parent) {
  Layout();
  CreateControls();
}

Graph2D::~Graph2D() = default;

void Graph2D::Layout() {
  resize(100, 100);
  setFocusPolicy(Qt::ClickFocus);
  setAutoFillBackground(false);
}

void Graph2D::CreateControls() {
  canGraph_ = new GraphCanvas(this);
  scrV_ = new QScrollBar(Qt::Vertical, this);
  scrH_ = new QScrollBar(Qt::Horizontal, this);
  scrV_->setObjectName(QStringLiteral("ScrV"));
  scrH_->setObjectName(QStringLiteral("ScrH"));
  for (QScrollBar* bar : {scrV_, scrH_}) {
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setTracking(true);
    bar->hide();
  }
  ScrollBarsChanged();
  connect(scrV_, &QScrollBar::valueChanged, this, [this] { ScrV_ValueChanged(); });
  connect(scrH_, &QScrollBar::valueChanged, this, [this] { ScrH_ValueChanged(); });
  setTabOrder(scrH_, canGraph_);
  resizeEvent(nullptr);
}

void Graph2D::resizeEvent(QResizeEvent*) {
  // The canvas fills the control; the bars lie in the strip the screen copy leaves free.
  const int w = width(), h = height(), s = kScrollBarStrip;
  canGraph_->setGeometry(0, 0, w, h);
  scrV_->setGeometry(w - s, 0, s, std::max(0, h - s));
  scrH_->setGeometry(0, h - s, std::max(0, w - s), s);
}

void Graph2D::CanvasSize(double& w, double& h) const {
  // The canvas always fills the control, but a hidden control gets its resize
  // event only when first shown; owners initialise their graphs before that,
  // so the control's own size is the one that is already right.
  w = canGraph_ ? width() : 0;
  h = canGraph_ ? height() : 0;
}

bool Graph2D::CreatePicture(std::int64_t w, std::int64_t h) {
  // Beyond this the page model asks for more memory than a picture may hold.
  if (w > 32767 || h > 32767 || w * h > 256LL * 1024 * 1024) return false;
  OffscreenPicture = QImage(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
  if (OffscreenPicture.isNull()) return false;
  OffscreenPicture.fill(Qt::white);
  shownStale_ = true;
  return true;
}

bool Graph2D::BackgroundImageSize(double& w, double& h) const {
  if (BackgroundImage.isNull()) return false;
  w = BackgroundImage.width();
  h = BackgroundImage.height();
  return true;
}

void Graph2D::ShowMessage(const std::string& text) { Dialogs::instance().MsgBox(QString::fromStdString(text), this); }

void Graph2D::ScrollBarsChanged() {
  if (!scrH_ || !scrV_) return;
  const GraphScrollBar* from[2] = {&ScrHBar, &ScrVBar};
  QScrollBar* to[2] = {scrH_, scrV_};
  for (int i = 0; i < 2; ++i) {
    // Programmatic moves must not pan again through the value-changed handler.
    const QSignalBlocker block(to[i]);
    to[i]->setRange(static_cast<int>(from[i]->Minimum), static_cast<int>(from[i]->Maximum));
    to[i]->setSingleStep(static_cast<int>(from[i]->LineStep));
    to[i]->setPageStep(static_cast<int>(from[i]->PageStep));
    to[i]->setValue(static_cast<int>(std::clamp(from[i]->Value, from[i]->Minimum, from[i]->Maximum)));
    to[i]->setVisible(from[i]->Visible);
  }
}

void Graph2D::RequestRepaint() {
  if (canGraph_) canGraph_->update();
}

// ---------------------------------------------------------------- handlers

bool Graph2D::CanGraph_MouseDown(int x, int y) {
  if (canGraph_ && !canGraph_->hasFocus()) canGraph_->setFocus(Qt::MouseFocusReason);
  return Pick(x, y, canGraph_->width(), canGraph_->height());
}

void Graph2D::CanGraph_GotFocus() { GraphHasFocus = true; }
void Graph2D::CanGraph_LostFocus() { GraphHasFocus = false; }
void Graph2D::Event_GotFocus() { GraphHasFocus = true; }
void Graph2D::Event_LostFocus() { GraphHasFocus = false; }
void Graph2D::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  Event_GotFocus();
}
void Graph2D::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  if (e->reason() != Qt::PopupFocusReason) Event_LostFocus();
}

void Graph2D::CanGraph_Paint(QPainter& g) {
  const int w = canGraph_->width(), h = canGraph_->height();
  if (NeedsRedrawing) {
    DrawGraph(g, w, h);
    if (!NeedsRedrawing) return;
  }
  // Unlike a canvas that keeps its pixels, a widget paints everything each
  // time: show the picture last composed.
  if (GraphNotEmpty && !OffscreenPicture.isNull()) CopyPicture(g, w, h);
}

void Graph2D::CanGraph_MouseUp(int, int) { PickReleased(); }

bool Graph2D::CanGraph_KeyDown(const QString&) { return false; }

void Graph2D::CanGraph_KeyUp(const QString& key, bool controlHeld) { KeyUp(key.toStdString(), controlHeld); }

void Graph2D::ScrV_ValueChanged() { ScrVValueChanged(scrV_->value()); }
void Graph2D::ScrH_ValueChanged() { ScrHValueChanged(scrH_->value()); }

void Graph2D::Event_EnableMenuItems(QAction* fileSaveGraph, QAction* filePageSetup, QAction* filePrint) {
  if (!GraphHasFocus) return;
  if (fileSaveGraph) {
    fileSaveGraph->setText(QStringLiteral("Save Graph..."));
    fileSaveGraph->setEnabled(true);
  }
  if (filePrint) {
    filePrint->setText(QStringLiteral("Print Graph..."));
    filePrint->setEnabled(true);
  }
  if (filePageSetup) filePageSetup->setEnabled(true);
}

// ---------------------------------------------------------------- drawing

bool Graph2D::Recompose() {
  if (OffscreenPicture.isNull() || !NeedsRedrawing) return false;
  // On screen the page is shown shrunk to the canvas; its texts are composed
  // large enough to read at that scale. Paper and picture files get the sizes
  // the graph was given.
  // A picture shown enlarged needs it too: its texts may be given smaller
  // than the screen shows legibly. Whole pixels up, as the font is made.
  MinTextPixels = 0;
  const bool onScreen = !printing && !savingPicture && canGraph_;
  double scaleX = 1, scaleY = 1;
  if (onScreen) {
    const double shownW = canGraph_->width() - kScrollBarStrip, shownH = canGraph_->height() - kScrollBarStrip;
    scaleX = shownW / OffscreenPicture.width();
    scaleY = shownH / OffscreenPicture.height();
    const double scale = std::min(scaleX, scaleY);
    if (scale > 0) MinTextPixels = std::ceil(kLegiblePixels / scale);
  }
  std::vector<PainterSink::DrawnText> drawn;
  shownStale_ = true;
  {
    QPainter p(&OffscreenPicture);
    PainterSink sink(p, &BackgroundImage, &OffscreenPicture);
    sink.drawnTexts = &drawn;
    Compose(sink);
  }
  ComposedTexts.clear();
  for (const PainterSink::DrawnText& t : drawn) ComposedTexts.push_back({t.text, t.box, t.pixelSize});
  if (onScreen) {
    ShownTexts.clear();
    for (const PainterSink::DrawnText& t : drawn)
      ShownTexts.push_back({t.text,
                            QRectF(t.box.x() * scaleX, t.box.y() * scaleY, t.box.width() * scaleX,
                                   t.box.height() * scaleY),
                            t.pixelSize * std::min(scaleX, scaleY)});
  }
  GraphNotEmpty = true;
  return true;
}

void Graph2D::DrawGraph(QPainter& g, int gWidth, int gHeight) {
  if (!Recompose()) return;
  CopyPicture(g, gWidth, gHeight);
  NeedsRedrawing = false;
}

void Graph2D::CopyPicture(QPainter& g, int gWidth, int gHeight) {
  const double pW = OffscreenPicture.width(), pH = OffscreenPicture.height();
  g.save();
  g.setRenderHint(QPainter::SmoothPixmapTransform, true);
  if (printing) {
    // The whole page width from the top-left corner; a picture too tall for
    // that is fitted to the page height instead, keeping its proportions.
    double w = gWidth, h = std::trunc(gWidth * pH / pW);
    if (gHeight > 0 && h > gHeight) {
      h = gHeight;
      w = std::trunc(gHeight * pW / pH);
    }
    g.drawImage(QRectF(0, 0, w, h), OffscreenPicture);
    g.restore();
    return;
  }
  const QSize target(gWidth - kScrollBarStrip, gHeight - kScrollBarStrip);
  if (target.width() > 0 && target.height() > 0) {
    if (shownStale_ || shown_.size() != target) {
      // Sampled down to twice the canvas first (every stroke of a text
      // composed for the screen is wider than the sampling step), then
      // averaged: the weight of thin strokes at a fraction of the cost.
      const QImage& from = OffscreenPicture.width() > 4 * target.width() && OffscreenPicture.height() > 4 * target.height()
                               ? OffscreenPicture.scaled(target * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                               : OffscreenPicture;
      shown_ = from.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      shownStale_ = false;
    }
    g.drawImage(QPointF(0, 0), shown_);
  }
  const int H = height();
  QFont badge;
  badge.setPointSizeF(9);
  g.setFont(badge);
  g.setPen(QColor(160, 160, 160));
  g.drawText(QPointF(3, H - 17), QStringLiteral("x") + QString::fromStdString(FormatNumber(MagV, "#0.00")));
  if (DisplayLabel) {
    const QString text = QString::fromStdString(LabelText);
    const double w = CalculateStringLength(text, 10, QStringLiteral("System"), false, false);
    g.fillRect(QRectF(LabelX - w / 2 - 2, H - LabelY - 34, w + 4, 14), Qt::white);
    QFont f;
    f.setPointSizeF(10);
    g.setFont(f);
    g.setPen(Qt::black);
    g.drawText(QPointF(LabelX - w / 2, H - LabelY - 23), text);
  }
  g.restore();
}

const QFontMetricsF& Graph2D::Metrics(const std::string& font, double sizePx, bool bold) const {
  // A composition measures a few fonts many times over.
  const QFont f = PainterSink::MakeFont(font, sizePx, bold);
  const auto key = std::make_tuple(font, f.pixelSize(), bold);
  auto it = metrics_.find(key);
  if (it == metrics_.end()) it = metrics_.emplace(key, QFontMetricsF(f)).first;
  return it->second;
}

double Graph2D::TextWidth(const std::string& text, const std::string& font, double sizePx, bool bold) const {
  return Metrics(font, sizePx, bold).horizontalAdvance(QString::fromStdString(text));
}

double Graph2D::TextHeight(const std::string& font, double sizePx, bool bold) const {
  const QFontMetricsF& fm = Metrics(font, sizePx, bold);
  return fm.ascent() + fm.descent();
}

double Graph2D::CalculateStringLength(const QString& text, double size, const QString& font, bool bold,
                                      bool italic) const {
  QFont f;
  if (!font.isEmpty() && font != QLatin1String("System")) f.setFamily(font);
  if (size > 0) f.setPointSizeF(size);
  f.setBold(bold);
  f.setItalic(italic);
  return QFontMetricsF(f).horizontalAdvance(text);
}

// ---------------------------------------------------------------- printing and saving

std::string* Graph2D::PrintSettingsForThisGraph() {
  if (FrontPrintSettings)
    if (std::string* s = FrontPrintSettings()) return s;
  if (OwnPrintSettings) return OwnPrintSettings;
  QWidget* top = window();
  auto& store = PageSetupStore();
  if (store.find(top) == store.end())
    connect(top, &QObject::destroyed, [top] { PageSetupStore().erase(top); });
  return &store[top];
}

void Graph2D::PrintGraph() {
  std::string* settings = PrintSettingsForThisGraph();
  QPrinter printer(QPrinter::HighResolution);
  if (settings->empty()) {
    if (!GraphPrintDialogs::instance().PageSetup(printer, this)) return;
    *settings = SerializePageSetup(printer.pageLayout(), printer.printerName());
  } else {
    QPageLayout layout;
    QString name;
    if (ParsePageSetup(*settings, layout, name)) {
      if (!name.isEmpty()) printer.setPrinterName(name);
      printer.setPageLayout(layout);
    }
  }
  if (printer.resolution() > 360) printer.setResolution(360);
  if (!GraphPrintDialogs::instance().Print(printer, this)) return;
  QPainter page;
  if (!page.begin(&printer)) {
    ShowMessage("The graph could not be printed: the printer could not be started.");
    return;
  }
  struct PrintingFlag {
    bool& f;
    ~PrintingFlag() { f = false; }
  } flag{printing};
  printing = true;
  NeedsRedrawing = true;
  DrawGraph(page, page.device()->width(), page.device()->height());
  page.end();
  // The screen gets its own composition back.
  NeedsRedrawing = true;
  RequestRepaint();
}

void Graph2D::SaveGraph() {
  FileRequest request;
  request.title = QStringLiteral("Save Graph");
  request.filter = PictureSaveFilter();
  // The one group's name; a group without one (a collection's chromaticity
  // graph) would propose a file with no name: the window's own name is
  // proposed instead. The format comes from the name's extension, so the
  // proposed name carries one: accepted as it stands, it saves.
  QString name = DataGroups.size() == 1 ? QString::fromStdString(DataGroups[0].Name) : QString();
  if (name.trimmed().isEmpty() && DataGroups.size() == 1) name = AppWindows::DocumentName(window());
  if (name.trimmed().isEmpty()) name = QStringLiteral("Untitled Graph");
  request.name = name + QStringLiteral(".png");
  request.parent = this;
  const QString path = Dialogs::instance().SaveFile(request);
  if (path.isEmpty()) return;
  SaveGraphTo(path);
}

QString Graph2D::SaveGraphTo(const QString& path) {
  QString message;
  const PictureFormat format = PictureFormatForName(path);
  if (format == PictureFormat::None) {
    message = NoPictureFormatMessage(path);
  } else if (!CanWritePictureFormat(format)) {
    message = QStringLiteral("Unsupported format on this platform. Choose a different format.");
  } else if (OffscreenPicture.isNull()) {
    message = QStringLiteral("The graph was not saved: it has not been drawn yet.");
  } else {
    NeedsRedrawing = true;
    savingPicture = true;
    Recompose();
    savingPicture = false;
    const Platform::SaveFailure error =
        WritePicture(OffscreenPicture, path, format, static_cast<int>(SpecModule::TruncToInt64(PageResolution)));
    NeedsRedrawing = true;  // the screen gets its own composition back
    RequestRepaint();
    if (!error.reason.isEmpty())
      message = Platform::SaveFailedMessage(QStringLiteral("The graph could not be saved."),
                                            Platform::WriteFailed(path, error));
  }
  if (!message.isEmpty()) Dialogs::instance().MsgBox(message, this);
  return message;
}
