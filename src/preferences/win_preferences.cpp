#include "preferences/win_preferences.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>
#include <optional>

#include "app/app.h"
#include "app/file_types.h"
#include "app/shared_controls.h"
#include "collection/collection_inspector_rules.h"
#include "colour/rgb_spaces.h"
#include "difference/chart_map.h"
#include "platform/anchored_layout.h"
#include "platform/beep.h"
#include "platform/dialogs.h"
#include "platform/form_fit.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "platform/up_down_arrows.h"
#include "preferences/preferences_rules.h"
#include "preferences/white_reference.h"
#include "preferences/win_preferences_form.h"

namespace PR = PreferencesRules;
using PreferencesForm::Kind;
using PreferencesForm::Row;

std::function<void(const QString&)> WinPreferences::StepHook;

namespace {

QPointer<WinPreferences> gWindow;

constexpr QSize kSize(820, 629);
const QColor kBackground(0xCC, 0xCC, 0xCC);
const char* const kInitProblem = "There is a problem initializing the Preference window.";

QColor ToQ(Color c) { return QColor(c.r, c.g, c.b); }
Color FromQ(const QColor& c) {
  return Color{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
               static_cast<std::uint8_t>(c.blue())};
}
QColor Rgb(int v) { return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

QStringList PopupItems(const QString& spec) {
  if (spec == QLatin1String("@illum")) return PR::IlluminantNames();
  if (spec == QLatin1String("@axes")) return PR::AxisItems();
  if (spec == QLatin1String("@rgb")) return PR::RGBSpaceList(0, false);
  if (spec == QLatin1String("@rgbmon")) return PR::MonitorSpaceNames();
  return spec.split(QLatin1Char('|'));
}

void SetRow(QComboBox* p, std::int64_t row) {
  // A stored row the popup does not have keeps the row it shows.
  if (row >= 0 && row < p->count()) p->setCurrentIndex(static_cast<int>(row));
}

}  // namespace

// ---- The panel controls ---------------------------------------------------------------------------

PagePanel::PagePanel(QWidget* parent, QSize size, int pages) : QWidget(parent) {
  resize(size);
  for (int i = 0; i < pages; ++i) {
    auto* p = new QWidget(this);
    p->setGeometry(0, 0, size.width(), size.height());
    p->setVisible(i == 0);
    pages_.push_back(p);
  }
}

void PagePanel::SetValue(int i) {
  if (i < 0 || i >= PageCount()) return;
  value_ = i;
  for (int k = 0; k < PageCount(); ++k) pages_[static_cast<std::size_t>(k)]->setVisible(k == i);
}

TabPanel::TabPanel(QWidget* parent, QSize size, const QStringList& tabs) : QWidget(parent) {
  resize(size);
  bar_ = new QTabBar(this);
  bar_->setDrawBase(false);
  bar_->setUsesScrollButtons(false);
  bar_->setElideMode(Qt::ElideNone);
  QFont f = bar_->font();
  f.setPointSize(8);  // small tabs: all four fit the panel's width
  bar_->setFont(f);
  for (const QString& t : tabs) bar_->addTab(t);
  const int barHeight = bar_->sizeHint().height();
  bar_->setGeometry(0, 0, size.width(), barHeight);
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setGeometry(0, barHeight - 1, size.width(), size.height() - barHeight + 1);
  panel_ = new PagePanel(this, QSize(size.width(), size.height() - barHeight), static_cast<int>(tabs.size()));
  panel_->move(0, barHeight);
  connect(bar_, &QTabBar::currentChanged, this, [this](int i) { panel_->SetValue(i); });
}

void TabPanel::SetValue(int i) { bar_->setCurrentIndex(i); }

SegmentedControl::SegmentedControl(QWidget* parent, const QStringList& segments, int segmentWidth)
    : QWidget(parent), group_(new QButtonGroup(this)) {
  group_->setExclusive(true);
  int x = 0;
  for (int i = 0; i < segments.size(); ++i) {
    auto* b = new QToolButton(this);
    b->setText(segments[i]);
    b->setCheckable(true);
    b->setChecked(i == 0);
    b->setGeometry(x, 0, segmentWidth, 24);
    x += segmentWidth;
    group_->addButton(b, i);
  }
  resize(x, 24);  // sized to fit its segments
  connect(group_, &QButtonGroup::idClicked, this, &SegmentedControl::Action);
}

int SegmentedControl::Selected() const { return group_->checkedId(); }

void SegmentedControl::Click(int i) {
  if (QAbstractButton* b = group_->button(i)) b->click();
}

RoundRectangleShape::RoundRectangleShape(QWidget* parent, QColor fill, QColor border)
    : QWidget(parent), fill_(fill), border_(border) {
  // Its border is no room for the captions on it.
  setContentsMargins(2, 2, 2, 2);
}

void RoundRectangleShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(border_, 2));
  p.setBrush(fill_);
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
}

// ---- The single window ---------------------------------------------------------------------------

WinPreferences* WinPreferences::Instance() {
  if (gWindow.isNull()) {
    gWindow = new WinPreferences();
    gWindow->Event_Open();
  }
  return gWindow.data();
}

WinPreferences* WinPreferences::Existing() { return gWindow.data(); }

WinPreferences::WinPreferences()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("WinPreferences"));
  setWindowTitle(QStringLiteral("Preferences"));
  setFixedSize(kSize);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kBackground);
  setPalette(pal);
  setAutoFillBackground(true);
  placement_ = new AnchoredLayout(this, kSize);
  CreateControls();
  placement_->Apply();
  SetTabOrder();
  Bind();
}

WinPreferences::~WinPreferences() = default;

QWidget* WinPreferences::Registered(const QString& name) const { return controls_.value(name.toCaseFolded(), nullptr); }

namespace {

// A "∆E" threshold label or its suffix is placed by its texts' widths in
// the font it is drawn in; any other control keeps its design rectangle.
QRect PlacedRect(const Row& r, const QFont& font, const QRect& design) {
  if (r.kind != Kind::Label) return design;
  for (const PreferencesRules::ThresholdField& t : PreferencesRules::ThresholdFields()) {
    if (!t.subLabel) continue;
    const bool delta = r.name == QLatin1String(t.label), sub = r.name == QLatin1String(t.subLabel);
    if (!delta && !sub) continue;
    const Row* deltaRow = PreferencesForm::FindRow(QString::fromLatin1(t.label));
    if (!deltaRow) return design;
    const QFontMetrics m(font);
    const PreferencesRules::SubscriptPlace p = PreferencesRules::PlaceSubscript(
        t.x, deltaRow->x, m.horizontalAdvance(deltaRow->text), m.horizontalAdvance(QString::fromLatin1(t.subText)));
    return delta ? QRect(p.deltaX, design.y(), p.deltaWidth, design.height())
                 : QRect(p.subX, design.y(), p.subWidth, design.height());
  }
  return design;
}

}  // namespace

