/*
 * Runs the lighting window, which is itself the store: its lists, labels, patches and graphs show
 * the arrays it inherits. Row r of the light-source list is store element r, while a test-specimen
 * row carries its store index in a hidden column, since sorting moves the rows. Drops and pastes
 * add their specimens with Updating set, which holds back the light-source selection handler, and
 * then bring the display up to date. Showing a light source first recomputes the inconstancy of
 * the listed specimens, because the specimen patch and graph read those stored results. Sources
 * that cannot be rated gather in unrated_ and are reported together at the end.
 */
#include "lighting/win_lighting.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/color_patch.h"
#include "app/file_types.h"
#include "app/pictures.h"
#include "collection/specimen_clipboard.h"
#include "collection/win_collection.h"
#include "collection/window_rules.h"
#include "graph/graph2d.h"
#include "lighting/lighting_clipboard.h"
#include "lighting/lighting_export.h"
#include "lighting/lighting_rules.h"
#include "platform/anchored_layout.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace {

// The window deletes itself on closing, and a QPointer then turns null by itself, so Instance
// builds a new window where a plain pointer would dangle.
QPointer<WinLighting> gLighting;

// The content area paints the backdrops of the two graphs on the window's grey.
class LightingContent : public QWidget {
 public:
  LightingContent(WinLighting* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(204, 204, 204));
    setPalette(p);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    owner_->Event_Paint(p);
  }

 private:
  WinLighting* owner_;
};

// The length is passed along, so text holding a zero character is not cut short at it.
QString Utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }

// ---- Rows of a list ----

int RowCount(const QTreeWidget* l) { return l->topLevelItemCount(); }

// A row number outside the list yields no item and counts as not selected.
bool IsSelected(const QTreeWidget* l, int r) {
  const QTreeWidgetItem* it = l->topLevelItem(r);
  return it && it->isSelected();
}

// Handlers test this for exactly 1 before showing anything, because SelectedRow alone cannot tell
// a single selection from the first of several.
int SelectedCount(const QTreeWidget* l) {
  int n = 0;
  for (int r = 0; r < RowCount(l); ++r) n += IsSelected(l, r) ? 1 : 0;
  return n;
}

// The first selected row from the top, -1 for none.
int SelectedRow(const QTreeWidget* l) {
  for (int r = 0; r < RowCount(l); ++r)
    if (IsSelected(l, r)) return r;
  return -1;
}

QString Cell(const QTreeWidget* l, int r, int c) {
  const QTreeWidgetItem* it = l->topLevelItem(r);
  return it ? it->text(c) : QString();
}

// The list owns the item once it is added, and clear() deletes it. The row goes to the end, which
// keeps light-source rows in step with the store.
void AppendRow(QTreeWidget* l, const QStringList& texts) {
  auto* it = new QTreeWidgetItem(texts);
  it->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  l->addTopLevelItem(it);
}

// Selects row r; the list's selection change runs before this returns.
void SelectRow(QTreeWidget* l, int r) {
  if (QTreeWidgetItem* it = l->topLevelItem(r)) it->setSelected(true);
}

// The store index in the hidden column of a test-specimen row.
std::int64_t TestIndexOfRow(const QTreeWidget* l, std::int64_t row) {
  const std::int64_t i = LightingRules::StoreIndexOf(Cell(l, static_cast<int>(row), 2));
  // Stops here, since -1 would otherwise go on to the store as an element number.
  if (i < 0) throw OutOfBoundsException("test specimen row " + std::to_string(row) + " holds no store index");
  return i;
}

// Clears `flag` when the scope ends, however it ends.
struct ClearOnExit {
  // A reference, so the destructor resets the window's own flag. Left at true after an exception,
  // it would keep the light-source list from answering any selection.
  bool& flag;
  ~ClearOnExit() { flag = false; }
};

}  // namespace

// ---- The single window ----

WinLighting* WinLighting::Instance() {
  // Creating the window also shows it, as the constructor ends with show(). Existing gives null
  // when no window is open and never creates one.
  if (!gLighting) gLighting = new WinLighting();
  return gLighting;
}

WinLighting* WinLighting::Existing() { return gLighting; }

