#include "instruments/win_instrument.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/menu_bar.h"
#include "instruments/coloreye_xth.h"
#include "instruments/exact_module.h"
#include "instruments/fd7_module.h"
#include "instruments/i1pro.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/instrument_errors.h"
#include "instruments/instrument_session.h"
#include "instruments/measurement_windows.h"
#include "instruments/port_popup.h"
#include "instruments/pr655.h"
#include "instruments/serial_transport.h"
#include "instruments/spectrolino.h"
#include "instruments/tick_clock.h"
#include "platform/event_loop.h"

QPointer<WinInstrument> WinInstrument::instance_;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

std::vector<std::string> Values(const std::string& list) {
  std::vector<std::string> v;
  if (list.empty()) return v;
  std::size_t start = 0;
  while (true) {
    const std::size_t p = list.find(',', start);
    v.push_back(list.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) return v;
    start = p + 1;
  }
}

void SetColour(QLabel* l, int r, int g, int b) {
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, QColor(r, g, b));
  l->setPalette(p);
}

void SetBold(QWidget* w, bool bold) {
  QFont f = w->font();
  f.setBold(bold);
  w->setFont(f);
}

bool Shown(const QWidget* w) { return !w->isHidden(); }

// Measurement windows, in the order the disconnection closes them.
const char* const kDisconnectOrder[] = {"WinMeasSpecRefl",     "WinMeasSpecEmisMon", "WinMeasSpecEmis",
                                        "WinMeasSpecTrans",    "WinMeasChartEmisMon", "WinMeasChartRefl",
                                        "WinMeasChartTrans"};
// The specimen type code (App::SpectrumType) each of them measures.
int TypeCodeOfWindow(const std::string& window) {
  if (window == "WinMeasSpecEmis") return 0;
  if (window == "WinMeasSpecEmisMon" || window == "WinMeasChartEmisMon") return 1;
  if (window == "WinMeasSpecRefl" || window == "WinMeasChartRefl") return 3;
  if (window == "WinMeasSpecTrans" || window == "WinMeasChartTrans") return 4;
  return -1;
}
// The specimen type code of a type text of the type choice; none for any other text.
std::optional<int> TypeCodeOfText(const std::string& type) {
  if (type == "Emissive-Monitor") return 1;
  if (type == "Emissive-Light" || type == "Emissive-Flash") return 0;
  if (type == "Reflective") return 3;
  if (type == "Transmissive") return 4;
  return std::nullopt;
}
// Closes the measuring windows `close` is given, in the disconnection's
// order. They close because of what becomes of the instrument, not because
// the user is done with what they came to measure: the request this window
// serves (specimens or a chart) stays, and the next calibration opens its
// window again. The monitor chart window forgets a chart request when it
// closes.
void CloseMeasuringWindows(const std::function<void(const char* window)>& close) {
  const bool specimens = App::MeasSpecSelected, chart = App::MeasChartSelected;
  for (const char* w : kDisconnectOrder) close(w);
  App::MeasSpecSelected = specimens;
  App::MeasChartSelected = chart;
}
// ... and the order the window's closing closes them.
const char* const kCloseOrder[] = {"WinMeasSpecRefl",     "WinMeasSpecEmisMon", "WinMeasSpecEmis",
                                   "WinMeasSpecTrans",    "WinMeasChartEmisMon", "WinMeasChartRefl",
                                   "WinMeasChartTrans"};

std::string WindowTitle(const std::string& name) {
  static const std::map<std::string, std::string> titles = {
      {"WinMeasSpecRefl", "reflective specimen"},   {"WinMeasSpecTrans", "transmissive specimen"},
      {"WinMeasSpecEmis", "light source"},          {"WinMeasSpecEmisMon", "monitor specimen"},
      {"WinMeasChartRefl", "reflective chart"},     {"WinMeasChartTrans", "transmissive chart"},
      {"WinMeasChartEmisMon", "monitor chart"}};
  auto it = titles.find(name);
  return it == titles.end() ? name : it->second;
}

// Said when the instrument is ready and no measuring window opens: how to go
// on with `instrument` for a type measured in charts too (`charts`) or only
// one by one, when a chart was asked for (`chartAsked`) or nothing was.
std::string ReadyMessage(const std::string& instrument, bool charts, bool chartAsked) {
  const std::string ready = "The " + instrument + " is ready to measure. ";
  if (!charts && chartAsked)
    return ready + "Lights are measured one by one, not as a chart: to measure them, close the instrument window, "
                   "then click Measure individual specimens in a collection window.";
  return ready + "To open a measuring window, click Measure individual specimens" +
         (charts ? " or Measure a chart" : "") + " in a collection window.";
}

}  // namespace

WinInstrument* WinInstrument::Instance() {
  if (instance_) return instance_;
  auto* w = new WinInstrument();
  instance_ = w;
  // A measurement window or the memory import that closes the PR's port
  // leaves this form disconnected, where it showed the PR connected; an
  // instrument that went away leaves it ready to connect again.
  MeasurementWindows::SetReleasedHandler([w](bool lost) {
    if (lost) w->ShowLost(App::Instrument);
    else if (w->BtnConnect_->text() == "Disconnect") w->ShowDisconnected(App::Instrument);
  });
  // A reading the instrument refused shows the driver's error where the
  // connection is shown, in red, besides the beep; a good reading puts the
  // connection back.
  InstrumentDialogs::SetDeviceErrorHook([w](const std::string& error) { w->ShowDeviceError(error); });
  w->hold_ = std::make_unique<CallHold>([w] { return w->HeldDuringCalls(); });
  w->show();
  w->Event_Open();
  return w;
}

WinInstrument* WinInstrument::Existing() { return instance_; }

QComboBox* WinInstrument::PopPort() const { return PopPort_; }

WinInstrument::WinInstrument() : QWidget(nullptr, Qt::Window) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Instrument Connection");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  SetFrameKind(this, FrameKind::Document);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(204, 204, 204));
  setPalette(p);
  // The application's menu bar stands above the form, whose controls keep
  // their places in the content area below it.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  MenuBar1().AttachTo(this);
  content_ = new QWidget(this);
  content_->setFixedSize(360, 405);
  column->addWidget(content_);
  const int bar = column->menuBar() ? column->menuBar()->sizeHint().height() : 0;
  setFixedSize(360, 405 + bar);
  BuildForm();
}

WinInstrument::~WinInstrument() {
  if (instance_ == this) {
    instance_ = nullptr;
    MeasurementWindows::SetReleasedHandler({});
    InstrumentDialogs::SetDeviceErrorHook({});
  }
}

