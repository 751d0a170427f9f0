#include "measure/win_meas_spec.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "app/app.h"
#include "app/app_qt.h"
#include "collection/win_collection.h"
#include "colour/spec_module.h"
#include "colour/specimen.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/pr655.h"
#include "platform/clock.h"
#include "platform/number_format.h"
#include "platform/spell_text_edit.h"
#include "platform/up_down_arrows.h"

namespace MeasSpecForm {

std::string Text(const QLineEdit* f) { return f->text().toStdString(); }
std::string Text(const QComboBox* c) { return c->currentText().toStdString(); }
std::string Text(const QPlainTextEdit* t) { return t->toPlainText().toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
QColor HintGrey() { return QColor(160, 160, 160); }

void SetTextColour(QLineEdit* f, const QColor& c) {
  QPalette p = f->palette();
  p.setColor(QPalette::Text, c);
  f->setPalette(p);
}

ReflAcquisition::RecordVariant Range(std::int64_t start, std::int64_t end, std::int64_t inc, std::int64_t count,
                                     const char* suffix, const char* illuminant) {
  ReflAcquisition::RecordVariant v;
  v.suffix = suffix;
  if (illuminant != nullptr) v.illuminant = illuminant;
  v.hasRange = true;
  v.start = start, v.end = end, v.inc = inc, v.count = count;
  return v;
}

}  // namespace MeasSpecForm

using namespace MeasSpecForm;

WinMeasSpec::WinMeasSpec(const QString& title) : QWidget(nullptr) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  SetFrameKind(this, FrameKind::Floating);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(204, 204, 204));
  setPalette(p);
}

WinMeasSpec::~WinMeasSpec() = default;

// ---- The form ----------------------------------------------------------------------

WinMeasSpec::FormFonts WinMeasSpec::SetFormFonts() {
  QFont small = font();
  small.setPointSize(10);
  setFont(small);
  QFont size11 = small;
  size11.setPointSize(11);
  QFont bold11 = size11;
  bold11.setBold(true);
  QFont boldSmall = small;
  boldSmall.setBold(true);
  fonts_ = {small, size11, bold11, boldSmall};
  return fonts_;
}

void WinMeasSpec::place(QWidget* w, QWidget* parent, int l, int t, int wd, int h) const {
  if (parent != nullptr && parent != this) w->setGeometry(l - parent->x(), t - parent->y(), wd, h);
  else w->setGeometry(l, t, wd, h);
}

QGroupBox* WinMeasSpec::group(const char* caption, int l, int t, int wd, int h) {
  auto* g = new QGroupBox(QString::fromUtf8(caption), this);
  g->setFont(fonts_.bold11);
  g->setGeometry(l, t, wd, h);
  return g;
}

QLabel* WinMeasSpec::label(QWidget* parent, const char* text, int l, int t, int wd, int h, bool right) const {
  auto* lb = new QLabel(QString::fromUtf8(text), parent);
  lb->setFont(fonts_.small);
  place(lb, parent, l, t, wd, h);
  if (right) lb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return lb;
}

QLineEdit* WinMeasSpec::field(QWidget* parent, const char* text, int l, int t, int wd, int h) const {
  auto* f = new QLineEdit(QString::fromUtf8(text), parent);
  f->setFont(fonts_.small);
  place(f, parent, l, t, wd, h);
  return f;
}

QComboBox* WinMeasSpec::combo(QWidget* parent, std::initializer_list<const char*> items, bool editable, int l, int t,
                              int wd, int h) const {
  auto* c = new QComboBox(parent);
  c->setFont(fonts_.small);
  c->setEditable(editable);
  if (editable) c->setCompleter(nullptr);
  for (const char* i : items) c->addItem(QString::fromUtf8(i));
  c->setCurrentIndex(0);
  place(c, parent, l, t, wd, h);
  return c;
}

QPlainTextEdit* WinMeasSpec::area(QWidget* parent, int l, int t, int wd, int h) const {
  auto* a = new Platform::SpellTextEdit(parent);
  a->setFont(fonts_.small);
  a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  a->setTabChangesFocus(true);
  place(a, parent, l, t, wd, h);
  return a;
}

QCheckBox* WinMeasSpec::check(QWidget* parent, const char* caption, int l, int t, int wd, int h, bool on) const {
  auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
  c->setFont(fonts_.small);
  place(c, parent, l, t, wd, h);
  c->setChecked(on);
  return c;
}

// ---- Handlers ----------------------------------------------------------------------

