#include "measure/win_meas_spec_emis_mon.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <array>
#include <vector>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/menu_bar.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "colour/specimen.h"
#include "instruments/call_hold.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/measurement_windows.h"
#include "instruments/tick_clock.h"
#include "measure/emis_acquisition.h"
#include "platform/number_format.h"
#include "tools/win_monitor_spec.h"

using namespace MeasSpecForm;

namespace {

QPointer<WinMeasSpecEmisMon> gWindow;

// The instrument window opens this window by its name.
const bool gRegistered = [] {
  MeasurementWindows::Register("WinMeasSpecEmisMon", MeasurementWindows::EntryOf<WinMeasSpecEmisMon>());
  return true;
}();

WinMonitorSpec* Patch() { return qobject_cast<WinMonitorSpec*>(WindowLinks::WinMonitorSpec()); }

}  // namespace

// ---- The single instance ---------------------------------------------------------

WinMeasSpecEmisMon* WinMeasSpecEmisMon::Existing() { return gWindow.data(); }

WinMeasSpecEmisMon* WinMeasSpecEmisMon::Instance() {
  (void)gRegistered;
  if (gWindow) return gWindow.data();
  auto* w = new WinMeasSpecEmisMon();
  gWindow = w;
  w->ShowAndOpen();
  if (App::SpectrumType == 1) {
    if (WinMonitorSpec* p = Patch()) p->PlaceBeside(w);
    w->ShowPatch();
  }
  return w;
}

WinMeasSpecEmisMon::WinMeasSpecEmisMon() : WinMeasSpecEmisBase(QStringLiteral("Measure Monitor Specimens")) {
  setFixedSize(340, 660);
  SeparatorStringRG = "-";
  SeparatorStringGB = "-";
  CreateControls();
  ConnectHandlers();
  ShowMenuBar();
}

WinMeasSpecEmisMon::~WinMeasSpecEmisMon() = default;