void WinPreferences::CreateControls() {
  const QFont base = font();
  for (const Row& r : PreferencesForm::Rows()) {
    QWidget* parent = this;
    if (r.parent == QLatin1String("PnlPrefs"))
      parent = Control<PagePanel>(r.parent)->Page(r.page);
    else if (r.parent == QLatin1String("TabPanel1"))
      parent = Control<TabPanel>(r.parent)->Page(r.page);
    else if (!r.parent.isEmpty())
      parent = Control<QWidget>(r.parent);

    QWidget* w = nullptr;
    switch (r.kind) {
      case Kind::Label: {
        auto* l = new QLabel(r.text, parent);
        Qt::Alignment a = Qt::AlignVCenter;
        a |= (r.flags & PreferencesForm::AlignRight) ? Qt::AlignRight
             : (r.flags & PreferencesForm::AlignCenter) ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
        l->setAlignment(a);
        w = l;
        break;
      }
      case Kind::TextField: {
        auto* f = new QLineEdit(r.text, parent);
        if (r.flags & PreferencesForm::AlignRight) f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Digits only; text set by code is not checked, so a loaded "12" stays whole.
        if (r.flags & (PreferencesForm::MaskOneDigit | PreferencesForm::MaskTwoDigits)) {
          const bool two = (r.flags & PreferencesForm::MaskTwoDigits) != 0;
          f->setValidator(new QRegularExpressionValidator(
              QRegularExpression(two ? QStringLiteral("\\d{0,2}") : QStringLiteral("\\d?")), f));
        }
        if (r.flags & PreferencesForm::NoFocusRing) f->setFocusPolicy(Qt::NoFocus);
        w = f;
        break;
      }
      case Kind::CheckBox: {
        auto* c = new QCheckBox(r.text, parent);
        c->setChecked(r.initial != 0);
        w = c;
        break;
      }
      case Kind::Radio: {
        auto* b = new QRadioButton(r.text, parent);
        b->setChecked(r.initial != 0);
        w = b;
        break;
      }
      case Kind::Separator: {
        auto* s = new QFrame(parent);
        s->setFrameShape(QFrame::HLine);
        s->setFrameShadow(QFrame::Sunken);
        w = s;
        break;
      }
      case Kind::Popup: {
        auto* p = new QComboBox(parent);
        p->addItems(PopupItems(r.text));
        p->setCurrentIndex(r.initial);
        w = p;
        break;
      }
      case Kind::ColourWell: {
        auto* c = new ColorSelector(parent);
        c->setFocusPolicy(Qt::NoFocus);
        w = c;
        break;
      }
      case Kind::GroupBox:
        w = new QGroupBox(r.text, parent);
        break;
      case Kind::PushButton:
        w = new QPushButton(r.text, parent);
        break;
      case Kind::Arrows:
        w = new UpDownArrows(parent);
        break;
      case Kind::Rectangle: {
        auto* s = new RectangleShape(parent, Rgb(r.initial));
        s->BorderColor = QColor(0x7F, 0x7F, 0x7F);
        w = s;
        break;
      }
      case Kind::Slider: {
        auto* s = new QSlider(Qt::Horizontal, parent);
        const bool tolerance = r.name == QLatin1String("SldSearchTolerance");
        s->setRange(tolerance ? 5 : InspectorRules::kLaSliderMinimum, tolerance ? 15 : InspectorRules::kLaSliderMaximum);
        s->setSingleStep(1);
        s->setPageStep(tolerance ? 1 : 20);
        s->setTracking(true);
        s->setValue(r.initial);
        w = s;
        break;
      }
      case Kind::RoundRectangle:
        w = new RoundRectangleShape(parent, kBackground, Rgb(r.initial));
        break;
      case Kind::TabPanel:
        w = new TabPanel(parent, QSize(r.w, r.h), r.text.split(QLatin1Char('|')));
        break;
      case Kind::SegmentedControl:
        w = new SegmentedControl(parent, r.text.split(QLatin1Char('|')), 116);
        break;
      case Kind::PagePanel:
        w = new PagePanel(parent, QSize(r.w, r.h), static_cast<int>(r.text.split(QLatin1Char('|')).size()));
        break;
    }
    w->setObjectName(r.name);
    QFont f = base;
    f.setPointSize((r.flags & PreferencesForm::Size11) ? 11 : 10);
    f.setBold((r.flags & PreferencesForm::Bold) != 0);
    w->setFont(f);
    if (!r.help.isEmpty()) w->setToolTip(r.help);
    if (r.flags & PreferencesForm::Disabled) w->setEnabled(false);
    if (r.flags & PreferencesForm::Hidden) w->setVisible(false);
    controls_.insert(r.name.toCaseFolded(), w);
    const int width = r.kind == Kind::SegmentedControl ? w->width() : r.w;
    placement_->Add(w, PlacedRect(r, f, QRect(r.x, r.y, width, r.h)), Anchors{});
  }
}

// The keyboard order: within each container by tab index, containers in their
// own place among their siblings.
void WinPreferences::SetTabOrder() {
  std::vector<const Row*> order;
  std::function<void(const QString&, int)> walk = [&](const QString& parent, int page) {
    std::vector<const Row*> kids;
    for (const Row& r : PreferencesForm::Rows())
      if (r.parent == parent && (page < 0 || r.page == page)) kids.push_back(&r);
    std::stable_sort(kids.begin(), kids.end(), [](const Row* a, const Row* b) { return a->tab < b->tab; });
    for (const Row* r : kids) {
      order.push_back(r);
      if (r->kind == Kind::PagePanel)
        for (int p = 0; p < 6; ++p) walk(r->name, p);
      else if (r->kind == Kind::TabPanel)
        for (int p = 0; p < 4; ++p) walk(r->name, p);
      else
        walk(r->name, -1);
    }
  };
  walk(QString(), -1);
  QWidget* previous = nullptr;
  for (const Row* r : order) {
    QWidget* w = Registered(r->name);
    if (w->focusPolicy() == Qt::NoFocus || r->kind == Kind::Label || r->kind == Kind::GroupBox ||
        r->kind == Kind::Separator || r->kind == Kind::Rectangle || r->kind == Kind::RoundRectangle ||
        r->kind == Kind::PagePanel || r->kind == Kind::TabPanel)
      continue;
    if (previous) setTabOrder(previous, w);
    previous = w;
  }
}

