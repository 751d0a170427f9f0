#pragma once
// The collection window: the program's document. Its model (specimen store,
// list rows, settings, file and clipboard rules) is CollectionStore; the
// window's decisions without widgets are CollectionRules (window_rules.h).
// The window builds its controls at their design rectangles (window
// coordinates, edge anchors) and hands every action to the model.
//
// Files: win_collection.cpp (construction, model hooks, list view),
// win_collection_form.cpp (the controls), win_collection_handlers.cpp (the
// controls' handlers), win_collection_events.cpp (opening, activation,
// closing, menus), win_collection_list.cpp (the selection dispatcher and the
// list events).
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include "app/app_qt.h"
#include "app/menu_bar.h"
#include "collection/collection_store.h"

class AnchoredLayout;
class CanvasButton;
class ColorPatch;
class CustomListBoxCollection;
class Graph2D;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QStackedWidget;
class QTreeWidgetItem;
class QWidget;
class ColorValuesCanvas;
namespace Exchange {
class ImportFrame;
struct ImportHooks;
struct ExportHooks;
}  // namespace Exchange
namespace TextExchange {
struct FieldChoice;
}  // namespace TextExchange

class WinCollection : public QMainWindow,
                      public CollectionStore,
                      public MenuCommandHandler,
                      public MenuBar1Items,
                      public QuitGuard,
                      private SpecimenList::Observer {
  Q_OBJECT
 public:
  // Builds the window (Layout, CreateControls), runs the controls' open
  // handlers and the window's open step, and shows it.
  explicit WinCollection(QWidget* parent = nullptr);
  ~WinCollection() override;

  // ---- Construction --------------------------------------------------------
  void Layout();
  void CreateControls();

  // ---- Window events ---------------------------------------------------------
  void Event_Open();
  void Event_Activate();
  void Event_Resizing();
  // True keeps the window open.
  bool Event_CancelClose(bool appQuitting = false);
  void Event_EnableMenuItems();

  // QuitGuard: the close question, without closing.
  bool AgreeToQuit() override;
  void LetGoForQuit() override;

  // MenuCommandHandler.
  bool HandleMenuCommand(const QString& item) override;
  bool HandlesMenuItem(const QString& item) const override;
  void EnableMenuItems() override { Event_EnableMenuItems(); }

  // Reads wcollectionfile into the window. After a failure (reported) that
  // left no specimen the window closes itself, so no empty window is left
  // behind; false in every failure.
  bool OpenCollection();
  // The rows a long opening adds join the list a piece of this many at a
  // time (some tens of milliseconds of work), the windows repainting between.
  static constexpr int kRowsPerPiece = 4096;
  // Closes the window when it holds no specimen: a window made for a file
  // that gave nothing (its reader has said why) is not left behind empty.
  // True when it closed.
  bool CloseIfNothingRead();

  // ---- File menu -------------------------------------------------------------
  // Save writes version 50 to the window's file (Save As when it has none);
  // Save As writes 50, 32 or 2 by the chosen name's extension. A save that
  // fails, or a name whose extension chooses no version, is reported and
  // keeps the collection marked modified.
  bool _FileSave_Action();
  bool _FileSaveAs_Action();
  bool _FileExport_Action();
  bool _FileSaveGraph_Action();
  bool _FilePrint_Action();
  bool _FilePageSetup_Action();
  bool _FileCreateReport_Action();

  // ---- Handlers: tool buttons ---------------------------------------------------
  void CanBtnGraph2D_Action();
  void CanBtnLight_Action();
  void CanBtnCalculate_Action();
  void CanBtnDifference_Action();
  void CanBtnSearch_Action();
  void CanBtnMakeIlluminant_Action();
  void BtnAddSpecimen_Action();
  void CanBtnInspector_Action();
  void BvlMetamerism_Action();
  void BvlGraph3D_Action();
  bool BvlMakeChart_MouseDown();
  bool BvlGamut_MouseDown();
  void CanBtnMeasSpec_Action();
  void CanBtnMeasChart_Action();
  void CanBtnDefChart_Action();
  void BtnAppendAverage_Action();

  // ---- Handlers: pages and edit mode ----------------------------------------------
  void CanBtnEdit_Action();
  void CanBtnSpecimen_Action();
  void CanBtnMeasurement_Action();
  void CanBtnColorimetry_Action();

  // ---- Handlers: metadata -----------------------------------------------------------
  void FldDescription_TextChange();
  void FldIdentifier1_TextChange();
  void FldIdentifier2_TextChange();
  void FldIdentifier3_TextChange();
  void FldMaterial_TextChange();
  void FldManufacturer_TextChange();
  void FldModel_TextChange();
  void FldSerialNum_TextChange();
  void FldOriginator_TextChange();
  void CmbSurface_TextChanged();
  void FldInfoNotes_TextChange();
  void FldInstrument_TextChange();
  void FldInstrSerNum_TextChange();
  void FldGeometry_TextChange();
  void FldAperture_TextChange();
  void FldFilter_TextChange();
  void FldIlluminant_TextChange();
  void FldNMeasure_TextChange();
  void CmbBacking_TextChanged();
  void FldAcquireNotes_TextChange();
  void FldProdDate_Open();
  void FldProdDate_GotFocus();
  void FldProdDate_TextChange();
  void FldProdDate_LostFocus();
  void FldCreated_Open();
  void FldCreated_GotFocus();
  void FldCreated_TextChange();
  void FldCreated_LostFocus();
  void PopType_Change();
  void ScrollBar1_ValueChanged();

  // ---- Handlers: the specimen list -----------------------------------------------------
  void LstId_Change();
  bool LstId_KeyDown(int key);
  // Said when Delete is pressed in the list while an instrument is reading.
  static constexpr const char* kDeleteHeldMessage =
      "Specimens cannot be deleted while the instrument is reading. Delete them once the reading has ended.";
  void LstId_SortColumn(int column, bool ascending);
  void LstId_DoubleClick();
  QString LstId_DragRow();
  void LstId_DragReorderRows(int targetRow);
  void LstId_DropObject(const QString& text);

  // ---- Model operations the window shows ------------------------------------------------
  void SelectSpecimen() override;
  void UpdateList() override;

  // ---- Colour values, differences and averages panels and the spectrum
  // graph (defined in win_collection_panels.cpp). ----
  // The keys of the colour value groups the preferences show for a specimen
  // type (ColourPanels::CopyDisplayItemsIntoList).
  void CopyDisplayItemsIntoList(std::int64_t type, std::string (&list)[16], std::int64_t& count) const;
  // One specimen's colour values into PicColor (nothing with two or more rows
  // selected or an empty collection).
  void ShowColorValues(std::int64_t index);
  // Two selected rows: the upper row's specimen as the patch's reference
  // colour, the lower one's as its test colour.
  void ShowTwoColors();
  // Two selected rows: the measures box and the differences panel.
  void ShowDifferences();
  // Three or more selected rows: the averages panel.
  void ShowAverages();
  // An empty list: empty graphs, a blank values panel, no colour patch and
  // no "Append Average to List".
  void ShowNothingSelected();
  // The spectra of the selected rows in SpectrumGraph.
  void UpdateSpectrumGraph() override;
  // The reflectance axis of SpectrumGraph (limits included).
  void SetSpectrumGraphVAxis();
  // The axis for one plotted specimen; returns its spectrum factor.
  double SetSpectrumGraphVAxisForSpecimen(const Specimen& s, bool mixed, double maxMeasured, double max1nm,
                                          std::int64_t selectedCount);
  // Every panel drawn into PicColor is drawn into this sink as well when one
  // is set (tests read the rows and values from it).
  class ShapeSink* PanelShapeRecorder = nullptr;
  // The limits SetSpectrumGraphVAxis gave the vertical axis last.
  double SpectrumVLimitMin = 0, SpectrumVLimitMax = 400;

 private:
  void DrawPanel(const std::function<void(class ShapeSink&)>& draw);

 public:
  // (panels block end)

  // ---- Members the collection inspector reads or writes (defined in
  // win_collection_inspector_link.cpp). ----
  // (inspector block end)

  // ---- Text exchange: the version-5 and version-3 tab-delimited text exports
  // and their readers (defined in src/exchange/win_collection_text_exchange.cpp;
  // the formats themselves are widget-free in exchange/text_export.h and
  // exchange/text_import.h). ----
  // The 26 options of the export dialog in its order (RdoAll, ChkSpectrum ...
  // ChkStatusT). Hide the export dialog, ask for the file and write it.
  void ExportQuorvel5(bool RdoAll, bool ChkSpectrum, bool ChkXYZ, bool ChkxyY, bool ChkSpectralSum, bool ChkLab,
                      bool ChkLCHab, bool ChkLabCh, bool ChkLuv, bool ChkLChuv, bool ChkLuvChs, bool ChkJCh,
                      bool ChkJab, bool ChkJChab, bool Chkuv, bool Chknmpe, bool ChkRGB, bool ChkICCT,
                      bool ChkStatusV, bool ChkISO1, bool ChkISO2, bool ChkStatusA, bool ChkStatusE, bool ChkStatusI,
                      bool ChkStatusM, bool ChkStatusT);
  void ExportQuorvel3(bool RdoAll, bool ChkSpectrum, bool ChkXYZ, bool ChkxyY, bool ChkSpectralSum, bool ChkLab,
                      bool ChkLCHab, bool ChkLabCh, bool ChkLuv, bool ChkLChuv, bool ChkLuvChs, bool ChkJCh,
                      bool ChkJab, bool ChkJChab, bool Chkuv, bool Chknmpe, bool ChkRGB, bool ChkICCT,
                      bool ChkStatusV, bool ChkISO1, bool ChkISO2, bool ChkStatusA, bool ChkStatusE, bool ChkStatusI,
                      bool ChkStatusM, bool ChkStatusT);
  // Read wcollectionfile (File Import has made this window for it).
  void ImportQuorvel5();
  void ImportQuorvel3();
  // Whether the row of `current` opens a new keyword block after `previous`.
  bool MetadataChanged(std::int64_t previous, std::int64_t current) const;
  // Keyword blocks and data rows of spec(index), appended to `stream`.
  void Write_Reflective_Metadata5(std::string& stream, std::int64_t index, const TextExchange::FieldChoice& c) const;
  void Write_Transmissive_Metadata5(std::string& stream, std::int64_t index, const TextExchange::FieldChoice& c) const;
  void Write_Observer_Metadata5(std::string& stream, std::int64_t index, const TextExchange::FieldChoice& c) const;
  void Write_Emissive_Monitor_Metadata5(std::string& stream, std::int64_t index,
                                        const TextExchange::FieldChoice& c) const;
  void Write_Emissive_Light_Metadata5(std::string& stream, std::int64_t index,
                                      const TextExchange::FieldChoice& c) const;
  void Write_Reflective_Data5(std::string& stream, std::int64_t index, const TextExchange::FieldChoice& c) const;
  void Write_Transmissive_Data5(std::string& stream, std::int64_t index, const TextExchange::FieldChoice& c) const;
  void Write_Observer_Data5(std::string& stream, std::int64_t index, const TextExchange::FieldChoice& c) const;
  void Write_Emissive_Monitor_Data5(std::string& stream, std::int64_t index, const TextExchange::FieldChoice& c) const;
  void Write_Emissive_Light_Data5(std::string& stream, std::int64_t index, const TextExchange::FieldChoice& c) const;
  void Write_Reflective_Metadata(std::string& stream, std::int64_t index, const TextExchange::FieldChoice& c) const;
  void Write_Transmissive_Metadata(std::string& stream, std::int64_t index, const TextExchange::FieldChoice& c) const;
  void Write_Observer_Metadata(std::string& stream, std::int64_t index, const TextExchange::FieldChoice& c) const;
  void Write_Emissive_Monitor_Metadata(std::string& stream, std::int64_t index,
                                       const TextExchange::FieldChoice& c) const;
  void Write_Emissive_Light_Metadata(std::string& stream, std::int64_t index, const TextExchange::FieldChoice& c) const;
  void Write_Reflective_Data(std::string& stream, std::int64_t index, const TextExchange::FieldChoice& c) const;
  void Write_Transmissive_Data(std::string& stream, std::int64_t index, const TextExchange::FieldChoice& c) const;
  void Write_Observer_Data(std::string& stream, std::int64_t index, const TextExchange::FieldChoice& c) const;
  void Write_Emissive_Monitor_Data(std::string& stream, std::int64_t index, const TextExchange::FieldChoice& c) const;
  void Write_Emissive_Light_Data(std::string& stream, std::int64_t index, const TextExchange::FieldChoice& c) const;
  // (text exchange block end)

  // ---- CGATS and instrument-software exchange (defined in src/exchange/) ----
  // The line tokeniser and the quoted-value reader of the keyword readers.
  static std::string ConvertLine(const std::string& line);
  static std::string GetQuotedString(const std::string& line);
  // Readers: each fills this (new, empty) window from wcollectionfile.
  void ImportCGATS17_ASCII();
  void ImportFile();  // the plain spectral text
  void ImportXRiteCGATS17();
  void ImportSOCS();
  void ImportMeasureTool();
  void ImportStellarNet();
  void ImportSolarLaserSDH();
  void ImportRadInst();
  void ImportMurakamiExcel();
  void ImportColorMunki();
  // Writers, called by the export dialog on the front collection window.
  void ExportCGATS17_ASCII(bool exportAll, bool asDecimal, bool withSpectrum, bool withXYZ, bool withxyY,
                           bool withLab, bool withLCHab, bool withLabCh);
  void ExportMeasureTool(bool all, bool relative);
  void ExportDataOnly(bool all);
  void ExportInCamera();
  void ExportXRiteCGATS(bool exportAll, bool relativeData, const QString& chartOrSpot, std::int64_t patchCount,
                        std::int64_t columnCount);

 private:
  Exchange::ImportHooks ExchangeImportHooks();
  Exchange::ExportHooks ExchangeExportHooks() const;
  void RunExchangeImport(void (*reader)(Exchange::ImportFrame& f, const QString& path));

 public:
  // (CGATS and instrument-software exchange block end)

  // ---- Specimen reports (defined in src/exchange/win_collection_report.cpp;
  // the byte layout is SpecimenReport's, exchange/specimen_report.h). ----
  // Ask for the file (the title followed by ".ps" or ".rtf") and write the
  // report of the selected rows; a cancelled dialog writes nothing, a failed
  // save says so and leaves any old file whole.
  void CreateSpecimenReportPS();
  void CreateSpecimenReportRTF();
  // (reports block end)

  // ---- Window state ------------------------------------------------------------------------
  QImage PicColor;  // the colour values picture; CanColorimetry shows a slice of it

  // ---- Controls, in the order of creation ---------------------------------------------------
  QLabel* TxtDescription = nullptr;
  QPlainTextEdit* FldDescription = nullptr;
  QFrame* Rectangle37 = nullptr;
  QPushButton* BvlGamut = nullptr;
  QPushButton* BvlMetamerism = nullptr;
  QPushButton* BvlGraph3D = nullptr;
  QPushButton* BvlMakeChart = nullptr;
  CanvasButton* CanBtnInspector = nullptr;
  CanvasButton* CanBtnEdit = nullptr;
  CanvasButton* CanBtnMeasSpec = nullptr;
  CanvasButton* CanBtnMeasChart = nullptr;
  CanvasButton* CanBtnDefChart = nullptr;
  QStackedWidget* PagePanel1 = nullptr;
  // Page 1 and 2 view labels.
  QLabel *TxtSurface = nullptr, *TxtIdentifier2 = nullptr, *TxtIdentifier3 = nullptr, *TxtMaterial = nullptr,
         *TxtManufacturer = nullptr, *TxtModel = nullptr, *TxtProdDate = nullptr, *TxtOriginator = nullptr,
         *TxtCreated = nullptr, *TxtAcquireNotes = nullptr, *TxtBacking = nullptr, *TxtNMeasure = nullptr,
         *TxtIlluminant = nullptr, *TxtFilter = nullptr, *TxtAperture = nullptr, *TxtGeometry = nullptr,
         *TxtType = nullptr, *TxtInstrument = nullptr, *TxtInfoNotes = nullptr, *TxtInstrSerNum = nullptr,
         *TxtSerialNum = nullptr;
  // Page 4 and 5 edit controls.
  QLineEdit *FldIdentifier2 = nullptr, *FldIdentifier3 = nullptr, *FldMaterial = nullptr, *FldManufacturer = nullptr,
            *FldModel = nullptr, *FldProdDate = nullptr, *FldSerialNum = nullptr, *FldOriginator = nullptr,
            *FldCreated = nullptr, *FldInstrument = nullptr, *FldGeometry = nullptr, *FldAperture = nullptr,
            *FldFilter = nullptr, *FldIlluminant = nullptr, *FldNMeasure = nullptr, *FldInfoNotes = nullptr,
            *FldInstrSerNum = nullptr;
  QComboBox* CmbSurface = nullptr;
  QComboBox* PopType = nullptr;
  QComboBox* CmbBacking = nullptr;
  QPlainTextEdit* FldAcquireNotes = nullptr;
  QLabel *LblColorimetry1 = nullptr, *LblColorimetry11 = nullptr, *LblColorimetry12 = nullptr,
         *LblColorimetry111 = nullptr;
  ColorValuesCanvas* CanColorimetry = nullptr;
  QScrollBar* ScrollBar1 = nullptr;
  QLabel* TxtTotalSpecimens = nullptr;
  QGroupBox* GrpDifferences = nullptr;
  QLabel *Label1 = nullptr, *Label5 = nullptr, *Label6 = nullptr, *Label2 = nullptr, *LbldEab = nullptr,
         *LbldE2000 = nullptr, *LbldE94 = nullptr, *Label12 = nullptr, *Label13 = nullptr, *Label3 = nullptr,
         *Label10 = nullptr, *LbldECMC = nullptr, *Label14 = nullptr, *LblRMSE = nullptr;
  Graph2D* GraphChromaticity = nullptr;
  QPushButton* BtnAppendAverage = nullptr;
  ColorPatch* ColorPatch1 = nullptr;
  QPushButton* BtnAddSpecimen = nullptr;
  QLabel* Label16 = nullptr;
  CustomListBoxCollection* LstIdView = nullptr;  // the widget of the list; its rows are the model LstId
  CanvasButton *CanBtnGraph2D = nullptr, *CanBtnLight = nullptr, *CanBtnCalculate = nullptr,
               *CanBtnDifference = nullptr, *CanBtnSearch = nullptr, *CanBtnMakeIlluminant = nullptr;
  CanvasButton *CanBtnSpecimen = nullptr, *CanBtnMeasurement = nullptr, *CanBtnColorimetry = nullptr;
  QLineEdit* FldIdentifier1 = nullptr;
  QFrame *Line1 = nullptr, *Line2 = nullptr, *Line3 = nullptr, *Line4 = nullptr;
  Graph2D* SpectrumGraph = nullptr;

  // The menu bar's item "ImportFile" (MenuBar1Items); the window's own
  // ImportFile is the plain spectral-text importer.
  QAction* ImportFileItem() const { return MenuItem(QStringLiteral("ImportFile")); }

  AnchoredLayout* Placement = nullptr;

 signals:
  // The number of specimens changed (some added or deleted, the file read
  // again): windows that list this collection's specimens look again.
  void SpecimenCountChanged();
  // ChangeCount moved: specimens changed, in place too (a rename, new
  // values). Windows that show this collection's specimens read them again
  // once the action is over; one action may send it many times.
  void SpecimensChanged();

 protected:
  void ShowMessage(const std::string& text) override;
  void DocumentChanged(bool modified) override;
  void TitleChanged(const std::string& title) override;
  void CountChanged() override;
  void ChangeNoted() override { emit SpecimensChanged(); }
  void ListFocus() override;
  void ProgressShow(std::int64_t maximum, const std::string& message) override;
  void ProgressValue(std::int64_t value) override;
  void ProgressHide() override;
  void ProgressMessage(const std::string& message) override;
  void KeepDrawn() override;
  void HoldRows(bool hold) override { holdRows_ = hold; }
  void ShowHeldRows(const std::function<void(std::int64_t shown, std::int64_t total)>& step) override {
    FlushRows(step);
  }
  void RepaintChromaticityGraph() override;

  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // SpecimenList::Observer: the list widget follows the model.
  void RowAppended(std::int64_t row) override;
  void RowRemoved(std::int64_t row) override;
  void RowChanged(std::int64_t row) override;
  void SelectionChanged() override;
  void Reset() override;
  void RowsReordered(const std::vector<std::int64_t>& order) override;
  void SortMarkChanged() override;

  void _CreateControls0();
  void _CreateControls1();
  void _CreateControls2();
  void _CreateControls3();
  void _CreateControls4();
  void BindEvents();
  void OpenControls();
  void PaintFrames(QWidget* content);

  void ShowRow(std::int64_t row);
  QTreeWidgetItem* MakeRowItem(std::int64_t row);
  void NoteRow(std::int64_t row);
  // The rows noted join the widget; with a step, the new ones join a piece
  // at a time (kRowsPerPiece), step(rows shown, rows to show) after each.
  void FlushRows(const std::function<void(std::int64_t shown, std::int64_t total)>& step = {});
  void ViewSelectionChanged();
  // The writer of wcollectionfile's extension; `left` as SaveCollection gives it.
  bool SaveByExtension(Platform::SaveLeft& left);
  // Plain text fields of the metadata pages.
  void WriteText(const QString& text, std::string Specimen::*field, QLabel* label);
  void DateLostFocus(QLineEdit* field, bool& notProcessed, std::string Specimen::*target, QLabel* label,
                     bool keepLongText);
  void SetPageButtons(int active);
  void ShowTool(QWidget* window);
  // The save question of closing, saving when told to.
  CloseAnswer AskBeforeClosing();

  QWidget* content_ = nullptr;
  std::vector<std::int64_t> pendingRows_;  // rows added or changed during a bulk change
  bool countPending_ = false;               // the count caption waits for the end of a bulk change
  // Set while an import or an opening reads: its rows join the list widget
  // when it ends, not at each repaint its progress allows (each would lay
  // out every row shown so far again).
  bool holdRows_ = false;
  bool flushArmed_ = false;  // a flush of the noted rows waits for the event loop
  bool viewSelecting_ = false;  // the model takes a selection the user made in the list
  bool closeApproved_ = false;
};