void WinMeasSpecEmisMon::ShowMenuBar() {
  // The palette shows the application's menu bar above its form: the form's
  // controls, placed from the window's top, move down by the bar's height.
  MenuBar1().AttachTo(this);
  auto* bar = findChild<QMenuBar*>(QStringLiteral("MenuBar1"), Qt::FindDirectChildrenOnly);
  if (!bar) return;
  const int h = bar->sizeHint().height();
  for (QWidget* c : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (c != bar && !c->isWindow()) c->move(c->x(), c->y() + h);
  bar->setGeometry(0, 0, 340, h);
  setFixedSize(340, 660 + h);
}

// ---- The form ----------------------------------------------------------------------

void WinMeasSpecEmisMon::CreateControls() {
  const auto [small, size11, bold11, boldSmall] = SetFormFonts();

  // Naming: the example, the RGB switch and a panel of two pages.
  GrpNaming = group("", 10, 26, 320, 90);
  label(GrpNaming, "Example:", 15, 93, 50, 18, true);
  TxtExampleId = label(GrpNaming, "R000-G000-B000", 70, 93, 250, 18);
  ChkRGBName = check(GrpNaming, "RGB Name", 50, 29, 100, 20, false);
  PnlNaming = new QStackedWidget(GrpNaming);
  place(PnlNaming, GrpNaming, 12, 51, 316, 40);
  auto* numbered = new QWidget();
  auto* rgb = new QWidget();
  PnlNaming->addWidget(numbered);
  PnlNaming->addWidget(rgb);
  PnlNaming->setCurrentIndex(0);
  // Page controls are given in window coordinates like every other control.
  const QPoint page = PnlNaming->mapTo(this, QPoint(0, 0));
  auto onPage = [&page](QWidget* w, int l, int t, int wd, int h) { w->setGeometry(l - page.x(), t - page.y(), wd, h); };
  auto pageLabel = [&](QWidget* p, const char* text, int l, int t, int wd, int h, bool right = false) {
    QLabel* lb = label(p, text, 0, 0, wd, h, right);
    onPage(lb, l, t, wd, h);
    return lb;
  };
  TxtNameR = pageLabel(rgb, "R000", 25, 67, 34, 18, true);
  pageLabel(rgb, "Separator:", 64, 49, 60, 20);
  CmbSeparatorRG = combo(rgb, {"-", "_", "space", "none"}, true, 0, 0, 60, 18);
  onPage(CmbSeparatorRG, 64, 67, 60, 18);
  TxtNameG = pageLabel(rgb, "G000", 140, 67, 34, 18, true);
  pageLabel(rgb, "Separator:", 179, 49, 60, 20);
  CmbSeparatorGB = combo(rgb, {"-", "_", "space", "none"}, true, 0, 0, 60, 18);
  onPage(CmbSeparatorGB, 179, 67, 60, 18);
  TxtNameB = pageLabel(rgb, "B000", 255, 67, 34, 18, true);
  pageLabel(numbered, "Prefix:", 18, 49, 120, 20);
  FldIdRoot = field(numbered, "Untitled", 0, 0, 120, 18);
  onPage(FldIdRoot, 18, 67, 120, 18);
  pageLabel(numbered, "Separator:", 143, 49, 60, 20);
  CmbSeparator = combo(numbered, {"-", "_", "space", "none"}, true, 0, 0, 60, 18);
  onPage(CmbSeparator, 143, 67, 60, 18);
  pageLabel(numbered, "Value:", 208, 49, 40, 20);
  FldIdNum = field(numbered, "0", 0, 0, 40, 18);
  onPage(FldIdNum, 208, 67, 40, 18);
  pageLabel(numbered, "Inc:", 252, 49, 25, 20);
  FldIdInc = field(numbered, "0", 0, 0, 25, 18);
  onPage(FldIdInc, 252, 67, 25, 18);
  pageLabel(numbered, "Digits:", 282, 49, 35, 20, true);
  PopNumDigits = combo(numbered, {"1", "2", "3", "4", "5"}, false, 0, 0, 40, 18);
  PopNumDigits->setFont(size11);
  onPage(PopNumDigits, 282, 67, 40, 18);

  // Measurement.
  GrpMeasurement = group("Measurement", 10, 378, 320, 104);
  label(GrpMeasurement, "Measurements/Specimen:", 16, 398, 138, 20, true);
  FldNMeasure = field(GrpMeasurement, "1", 158, 399, 22, 18);
  UpDnNMeasure = new UpDownArrows(GrpMeasurement);
  UpDnNMeasure->setFocusPolicy(Qt::NoFocus);
  place(UpDnNMeasure, GrpMeasurement, 184, 399, 13, 21);
  TxtMeasureNum = label(GrpMeasurement, "Measuring 1 of 1", 209, 398, 106, 20);
  ChkAudio = check(GrpMeasurement, "Audio tone", 20, 420, 90, 20, true);
  label(GrpMeasurement, "Notes:", 16, 440, 55, 18, true);
  FldAcquireNotes = area(GrpMeasurement, 75, 444, 240, 34);

  CreateButtonsAndTimer(627);

  // Specimen information: a right-aligned label beside each input.
  GroupBox1 = group("Specimen Information", 10, 122, 320, 250);
  auto row = [&](const char* caption, int top) {
    label(GroupBox1, caption, 16, top, 114, 20, true);
    return field(GroupBox1, "", 134, top, 182, 18);
  };
  FldIdentifier1 = row("Identifier 1:", 142);
  FldIdentifier2 = row("Identifier 2:", 160);
  FldIdentifier3 = row("Identifier 3:", 178);
  FldMaterial = row("Material:", 196);
  FldManufacturer = row("Manufacturer:", 214);
  FldModel = row("Model:", 232);
  FldSerialNum = row("Serial Number:", 250);
  FldProdDate = row("Production Date:", 268);
  FldProdDate->setText(QString::fromLatin1(ReflAcquisition::kProdDateHint));
  SetTextColour(FldProdDate, HintGrey());
  FldOriginator = row("Originator:", 286);
  label(GroupBox1, "Date:", 16, 304, 114, 20, true);
  TxtAcquireDate = label(GroupBox1, "", 134, 304, 182, 20);
  label(GroupBox1, "Comments:", 16, 319, 114, 20, true);
  FldInfoNotes = area(GroupBox1, 135, 319, 182, 44);

  // The RGB patch.
  GroupBox2 = group("RGB Patch", 10, 488, 320, 130);
  auto channel = [&](const char* caption, int labelTop, int fieldTop, int sliderTop, QLineEdit*& f, QSlider*& s) {
    label(GroupBox2, caption, 16, labelTop, 40, 20);
    f = field(GroupBox2, "0", 16, fieldTop, 40, 18);
    s = new QSlider(Qt::Horizontal, GroupBox2);
    s->setRange(0, 255);
    s->setValue(0);
    s->setSingleStep(1);
    s->setPageStep(20);
    // A drag reports its value when the thumb is let go.
    s->setTracking(false);
    place(s, GroupBox2, 62, sliderTop, 256, 16);
  };
  channel("Red:", 503, 521, 528, FldRed, SldRed);
  channel("Green:", 538, 556, 564, FldGrn, SldGrn);
  channel("Blue:", 573, 593, 600, FldBlu, SldBlu);

  ChkAutoNaming = check(this, "Auto Naming", 20, 5, 100, 20, true);
  ChkAutoNaming->setFont(boldSmall);

  // Tab goes through the information, the measurement, the naming page shown
  // and the RGB switch, the patch, the buttons and the automatic naming.
  // Within a group the form's tab numbers rule: the digits popup shares the
  // separator's and comes before the running number; the blue slider shares
  // the other sliders' and comes before the blue field.
  const std::vector<QWidget*> order{
      FldIdentifier1, FldIdentifier2, FldIdentifier3, FldMaterial,     FldManufacturer, FldModel,
      FldSerialNum,   FldProdDate,    FldOriginator,  FldInfoNotes,    FldNMeasure,     FldAcquireNotes,
      ChkAudio,       FldIdRoot,      CmbSeparator,   PopNumDigits,    FldIdNum,        FldIdInc,
      CmbSeparatorRG, CmbSeparatorGB, ChkRGBName,     FldRed,          SldRed,          FldGrn,
      SldGrn,         SldBlu,         FldBlu,         BtnMeasure,      BtnStartStop,    ChkAutoNaming};
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void WinMeasSpecEmisMon::ConnectHandlers() {
  connect(ChkRGBName, &QCheckBox::clicked, this, [this] { NamingControl_Change(); });
  connect(CmbSeparatorRG, &QComboBox::currentTextChanged, this, [this] { CmbSeparatorRG_TextChanged(); });
  connect(CmbSeparatorGB, &QComboBox::currentTextChanged, this, [this] { CmbSeparatorGB_TextChanged(); });
  connect(FldIdRoot, &QLineEdit::textChanged, this, [this] { NamingControl_Change(); });
  connect(FldIdNum, &QLineEdit::textChanged, this, [this] { NamingControl_Change(); });
  connect(FldIdInc, &QLineEdit::textChanged, this, [this] { NamingControl_Change(); });
  connect(PopNumDigits, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) NamingControl_Change();
  });
  connect(SldRed, &QSlider::valueChanged, this, [this] { SldRed_ValueChanged(); });
  connect(SldGrn, &QSlider::valueChanged, this, [this] { SldGrn_ValueChanged(); });
  connect(SldBlu, &QSlider::valueChanged, this, [this] { SldBlu_ValueChanged(); });
  // The fields commit on every loss of focus.
  for (QLineEdit* f : {FldRed, FldGrn, FldBlu}) f->installEventFilter(this);
  colourHeld_ = CallHold::Controls({FldRed, FldGrn, FldBlu, SldRed, SldGrn, SldBlu});
  ConnectCommonHandlers();
}

