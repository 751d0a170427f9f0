/*
 * Builds three similar rows of search controls and keeps their visibility in step with the type
 * chosen in each. MakeLevel creates a level, and the constructor copies its pointers to the
 * numbered members, so both names reach the same widgets. A type change passes through
 * ExperimentRow::For, which decides what to show, and ApplyRow, which does it. A change in level 2
 * also resets level 3 and shows or hides its whole group.
 */
#include "tools/win_experiment.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "tools/tool_form.h"
#include "platform/number_format.h"

namespace {
// Levels repeat every 100 pixels, this height plus a gap of 10.
constexpr int kGroupHeight = 90;
}  // namespace

// Matches the popup's visible text, so the entries given in the constructor must stay equal to
// these literals. "None" and unknown text hide the row and leave its heading alone.
ExperimentRow ExperimentRow::For(const QString& type) {
  if (type == QStringLiteral("Threshold")) return {true, false, QStringLiteral("Value")};
  if (type == QStringLiteral("Range")) return {true, true, QStringLiteral("Lower")};
  return {false, false, QString()};
}

WinExperiment::Level WinExperiment::MakeLevel(int n, const QString& caption, const QStringList& types,
                                              const QStringList& items) {
  QWidget* c = centralWidget();
  ToolForm::Builder b(Placement);
  // Levels 1, 2 and 3 start at 10, 110 and 210.
  const int top = 10 + (n - 1) * (kGroupHeight + 10);
  const QString k = QString::number(n);
  // "Type:" and "Item:" are StaticText1 / 2, 12 / 21 and 121 / 211.
  const QString typeName = n == 1 ? QStringLiteral("StaticText1") : n == 2 ? QStringLiteral("StaticText12")
                                                                          : QStringLiteral("StaticText121");
  const QString itemName = n == 1 ? QStringLiteral("StaticText2") : n == 2 ? QStringLiteral("StaticText21")
                                                                          : QStringLiteral("StaticText211");
  // Starts with null pointers that are filled in below. The struct only refers to the widgets and
  // does not own them, so it can be copied freely.
  Level l{};
  l.group = b.Group(c, n == 3 ? QStringLiteral("GrpLevel3") : QStringLiteral("GroupBox") + k, caption,
                    {10, top, 480, kGroupHeight});
  // Both include top, so they count from the top of the window and not of the group: in level 2
  // the headings are at 135 and the controls at 155.
  const int headY = top + 25, rowY = top + 45;
  const Qt::Alignment centre = Qt::AlignHCenter;
  l.type = b.Popup(l.group, QStringLiteral("PopType") + k, types, {20, rowY, 90, 22});
  l.item = b.Popup(l.group, QStringLiteral("PopItem") + k, items, {120, rowY, 100, 22});
  l.compare = b.Popup(l.group, QStringLiteral("PopCompare") + k, {QStringLiteral("\u2264"), QStringLiteral("\u2265")},
                      {230, rowY, 50, 22});
  l.typeHeading = b.Label(l.group, typeName, QStringLiteral("Type:"), {20, headY, 90, 18}, centre);
  l.itemHeading = b.Label(l.group, itemName, QStringLiteral("Item:"), {120, headY, 100, 18}, centre);
  l.valueHeading = b.Label(l.group, QStringLiteral("TxtThreshold") + k, QStringLiteral("Value:"), {290, headY, 80, 18}, centre);
  l.upperHeading = b.Label(l.group, QStringLiteral("TxtUpper") + k, QStringLiteral("Upper"), {380, headY, 80, 18}, centre);
  // 0.1 in the system's number format, as the reader of typed numbers takes it.
  l.value = b.Field(l.group, QStringLiteral("FldThreshold") + k, n == 1 ? Platform::Format(0.1, u"0.0") : QString(),
                    {290, rowY, 80, 22});
  l.upper = b.Field(l.group, QStringLiteral("FldUpper") + k, QString(), {380, rowY, 80, 22});
  // As created: level 1 shows its threshold row, levels 2 and 3 only their type.
  const bool first = n == 1;
  for (QWidget* w : {static_cast<QWidget*>(l.item), static_cast<QWidget*>(l.itemHeading),
                     static_cast<QWidget*>(l.compare), static_cast<QWidget*>(l.valueHeading),
                     static_cast<QWidget*>(l.value)})
    w->setVisible(first);
  // The upper limit stays hidden in every level until "Range" is chosen.
  l.upperHeading->hide();
  l.upper->hide();
  return l;
}