void WinPreferences::Bind() {
  for (const Row& r : PreferencesForm::Rows()) {
    const QString name = r.name;
    QWidget* w = Registered(name);
    switch (r.kind) {
      case Kind::Popup:
        connect(static_cast<QComboBox*>(w), &QComboBox::currentIndexChanged, this, [this, name](int i) {
          if (i >= 0) Popup_Change(name);
        });
        break;
      case Kind::CheckBox:
        connect(static_cast<QCheckBox*>(w), &QCheckBox::toggled, this, [this, name] { Check_Action(name); });
        break;
      case Kind::Radio:
        // A button turned off by its partner raises nothing.
        connect(static_cast<QRadioButton*>(w), &QRadioButton::toggled, this, [this, name](bool on) {
          if (on) Radio_Action(name);
        });
        break;
      case Kind::Slider:
        connect(static_cast<QSlider*>(w), &QSlider::valueChanged, this, [this, name] { Slider_ValueChanged(name); });
        break;
      case Kind::TextField: {
        const PR::Stepper* s = PR::FindStepperByField(name);
        if (s && s->onTextChange)
          connect(static_cast<QLineEdit*>(w), &QLineEdit::textChanged, this, [this, name] { Field_TextChange(name); });
        // Every field hears its focus leaving: a stepper's field then shows
        // the width in force.
        w->installEventFilter(this);
        break;
      }
      case Kind::ColourWell:
        connect(static_cast<ColorSelector*>(w), &ColorSelector::mouseDown, this, [this, name] { Well_MouseDown(name); });
        break;
      case Kind::Arrows:
        connect(static_cast<UpDownArrows*>(w), &UpDownArrows::Up, this, [this, name] { Arrows_Up(name); });
        connect(static_cast<UpDownArrows*>(w), &UpDownArrows::Down, this, [this, name] { Arrows_Down(name); });
        break;
      case Kind::PushButton:
        if (name == QLatin1String("BtnOpenPR655Ref"))
          connect(static_cast<QPushButton*>(w), &QPushButton::clicked, this, [this] { BtnOpenPR655Ref_Action(); });
        else if (name == QLatin1String("BtnOpenLogoFile"))
          connect(static_cast<QPushButton*>(w), &QPushButton::clicked, this, [this] { BtnOpenLogoFile_Action(); });
        else
          connect(static_cast<QPushButton*>(w), &QPushButton::clicked, this, [this, name] { TabButton_Action(name); });
        break;
      case Kind::SegmentedControl:
        connect(static_cast<SegmentedControl*>(w), &SegmentedControl::Action, this,
                [this](int i) { SegmentedControl1_Action(i); });
        break;
      default:
        break;
    }
  }
}

bool WinPreferences::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusOut) {
    // The focus leaving for another window or a popup is not the user
    // leaving the field (the message of a refusal among them).
    const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
    if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
      if (auto* f = qobject_cast<QLineEdit*>(watched)) Field_LostFocus(f);
  }
  return QWidget::eventFilter(watched, e);
}

void WinPreferences::Refuse(const QString& message, bool beep, QLineEdit* select) {
  if (beep) Platform::Beep();
  MsgBoxAfterFocusChange(message, this, select);
}

// ---- Page selector and the working RGB space ---------------------------------------------------

void WinPreferences::SegmentedControl1_Action(int index) { Control<PagePanel>(QStringLiteral("PnlPrefs"))->SetValue(index); }

void WinPreferences::InitRGBSpace(const QString& names) {
  auto* p = Control<QComboBox>(QStringLiteral("PopRGBSpace"));
  p->clear();
  p->addItems(names.split(QLatin1Char(',')));
  p->setCurrentIndex(0);
}

void WinPreferences::PopDefIllum_Change() {
  const int illum = Control<QComboBox>(QStringLiteral("PopDefIllum"))->currentIndex();
  const bool link = Control<QCheckBox>(QStringLiteral("ChkLinkRGBToIlluminant"))->isChecked();
  InitRGBSpace(PR::RGBSpaceList(illum, link).join(QLatin1Char(',')));
}

void WinPreferences::ChkLinkRGBToIlluminant_Action() {
  const bool link = Control<QCheckBox>(QStringLiteral("ChkLinkRGBToIlluminant"))->isChecked();
  App::LinkRGBToIlluminant = link;
  auto* space = Control<QComboBox>(QStringLiteral("PopRGBSpace"));
  const QString previous = space->currentText();
  const QStringList list = PR::RGBSpaceList(Control<QComboBox>(QStringLiteral("PopDefIllum"))->currentIndex(), link);
  InitRGBSpace(list.join(QLatin1Char(',')));
  const int row = PR::RowOfName(list, previous);
  if (row >= 0) space->setCurrentIndex(row);
}

// ---- Generic handlers, driven by the tables ------------------------------------------------------

void WinPreferences::Popup_Change(const QString& name) {
  auto* p = Control<QComboBox>(name);
  if (const PR::RowPopup* r = PR::FindRowPopup(name)) {
    *r->setting = p->currentIndex();
  } else if (const PR::SurroundPopup* s = PR::FindSurroundPopup(name)) {
    if (auto v = InspectorRules::SurroundFor(p->currentText().toStdString())) {
      *s->c = v->c;
      *s->Nc = v->Nc;
      *s->F = v->F;
    }
  } else if (name == QLatin1String("PopDefIllum")) {
    PopDefIllum_Change();
  } else if (name == QLatin1String("PopCollEmisLightScale")) {
    const std::int64_t v = InspectorRules::EmissiveScalingFor(p->currentText().toStdString());
    if (v >= 0) App::CollSpecScaleEmissiveLight = v;
  } else if (name == QLatin1String("PopPFMetric")) {
    App::DiffPassFailMetric = p->currentText().toStdString();
  } else if (name == QLatin1String("PopRGBMonitor")) {
    PopRGBMonitor_Change();
  }
}

void WinPreferences::Check_Action(const QString& name) {
  const bool on = Control<QCheckBox>(name)->isChecked();
  if (const PR::GridCheck* g = PR::FindGridCheck(name)) {
    for (bool* s : g->settings)
      if (s) *s = on;
  } else if (const PR::StateCheck* c = PR::FindStateCheck(name)) {
    *c->setting = on;
  } else if (name == QLatin1String("ChkDataDisplay")) {
    App::CollSpecDrawWithOriginalData = !on;  // checked shows the 1 nm data
  } else if (name == QLatin1String("ChkLinkRGBToIlluminant")) {
    ChkLinkRGBToIlluminant_Action();
  } else if (name == QLatin1String("ChkReportLogoImage")) {
    ChkReportLogoImage_Action();
  }
}

void WinPreferences::Radio_Action(const QString& name) {
  if (name == QLatin1String("RdoCollScale1")) {
    App::CollSpecRTScale = "0-1";
    App::CollSpecRTScaleFactor = 1.0;
  } else if (name == QLatin1String("RdoCollScale100")) {
    App::CollSpecRTScale = "0-100%";
    App::CollSpecRTScaleFactor = 100.0;
  } else if (name == QLatin1String("RdoCollLine")) {
    App::CollSpecLineColor = FromQ(Control<ColorSelector>(QStringLiteral("CSelCollLine"))->Color());
    App::CollSpecDrawWithSpecimenColor = false;
  } else if (name == QLatin1String("RdoCollLineSpecimen")) {
    App::CollSpecDrawWithSpecimenColor = true;
  } else if (name == QLatin1String("RdoMarker")) {
    App::Graph2DDrawWithGroupAttributes = true;
  } else if (name == QLatin1String("RdoSpecimen1")) {
    App::Graph2DDrawWithGroupAttributes = false;
  }
  // The background pair stores nothing until the window closes.
}

void WinPreferences::Slider_ValueChanged(const QString& name) {
  const int v = Control<QSlider>(name)->value();
  if (const PR::LuminancePair* l = PR::FindLuminanceBySlider(name)) {
    Control<QLineEdit>(QString::fromLatin1(l->field))->setText(Platform::IntToText(v));
    *l->setting = v;
  } else if (name == QLatin1String("SldSearchTolerance")) {
    App::SearchTolerance = v / 100.0;
    Control<QLineEdit>(QStringLiteral("FldSearchTolerance"))->setText(PR::NumberText(App::SearchTolerance));
  }
}