bool WinMeasSpecEmisMon::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusOut) {
    if (watched == FldRed) FldRed_LostFocus();
    else if (watched == FldGrn) FldGrn_LostFocus();
    else if (watched == FldBlu) FldBlu_LostFocus();
  }
  return WinMeasSpecEmisBase::eventFilter(watched, e);
}

// ---- Opening and closing ------------------------------------------------------------------

void WinMeasSpecEmisMon::EnableForInstrument() {
  const std::string& i = App::Instrument;
  if (i == "i1Pro" || i == "Spectrolino") {
    BtnStartStop->setEnabled(true);
  } else if (i == "PR-655" || i == "PR-670") {
    BtnStartStop->setEnabled(false);
    BtnMeasure->setEnabled(true);
  }
}

std::array<int, 3> WinMeasSpecEmisMon::PatchColour() const {
  return {SldRed->value(), SldGrn->value(), SldBlu->value()};
}

WinMonitorSpec* WinMeasSpecEmisMon::PatchInSliderColour() const {
  WinMonitorSpec* p = Patch();
  if (p == nullptr) return nullptr;
  const std::array<int, 3> rgb = PatchColour();
  p->SwatchRed = rgb[0];
  p->SwatchGreen = rgb[1];
  p->SwatchBlue = rgb[2];
  return p;
}

void WinMeasSpecEmisMon::ShowPatch() {
  if (WinMonitorSpec* p = PatchInSliderColour()) p->ShowSwatch();
}