WinLighting::WinLighting(QWidget* parent) : QMainWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  // The order counts: Layout makes the content widget and its placement before the controls, and
  // BindEvents, the two list handlers and Event_Open use control pointers that must be set by
  // then.
  Layout();
  CreateControls();
  BindEvents();
  LstTestSpecimens_Open();
  LstTestIllum_Open();
  AddMenuHandlers();
  Event_Open();
  show();
}

WinLighting::~WinLighting() = default;

void WinLighting::ThrowNoControl(const QString& name) {
  throw NilObjectException("the lighting window has no control " + name.toStdString() + " of that class");
}

void WinLighting::Layout() {
  setWindowTitle(QStringLiteral("Lighting"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  SetFrameKind(this, FrameKind::Document);
  MenuBar1().AttachTo(this);
  content_ = new LightingContent(this, this);
  content_->setFixedSize(955, 710);
  setCentralWidget(content_);
  Placement = new AnchoredLayout(content_, QSize(955, 710));
  // The 710 pixels are for the content alone, so the menu bar's height is added on top: a bar of
  // 22 makes the window 732 high. The size hint is asked because the bar has not been laid out
  // yet.
  const int bar = menuBar() ? menuBar()->sizeHint().height() : 0;
  setFixedSize(955, 710 + bar);
}

void WinLighting::BindEvents() {
  // Qt reports -1 when a combo box loses its current item. That is skipped, because the handler
  // uses the index as the method number.
  connect(PopCRIMethod, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) PopCRIMethod_Change();
  });
  connect(BtnClearAllSpecimens, &QPushButton::clicked, this, [this] { BtnClearAllSpecimens_Action(); });
  connect(PopCII, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) PopCII_Change();
  });
  connect(BtnUnsort, &QPushButton::clicked, this, [this] { BtnUnsort_Action(); });
  connect(LstTestSpecimens, &QTreeWidget::itemSelectionChanged, this, [this] { LstTestSpecimens_Change(); });
  LstTestSpecimens->SortColumn = [this](int column, bool ascending) { LstTestSpecimens_SortColumn(column, ascending); };
  LstTestSpecimens->DropText = [this](const QString& text) { LstTestSpecimens_DropObject(text); };
  LstTestSpecimens->installEventFilter(this);
  connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
  connect(LstTestIllum, &QTreeWidget::itemSelectionChanged, this, [this] { LstTestIllum_Change(); });
  LstTestIllum->DropText = [this](const QString& text) { LstTestIllum_DropObject(text); };
  LstTestIllum->installEventFilter(this);
}

// Notes which list was entered and then passes the event on; returning true would keep the list
// from receiving its own focus event.
bool WinLighting::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == LstTestIllum) LstTestIllum_GotFocus();
    if (watched == LstTestSpecimens) LstTestSpecimens_GotFocus();
  }
  return QMainWindow::eventFilter(watched, event);
}

// Takes the place of the store's ShowMessage, so a failed allocation appears as a dialog and is
// not just added to Messages.
void WinLighting::ShowMessage(const std::string& text) { Dialogs::instance().MsgBox(Utf8(text), this); }

// ---- Opening, painting, activation ----

void WinLighting::SetUpGraph(Graph2D& g, const char* title, double limit0, double limit1, double scale) {
  g.SetDataRectangle(0.75, 0.7, 5.85, 5.85);
  g.SetDataRectSpacing(0.04);
  g.TitleText = title;
  g.SetTitleSpacing(0.09);
  g.SetTitleFontSize(17);
  // The limits come before the scales, which are clipped to them.
  g.SetScaleLimitsH(limit0, limit1);
  g.SetScaleLimitsV(limit0, limit1);
  g.ScaleLabelH = "a*";
  g.SetScaleLabelSpacingH(0.6);
  g.ScaleLabelV = "b*";
  g.SetScaleLabelSpacingV(0.7);
  g.SetScaleLabelFontSize(15);
  g.ShowAxes = true;
  g.SetScaleH("linear", -scale, scale, 25, 25);
  g.SetScaleV("linear", -scale, scale, 25, 25);
  g.SetTickMarkLabelFontSize(14);
  g.BackgroundImage = Pictures::ab_T25_255x255();
  g.ShowBackgroundImage = true;
  g.TickMarkLabelFormatH = "-0";
  g.TickMarkLabelFormatV = "-0";
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the tolerance is worked out for a width of 0, so a missing screen
  // does not stop the window from opening.
  const double tol = LightingRules::PickTolerance(screen ? screen->geometry().width() : 0);
  g.SetPickTolerance(tol, tol);
  g.Initialize();
}

