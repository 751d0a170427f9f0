/*
 * Ties the search form to its model, SearchStore: control events go in through short handlers, and
 * what the model wants shown comes back through ShowMessage, RepaintGraph and RepaintPatch. The
 * constructor builds the controls, then the list mirrors, then the event bindings; Event_Open
 * fills the form once the window is registered in gSearch. Signals from the collection windows are
 * gathered behind zero timers, so the lists are checked after a change and not in the middle of
 * it. A search runs inside BtnSearch_Action while windows repaint, and a close request that
 * arrives meanwhile is held in closeAfterSearch_ until the search has returned.
 */
#include "tools/win_search.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidgetItem>
#include <unordered_set>
#include <utility>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/color_patch.h"
#include "app/file_types.h"
#include "app/pictures.h"
#include "app/shell_windows.h"
#include "collection/specimen_list_mirror.h"
#include "collection/win_collection.h"
#include "graph/graph2d.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "tools/win_search_inspector.h"

namespace {

// Turns null by itself when the window is destroyed, so the next Instance() call makes a fresh
// window.
QPointer<WinSearch> gSearch;

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// ---- The single instance ----------------------------------------------------------------

WinSearch* WinSearch::Instance() {
  if (gSearch.isNull()) {
    // Assigned before Event_Open runs, so Existing() already finds the window while it is being
    // filled.
    gSearch = new WinSearch();
    gSearch->Event_Open();
    gSearch->show();
  }
  return gSearch.data();
}

WinSearch* WinSearch::Existing() { return gSearch.data(); }

WinSearch::WinSearch() : QMainWindow(nullptr) {
  setAttribute(Qt::WA_DeleteOnClose);
  Layout();
  CreateControls();
  // The mirrors are given the views by pointer, and BindEvents dereferences them, so both must
  // follow the creation of the controls.
  refMirror_ = std::make_unique<SpecimenListMirror>(LstReference, LstReferenceView);
  resultsMirror_ = std::make_unique<SpecimenListMirror>(LstResults, LstResultsView);
  SpectrumGraphModel = SpectrumGraph;
  BindEvents();
}

WinSearch::~WinSearch() {
  // The mirrors leave the models before the views go.
  refMirror_.reset();
  resultsMirror_.reset();
  // Widgets still owned by the window are deleted by the base class destructor, after this body.
  // Dropping the pointer first leaves the model none to a deleted graph.
  SpectrumGraphModel = nullptr;
}

void WinSearch::BindEvents() {
  connect(BtnSearch, &QPushButton::clicked, this, [this] { BtnSearch_Action(); });
  connect(BtnClear, &QPushButton::clicked, this, [this] { BtnClear_Action(); });
  LstResults.OnSelectionChange = [this] { LstResults_Change(); };
  connect(BvlSearchInspector, &QToolButton::clicked, this, [this] { BvlSearchInspector_Action(); });
  LstReference.OnSelectionChange = [this] { LstReference_Change(); };
  LstReferenceView->DropText = [this](const QString& t) { LstReference_DropObject(t); };
  LstReferenceView->SortColumn = [this](int column, bool ascending) { SortReferences(column, ascending); };
  LstResultsView->SortColumn = [this](int column, bool ascending) { SortResults(column, ascending); };
  LstReference_Open();
  // Carries a tick from the view back to the model. An item's position is its index in
  // LstCollection, because RefreshCollectionList adds one item for each row in the same order;
  // column 0 holds the check box and column 1 the title.
  connect(LstCollectionView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (column != 0) return;
    const int row = LstCollectionView->indexOfTopLevelItem(item);
    if (row >= 0 && row < static_cast<int>(LstCollection.size()))
      LstCollection[static_cast<std::size_t>(row)].checked = item->checkState(0) == Qt::Checked;
  });
  content_->installEventFilter(this);
}

// ---- Window events ------------------------------------------------------------------------