bool WinMeasSpecEmisMon::PatchOnScreen() {
  WinMonitorSpec* p = App::SpectrumType == 1 ? PatchInSliderColour() : nullptr;
  if (p == nullptr) return true;
  const QPointer<WinMeasSpecEmisMon> self(this);
  const WinMonitorSpec::Showing shown = p->ShowSwatchOnScreen();
  if (!self || !isVisible() || lost_) return false;
  if (shown == WinMonitorSpec::Showing::OnScreen) return true;
  InstrumentDialogs::Message(WinMonitorSpec::NotMeasuredMessage(shown).toStdString());
  return false;
}

void WinMeasSpecEmisMon::PatchBeforeReading() {
  if (App::SpectrumType == 1) ShowPatch();
}

void WinMeasSpecEmisMon::InstrumentConnection(MeasurementWindows::Link link) {
  WinMeasSpec::InstrumentConnection(link);
  const bool connected = link == MeasurementWindows::Link::Connected;
  // A lost instrument ends automatic measuring (its run shows stopped).
  if (!connected) automatic_.reset();
  if (App::SpectrumType != 1) return;
  if (connected)
    ShowPatch();
  else if (QWidget* p = WindowLinks::WinMonitorSpec())
    p->hide();
}

void WinMeasSpecEmisMon::closeEvent(QCloseEvent* e) {
  WinMeasSpecEmisBase::closeEvent(e);
  if (!e->isAccepted()) return;  // it waits for the reading under way
  automatic_.reset();
  if (App::SpectrumType == 1)
    if (QWidget* p = WindowLinks::WinMonitorSpec()) p->hide();
}

// ---- Naming -------------------------------------------------------------------------------

void WinMeasSpecEmisMon::NamingControl_Change() { NamingChanged(); }

void WinMeasSpecEmisMon::CmbSeparatorRG_TextChanged() {
  SeparatorStringRG = ReflAcquisition::SeparatorFor(Text(CmbSeparatorRG));
  NamingChanged();
}

void WinMeasSpecEmisMon::CmbSeparatorGB_TextChanged() {
  SeparatorStringGB = ReflAcquisition::SeparatorFor(Text(CmbSeparatorGB));
  NamingChanged();
}

void WinMeasSpecEmisMon::NamingChanged() {
  if (!ChkRGBName->isChecked()) {
    PnlNaming->setCurrentIndex(0);
    WinMeasSpec::NamingChanged();
    return;
  }
  PnlNaming->setCurrentIndex(1);
  // The name is the colour the patch is given, not the fields' texts: a
  // component typed and not yet taken is not on the screen, and a reading
  // the instrument's own button made meanwhile (the Spectrolino's) measured
  // the patch as it stood. Every reading gives the patch this colour first.
  const std::array<int, 3> rgb = PatchColour();
  const QString red = Platform::IntToText(rgb[0]), green = Platform::IntToText(rgb[1]),
                blue = Platform::IntToText(rgb[2]);
  TxtNameR->setText(QStringLiteral("R") + red);
  TxtNameG->setText(QStringLiteral("G") + green);
  TxtNameB->setText(QStringLiteral("B") + blue);
  TxtExampleId->setText(Q(EmisAcquisition::RGBName(red.toStdString(), green.toStdString(), blue.toStdString(),
                                                   SeparatorStringRG, SeparatorStringGB)));
  if (ChkAutoNaming->isChecked()) {
    FldIdentifier1->setText(TxtExampleId->text());
    FldIdentifier1->repaint();
  }
}

// ---- The patch colour ------------------------------------------------------------------------

WinMeasSpecEmisMon::Channel WinMeasSpecEmisMon::ChannelOf(int c) const {
  if (c == 0) return {FldRed, SldRed, TxtNameR, "R"};
  if (c == 1) return {FldGrn, SldGrn, TxtNameG, "G"};
  return {FldBlu, SldBlu, TxtNameB, "B"};
}

void WinMeasSpecEmisMon::PaintChannel(int c, std::int64_t value) {
  WinMonitorSpec* p = Patch();
  if (p == nullptr) return;
  (c == 0 ? p->SwatchRed : c == 1 ? p->SwatchGreen : p->SwatchBlue) = value;
  // A window manager may have closed (hidden) the patch: a colour set for a
  // display measurement brings it back.
  if (App::SpectrumType == 1) p->ShowSwatch();
  else p->CanSwatch->repaint();
}

