#include "instruments/win_import_pr655_type.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "app/app_qt.h"
#include "instruments/pr655.h"
#include "platform/dialogs.h"

QPointer<WinPR655Type> WinPR655Type::instance_;

WinPR655Type* WinPR655Type::Instance() {
  if (instance_) return instance_;
  auto* w = new WinPR655Type();
  instance_ = w;
  w->Event_Open();
  return w;
}

WinPR655Type* WinPR655Type::Existing() { return instance_; }

WinPR655Type::~WinPR655Type() {
  if (instance_ == this) instance_ = nullptr;
}

WinPR655Type::WinPR655Type() : QDialog(nullptr) {
  setWindowTitle("Choose specimen type");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  setFixedSize(280, 170);
  setModal(true);
  SetFrameKind(this, FrameKind::Dialog);
  OpenAboveAll(this);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  auto sized = [](QWidget* w, int size) {
    QFont f = w->font();
    f.setPointSize(size);
    w->setFont(f);
  };
  groupBox1_ = new QGroupBox("Specimen type", this);
  groupBox1_->setGeometry(10, 8, 260, 120);
  sized(groupBox1_, 10);
  auto radio = [&](const char* caption, int top) {
    auto* r = new QRadioButton(caption, groupBox1_);
    r->setGeometry(30 - 10, top - 8, 120, 20);
    sized(r, 10);
    return r;
  };
  rdoReflective_ = radio("Reflective", 64);
  rdoEmissiveMonitor_ = radio("Emissive-monitor", 34);
  rdoTransmissive_ = radio("Transmissive", 94);
  rdoEmissiveMonitor_->setChecked(true);
  // Tab order within the group: Reflective, Emissive-monitor, Transmissive.
  setTabOrder(rdoReflective_, rdoEmissiveMonitor_);
  setTabOrder(rdoEmissiveMonitor_, rdoTransmissive_);
  btnDone_ = new QPushButton("Done", this);
  btnDone_->setGeometry(100, 140, 80, 20);
  btnDone_->setAutoDefault(false);
  btnDone_->setDefault(false);
  sized(btnDone_, 10);
  connect(btnDone_, &QPushButton::clicked, this, [this] { BtnDone_Action(); });
}

void WinPR655Type::Event_Open() {
  switch (PR655::prtype) {
    case 1: rdoEmissiveMonitor_->setChecked(true); break;
    case 3: rdoReflective_->setChecked(true); break;
    case 4: rdoTransmissive_->setChecked(true); break;
    default: break;
  }
}

void WinPR655Type::BtnDone_Action() {
  if (rdoEmissiveMonitor_->isChecked())
    PR655::prtype = 1;
  else if (rdoReflective_->isChecked())
    PR655::prtype = 3;
  else
    PR655::prtype = 4;
  hide();  // ends the caller's modal show; the instance and its choice stay
}

void WinPR655Type::closeEvent(QCloseEvent* event) {
  QDialog::closeEvent(event);
  // The close box discards the dialog (Done only hides it). Not by
  // WA_DeleteOnClose: a modal show would then delete it after Done as well.
  if (event->isAccepted()) {
    if (instance_ == this) instance_ = nullptr;  // the next showing is a new dialog
    deleteLater();
  }
}
