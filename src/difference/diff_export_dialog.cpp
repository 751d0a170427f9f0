#include "difference/diff_export_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

#include "app/app_qt.h"
#include "difference/diff_links.h"
#include "difference/win_difference.h"
#include "exchange/export_dialog.h"
#include "platform/default_button.h"
#include "platform/errors.h"
#include "platform/tab_order.h"

namespace {
WinDiffExport* instance_ = nullptr;

QFont SmallFont(int points, bool bold = false) {
  QFont f;
  f.setPointSize(points);
  f.setBold(bold);
  return f;
}
}  // namespace

WinDiffExport* WinDiffExport::Instance() {
  if (!instance_) {
    instance_ = new WinDiffExport();
    instance_->show();
  }
  return instance_;
}

WinDiffExport* WinDiffExport::Existing() { return instance_; }

WinDiffExport::WinDiffExport()
    : ModelessDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Export Differences"));
  setFixedSize(320, 400);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(255, 255, 255));
  setPalette(p);
  SetFrameKind(this, FrameKind::Document);
  CreateControls();
}

WinDiffExport::~WinDiffExport() {
  if (instance_ == this) instance_ = nullptr;
}

void WinDiffExport::CreateControls() {
  auto button = [](QPushButton*& b, const char* name, const QString& caption, QWidget* parent, int gl, int gt,
                       int l, int t, int w, int points) {
    b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(l - gl, t - gt, w, 20);
    b->setFont(SmallFont(points));
    b->setAutoDefault(false);
  };
  auto group = [this](QGroupBox*& g, const char* name, const QString& caption, int l, int t, int w, int h) {
    g = new QGroupBox(caption, this);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(l, t, w, h);
    g->setFont(SmallFont(10, true));
  };

  button(BtnCancel, "BtnCancel", QStringLiteral("Cancel"), this, 0, 0, 48, 365, 69, 11);
  button(BtnDone, "BtnDone", QStringLiteral("Done"), this, 0, 0, 198, 365, 69, 11);
  // Return presses Done; Escape does nothing (Cancel is no cancel button).
  Platform::SetDefaultButton(this, BtnDone);

  group(GrpSpecimensToExport, "GrpSpecimensToExport", QStringLiteral("Specimens to Export"), 10, 10, 300, 50);
  // Positions below are in the window's coordinates; a control inside a
  // group box is placed relative to the box.
  auto radio = [this](QRadioButton*& r, const char* name, const QString& caption, int l, bool on) {
    r = new QRadioButton(caption, GrpSpecimensToExport);
    r->setObjectName(QString::fromLatin1(name));
    r->setGeometry(l - 10, 30 - 10, 80, 20);
    r->setFont(SmallFont(10));
    r->setChecked(on);
  };
  radio(RdoAll, "RdoAll", QStringLiteral("All"), 75, true);
  radio(RdoSelected, "RdoSelected", QStringLiteral("Selected"), 180, false);

  group(GrpDataToExport, "GrpDataToExport", QStringLiteral("Data to Export"), 10, 70, 300, 285);
  auto box = [this](QCheckBox*& c, const char* name, const QString& caption, int l, int t, int w, bool on) {
    c = new QCheckBox(caption, GrpDataToExport);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(l - 10, t - 70, w, 20);
    c->setFont(SmallFont(10));
    c->setChecked(on);
  };
  box(ChkSpectrum, "ChkSpectrum", QStringLiteral("∆Spectrum"), 20, 150, 85, false);
  ChkSpectrum->setEnabled(false);
  ChkSpectrum->setVisible(false);
  box(ChkXYZ, "ChkXYZ", QStringLiteral("∆XYZ"), 20, 175, 85, false);
  box(ChkxyY, "ChkxyY", QStringLiteral("∆yY"), 115, 175, 85, false);
  box(ChkLCHab, "ChkLCHab", QStringLiteral("∆L*C*h(ab)"), 115, 200, 85, false);
  box(ChkLab, "ChkLab", QStringLiteral("∆L*a*b*"), 20, 200, 85, true);
  box(ChkLabCh, "ChkLabCh", QStringLiteral("∆L*a*b*C*h"), 210, 200, 85, false);
  box(ChkLChuv, "ChkLChuv", QStringLiteral("∆L*C*h*(uv)"), 115, 225, 85, false);
  box(ChkLuv, "ChkLuv", QStringLiteral("∆L*u*v*"), 20, 225, 85, false);
  box(ChkJCh, "ChkJCh", QStringLiteral("∆JCh"), 20, 250, 85, false);
  box(ChkJab, "ChkJab", QStringLiteral("∆Jab"), 115, 250, 85, false);
  box(ChkJChab, "ChkJChab", QStringLiteral("∆JChab"), 210, 250, 85, false);
  box(ChkLuvChs, "ChkLuvChs", QStringLiteral("∆L*u*v*C*hs"), 210, 225, 85, false);
  box(ChkISO1, "ChkISO1", QStringLiteral("∆ISO 1"), 210, 275, 85, false);
  box(ChkStatusV, "ChkStatusV", QStringLiteral("∆Status V"), 115, 275, 85, false);
  box(ChkICCT, "ChkICCT", QStringLiteral("∆I,CCT"), 20, 275, 85, false);
  box(ChkISO2, "ChkISO2", QStringLiteral("∆ISO 2"), 20, 300, 85, false);
  box(ChkStatusE, "ChkStatusE", QStringLiteral("∆Status E"), 210, 300, 85, false);
  box(ChkStatusA, "ChkStatusA", QStringLiteral("∆Status A"), 115, 300, 85, false);
  box(ChkStatusI, "ChkStatusI", QStringLiteral("∆Status I"), 20, 325, 85, false);
  box(ChkStatusT, "ChkStatusT", QStringLiteral("∆Status T"), 210, 325, 85, false);
  box(ChkStatusM, "ChkStatusM", QStringLiteral("∆Status M"), 115, 325, 85, false);
  box(ChkSpectralSum, "ChkSpectralSum", QStringLiteral("∆∑"), 210, 175, 85, false);
  button(BtnAll, "BtnAll", QStringLiteral("Select All"), GrpDataToExport, 10, 70, 45, 90, 80, 10);
  button(BtnReset, "BtnReset", QStringLiteral("Deselect All"), GrpDataToExport, 10, 70, 195, 90, 80, 10);
  box(ChkdE1976, "ChkdE1976", QStringLiteral("∆E1976"), 20, 125, 65, true);
  box(ChkdE1994, "ChkdE1994", QStringLiteral("∆E1994"), 90, 125, 65, false);
  box(ChkdECMC, "ChkdECMC", QStringLiteral("∆ECMC"), 160, 125, 65, false);
  box(ChkdE2000, "ChkdE2000", QStringLiteral("∆E2000"), 230, 125, 65, false);

  // Focus order: the buttons, then each group in its reading order.
  Platform::SetTabOrder({BtnCancel,  BtnDone,    RdoAll,     RdoSelected, ChkXYZ,     ChkxyY,     ChkLab,
                         ChkLCHab,   ChkLabCh,   ChkLuv,     ChkLChuv,    ChkLuvChs,  ChkJCh,     ChkJab,
                         ChkJChab,   ChkICCT,    ChkStatusV, ChkISO1,     ChkISO2,    ChkStatusA, ChkStatusE,
                         ChkStatusI, ChkStatusM, ChkStatusT, ChkSpectralSum, BtnAll,  BtnReset,   ChkdE1976,
                         ChkdE1994,  ChkdECMC,   ChkdE2000});

  connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancel_Action(); });
  connect(BtnDone, &QPushButton::clicked, this, [this] { BtnDone_Action(); });
  connect(BtnAll, &QPushButton::clicked, this, [this] { BtnAll_Action(); });
  connect(BtnReset, &QPushButton::clicked, this, [this] { BtnReset_Action(); });
}