void WinMeasSpecEmisMon::CommitTyped(int c) {
  const Channel ch = ChannelOf(c);
  // Held to 0..255 so that field, slider, name and patch show one colour.
  const std::int64_t v = EmisAcquisition::PatchComponent(Text(ch.field));
  ch.slider->setValue(static_cast<int>(v));  // a change runs the slider's handler first
  ch.field->setText(Platform::IntToText(v));
  ch.name->setText(QString::fromLatin1(ch.letter) + ch.field->text());
  NamingChanged();
  PaintChannel(c, v);
}

void WinMeasSpecEmisMon::TakeSlider(int c) {
  const Channel ch = ChannelOf(c);
  ch.field->setText(QString::number(ch.slider->value()));
  ch.name->setText(QString::fromLatin1(ch.letter) + ch.field->text());
  NamingChanged();
  PaintChannel(c, ch.slider->value());
}

void WinMeasSpecEmisMon::TakeTypedColour() {
  // A field the focus left was taken by its lost-focus handler then (and a
  // slider's value rewrites its field): only one still being edited holds
  // typed text not yet taken.
  for (int c = 0; c < 3; ++c)
    if (ChannelOf(c).field->isModified()) CommitTyped(c);
}

void WinMeasSpecEmisMon::FldRed_LostFocus() { CommitTyped(0); }
void WinMeasSpecEmisMon::FldGrn_LostFocus() { CommitTyped(1); }
void WinMeasSpecEmisMon::FldBlu_LostFocus() { CommitTyped(2); }
void WinMeasSpecEmisMon::SldRed_ValueChanged() { TakeSlider(0); }
void WinMeasSpecEmisMon::SldGrn_ValueChanged() { TakeSlider(1); }
void WinMeasSpecEmisMon::SldBlu_ValueChanged() { TakeSlider(2); }

// ---- Measure, Start/Stop and the timer ------------------------------------------------------

WinMeasSpec::Readers WinMeasSpecEmisMon::Acquisitions() {
  Readers r;
  r.i1 = [this](const std::shared_ptr<Specimen>& spec) { GetSpecimeni1(spec); };
  r.pr = [this](const std::shared_ptr<Specimen>& spec) { GetSpecimenPR655(spec); };
  r.lino = [this](const std::shared_ptr<Specimen>& spec) { GetSpecimenSpectrolino(spec); };
  // What is read is the colour the fields show: one typed but not yet taken
  // (Return pressed Measure with the focus still in the field, or the
  // i1Pro's button pressed meanwhile) is taken first, then put on the screen.
  r.onScreen = [this] {
    TakeTypedColour();
    return PatchOnScreen();
  };
  r.offerSaveAs = true;
  return r;
}

void WinMeasSpecEmisMon::BtnMeasure_Action() {
  const WinMonitorSpec::Measuring onPatch;
  MeasureReading(Acquisitions());
}

void WinMeasSpecEmisMon::BtnStartStop_Action() {
  if (busy_ || DriverCall::Busy()) return;
  if (BtnStartStop->text() == QStringLiteral("Start")) {
    StartMeasuring(true);
    automatic_.emplace();
  } else {
    StopMeasuring();
    automatic_.reset();
  }
}

void WinMeasSpecEmisMon::Timer1_Action() { TickReading(Acquisitions()); }

// ---- Readings ------------------------------------------------------------------------------

void WinMeasSpecEmisMon::GetSpecimeni1(const std::shared_ptr<Specimen>& spec) {
  BusyGuard busy(busy_);
  std::array<double, 36> buffer{};
  Timer1->stop();
  const bool ended = Attempt([&] {
    if (!MeasParts::ReadI1(buffer.data())) return;
    Flow flow;
    flow.progress = "Measuring ";
    CountPerMille(buffer.data(), flow, spec);
  });
  if (ended) Timer1->start();
}

void WinMeasSpecEmisMon::GetSpecimenPR655(const std::shared_ptr<Specimen>& spec) {
  BusyGuard busy(busy_);
  TakePRReading(spec, {"MS-75"}, EmisAcquisition::kMS75Message);
}

void WinMeasSpecEmisMon::GetSpecimenSpectrolino(const std::shared_ptr<Specimen>& spec) {
  BusyGuard busy(busy_);
  PatchBeforeReading();
  std::array<double, 37> buffer{};
  Timer1->stop();
  const bool ended = Attempt([&] {
    // Nothing waiting, or no spectrum in the reply: silently no reading.
    if (!MeasParts::ReadSpectrolino(buffer.data())) return;
    Flow flow;
    flow.resting = "Measure 1 of ";
    CountPerMille(buffer.data(), flow, spec);
  });
  if (ended) Timer1->start();
}
