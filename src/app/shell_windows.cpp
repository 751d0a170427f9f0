#include "app/shell_windows.h"

#include "platform/install_paths.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <QScrollBar>
#include <QScroller>
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGestureRecognizer>
#include <QGuiApplication>
#include <QPdfDocument>
#include <QPdfPageRenderer>
#include <QPdfSelection>
#include <QPdfView>
#include <QMenuBar>
#include <QClipboard>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWindow>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/app_rules.h"
#include "app/collection_link.h"
#include "app/file_types.h"
#include "app/menu_bar.h"
#include "app/window_links.h"
#include "instruments/measurement_windows.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/form_fit.h"
#include "platform/ticks.h"

void ShowAndRaise(QWidget* w) {
  if (!w) return;
  w->show();
  w->raise();
  w->activateWindow();
  AppWindows::BringToFront(w);
}

QWidget* ShowMeasuringWindow(bool chart, std::int64_t spectrumType) {
  QWidget* w = chart ? WindowLinks::WinMeasChart(spectrumType) : WindowLinks::WinMeasSpec(spectrumType);
  if (!w) return nullptr;
  const QPoint at = chart ? QPoint(static_cast<int>(App::WMeasChartLeft), static_cast<int>(App::WMeasChartTop))
                          : QPoint(static_cast<int>(App::WMeasSpecLeft), static_cast<int>(App::WMeasSpecTop));
  FormFit::MoveInside(w, at);
  MeasurementWindows::Connected(w);
  ShowAndRaise(w);
  return w;
}

void ShowInstrumentToConnect(QWidget* instrument) {
  if (!instrument) return;
  FormFit::MoveInside(instrument,
                      QPoint(static_cast<int>(App::WInstrumentLeft), static_cast<int>(App::WInstrumentTop)));
  ShowAndRaise(instrument);
}

namespace {
QPointer<WinAbout> gAbout;
QPointer<WinHelp> gHelp;
QPointer<WinProgress> gProgress;
QPointer<WinStart> gStart;

// The manual reads like any other document: Home and End, alone or with
// Ctrl, go to its beginning and its end. The viewer scrolls only by line and
// page by itself.
class ManualView : public QPdfView {
 public:
  using QPdfView::QPdfView;
  // Qt 6.4's viewer lets two things go when it is destroyed without freeing
  // them: its page renderer's thread (quit and waited for, never deleted) and
  // the recognizer of its flick gesture (its scroller gives the gesture up
  // only after the viewer's gestures are gone, and the gesture manager then
  // forgets the recognizer without deleting it). Every manual window left
  // both behind. A renderer put back on the main thread deletes its thread;
  // a recognizer given up while the viewer still has its gestures is kept by
  // the gesture manager, which deletes it when the program ends.
  ~ManualView() override {
    for (QPdfPageRenderer* renderer : findChildren<QPdfPageRenderer*>(Qt::FindDirectChildrenOnly))
      renderer->setRenderMode(QPdfPageRenderer::RenderMode::SingleThreaded);
    if (const Qt::GestureType flick = QScroller::grabbedGesture(this); flick != Qt::GestureType(0))
      QGestureRecognizer::unregisterRecognizer(flick);
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool plainOrCtrl = mods == Qt::NoModifier || mods == Qt::ControlModifier;
    if (plainOrCtrl && (e->key() == Qt::Key_Home || e->key() == Qt::Key_End)) {
      QScrollBar* bar = verticalScrollBar();
      bar->setValue(e->key() == Qt::Key_Home ? bar->minimum() : bar->maximum());
      e->accept();
      return;
    }
    QPdfView::keyPressEvent(e);
  }
};

void WhiteBackground(QWidget* w) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, Qt::white);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry, int points,
                  Qt::Alignment align, bool bold = false) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(geometry);
  QFont f = l->font();
  f.setPointSize(points);
  f.setBold(bold);
  l->setFont(f);
  l->setAlignment(align | Qt::AlignVCenter);
  return l;
}
}  // namespace

// ---- About ----

WinAbout* WinAbout::Instance() {
  if (!gAbout) gAbout = new WinAbout;
  return gAbout;
}
WinAbout* WinAbout::Existing() { return gAbout; }