void WinInstrument::BuildForm() {
  auto font = [](QWidget* w, int size, bool bold) {
    QFont f = w->font();
    f.setPointSize(size);
    f.setBold(bold);
    w->setFont(f);
  };
  auto group = [&](const char* caption, int x, int y, int w, int h) {
    auto* g = new QGroupBox(caption, content_);
    g->setGeometry(x, y, w, h);
    font(g, 10, true);
    return g;
  };
  // Controls in a group are placed by window coordinates, as the form gives them.
  auto label = [&](QWidget* parent, const char* text, int x, int y, int w, int h, bool right, int size) {
    auto* l = new QLabel(text, parent);
    const QPoint o = parent == content_ ? QPoint() : parent->pos();
    l->setGeometry(x - o.x(), y - o.y(), w, h);
    l->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    font(l, size, false);
    return l;
  };
  auto popup = [&](QWidget* parent, int x, int y, int w, int h, QComboBox* c = nullptr) {
    if (c == nullptr) c = new QComboBox(parent);
    const QPoint o = parent->pos();
    c->setGeometry(x - o.x(), y - o.y(), w, h);
    font(c, 10, false);
    return c;
  };
  auto button = [&](QWidget* parent, const char* caption, int x, int y, int w, int h) {
    auto* b = new QPushButton(caption, parent);
    const QPoint o = parent->pos();
    b->setGeometry(x - o.x(), y - o.y(), w, h);
    b->setAutoDefault(false);
    font(b, 11, false);
    return b;
  };

  GrpConnection_ = group("Connection", 10, 60, 340, 104);
  GrpConnection_->hide();
  TxtPort_ = label(GrpConnection_, "Port:", 20, 82, 100, 18, true, 10);
  TxtPort_->hide();
  BtnConnect_ = button(GrpConnection_, "Connect", 20, 132, 100, 20);
  BtnConnect_->setEnabled(false);
  PopPort_ = new PortPopup(GrpConnection_);
  popup(GrpConnection_, 125, 81, 175, 18, PopPort_);
  PopPort_->hide();
  // The status takes two lines ("Connected to PR-655 SN SIMULATOR-PR-655"):
  // from the separator to the group's bottom edge, centred on Connect.
  TxtConnect_ = label(GrpConnection_, "No instrument connected", 130, 126, 215, 36, false, 10);
  TxtConnect_->setWordWrap(true);
  SetBold(TxtConnect_, true);
  SetColour(TxtConnect_, 224, 0, 0);
  Separator1_ = new QFrame(GrpConnection_);
  Separator1_->setFrameShape(QFrame::HLine);
  Separator1_->setGeometry(20 - 10, 122 - 60, 320, 4);
  TxtBaud_ = label(GrpConnection_, "Baud:", 20, 102, 100, 18, true, 10);
  TxtBaud_->hide();
  PopBaud_ = popup(GrpConnection_, 125, 101, 175, 18);
  for (const char* rate : {"300", "600", "1200", "1800", "2400", "3600", "4800", "7200", "9600", "14400", "19200",
                           "28800", "38400", "57600", "115200", "230400"})
    PopBaud_->addItem(rate);
  PopBaud_->setCurrentIndex(8);
  PopBaud_->hide();

  GrpInstrument_ = group("Instrument", 10, 5, 340, 50);
  PopInstrument_ = popup(GrpInstrument_, 125, 26, 175, 18);
  for (const char* row : {"i1Pro", "eXact", "FD-7", "Spectrolino", "ColorEye XTH", "PR-655", "PR-670"})
    PopInstrument_->addItem(row);
  PopInstrument_->setCurrentIndex(-1);
  StaticText1_ = label(GrpInstrument_, "Spectrometer:", 20, 25, 100, 20, true, 10);

  GrpOptions_ = group("Instrument Options", 10, 169, 340, 150);
  GrpOptions_->hide();
  // A single value reads in the font of the caption beside it.
  TxtGeometry_ = label(GrpOptions_, "", 125, 269, 180, 18, false, 10);
  TxtIlluminant_ = label(GrpOptions_, "", 125, 289, 175, 18, false, 10);
  TxtIlluminantLabel_ = label(GrpOptions_, "Illuminant:", 20, 289, 100, 20, true, 10);
  PopGeometry_ = popup(GrpOptions_, 125, 269, 175, 20);
  StaticText4_ = label(GrpOptions_, "Geometry:", 20, 269, 100, 20, true, 10);
  PopAperture_ = popup(GrpOptions_, 125, 247, 175, 20);
  StaticText5_ = label(GrpOptions_, "Aperture:", 20, 247, 100, 20, true, 10);
  PopFilter_ = popup(GrpOptions_, 125, 225, 175, 20);
  StaticText3_ = label(GrpOptions_, "Filter:", 20, 226, 100, 20, true, 10);
  TxtType_ = label(GrpOptions_, "", 125, 206, 180, 18, false, 10);
  PopType_ = popup(GrpOptions_, 125, 208, 175, 18);
  StaticText2_ = label(GrpOptions_, "Specimen Type:", 20, 206, 100, 20, true, 10);
  TxtFilter_ = label(GrpOptions_, "", 125, 227, 180, 18, false, 10);
  TxtAperture_ = label(GrpOptions_, "", 125, 248, 180, 18, false, 10);
  PopIlluminant_ = popup(GrpOptions_, 125, 288, 175, 20);
  StaticText21_ = label(GrpOptions_, "Serial Number:", 20, 186, 100, 20, true, 10);
  LblInstrSerNum_ = label(GrpOptions_, "", 125, 186, 175, 20, false, 10);
  ResetOptions();

  GrpCalibration_ = group("Calibration", 10, 325, 340, 70);
  GrpCalibration_->hide();
  // The longest prompts take three lines: the group's whole height below its
  // title, and its width beside the button.
  TxtCalibrate_ = label(GrpCalibration_, "", 128, 343, 218, 50, false, 10);
  TxtCalibrate_->setWordWrap(true);
  BtnCalibrate_ = button(GrpCalibration_, "Calibrate", 20, 349, 100, 20);
  BtnCalibrate_->setEnabled(false);

  // Handlers are attached once every control holds its first state.
  connect(BtnConnect_, &QPushButton::clicked, this, [this] { BtnConnect_Action(); });
  connect(BtnCalibrate_, &QPushButton::clicked, this, [this] { BtnCalibrate_Action(); });
  connect(PopPort_, &QComboBox::currentIndexChanged, this, [this] { PopPort_Change(); });
  connect(PopBaud_, &QComboBox::currentIndexChanged, this, [this] { PopBaud_Change(); });
  connect(PopInstrument_, &QComboBox::currentIndexChanged, this, [this] { PopInstrument_Change(); });
  connect(PopGeometry_, &QComboBox::currentIndexChanged, this, [this] { PopGeometry_Change(); });
  connect(PopAperture_, &QComboBox::currentIndexChanged, this, [this] { PopAperture_Change(); });
  connect(PopFilter_, &QComboBox::currentIndexChanged, this, [this] { PopFilter_Change(); });
  connect(PopType_, &QComboBox::currentIndexChanged, this, [this] { PopType_Change(); });
  connect(PopIlluminant_, &QComboBox::currentIndexChanged, this, [this] { PopIlluminant_Change(); });
}

