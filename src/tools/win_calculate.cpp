/*
 * Builds the calculator window, fills its four lists and turns their specimens into results for
 * the front collection window. Drops and pastes append a specimen and its row together, so row
 * numbers serve as indexes into the specimen vectors. Choosing an operation only shows or hides
 * controls; pressing Calculate checks the typed value, picks a run by the operation and the filled
 * lists, and walks the operands. A run takes raw pointers into the lists, builds new specimens and
 * passes each one that was not refused to AddResult. Refusals gather in one shared member and are
 * reported when the run's guard object is destroyed.
 */
#include "tools/win_calculate.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <algorithm>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/shell_windows.h"
#include "collection/specimen_clipboard.h"
#include "collection/win_collection.h"
#include "collection/window_rules.h"
#include "platform/clock.h"
#include "platform/default_button.h"
#include "platform/dialogs.h"
#include "platform/number_format.h"
#include "platform/ticks.h"
#include "tools/calc_clipboard.h"
#include "tools/calc_operations.h"
#include "tools/data_entry_rules.h"

namespace {

// The one open calculator, or null. It is set by Instance() and cleared by the destructor, so
// closing the window is enough to make the next Instance() build a fresh one.
WinCalculate* gCalculate = nullptr;

const QColor kBackground(204, 204, 204);
// This is the width before the first operation popup is widened. CreateControls adds the gained
// pixels to it.
constexpr int kWidth = 760;  // with operation popups of kOperationWidth
constexpr int kHeight = 240;
constexpr int kOperationWidth = 90;

// The index of the operation popup's first item that averages by rows.
constexpr int kFirstRowAverage = 7;  // "Average by rows Lists 1, 2"

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

QFont SmallFont(bool bold = false) {
  QFont f;
  f.setPointSize(10);
  f.setBold(bold);
  return f;
}

// Ends a run the same way however it ends: the progress window hidden with
// its caption emptied, the collection window's updating flag cleared, then
// the results the run refused named.
struct RunEnd {
  // A QPointer turns null when the window it watches is deleted, so the destructor can test
  // whether the collection window still exists before it writes to it.
  QPointer<WinCollection> F;
  WinCalculate* calc;
  ~RunEnd() {
    // The progress window goes first and the flag is cleared before the report, so the message box
    // appears with the run already wound up.
    WinProgress::End();
    if (F) F->UpdateInProgress = false;
    calc->ReportRefusals();
  }
};

// The progress of a run: the caption "Calculating <number> of <total>" and
// the bar at the index of the step just done. The screen shows at most a
// picture a tick (1/60 s), and a run of 100,000 steps that laid out and drew
// its count at every step spent most of its time on counts nobody could
// see: the progress is drawn at the first step, at the last and at the
// first step of every new tick, with that step's caption and value.
class RunProgress {
 public:
  explicit RunProgress(std::int64_t total) : total_(total) {}
  // The caption counts from `number`, which starts at 1, while the bar takes `value`: the one-list
  // and row runs pass a zero-based index there, the combination runs the number itself. With 5
  // steps where 1 to 4 share a tick, steps 1 and 5 are drawn and 2 to 4 are skipped.
  void Done(std::int64_t number, std::int64_t value) {
    const std::int64_t now = Platform::Ticks();
    if (number != 1 && number != total_ && now == drawnAt_) return;
    drawnAt_ = now;
    if (WinProgress::Existing()) WinProgress::Message(QString::fromStdString(CalcOps::ProgressCaption(number, total_)));
    WinProgress::Step(value);
  }

 private:
  std::int64_t total_;
  std::int64_t drawnAt_ = -1;
};

}  // namespace

// ---- The single window ----

WinCalculate* WinCalculate::Instance() {
  // The constructor shows the window itself, so a caller gets a visible window without a further
  // call. Later calls return the same window until it is closed.
  if (!gCalculate) gCalculate = new WinCalculate();
  return gCalculate;
}

WinCalculate* WinCalculate::Existing() { return gCalculate; }

WinCalculate::WinCalculate(QWidget* parent) : QMainWindow(parent) {
  // Closing deletes the object instead of hiding it. The lists go with it, and the destructor then
  // resets the global pointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Calculate"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  SetFrameKind(this, FrameKind::Document);
  MenuBar1().AttachTo(this);
  content_ = new QWidget(this);
  // A plain child widget does not paint its own background by default, so without this the grey
  // set in the palette below would not be filled in.
  content_->setAutoFillBackground(true);
  QPalette pal = content_->palette();
  pal.setColor(QPalette::Window, kBackground);
  content_->setPalette(pal);
  setCentralWidget(content_);
  // The controls must exist before the next calls: BindEvents connects to them and the Open
  // handlers dereference the list pointers. Creating them before binding also means that filling
  // the popups runs no handler.
  CreateControls();
  BindEvents();
  Lst1_Open();
  Lst2_Open();
  Lst3_Open();
  Lst4_Open();
  // The content has a fixed height of its own, so the menu bar's height is added on top; otherwise
  // the bar would take its space from the controls.
  const int bar = menuBar() ? menuBar()->sizeHint().height() : 0;
  setFixedSize(content_->width(), kHeight + bar);
  show();
}