WinExperiment::WinExperiment(QWidget* parent) : QMainWindow(parent) {
  ToolForm::SetUp(this, {QStringLiteral("Experiment"), QSize(640, 400), QColor(255, 255, 255), true, false, true,
                         QSize(64, 64)},
                  Placement);
  const QStringList levelTypes{QStringLiteral("None"), QStringLiteral("Threshold"), QStringLiteral("Range")};
  const QStringList laterItems{QStringLiteral("Spectrum"), QStringLiteral("L*")};
  // Level 1 has no "None", so its row is never hidden. The later levels start with "None" and are
  // optional.
  level_[0] = MakeLevel(1, QStringLiteral("First Level Search"), {QStringLiteral("Threshold"), QStringLiteral("Range")},
                        {QStringLiteral("Spectrum"), QStringLiteral("\u2206E 1976"), QStringLiteral("\u2206E 1994"),
                         QStringLiteral("\u2206E CMC"), QStringLiteral("\u2206E 2000")});
  level_[1] = MakeLevel(2, QStringLiteral("Second Level Search"), levelTypes, laterItems);
  level_[2] = MakeLevel(3, QStringLiteral("Third Level Search"), levelTypes, laterItems);
  Placement->Apply();
  const Level &a = level_[0], &b2 = level_[1], &c3 = level_[2];
  // The handlers and the connections below use these members, so they must be set before either
  // runs.
  GroupBox1 = a.group, PopType1 = a.type, PopItem1 = a.item, PopCompare1 = a.compare, StaticText1 = a.typeHeading,
  StaticText2 = a.itemHeading, TxtThreshold1 = a.valueHeading, TxtUpper1 = a.upperHeading, FldThreshold1 = a.value,
  FldUpper1 = a.upper;
  GroupBox2 = b2.group, PopType2 = b2.type, PopItem2 = b2.item, PopCompare2 = b2.compare, StaticText12 = b2.typeHeading,
  StaticText21 = b2.itemHeading, TxtThreshold2 = b2.valueHeading, TxtUpper2 = b2.upperHeading,
  FldThreshold2 = b2.value, FldUpper2 = b2.upper;
  GrpLevel3 = c3.group, PopType3 = c3.type, PopItem3 = c3.item, PopCompare3 = c3.compare,
  StaticText121 = c3.typeHeading, StaticText211 = c3.itemHeading, TxtThreshold3 = c3.valueHeading,
  TxtUpper3 = c3.upperHeading, FldThreshold3 = c3.value, FldUpper3 = c3.upper;
  // Carried across levels, so the upper field of one level leads to the type popup of the next.
  QWidget* previous = nullptr;
  for (const Level& l : level_)
    for (QWidget* w : {static_cast<QWidget*>(l.type), static_cast<QWidget*>(l.item), static_cast<QWidget*>(l.compare),
                       static_cast<QWidget*>(l.value), static_cast<QWidget*>(l.upper)}) {
      if (previous) QWidget::setTabOrder(previous, w);
      previous = w;
    }
  // Connected only after the popups are filled, since a handler running earlier would meet null
  // members. The index test skips a popup with no choice.
  connect(PopType1, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) PopType1_Change();
  });
  connect(PopType2, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) PopType2_Change();
  });
  connect(PopType3, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) PopType3_Change();
  });
  // The window opens in the state its handlers give the first choices.
  PopType1_Change();
  // Level 2 begins at "None", so this call hides the level 3 group before the window is shown.
  PopType2_Change();
  PopType3_Change();
  show();
}

void WinExperiment::ApplyRow(const Level& l, const ExperimentRow& row, bool firstLevel) {
  l.item->setVisible(row.shown);
  l.compare->setVisible(row.shown);
  l.value->setVisible(row.shown);
  // Level 1 keeps its item and value headings visible, as its row is always in use.
  if (!firstLevel) {
    l.itemHeading->setVisible(row.shown);
    l.valueHeading->setVisible(row.shown);
  }
  // "Range" turns the heading into "Lower" and "Threshold" turns it back into "Value". With "None"
  // the last text stays.
  if (!row.valueHeading.isEmpty()) l.valueHeading->setText(row.valueHeading);
  l.upper->setVisible(row.upperShown);
  l.upperHeading->setVisible(row.upperShown);
}

void WinExperiment::PopType1_Change() { ApplyRow(level_[0], ExperimentRow::For(PopType1->currentText()), true); }

void WinExperiment::PopType2_Change() {
  const ExperimentRow row = ExperimentRow::For(PopType2->currentText());
  ApplyRow(level_[1], row, false);
  // Every change of level 2 starts level 3 over at "None".
  if (row.shown) GrpLevel3->show();
  // If level 3 had another type, this triggers PopType3_Change, which hides its row. If it was
  // already at "None", no signal comes and none is needed.
  PopType3->setCurrentIndex(0);
  // Hiding the group hides everything in it. Each control keeps its own visibility setting, so
  // when the group returns only the type popup and its heading appear.
  if (!row.shown) GrpLevel3->hide();
}

void WinExperiment::PopType3_Change() { ApplyRow(level_[2], ExperimentRow::For(PopType3->currentText()), false); }