// ---- Opening and closing ------------------------------------------------------

void WinInstrument::Event_Open() {
  {
    QSignalBlocker b(PopInstrument_);
    PopInstrument_->clear();
  }
  std::string problem;
  const std::string names = InstrumentSession::GetDeviceNames(rowDevice_, problem);
  InitInstrument(names);
  PopInstrument_->setCurrentIndex(-1);
  // The ports there are now, none chosen yet.
  PopPort_->Reset();
  // A missing i1Pro library only takes the i1Pro off the list.
  if (!problem.empty()) InstrumentDialogs::Message(problem);
}

void WinInstrument::Event_Close() {
  for (std::int64_t i = 0; i < App::ni1Devices && i < 9; ++i) {
    try {
      I1ProModule::I1CloseDevice(App::i1DeviceList[static_cast<std::size_t>(i)]);
    } catch (const std::exception&) {
      break;  // without the library there is nothing to close
    }
  }
  if (App::InstrumentConnected) {
    for (const char* w : kCloseOrder) MeasurementWindows::CloseIfVisible(w);
    // A release that fails must not keep the window from closing.
    InstrumentSession::ReleaseAnyway(App::Instrument);
  }
  // A serial instrument connected but never calibrated keeps its port; no
  // window shows it any more, so its going away is not said either.
  if (SerialTransport* port = InstrumentSession::Port(App::Instrument)) port->SetLostHandler({});
  App::InstrumentConnected = false;
  App::MeasSpecSelected = false;
  App::MeasChartSelected = false;
}

void WinInstrument::closeEvent(QCloseEvent* event) {
  if (DriverCall::Busy()) {
    // A driver is waiting inside a handler: a wait for the instrument's
    // button ends at once, and the window closes (releasing the instrument)
    // once the call under way has ended and what it read is kept.
    cancelWait_ = true;
    event->ignore();
    WhenCallsHaveEnded(this, "close", [this] { close(); });
    return;
  }
  if (!closing_) {
    closing_ = true;
    Event_Close();
  }
  event->accept();
}

// ---- Option lists ---------------------------------------------------------------

void WinInstrument::InitPair(QComboBox* pop, QLabel* label, const std::string& list, bool hideBothWhenEmpty) {
  const std::vector<std::string> values = Values(list);
  if (values.empty() && hideBothWhenEmpty) {
    label->hide();
    pop->hide();
    return;
  }
  if (values.size() == 1) {
    label->show();
    pop->hide();
    label->setText(Q(list));
    return;
  }
  label->hide();
  pop->show();
  {
    QSignalBlocker b(pop);
    pop->clear();
  }
  for (const std::string& v : values) {
    QSignalBlocker b(pop);
    pop->addItem(Q(v));
  }
  // Selecting the first row runs the popup's change handler, which records it.
  if (pop->count() > 0) {
    if (pop->currentIndex() == 0) {
      QSignalBlocker b(pop);
      pop->setCurrentIndex(-1);
    }
    pop->setCurrentIndex(0);
  }
}

void WinInstrument::InitType(const std::string& list) { InitPair(PopType_, TxtType_, list, false); }
void WinInstrument::InitFilter(const std::string& list) { InitPair(PopFilter_, TxtFilter_, list, false); }
void WinInstrument::InitGeometry(const std::string& list) { InitPair(PopGeometry_, TxtGeometry_, list, false); }
void WinInstrument::InitAperture(const std::string& list) { InitPair(PopAperture_, TxtAperture_, list, false); }
void WinInstrument::InitIlluminant(const std::string& list) { InitPair(PopIlluminant_, TxtIlluminant_, list, true); }

void WinInstrument::InitInstrument(const std::string& list) {
  PopInstrument_->show();
  {
    QSignalBlocker b(PopInstrument_);
    PopInstrument_->clear();
    for (const std::string& v : Values(list)) PopInstrument_->addItem(Q(v));
    PopInstrument_->setCurrentIndex(-1);
  }
  if (PopInstrument_->count() > 0) PopInstrument_->setCurrentIndex(0);
}

std::string WinInstrument::PairValue(QComboBox* pop, QLabel* label) const {
  return Shown(pop) ? S(pop->currentText()) : S(label->text());
}

std::string WinInstrument::InstrumentRowName() const {
  return InstrumentSession::InstrumentName(S(PopInstrument_->currentText()));
}

// ---- Instrument, port, geometry and aperture choices ------------------------------

void WinInstrument::PopInstrument_Change() {
  const std::string name = InstrumentRowName();
  App::Instrument = name;
  const int row = PopInstrument_->currentIndex();
  if (name == "i1Pro" && row >= 0 && row < static_cast<int>(rowDevice_.size()))
    App::i1Device = App::i1DeviceList[static_cast<std::size_t>(rowDevice_[static_cast<std::size_t>(row)])];
  auto ports = [this](bool port, bool baud, bool connect) {
    TxtPort_->setVisible(port);
    PopPort_->setVisible(port);
    TxtBaud_->setVisible(baud);
    PopBaud_->setVisible(baud);
    BtnConnect_->setEnabled(connect);
  };
  if (name == "i1Pro" || name == "FD-7") {
    ports(false, false, true);
  } else if (name == "eXact") {
    ports(false, false, true);
    App::SpectrumType = 3;
  } else if (name == "ColorEye XTH") {
    ports(true, false, true);
    App::SpectrumType = 3;
  } else if (name == "PR-655" || name == "PR-670" || name == "Spectrolino") {
    // A port still chosen from the instrument before is a port picked: the
    // same port chosen again changes nothing, so no port handler would
    // enable Connect.
    ports(true, name == "Spectrolino", PopPort_->currentIndex() >= 0);
  } else if (name.empty()) {
    // No instrument chosen (the window as it opens, or after a
    // disconnection): there is nothing to connect, so neither the connection
    // nor a Connect that would do nothing is offered.
    BtnConnect_->setEnabled(false);
    GrpConnection_->hide();
    return;
  }
  GrpConnection_->show();
}

void WinInstrument::PopPort_Change() {
  if (PopPort_->currentIndex() >= 0) BtnConnect_->setEnabled(true);
}
void WinInstrument::PopBaud_Change() { BtnConnect_->setEnabled(true); }
void WinInstrument::PopGeometry_Change() { App::InstrumentGeometry = S(PopGeometry_->currentText()); }
void WinInstrument::PopAperture_Change() { App::InstrumentAperture = S(PopAperture_->currentText()); }

// ---- Connecting and disconnecting ---------------------------------------------------

void WinInstrument::SetStatus(const std::string& text, int r, int g, int b) {
  SetColour(TxtConnect_, r, g, b);
  TxtConnect_->setText(Q(text));
  deviceError_ = false;
}