WinCalculate::~WinCalculate() {
  // The constructor is public, so a calculator can exist that Instance() did not make. Destroying
  // such a one must leave the global pointer alone.
  if (gCalculate == this) gCalculate = nullptr;
}

void WinCalculate::CreateControls() {
  auto place = [](QWidget* w, const char* name, int x, int y, int width, int height) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x, y, width, height);
    w->setFont(SmallFont());
  };
  auto popup = [&](const char* name, int x, int y, const QStringList& items) {
    auto* c = new QComboBox(content_);
    place(c, name, x, y, kOperationWidth, 20);
    c->addItems(items);
    // Adding items to an empty combo box selects the first one. Index -1 puts it back to no
    // choice, which the handlers and the runs treat as no operation.
    c->setCurrentIndex(-1);
    c->hide();
    return c;
  };
  // The order of these items matters. The four arithmetic operations must stay at indexes 0 to 3,
  // because BtnCalculate_Action takes an index above 3 as a one-list choice, and the row averages
  // must start at kFirstRowAverage. The texts are also compared literally in PopOp1_Change and
  // Calculate1Spectra, so a renamed item must change there too.
  const QStringList ops{"Add", "Subtract", "Multiply", "Divide"};
  PopOp1 = popup("PopOp1", 125, 32,
                 ops + QStringList{"Average", "Normalize", "Scale by", "Average by rows Lists 1, 2",
                                   "Average by rows Lists 1, 2, 3", "Average by rows Lists 1, 2, 3, 4"});
  // The row averages' names are far longer than the arithmetic's, and told
  // apart only by their ends: the first operation popup is as wide as its
  // longest item needs at its font, so the choice reads whole when closed,
  // and the columns from List 2 on move right by what it gains.
  PopOp1->resize(std::max(PopOp1->width(), PopOp1->sizeHint().width()), PopOp1->height());
  // If the longest item needs 200 pixels, the popup gains 110: the second popup moves from 335 to
  // 445 and the content grows from 760 to 870. A popup that already fits gains 0 and keeps the
  // base layout.
  const int gained = PopOp1->width() - kOperationWidth;
  PopNorm = popup("PopNorm", 125, 69, {"Maximum", "560 nm", "Wavelength"});
  FldVal1 = new QLineEdit(content_);
  place(FldVal1, "FldVal1", 128, 101, 50, 18);
  FldVal1->hide();
  PopOp2 = popup("PopOp2", 335 + gained, 32, ops);
  PopOp3 = popup("PopOp3", 545 + gained, 32, ops);
  auto button = [&](const char* name, const char* caption, int x, int y) {
    auto* b = new QPushButton(QString::fromLatin1(caption), content_);
    place(b, name, x, y, 80, 20);
    // Buttons start disabled because the lists are empty. ShowControlsForFilledList enables them
    // once specimens arrive.
    b->setEnabled(false);
    return b;
  };
  BtnCalculate = button("BtnCalculate", "Calculate", 445 + gained, 210);
  Platform::SetDefaultButton(this, BtnCalculate);
  auto label = [&](const char* name, const char* text, int x, int y, int w, bool bold, Qt::Alignment align) {
    auto* l = new QLabel(QString::fromLatin1(text), content_);
    place(l, name, x, y, w, 20);
    l->setFont(SmallFont(bold));
    l->setAlignment(align | Qt::AlignVCenter);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    l->hide();
    return l;
  };
  LblVal1 = label("LblVal1", "", 182, 100, 30, false, Qt::AlignLeft);
  auto group = [&](const char* name, const char* caption, const char* listName, int x,
                   CustomListBoxCalculate*& list) {
    auto* g = new QGroupBox(QString::fromLatin1(caption), content_);
    place(g, name, x, 10, 110, 150);
    g->setFont(SmallFont(true));
    list = new CustomListBoxCalculate(g);
    list->setObjectName(QString::fromLatin1(listName));
    list->setGeometry(5, 18, 100, 125);  // window (x + 5, 28)
    // The group box has a bold font that its children would inherit, so the list is given the
    // plain one explicitly.
    list->setFont(SmallFont());
    list->setColumnCount(1);
    list->header()->hide();
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setDragEnabled(false);
    list->setDropIndicatorShown(false);
    return g;
  };
  Grp1 = group("Grp1", "List 1", "Lst1", 10, Lst1);
  Grp2 = group("Grp2", "List 2", "Lst2", 220 + gained, Lst2);
  Grp2->hide();
  Grp3 = group("Grp3", "List 3", "Lst3", 430 + gained, Lst3);
  Grp3->hide();
  Grp4 = group("Grp4", "List 4", "Lst4", 640 + gained, Lst4);
  Grp4->hide();
  BtnClearAll = button("BtnClearAll", "Clear All Lists", 235 + gained, 210);
  // Each caption centred over its popup.
  LblOp1 = label("LblOp1", "Operation 1", 125, 6, 87 + gained, true, Qt::AlignHCenter);
  LblOp2 = label("LblOp2", "Operation 2", 335 + gained, 6, 87, true, Qt::AlignHCenter);
  LblOp3 = label("LblOp3", "Operation 3", 545 + gained, 6, 87, true, Qt::AlignHCenter);
  BtnClearList1 = button("BtnClearList1", "Clear List 1", 25, 170);
  BtnClearList2 = button("BtnClearList2", "Clear List 2", 235 + gained, 170);
  BtnClearList3 = button("BtnClearList3", "Clear List 3", 445 + gained, 170);
  BtnClearList4 = button("BtnClearList4", "Clear List 4", 655 + gained, 170);
  content_->setFixedSize(kWidth + gained, kHeight);
  // Focus order of the form: the popups, the field, the lists, the buttons.
  QWidget* order[] = {PopOp1, PopNorm, FldVal1, PopOp2, PopOp3, BtnCalculate, Lst1, Lst2, Lst3, Lst4,
                      BtnClearAll, BtnClearList1, BtnClearList2, BtnClearList3, BtnClearList4};
  // Each call links one pair of neighbours, so the loop starts at the second widget. Hidden popups
  // stay in the chain and take their place when they are shown.
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void WinCalculate::BindEvents() {
  auto onChange = [this](QComboBox* c, void (WinCalculate::*handler)()) {
    // Clearing a popup's choice (index -1) runs no handler.
    connect(c, &QComboBox::currentIndexChanged, this, [this, handler](int i) {
      if (i >= 0) (this->*handler)();
    });
  };
  onChange(PopOp1, &WinCalculate::PopOp1_Change);
  onChange(PopNorm, &WinCalculate::PopNorm_Change);
  onChange(PopOp2, &WinCalculate::PopOp2_Change);
  onChange(PopOp3, &WinCalculate::PopOp3_Change);
  connect(BtnCalculate, &QPushButton::clicked, this, [this] { BtnCalculate_Action(); });
  connect(BtnClearAll, &QPushButton::clicked, this, [this] { BtnClearAll_Action(); });
  connect(BtnClearList1, &QPushButton::clicked, this, [this] { BtnClearList1_Action(); });
  connect(BtnClearList2, &QPushButton::clicked, this, [this] { BtnClearList2_Action(); });
  connect(BtnClearList3, &QPushButton::clicked, this, [this] { BtnClearList3_Action(); });
  connect(BtnClearList4, &QPushButton::clicked, this, [this] { BtnClearList4_Action(); });
  for (int k = 1; k <= 4; ++k) {
    // `k` is captured by value, giving each list its own number. A reference would dangle once the
    // loop has ended.
    Lst(k)->DropText = [this, k](const QString& text) { DropOnList(k, text); };
    // The filter is how the window learns which list has the focus, which decides where copy and
    // paste act.
    Lst(k)->installEventFilter(this);
  }
}

