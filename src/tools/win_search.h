#pragma once
// The spectral search window: reference specimens dropped or pasted in, the
// open collection windows to search, the matches of the selected reference
// from the closest, its spectrum and colour beside a selected match's, and
// the search results file. One instance at most (Instance()); closing it
// ends the instance with its references and results.
//
// Its model and every rule is SearchStore; the window builds the form
// (win_search_form.cpp), mirrors the lists and hands the controls' events to
// the model (win_search.cpp).
#include <QMainWindow>
#include <QString>
#include <memory>

#include "app/list_copy_paste.h"
#include "app/menu_bar.h"
#include "tools/search_store.h"

class ColorPatch;
class Graph2D;
class MultiColumnList;
class QAction;
class SpecimenListMirror;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

class WinSearch : public QMainWindow, public SearchStore, public MenuCommandHandler, public MenuBar1Items,
                  public SpecimenClipboardWindow {
  Q_OBJECT
 public:
  // The one search window, made (and opened) on first use.
  static WinSearch* Instance();
  // The open window, or none.
  static WinSearch* Existing();
  ~WinSearch() override;

  // ---- Construction ---------------------------------------------------------
  void Layout();
  void CreateControls();

  // ---- Control handlers ---------------------------------------------------------
  void BtnSearch_Action();
  void BtnClear_Action();
  void LstResults_Change();
  void BvlSearchInspector_Action();
  void LstReference_Change();
  void LstReference_DropObject(const QString& text);
  void LstReference_Open();

  // ---- Window events ----------------------------------------------------------
  void Event_Open();
  void Event_Activate();
  void Event_EnableMenuItems();
  bool _FileExport_Action();
  void ExportSearchResults();
  bool HandleMenuCommand(const QString& item) override;
  void EnableMenuItems() override { Event_EnableMenuItems(); }

  // ---- Clipboard -------------------------------------------------------------------
  void ProcessPasteString(const QString& text) override;
  using SearchStore::ProcessPasteString;

  // ---- Controls ---------------------------------------------------------------------
  MultiColumnList* LstCollectionView = nullptr;  // shows the model LstCollection
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
  QPushButton* BtnSearch = nullptr;
  Graph2D* SpectrumGraph = nullptr;
  QPushButton* BtnClear = nullptr;
  MultiColumnList* LstResultsView = nullptr;       // shows the model LstResults
  ColorPatch* ColorPatch1 = nullptr;
  QFrame* Rectangle1 = nullptr;
  QToolButton* BvlSearchInspector = nullptr;
  QLabel* LblObsIllumView = nullptr;               // shows the model LblObsIllum
  CustomListBoxSearch* LstReferenceView = nullptr;  // shows the model LstReference

 protected:
  void ShowMessage(const std::string& text) override;
  void RepaintGraph() override;
  void RepaintPatch() override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WinSearch();
  void _CreateControls0();
  void BindEvents();
  void Event_Paint(QWidget* content);
  void RefreshCollectionList();
  // The lists follow the collection windows: each open one is watched for
  // closing and for specimens added or deleted, and a change makes the
  // window look again (ForgetClosed) once the change is done.
  void WatchCollections();
  void ScheduleCollectionCheck();
  void CheckCollections();
  bool checkPending_ = false;
  // A found specimen changed in its collection (a rename): the results rows
  // are read again from the specimens once the change is done.
  void ScheduleMatchesCheck();
  bool matchesCheckPending_ = false;
  // Whether a collection window is open (the address alone is compared).
  static bool IsOpenCollection(const CollectionStore* c);
  bool closeAfterSearch_ = false;  // closed while a search ran: closes once it stopped

  std::unique_ptr<SpecimenListMirror> refMirror_, resultsMirror_;
  QWidget* content_ = nullptr;
};
