#pragma once
// The "Chart Differences" window: the difference window's test rows laid out
// as the patches of a reflective chart, each painted in the colour of the
// zone its difference falls in. One instance (Instance()); closing it ends
// the instance with its chart, limits, surround colour and print settings.
// The reading, zone and layout rules live in chart_map.h.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <string>

#include "app/menu_bar.h"
#include "difference/chart_map.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;

class WinDiffGraphChart : public QMainWindow, public MenuCommandHandler {
  Q_OBJECT
 public:
  static WinDiffGraphChart* Instance();
  static WinDiffGraphChart* Existing();
  ~WinDiffGraphChart() override;

  // ---- state ----
  std::array<double, 4> DiffZoneValues{0, 0, 0, 0};
  QColor BackgroundColor{0, 0, 0};
  bool GraphInitialized = false;
  QImage Pic;
  double OnePoint = 0;
  std::int64_t Pic_Viewport_Xmax = 0, Pic_Viewport_Ymax = 0;
  double Aspect_Ratio_W = 0, Aspect_Ratio_H = 0;
  ChartMap::Transforms Transforms;  // SL_Window, SL_Viewport
  ChartMap::Chart Chart;            // NPatches, Patches, PatchName, Delta, ChartSizeH, ChartSizeV
  bool Printing = false;
  std::string PrintSettings;

  // ---- form ----
  void Layout();
  void _CreateControls0();
  QWidget* CanGraph = nullptr;
  QPushButton* BtnOpenChart = nullptr;
  QFrame* RctGridBack11 = nullptr;
  QFrame* RctSurround = nullptr;
  QLabel* LblChartFileName = nullptr;
  // Why the map shows no values, when a load laid none on; empty otherwise.
  QLabel* LblNoValues = nullptr;
  std::array<QLineEdit*, 4> FldZone{};
  std::array<QFrame*, 5> ZoneSwatch{};  // Rectangle1 to Rectangle5

  // ---- control handlers ----
  void CanGraph_Paint(QPainter& g);
  void BtnOpenChart_Action();
  bool RctSurround_MouseDown(int x, int y);
  void FldZone_LostFocus(int k);
  void FldZone0_LostFocus() { FldZone_LostFocus(0); }
  void FldZone1_LostFocus() { FldZone_LostFocus(1); }
  void FldZone2_LostFocus() { FldZone_LostFocus(2); }
  void FldZone3_LostFocus() { FldZone_LostFocus(3); }

  // ---- window handlers ----
  void Event_Open();
  void Event_EnableMenuItems();
  void Event_Close();
  void Event_Resizing();
  bool HandleMenuCommand(const QString& item) override;
  void EnableMenuItems() override { Event_EnableMenuItems(); }

  // ---- menu actions ----
  bool _FilePrint_Action();
  bool _FilePageSetup_Action();
  bool _FileSaveGraph_Action();
  // Save Graph's work once a name is chosen; the message shown, if any.
  QString SaveChartTo(const QString& path);

  // ---- chart operations ----
  void Initialize_Graphics();
  void EraseGraph();
  // minTextPx: the smallest label, in picture pixels, that shows legibly.
  void DrawPatches(double minTextPx = 0);
  void DrawGraph(QPainter& g, int gWidth, int gHeight);
  void Set_Chart(double w, double h);
  void Report_Error(int code);
  void ChartOpen();
  // The load of a chosen file (the open dialog's answer).
  void ChartOpenFile(const QString& path);
  // Shows why the map has no values (empty text: it has them).
  void ShowNoValuesReason(const QString& text);

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WinDiffGraphChart();
  // The window as designed: the 250-pixel column of controls beside a square
  // canvas, and the menu bar. Each chart's proportions are taken from it.
  static constexpr int kDesignCanvas = 500;
  QSize DesignSize() const;
  // Lays the reason for a map without values over the map, inside it and
  // whole: smaller, then broken inside words, where the map is small; not
  // at all where even that does not fit (the window made narrower than its
  // control column leaves no map).
  void PlaceNoValuesReason();
  QString noValuesReason_;
  QFont noValuesFont_;  // the reason's own font, which it shrinks from
  bool resizing_ = false;
};