bool WinCalculate::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == Lst1) Lst1_GotFocus();
    if (watched == Lst2) Lst2_GotFocus();
    if (watched == Lst3) Lst3_GotFocus();
    if (watched == Lst4) Lst4_GotFocus();
  }
  // The event is only observed. Passing it on lets the list still handle its own focus change.
  return QMainWindow::eventFilter(watched, event);
}

void WinCalculate::changeEvent(QEvent* event) {
  // ActivationChange arrives both when the window becomes active and when it stops being so; the
  // second test keeps just the first case.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) AppWindows::BringToFront(this);
  QMainWindow::changeEvent(event);
}

void WinCalculate::Message(const QString& text) { Dialogs::instance().MsgBox(text, this); }

WinCalculate::SpecimenList& WinCalculate::speclist(int k) {
  switch (k) {
    case 1: return speclist1;
    case 2: return speclist2;
    // Any number other than 1 to 3 ends up at list 4, here and in Lst(), so callers must keep k
    // within 1 to 4.
    case 3: return speclist3;
    default: return speclist4;
  }
}

CustomListBoxCalculate* WinCalculate::Lst(int k) const {
  switch (k) {
    case 1: return Lst1;
    case 2: return Lst2;
    case 3: return Lst3;
    default: return Lst4;
  }
}

int WinCalculate::Rows(int k) const { return Lst(k)->topLevelItemCount(); }

// The specimens behind the rows of list k. Rows and entries are kept in step;
// the shorter of the two bounds the list all the same.
std::vector<const Specimen*> WinCalculate::Operands(int k) const {
  // The cast is there because speclist() is not const; the list is only read. The pointers
  // returned own nothing and stay valid only while the list still holds its entries, so a caller
  // must not keep them past a clear.
  const SpecimenList& list = const_cast<WinCalculate*>(this)->speclist(k);
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(Rows(k)), list.size());
  std::vector<const Specimen*> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(list[i].get());
  return out;
}

double WinCalculate::FieldValue() const { return Platform::TextToNumber(FldVal1->text()); }

// ---- Lists: drops and focus ----

void WinCalculate::Lst1_Open() { Lst1->setAcceptDrops(true); }
void WinCalculate::Lst2_Open() { Lst2->setAcceptDrops(true); }
void WinCalculate::Lst3_Open() { Lst3->setAcceptDrops(true); }
void WinCalculate::Lst4_Open() { Lst4->setAcceptDrops(true); }

