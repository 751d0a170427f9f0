#pragma once
// The model of a collection window: its specimen store, the rows of its
// specimen list, its document state and its colorimetry settings, with every
// rule that keeps them consistent (adding, deleting, recalculating, reading
// and writing the collection file, the specimen clipboard text, the average
// of the selection). No widgets: WinCollection inherits this class and
// supplies the screen through the virtual hooks at the end; tests use the
// class as it stands, where the hooks record or do nothing.
//
// Invariant: LstId has one row per stored specimen; a row reaches its
// specimen only through its hidden last column (the store index); gnspec is
// the number of specimens.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

class QIODevice;

#include "collection/specimen_list.h"
#include "colour/picture.h"
#include "colour/specimen.h"
#include "platform/checked_array.h"
#include "platform/felt_progress.h"

class Graph2DModel;
namespace CollectionFile {
class RecordReader;
}  // namespace CollectionFile
namespace SpecimenClipboard {
struct ComputedWith;
}  // namespace SpecimenClipboard
namespace Platform {
enum class SaveLeft;
}  // namespace Platform

// Sets a flag for a scope and puts its earlier value back at the end, also
// when the scope is left by an exception.
class FlagScope {
 public:
  FlagScope(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
  ~FlagScope() { flag_ = saved_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

// What the collection window shows of the specimen of its selected row: the
// metadata in the order the labels and fields are filled, the spectrum type
// and the graph-colour choice mirrored into the collection inspector.
struct SpecimenDisplay {
  std::int64_t index = -1;  // store index of the shown specimen
  std::string description;  // the collection's note
  // (property name, text) from Id1 down, as the editable controls take them;
  // the read-only labels take the same texts from Id2 down.
  std::vector<std::pair<std::string, std::string>> fields;
  bool typeKnown = false;  // Type 0..4; otherwise the type display is left as it was
  std::string typeCaption;  // "Emissive-Light" ... "Transmissive"
  std::int64_t popTypeIndex = -1;
  bool reflectiveControlsVisible = false;  // CmbSurface, TxtIlluminant, TxtBacking
  Color spotColor;
  bool drawWithSpecColor = false;
};

class CollectionStore {
 public:
  CollectionStore();
  virtual ~CollectionStore() = default;
  CollectionStore(const CollectionStore&) = delete;
  CollectionStore& operator=(const CollectionStore&) = delete;

  // ---- The store and the list ----------------------------------------------
  CheckedArray<std::shared_ptr<Specimen>> spec;  // in order of addition; entries are shared, never copied
  std::int64_t gnspec = 0;
  SpecimenList LstId;               // the rows of the specimen list, in display order
  // Moves whenever a specimen is added, removed, reordered or edited (its
  // spectrum included): every path that changes the document marks it
  // modified, every such mark moves it, and so does every change of the
  // rows (LstId.Revision). A copy made of the specimens in display order
  // (the search's) stays valid while this reads the same. Values are drawn
  // from one process-wide sequence, so they never repeat, in this
  // collection or another.
  std::uint64_t ChangeCount() const { return std::max(changeStamp_, LstId.Revision()); }
  // Moves ChangeCount; for a change made without marking the document modified.
  void NoteChange() {
    changeStamp_ = SpecimenList::NextChangeStamp();
    ChangeNoted();
  }
  std::string TotalSpecimensCaption;  // caption of the count label
  bool UpdateInProgress = false;
  bool Selection_In_Progress = false;
  bool ColNumSort[10] = {};

  // ---- Document state -------------------------------------------------------
  std::string wcollectionfile;  // native path; empty for none
  std::string wexportfile;
  std::string Description;      // the collection's note, as its bytes
  bool ListModified = false;
  bool EnableSave = false;
  bool EnableSaveAs = false;
  bool CollectionOpened = false;
  std::string PrintSettings;
  bool ToolEditValue = false;
  bool ProdNotProcessed = true;
  bool CreatedNotProcessed = true;

  // ---- Colorimetry settings -------------------------------------------------
  std::int64_t observerindex = 0;
  std::int64_t illuminantindex = 0;  // 0..18 rows of ColorModule::gcillum, 19 the custom illuminant
  DoubleArray CurrentIlluminant = DoubleArray(401);
  std::shared_ptr<Specimen> CustomIlluminant;
  std::string ObsIllum;
  bool RelCalculate = false;
  std::shared_ptr<Specimen> RelSpec;
  bool RelRefCalculate = false;
  std::shared_ptr<Specimen> RelRefSpec;
  double LuminanceAmbient = 0.0;
  double Ccoef = 0.0;
  double ChromInductFactor = 0.0;
  double DegreeOfAdapt = 0.0;
  std::string RGBspace;
  // The matrix in effect: at first the application's own matrix (shared, so a
  // change of the preference shows in every window that has not chosen its own
  // space), after UpdateRGB the window's own.
  double (*matXYZtoRGB)[3];
  double mgamma = 0.0;
  double minvgamma = 0.0;
  std::int64_t compand = 0;
  bool CustDefined = false;
  bool CustCalculate = false;
  bool CustomIlluminantInEffect = false;
  double xr = 0, yr = 0, xg = 0, yg = 0, xb = 0, yb = 0, xw = 0, yw = 0;
  std::string mrgbname;

  // Colour-difference parameters of the differences panel.
  double CMCl = 0, CMCc = 0, kL94 = 0, kC94 = 0, kH94 = 0, kL2000 = 0, kC2000 = 0, kH2000 = 0;

  // Display settings.
  bool DrawWithOriginalData = true;
  bool DrawWithSpectralBackground = false;
  Color SpectrumBackgroundColor{255, 255, 255};
  Color GridColor{0xC0, 0xC0, 0xC0};
  Color SpectrumLinecolor;
  std::int64_t SpectrumLineWidth = 2;
  std::int64_t ScaleEmissiveLight = 0;
  std::int64_t YAxisScaling = 0;
  std::int64_t LightUnits = 0;
  std::int64_t MonitorUnits = 0;

  // ---- Operations -----------------------------------------------------------
  // The first-opening set-up of the settings from the application's
  // preferences; runs once (CollectionOpened).
  void TakeSettingsFromApp();

  // Grows the store by n empty entries; false (with the allocation message)
  // when it cannot, or for a negative n.
  bool ResizeStorage(std::int64_t n);
  // Stores the very object given, computes its colour values under this
  // collection's settings, appends its row and marks the collection modified.
  // The values are computed before the specimen is stored, so a specimen the
  // colour computation refuses (its error propagates) leaves no trace.
  void AddSpecimen(std::shared_ptr<Specimen> specimen);
  // The same for a specimen whose values ComputeSpecimen has just computed
  // (a caller that looks at them before it adds the specimen).
  void AddComputedSpecimen(std::shared_ptr<Specimen> specimen);
  // Refills the data columns of every row; a long list a piece at a time,
  // the windows repainting between and, from half a second on, a progress.
  void ListRefresh();
  void DeselectAll();
  void SetListModified();
  void ResetListModified();
  void AddToRecentList(const std::string& file);
  // Removes the selected rows and their specimens; the store closes up and the
  // remaining rows are rebuilt in their display order with renumbered hidden
  // indexes, and the last row becomes the selected one. With every row (or an
  // empty list) selected the list empties and the caption reads "0 specimens".
  void DeleteSpecimens();

  // Runs f on the specimen of every selected row, top to bottom; the row count
  // is read again before each row. Returns the number of rows visited.
  std::int64_t ForEachSelected(const std::function<void(std::int64_t row, Specimen& s)>& f);

  // The display of the selected row's specimen; none when no row is selected
  // or gnspec is negative. A hidden index that names no specimen throws.
  std::optional<SpecimenDisplay> SelectedSpecimenDisplay() const;

  // Specimen of a list row (through its hidden index), or null.
  Specimen* RowSpecimen(std::int64_t row) const;
  // Store indexes of the selected rows in display order.
  std::vector<std::int64_t> SelectedStoreIndexes() const;

  // Colorimetry settings and recalculation.
  void RecalcColorimetry();
  void UpdateObsIllum();
  void UpdateRGB(const std::string& name, double xr, double yr, double xg, double yg, double xb, double yb, double xw,
                 double yw, double gamma);
  void UpdateListColorBoxes();
  // The computation of one specimen under this collection's thirteen settings.
  // The computation notes its observer and CIECAM02 conditions on the
  // specimen; these note the collection's illuminant as well, so that a copy
  // of the specimen says what its values were computed with wherever it goes
  // (the calculator shares the collection's specimens).
  void ComputeSpecimen(Specimen& s) const;
  // The same with absolute values whatever RelCalculate says, as a reader
  // computes the specimens it reads.
  void ComputeSpecimenAbsolute(Specimen& s) const;

  // Collection file. OpenCollection reads wcollectionfile into this (empty)
  // collection; false after a failure, which has been reported (the
  // specimens read whole before it stay, consistently numbered).
  bool OpenCollection();
  // The message for a collection file that cannot be opened at all (missing,
  // a folder, not readable); empty when it can be opened.
  static std::string CannotOpenMessage(const QString& path);
  // The same reading from a file that is open for reading, from its start.
  bool OpenCollectionDevice(QIODevice& file, const std::string& displayName);
  bool OpenCollectionData(const char* data, std::size_t size, const std::string& displayName);
  // Writers: true when the file was written whole (atomically: the old file
  // stays intact until the new one is complete). A failure is reported and
  // leaves the modified state as it was, and the title too unless the new
  // file stands in place all the same (its folder not synced).
  bool SaveCollectionV5();
  bool SaveCollectionV3();
  bool SaveCollectionV2();
  // The writer of a version (CollectionFile::kVersion50, 32 or 2); on failure
  // `left` tells what stands at the path (Nothing for a save refused before
  // anything was written).
  bool SaveCollection(std::int16_t version, Platform::SaveLeft* left = nullptr);
  static std::string RemoveFileExtensionFromString(const std::string& text);

  // Specimen clipboard text of the selected rows, in display order; and the
  // same text written straight into the bytes the clipboard keeps (Copy).
  std::string ProcessCopyString() const;
  QByteArray ProcessCopyBytes() const;
  // Appends the specimens of a clipboard text. A record that cannot become a
  // specimen (too many values, a sampling the colour computation refuses) is
  // skipped and named in one message; the others are added.
  void ProcessPasteString(const std::string& text);

  // Appends the average of the selected spectra ("Untitled average"). With
  // fewer than two rows selected it does nothing.
  void AppendAverage();

  // The date check of the two date fields.
  static bool ParseDateISO8601(const QString& text, QString& out);

  // The chromaticity graph of the selection (the window's GraphChromaticity;
  // none leaves UpdateChromaticityGraph without effect).
  Graph2DModel* GraphChromaticityModel = nullptr;

  // Messages shown through ShowMessage, kept for tests (a window shows them).
  std::vector<std::string> Messages;

  // An opening's rows (and an import's) wait while it reads (HoldRows(true))
  // and join the window's list afterwards in ShowHeldRows, a piece at a time
  // with step(rows shown, rows to show) after each piece, so that the windows
  // repaint meanwhile. The model has no list widget: nothing waits.
  virtual void HoldRows(bool /*hold*/) {}
  virtual void ShowHeldRows(const std::function<void(std::int64_t shown, std::int64_t total)>& /*step*/) {}

  // A choice that computes every colour again and shows the new values (the
  // recalculation, the list's cells and colour boxes, the panels and graphs)
  // is one piece of work to the user. While a FeltWork lives, the store's
  // long works run on its clock: from its start the windows repaint every
  // sixth of a second, and past half a second one progress window, shown
  // once and closed at the end, says what is being done and how far it has
  // come. The choice runs `works` of the store's long works in turn (each
  // recalculation, each filling of the list's cells or of its colour boxes),
  // and each takes the next equal share of the one bar, which so only grows
  // and is full when the last is done. A FeltWork made while another lives
  // is part of that one, its works counted in the other's.
  class FeltWork {
   public:
    FeltWork(CollectionStore& store, int works);
    ~FeltWork();
    FeltWork(const FeltWork&) = delete;
    FeltWork& operator=(const FeltWork&) = delete;

   private:
    CollectionStore& store_;
    std::optional<Platform::FeltProgress> progress_;  // none when part of another
  };

  // Writing `total` specimens long enough to be felt (an export): the
  // repaints and, from half a second on, the progress window with `message`
  // and how many of them are written (FeltProgress's count).
  Platform::FeltProgress::Hooks WritingProgressHooks(std::string message, std::int64_t total);

 protected:
  // ---- Hooks for the window; the defaults keep the model usable alone ------
  virtual void ShowMessage(const std::string& text) { Messages.push_back(text); }
  virtual void DocumentChanged(bool /*modified*/) {}
  // ChangeCount moved by a change of the specimens (NoteChange): views that
  // show them, outside the collection's own window, look again.
  virtual void ChangeNoted() {}
  virtual void TitleChanged(const std::string& /*title*/) {}
  virtual void CountChanged() {}
  virtual void ProgressShow(std::int64_t /*maximum*/, const std::string& /*message*/) {}
  virtual void ProgressValue(std::int64_t /*value*/) {}
  virtual void ProgressHide() {}
  // A new message for the progress window shown.
  virtual void ProgressMessage(const std::string& /*message*/) {}
  // Lets the windows repaint in the middle of a long piece of work.
  virtual void KeepDrawn() {}
  // Work on the main thread long enough to be felt: the repaints above and,
  // from half a second on, the progress window with `message`, in thousandths.
  Platform::FeltProgress::Hooks FeltProgressHooks(std::string message);
  virtual void ListFocus() {}
  // The list's selection dispatcher, run on every change of the selection
  // while UpdateInProgress is false.
  virtual void UpdateList() {}
  // Writes the data columns (2 to ColumnCount - 2) of a row from their headings.
  virtual void FillColumnData(std::int64_t row);
  virtual Picture MakeColorBox(const Specimen& s) const;

 public:
  virtual void SelectSpecimen() {}
  virtual void UpdateSpectrumGraph() {}
  // Replaces the plotted points by one per selected reflective or
  // transmissive specimen (every type under relative colorimetry) at its a*,
  // b*, in list order, then asks for a repaint.
  virtual void UpdateChromaticityGraph();

 protected:
  virtual void RepaintChromaticityGraph() {}

 public:

 private:
  // The opening of a collection file from its reader: each record becomes a
  // specimen with its colour values and its row as it is read, under the
  // progress window, shown from the start, and the windows repaint meanwhile.
  bool OpenRecords(CollectionFile::RecordReader& in, const std::string& displayName);
  // What a copy holds: the selected rows' specimens in display order, and
  // the settings the window shows them under now.
  std::vector<const Specimen*> CopiedSpecimens() const;
  SpecimenClipboard::ComputedWith CopiedWith() const;
  void SetCountCaption();
  // ListRefresh's filling under a progress that has come donePerMille far.
  void RefreshRows(Platform::FeltProgress& progress, std::int64_t donePerMille);
  // ComputeSpecimen with the reference of relative values given.
  void ComputeSpecimenAgainst(Specimen& s, const Specimen* reference) const;
  // The progress of one long work on the specimens or rows, saying
  // `message`: the living FeltWork's, else one of its own.
  class WorkProgress {
   public:
    WorkProgress(CollectionStore& store, std::string message);
    Platform::FeltProgress* operator->() { return progress_; }
    Platform::FeltProgress& operator*() { return *progress_; }

   private:
    std::optional<Platform::FeltProgress> own_;
    Platform::FeltProgress* progress_;
  };
  Platform::FeltProgress* feltWork_ = nullptr;
  std::string feltWorkMessage_;  // what the FeltWork's progress says
  int feltWorksBegun_ = 0;       // of the FeltWork's works, those begun so far
  double ownMatrix_[3][3] = {};
  std::uint64_t changeStamp_ = SpecimenList::NextChangeStamp();
};