void WinInstrument::ShowDeviceError(const std::string& error) {
  if (!error.empty()) {
    SetStatus(error, 224, 0, 0);
    deviceError_ = true;
  } else if (deviceError_ && BtnConnect_->text() == "Disconnect") {
    SetStatus(connectedText_, 0, 160, 0);
  }
}

void WinInstrument::ShowFailure(const std::exception& e) {
  InstrumentDialogs::Message(InstrumentSession::FailureText(e));
}

void WinInstrument::BtnConnect_Action() {
  if (DriverCall::Busy()) {
    // Connect is held for the call. Disconnect ends the FD-7's wait for its
    // button at once; the instrument is released once the call under way has
    // ended, so that a reading returns into its window and is kept.
    cancelWait_ = true;
    if (BtnConnect_->text() == "Disconnect")
      WhenCallsHaveEnded(this, "disconnect", [this] {
        // A close done meanwhile has released the instrument.
        if (!closing_ && BtnConnect_->text() == "Disconnect") BtnConnect_Action();
      });
    return;
  }
  const std::string name = InstrumentRowName();
  if (Shown(PopPort_) && PopPort_->currentText().isEmpty()) {
    InstrumentDialogs::Message("A port must be selected before connecting to the instrument.");
    return;
  }
  if (BtnConnect_->text() != "Connect") {
    try {
      Disconnect(name);
    } catch (const std::exception& e) {
      ShowFailure(e);
    }
    return;
  }
  // A connection may take seconds (the XTH's takes ten): the window says so,
  // and the button takes no click meanwhile.
  QPointer<WinInstrument> self(this);
  BtnConnect_->setEnabled(false);
  SetStatus("Connecting...", 0, 0, 0);
  TxtConnect_->repaint();
  bool failed = false, lost = false;
  MeasurementWindows::Connecting();
  try {
    Connect(name);
  } catch (const std::exception& e) {
    failed = true;
    lost = MeasurementWindows::ReportFailure(e);
    // An instrument that stopped answering part-way is not kept half open.
    if (!lost) InstrumentSession::ReleaseAnyway(name);
  }
  if (!self) return;
  // After a loss the window's reset has set what the button offers.
  const bool offer = lost ? BtnConnect_->isEnabled() : true;
  BtnConnect_->setEnabled(false);
  // Clicks made while the connection waited were queued: they reach the
  // button while it still takes none, so none of them disconnects at once.
  Platform::DoEventsOnce();
  if (!self) return;
  if (BtnConnect_->text() == "Connect") {
    if (failed || TxtConnect_->text() == "Connecting...") SetStatus("No instrument connected", 224, 0, 0);
    // A port that went away leaves the list.
    PopPort_->Refill();
  }
  BtnConnect_->setEnabled(offer);
}

void WinInstrument::Connect(const std::string& name) {
  // The device opened is the one whose name the user chose.
  const std::string port = PopPort_->Chosen();
  int typeSelection = 0;
  auto fail = [](const InstrumentSession::ConnectOutcome& o) {
    InstrumentDialogs::Message(o.message);
    if (o.beep) InstrumentDialogs::Beep();
  };
  auto connected = [this, &name](const std::string& text, const std::string& serial) {
    connectedText_ = text + serial;
    SetStatus(connectedText_, 0, 160, 0);
    App::InstrumentSerialNumber = serial;
    // A serial instrument that goes away while nothing is asked of it is
    // shown gone at once, not at the next click.
    if (SerialTransport* port = InstrumentSession::Port(name)) MeasurementWindows::WatchPort(*port, name);
  };

  if (name == "ColorEye XTH") {
    const auto o = InstrumentSession::ConnectXTH(port);
    if (!o.ok) return fail(o);
    connected("Connected to ColorEye SN ", o.serial);
    GrpCalibration_->show();
    BtnCalibrate_->setText("White Calibrate");
    BtnCalibrate_->setEnabled(true);
    BtnConnect_->setText("Disconnect");
    TxtCalibrate_->setText("Place the XTH on the white calibration tile, then click White Calibrate.");
    InitType("Reflective");
    InitFilter("None");
    InitGeometry("Sphere-SCI,Sphere-SCE");
    InitAperture("5 mm,10 mm");
    TxtIlluminant_->setText("Xenon");
    PopGeometry_->setEnabled(true);
    PopAperture_->setEnabled(true);
  } else if (name == "eXact") {
    const auto o = InstrumentSession::ConnectEXact();
    if (!o.ok) return fail(o);
    connected("Connected to eXact SN ", o.serial);
    BtnConnect_->setText("Disconnect");
    InitType("Reflective");
    InitFilter("None");
    InitGeometry("45/0");
    InitAperture(o.aperture);
    InitIlluminant("M0 (Illum. A),M1 (D50),M2 (UV Cut),M3 (Polarizer),M0+M2+M3");
    GrpCalibration_->show();
    BtnCalibrate_->setText("Calibrate");
    BtnCalibrate_->setEnabled(true);
  } else if (name == "FD-7") {
    const auto o = InstrumentSession::ConnectFD7();
    if (!o.ok) return fail(o);
    connected("Connected to FD-7 SN ", o.serial);
    BtnConnect_->setText("Disconnect");
    InitType("Emissive-Light,Reflective");
    typeSelection = -1;
    PopFilter_->hide();
    PopGeometry_->hide();
    PopAperture_->hide();
  } else if (name == "i1Pro") {
    const int row = PopInstrument_->currentIndex();
    if (row < 0 || row >= static_cast<int>(rowDevice_.size())) {
      InstrumentDialogs::Message("No i1Pro device is listed for this row.");
      return;
    }
    const auto device = static_cast<std::size_t>(rowDevice_[static_cast<std::size_t>(row)]);
    App::i1Device = App::i1DeviceList[device];
    App::i1Revision = App::i1DeviceRev[device];
    const auto o = InstrumentSession::ConnectI1Pro(App::i1Device);
    if (!o.ok) return fail(o);
    connected("Connected to i1Pro SN ", o.serial);
    BtnConnect_->setText("Disconnect");
    std::string types = "Emissive-Monitor,";
    if (o.modes.find("Ambient") != std::string::npos) types += "Emissive-Light,Emissive-Flash,";
    types += "Reflective,Transmissive";
    typeSelection = -1;
    InitType(types);
    PopFilter_->hide();
    PopGeometry_->hide();
    PopAperture_->hide();
  } else if (name == "PR-655" || name == "PR-670") {
    SetColour(TxtConnect_, 0, 160, 0);
    const auto o = InstrumentSession::ConnectPR(port, name, [this](const std::string& text) {
      TxtConnect_->setText(Q(text));
      TxtConnect_->repaint();
    });
    if (!o.ok) return fail(o);
    connected("Connected to " + name + " SN ", o.serial);
    if (o.accessory == (name == "PR-655" ? "CR-655" : "CR-670")) {
      InitType("Emissive-Light");
      // A cosine receptor measures light only: nothing to calibrate.
      FinishCalibration(true);
    } else {
      InitType("Emissive-Monitor,Reflective,Transmissive");
      typeSelection = -1;
    }
    BtnConnect_->setText("Disconnect");
  } else if (name == "Spectrolino") {
    const auto o = InstrumentSession::ConnectSpectrolino(port);
    if (!o.ok) return fail(o);
    connected("Connected to Spectrolino SN ", o.serial);
    BtnConnect_->setText("Disconnect");
    InitType("Emissive-Monitor,Reflective,Transmissive");
    InitFilter("None,D65,UV-Cut,Polarizer");
    InitGeometry("45/0");
    InitAperture("4 mm");
    TxtIlluminant_->setText("A");
    PopFilter_->setEnabled(true);
    PopGeometry_->setEnabled(false);
    PopAperture_->setEnabled(false);
    typeSelection = -1;
  } else {
    return;
  }
  // Closing steps of a connection.
  PopInstrument_->setEnabled(false);
  LblInstrSerNum_->setText(Q(App::InstrumentSerialNumber));
  PopType_->setEnabled(true);
  PopType_->setCurrentIndex(typeSelection);
  GrpOptions_->show();
}