void WinCalculate::DropOnList(int k, const QString& text) {
  if (text.isEmpty()) return;
  WinCollection* F = App::GetFrontDocWindow();
  if (!F) return;
  QString title = F->windowTitle();
  // "[*]" is Qt's placeholder for the modified mark, and windowTitle() returns it as part of the
  // text. It has to go before the titles are compared.
  title.remove(QStringLiteral("[*]"));
  if (title == windowTitle()) return;
  // Fields that name no specimen of that window are left out, so the list
  // grows by exactly the specimens it takes and rows and entries stay in step.
  const std::int64_t count = std::min<std::int64_t>(F->gnspec, F->spec.Count());
  const std::vector<std::int64_t> indexes = CollectionRules::DropIndexes(S(text), count);
  const auto n = static_cast<std::int64_t>(indexes.size());
  SpecimenList& list = speclist(k);
  list.reserve(list.size() + indexes.size());
  WinProgress::Begin(n, QStringLiteral("Copying %1 specimens").arg(n));
  for (std::int64_t i = 0; i < n; ++i) {
    WinProgress::Step(i + 1);
    std::shared_ptr<Specimen> s = F->spec(indexes[static_cast<std::size_t>(i)]);
    if (!s) continue;
    // The pointer itself is stored, so the list and the collection hold the same specimen. It
    // stays alive here even if the collection lets go of it, and a change made to it there is seen
    // by the next run.
    list.push_back(s);
    auto* row = new QTreeWidgetItem(QStringList{Q(s->Id1)});
    Lst(k)->addTopLevelItem(row);
  }
  WinProgress::End();
  ShowControlsForFilledList(k, false);
}

// Called after a drop with enableClearList false and after a paste with it true. The flag enables
// the list's own Clear button and also lets a chosen row average hide the operator controls; with
// it false they are left as they are.
void WinCalculate::ShowControlsForFilledList(int k, bool enableClearList) {
  // No choice (-1) counts as showing operators, because it is below kFirstRowAverage. The row
  // averages at 7 and above take their lists row by row and need no operator between them.
  const bool operatorsShown = PopOp1->currentIndex() < kFirstRowAverage;
  switch (k) {
    case 1:
      LblOp1->show();
      PopOp1->show();
      break;
    case 2:
      if (operatorsShown) {
        LblOp2->show();
        PopOp2->show();
      } else if (enableClearList) {
        LblOp2->hide();
        PopOp2->hide();
      }
      break;
    case 3:
      if (operatorsShown) {
        LblOp3->show();
        PopOp3->show();
      } else if (enableClearList) {
        LblOp3->hide();
        PopOp3->hide();
      }
      break;
    default: break;
  }
  BtnCalculate->setEnabled(true);
  if (enableClearList) {
    QPushButton* clear[] = {BtnClearList1, BtnClearList2, BtnClearList3, BtnClearList4};
    // The array starts at 0 and the lists at 1: list 3 uses clear[2].
    clear[k - 1]->setEnabled(true);
  }
  BtnClearAll->setEnabled(true);
}

// ---- Operation choice ----

void WinCalculate::PopOp1_Change() {
  const QString t = PopOp1->currentText();
  auto parameters = [&](bool norm, bool field) {
    PopNorm->setVisible(norm);
    FldVal1->setVisible(field);
    LblVal1->setVisible(field);
  };
  if (CalcOps::OperationFromText(S(t)) != CalcOps::Operation::None) {
    parameters(false, false);
    Grp2->show();
    PopOp2->show();
  } else if (t == u"Average") {
    parameters(false, false);
    Grp2->hide();
    PopOp2->hide();
  } else if (t == u"Normalize") {
    PopNorm->show();
    Grp2->hide();
    PopOp2->hide();
  } else if (t == u"Scale by") {
    parameters(false, true);
    LblVal1->setText(QStringLiteral("Factor"));
    // Focus plus selection lets the user type the factor at once, replacing whatever the field
    // held.
    FldVal1->setFocus();
    FldVal1->selectAll();
    Grp2->hide();
    PopOp2->hide();
  } else if (t == u"Average by rows Lists 1, 2") {
    parameters(false, false);
    Grp2->show();
    PopOp2->hide();
  } else if (t == u"Average by rows Lists 1, 2, 3") {
    parameters(false, false);
    Grp2->show();
    PopOp2->hide();
    Grp3->show();
    PopOp3->hide();
  } else if (t == u"Average by rows Lists 1, 2, 3, 4") {
    parameters(false, false);
    Grp2->show();
    PopOp2->hide();
    Grp3->show();
    PopOp3->hide();
    Grp4->show();
  }
}

// The two fixed modes need no number, so the field goes away; a wavelength reuses the same field
// that holds the scale factor, with the unit as its label.
void WinCalculate::PopNorm_Change() {
  const QString t = PopNorm->currentText();
  if (t == u"Maximum" || t == u"560 nm") {
    FldVal1->hide();
    LblVal1->hide();
  } else if (t == u"Wavelength") {
    FldVal1->show();
    LblVal1->show();
    LblVal1->setText(QStringLiteral("nm"));
    FldVal1->setFocus();
    FldVal1->selectAll();
  }
}