void WinPreferences::Field_TextChange(const QString& name) {
  if (const PR::Stepper* s = PR::FindStepperByField(name))
    *s->setting = PR::StepperFieldValue(*s, Control<QLineEdit>(name)->text());
}

void WinPreferences::Field_LostFocus(QLineEdit* field) {
  // Qt sends the focused field a focus-out after the window's close event: the
  // closing has stored everything by then.
  if (closing_) return;
  const QString name = field->objectName();
  const QString text = field->text();
  if (const PR::NumberField* n = PR::FindNumberField(name)) {
    TakeField(field, *n->setting, NumberRefusal(*n));
  } else if (const PR::Stepper* s = PR::FindStepperByField(name)) {
    // The field keeps the text as typed; only the setting is held to its range.
    *s->setting = PR::StepperFieldValue(*s, text);
  } else if (const PR::LuminancePair* l = PR::FindLuminanceByField(name)) {
    if (TakeField(field, *l->setting, PR::RangeMessage(*PR::RangeOf(l->setting))))
      Control<QSlider>(QString::fromLatin1(l->slider))->setValue(InspectorRules::LaSliderPosition(*l->setting));
  } else if (name == QLatin1String("FldCollLogScaleMin")) {
    TakeField(field, App::CollSpecLogScaleMin,
              QStringLiteral("The value must be a number between 0.00001 and 1.0, inclusive."));
  } else if (name.startsWith(QLatin1String("FldZone"), Qt::CaseInsensitive)) {
    Zone_LostFocus(name.right(1).toInt(), field);
  } else if (PR::FindMonitorField(name)) {
    Monitor_LostFocus(field);
  } else if (name == QLatin1String("FldLightThreshold")) {
    FldLightThreshold_LostFocus();
  }
}

void WinPreferences::Zone_LostFocus(int k, QLineEdit* field) {
  const ChartMap::ZoneEdit e = ChartMap::EditZoneLimit(App::DiffZoneValues, k, PR::ReadTyped(field->text()));
  if (e.accepted) App::DiffZoneValues = e.limits;
  for (int i = 3; i >= 0; --i)
    if (e.changed[i]) Control<QLineEdit>(QStringLiteral("FldZone%1").arg(i))->setText(e.texts[i]);
  if (!e.accepted) Refuse(e.message, false, field);
}

bool WinPreferences::TakeField(QLineEdit* field, double& setting, const QString& refusal) {
  if (const auto v = PR::TakeTyped(field->text(), setting)) {
    setting = *v;
    return true;
  }
  // The setting keeps its last good value, and the field shows it again.
  field->setText(PR::NumberText(setting));
  Refuse(refusal, true, field);
  return false;
}

QString WinPreferences::NumberRefusal(const PR::NumberField& n) const {
  if (!PR::TakesAnyText(*n.setting)) return PR::RangeMessage(*PR::RangeOf(n.setting));
  // The captions' whole texts, whatever room the page gives them.
  const QString caption = PR::Caption(
      n, [this](const char* label) { return FormFit::FullText(Control<QLabel>(QString::fromLatin1(label))); });
  return PR::NotFiniteMessage(n, caption);
}

void WinPreferences::Monitor_LostFocus(QLineEdit* field) {
  const PR::MonitorField* m = PR::FindMonitorField(field->objectName());
  double& setting = *PR::MonitorSetting(*m);
  std::optional<QString> refusal = QString::fromLatin1(m->message);
  const auto v = PR::TakeDecimalComma(field->text(), setting);
  if (v) {
    // The other coordinate as its field shows it, which is what the user
    // sees beside this one (a space chosen from the popup writes only the fields).
    const PR::MonitorField* partner = PR::MonitorPartner(*m);
    refusal = PR::MonitorFieldRefusal(*m, *v, partner ? PR::ReadDecimalComma(Fld(partner->field)->text()) : 0.0);
  }
  if (!refusal) {
    setting = *v;
    return;
  }
  field->setText(MonitorText(*m));
  Refuse(*refusal, true, field);
}

QString WinPreferences::MonitorText(const PR::MonitorField& m) {
  return m.index < 0 ? PR::NumberText(App::MonGamma) : Platform::Format(App::MonPrimaries[m.index], u"0.0000");
}

void WinPreferences::FldLightThreshold_LostFocus() {
  auto* field = Control<QLineEdit>(QStringLiteral("FldLightThreshold"));
  if (const auto v = PR::TakeTyped(field->text(), App::LightThreshold)) {
    App::LightThreshold = *v;
  } else {
    Refuse(PR::LightThresholdMessage(PR::ReadTyped(field->text())), true);
    App::LightThreshold = PR::kLightThresholdReset;
    field->setText(PR::LightThresholdText(App::LightThreshold));
  }
  if (App::RelSpecDefined) App::RelSpecimenThreshold = App::RelSpecimenAverage * App::LightThreshold;
}

void WinPreferences::Arrows_Up(const QString& arrows) {
  const PR::Stepper* s = PR::FindStepperByArrows(arrows);
  auto* field = Control<QLineEdit>(QString::fromLatin1(s->field));
  const std::int64_t v = PR::StepperUp(*s, field->text());
  field->setText(Platform::IntToText(v));
  if (!s->onTextChange) *s->setting = v;
}

void WinPreferences::Arrows_Down(const QString& arrows) {
  const PR::Stepper* s = PR::FindStepperByArrows(arrows);
  auto* field = Control<QLineEdit>(QString::fromLatin1(s->field));
  const std::int64_t v = PR::StepperDown(field->text());
  field->setText(Platform::IntToText(v));
  if (!s->onTextChange) *s->setting = v;
}

bool WinPreferences::Well_MouseDown(const QString& well) {
  const PR::ColourWell* c = PR::FindColourWell(well);
  auto* w = Control<ColorSelector>(well);
  // A cancelled picker leaves the well's colour, which is stored all the same.
  w->PickColor(QString::fromLatin1(c->prompt));
  *c->setting = FromQ(w->Color());
  return true;
}

void WinPreferences::TabButton_Action(const QString& button) {
  const char* kinds[] = {"Emis", "Mon", "Refl", "Trans"};
  for (int tab = 0; tab < 4; ++tab) {
    const QString prefix = QStringLiteral("Btn") + QString::fromLatin1(kinds[tab]);
    if (!button.startsWith(prefix)) continue;
    const bool on = button == prefix + QStringLiteral("All");
    for (const PR::DisplayItem& d : PR::DisplayItems())
      if (d.tab == tab) Control<QCheckBox>(QString::fromLatin1(d.check))->setChecked(on);
    return;
  }
}

// ---- Miscellaneous and Reports pages -----------------------------------------------------------

void WinPreferences::PopRGBMonitor_Change() {
  const auto texts = PR::MonitorPresetTexts(Control<QComboBox>(QStringLiteral("PopRGBMonitor"))->currentText());
  if (!texts) return;  // "Custom": the fields stay for editing
  const char* fields[9] = {"FldRx", "FldRy", "FldGx", "FldGy", "FldBx", "FldBy", "FldWx", "FldWy", "FldGamma"};
  for (int i = 0; i < 9; ++i) Control<QLineEdit>(QString::fromLatin1(fields[i]))->setText((*texts)[i]);
}