void WinLighting::Event_Open() {
  // Export and Copy stay disabled until a drop on the light-source list or a paste into either
  // list sets this.
  EnableExportCRI = false;
  SetUpGraph(*Graphab, "CQS Gamut", -100, 100, 100);
  // The scale of ±125 fits inside the limits -128 and 127, so clipping leaves it whole; the gamut
  // graph's ±100 coincides with its limits.
  SetUpGraph(*GraphTest, "Test Specimen", -128, 127, 125);
}

void WinLighting::Event_Paint(QPainter& g) {
  g.setRenderHint(QPainter::Antialiasing, true);
  const double radius = LightingRules::kBackdropArc / 2.0;
  for (Graph2D* graph : {Graphab, GraphTest}) {
    // The painter works in the content's coordinates, so the graph's corner is mapped there first.
    // A graph at (100, 50) gets its backdrop at (92, 42).
    const QRect at(graph->mapTo(content_, QPoint(0, 0)), graph->size());
    const QRect back = LightingRules::BackdropRect(at);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(255, 255, 255));
    g.drawRoundedRect(back, radius, radius);
    g.setPen(QPen(QColor(0, 0, 0), 3));
    g.setBrush(Qt::NoBrush);
    g.drawRoundedRect(back, radius, radius);
    // Painting the content can bring a repaint of the graph on top of it, and the graph renders
    // its groups only when marked.
    graph->NeedsRedrawing = true;
  }
}

void WinLighting::changeEvent(QEvent* event) {
  // Qt sends this event both on gaining and on losing activation; isActiveWindow keeps the first
  // case and drops the second.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    AppWindows::BringToFront(this);
    Event_Activate();
  }
  QMainWindow::changeEvent(event);
}

void WinLighting::Event_Activate() {
  if (QAction* exp = MenuBar1().Item(QStringLiteral("FileMenu"), QStringLiteral("FileExport")))
    exp->setText(QStringLiteral("Export CRI/CQS..."));
  Graphab->NeedsRedrawing = true;
  GraphTest->NeedsRedrawing = true;
}

// ---- Menus ----

QAction* WinLighting::MenuItem(const QString& name) const {
  // Commands are looked up before menus. A name that is neither gives null, so callers test the
  // result before using it.
  if (QAction* a = MenuBar1().Item(name)) return a;
  QMenu* m = MenuBar1().Menu(name);  // a menu stands for itself by its own action
  return m ? m->menuAction() : nullptr;
}

QAction* WinLighting::FileExport() const { return MenuItem(QStringLiteral("FileExport")); }

// The window's one menu command, File Export, is answered by HandleMenuCommand.
void WinLighting::AddMenuHandlers() {}

bool WinLighting::HandleMenuCommand(const QString& item) {
  if (item == u"FileExport") return _FileExport_Action();
  // The graphs offer these while they have the focus.
  for (Graph2D* g : {Graphab, GraphTest}) {
    if (!g->GraphHasFocus) continue;
    if (item == u"FileSaveGraph") {
      g->SaveGraph();
      return true;
    }
    if (item == u"FilePrint") {
      g->PrintGraph();
      return true;
    }
  }
  return false;
}

void WinLighting::Event_EnableMenuItems() {
  // Paste is offered whatever the clipboard holds, as its text is read only when the user pastes.
  if (QAction* paste = MenuBar1().Item(QStringLiteral("EditMenu"), QStringLiteral("EditPaste")))
    paste->setEnabled(true);
  const bool exportState = EnableExportCRI;
  if (QAction* exp = FileExport()) exp->setEnabled(exportState);
  if (QAction* copy = MenuBar1().Item(QStringLiteral("EditMenu"), QStringLiteral("EditCopy")))
    copy->setEnabled(exportState);
  for (Graph2D* g : {Graphab, GraphTest})
    g->Event_EnableMenuItems(MenuItem(QStringLiteral("FileSaveGraph")), nullptr, MenuItem(QStringLiteral("FilePrint")));
}