void WinCalculate::PopOp2_Change() {
  // Only a text that CalcOps knows as an operation opens the next list and the popup after it.
  if (CalcOps::OperationFromText(S(PopOp2->currentText())) == CalcOps::Operation::None) return;
  PopNorm->hide();
  FldVal1->hide();
  LblVal1->hide();
  Grp3->show();
  PopOp3->show();
}

void WinCalculate::PopOp3_Change() {
  if (CalcOps::OperationFromText(S(PopOp3->currentText())) == CalcOps::Operation::None) return;
  PopNorm->hide();
  FldVal1->hide();
  LblVal1->hide();
  Grp4->show();
}

// ---- Calculate ----

void WinCalculate::BtnCalculate_Action() {
  // A press that finds the lists it needs empty starts nothing, rather than
  // the run an earlier press chose on lists that have changed since.
  bool assigned = false;
  if (Rows(1) > 0) {
    // Indexes above 3 are the average, normalise, scale and row average choices. They all take the
    // one-list path, and Calculate1Spectra sends the row averages on to RowAverageRun.
    if (PopOp1->currentIndex() > 3) {
      num_operands = 1;
      assigned = true;
    } else {
      // The last filled list sets the count. With lists 1, 2 and 4 filled it becomes 4; list 3
      // then has no entries, the number of combinations is 0 and the run makes nothing. With only
      // list 1 filled nothing is assigned and the press is ignored.
      for (int k = 2; k <= 4; ++k) {
        if (Rows(k) > 0) {
          num_operands = k;
          assigned = true;
        }
      }
    }
  }
  if (!assigned) return;
  switch (num_operands) {
    case 1: {
      const QString op = PopOp1->currentText();
      // The field matters only for a wavelength or a factor. Normalising by "Maximum" or "560 nm"
      // passes all three checks whatever text is left in it.
      const bool wavelength = op == u"Normalize" && PopNorm->currentText() == u"Wavelength";
      // "1,5" on a "." system would read as 1 and run as if typed so.
      if ((wavelength || op == u"Scale by") && DataEntryRules::IsMalformedNumber(FldVal1->text(), App::DecimalChar)) {
        QApplication::beep();
        Message(DataEntryRules::NumericFormatMessage(wavelength ? QStringLiteral("the wavelength")
                                                                : QStringLiteral("the scale factor")));
        FldVal1->selectAll();
        return;
      }
      // The range is tested after the format, on the same FieldValue() that the run will use, so
      // the value accepted here is the value calculated with.
      if (wavelength && !CalcOps::WavelengthAccepted(FieldValue())) {
        QApplication::beep();
        Message(QStringLiteral("The wavelength must be between 380 and 780 nm, inclusive."));
        FldVal1->selectAll();
        return;
      }
      if (op == u"Scale by" && !CalcOps::FactorAccepted(FieldValue())) {
        QApplication::beep();
        Message(QStringLiteral("The scale factor must be greater than zero."));
        FldVal1->selectAll();
        return;
      }
      Calculate1Spectra();
      break;
    }
    case 2: Calculate2Spectra(); break;
    case 3: Calculate3Spectra(); break;
    case 4: Calculate4Spectra(); break;
    default: break;
  }
}

// ---- Clearing ----

void WinCalculate::ClearLists(int from, int to) {
  // Controls and vectors are emptied together to keep rows and entries in step. Clearing a vector
  // drops this window's share only; a specimen that a collection still holds lives on.
  for (int k = from; k <= to; ++k) Lst(k)->clear();
  for (int k = from; k <= to; ++k) speclist(k).clear();
}

void WinCalculate::ResetPopups(bool op1, bool op2, bool op3) {
  // The change to -1 is ignored by the handler bound in BindEvents, so resetting a popup does not
  // bring back the controls that the caller is hiding.
  if (op1) PopOp1->setCurrentIndex(-1);
  if (op2) PopOp2->setCurrentIndex(-1);
  if (op3) PopOp3->setCurrentIndex(-1);
  if (op1) PopOp1->hide();
  if (op2) PopOp2->hide();
  if (op3) PopOp3->hide();
}

void WinCalculate::ResetParameter() {
  PopNorm->hide();
  LblVal1->hide();
  FldVal1->setText(QString());
  FldVal1->hide();
}

void WinCalculate::BtnClearAll_Action() {
  ClearLists(1, 4);
  ShowFirstListOnly();
}

void WinCalculate::BtnClearList1_Action() {
  ClearLists(1, 1);
  ShowFirstListOnly();
}

// With list 1 empty nothing can follow it: only the first list stays on show.
void WinCalculate::ShowFirstListOnly() {
  LblOp1->hide();
  LblOp2->hide();
  LblOp3->hide();
  ResetPopups(true, true, true);
  ResetParameter();
  Grp2->hide();
  Grp3->hide();
  Grp4->hide();
  for (QPushButton* b : {BtnClearList1, BtnClearList2, BtnClearList3, BtnClearList4}) b->hide();
}