void WinPreferences::BtnOpenPR655Ref_Action() {
  FileRequest request;
  request.filter = FileTypes::DialogFilter(QStringLiteral("Quorvel 3;Quorvel 2;Quorvel 1"));
  request.parent = this;
  const QString path = Dialogs::instance().OpenFile(request);
  if (path.isEmpty()) return;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    Dialogs::instance().MsgBox(QString::fromLatin1(WhiteReference::kCannotOpen), this);
    return;
  }
  const QByteArray bytes = f.read(static_cast<qint64>(WhiteReference::kMaxBytes));
  f.close();
  const WhiteReference::Result r = WhiteReference::Read(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  switch (r.outcome) {
    case WhiteReference::Outcome::Accepted:
      App::PR_RefSpecimen = r.specimen;
      App::PR_RefSpecDefined = true;
      Control<QLabel>(QStringLiteral("TxtPR655WhiteReference"))->setText(Q(r.specimen->Id1));
      break;
    case WhiteReference::Outcome::NotReflective:
      Dialogs::instance().MsgBox(QString::fromLatin1(WhiteReference::kNotReflective), this);
      App::PR_RefSpecDefined = false;
      break;
    case WhiteReference::Outcome::UnusableData:
      Dialogs::instance().MsgBox(QString::fromLatin1(WhiteReference::kUnusableData), this);
      break;
    case WhiteReference::Outcome::Unreadable:
      Dialogs::instance().MsgBox(
          QStringLiteral("The Photo Research reference file \"%1\" could not be read: %2.")
              .arg(QFileInfo(path).fileName(), Q(r.problem)),
          this);
      break;
  }
}

void WinPreferences::ChkReportLogoImage_Action() {
  App::ReportUseLogoImage = Control<QCheckBox>(QStringLiteral("ChkReportLogoImage"))->isChecked();
  Control<QPushButton>(QStringLiteral("BtnOpenLogoFile"))->setEnabled(App::ReportUseLogoImage);
}

void WinPreferences::BtnOpenLogoFile_Action() {
  try {
    FileRequest request;
    request.filter = FileTypes::DialogFilter(FileTypesImages::All());
    request.parent = this;
    const QString path = Dialogs::instance().OpenFile(request);
    if (path.isEmpty()) return;  // a cancel keeps the file chosen before
    App::ReportLogoFile = QDir::toNativeSeparators(path).toStdString();
    Control<QLabel>(QStringLiteral("LblReportLogoFile"))->setText(QFileInfo(path).fileName());
  } catch (const NilObjectException&) {
    Dialogs::instance().MsgBox(QStringLiteral("The report logo file has not been loaded."), this);
  }
}

// ---- The accessors the loading and the closing use -----------------------------------------------

QComboBox* WinPreferences::Pop(const char* n) const { return Control<QComboBox>(QString::fromLatin1(n)); }
QCheckBox* WinPreferences::Chk(const char* n) const { return Control<QCheckBox>(QString::fromLatin1(n)); }
QLineEdit* WinPreferences::Fld(const char* n) const { return Control<QLineEdit>(QString::fromLatin1(n)); }
ColorSelector* WinPreferences::Well(const char* n) const { return Control<ColorSelector>(QString::fromLatin1(n)); }
bool WinPreferences::On(const char* n) const { return Control<QAbstractButton>(QString::fromLatin1(n))->isChecked(); }
std::int64_t WinPreferences::RowIndex(const char* n) const { return Pop(n)->currentIndex(); }

void WinPreferences::StoreTaken(const char* n, double& setting) const {
  if (const auto v = PR::TakeTyped(Fld(n)->text(), setting)) setting = *v;
}

void WinPreferences::StoreStepper(const char* n) const {
  const PR::Stepper* s = PR::FindStepperByField(QString::fromLatin1(n));
  *s->setting = PR::StepperFieldValue(*s, Fld(n)->text());
}
Color WinPreferences::WellColour(const char* n) const { return FromQ(Well(n)->Color()); }
void WinPreferences::SetWell(const char* n, Color c) { Well(n)->SetColor(ToQ(c)); }
void WinPreferences::SetText(const char* n, const QString& t) { Fld(n)->setText(t); }

// ---- Opening ----------------------------------------------------------------------------------------

void WinPreferences::Load(const char* step, const std::function<void()>& fn) {
  const QString name = QString::fromLatin1(step);
  if (StepHook) StepHook(name);
  fn();
  loaded_.insert(name.toCaseFolded());
}

bool WinPreferences::Loaded(const char* step) const { return loaded_.contains(QString::fromLatin1(step).toCaseFolded()); }

void WinPreferences::Event_Open() {
  try {
    const QRect area = FormFit::AvailableArea(this);
    move(FormFit::CentredPosition(area, size(), area));
    LoadCollection();
    LoadGraph2D();
    LoadDifference();
    LoadSearch();
    LoadMiscellaneousAndReports();
  } catch (const NilObjectException&) {
    Dialogs::instance().MsgBox(QString::fromLatin1(kInitProblem), this);
  }
}

void WinPreferences::LoadCollection() {
  auto radio = [this](const char* on, const char* partner, bool value) {
    // Turning a button off is turning its partner on.
    Control<QRadioButton>(QString::fromLatin1(value ? on : partner))->setChecked(true);
  };
  Load("PopDefObs", [&] { SetRow(Pop("PopDefObs"), App::CollObserver); });
  Load("PopDefIllum", [&] { SetRow(Pop("PopDefIllum"), App::CollIlluminant); });
  Load("ChkLinkRGBToIlluminant", [&] { Chk("ChkLinkRGBToIlluminant")->setChecked(App::LinkRGBToIlluminant); });
  Load("PopRGBSpace", [&] {
    const QStringList list =
        PR::RGBSpaceList(Pop("PopDefIllum")->currentIndex(), Chk("ChkLinkRGBToIlluminant")->isChecked());
    InitRGBSpace(list.join(QLatin1Char(',')));
    const int row = PR::RowOfName(list, Q(App::grgbname));
    if (row >= 0) Pop("PopRGBSpace")->setCurrentIndex(row);
  });
  Load("PopCollYAxisScaling", [&] { SetRow(Pop("PopCollYAxisScaling"), App::CollSpecYAxisScaling); });
  Load("RdoCollScale1", [&] {
    radio("RdoCollScale1", "RdoCollScale100", Q(App::CollSpecRTScale).compare(QStringLiteral("0-1"), Qt::CaseInsensitive) == 0);
  });
  Load("FldCollLogScaleMin", [&] { Fld("FldCollLogScaleMin")->setText(Platform::Format(App::CollSpecLogScaleMin, u"0.0####")); });
  Load("PopCollEmisLightScale", [&] { SetRow(Pop("PopCollEmisLightScale"), App::CollSpecScaleEmissiveLight); });
  Load("ChkCollShowGrid", [&] { Chk("ChkCollShowGrid")->setChecked(App::CollSpecShowGridH); });
  Load("CSelCollGrid", [&] { Well("CSelCollGrid")->SetColor(ToQ(App::CollSpecGridLineColor)); });
  Load("FldCollLineWidth", [&] {
    Fld("FldCollLineWidth")->setText(Platform::Format(static_cast<double>(App::CollSpecLineWidth), u"##"));
  });
  Load("RdoCollLineSpecimen", [&] { radio("RdoCollLineSpecimen", "RdoCollLine", App::CollSpecDrawWithSpecimenColor); });
  Load("CSelCollLine", [&] { Well("CSelCollLine")->SetColor(ToQ(App::CollSpecLineColor)); });
  Load("RdoCollBackSpectrum", [&] {
    radio("RdoCollBackSpectrum", "RdoCollBackColor", App::CollSpecDrawWithSpectralBackground);
  });
  Load("CSelCollBackground", [&] { Well("CSelCollBackground")->SetColor(ToQ(App::CollSpecBackgroundColor)); });
  Load("ChkDataDisplay", [&] { Chk("ChkDataDisplay")->setChecked(!App::CollSpecDrawWithOriginalData); });
  Load("PopCollLightUnits", [&] { SetRow(Pop("PopCollLightUnits"), App::CollLightUnits); });
  Load("PopCollMonitorUnits", [&] { SetRow(Pop("PopCollMonitorUnits"), App::CollMonitorUnits); });
  Load("SldCollLa", [&] {
    Control<QSlider>(QStringLiteral("SldCollLa"))->setValue(InspectorRules::LaSliderPositionTruncated(App::CollLuminanceAmbient));
  });
  Load("FldCIECAM02La", [&] { Fld("FldCIECAM02La")->setText(PR::NumberText(App::CollLuminanceAmbient)); });
  Load("PopCollViewCond", [&] { Pop("PopCollViewCond")->setCurrentIndex(InspectorRules::SurroundItemFor(App::CollDegreeOfAdapt)); });
  for (const PR::DisplayItem& d : PR::DisplayItems()) Load(d.check, [&] { Chk(d.check)->setChecked(*d.setting); });
}