bool WinLighting::_FileExport_Action() {
  QuestionRequest q;
  q.message = QStringLiteral("Do you want to include the individual patch values?");
  q.actionCaption = QStringLiteral("Yes");
  q.alternateCaption = QStringLiteral("No");
  q.cancelCaption = QStringLiteral("Cancel");
  q.parent = this;
  // Yes exports with the patch values and No without them. Cancel writes nothing but still counts
  // as handled, so the function returns true in all three cases.
  switch (Dialogs::instance().Ask(q)) {
    case DialogButton::Action: ExportCRI(true); break;
    case DialogButton::Alternate: ExportCRI(false); break;
    case DialogButton::Cancel: break;
  }
  return true;
}

void WinLighting::ExportCRI(bool includePatches) {
  // The menu command can be enabled with no light source listed, for instance after a paste of
  // test specimens, so an empty list ends here before any file dialog opens.
  if (RowCount(LstTestIllum) == 0) return;
  FileRequest req;
  req.title = QStringLiteral("Export CRI/CQS");
  req.filter = FileTypes::TextSaveFilter();
  req.name = QStringLiteral("Untitled.txt");
  req.parent = this;
  const QString path = Dialogs::instance().SaveFile(req);
  // An empty path means that the dialog was cancelled.
  if (path.isEmpty()) return;
  // Written whole or not at all: a failed write leaves any earlier file as it was.
  QString error;
  if (!LightingExport::Write(path, *this, includePatches, &error))
    Dialogs::instance().MsgBox(
        Platform::SaveFailedMessage(QStringLiteral("** Error ** Unable to open the CRI export file."), error), this);
}

// ---- Control handlers ----

void WinLighting::PopCRIMethod_Change() {
  // Set before recalculating, because RateCRI reads cri_method. The gamut graph is left alone: the
  // colour quality results do not depend on this method.
  cri_method = PopCRIMethod->currentIndex();
  Recalculate_CRI();
  SelectTestIllum();
}

void WinLighting::PopCII_Change() {
  Calculate_MI();
  // The selected specimen's patch and graph show the index the column
  // beside them now gives.
  if (SelectedCount(LstTestIllum) == 1 && SelectedCount(LstTestSpecimens) == 1) {
    SelectTestSpec();
    UpdateGraphTest(SelectedRow(LstTestSpecimens));
  }
}

void WinLighting::PushButton1_Action() {
  // The rows go before the store does, so no listed row ever stands for an element that is already
  // gone.
  LstTestIllum->clear();
  ClearLightSources();
  // Nothing shown may rate a source that is no longer listed: the window
  // shows what it showed when it opened.
  ShowResults(LightingRules::NoCriTexts(cri_method), LightingRules::NoCqsTexts());
  ShowNoGroups(*Graphab);
  // The specimens stay listed, but without a light source they have no inconstancy. Their cells
  // become blank and not 0, which would read as a result.
  for (int r = 0; r < RowCount(LstTestSpecimens); ++r) LstTestSpecimens->topLevelItem(r)->setText(1, QString());
  FitInconstancyColumn();
  ShowNoTestSpecimen();
}

void WinLighting::BtnClearAllSpecimens_Action() {
  LstTestSpecimens->clear();
  ClearTestSpecimens();
  ShowNoTestSpecimen();
}

// Serves the clearing of either list, because the two colours of a specimen need both a specimen
// and a light source.
void WinLighting::ShowNoTestSpecimen() {
  PchTest->RefRGB = PchTest->TestRGB = Qt::black;
  PchTest->NumColorsToShow = 0;
  PchTest->update();
  ShowNoGroups(*GraphTest);
}