WinAbout::WinAbout()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint) {
  setObjectName(QStringLiteral("WinAbout"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString());
  setFixedSize(400, 240);
  WhiteBackground(this);
  StaticText1 = MakeLabel(this, QStringLiteral("StaticText1"), QStringLiteral("Quorvel™ 5"), {20, 14, 360, 33}, 24,
                          Qt::AlignHCenter, true);
  TxtVersion = MakeLabel(this, QStringLiteral("TxtVersion"), QStringLiteral("Version 5.0.33"), {20, 60, 360, 20}, 11,
                         Qt::AlignHCenter);
  StaticText4 = MakeLabel(this, QStringLiteral("StaticText4"), QStringLiteral("Acquire, store and analyze color spectra."),
                          {20, 140, 360, 20}, 14, Qt::AlignHCenter);
}

void WinAbout::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

// ---- Help ----

WinHelp* WinHelp::Instance() {
  if (!gHelp) {
    gHelp = new WinHelp;
    gHelp->Event_Open();
  }
  return gHelp;
}
WinHelp* WinHelp::Existing() { return gHelp; }

QString WinHelp::ManualPath() {
  const QString name = QStringLiteral("Quorvel 5 Manual.pdf");
  const QStringList folders = InstallPaths::SearchFolders(InstallPaths::DataFolder());
  for (const QString& folder : folders)
    if (QFileInfo::exists(QDir(folder).filePath(name))) return QDir(folder).filePath(name);
  return QDir(folders.front()).filePath(name);
}

WinHelp::WinHelp() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("WinHelp"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Quorvel Manual"));
  setMinimumSize(64, 64);
  WhiteBackground(this);
  document_ = new QPdfDocument(this);
  HTMLViewer1 = new ManualView(this);
  HTMLViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
  HTMLViewer1->setPageMode(QPdfView::PageMode::MultiPage);
  // A page wider than the window would cut every line: the page follows the
  // window's width, as a browser shows a PDF.
  HTMLViewer1->setZoomMode(QPdfView::ZoomMode::FitToWidth);
  HTMLViewer1->setDocument(document_);
  TxtMissing = new QLabel(this);
  TxtMissing->setObjectName(QStringLiteral("TxtMissing"));
  TxtMissing->setAlignment(Qt::AlignCenter);
  TxtMissing->setWordWrap(true);
  TxtMissing->hide();
  // The shared menu bar sits above the viewer, so Edit > Copy and Select All
  // reach it from this window too.
  MenuBar1().AttachTo(this);
  resize(500, 300);
  HTMLViewer1->setGeometry(ViewerRect());
}

QRect WinHelp::ViewerRect() const {
  // The viewer keeps its margins: 20 left, right and below, 14 under the menu bar.
  const QMenuBar* bar = findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
  const int top = (bar ? bar->height() : 0) + 14;
  return QRect(20, top, qMax(0, width() - 40), qMax(0, height() - top - 20));
}

void WinHelp::Event_Open() { LoadManual(ManualPath()); }

void WinHelp::LoadManual(const QString& path) {
  allSelected_ = false;
  document_->close();
  if (QFileInfo::exists(path) && document_->load(path) == QPdfDocument::Error::None) {
    TxtMissing->hide();
    return;
  }
  TxtMissing->setText(QStringLiteral("The manual \"Quorvel 5 Manual.pdf\" is not in the program's folder."));
  TxtMissing->setGeometry(HTMLViewer1->geometry());
  TxtMissing->show();
  TxtMissing->raise();
}

void WinHelp::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (auto* bar = findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
    bar->setGeometry(0, 0, width(), bar->sizeHint().height());
  const QRect r = ViewerRect();
  HTMLViewer1->setGeometry(r);
  TxtMissing->setGeometry(r);
}

bool WinHelp::HandlesMenuItem(const QString& item) const {
  return item == QLatin1String("EditCopy") || item == QLatin1String("EditSelectAll");
}

void WinHelp::EnableMenuItems() {
  if (QAction* copy = MenuBar1().Item(QStringLiteral("EditCopy"))) copy->setEnabled(allSelected_);
}

bool WinHelp::HandleMenuCommand(const QString& item) {
  if (item == QLatin1String("EditSelectAll")) {
    allSelected_ = true;
    return true;
  }
  if (item == QLatin1String("EditCopy")) {
    if (allSelected_) QGuiApplication::clipboard()->setText(SelectedText());
    return true;
  }
  return false;
}

QString WinHelp::SelectedText() const {
  if (!allSelected_) return QString();
  if (!TxtMissing->isHidden() || document_->status() != QPdfDocument::Status::Ready) return TxtMissing->text();
  QStringList pages;
  for (int p = 0; p < document_->pageCount(); ++p) pages << document_->getAllText(p).text();
  return pages.join(QLatin1Char('\n'));
}

// ---- Progress ----

namespace {

// The form's places: the message's line and the bar below it, 20 pixels from
// the window's sides and bottom.
constexpr int kProgressMargin = 20, kMessageTop = 14, kMessageWidth = 250, kMessageLine = 20;
constexpr int kBarGap = 10, kBarHeight = 12;

// The progress window's message, laid out to its width in its font: broken at
// blanks, and inside a word only where the word alone is wider than the line,
// so no text runs past the window's margin. It wraps, so the fitting of
// forms' captions leaves its font alone: every message keeps the window's.
class MessageLabel final : public QLabel {
 public:
  explicit MessageLabel(QWidget* parent) : QLabel(parent) { setWordWrap(true); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return Lay(width, nullptr, 0); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect r = contentsRect();
    // Centred on its height, as a one-line label draws its text.
    Lay(r.width(), &painter, r.top() + std::max(0, (r.height() - Lay(r.width(), nullptr, 0)) / 2));
  }

 private:
  // The height of the text's lines at `width`; drawn from `top` when a
  // painter is given.
  int Lay(int width, QPainter* painter, int top) const {
    QString t = text();
    t.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(t, font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      line.setPosition({0, y});
      y += line.height();
    }
    layout.endLayout();
    if (painter) layout.draw(painter, QPointF(contentsRect().left(), top));
    return static_cast<int>(std::ceil(y));
  }
};

// Notes that the window system exposed a window while it lives.
struct ExposeWatch final : QObject {
  explicit ExposeWatch(QWindow* window) : window_(window) {
    if (window_) window_->installEventFilter(this);
  }
  ~ExposeWatch() override {
    if (window_) window_->removeEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == window_ && e->type() == QEvent::Expose) seen = true;
    return false;
  }
  bool seen = false;

 private:
  QPointer<QWindow> window_;
};

}  // namespace

