#pragma once
// WinLighting: the one window in which light sources are judged. It keeps its
// own copies of test light sources (rated by CRI and CQS when they arrive)
// and of reflective test specimens (their colour inconstancy under the
// selected light source), shows the selected source's results, patches and
// a*b* graphs, exports the results and copies and pastes its two lists.
//
// The stores and the arithmetic are LightingStore's (lighting_store.h), the
// texts, list orders and graph groups LightingRules' (lighting_rules.h), the
// export LightingExport's and the clipboard LightingClipboard's; the window
// holds the controls and runs the handlers in their order.
//
// Other windows reach it through Instance() (created on first use, shown at
// once; closing it discards all it holds):
//   - a measured light source: CRI_Add_Specimen(s), then EnableExportCRI = true;
//   - a measured reflective specimen: TestSpec_Add_Specimen(s).
#include <QMainWindow>
#include <QString>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/list_copy_paste.h"
#include "app/menu_bar.h"
#include "graph/graph_types.h"
#include "lighting/lighting_rules.h"
#include "lighting/lighting_store.h"

class AnchoredLayout;
class ColorPatchRGB;
class CustomListBoxLighting;
class Graph2D;
class QComboBox;
class QGroupBox;
class QLabel;
class QPainter;
class QPushButton;

namespace Lighting {

// A filled rounded rectangle with a one-pixel border (the patch legends).
class RoundRectangle : public QWidget {
  Q_OBJECT
 public:
  explicit RoundRectangle(QWidget* parent = nullptr);
  int OvalWidth = 10, OvalHeight = 10;
  QColor BorderColor{0x90, 0x90, 0x90};
  QColor FillColor{0xC0, 0xC0, 0xC0};

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace Lighting

class WinLighting : public QMainWindow,
                    public Lighting::LightingStore,
                    public MenuCommandHandler,
                    public SpecimenClipboardWindow {
  Q_OBJECT
 public:
  // The single window: the open one, or a new one (opened and shown).
  static WinLighting* Instance();
  // The open window without creating one.
  static WinLighting* Existing();

  explicit WinLighting(QWidget* parent = nullptr);
  ~WinLighting() override;

  // ---- State ----
  bool Updating = false;           // a drop or paste is adding light sources
  std::int64_t SelectedList = 1;   // 1 light sources, 2 test specimens: the list last focused
  bool EnableExportCRI = false;    // results can be exported and copied

  // ---- Construction ----
  void Layout();
  void CreateControls();

  // ---- Control handlers ----
  void PopCRIMethod_Change();
  void BtnClearAllSpecimens_Action();
  void PopCII_Change();
  void BtnUnsort_Action();
  void LstTestSpecimens_Change();
  // Column 1 is compared as numbers; false for any other column (compared as text).
  bool LstTestSpecimens_CompareRows(int row1, int row2, int column, int& result);
  void LstTestSpecimens_GotFocus();
  void LstTestSpecimens_DropObject(const QString& dragText);
  void LstTestSpecimens_Open();
  void PushButton1_Action();
  void LstTestIllum_Change();
  void LstTestIllum_DropObject(const QString& dragText);
  void LstTestIllum_Open();
  void LstTestIllum_GotFocus();
  // With exactly one light source selected: its inconstancy run, its
  // results, the test patch and the graphs (the selection change's chain).
  void ShowSelectedLightSource();
  // A heading of the test-specimen list was clicked.
  void LstTestSpecimens_SortColumn(int column, bool ascending);

  // ---- Menus and window events ----
  QAction* FileExport() const;
  QAction* MenuItem(const QString& name) const;
  void AddMenuHandlers();
  bool HandleMenuCommand(const QString& item) override;
  void EnableMenuItems() override { Event_EnableMenuItems(); }
  void Event_Open();
  void Event_EnableMenuItems();
  void Event_Paint(QPainter& g);
  void Event_Activate();
  bool _FileExport_Action();

  // ---- Light sources and their results ----
  void CRI_Add_Specimen(const Specimen& specimen);
  // The light sources added since the last call that cannot be rated, named
  // with their reasons in one message.
  void TellUnrated();
  void ExportCRI(bool includePatches);
  void SelectTestIllum();

  // ---- Test specimens ----
  void TestSpec_Add_Specimen(const Specimen& specimen);
  void SelectTestSpec();
  void Calculate_MI();
  void UpdateGraphab();
  void UpdateGraphTest(std::int64_t row);

  // ---- Clipboard ----
  QString ProcessCopyString() override;
  void ProcessPasteString(const QString& text) override;
  QString ProcessCopyListCRI() const;
  QString ProcessCopyListTest() const;

  // ---- Controls ----
  // Any control by its name, checked for its class; throws NilObjectException
  // when there is no such control of that class.
  template <class T>
  T* Control(const QString& name) const {
    T* c = findChild<T*>(name);
    if (!c) ThrowNoControl(name);
    return c;
  }

  QGroupBox* GroupBox1 = nullptr;  // CQS
  QGroupBox* GroupBox2 = nullptr;  // CRI
  QGroupBox* GroupBox3 = nullptr;  // test light sources
  QGroupBox* GroupBox4 = nullptr;  // test reflectance specimens
  QLabel* LblCQS = nullptr;
  QLabel* LblQg = nullptr;
  std::array<QLabel*, Lighting::kCqsSamples> LblQ{};       // LblQ1..LblQ15 at [n - 1]
  std::array<QLabel*, Lighting::kCqsSamples> LblCQSdE{};   // LblCQSdE1..15
  std::array<ColorPatchRGB*, Lighting::kCqsSamples> PchQ{};  // PchQ1..15
  QLabel* LblCRI_Method8 = nullptr;
  QLabel* LblCRI_Method14 = nullptr;
  QLabel* LblCRI8 = nullptr;
  QLabel* LblCRI14 = nullptr;
  QLabel* LblCCT = nullptr;
  QLabel* Lblduv = nullptr;
  QLabel* LblCCTRef = nullptr;
  QLabel* Label46 = nullptr;
  std::array<QLabel*, Lighting::kCriSamples> LblR{};         // LblR1..LblR14 at [k - 1]
  std::array<QLabel*, Lighting::kCriSamples> LblCRIdE{};     // LblCRIdE1..14
  std::array<ColorPatchRGB*, Lighting::kCriSamples> PchR{};  // PchR1..14
  QComboBox* PopCRIMethod = nullptr;
  QComboBox* PopCII = nullptr;
  QPushButton* BtnClearAllSpecimens = nullptr;
  QPushButton* BtnUnsort = nullptr;
  QPushButton* PushButton1 = nullptr;
  ColorPatchRGB* PchTest = nullptr;
  Graph2D* GraphTest = nullptr;
  Graph2D* Graphab = nullptr;
  CustomListBoxLighting* LstTestSpecimens = nullptr;
  CustomListBoxLighting* LstTestIllum = nullptr;

  // The content area (window coordinates of the controls' positions).
  QWidget* Content() const { return content_; }

 protected:
  void ShowMessage(const std::string& text) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The test-specimen list's designed widths of its identifier and
  // inconstancy columns.
  static constexpr int kIdWidth = 166, kInconstancyWidth = 41;
  std::vector<std::int64_t> unrated_;  // added by the drop or paste under way
  [[noreturn]] static void ThrowNoControl(const QString& name);
  // Widens the inconstancy column to its widest value where that needs more
  // than the designed width (values from 100 up); the identifiers give way.
  void FitInconstancyColumn();
  void CreateQualityGroup();
  void CreateRenderingGroup();
  void CreateListGroups();
  void BindEvents();
  void SetUpGraph(Graph2D& g, const char* title, double limit0, double limit1, double scale);
  void ShowGraphGroups(Graph2D& g, std::pair<G2DGroup, G2DGroup> groups);
  // A graph without groups or legend, as the window opens.
  void ShowNoGroups(Graph2D& g);
  // The result groups' labels and patches.
  void ShowResults(const LightingRules::CriDisplay& cri, const LightingRules::CqsDisplay& cqs);
  // The test patch and graph without a specimen, as the window opens.
  void ShowNoTestSpecimen();
  // Moves the test-specimen rows into `order`, keeping the selected row selected.
  void MoveTestRows(const std::vector<std::int64_t>& order);

  QWidget* content_ = nullptr;
  AnchoredLayout* Placement = nullptr;
};