void WinLighting::MoveTestRows(const std::vector<std::int64_t>& order) {
  // Remembered as an item and not as a row number, since the row number is exactly what the move
  // changes.
  QTreeWidgetItem* selected = nullptr;
  for (int r = 0; r < RowCount(LstTestSpecimens) && !selected; ++r)
    if (IsSelected(LstTestSpecimens, r)) selected = LstTestSpecimens->topLevelItem(r);
  LstTestSpecimens->MoveRows(order);
  // Moving rows is no change of the selection: the same row stays selected
  // and no display is redrawn.
  if (selected) {
    // blockSignals returns the former state, and that state is restored afterwards, so a block set
    // by a caller would stay in force.
    const bool blocked = LstTestSpecimens->blockSignals(true);
    selected->setSelected(true);
    LstTestSpecimens->blockSignals(blocked);
  }
}

void WinLighting::BtnUnsort_Action() {
  std::vector<QString> indexes;
  // The hidden last column holds the store indexes, which rise in the order of adding, so no other
  // record of the original order is needed.
  const int last = LstTestSpecimens->columnCount() - 1;
  for (int r = 0; r < RowCount(LstTestSpecimens); ++r) indexes.push_back(Cell(LstTestSpecimens, r, last));
  MoveTestRows(LightingRules::UnsortOrder(indexes));
  LstTestSpecimens->SetSortMark(-1, true);
}

void WinLighting::LstTestSpecimens_SortColumn(int column, bool ascending) {
  std::vector<QStringList> rows;
  for (int r = 0; r < RowCount(LstTestSpecimens); ++r) {
    QStringList cells;
    for (int c = 0; c < LstTestSpecimens->columnCount(); ++c) cells << Cell(LstTestSpecimens, r, c);
    rows.push_back(cells);
  }
  // Sorting moves rows and never store elements. A row number therefore says nothing about the
  // element, which has to be found through TestIndexOfRow.
  MoveTestRows(LightingRules::SortOrder(rows, column, ascending));
}

bool WinLighting::LstTestSpecimens_CompareRows(int row1, int row2, int column, int& result) {
  // False leaves `result` untouched for columns without a comparison of their own. Column 1 needs
  // one because as text 10.0 would sort before 9.5.
  if (column != 1) return false;
  result = LightingRules::CompareInconstancy(Cell(LstTestSpecimens, row1, 1), Cell(LstTestSpecimens, row2, 1));
  return true;
}

// The choice outlasts the focus, so Copy and Paste still act on the list last entered after the
// user has moved to another control.
void WinLighting::LstTestSpecimens_GotFocus() { SelectedList = LightingClipboard::kTestSpecimens; }
void WinLighting::LstTestIllum_GotFocus() { SelectedList = LightingClipboard::kLightSources; }

void WinLighting::LstTestSpecimens_Open() { LstTestSpecimens->setAcceptDrops(true); }
void WinLighting::LstTestIllum_Open() { LstTestIllum->setAcceptDrops(true); }

void WinLighting::LstTestIllum_Change() {
  // While a drop or paste runs, each added source is selected in turn; showing them all would
  // repeat the whole inconstancy run for sources about to be replaced.
  if (Updating) return;
  ShowSelectedLightSource();
}

void WinLighting::ShowSelectedLightSource() {
  if (SelectedCount(LstTestIllum) != 1) return;
  // Comes first because SelectTestSpec and UpdateGraphTest read the colours and L*a*b* values that
  // this run stores for the newly selected source.
  Calculate_MI();
  SelectTestIllum();
  SelectTestSpec();
  UpdateGraphab();
  if (SelectedCount(LstTestSpecimens) == 1) UpdateGraphTest(SelectedRow(LstTestSpecimens));
}

void WinLighting::LstTestSpecimens_Change() {
  if (SelectedCount(LstTestSpecimens) != 1) return;
  SelectTestSpec();
  UpdateGraphTest(SelectedRow(LstTestSpecimens));
}

namespace {

// The front collection window a drop takes its specimens from, or none when
// there is none or it is titled like the lighting window.
WinCollection* DropSource(const QWidget* lighting) {
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return nullptr;
  QString title = w->windowTitle();
  // Qt keeps the [*] placeholder of the modified mark in the stored title, so it is removed before
  // the titles are compared.
  title.remove(QStringLiteral("[*]"));
  if (Platform::SameText(title, lighting->windowTitle())) return nullptr;
  return w;
}

// The smaller of the window's own count and the real array length: with a count of 5 and 3
// elements the answer is 3, so no drop index runs past the array.
std::int64_t SpecimenCount(const WinCollection& w) { return std::min<std::int64_t>(w.gnspec, w.spec.Count()); }

}  // namespace