void WinCalculate::BtnClearList2_Action() {
  // Clearing a list takes the later ones with it, since an operation builds on the lists before
  // it. The first operation keeps its choice, as its reset flag is false.
  ClearLists(2, 4);
  LblOp1->show();
  LblOp2->hide();
  LblOp3->hide();
  ResetPopups(false, true, true);
  Grp3->hide();
  Grp4->hide();
  for (QPushButton* b : {BtnClearList2, BtnClearList3, BtnClearList4}) b->hide();
}

void WinCalculate::BtnClearList3_Action() {
  ClearLists(3, 4);
  LblOp1->show();
  LblOp2->show();
  LblOp3->hide();
  ResetPopups(false, false, true);
  ResetParameter();
  Grp4->hide();
  for (QPushButton* b : {BtnClearList3, BtnClearList4}) b->hide();
}

void WinCalculate::BtnClearList4_Action() {
  ClearLists(4, 4);
  LblOp1->show();
  LblOp2->show();
  LblOp3->show();
  ResetParameter();
  BtnClearList4->hide();
}

// ---- Menus ----

QAction* WinCalculate::MenuItem(const QString& name) const {
  // Items are looked up before menus, so an item wins if both carry the name. Null comes back when
  // neither exists.
  if (QAction* a = MenuBar1().Item(name)) return a;
  QMenu* m = MenuBar1().Menu(name);
  return m ? m->menuAction() : nullptr;
}

void WinCalculate::Event_EnableMenuItems() {
  if (QAction* copy = MenuBar1().Item(QStringLiteral("EditMenu"), QStringLiteral("EditCopy"))) copy->setEnabled(true);
  if (QAction* paste = MenuBar1().Item(QStringLiteral("EditMenu"), QStringLiteral("EditPaste")))
    paste->setEnabled(true);
}

// ---- Runs ----

CalcOps::Outcome WinCalculate::AverageList1(Specimen& R) {
  const std::vector<const Specimen*> list = Operands(1);
  const auto n = static_cast<std::int64_t>(list.size());
  RunProgress progress(n);
  // The callback reports a zero-based index, hence i + 1 for the caption. It refers to the local
  // progress object, so it must not be used after this call.
  return CalcOps::AverageList(list, R, {}, [&](std::int64_t i) { progress.Done(i + 1, i); });
}

const Specimen* WinCalculate::Operand(int k, std::int64_t i) const {
  const SpecimenList& list = const_cast<WinCalculate*>(this)->speclist(k);
  const std::int64_t n = std::min<std::int64_t>(Rows(k), static_cast<std::int64_t>(list.size()));
  // The checked access for one row: with 3 rows, 0 to 2 give a specimen, while 3 or -1 gives null,
  // which the two functions below turn into Outcome::Nothing.
  return i >= 0 && i < n ? list[static_cast<std::size_t>(i)].get() : nullptr;
}

CalcOps::Outcome WinCalculate::ScaleList1(std::int64_t i, Specimen& R) {
  if (const Specimen* E = Operand(1, i)) return CalcOps::ScaleSpectrum(*E, FieldValue(), S(FldVal1->text()), R);
  return CalcOps::Outcome::Nothing;
}

CalcOps::Outcome WinCalculate::NormalizeList1(std::int64_t i, Specimen& R) {
  if (const Specimen* E = Operand(1, i))
    return CalcOps::NormalizeSpectrum(*E, CalcOps::NormModeFromText(S(PopNorm->currentText())), FieldValue(),
                                      S(FldVal1->text()), R);
  return CalcOps::Outcome::Nothing;
}

namespace {

const QString kNoCollection = QStringLiteral("There is no open collection window to receive the results.");

}  // namespace

