#include "measure/win_define_chart.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "measure/chart_form.h"
#include "measure/win_define_chart_emis_mon.h"
#include "measure/win_define_chart_rect.h"
#include "platform/dialogs.h"

namespace {

QPointer<WinDefineChart> gChooser;

void ShowInFront(QWidget* w) {
  w->show();
  w->raise();
  w->activateWindow();
}

}  // namespace

WinDefineChart* WinDefineChart::Instance() {
  if (gChooser.isNull()) gChooser = new WinDefineChart();
  return gChooser.data();
}

WinDefineChart* WinDefineChart::Existing() { return gChooser.data(); }

WinDefineChart::~WinDefineChart() = default;

WinDefineChart::WinDefineChart() : QDialog(nullptr) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Define Chart"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  setWindowModality(Qt::ApplicationModal);
  OpenAboveAll(this);
  setFixedSize(300, 180);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(203, 203, 203));
  setPalette(pal);
  setFont(ChartForm::SmallFont(10));

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(10, 10, 280, 130);
  auto inGroup = [this](QWidget* w, const char* name, QRect windowRect) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(windowRect.translated(-GroupBox1->pos()));
  };
  StaticText1 = new QLabel(QStringLiteral("Select the type of chart to create:"), GroupBox1);
  inGroup(StaticText1, "StaticText1", {20, 16, 200, 20});
  RdoEmissiveMonitor = new QRadioButton(QStringLiteral("Emissive-Monitor"), GroupBox1);
  inGroup(RdoEmissiveMonitor, "RdoEmissiveMonitor", {40, 46, 200, 20});
  RdoEmissiveMonitor->setChecked(true);
  RdoReflective = new QRadioButton(QStringLiteral("Reflective"), GroupBox1);
  inGroup(RdoReflective, "RdoReflective", {40, 76, 200, 20});
  RdoTransmissive = new QRadioButton(QStringLiteral("Transmissive"), GroupBox1);
  inGroup(RdoTransmissive, "RdoTransmissive", {40, 106, 200, 20});

  BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  BtnCancel->setGeometry(30, 150, 80, 20);
  BtnCancel->setAutoDefault(false);
  BtnDone = new QPushButton(QStringLiteral("Done"), this);
  BtnDone->setObjectName(QStringLiteral("BtnDone"));
  BtnDone->setGeometry(186, 150, 80, 20);
  BtnDone->setDefault(true);  // Return presses Done
  setTabOrder(BtnDone, BtnCancel);
  setTabOrder(BtnCancel, RdoEmissiveMonitor);
  setTabOrder(RdoEmissiveMonitor, RdoReflective);
  setTabOrder(RdoReflective, RdoTransmissive);

  connect(BtnDone, &QPushButton::clicked, this, [this] { BtnDone_Action(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancel_Action(); });
}

void WinDefineChart::BtnDone_Action() {
  // An existing window comes to the front with the chart it holds.
  if (RdoEmissiveMonitor->isChecked())
    ShowInFront(WinDefineChartEmisMon::Instance());
  else if (RdoReflective->isChecked())
    ShowInFront(WinDefineChartRefl::Instance());
  else if (RdoTransmissive->isChecked())
    ShowInFront(WinDefineChartTrans::Instance());
  hide();
}

void WinDefineChart::BtnCancel_Action() { close(); }