void WinPreferences::LoadGraph2D() {
  Load("PopHAxis", [&] { SetRow(Pop("PopHAxis"), App::Graph2DHAxis); });
  Load("PopVAxis", [&] { SetRow(Pop("PopVAxis"), App::Graph2DVAxis); });
  Load("ChkGraph2DShowGrid", [&] { Chk("ChkGraph2DShowGrid")->setChecked(App::Graph2DShowGridH); });
  Load("CSelGraph2DGrid", [&] { SetWell("CSelGraph2DGrid", App::Graph2DGridLineColor); });
  Load("CSelGraph2DAxes", [&] { SetWell("CSelGraph2DAxes", App::Graph2DAxesLineColor); });
  Load("CSelGraph2DBackground", [&] { SetWell("CSelGraph2DBackground", App::Graph2DBackgroundColor); });
  Load("RdoMarker", [&] {
    Control<QRadioButton>(QString::fromLatin1(App::Graph2DDrawWithGroupAttributes ? "RdoMarker" : "RdoSpecimen1"))
        ->setChecked(true);
  });
  Load("CSelMarker", [&] { SetWell("CSelMarker", App::Graph2DMarkerColor); });
  Load("FldMarkerSize", [&] { SetText("FldMarkerSize", Platform::IntToText(App::Graph2DMarkerSize)); });
  Load("CSelMarkerOutline", [&] { SetWell("CSelMarkerOutline", App::Graph2DMarkerOutlineColor); });
  Load("ChkConnect", [&] { Chk("ChkConnect")->setChecked(App::Graph2DConnectPoints); });
  Load("ChkJoin", [&] { Chk("ChkJoin")->setChecked(App::Graph2DJoinEnds); });
  Load("CSelConnect", [&] { SetWell("CSelConnect", App::Graph2DConnectLineColor); });
  Load("FldConnectLineWidth", [&] { SetText("FldConnectLineWidth", Platform::IntToText(App::Graph2DConnectLineWidth)); });
  Load("CSelPair", [&] { SetWell("CSelPair", App::Graph2DPairLineColor); });
  Load("FldPairLineWidth", [&] { SetText("FldPairLineWidth", Platform::IntToText(App::Graph2DPairLineWidth)); });
  Load("ChkArrowHeads", [&] { Chk("ChkArrowHeads")->setChecked(App::Graph2DShowArrows); });
  Load("FldArrowLength", [&] { SetText("FldArrowLength", Platform::IntToText(App::Graph2DArrowLength)); });
  Load("FldArrowWidth", [&] { SetText("FldArrowWidth", Platform::IntToText(App::Graph2DArrowWidth)); });
  Load("ChkShowLocus", [&] { Chk("ChkShowLocus")->setChecked(App::Graph2DShowLocus); });
  Load("PopLocus", [&] { SetRow(Pop("PopLocus"), App::Graph2DLocusType); });
  Load("CSelLocus", [&] { SetWell("CSelLocus", App::Graph2DLocusColor); });
  Load("FldLocusLineWidth", [&] { SetText("FldLocusLineWidth", Platform::IntToText(App::Graph2DLocusLineWidth)); });
}

void WinPreferences::LoadDifference() {
  Load("ChkDiffShowGrid", [&] { Control<QCheckBox>(QStringLiteral("ChkDiffShowGrid"))->setChecked(App::DiffSpecShowGridH); });
  Load("CSelDiffGrid", [&] { SetWell("CSelDiffGrid", App::DiffSpecGridLineColor); });
  Load("CSelDiffAxesColor", [&] { SetWell("CSelDiffAxesColor", App::DiffSpecAxesLineColor); });
  Load("CSelDiffBackground", [&] { SetWell("CSelDiffBackground", App::DiffSpecBackgroundColor); });
  Load("CSelDiffLine", [&] { SetWell("CSelDiffLine", App::DiffSpecLineColor); });
  Load("FldDiffLineWidth", [&] { SetText("FldDiffLineWidth", Platform::IntToText(App::DiffSpecLineWidth)); });
  Load("CSelDiffChartSurround", [&] { SetWell("CSelDiffChartSurround", App::DiffChartSurroundColor); });
  const char* zones[4] = {"FldZone0", "FldZone1", "FldZone2", "FldZone3"};
  for (int k = 0; k < 4; ++k) Load(zones[k], [&] { SetText(zones[k], PR::NumberText(App::DiffZoneValues[k])); });
  Load("PopDiffObserver", [&] { SetRow(Pop("PopDiffObserver"), App::DiffObserver); });
  Load("PopDiffIlluminant", [&] { SetRow(Pop("PopDiffIlluminant"), App::DiffIlluminant); });
  Load("SldDiffLa", [&] {
    Control<QSlider>(QStringLiteral("SldDiffLa"))->setValue(InspectorRules::LaSliderPositionTruncated(App::DiffLuminanceAmbient));
  });
  Load("FldDiffCIECAM02La", [&] { SetText("FldDiffCIECAM02La", PR::NumberText(App::DiffLuminanceAmbient)); });
  Load("PopDiffViewCond", [&] { Pop("PopDiffViewCond")->setCurrentIndex(InspectorRules::SurroundItemFor(App::DiffDegreeOfAdapt)); });
  for (const PR::NumberField& n : PR::NumberFields())
    if (!PR::FindThresholdField(QString::fromLatin1(n.field)) && QLatin1String(n.field) != QLatin1String("FldSearchTolerance"))
      Load(n.field, [&] { SetText(n.field, PR::NumberText(*n.setting)); });
  Load("PopPFMetric", [&] {
    auto* p = Pop("PopPFMetric");
    for (int i = 0; i < p->count(); ++i)
      if (p->itemText(i) == Q(App::DiffPassFailMetric)) {
        p->setCurrentIndex(i);
        break;
      }
  });
  for (const PR::ThresholdField& t : PR::ThresholdFields()) Load(t.field, [&] { SetText(t.field, PR::NumberText(*t.setting)); });
}