void WinInstrument::Disconnect(const std::string& name) {
  CloseMeasuringWindows([](const char* w) { MeasurementWindows::CloseIfVisible(w); });
  try {
    InstrumentSession::Release(name);
  } catch (const std::exception& e) {
    ShowFailure(e);  // the window is reset all the same
  }
  ShowDisconnected(name);
  // The user's own disconnection leaves the status line empty; "No
  // instrument connected" is for an instrument the window lost.
  SetStatus("", 0, 0, 0);
}

void WinInstrument::ResetOptions() {
  for (QComboBox* pop : {PopType_, PopFilter_, PopGeometry_, PopAperture_, PopIlluminant_}) {
    QSignalBlocker b(pop);
    pop->clear();
  }
  for (QLabel* value : {TxtType_, TxtFilter_, TxtGeometry_, TxtAperture_, TxtIlluminant_}) value->clear();
  TxtType_->hide();
  PopType_->show();
  PopType_->setEnabled(false);
  typeRow_ = -1;
  TxtFilter_->hide();
  PopFilter_->hide();
  PopFilter_->setEnabled(false);
  TxtAperture_->hide();
  PopAperture_->show();
  PopAperture_->setEnabled(false);
  TxtGeometry_->hide();
  PopGeometry_->show();
  PopGeometry_->setEnabled(false);
  TxtIlluminantLabel_->show();
  TxtIlluminant_->show();
  PopIlluminant_->hide();
  PopIlluminant_->setEnabled(true);
  // Set for good, not for a call: the end of a call under way leaves them so.
  if (hold_)
    for (const QWidget* pop : {PopType_, PopFilter_, PopGeometry_, PopAperture_, PopIlluminant_}) hold_->Unhold(pop);
}

void WinInstrument::ShowDisconnected(const std::string& name) {
  if (name == "PR-655" || name == "PR-670" || name == "Spectrolino") {
    {
      QSignalBlocker b(PopPort_);
      PopPort_->setCurrentIndex(-1);
    }
    TxtPort_->hide();
    PopPort_->hide();
  }
  TxtCalibrate_->setText("");
  // Nor the colour and weight of the last calibration's outcome.
  SetColour(TxtCalibrate_, 0, 0, 0);
  SetBold(TxtCalibrate_, false);
  BtnCalibrate_->setEnabled(false);
  // A two-step calibration left half done must not carry over to the next instrument.
  BtnCalibrate_->setText("Calibrate");
  BtnConnect_->setText("Connect");
  PopInstrument_->setEnabled(true);
  PopInstrument_->setCurrentIndex(-1);
  if (hold_)
    for (const QWidget* set : {static_cast<QWidget*>(BtnCalibrate_), static_cast<QWidget*>(PopInstrument_)})
      hold_->Unhold(set);
  App::InstrumentConnected = false;
  // The released instrument's options go with it: the next one connected
  // shows its own, not these, until a type is chosen.
  ResetOptions();
  GrpConnection_->hide();
  GrpOptions_->hide();
  GrpCalibration_->hide();
  SetStatus("No instrument connected", 224, 0, 0);
}

void WinInstrument::ShowLost(const std::string& instrument) {
  const std::string name = instrument;  // the reset below empties App::Instrument, which may be passed
  const std::string port = PopPort_->Chosen();
  const int row = PopInstrument_->currentIndex();
  ShowDisconnected(name);
  // The instrument stays chosen, so that Connect is one click away once it is
  // back; its port too while the system still lists it.
  if (row >= 0 && InstrumentSession::InstrumentName(S(PopInstrument_->itemText(row))) == name)
    PopInstrument_->setCurrentIndex(row);
  PopPort_->Refill();
  if (Shown(PopPort_) && !port.empty()) {
    const int at = PopPort_->findText(Q(port));
    if (at >= 0) PopPort_->setCurrentIndex(at);
  }
}

// ---- Specimen type and calibration prompts ------------------------------------------

std::vector<QWidget*> WinInstrument::HeldDuringCalls() const {
  std::vector<QWidget*> held{PopInstrument_, PopPort_,     PopBaud_,       PopType_,     PopFilter_,
                             PopGeometry_,   PopAperture_, PopIlluminant_, BtnCalibrate_};
  // Disconnect stays: a click on it is done once the call has ended.
  if (BtnConnect_->text() == "Connect") held.push_back(BtnConnect_);
  return held;
}