void WinLighting::LstTestIllum_DropObject(const QString& dragText) {
  if (dragText.isEmpty()) return;
  WinCollection* w = DropSource(this);
  if (!w) return;
  {
    // The inner block ends Updating before the selection code below it, whose SelectRow must reach
    // LstTestIllum_Change to be shown.
    Updating = true;
    ClearOnExit done{Updating};
    for (std::int64_t k : CollectionRules::DropIndexes(dragText.toStdString(), SpecimenCount(*w))) {
      const std::shared_ptr<Specimen> s = w->spec(k);
      // Empty entries and specimens of other types are passed over without a message.
      if (s && LightingRules::TakesLightSource(s->Type)) CRI_Add_Specimen(*s);
    }
  }
  if (SelectedCount(LstTestIllum) == 0) {
    if (RowCount(LstTestIllum) > 0) SelectRow(LstTestIllum, 0);
    SelectTestIllum();
  } else {
    // The rows added while Updating was set were selected without being
    // shown: show the one left selected, as a paste does.
    ShowSelectedLightSource();
  }
  EnableExportCRI = true;
  TellUnrated();
}

void WinLighting::LstTestSpecimens_DropObject(const QString& dragText) {
  if (dragText.isEmpty()) return;
  WinCollection* w = DropSource(this);
  if (!w) return;
  for (std::int64_t k : CollectionRules::DropIndexes(dragText.toStdString(), SpecimenCount(*w))) {
    const std::shared_ptr<Specimen> s = w->spec(k);
    if (s && LightingRules::TakesTestSpecimen(s->Type)) TestSpec_Add_Specimen(*s);
  }
  // Adding a test specimen does not select its row, so an existing selection is kept and the first
  // row is chosen only when there is none.
  if (SelectedCount(LstTestSpecimens) == 0) {
    if (RowCount(LstTestSpecimens) > 0) SelectRow(LstTestSpecimens, 0);
    SelectTestSpec();
  }
}

// ---- Light sources ----

void WinLighting::CRI_Add_Specimen(const Specimen& specimen) {
  const std::int64_t k = StoreLightSourceCopy(specimen);
  if (k < 0) return;
  // Both the store element and the row were just added at the end, which keeps the row number
  // equal to k. SelectTestIllum and Calculate_MI rely on that.
  AppendRow(LstTestIllum, {Utf8(cri_spec(k)->Id1)});
  RateCRI(k);
  RateCQS(k);
  if (RowCount(LstTestSpecimens) >= 1) Calculate_MI();
  // The old selection is cleared first, because ShowSelectedLightSource acts only on exactly one
  // selected row. Both ratings are done by now, so selecting the new row can show them.
  if (SelectedCount(LstTestIllum) > 0) LstTestIllum->clearSelection();
  SelectRow(LstTestIllum, RowCount(LstTestIllum) - 1);
  if (!Rated(k)) unrated_.push_back(k);
  // A drop or paste says it once, for all it added.
  if (!Updating) TellUnrated();
}

void WinLighting::TellUnrated() {
  const QString message = LightingRules::UnratedMessage(*this, unrated_);
  // Emptied before the box opens, so a source is reported once even if more are added while the
  // message is up.
  unrated_.clear();
  if (!message.isEmpty()) Dialogs::instance().MsgBox(message, this);
}

void WinLighting::SelectTestIllum() {
  const int r = SelectedRow(LstTestIllum);
  if (r < 0) return;
  ShowResults(LightingRules::CriTexts(*this, r), LightingRules::CqsTexts(*this, r));
}

