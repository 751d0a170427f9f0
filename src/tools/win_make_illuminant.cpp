#include "tools/win_make_illuminant.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/app.h"
#include "collection/win_collection.h"
#include "colour/specimen.h"
#include "platform/clock.h"
#include "platform/default_button.h"
#include "platform/dialogs.h"
#include "platform/number_format.h"
#include "tools/data_entry_rules.h"
#include "tools/tool_form.h"

WinMakeIlluminant::WinMakeIlluminant(QWidget* parent) : QMainWindow(parent) {
  QWidget* c = ToolForm::SetUp(this, {QStringLiteral("Create Illuminant"), QSize(316, 180), QColor(), true, false, true,
                                                       QSize(64, 64)},
                               Placement);
  ToolForm::Builder b(Placement);
  GroupBox1 = b.Group(c, QStringLiteral("GroupBox1"), QStringLiteral("Type"), {20, 10, 276, 60});
  RdoPlanckian = b.Radio(GroupBox1, QStringLiteral("RdoPlanckian"), QStringLiteral("Planckian"), {40, 35, 110, 20}, true);
  RdoDSeries = b.Radio(GroupBox1, QStringLiteral("RdoDSeries"), QStringLiteral("D-Series"), {170, 35, 110, 20}, false);
  LblCCT = b.Label(c, QStringLiteral("LblCCT"), QStringLiteral("CCT"), {60, 90, 60, 22}, Qt::AlignRight);
  FldCCT = b.Field(c, QStringLiteral("FldCCT"), QString(), {128, 90, 100, 22});
  BtnCreate = b.Button(c, QStringLiteral("BtnCreate"), QStringLiteral("Create"), {138, 130, 80, 24});
  Platform::SetDefaultButton(this, BtnCreate);
  Placement->Apply();
  QWidget::setTabOrder(FldCCT, RdoPlanckian);
  QWidget::setTabOrder(RdoPlanckian, RdoDSeries);
  QWidget::setTabOrder(RdoDSeries, BtnCreate);
  connect(BtnCreate, &QPushButton::clicked, this, [this] { BtnCreate_Action(); });
  show();
}

void WinMakeIlluminant::BtnCreate_Action() {
  const DataEntryRules::CctReading cct =
      DataEntryRules::ReadCct(FldCCT->text(), RdoPlanckian->isChecked(), App::DecimalChar);
  if (!cct.problem.isEmpty()) {
    Dialogs::instance().MsgBox(cct.problem, this);
    return;
  }
  WinCollection* F = App::GetFrontDocWindow();
  if (!F) {
    Dialogs::instance().MsgBox(QStringLiteral("There is no collection window to add the illuminant to."), this);
    return;
  }
  {
    // Back to false however the hand-off ends, so the collection window goes
    // on following its selection.
    struct Updating {
      WinCollection* F;
      ~Updating() { F->UpdateInProgress = false; }
    } updating{F};
    F->UpdateInProgress = true;
    // Deselected quietly: a window left with nothing selected would pick its
    // last row (the one above the new specimen) and show that instead.
    F->DeselectAll();
    F->AddSpecimen(
        DataEntryRules::MakeIlluminant(cct.cct, RdoPlanckian->isChecked(), Platform::SqlDateTimeNow().toStdString()));
  }
  // The new specimen is the one selected and shown, so Delete or Copy acts on it.
  F->LstId.SetListIndex(F->LstId.LastIndex());
}