void WinInstrument::PopType_Change() {
  if (DriverCall::Busy()) {
    // The choice is disabled while a call runs; a change that comes all the
    // same would store the reading under way as the new type. The message
    // waits for the call: a message box open in it would hold the reading
    // past its time limit.
    {
      const QSignalBlocker b(PopType_);
      PopType_->setCurrentIndex(typeRow_);
    }
    DriverCall::WhenIdle([] { InstrumentDialogs::Message(kTypeHeldMessage); });
    return;
  }
  typeRow_ = PopType_->currentIndex();
  if (!Shown(GrpOptions_)) return;
  App::InstrumentName = InstrumentRowName();
  const std::string& inst = App::InstrumentName;
  const std::string type = S(PopType_->currentText());
  if (const std::optional<int> code = TypeCodeOfText(type)) {
    // Every reading takes its type from App::SpectrumType as it is taken: a
    // measuring window of another type left open would store a display's
    // radiance as a reflectance. Those windows close first, while the type
    // they measured still holds for their closing (the monitor specimen
    // window hides the patch only while it is the display's), and the
    // instrument stays connected for the type chosen.
    CloseMeasuringWindows([&code](const char* w) {
      if (TypeCodeOfWindow(w) != *code) MeasurementWindows::CloseKeepingInstrument(w);
    });
    App::SpectrumType = *code;
  }
  auto options = [this](const char* filter, const char* geometry, const char* aperture, const char* illuminant) {
    if (filter) InitFilter(filter);
    if (geometry) InitGeometry(geometry);
    if (aperture) InitAperture(aperture);
    if (illuminant) InitIlluminant(illuminant);
  };
  auto illuminantLabel = [this](bool shown) {
    TxtIlluminantLabel_->setVisible(shown);
    if (!shown) TxtIlluminant_->hide();
  };
  if (type == "Emissive-Monitor") {
    illuminantLabel(false);
    if (inst == "i1Pro" || inst == "Spectrolino") options("None", "s:0", "4 mm", "");
    else if (inst == "PR-655") options("None", "s:0", "1°", "");
    else if (inst == "PR-670") options("None", "s:0", "1°,1/2°,1/4°,1/8°", "");
  } else if (type == "Emissive-Light") {
    illuminantLabel(false);
    if (inst == "FD-7") options("Ambient", "0:d", "3.5 mm", "");
    else if (inst == "i1Pro") options("Ambient", "0:d", "4 mm", "");
  } else if (type == "Emissive-Flash") {
    illuminantLabel(false);
    if (inst == "i1Pro") options("Ambient", "0:d", "4 mm", "");
  } else if (type == "Reflective") {
    TxtIlluminantLabel_->show();
    if (inst == "FD-7") {
      options(nullptr, "45:0", "3.5 mm", "M0 (Illum. A),M1 (D50),M2 (UV Cut)");
      PopIlluminant_->setEnabled(true);
    } else if (inst == "i1Pro") {
      std::string uv;
      std::int64_t len = 0;
      try {
        I1ProModule::I1GetOption(App::i1Device, "HasUVcutFilter", uv, len);
      } catch (const std::exception& e) {
        ShowFailure(e);
      }
      if (uv == "0") InitFilter("None");
      else if (uv == "1") InitFilter("UV-Cut");
      options(nullptr, "45:0", "4 mm",
              App::i1Revision == "E" ? "M0 (Illum. A),M1 (D50),M2 (UV Cut),M0+M1+M2" : "M0 (Illum. A)");
      PopIlluminant_->setEnabled(true);
    } else if (inst == "PR-655") {
      options("None", "s:0", "1°", "Unknown");
    } else if (inst == "PR-670") {
      options("None", "s/0", "1°,1/2°,1/4°,1/8°", "Unknown");
    } else if (inst == "Spectrolino") {
      options("None,D65,Polarizer,UV-Cut", "45:0", "4 mm", nullptr);
    }
  } else if (type == "Transmissive") {
    illuminantLabel(false);
    if (inst == "i1Pro" || inst == "Spectrolino") options("None", "d:0", "4 mm", "");
    else if (inst == "PR-655") options("None", "d:0", "1°", "");
    else if (inst == "PR-670") options("None", "d:0", "1°,1/2°,1/4°,1/8°", "");
  }

  GrpCalibration_->show();
  BtnCalibrate_->setEnabled(true);
  // Another type starts its own calibration from its first step: a second
  // step the type before left waiting ("Calibrate Trans.") is not this one's.
  BtnCalibrate_->setText(inst == "ColorEye XTH" ? "White Calibrate" : "Calibrate");
  // Its prompt reads as a prompt, not in the bold of the last outcome.
  SetColour(TxtCalibrate_, 0, 0, 0);
  SetBold(TxtCalibrate_, false);
  if (inst == "FD-7" || inst == "i1Pro" || inst == "Spectrolino") {
    TxtCalibrate_->setText(Q("Place the " + inst + " on the white calibration tile, then click Calibrate."));
  } else if (inst == "PR-655" || inst == "PR-670") {
    if (type == "Emissive-Monitor") {
      FinishCalibration(true);
    } else if (type == "Reflective") {
      TxtCalibrate_->setText(Q("Aim the " + inst + " at the white calibration tile, then click Calibrate."));
      BtnCalibrate_->setEnabled(true);
      if (!App::PR_RefSpecDefined)
        InstrumentDialogs::Message(
            "The reference file for the white tile has not been opened. If you calibrate without the reference "
            "file all calculations will be relative, not absolute.");
    } else if (type == "Transmissive") {
      TxtCalibrate_->setText(Q("Aim the " + inst + " at the light box measurement spot, then click Calibrate."));
      BtnCalibrate_->setEnabled(true);
    }
  }
}

// ---- Filter and illuminant choices -------------------------------------------------

void WinInstrument::PopFilter_Change() {
  App::InstrumentName = InstrumentRowName();
  const std::string type = S(PopType_->currentText());
  const std::string filter = S(PopFilter_->currentText());
  if (App::InstrumentName == "Spectrolino") {
    if (type == "Emissive-Monitor") TxtIlluminant_->setText("Specimen");
    else if (type == "Reflective") TxtIlluminant_->setText(filter == "D65" ? "D65" : "M0 (Illum. A)");
  }
  TxtIlluminant_->update();
  App::InstrumentFilter = filter;
}

void WinInstrument::PopIlluminant_Change() {
  const std::string name = InstrumentRowName();
  const std::string row = S(PopIlluminant_->currentText());
  auto set = [this](const char* illuminant, const char* filter) {
    TxtIlluminant_->setText(illuminant);
    TxtFilter_->setText(filter);
  };
  if (name == "i1Pro") {
    if (row == "M0 (Illum. A)") set("A", "None");
    else if (row == "M1 (D50)") set("D50", "None");
    else if (row == "M2 (UV Cut)") set("A", "UV-Cut");
    else if (row == "M0+M1+M2") set("M0+M1+M2", "None");
  } else if (name == "eXact") {
    if (row == "M0 (Illum. A)") set("A", "None");
    else if (row == "M1 (D50)") set("D50", "None");
    else if (row == "M2 (UV Cut)") set("A", "UV-Cut");
    else if (row == "M3 (Polarizer)") set("A", "Polarizer");
    else if (row == "M0+M2+M3") set("M0+M2+M3", "None");
  } else if (name == "FD-7") {
    if (row == "M0 (Illum. A)") {
      set("A", "None");
      fdmeasmode = 0;
    } else if (row == "M1 (D50)") {
      set("D50", "None");
      fdmeasmode = 2;
    } else if (row == "M2 (UV Cut)") {
      set("A", "UV-Cut");
      fdmeasmode = 160;
    }
  }
}

// ---- Calibration ------------------------------------------------------------------------

void WinInstrument::ShowCalibrationSuccess() {
  SetColour(TxtCalibrate_, 0, 160, 0);
  SetBold(TxtCalibrate_, true);
  TxtCalibrate_->setText("Calibration successful.");
}

void WinInstrument::ShowCalibrationFailed(const std::string& message) {
  SetColour(TxtCalibrate_, 224, 0, 0);
  SetBold(TxtCalibrate_, true);
  TxtCalibrate_->setText(Q(message));
}