void WinSearch::Event_Open() {
  std::vector<std::string> titles;
  for (QWidget* w : AppWindows::WindowList()) {
    // Only visible collection windows are offered at opening; CheckCollections later counts hidden
    // ones as open too.
    if (!w || FrameKindOf(w) != FrameKind::Document || !w->isVisible()) continue;
    if (qobject_cast<WinCollection*>(w)) titles.push_back(AppWindows::DocumentName(w).toStdString());
  }
  // The model gets the titles before the view is refilled, since RefreshCollectionList shows
  // whatever LstCollection holds at that moment.
  OpenSettings(titles);
  RefreshCollectionList();
  WatchCollections();
  LblObsIllumView->setText(Q(LblObsIllum));
  LstReferenceView->setFocus();
  const QScreen* screen = QGuiApplication::primaryScreen();
  SpectrumGraph->BackgroundImage = Pictures::spectrum_background();
  SetUpSpectrumGraph(*SpectrumGraph, screen ? screen->geometry().width() : 0);
}

void WinSearch::RefreshCollectionList() {
  // Without the blocker, rebuilding the items could fire itemChanged and write back into the rows
  // being read here.
  const QSignalBlocker block(LstCollectionView);
  LstCollectionView->clear();
  for (const SearchCollectionRow& r : LstCollection) {
    auto* item = new QTreeWidgetItem();
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, r.checked ? Qt::Checked : Qt::Unchecked);
    item->setText(1, Q(r.title));
    LstCollectionView->addTopLevelItem(item);
  }
}

// Can be called again at any time: Qt::UniqueConnection refuses a second identical connection.
// That works only with member functions as slots, so these must not become lambdas. Besides the
// opening, each search calls it, which picks up collection windows opened since.
void WinSearch::WatchCollections() {
  for (QWidget* w : AppWindows::WindowList()) {
    auto* c = qobject_cast<WinCollection*>(w);
    if (!c) continue;
    connect(c, &WinCollection::SpecimenCountChanged, this, &WinSearch::ScheduleCollectionCheck,
            Qt::UniqueConnection);
    connect(c, &QObject::destroyed, this, &WinSearch::ScheduleCollectionCheck, Qt::UniqueConnection);
    connect(c, &WinCollection::SpecimensChanged, this, &WinSearch::ScheduleMatchesCheck, Qt::UniqueConnection);
  }
}

void WinSearch::ScheduleMatchesCheck() {
  // Every keystroke of a rename, and every specimen of an edit of many,
  // tells of itself: the rows are read once, after.
  if (matchesCheckPending_) return;
  matchesCheckPending_ = true;
  // With this window as the timer's context, the call is dropped if the window is destroyed first.
  // The flag falls before the rows are read, so a change reported during the reading schedules
  // another one. Ten signals before the timer fires lead to one reading.
  QTimer::singleShot(0, this, [this] {
    matchesCheckPending_ = false;
    ShowMatchesAsTheyAre();
  });
}

void WinSearch::ScheduleCollectionCheck() {
  // A deletion or a paste tells of itself while it is still under way, and a
  // closing window while it goes: the lists are checked once it is over.
  if (checkPending_) return;
  checkPending_ = true;
  QTimer::singleShot(0, this, &WinSearch::CheckCollections);
}

// Tells the model which collections and specimens still exist, so that it can forget the rest.
void WinSearch::CheckCollections() {
  checkPending_ = false;
  std::vector<std::string> titles;
  // Addresses of the specimens in open collections. The lookup compares addresses alone and reads
  // nothing from the specimen it is asked about.
  std::unordered_set<const Specimen*> held;
  bool anyMatch = false;
  // Stops at the first reference that has a match. An entry may be null, hence the test before its
  // Specimens are counted. With no match at all, the walk through the specimens below is skipped
  // and held stays empty.
  for (std::int64_t i = 0; i < matches.Count() && !anyMatch; ++i)
    anyMatch = std::as_const(matches)(i) && std::as_const(matches)(i)->Specimens.Count() > 0;
  for (QWidget* w : AppWindows::WindowList()) {
    auto* c = qobject_cast<WinCollection*>(w);
    if (!c) continue;
    titles.push_back(AppWindows::DocumentName(c).toStdString());
    if (!anyMatch) continue;
    for (std::int64_t k = 0; k < c->spec.Count(); ++k) held.insert(std::as_const(c->spec)(k).get());
  }
  const Forgotten f = ForgetClosed(titles, [&held](const Specimen& s) { return held.contains(&s); });
  // The view is rebuilt only when a collection row went.
  if (f.collections) RefreshCollectionList();
}

void WinSearch::Event_Activate() {
  if (QAction* exp = MenuBar1().Item(QStringLiteral("FileMenu"), QStringLiteral("FileExport")))
    exp->setText(QStringLiteral("Export Search Results..."));
  AppWindows::BringToFront(this);
}