void WinMeasSpec::ConnectCommonHandlers() {
  connect(CmbSeparator, &QComboBox::currentTextChanged, this, [this] { CmbSeparator_TextChanged(); });
  connect(FldNMeasure, &QLineEdit::textChanged, this, [this] { FldNMeasure_TextChange(); });
  connect(UpDnNMeasure, &UpDownArrows::Down, this, [this] { UpDnNMeasure_Down(); });
  connect(UpDnNMeasure, &UpDownArrows::Up, this, [this] { UpDnNMeasure_Up(); });
  connect(BtnMeasure, &QPushButton::clicked, this, [this] { BtnMeasure_Action(); });
  connect(BtnStartStop, &QPushButton::clicked, this, [this] { BtnStartStop_Action(); });
  FldProdDate->installEventFilter(this);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Action(); });
  connect(ChkAutoNaming, &QCheckBox::clicked, this, [this] { ChkAutoNaming_Action(); });
}

bool WinMeasSpec::eventFilter(QObject* watched, QEvent* e) {
  if (watched == FldProdDate) {
    if (e->type() == QEvent::FocusIn) FldProdDate_GotFocus();
    else if (e->type() == QEvent::FocusOut) FldProdDate_LostFocus();
  }
  return QWidget::eventFilter(watched, e);
}

// ---- Opening and closing --------------------------------------------------------------

void WinMeasSpec::ShowAndOpen() {
  show();
  FldProdDate_Open();
  Event_Open();
}

void WinMeasSpec::Event_Open() {
  SeparatorString = "-";
  IdNum = 0;
  FldIdNum->setText(Platform::IntToText(IdNum));
  FldIdInc->setText(QStringLiteral("1"));
  FldNMeasure->setEnabled(true);
  UpDnNMeasure->setEnabled(true);
  if (!App::InstrumentConnected) BtnStartStop->setEnabled(false);
  else EnableForInstrument();
  nsamples = 1;
  cursample = 1;
  ClearSpecimen();
}

void WinMeasSpec::Event_Close() {
  Timer1->stop();
  BtnStartStop->setText(QStringLiteral("Start"));
  BtnMeasure->setEnabled(false);
  if (App::Instrument == "PR-655" || App::Instrument == "PR-670") PR655::PR655_Close();
}

void WinMeasSpec::closeEvent(QCloseEvent* e) {
  Event_Close();
  QWidget::closeEvent(e);
}

// ---- Naming -------------------------------------------------------------------------------

void WinMeasSpec::NamingChanged() {
  IdNum = ReflAcquisition::FieldInteger(Text(FldIdNum));
  if (auto name = ReflAcquisition::ExampleName(Text(FldIdRoot), SeparatorString, Text(FldIdNum),
                                               Text(PopNumDigits)))
    TxtExampleId->setText(Q(*name));
  if (ChkAutoNaming->isChecked()) {
    FldIdentifier1->setText(TxtExampleId->text());
    FldIdentifier1->repaint();
  }
}

void WinMeasSpec::CmbSeparator_TextChanged() {
  SeparatorString = ReflAcquisition::SeparatorFor(Text(CmbSeparator));
  NamingChanged();
}

void WinMeasSpec::ChkAutoNaming_Action() {
  if (ChkAutoNaming->isChecked()) {
    GrpNaming->setVisible(true);
    FldIdentifier1->setText(TxtExampleId->text());
  } else {
    GrpNaming->setVisible(false);
  }
}

// ---- Readings per specimen -------------------------------------------------------------

void WinMeasSpec::FldNMeasure_TextChange() {
  nsamples = std::max<std::int64_t>(ReflAcquisition::FieldInteger(Text(FldNMeasure)), 1);
  FldNMeasure->setText(Platform::IntToText(nsamples));
  TxtMeasureNum->setText(QStringLiteral("Measure 1 of ") + FldNMeasure->text());
}

void WinMeasSpec::UpDnNMeasure_Up() {
  const std::int64_t n = ReflAcquisition::FieldInteger(Text(FldNMeasure));
  FldNMeasure->setText(Platform::IntToText(std::min<std::int64_t>(n + 1, 99)));
}

void WinMeasSpec::UpDnNMeasure_Down() {
  const std::int64_t n = ReflAcquisition::FieldInteger(Text(FldNMeasure));
  FldNMeasure->setText(Platform::IntToText(std::max<std::int64_t>(n - 1, 1)));
}

void WinMeasSpec::ClearSpecimen() {
  for (std::int64_t i = 0; i <= 400; ++i) {
    SpecModule::sumx(i) = 0.0;
    SpecModule::sumx2(i) = 0.0;
    avgdata(i) = 0.0;
  }
  cursample = 1;
  TxtMeasureNum->setText(QStringLiteral("Measuring 1 of ") + Platform::IntToText(nsamples));
}

