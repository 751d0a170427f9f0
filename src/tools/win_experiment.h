#pragma once
// WinExperiment: "Experiment", a search criterion of up to three levels that
// nothing reads. Only the type popups act: each shows, hides and relabels
// its level's row (ExperimentRow), and level 2 governs level 3.
#include <QMainWindow>

#include "tools/tool_form.h"
#include <QString>

class AnchoredLayout;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// What a level's row shows for its type ("None", "Threshold", "Range").
struct ExperimentRow {
  bool shown = false;       // item popup and heading, comparison, value heading and field
  bool upperShown = false;  // "Upper" heading and upper field
  QString valueHeading;     // empty: left as it is
  static ExperimentRow For(const QString& type);
};

class WinExperiment : public QMainWindow, public SingleInstance<WinExperiment> {
  Q_OBJECT
 public:
  explicit WinExperiment(QWidget* parent = nullptr);

  QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GrpLevel3 = nullptr;
  QComboBox *PopType1 = nullptr, *PopItem1 = nullptr, *PopCompare1 = nullptr;
  QComboBox *PopType2 = nullptr, *PopItem2 = nullptr, *PopCompare2 = nullptr;
  QComboBox *PopType3 = nullptr, *PopItem3 = nullptr, *PopCompare3 = nullptr;
  QLabel *StaticText1 = nullptr, *StaticText2 = nullptr, *TxtThreshold1 = nullptr, *TxtUpper1 = nullptr;
  QLabel *StaticText12 = nullptr, *StaticText21 = nullptr, *TxtThreshold2 = nullptr, *TxtUpper2 = nullptr;
  QLabel *StaticText121 = nullptr, *StaticText211 = nullptr, *TxtThreshold3 = nullptr, *TxtUpper3 = nullptr;
  QLineEdit *FldThreshold1 = nullptr, *FldUpper1 = nullptr;
  QLineEdit *FldThreshold2 = nullptr, *FldUpper2 = nullptr;
  QLineEdit *FldThreshold3 = nullptr, *FldUpper3 = nullptr;

  void PopType1_Change();
  void PopType2_Change();
  void PopType3_Change();

 private:
  struct Level {
    QGroupBox* group;
    QComboBox *type, *item, *compare;
    QLabel *typeHeading, *itemHeading, *valueHeading, *upperHeading;
    QLineEdit *value, *upper;
  };
  Level MakeLevel(int n, const QString& caption, const QStringList& types, const QStringList& items);
  // Sets a level's row for its type; level 1 leaves its item and value
  // headings as they are.
  static void ApplyRow(const Level& l, const ExperimentRow& row, bool firstLevel);
  Level level_[3];
  AnchoredLayout* Placement = nullptr;
};