void WinLighting::ShowResults(const LightingRules::CriDisplay& d, const LightingRules::CqsDisplay& q) {
  LblCRI_Method8->setText(d.method8);
  LblCRI_Method14->setText(d.method14);
  LblCCTRef->setText(d.cctRef);
  LblCRI8->setText(d.cri8);
  LblCRI14->setText(d.cri14);
  LblCCT->setText(d.cct);
  QPalette p = Lblduv->palette();
  // Black is set as explicitly as red, since the label would otherwise keep the red of the source
  // shown before.
  p.setColor(QPalette::WindowText, d.duvRed ? QColor(255, 0, 0) : QColor(0, 0, 0));
  Lblduv->setPalette(p);
  Lblduv->setText(d.duv);
  for (int k = 0; k < Lighting::kCriSamples; ++k) LblR[k]->setText(d.Ri[k]);
  for (int k = 0; k < Lighting::kCriSamples; ++k) LblCRIdE[k]->setText(d.dE[k]);
  for (int k = 0; k < Lighting::kCriSamples; ++k) PchR[k]->RefRGB = ToQColor(d.ref[k]);
  for (int k = 0; k < Lighting::kCriSamples; ++k) PchR[k]->TestRGB = ToQColor(d.test[k]);
  // A source that cannot be rated, or none, has no sample colours to show.
  for (int k = 0; k < Lighting::kCriSamples; ++k) PchR[k]->NumColorsToShow = d.rated ? 2 : 0;
  for (int k = 0; k < Lighting::kCriSamples; ++k) PchR[k]->update();

  LblCQS->setText(q.qa);
  LblQg->setText(q.qg);
  for (int n = 0; n < Lighting::kCqsSamples; ++n) LblQ[n]->setText(q.Qi[n]);
  for (int n = 0; n < Lighting::kCqsSamples; ++n) LblCQSdE[n]->setText(q.dE[n]);
  for (int n = 0; n < Lighting::kCqsSamples; ++n) PchQ[n]->RefRGB = ToQColor(q.ref[n]);
  for (int n = 0; n < Lighting::kCqsSamples; ++n) PchQ[n]->TestRGB = ToQColor(q.test[n]);
  for (int n = 0; n < Lighting::kCqsSamples; ++n) PchQ[n]->NumColorsToShow = q.rated ? 2 : 0;
  for (int n = 0; n < Lighting::kCqsSamples; ++n) PchQ[n]->update();
}

// ---- Test specimens ----

void WinLighting::TestSpec_Add_Specimen(const Specimen& specimen) {
  const std::int64_t i = StoreTestSpecimen(specimen);
  if (i < 0) return;
  // The third cell fixes the store index for as long as the row exists: the third specimen added
  // carries 2 wherever sorting puts it. The inconstancy cell waits for Calculate_MI.
  AppendRow(LstTestSpecimens, {Utf8(test_spec(i)->Id1), QString(), QString::number(i)});
  if (RowCount(LstTestIllum) >= 1) Calculate_MI();
}

void WinLighting::SelectTestSpec() {
  const int row = SelectedRow(LstTestSpecimens);
  if (row < 0) return;
  const std::int64_t i = TestIndexOfRow(LstTestSpecimens, row);
  PchTest->RefRGB = ToQColor(test_rgb_ref(i));
  PchTest->TestRGB = ToQColor(test_rgb_test(i));
  PchTest->NumColorsToShow = 2;
  PchTest->update();
}

void WinLighting::Calculate_MI() {
  const int k = SelectedRow(LstTestIllum);
  if (k < 0) return;
  Lighting::Inconstancy work;  // zeros for the whole run
  // The position in the pop-up is the method number that StoreInconstancy takes: 0 for a*b*, 1 for
  // CMCCON02.
  const std::int64_t method = PopCII->currentIndex();
  for (int r = 0; r < RowCount(LstTestSpecimens); ++r) {
    const std::int64_t n = TestIndexOfRow(LstTestSpecimens, r);
    // The result can be ignored, because a source outside the rated range leaves NaN in test_mi,
    // and InconstancyText turns that into the no-value dash.
    StoreInconstancy(k, n, method, work);
    LstTestSpecimens->topLevelItem(r)->setText(1, LightingRules::InconstancyText(test_mi(n)));
  }
  FitInconstancyColumn();
}