// Export and Copy depend on a completed search, while Paste is open from the start, since
// references can be pasted in before any search.
void WinSearch::Event_EnableMenuItems() {
  MenuBar1Type& bar = MenuBar1();
  // A bar without one of the items leaves the others as they were set.
  if (QAction* paste = bar.Item(QStringLiteral("EditMenu"), QStringLiteral("EditPaste"))) paste->setEnabled(true);
  if (QAction* exp = bar.Item(QStringLiteral("FileMenu"), QStringLiteral("FileExport")))
    exp->setEnabled(SearchCompleted);
  if (QAction* copy = bar.Item(QStringLiteral("EditMenu"), QStringLiteral("EditCopy")))
    copy->setEnabled(SearchCompleted);
}

bool WinSearch::_FileExport_Action() {
  ExportSearchResults();
  // The command counts as handled even when nothing was exported, as after a cancelled dialog.
  return true;
}

void WinSearch::ExportSearchResults() {
  // Without references there is nothing to export, so no file dialog opens.
  if (LstReference.RowCount() == 0) return;
  FileRequest req;
  req.filter = FileTypes::TextSaveFilter();
  req.name = QStringLiteral("Untitled.txt");
  req.parent = this;
  const QString path = Dialogs::instance().SaveFile(req);
  // An empty path means that the user chose no file.
  if (path.isEmpty()) return;
  // Written whole or not at all: a failed write leaves any earlier file as it was.
  QString error;
  if (!WriteResults(path.toStdString(), &error))
    Dialogs::instance().MsgBox(
        Platform::SaveFailedMessage(QStringLiteral("** Error ** Unable to open the spectral search export file."),
                                    error),
        this);
}

bool WinSearch::HandleMenuCommand(const QString& item) {
  if (item == u"FileExport") return _FileExport_Action();
  return false;
}

