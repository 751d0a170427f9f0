#pragma once
// The preferences window: six pages of the user's settings held by App. It
// exists once at a time (Instance); opening fills every control from App,
// most handlers store an edit at once, and closing stores the controls once
// more, rebuilds the RGB matrices and writes the preferences file.
//
// The controls are built from the form's rows (preferences/win_preferences_form.h)
// and registered by name; Control<T>(name) is the checked accessor every
// handler, the loading and the closing use. The rules (which control edits
// which setting, the readings, the RGB lists) live in preferences_rules.h.
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <vector>

#include "colour/specimen.h"
#include "platform/errors.h"
#include "preferences/preferences_rules.h"

class AnchoredLayout;
class ColorSelector;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabBar;

// A page panel: pages shown one at a time by number; every page has the
// panel's size from the start, so controls can be placed on hidden pages.
class PagePanel : public QWidget {
  Q_OBJECT
 public:
  PagePanel(QWidget* parent, QSize size, int pages);
  QWidget* Page(int i) const { return pages_.at(static_cast<std::size_t>(i)); }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  int Value() const { return value_; }
  void SetValue(int i);

 private:
  std::vector<QWidget*> pages_;
  int value_ = 0;
};

// A tab panel with small tabs above its pages.
class TabPanel : public QWidget {
  Q_OBJECT
 public:
  TabPanel(QWidget* parent, QSize size, const QStringList& tabs);
  QWidget* Page(int i) const { return panel_->Page(i); }
  int Value() const { return panel_->Value(); }
  void SetValue(int i);
  QTabBar* Bar() const { return bar_; }

 private:
  QTabBar* bar_;
  PagePanel* panel_;
};

// A row of mutually exclusive segments that reports the one clicked.
class SegmentedControl : public QWidget {
  Q_OBJECT
 public:
  SegmentedControl(QWidget* parent, const QStringList& segments, int segmentWidth);
  int Selected() const;
  void Click(int i);  // as the user's click on segment i
 signals:
  void Action(int index);

 private:
  QButtonGroup* group_;
};

// A rectangle with rounded corners (16 x 16 ovals), a two-pixel border and a fill.
class RoundRectangleShape : public QWidget {
  Q_OBJECT
 public:
  RoundRectangleShape(QWidget* parent, QColor fill, QColor border);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor fill_, border_;
};

class WinPreferences : public QWidget {
  Q_OBJECT
 public:
  // The open window, or a new one, built and loaded from App.
  static WinPreferences* Instance();
  static WinPreferences* Existing();
  ~WinPreferences() override;

  // The control registered under name (letter case ignored), checked to be
  // of kind T; a missing name or another kind is a NilObjectException.
  template <class T>
  T* Control(const QString& name) const {
    T* c = qobject_cast<T*>(Registered(name));
    if (!c) throw NilObjectException("the preferences window has no control " + name.toStdString() + " of that kind");
    return c;
  }
  QWidget* Registered(const QString& name) const;
  int ControlCount() const { return static_cast<int>(controls_.size()); }

  // Tests: called with each loading and closing step's control name before
  // the step runs; throwing from it stops the sequence there.
  static std::function<void(const QString& step)> StepHook;

  // ---- Handlers that other code and tests reach ----
  void Event_Open();
  void Event_Close();
  void SegmentedControl1_Action(int index);
  void InitRGBSpace(const QString& names);
  void PopDefIllum_Change();
  void ChkLinkRGBToIlluminant_Action();
  void PopRGBMonitor_Change();
  void BtnOpenPR655Ref_Action();
  void BtnOpenLogoFile_Action();
  void ChkReportLogoImage_Action();
  void FldLightThreshold_LostFocus();
  // The focus-lost handler of any text field that has one.
  void Field_LostFocus(QLineEdit* field);
  void Arrows_Up(const QString& arrows);
  void Arrows_Down(const QString& arrows);
  bool Well_MouseDown(const QString& well);
  void TabButton_Action(const QString& button);
  // The text a monitor field shows for the value in force.
  static QString MonitorText(const PreferencesRules::MonitorField& m);

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  WinPreferences();
  void CreateControls();
  void SetTabOrder();
  void Bind();
  void Popup_Change(const QString& name);
  void Check_Action(const QString& name);
  void Radio_Action(const QString& name);
  void Slider_ValueChanged(const QString& name);
  void Field_TextChange(const QString& name);
  void Zone_LostFocus(int k, QLineEdit* field);
  void Monitor_LostFocus(QLineEdit* field);
  // A refusal from a focus-out: the beep at once, the message once the focus
  // change is over.
  void Refuse(const QString& message, bool beep, QLineEdit* select = nullptr);

  void LoadCollection();
  void LoadGraph2D();
  void LoadDifference();
  void LoadSearch();
  void LoadMiscellaneousAndReports();
  void StoreMonitorAndWorkingSpaces();
  void StoreCollection();
  void StoreGraph2DAndDifference();
  void StoreSearch();
  // A loading step: remembered so the closing stores only what was loaded.
  void Load(const char* step, const std::function<void()>& fn);
  // A closing step, run when its control was loaded.
  void Store(const char* step, const std::function<void()>& fn);
  bool Loaded(const char* step) const;

  QComboBox* Pop(const char* name) const;
  QCheckBox* Chk(const char* name) const;
  QLineEdit* Fld(const char* name) const;
  ColorSelector* Well(const char* name) const;
  bool On(const char* name) const;  // a check box's or radio button's state
  std::int64_t RowIndex(const char* name) const;
  // A number field's lost focus: its value when the window takes it (within
  // the setting's range); otherwise `refusal`, and the setting keeps its last
  // good value, which the field shows again.
  bool TakeField(QLineEdit* field, double& setting, const QString& refusal);
  // What a number field's handler says when it refuses a value: the range's
  // message, or for a field that takes any text the one value it refuses,
  // naming the field.
  QString NumberRefusal(const PreferencesRules::NumberField& n) const;
  // The closing's store of a number field: a text the window refuses leaves
  // the setting as it was.
  void StoreTaken(const char* name, double& setting) const;
  // A stepper's field, held to its arrows' range.
  void StoreStepper(const char* name) const;
  Color WellColour(const char* name) const;
  void SetWell(const char* name, Color c);
  void SetText(const char* name, const QString& text);

  QHash<QString, QWidget*> controls_;
  AnchoredLayout* placement_ = nullptr;
  QSet<QString> loaded_;
  // The monitor space in force when the window opened: what the closing puts
  // back when the fields define no space.
  PreferencesRules::MonitorValues monitorKept_{};
  bool closing_ = false;
};