void WinLighting::FitInconstancyColumn() {
  // Starting from the normal width means that the column can widen for long texts but never gets
  // narrower than usual.
  int needs = kInconstancyWidth;
  for (int r = 0; r < RowCount(LstTestSpecimens); ++r)
    needs = std::max(needs, LstTestSpecimens->sizeHintForIndex(LstTestSpecimens->model()->index(r, 1)).width());
  // What the inconstancy column gains the name column gives up, so the total stays the same. With
  // normal widths of, say, 200 and 60, a text needing 75 gives 185 and 75. The hidden index column
  // stays at 0.
  LstTestSpecimens->SetColumnWidths(
      QStringLiteral("%1,%2,0").arg(kIdWidth + kInconstancyWidth - needs).arg(needs));
}

void WinLighting::ShowGraphGroups(Graph2D& g, std::pair<G2DGroup, G2DGroup> groups) {
  // This already asks for a repaint, but update() merely queues it, so the groups and the legend
  // added below are in place when the graph is drawn.
  ShowNoGroups(g);
  g.AddGroup(groups.first);
  g.AddGroup(groups.second);
  g.ShowLegend = true;
}

void WinLighting::ShowNoGroups(Graph2D& g) {
  g.DeleteAllGroups();
  g.ShowLegend = false;
  // The graph renders its groups only when marked; the window's own repaint
  // may not follow a repaint of the graph alone.
  g.NeedsRedrawing = true;
  g.CanGraph()->update();
}

// With nothing selected SelectedRow gives -1, for which GraphabGroups returns two groups without
// points.
void WinLighting::UpdateGraphab() { ShowGraphGroups(*Graphab, LightingRules::GraphabGroups(*this, SelectedRow(LstTestIllum))); }

// Expects a list row, not a store index. TestIndexOfRow throws for a row of -1, so callers make
// sure that one row is selected.
void WinLighting::UpdateGraphTest(std::int64_t row) {
  const std::int64_t i = TestIndexOfRow(LstTestSpecimens, row);
  ShowGraphGroups(*GraphTest, LightingRules::GraphTestGroups(*this, i));
}

// ---- Clipboard ----

QString WinLighting::ProcessCopyString() {
  // Follows the list last focused, not the one that happens to have a selection; the text is empty
  // if neither has had the focus.
  if (SelectedList == LightingClipboard::kLightSources) return ProcessCopyListCRI();
  if (SelectedList == LightingClipboard::kTestSpecimens) return ProcessCopyListTest();
  return {};
}

QString WinLighting::ProcessCopyListCRI() const {
  const int r = SelectedRow(LstTestIllum);
  if (r < 0) return {};
  return Utf8(LightingClipboard::CopyText(cri_spec(r).get()));
}

QString WinLighting::ProcessCopyListTest() const {
  const int r = SelectedRow(LstTestSpecimens);
  if (r < 0) return {};
  // The row goes through its hidden index here, while the light-source list can use its row number
  // directly.
  return Utf8(LightingClipboard::CopyText(test_spec(TestIndexOfRow(LstTestSpecimens, r)).get()));
}

void WinLighting::ProcessPasteString(const QString& text) {
  // Read once, so the whole paste goes into one list and the display code below tests the same
  // one.
  const std::int64_t list = SelectedList;
  std::string message;
  {
    Updating = true;
    ClearOnExit done{Updating};
    LightingClipboard::PasteResult pasted = LightingClipboard::ReadPaste(text.toStdString(), list);
    message = SpecimenClipboard::PasteMessage(pasted.taken.size(), pasted.problems);
    for (const std::shared_ptr<Specimen>& s : pasted.taken) {
      if (list == LightingClipboard::kLightSources)
        CRI_Add_Specimen(*s);
      else
        TestSpec_Add_Specimen(*s);
    }
  }
  if (list == LightingClipboard::kLightSources && SelectedCount(LstTestIllum) == 1) {
    ShowSelectedLightSource();
  } else if (list == LightingClipboard::kTestSpecimens && SelectedCount(LstTestSpecimens) == 1) {
    // Pasted specimens are not selected themselves; this redraws the specimen that was selected
    // before, whose stored values the additions may have recomputed.
    SelectTestSpec();
    UpdateGraphTest(SelectedRow(LstTestSpecimens));
  }
  EnableExportCRI = true;
  // Messages come after the display is up to date and Updating is off: first what the paste could
  // not take, then the sources that cannot be rated.
  if (!message.empty()) ShowMessage(message);
  TellUnrated();
}