WinProgress* WinProgress::Instance() {
  if (!gProgress) gProgress = new WinProgress;
  return gProgress;
}
WinProgress* WinProgress::Existing() { return gProgress; }

WinProgress::WinProgress()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowMinimizeButtonHint) {
  setObjectName(QStringLiteral("WinProgress"));
  setAttribute(Qt::WA_DeleteOnClose);
  SetFrameKind(this, FrameKind::Floating);
  // A global floating window: above every window, other programs' too,
  // whichever program is in use.
  HoldAboveAll(this, true);
  setWindowTitle(QStringLiteral("Progress"));
  WhiteBackground(this);
  // The window's one font, its messages' whatever their length.
  QFont f = font();
  f.setPointSize(11);
  setFont(f);
  TxtMessage = new MessageLabel(this);
  TxtMessage->setObjectName(QStringLiteral("TxtMessage"));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  SetMessage(QStringLiteral("Message"));
}

void WinProgress::closeEvent(QCloseEvent* e) {
  // The window system's close is the user's (its close box); the program's
  // own close() is not spontaneous.
  if (e->spontaneous() && isVisible()) {
    e->ignore();
    return;
  }
  QWidget::closeEvent(e);
}

void WinProgress::SetMessage(const QString& message) {
  TxtMessage->setText(message);
  laidOut_ = message;
  const int lines = std::max(kMessageLine, TxtMessage->heightForWidth(kMessageWidth));
  const QRect label(kProgressMargin, kMessageTop, kMessageWidth, lines);
  // A message of as many lines as the last moves nothing: the common case
  // of a caption that counts its way through the work.
  if (TxtMessage->geometry() == label && minimumSize() == maximumSize() &&
      height() == kMessageTop + lines + kBarGap + kBarHeight + kProgressMargin)
    return;
  moved_ = true;
  TxtMessage->setGeometry(label);
  ProgressBar1->setGeometry(kProgressMargin, kMessageTop + lines + kBarGap, kMessageWidth, kBarHeight);
  const int before = height();
  QWindow* handle = windowHandle();
  const bool grows = isVisible() && handle && kMessageTop + lines + kBarGap + kBarHeight + kProgressMargin > before;
  ExposeWatch exposed(grows ? handle : nullptr);
  setFixedSize(kProgressMargin + kMessageWidth + kProgressMargin,
               kMessageTop + lines + kBarGap + kBarHeight + kProgressMargin);
  // A window on the screen that grows shows its new part only once the
  // window system has carried the change out (a window manager's work) and
  // exposed it: drawn before, the part below the old height is lost, and the
  // work goes on without returning to the event loop.
  if (grows) WaitForWindowSystem([&exposed] { return exposed.seen; });
}