// Runs the operations that start from list 1. Unfit choices and a missing collection window are
// dealt with before the guard exists, so those exits leave the progress window and the updating
// flag untouched.
bool WinCalculate::Calculate1Spectra() {
  const QString op = PopOp1->currentText();
  const std::vector<const Specimen*> list1 = Operands(1);
  const auto n = static_cast<std::int64_t>(list1.size());
  // Operations that would make nothing but empty results make none.
  const bool rowAverage = op.startsWith(QStringLiteral("Average by rows"));
  if (op != u"Average" && !rowAverage) {
    if (op == u"Normalize" && CalcOps::NormModeFromText(S(PopNorm->currentText())) == CalcOps::NormMode::None)
      return true;
    if (op != u"Normalize" && op != u"Scale by") return true;
  }
  WinCollection* F = App::GetFrontDocWindow();
  if (!F) {
    Message(kNoCollection);
    return true;
  }
  F->DeselectAll();
  F->UpdateInProgress = true;
  // Declared before the progress window opens, so every return below goes through its destructor,
  // including those that hand over to RowAverageRun. Locals declared after it are destroyed first.
  RunEnd end{F, this};
  const std::string D = S(Platform::SqlDateTimeNow());
  WinProgress::Begin(n, QString());
  if (n == 0) return true;  // nothing to average, scale or normalise
  // The first specimen's type is given to all the results of the run. Reading it needs a list that
  // is not empty, which the line above ensures.
  const std::int64_t T = list1.front()->Type;

  if (op == u"Average") {
    auto R = std::make_shared<Specimen>();
    if (refused_.Refuses(AverageList1(*R), R->Id1)) return true;
    // An average passes on the measurement count already held in the result, where scaling,
    // normalising and arithmetic pass 1.
    CalcOps::CompleteResult(*R, T, R->NMeasurements, D);
    AddResult(*F, R, R->Id1);
    return true;
  }
  if (op == u"Average by rows Lists 1, 2") return RowAverageRun(2, *F, D);
  if (op == u"Average by rows Lists 1, 2, 3") return RowAverageRun(3, *F, D);
  if (op == u"Average by rows Lists 1, 2, 3, 4") return RowAverageRun(4, *F, D);

  // The parameters as NormalizeList1 and ScaleList1 read them, read once.
  const bool normalize = op == u"Normalize";
  const CalcOps::NormMode mode = CalcOps::NormModeFromText(S(PopNorm->currentText()));
  const double value = FieldValue();
  const std::string typed = S(FldVal1->text());
  RunProgress progress(n);
  for (std::int64_t i = 0; i < n; ++i) {
    auto R = std::make_shared<Specimen>();
    const Specimen& E = *list1[static_cast<std::size_t>(i)];
    // Reset for every specimen, so a refusal is recorded with its own divisor wavelength and not
    // the one of the specimen before.
    std::int64_t divisorNm = 0;
    const CalcOps::Outcome made = normalize ? CalcOps::NormalizeSpectrum(E, mode, value, typed, *R, &divisorNm)
                                            : CalcOps::ScaleSpectrum(E, value, typed, *R);
    progress.Done(i + 1, i);
    // A refusal is noted and the loop goes on, so one unusable specimen does not cost the others
    // their results. The progress was already advanced, so refused steps count too.
    if (refused_.Refuses(made, E.Id1, divisorNm)) continue;
    CalcOps::CompleteResult(*R, T, 1, D);
    AddResult(*F, R, E.Id1);
  }
  return true;
}

bool WinCalculate::RowAverageRun(int L, WinCollection& F, const std::string& date) {
  std::vector<std::vector<const Specimen*>> lists;
  // Starting at the largest value lets the first list set the minimum. With 5, 3 and 4 rows m
  // becomes 3: three averages are made and the rows beyond the third are not used.
  std::size_t m = SIZE_MAX;
  for (int k = 1; k <= L; ++k) {
    lists.push_back(Operands(k));
    m = std::min(m, lists.back().size());
  }
  // Must come before the type is read, because front() on an empty vector is undefined.
  if (m == 0) return true;
  const std::int64_t T = lists.front().front()->Type;
  RunProgress progress(static_cast<std::int64_t>(m));
  std::vector<const Specimen*> row(static_cast<std::size_t>(L));
  for (std::size_t r = 0; r < m; ++r) {
    for (std::size_t k = 0; k < lists.size(); ++k) row[k] = lists[k][r];
    // Every member of a row must have the type of list 1's first specimen. A mismatch ends the run
    // at that row, while the averages already added to the collection remain there.
    if (std::any_of(row.begin(), row.end(), [&](const Specimen* s) { return s->Type != T; })) {
      Message(QStringLiteral("Processing stopped due to a type mismatch at row %1").arg(r));
      return true;
    }
    auto R = std::make_shared<Specimen>();
    R->Data1nmAvailable = true;
    // The name is set before the averaging, so that a refused row can still be named in the
    // closing message.
    R->Id1 = row.front()->Id1 + " averaged";
    if (!refused_.Refuses(CalcOps::RowAverage(row, *R), R->Id1)) {
      R->Type = T;
      R->AcquireDate = date;
      AddResult(F, R, R->Id1);
    }
    progress.Done(static_cast<std::int64_t>(r) + 1, static_cast<std::int64_t>(r));
  }
  return true;
}

bool WinCalculate::Calculate2Spectra() { return RunArithmetic(2); }
bool WinCalculate::Calculate3Spectra() { return RunArithmetic(3); }
bool WinCalculate::Calculate4Spectra() { return RunArithmetic(4); }