QList<QCheckBox*> WinDiffExport::QuantityBoxes() const {
  return {ChkdE1976, ChkdE1994, ChkdECMC, ChkdE2000, ChkSpectrum, ChkXYZ,     ChkxyY,     ChkSpectralSum, ChkLab,
          ChkLCHab,  ChkLabCh,  ChkLuv,   ChkLChuv,  ChkLuvChs,   ChkJCh,     ChkJab,     ChkJChab,       ChkICCT,
          ChkStatusV, ChkISO1,  ChkISO2,  ChkStatusA, ChkStatusE, ChkStatusI, ChkStatusM, ChkStatusT};
}

DiffExportChoices WinDiffExport::Choices() const {
  std::array<bool, DiffExportChoices::kCount> list{};
  list[0] = RdoAll->isChecked();
  const QList<QCheckBox*> boxes = QuantityBoxes();
  for (qsizetype i = 0; i < boxes.size(); ++i) list[static_cast<std::size_t>(i) + 1] = boxes[i]->isChecked();
  return DiffExportChoices::FromList(list);
}

QWidget* WinDiffExport::Control(const QString& name) const { return findChild<QWidget*>(name); }

void WinDiffExport::BtnCancel_Action() { hide(); }

void WinDiffExport::BtnDone_Action() {
  try {
    ::WinDifference* w = ::WinDifference::Instance();
    if (!w) throw NilObjectException("difference window");
    const DiffExportChoices c = Choices();
    DiffExport::ExportDiff(*w, c);
    close();
  } catch (const NilObjectException&) {
    // The dialog stays open with its choices; nothing to say.
  }
}

void WinDiffExport::BtnAll_Action() {
  // The combined boxes carry the quantities of the separate ones, which stay off.
  for (QCheckBox* c : QuantityBoxes()) c->setChecked(true);
  for (QCheckBox* c : {ChkLab, ChkLCHab, ChkLuv, ChkLChuv, ChkJCh, ChkJab}) c->setChecked(false);
}

void WinDiffExport::BtnReset_Action() {
  for (QCheckBox* c : QuantityBoxes()) c->setChecked(false);
  ChkSpectrum->setChecked(true);
}

void WinDiffExport::closeEvent(QCloseEvent* event) {
  // A closed dialog is gone: the next opening makes a new one at once.
  if (instance_ == this) instance_ = nullptr;
  QWidget::closeEvent(event);
}

namespace DiffLinks {
QWidget* WinDiffExport() { return ::WinDiffExport::Instance(); }
}  // namespace DiffLinks

namespace DiffExport {
bool ExportDiff(WinDifference& window, const DiffExportChoices& c) {
  // The collection's export dialog is not left waiting beside this one.
  if (::WinExport* other = ::WinExport::Existing()) other->hide();
  return ExportDiff(window, c, window.windowTitle(), &window);
}
}  // namespace DiffExport