// ---- Production date ---------------------------------------------------------------------

void WinMeasSpec::FldProdDate_Open() {
  if (Text(FldProdDate) != ReflAcquisition::kProdDateHint) SetTextColour(FldProdDate, Qt::black);
}

void WinMeasSpec::FldProdDate_GotFocus() {
  SetTextColour(FldProdDate, Qt::black);
  FldProdDate->setText(QString());
}

void WinMeasSpec::FldProdDate_LostFocus() {
  if (auto date = ReflAcquisition::NormaliseProductionDate(Text(FldProdDate))) {
    FldProdDate->setText(Q(*date));
  } else {
    SetTextColour(FldProdDate, HintGrey());
    FldProdDate->setText(QString::fromLatin1(ReflAcquisition::kProdDateHint));
  }
}

// ---- Tones ---------------------------------------------------------------------------------

void WinMeasSpec::AudioNext(bool play) { Tone(90, play); }
void WinMeasSpec::AudioDone(bool play) { Tone(72, play); }

// ---- Handing over a finished specimen ---------------------------------------------------------

ReflAcquisition::RecordFields WinMeasSpec::CommonFields() const {
  ReflAcquisition::RecordFields f;
  f.Identifier1 = Text(FldIdentifier1);
  f.Identifier2 = Text(FldIdentifier2);
  f.Identifier3 = Text(FldIdentifier3);
  f.Material = Text(FldMaterial);
  f.Manufacturer = Text(FldManufacturer);
  f.Model = Text(FldModel);
  f.SerialNum = Text(FldSerialNum);
  f.ProdDate = Text(FldProdDate);
  f.Originator = Text(FldOriginator);
  f.InfoNotes = Text(FldInfoNotes);
  f.NMeasure = Text(FldNMeasure);
  f.AcquireNotes = Text(FldAcquireNotes);
  f.Instrument = App::Instrument;
  f.InstrumentFilter = App::InstrumentFilter;
  f.InstrumentGeometry = App::InstrumentGeometry;
  f.InstrumentAperture = App::InstrumentAperture;
  f.InstrumentIlluminant = App::InstrumentIlluminant;
  f.SpectrumType = App::SpectrumType;
  return f;
}

bool WinMeasSpec::FrontWindowFor(WinCollection*& front) {
  front = App::GetFrontDocWindow();
  if (front == nullptr && cursample >= nsamples) {
    InstrumentDialogs::Message(
        "No collection window is open to receive the specimen. Open or create a collection, then measure again.");
    return false;
  }
  return true;
}

void WinMeasSpec::Deliver(WinCollection* front, const std::vector<std::shared_ptr<Specimen>>& set,
                          const std::function<void()>& beforeDone) {
  for (const auto& s : set) front->AddSpecimen(s);
  // The last row added becomes the only selected row.
  for (std::int64_t r = 0; r < front->LstId.RowCount(); ++r) front->LstId.SetSelected(r, false);
  front->LstId.SetSelected(front->LstId.LastIndex(), true);
  if (ChkAutoNaming->isChecked()) {
    // Setting the number field renames through NamingChanged; the advanced
    // number is what counts.
    const std::int64_t next = ReflAcquisition::AdvanceIdNum(IdNum, Text(FldIdInc));
    FldIdNum->setText(Platform::IntToText(next));
    IdNum = next;
    FldIdentifier1->setText(TxtExampleId->text());
  } else {
    FldIdentifier1->selectAll();
  }
  cursample = 1;
  TxtMeasureNum->setText(QStringLiteral("Measure 1 of ") + Platform::IntToText(nsamples));
  FldNMeasure->setEnabled(true);
  UpDnNMeasure->setEnabled(true);
  if (nsamples <= 1) FldIdentifier1->setSelection(0, static_cast<int>(FldIdentifier1->text().size()));
  if (beforeDone) beforeDone();
  AudioDone(ChkAudio->isChecked());
  front->SetListModified();
}

void WinMeasSpec::Complete(WinCollection* front, const std::vector<std::shared_ptr<Specimen>>& set,
                           const ReflAcquisition::RecordFields& fields,
                           const std::vector<ReflAcquisition::RecordVariant>& variants,
                           const std::function<void()>& beforeDone) {
  const std::string date = Platform::SqlDateTimeNow().toStdString();
  for (std::size_t c = 0; c < set.size(); ++c) ReflAcquisition::FillRecord(*set[c], fields, variants[c], date);
  TxtAcquireDate->setText(Q(date));
  Deliver(front, set, beforeDone);
}