bool WinCalculate::RunArithmetic(int L) {
  const CalcOps::Operation op = CalcOps::OperationFromText(S(PopOp1->currentText()));
  // Checked before the collection window is touched, so a press without an operation changes no
  // selection and opens no progress window.
  if (op == CalcOps::Operation::None) return true;  // no operation chosen: no empty results
  WinCollection* F = App::GetFrontDocWindow();
  if (!F) {
    Message(L == 2 ? QStringLiteral("An error was encountered processing the calculation at List 1: 0  List 2: 0")
                   : kNoCollection);
    // The two-list run has its own message and is the only one that returns false here.
    // BtnCalculate_Action does not use the return value.
    return L != 2;
  }
  F->DeselectAll();
  F->UpdateInProgress = true;
  RunEnd end{F, this};
  const std::string D = S(Platform::SqlDateTimeNow());
  std::vector<std::vector<const Specimen*>> lists;
  // The product of the list sizes, so it starts at 1: lists of 2, 3 and 4 specimens give 24
  // results. One empty list makes it 0.
  std::int64_t total = 1;
  for (int k = 1; k <= L; ++k) {
    lists.push_back(Operands(k));
    total *= static_cast<std::int64_t>(lists.back().size());
  }
  WinProgress::Begin(total, QString());
  if (L > 2) F->DeselectAll();
  // Leaves before front() and the odometer would read from an empty list. The guard still closes
  // the progress window.
  if (total == 0) return true;
  const std::int64_t T = lists.front().front()->Type;
  // Odometer over the combinations, List 1 slowest and the last list fastest.
  std::vector<std::size_t> at(static_cast<std::size_t>(L), 0);
  std::vector<const Specimen*> operands(static_cast<std::size_t>(L));
  RunProgress progress(total);
  for (std::int64_t number = 1; number <= total; ++number) {
    auto R = std::make_shared<Specimen>();
    for (std::size_t k = 0; k < operands.size(); ++k) operands[k] = lists[k][at[k]];
    const CalcOps::Outcome made = CalcOps::Combine(op, operands, L == 2, *R);
    progress.Done(number, number);
    if (!refused_.Refuses(made, R->Id1)) {
      CalcOps::CompleteResult(*R, T, 1, D);
      AddResult(*F, R, R->Id1);
    }
    // Advances the last position and carries to the left when it wraps. Sizes 2 and 3 give (0,0),
    // (0,1), (0,2), (1,0), (1,1), (1,2). After the last combination all positions wrap to 0, but
    // the count in the outer loop ends the run, so nothing is repeated.
    for (int k = L - 1; k >= 0; --k) {
      auto& i = at[static_cast<std::size_t>(k)];
      if (++i < lists[static_cast<std::size_t>(k)].size()) break;
      i = 0;
    }
  }
  return true;
}

void WinCalculate::AddResult(WinCollection& F, const std::shared_ptr<Specimen>& R, const std::string& name) {
  using Reason = CalcOps::Refusals::Reason;
  // The spectrum is tested before the colour is computed from it. A bad spectrum is thus listed
  // under its own reason, not as a colour that failed because of it.
  if (!CalcOps::SpectrumFinite(*R)) {
    refused_.Add(name, Reason::NotFinite);
    return;
  }
  // What the collection would show: computed under its settings.
  F.ComputeSpecimen(*R);
  if (!CalcOps::ColourFinite(*R)) {
    refused_.Add(name, Reason::ColourNotFinite);
    return;
  }
  F.AddComputedSpecimen(R);
}

void WinCalculate::ReportRefusals() {
  if (refused_.empty()) return;
  // The text is built and the record emptied before the message is shown, so the next run starts
  // with no refusals from this one. The operation is read from the popup at this moment, not saved
  // when the run began.
  const std::string text = refused_.Message(S(PopOp1->currentText()));
  refused_ = {};
  Message(Q(text));
}

// ---- Clipboard ----

QString WinCalculate::ProcessCopyString() {
  // Copies from the list that last had the focus, even if the focus has since moved elsewhere.
  // Before any list has had it the value is 0 and the result is an empty string.
  switch (SelectedList) {
    case 1: return ProcessCopyList1();
    case 2: return ProcessCopyList2();
    case 3: return ProcessCopyList3();
    case 4: return ProcessCopyList4();
    default: return {};
  }
}

QString WinCalculate::ProcessCopyList(int k) {
  CustomListBoxCalculate* l = Lst(k);
  // Stays -1 when no row is selected, and CopyList is given that value. The lists allow a single
  // selection, so the first selected row found is the only one.
  int selected = -1;
  for (int r = 0; r < l->topLevelItemCount(); ++r) {
    if (l->topLevelItem(r)->isSelected()) {
      selected = r;
      break;
    }
  }
  return Q(CalcClipboard::CopyList(speclist(k), selected));
}

void WinCalculate::ProcessPasteString(const QString& text) {
  // Without a list that has had the focus there is no target, and the paste is dropped without a
  // message.
  if (SelectedList < 1 || SelectedList > 4) return;
  const int k = static_cast<int>(SelectedList);
  CalcClipboard::PasteResult pasted = CalcClipboard::ReadPaste(S(text));
  for (std::shared_ptr<Specimen>& s : pasted.taken) {
    speclist(k).push_back(s);
    Lst(k)->addTopLevelItem(new QTreeWidgetItem(QStringList{Q(s->Id1)}));
    // Called inside the loop, so a paste that yields no specimen leaves the buttons and operator
    // controls as they were.
    ShowControlsForFilledList(k, true);
  }
  // Specimens that could be read are already in the list at this point. The message is built from
  // their number and the problems found, and an empty one shows no box.
  if (const std::string message = SpecimenClipboard::PasteMessage(pasted.taken.size(), pasted.problems);
      !message.empty())
    Message(Q(message));
}