void WinSearch::closeEvent(QCloseEvent* event) {
  // A search under way stops at its next look at what it reads; the window
  // closes then, with nothing of it left running.
  if (Searching()) {
    // The search's unchanged hook reads this flag and stops the search; BtnSearch_Action then
    // calls close() again. Accepting the event now would set off the deletion of a window whose
    // search is still on the call stack.
    closeAfterSearch_ = true;
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void WinSearch::changeEvent(QEvent* event) {
  // ActivationChange arrives both when the window gains and when it loses activation;
  // isActiveWindow() lets only the gain through.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Event_Activate();
  QMainWindow::changeEvent(event);
}

bool WinSearch::eventFilter(QObject* watched, QEvent* event) {
  // The filter runs before the content widget handles its own paint event, so the panel lies
  // beneath whatever is painted later.
  if (watched == content_ && event->type() == QEvent::Paint) Event_Paint(content_);
  return QMainWindow::eventFilter(watched, event);
}

void WinSearch::Event_Paint(QWidget* content) {
  QPainter p(content);
  p.setRenderHint(QPainter::Antialiasing, true);
  // A graph at (20, 30) of 300 by 200 gives a panel at (12, 22) of 316 by 208: it ends at x 328, 8
  // past the graph's 320, and at y 230, level with the graph's bottom.
  const QRect g = SpectrumGraph->geometry();
  // 8 pixels outside on the left, top and right; down to the graph's bottom edge.
  const QRect rect(g.x() - 8, g.y() - 8, g.width() + 16, g.height() + 8);
  // The fill goes first and the outline second, so the 3 pixel line is not covered by the white.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(rect, 8, 8);
  p.setPen(QPen(Qt::black, 3));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(rect, 8, 8);
  SpectrumGraph->NeedsRedrawing = true;
}

// ---- Model hooks ---------------------------------------------------------------------------

void WinSearch::ShowMessage(const std::string& text) {
  SearchStore::ShowMessage(text);
  Dialogs::instance().MsgBox(Q(text), this);
}

void WinSearch::RepaintGraph() {
  // The pointer is null until the controls are created, and the model may ask for a repaint before
  // that.
  if (!SpectrumGraph) return;
  SpectrumGraph->NeedsRedrawing = true;
  SpectrumGraph->update();
}

void WinSearch::RepaintPatch() {
  if (!ColorPatch1) return;
  // The patch widget draws from its own fields, so the model's current pair and count are copied
  // over before the repaint is queued.
  ColorPatch1->RefSpecimen = PatchRefSpecimen;
  ColorPatch1->TestSpecimen = PatchTestSpecimen;
  ColorPatch1->NumColorsToShow = PatchNumColorsToShow;
  ColorPatch1->update();
}

// ---- Control handlers ------------------------------------------------------------------------

void WinSearch::BtnSearch_Action() {
  // One search at a time: the windows repaint while one runs.
  if (Searching()) return;
  // Gathers what to search from each open collection window whose name matches a ticked title. The
  // loop doesn't stop at the first match, so two windows of one name are both searched; a title
  // without an open window adds nothing.
  std::vector<const SearchSource*> sources;
  const QList<QWidget*> windows = AppWindows::WindowList();
  for (const std::string& title : CheckedTitles()) {
    const QString t = Q(title);
    for (QWidget* w : windows) {
      auto* c = qobject_cast<WinCollection*>(w);
      if (!c || !Platform::SameText(AppWindows::DocumentName(c), t)) continue;
      sources.push_back(&CandidatesOf(*c, AppWindows::DocumentName(c).toStdString()));
    }
  }
  // Copies of collections closed or no longer searched are not kept.
  ForgetUnusedSources();
  WatchCollections();
  // A long search lets the windows repaint and shows its progress. What it
  // reads is looked at after every repaint: a searched collection that
  // closed or changed, or this window closing, stops it.
  SearchTurns turns;
  const std::int64_t references = spec.Count();
  turns.progress = WinProgress::FeltHooks(QStringLiteral("Searching for matches to %1 %2")
                                              .arg(references)
                                              .arg(references == 1 ? QStringLiteral("reference")
                                                                   : QStringLiteral("references")));
  // Asked during the search; false stops it. It covers both a close request to this window and a
  // searched collection that closed or changed.
  turns.unchanged = [this] { return !closeAfterSearch_ && CandidatesCurrent(IsOpenCollection); };
  const bool completed = SearchIn(sources, turns);
  // Looked at before the result, so a search stopped by closing the window shows no message. The
  // flag is cleared first, then close() goes through closeEvent again, this time with no search
  // running. Since the window deletes itself on closing, nothing more should be done with it
  // afterwards.
  if (closeAfterSearch_) {
    closeAfterSearch_ = false;
    close();
    return;
  }
  if (!completed) ShowMessage(kSearchStopped);
}

// The pointer may belong to a collection already destroyed, so it is compared and never
// dereferenced. The window is cast to CollectionStore first, because a base class part can lie at
// another address than the whole object.
bool WinSearch::IsOpenCollection(const CollectionStore* c) {
  for (QWidget* w : AppWindows::WindowList())
    if (auto* window = qobject_cast<WinCollection*>(w); window && static_cast<const CollectionStore*>(window) == c)
      return true;
  return false;
}

void WinSearch::BtnClear_Action() { Clear(); }

void WinSearch::LstResults_Change() { SelectResults(); }

void WinSearch::BvlSearchInspector_Action() {
  // The application-wide flag and the inspector's visibility change together; each click reverses
  // both.
  if (App::ToolSearchInspectorValue) {
    App::ToolSearchInspectorValue = false;
    WinSearchInspector::Instance()->hide();
  } else {
    App::ToolSearchInspectorValue = true;
    WinSearchInspector::Instance()->show();
  }
}

void WinSearch::LstReference_Change() { SelectReference(); }

void WinSearch::LstReference_Open() { LstReferenceView->setAcceptDrops(true); }

void WinSearch::LstReference_DropObject(const QString& text) {
  // Stays set for the whole drop. The local struct's destructor clears it on every way out, the
  // early returns below included.
  Updating = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clearOnExit{Updating};
  if (text.isEmpty()) return;
  // The dropped text names specimens by index, so the list they belong to must be found
  // separately: the front collection window is taken as the source of the drag.
  WinCollection* F = App::GetFrontDocWindow();
  // With no collection window in front there is nothing the indexes could name.
  if (!F) return;
  if (Platform::SameText(F->windowTitle(), windowTitle())) return;
  DropSpecimens(text.toStdString(), F->spec);
}

void WinSearch::ProcessPasteString(const QString& text) { SearchStore::ProcessPasteString(text.toStdString()); }