void WinInstrument::ShowWorking(bool black) {
  if (black) SetColour(TxtCalibrate_, 0, 0, 0);
  TxtCalibrate_->setText("Calibrating...");
  TxtCalibrate_->repaint();
}

void WinInstrument::BtnCalibrate_Action() {
  if (DriverCall::Busy()) return;
  success_ = false;
  // The button is disabled while the instrument calibrates, which hands the
  // keyboard focus on to the next control, Disconnect: a Space pressed for
  // the next step would disconnect. The focus comes back to the button when
  // the click leaves it usable.
  struct KeepFocus {
    QPointer<QPushButton> button;
    bool had;
    ~KeepFocus() {
      if (had && button && button->isEnabled() && button->isVisible()) button->setFocus(Qt::OtherFocusReason);
    }
  };
  const KeepFocus keep{BtnCalibrate_, BtnCalibrate_->hasFocus()};
  const QPointer<WinInstrument> self(this);
  const std::string name = InstrumentRowName();
  bool ended = true;
  try {
    if (name == "ColorEye XTH") CalibrateXTH();
    else if (name == "eXact") CalibrateEXact();
    else if (name == "FD-7") CalibrateFD7();
    else if (name == "i1Pro") CalibrateI1Pro();
    else if (name == "PR-655" || name == "PR-670") CalibratePR();
    else if (name == "Spectrolino") CalibrateSpectrolino();
  } catch (const InstrumentLostError& e) {
    // The instrument went away: released, and the window ready to connect again.
    MeasurementWindows::ConnectionLost(e.what());
    return;
  } catch (const std::exception& e) {
    // A library or device that failed inside a calibration: say so where the
    // prompt stands and leave the button usable for another try.
    ShowCalibrationFailed(InstrumentSession::FailureText(e));
    BtnCalibrate_->setEnabled(true);
    ended = false;
  }
  if (ended) FinishCalibration(success_);
  if (self) DropClicksMadeMeanwhile();
}

void WinInstrument::DropClicksMadeMeanwhile() {
  // A step whose instrument call blocks leaves the clicks made meanwhile
  // queued: they reach the button while it takes none, so none of them runs
  // the next step (the black one on the white tile) before its prompt has
  // been seen.
  const QPointer<WinInstrument> self(this);
  const bool offer = BtnCalibrate_->isEnabled();
  const QString connection = BtnConnect_->text();
  BtnCalibrate_->setEnabled(false);
  Platform::DoEventsOnce();
  // A disconnection asked for during the calibration, done meanwhile, has set the button itself.
  if (self && BtnConnect_->text() == connection) BtnCalibrate_->setEnabled(offer);
}

void WinInstrument::CalibrateEXact() {
  success_ = InstrumentSession::CalibrateEXact();
  if (!success_) ShowCalibrationFailed("Calibration failed.");
}

void WinInstrument::CalibrateXTH() {
  const QString caption = BtnCalibrate_->text();
  if (caption != "White Calibrate" && caption != "Black Calibrate") return;
  // Each step takes seconds: the button takes no click meanwhile and the
  // prompt says the instrument is working.
  BtnCalibrate_->setEnabled(false);
  const auto enable = qScopeGuard([this] { BtnCalibrate_->setEnabled(true); });
  SetBold(TxtCalibrate_, false);
  ShowWorking(true);
  if (caption == "White Calibrate") {
    if (!ColorEyeXTH::ColorEyeXTH_CalibrateW()) {
      ShowCalibrationFailed("White calibration failed.");
      return;
    }
    BtnCalibrate_->setText("Black Calibrate");
    SetColour(TxtCalibrate_, 0, 0, 0);
    SetBold(TxtCalibrate_, false);
    TxtCalibrate_->setText("Remove the white tile, point the opening toward a dark area, then click Black Calibrate.");
  } else if (caption == "Black Calibrate") {
    if (!ColorEyeXTH::ColorEyeXTH_CalibrateB()) {
      ShowCalibrationFailed("Black calibration failed.");
      return;
    }
    BtnCalibrate_->setText("White Calibrate");
    ShowCalibrationSuccess();
    success_ = true;
  }
}

void WinInstrument::CalibrateFD7() {
  BtnCalibrate_->setEnabled(false);
  // A calibration that fails leaves the button usable for another try; a
  // successful one leaves it off until a type is chosen again.
  auto enableOnFailure = qScopeGuard([this] { BtnCalibrate_->setEnabled(true); });
  const bool reflective = PopType_->currentText() == "Reflective";
  if (reflective) {
    std::int64_t condition = fdmeasmode;
    if (FD7Module::FD_CheckLost(FD7Module::FD_SetProperty(FD7Module::FDDevice, 4, condition)) != 0) {
      ShowCalibrationFailed("Unable to set the measurement condition.");
      return;
    }
  }
  // The FD-7 calibrates when its own button is pressed; the prompt reads
  // "Calibrating..." for as long as the press is awaited.
  ShowWorking(true);
  cancelWait_ = false;
  const std::string error = InstrumentSession::CalibrateFD7(reflective, cancelWait_);
  cancelWait_ = false;
  if (!error.empty()) {
    ShowCalibrationFailed(error);
    return;
  }
  ShowCalibrationSuccess();
  success_ = true;
  enableOnFailure.dismiss();
}

void WinInstrument::CalibrateI1Pro() {
  BtnCalibrate_->setEnabled(false);
  const auto enable = qScopeGuard([this] { BtnCalibrate_->setEnabled(true); });
  std::string condition;
  if (App::i1Revision != "E") {
    std::string uv;
    std::int64_t len = 0;
    I1ProModule::I1GetOption(App::i1Device, "HasUVcutFilter", uv, len);
    if (uv == "0") {
      App::InstrumentFilter = "None";
      condition = "M0 (Illum. A)";
    } else if (uv == "1") {
      App::InstrumentFilter = "UV-Cut";
      condition = "M2 (UV Cut)";
    }
  } else {
    App::InstrumentFilter = "None";
    condition = S(PopIlluminant_->currentText());
  }
  ShowWorking(true);
  const QString caption = BtnCalibrate_->text();
  const std::string type = S(PopType_->currentText());
  std::string error;
  if (caption == "Calibrate") {
    bool ok = false;
    bool known = true;
    if (type == "Emissive-Monitor") ok = I1Pro::Calibrate_i1_EmissiveSpot(error);
    else if (type == "Emissive-Light") ok = I1Pro::Calibrate_i1_AmbientSpot(error);
    else if (type == "Emissive-Flash") ok = I1Pro::Calibrate_i1_Flash(error);
    else if (type == "Reflective" && PopIlluminant_->currentText() == "M0+M1+M2") ok = I1Pro::Calibrate_i1_DualReflectanceSpot(error);
    else if (type == "Reflective") ok = I1Pro::Calibrate_i1_ReflectanceSpot(App::i1Revision, condition, error);
    else if (type == "Transmissive") ok = I1Pro::Calibrate_i1_Transmissive(error);
    else known = false;
    if (!known) return;
    if (type == "Transmissive" && ok) {
      BtnCalibrate_->setText("Calibrate Trans.");
      TxtCalibrate_->setText("Place the i1Pro on the light box measurement spot then click Calibrate Trans.");
    } else if (ok) {
      ShowCalibrationSuccess();
      success_ = true;
    } else {
      ShowCalibrationFailed(error);
    }
  } else if (caption == "Calibrate Trans.") {
    ShowWorking(false);
    if (I1Pro::Calibrate_i1_Transmissive2()) {
      ShowCalibrationSuccess();
      success_ = true;
    } else {
      ShowCalibrationFailed("Calibration failed.");
      BtnCalibrate_->setText("Calibrate");
    }
  }
}