void WinProgress::Message(const QString& message) { Instance()->SetMessage(message); }

void WinProgress::Begin(std::int64_t steps, const QString& message) {
  WinProgress* w = Instance();
  w->ProgressBar1->setRange(0, static_cast<int>(std::clamp<std::int64_t>(steps, 0, INT32_MAX)));
  w->ProgressBar1->setValue(0);
  w->SetMessage(message);
  w->ShowDrawn();
}

void WinProgress::ShowDrawn() {
  show();
  raise();
  // A window is drawn on the screen only once the window system shows
  // (exposes) it, which it says through an event: without waiting for it
  // the window stays an empty frame for the whole operation. The window
  // system may call the window exposed before that event has reached the
  // widget, which paints nothing until it has (a second showing often
  // finds it so). Input waits, as it would for the operation itself.
  QWindow* handle = windowHandle();
  WaitForWindowSystem([this, handle] { return handle && handle->isExposed() && testAttribute(Qt::WA_Mapped); });
  repaint();
  drawnMessage_ = TxtMessage->text();
  moved_ = false;
}

void WinProgress::WaitForWindowSystem(const std::function<bool()>& done) {
  for (int pass = 0; pass < kShowPasses && !isMinimized() && !done(); ++pass) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (done()) break;
    Platform::PauseForTick();
  }
}

void WinProgress::Step(std::int64_t done) {
  WinProgress* w = Instance();
  // The bar redraws itself at once whenever the value changes its length.
  w->ProgressBar1->setValue(static_cast<int>(std::clamp<std::int64_t>(done, 0, w->ProgressBar1->maximum())));
  if (w->TxtMessage->text() != w->drawnMessage_) {
    // Laid out as Message lays it out, however the caller set it; the whole
    // window is drawn only when a message of another number of lines moved
    // the bar, otherwise the message alone.
    if (w->TxtMessage->text() != w->laidOut_) w->SetMessage(w->TxtMessage->text());
    w->drawnMessage_ = w->TxtMessage->text();
    if (std::exchange(w->moved_, false)) w->repaint();
    else w->TxtMessage->repaint();
  }
}

void WinProgress::End() {
  if (!gProgress) return;
  gProgress->hide();
  gProgress->SetMessage(QString());
}

Platform::FeltProgress::Hooks WinProgress::FeltHooks(const QString& message) {
  return {[] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); },
          [message, shown = false](std::int64_t perMille) mutable {
            if (!shown) Begin(1000, message);
            shown = true;
            Step(perMille);
          },
          [] { End(); }};
}

// ---- Start ----

WinStart* WinStart::Instance() {
  // A closed start window is deleted once control returns to the event loop:
  // showing it again would show a window about to go.
  if (!gStart || gStart->closed_) {
    gStart = new WinStart;
    gStart->Event_Open();
  }
  return gStart;
}
WinStart* WinStart::Existing() { return gStart; }

void WinStart::ShowIfNoOtherWindow(const QWidget* leaving) {
  // A floating window (the PR-655 import window) does not keep the program
  // running: with it alone on screen the program would end.
  for (const QWidget* w : AppWindows::WindowList())
    if (w != leaving && w->isVisible() && w->testAttribute(Qt::WA_QuitOnClose)) return;
  ShowAndRaise(Instance());
}