void WinPreferences::LoadSearch() {
  Load("SldSearchTolerance", [&] {
    Control<QSlider>(QStringLiteral("SldSearchTolerance"))->setValue(Platform::TruncToInt(App::SearchTolerance * 100.0));
  });
  Load("FldSearchTolerance", [&] { SetText("FldSearchTolerance", PR::NumberText(App::SearchTolerance)); });
  Load("ChkSearchShowGrid", [&] { Control<QCheckBox>(QStringLiteral("ChkSearchShowGrid"))->setChecked(App::SearchSpecShowGridH); });
  Load("CSelSearchSpecGridColor", [&] { SetWell("CSelSearchSpecGridColor", App::SearchSpecGridLineColor); });
  Load("CSelSearchSpecBackgroundColor", [&] { SetWell("CSelSearchSpecBackgroundColor", App::SearchSpecBackgroundColor); });
  Load("CSelSearchGraphLineColor", [&] { SetWell("CSelSearchGraphLineColor", App::SearchSpecLineColor); });
  Load("FldSearchLineWidth", [&] { SetText("FldSearchLineWidth", Platform::IntToText(App::SearchSpecLineWidth)); });
  Load("PopSearchObserver", [&] { SetRow(Pop("PopSearchObserver"), App::SearchObserver); });
  Load("PopSearchIlluminant", [&] { SetRow(Pop("PopSearchIlluminant"), App::SearchIlluminant); });
  Load("SldSearchLa", [&] {
    Control<QSlider>(QStringLiteral("SldSearchLa"))->setValue(InspectorRules::LaSliderPositionTruncated(App::SearchLuminanceAmbient));
  });
  Load("FldSearchCIECAM02La", [&] { SetText("FldSearchCIECAM02La", PR::NumberText(App::SearchLuminanceAmbient)); });
  Load("PopSearchViewCond", [&] { Pop("PopSearchViewCond")->setCurrentIndex(InspectorRules::SurroundItemFor(App::SearchDegreeOfAdapt)); });
}

void WinPreferences::LoadMiscellaneousAndReports() {
  Load("TxtPR655WhiteReference", [&] {
    if (!App::PR_RefSpecDefined) return;
    if (!App::PR_RefSpecimen) throw NilObjectException("no white reference specimen");
    Control<QLabel>(QStringLiteral("TxtPR655WhiteReference"))->setText(Q(App::PR_RefSpecimen->Id1));
  });
  Load("FldLightThreshold", [&] { SetText("FldLightThreshold", PR::LightThresholdText(App::LightThreshold)); });
  Load("PopRGBMonitor", [&] {
    monitorKept_ = PR::MonitorValuesInForce();
    SetRow(Control<QComboBox>(QStringLiteral("PopRGBMonitor")), PR::RowOfName(PR::MonitorSpaceNames(), Q(App::MonRGBName)));
  });
  Load("FldGamma", [&] { SetText("FldGamma", PR::NumberText(1.0 / App::MonInvGamma)); });
  for (const PR::MonitorField& m : PR::MonitorFields())
    if (m.index >= 0) Load(m.field, [&] { SetText(m.field, MonitorText(m)); });
  Load("ChkReportLogoImage", [&] { Control<QCheckBox>(QStringLiteral("ChkReportLogoImage"))->setChecked(App::ReportUseLogoImage); });
  Load("LblReportLogoFile", [&] { Control<QLabel>(QStringLiteral("LblReportLogoFile"))->setText(Q(App::ReportLogoFile)); });
}

// ---- Closing ----------------------------------------------------------------------------------------

void WinPreferences::Store(const char* step, const std::function<void()>& fn) {
  // A setting whose control the opening never reached keeps its value: the
  // control still shows the form's text, not the setting.
  if (!Loaded(step)) return;
  if (StepHook) StepHook(QString::fromLatin1(step));
  fn();
}

void WinPreferences::closeEvent(QCloseEvent* e) {
  if (!closing_) Event_Close();
  e->accept();
}

void WinPreferences::Event_Close() {
  closing_ = true;
  try {
    StoreMonitorAndWorkingSpaces();
    StoreCollection();
    StoreGraph2DAndDifference();
    Store("PopPFMetric", [&] {
      const int i = Control<QComboBox>(QStringLiteral("PopPFMetric"))->currentIndex();
      if (i >= 0) App::DiffPassFailMetric = Control<QComboBox>(QStringLiteral("PopPFMetric"))->itemText(i).toStdString();
    });
    for (const PR::ThresholdField& t : PR::ThresholdFields()) Store(t.field, [&] { StoreTaken(t.field, *t.setting); });
    StoreSearch();
    App::Save_Preferences();
  } catch (const std::exception& ex) {
    // What was stored stays in force; the file keeps its former contents.
    Dialogs::instance().MsgBox(
        Platform::SaveFailedMessage(QStringLiteral("The preferences could not be saved."),
                                    QString::fromStdString(ex.what())),
        this);
  }
}

void WinPreferences::StoreMonitorAndWorkingSpaces() {
  Store("PopRGBSpace", [&] {
    const QString name = Control<QComboBox>(QStringLiteral("PopRGBSpace"))->currentText();
    double m[3][3];
    double inv = 0;
    ColorModule::CreateXYZtoRGBMatrix(name.toStdString(), 0, 0, 0, 0, 0, 0, 0, 0, 0, m, inv);
    App::grgbname = name.toStdString();
    std::copy(&m[0][0], &m[0][0] + 9, &App::gXYZtoRGB[0][0]);
    App::ginvgamma = inv;
  });
  if (Loaded("PopRGBMonitor") && Loaded("FldBy")) {
    Store("PopRGBMonitor", [&] {
      const QString name = Control<QComboBox>(QStringLiteral("PopRGBMonitor"))->currentText();
      // A field the window refuses gives the setting's last good value.
      PR::MonitorValues typed = PR::MonitorValuesInForce();
      for (const PR::MonitorField& m : PR::MonitorFields())
        if (const auto v = PR::TakeDecimalComma(Fld(m.field)->text(), *PR::MonitorSetting(m)))
          (m.index < 0 ? typed.gamma : typed.primaries[m.index]) = *v;
      if (!PR::StoreMonitorSpace(name, typed, monitorKept_))
        Dialogs::instance().MsgBox(QString::fromLatin1(PR::kMonitorSpaceKept), this);
    });
  }
  Store("PopDefObs", [&] { App::CollObserver = Control<QComboBox>(QStringLiteral("PopDefObs"))->currentIndex(); });
  Store("PopDefIllum", [&] { App::CollIlluminant = Control<QComboBox>(QStringLiteral("PopDefIllum"))->currentIndex(); });
  Store("FldLightThreshold", [&] {
    StoreTaken("FldLightThreshold", App::LightThreshold);
    if (App::RelSpecDefined) App::RelSpecimenThreshold = App::RelSpecimenAverage * App::LightThreshold;
  });
}