void WinInstrument::CalibratePR() {
  BtnCalibrate_->setEnabled(false);
  const auto enable = qScopeGuard([this] { BtnCalibrate_->setEnabled(true); });
  // Only the reflective and transmissive types calibrate: for the others
  // (the monitor needs none) the prompt stays as it was, since nothing would
  // ever end a "Calibrating...".
  const QString type = PopType_->currentText();
  if (type != "Reflective" && type != "Transmissive") return;
  ShowWorking(false);
  const bool ok = type == "Reflective" ? PR655::PR655_Calibrate_Refl() : PR655::PR655_Calibrate_Trans();
  // The calibration takes its four readings for many seconds: its end is
  // said, or "Calibrating..." would stand for as long as the window is open.
  if (ok) {
    ShowCalibrationSuccess();
    success_ = true;
  } else {
    ShowCalibrationFailed("Calibration failed.");
  }
}

void WinInstrument::CalibrateSpectrolino() {
  BtnCalibrate_->setEnabled(false);
  ShowWorking(false);
  const QString caption = BtnCalibrate_->text();
  if (caption == "Calibrate") {
    std::string error;
    if (!Spectrolino::Spectrolino_Calibrate(error)) {
      ShowCalibrationFailed(error);
      BtnCalibrate_->setEnabled(true);  // the user may try again
    } else if (PopType_->currentText() == "Transmissive") {
      BtnCalibrate_->setEnabled(true);
      BtnCalibrate_->setText("Calibrate Trans.");
      TxtCalibrate_->setText("Place the Spectrolino on the light box measurement spot then click Calibrate Trans.");
    } else {
      ShowCalibrationSuccess();
      success_ = true;
    }
  } else if (caption == "Calibrate Trans.") {
    if (Spectrolino::Spectrolino_CalibrateTrans()) {
      ShowCalibrationSuccess();
      success_ = true;
    } else {
      ShowCalibrationFailed("Calibration failed.");
      BtnCalibrate_->setText("Calibrate");
      BtnCalibrate_->setEnabled(true);
    }
  }
}

// ---- Finishing ---------------------------------------------------------------------------

void WinInstrument::FinishCalibration(bool done) {
  if (!done) return;
  const std::string name = InstrumentRowName();
  App::InstrumentConnected = true;
  App::Instrument = name;
  App::InstrumentIndex = PopInstrument_->currentIndex();
  App::InstrumentFilter = PairValue(PopFilter_, TxtFilter_);
  App::InstrumentGeometry = PairValue(PopGeometry_, TxtGeometry_);
  App::InstrumentAperture = PairValue(PopAperture_, TxtAperture_);
  const std::string type = PairValue(PopType_, TxtType_);
  const std::string row = S(PopIlluminant_->currentText());
  auto condition = [](const char* illuminant, const char* filter) {
    App::InstrumentIlluminant = illuminant;
    App::InstrumentFilter = filter;
  };
  if (name == "i1Pro" && App::i1Revision == "E") {
    if (row == "M0 (Illum. A)") condition("A", "None");
    else if (row == "M1 (D50)") condition("D50", "None");
    else if (row == "M2 (UV Cut)") condition("A", "UV-Cut");
    else if (row == "M0+M1+M2") condition("M0+M1+M2", "None");
  } else if (name == "i1Pro") {
    App::InstrumentIlluminant = "A";
  } else if (name == "eXact") {
    if (row == "M0 (Illum. A)") condition("A", "None");
    else if (row == "M1 (D50)") condition("D50", "None");
    else if (row == "M2 (UV Cut)") condition("A", "UV-Cut");
    // The row offered is "M3 (Polarizer)"; the older name is taken too.
    else if (row == "M3 (Polarizer)" || row == "M3 (Illum. A)") condition("A", "Polarizer");
    else if (row == "M0+M2+M3") condition("M0+M2+M3", "None");
  } else if (name == "FD-7") {
    if (row == "M0 (Illum. A)") condition("A", "None");
    else if (row == "M1 (D50)") condition("D50", "None");
    else if (row == "M2 (UV Cut)") condition("A", "UV-Cut");
  } else {
    App::InstrumentIlluminant = PairValue(PopIlluminant_, TxtIlluminant_);
  }

  std::string spec, chart;
  if (type == "Reflective") {
    spec = "WinMeasSpecRefl";
    chart = "WinMeasChartRefl";
  } else if (type == "Transmissive") {
    spec = "WinMeasSpecTrans";
    chart = "WinMeasChartTrans";
  } else if (type == "Emissive-Monitor") {
    spec = "WinMeasSpecEmisMon";
    chart = "WinMeasChartEmisMon";
  } else if (type == "Emissive-Light" || type == "Emissive-Flash") {
    if (App::Instrument == "i1Pro") InstrumentDialogs::Message("Attach the ambient filter to the i1Pro");
    else if (App::Instrument == "FD-7" && type == "Emissive-Light")
      InstrumentDialogs::Message("Attach the ambient filter to the FD-7");
    spec = "WinMeasSpecEmis";
  }
  // The measuring windows of this kind that are open already hear that
  // their instrument is back whether or not a request waits here: one
  // opened from a collection's button while an instrument was connected
  // left none.
  for (const std::string& w : {spec, chart})
    if (!w.empty()) MeasurementWindows::Connected(w);
  std::string open;
  if (App::MeasSpecSelected) open = spec;
  else if (App::MeasChartSelected) open = chart;
  if (open.empty()) {
    // No measuring window opens (none was asked for, or the one asked for
    // has closed and taken its request with it; or a chart of lights) and
    // none of this kind is open: the user is told the instrument is ready
    // and how to go on from here.
    const bool shown = MeasurementWindows::IsVisible(spec) || MeasurementWindows::IsVisible(chart);
    if (!spec.empty() && !shown)
      InstrumentDialogs::Message(ReadyMessage(App::Instrument, !chart.empty(), App::MeasChartSelected));
    return;
  }
  if (!MeasurementWindows::Open(open))
    InstrumentDialogs::Message("The instrument is ready, but the " + WindowTitle(open) +
                               " measurement window is not available in this version of the program.");
}