WinStart::WinStart() : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("WinStart"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Quorvel™ 5"));
  // The controls sit on a 260 × 280 body under the shared menu bar.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* body = new QWidget(this);
  body->setFixedSize(260, 280);
  layout->addWidget(body);
  MenuBar1().AttachTo(this);
  auto button = [body](const char* name, const char* caption, QRect g) {
    auto* b = new QPushButton(QString::fromUtf8(caption), body);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(g);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
  };
  BvlOpenExisting = button("BvlOpenExisting", "Open an Existing Collection...", {20, 20, 220, 22});
  BvlMeasSpecimens = button("BvlMeasSpecimens", "Measure Specimens", {20, 80, 220, 22});
  BvlMeasChart = button("BvlMeasChart", "Measure Chart", {20, 140, 220, 22});
  BvlOpenRecent = button("BvlOpenRecent", "Open Recent", {20, 166, 220, 22});
  BvlOpenRecent->setEnabled(false);
  BvlOpenRecent->hide();
  BtnCancel = button("BtnCancel", "Cancel", {90, 240, 80, 20});
  setTabOrder(BtnCancel, BvlOpenExisting);
  setTabOrder(BvlOpenExisting, BvlOpenRecent);
  setTabOrder(BvlOpenRecent, BvlMeasSpecimens);
  setTabOrder(BvlMeasSpecimens, BvlMeasChart);
  layout->activate();
  setFixedSize(sizeHint());
  connect(BvlOpenExisting, &QPushButton::clicked, this, &WinStart::BvlOpenExisting_Action);
  connect(BvlMeasSpecimens, &QPushButton::clicked, this, &WinStart::BvlMeasSpecimens_Action);
  connect(BvlMeasChart, &QPushButton::clicked, this, &WinStart::BvlMeasChart_Action);
  connect(BtnCancel, &QPushButton::clicked, this, &WinStart::BtnCancel_Action);
}

void WinStart::Event_Open() {
  const QRect area = FormFit::AvailableArea(this);
  move(FormFit::CentredPosition(area, size(), area));
}

void WinStart::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  closed_ = event->isAccepted();
}

void WinStart::BvlOpenExisting_Action() {
  FileRequest request;
  request.title = QStringLiteral("Open");
  request.filter = FileTypes::DialogFilter(QStringLiteral("Quorvel 5;Quorvel 3;Quorvel 2;Quorvel 1"));
  request.parent = this;
  const QString path = Dialogs::instance().OpenFile(request);
  if (path.isEmpty()) return;
  try {
    const QString title = AppRules::RemoveExtension(QFileInfo(path).fileName());
    if (AppRules::TitleInUse(title, AppWindows::OpenTitles())) {
      Dialogs::instance().MsgBox(QStringLiteral("This spectral file is already open."));
      return;
    }
    WinCollection* w = AppWindows::RegisterNewCollectionWindow(title);
    if (!w) return;
    CollectionLink::SetFile(w, path);
    CollectionLink::SetListModified(w, false);
    CollectionLink::SetEnableSave(w, false);
    CollectionLink::SetEnableSaveAs(w, false);
    CollectionLink::OpenCollection(w);
  } catch (const NilObjectException&) {
    Dialogs::instance().MsgBox(QStringLiteral("The spectral file does not exist"));
  }
}

void WinStart::BeginMeasuring(bool chart) {
  WinCollection* w = AppWindows::RegisterNewCollectionWindow(AppRules::UntitledTitle(App::mWinID));
  if (w) {
    CollectionLink::SetListModified(w, false);
    CollectionLink::SetEnableSave(w, false);
  }
  QWidget* instrument = WindowLinks::WinInstrument();
  ShowAndRaise(instrument);
  // The instrument window is already set up for the other kind: one message says so.
  if (chart ? App::MeasSpecSelected : App::MeasChartSelected) {
    Dialogs::instance().MsgBox(AppRules::OtherMeasurementWaitingMessage(chart), instrument);
    return;
  }
  if (App::InstrumentConnected) {
    ShowMeasuringWindow(chart, App::SpectrumType);
    return;
  }
  (chart ? App::MeasChartSelected : App::MeasSpecSelected) = true;
  ShowInstrumentToConnect(instrument);
}

void WinStart::BvlMeasSpecimens_Action() { BeginMeasuring(false); }
void WinStart::BvlMeasChart_Action() { BeginMeasuring(true); }
void WinStart::BtnCancel_Action() { close(); }