void WinPreferences::StoreCollection() {
  Store("RdoCollScale1", [&] {
    const bool one = On("RdoCollScale1");
    App::CollSpecRTScale = one ? "0-1" : "0-100";
    App::CollSpecRTScaleFactor = one ? 1.0 : 100.0;
  });
  Store("FldCollLogScaleMin", [&] { StoreTaken("FldCollLogScaleMin", App::CollSpecLogScaleMin); });
  Store("ChkCollShowGrid", [&] { App::CollSpecShowGridH = App::CollSpecShowGridV = On("ChkCollShowGrid"); });
  Store("CSelCollGrid", [&] { App::CollSpecGridLineColor = WellColour("CSelCollGrid"); });
  Store("FldCollLineWidth", [&] { StoreStepper("FldCollLineWidth"); });
  Store("RdoCollLineSpecimen", [&] {
    App::CollSpecDrawWithSpecimenColor = !On("RdoCollLine");
    if (On("RdoCollLine") && Loaded("CSelCollLine")) App::CollSpecLineColor = WellColour("CSelCollLine");
  });
  Store("RdoCollBackSpectrum", [&] {
    App::CollSpecDrawWithSpectralBackground = !On("RdoCollBackColor");
    if (On("RdoCollBackColor") && Loaded("CSelCollBackground")) App::CollSpecBackgroundColor = WellColour("CSelCollBackground");
  });
  for (const PR::DisplayItem& d : PR::DisplayItems()) Store(d.check, [&] { *d.setting = On(d.check); });
}

void WinPreferences::StoreGraph2DAndDifference() {
  // One line per control, in the closing's order.
  Store("PopHAxis", [&] { App::Graph2DHAxis = RowIndex("PopHAxis"); });
  Store("PopVAxis", [&] { App::Graph2DVAxis = RowIndex("PopVAxis"); });
  Store("ChkGraph2DShowGrid", [&] { App::Graph2DShowGridH = On("ChkGraph2DShowGrid"); });
  for (const PR::ColourWell& w : PR::ColourWells()) {
    const QString n = QString::fromLatin1(w.well);
    if (n.startsWith(QLatin1String("CSelColl")) || n.startsWith(QLatin1String("CSelSearch")) || n.startsWith(QLatin1String("CSelDiff")))
      continue;  // stored with their own pages
    Store(w.well, [&] { *w.setting = WellColour(w.well); });
  }
  Store("RdoMarker", [&] { App::Graph2DDrawWithGroupAttributes = On("RdoMarker"); });
  Store("ChkConnect", [&] { App::Graph2DConnectPoints = On("ChkConnect"); });
  Store("ChkJoin", [&] { App::Graph2DJoinEnds = On("ChkJoin"); });
  Store("ChkArrowHeads", [&] { App::Graph2DShowArrows = On("ChkArrowHeads"); });
  Store("ChkShowLocus", [&] { App::Graph2DShowLocus = On("ChkShowLocus"); });
  Store("PopLocus", [&] { App::Graph2DLocusType = RowIndex("PopLocus"); });
  for (const PR::Stepper& s : PR::Steppers())
    if (!s.onTextChange) Store(s.field, [&] { StoreStepper(s.field); });

  Store("ChkDiffShowGrid", [&] { App::DiffSpecShowGridH = On("ChkDiffShowGrid"); });
  for (const PR::ColourWell& w : PR::ColourWells())
    if (QLatin1String(w.well).startsWith(QLatin1String("CSelDiff"))) Store(w.well, [&] { *w.setting = WellColour(w.well); });
  Store("FldDiffLineWidth", [&] { StoreStepper("FldDiffLineWidth"); });
  // Each limit as its field's lost focus takes it, pushing the higher ones up.
  const char* zones[4] = {"FldZone0", "FldZone1", "FldZone2", "FldZone3"};
  for (int k = 0; k < 4; ++k)
    Store(zones[k], [&] {
      if (const auto v = PR::TakeTyped(Fld(zones[k])->text(), App::DiffZoneValues[k])) {
        const ChartMap::ZoneEdit e = ChartMap::EditZoneLimit(App::DiffZoneValues, k, *v);
        if (e.accepted) App::DiffZoneValues = e.limits;
      }
    });
  Store("PopDiffObserver", [&] { App::DiffObserver = RowIndex("PopDiffObserver"); });
  Store("PopDiffIlluminant", [&] { App::DiffIlluminant = RowIndex("PopDiffIlluminant"); });
  Store("FldDiffCIECAM02La", [&] { StoreTaken("FldDiffCIECAM02La", App::DiffLuminanceAmbient); });
  Store("PopDiffViewCond", [&] {
    const std::int64_t i = RowIndex("PopDiffViewCond");
    if (i >= 0 && i <= 2) App::DiffDegreeOfAdapt = i == 0 ? 0.8 : i == 1 ? 0.9 : 1.0;
  });
  for (const PR::NumberField& n : PR::NumberFields())
    if (!PR::FindThresholdField(QString::fromLatin1(n.field)) && QLatin1String(n.field) != QLatin1String("FldSearchTolerance"))
      Store(n.field, [&] { StoreTaken(n.field, *n.setting); });
}

void WinPreferences::StoreSearch() {
  Store("FldSearchTolerance", [&] { StoreTaken("FldSearchTolerance", App::SearchTolerance); });
  Store("ChkSearchShowGrid", [&] { App::SearchSpecShowGridH = Control<QCheckBox>(QStringLiteral("ChkSearchShowGrid"))->isChecked(); });
  Store("CSelSearchSpecGridColor", [&] { App::SearchSpecGridLineColor = WellColour("CSelSearchSpecGridColor"); });
  Store("CSelSearchSpecBackgroundColor", [&] { App::SearchSpecBackgroundColor = WellColour("CSelSearchSpecBackgroundColor"); });
  Store("CSelSearchGraphLineColor", [&] { App::SearchSpecLineColor = WellColour("CSelSearchGraphLineColor"); });
  Store("FldSearchLineWidth", [&] { StoreStepper("FldSearchLineWidth"); });
  Store("PopSearchObserver", [&] { App::SearchObserver = RowIndex("PopSearchObserver"); });
  Store("PopSearchIlluminant", [&] { App::SearchIlluminant = RowIndex("PopSearchIlluminant"); });
  Store("FldSearchCIECAM02La", [&] { StoreTaken("FldSearchCIECAM02La", App::SearchLuminanceAmbient); });
  Store("PopSearchViewCond", [&] {
    const std::int64_t i = RowIndex("PopSearchViewCond");
    if (i >= 0 && i <= 2) App::SearchDegreeOfAdapt = i == 0 ? 0.8 : i == 1 ? 0.9 : 1.0;
  });
}
