#pragma once
#include <algorithm>
// Everything of the 2D graph control that is not a widget: its properties,
// page model, world windows and viewports, scales, zoom, scrolling and
// picking, and the composition of the graph as vector shapes handed to a
// ShapeSink. Graph2D (graph2d.h) adds the canvas, the scroll bars, the
// off-screen QImage, printing and saving; tests reach all of this without a
// screen. No Qt here.
#include <cstdint>
#include <string>
#include <vector>

#include "colour/specimen.h"  // Color
#include "graph/graph_math.h"
#include "graph/graph_shapes.h"
#include "graph/graph_types.h"
#include "platform/checked_array.h"

// The value written with a number mask in the system's number format (the
// shared mask formatter of the platform layer; UTF-8).
std::string GraphFormatNumber(double value, const std::string& mask);

// What the model knows of a scroll bar; the widget mirrors it.
struct GraphScrollBar {
  std::int64_t Minimum = 0;
  std::int64_t Maximum = 10000;
  std::int64_t Value = 5000;
  std::int64_t LineStep = 10;
  std::int64_t PageStep = 2000;
  bool Visible = false;
};

class Graph2DModel {
 public:
  Graph2DModel();
  virtual ~Graph2DModel() = default;
  Graph2DModel(const Graph2DModel&) = delete;
  Graph2DModel& operator=(const Graph2DModel&) = delete;

  // ---- Page and off-screen picture (page units: inches or centimetres) ----
  std::int64_t PageSize = 0;         // 0 Letter, 1 A4, other: Letter
  std::int64_t PageOrientation = 0;  // 1 landscape, other: portrait
  std::int64_t PageUnits = 0;        // 0 inches, 1 centimetres
  double PageMaxWidth = 11.0, PageMaxHeight = 11.0;
  double PageMarginLeft = 1.0, PageMarginRight = 0.5, PageMarginTop = 0.5, PageMarginBottom = 0.5;
  double PageWidth = 0, PageHeight = 0;
  double PageResolution = 360.0;  // pixels per page unit
  // The smallest text, in page pixels, the page is composed with: on screen
  // the page is shown scaled down to its canvas, so the graph asks for text
  // that stays legible at that scale; on paper and in saved pictures it is 0
  // and every text has the size it was given.
  double MinTextPixels = 0;
  // A text size given in points, in page pixels.
  double TextPx(double points) const { return std::max(points * OnePoint, MinTextPixels); }
  double PointsToInches = 0, PointsToCentimeters = 0;
  double OnePoint = 5.0;  // pixels per point
  double OffscreenAspectRatioH = 0, OffscreenAspectRatioV = 0;
  std::int64_t OffscreenWidth = 0, OffscreenHeight = 0;
  // Size of the picture actually made (once); 0 while there is none.
  std::int64_t PictureWidth = 0, PictureHeight = 0;

  // ---- Data rectangle and scale-line rectangle ----
  double DataRectX = 0, DataRectY = 0, DataRectWidth = 5.6, DataRectHeight = 3.4;
  double DataRectSpacing = 0.01388889;
  double ScaleLineRectH = 0, ScaleLineRectV = 0, ScaleLineRectWidth = 5.7, ScaleLineRectHeight = 3.5;
  double ScaleLineRectMidH = 0, ScaleLineRectMidV = 0;
  Color ScaleLineRectColor{0, 0, 0};
  Color ScaleLineRectFillColor{255, 255, 255};
  double ScaleLineRectLineSize = 5.0;  // pixels

  // ---- Title and axis titles ----
  std::string TitleText;
  std::string TitleFont = "System";
  double TitleFontSize = 0;
  bool TitleFontBold = false;
  Color TitleColor{0, 0, 0};
  double TitleSpacing = 0;
  std::string ScaleLabelH, ScaleLabelV;
  std::string ScaleLabelFont = "System";
  double ScaleLabelFontSize = 10.0;
  bool ScaleLabelBold = false;
  double ScaleLabelSpacingH = 0, ScaleLabelSpacingV = 0;
  bool ShowScaleLabelH = true, ShowScaleLabelV = true;

  // ---- Scales ----
  std::string ScaleTypeH = "linear", ScaleTypeV = "linear";
  double ScaleMinH = 0, ScaleMaxH = 0, ScaleMinV = 0, ScaleMaxV = 0;
  double ScaleDivMajorH = 0, ScaleDivMinorH = 1.0, ScaleDivMajorV = 0, ScaleDivMinorV = 0;
  double ScaleLimitMinH = 0, ScaleLimitMaxH = 0, ScaleLimitMinV = 0, ScaleLimitMaxV = 0;
  std::string DefaultScaleTypeH, DefaultScaleTypeV;
  double DefaultScaleMinH = 0, DefaultScaleMaxH = 0, DefaultScaleRangeH = 0, DefaultScaleDivMajorH = 0,
         DefaultScaleDivMinorH = 0;
  double DefaultScaleMinV = 0, DefaultScaleMaxV = 0, DefaultScaleRangeV = 0, DefaultScaleDivMajorV = 0,
         DefaultScaleDivMinorV = 0;
  double ScaleRangeH = 0, ScaleRangeV = 0, ScaleRangeH2 = 0, ScaleRangeV2 = 0;

  // ---- World windows and viewports: entry 0 the page, entry 1 the data ----
  DoubleArray WindowMinH, WindowMaxH, WindowMinV, WindowMaxV;
  DoubleArray ViewportMinH, ViewportMaxH, ViewportMinV, ViewportMaxV;

  // ---- Ticks, labels, grid, axes, background ----
  double TickMarkSizeMajor = 0.1, TickMarkSizeMinor = 0.05;
  std::string TickMarkLabelFont = "System";
  double TickMarkLabelFontSize = 9.0;
  Color TickMarkLabelColor{0, 0, 0};
  std::string TickMarkLabelFormatH = "-0.0", TickMarkLabelFormatV = "-0.0";
  bool ShowTickMarkLabelsH = true, ShowTickMarkLabelsV = true;
  bool ShowGridH = false, ShowGridV = false;
  Color GridLineColor{192, 192, 192};
  bool ShowAxes = true;
  Color AxesColor{192, 192, 192};
  bool ShowBackgroundImage = false;

  // ---- Zoom and scrolling ----
  DoubleArray Magnifications;
  std::int64_t MagnificationIndex = 0, MagDefaultIndex = 0, MagIndexH = 0, MagIndexV = 0;
  double MagH = 1.0, MagV = 1.0;
  bool MagEnabledH = false, MagEnabledV = false;
  double ScrollMinH = 0, ScrollMaxH = 0, ScrollMinV = 0, ScrollMaxV = 0;
  double ScrollPosH = 0, ScrollPosV = 0;
  double WorldRangeH = 0, WorldRangeV = 0;
  GraphScrollBar ScrHBar, ScrVBar;

  // ---- Picking ----
  double PickToleranceH = 0, PickToleranceV = 0;
  bool DisplayLabel = false;
  std::string LabelText;
  double LabelX = 0, LabelY = 0;

  // ---- State flags ----
  bool NeedsRedrawing = false;
  bool GraphNotEmpty = false;
  bool printing = false;
  bool savingPicture = false;  // composing the page for a picture file
  // The smallest text on screen, in pixels.
  static constexpr double kLegiblePixels = 9;
  bool GraphHasFocus = false;

  // ---- Plotting ----
  std::vector<G2DGroup> DataGroups;
  std::vector<G2DGroup> Regions;
  bool ShowLegend = false;

  // ---- Page model ----
  void Initialize();
  void BindPageAttributes();
  void MakeOffscreen();
  void SetPageMargins(double left, double right, double top, double bottom);
  void SelectPageSize(std::int64_t size, std::int64_t orientation);
  void SetPageResolution(double resolution);
  void SetDataRectangle(double x, double y, double width, double height);
  void SetTitleFontSize(double v);
  void SetTitleSpacing(double v);
  void SetDataRectSpacing(double v);
  void SetScaleLabelFontSize(double v);
  void SetScaleLabelSpacingH(double v);
  void SetScaleLabelSpacingV(double v);
  void SetTickMarkSizeMajor(double v);
  void SetTickMarkSizeMinor(double v);
  void SetTickMarkLabelFontSize(double v);

  // ---- Windows, viewports, scales ----
  void DefineWindow(std::int64_t index, double minH, double maxH, double minV, double maxV);
  void DefineViewport(std::int64_t index, double minH, double maxH, double minV, double maxV);
  // Page (index 0) or world (index 1) point to picture pixel, y downwards.
  // Needs the picture; an index other than 0 or 1 throws OutOfBoundsException.
  void TransformCoordinates(std::int64_t index, double x, double y, double& px, double& py) const;
  static void WindowToViewport2D(double x, double y, double wMinH, double wMaxH, double wMinV, double wMaxV,
                                 double vMinH, double vMaxH, double vMinV, double vMaxV, double& u, double& v);
  static void ViewportToWindow2D(double u, double v, double wMinH, double wMaxH, double wMinV, double wMaxV,
                                 double vMinH, double vMaxH, double vMinV, double vMaxV, double& x, double& y);
  static void MapWnToVp1D(double x, double wMin, double wMax, double vMin, double vMax, double& r);
  static bool ClipPoint2D(double x, double y, double minH, double maxH, double minV, double maxV);
  static bool ClipLine2D(double x1, double y1, double x2, double y2, double minH, double maxH, double minV,
                         double maxV, double& cx1, double& cy1, double& cx2, double& cy2);
  void SetScaleH(const std::string& type, double min, double max, double divMajor, double divMinor);
  void SetScaleV(const std::string& type, double min, double max, double divMajor, double divMinor);
  void SetScaleLimitsH(double min, double max);
  void SetScaleLimitsV(double min, double max);
  void BindGraphAttributes();

  // ---- Groups and regions ----
  void AddGroup(const G2DGroup& group);
  void AddRegion(const G2DGroup& group);
  void DeleteAllGroups();
  void DeleteAllRegions();
  void DeleteGroup(std::int64_t index);
  void DeleteRegion(std::int64_t index);

  // ---- Composition: the whole graph into the sink (the rebuild of DrawGraph) ----
  void Compose(ShapeSink& sink);
  void EraseGraph();
  void DrawScaleLineRect();
  void DrawBackgroundImage();
  void DrawTitle();
  void DrawScaleLabelH();
  void DrawScaleLabelV();
  void DrawAxes();
  void DrawTicksH();
  void DrawTicksV();
  void DrawTicksHLinear();
  void DrawTicksVLinear();
  void DrawTicksHLog();
  void DrawTicksVLog();
  void DrawGridH();
  void DrawGridV();
  void DrawTickLabelsH();
  void DrawTickLabelsV();
  void DrawTickLabelsHLinear();
  void DrawTickLabelsVLinear();
  void DrawTickLabelsHLog();
  void DrawTickLabelsVLog();
  void DrawTickLabelsHDot();
  void DrawTickLabelsVDot();
  void DrawLegend();
  void DrawRegions();
  void DrawData();
  // Arrowhead in picture pixels; nothing for a line without a direction.
  void DrawArrow(double x1, double y1, double x2, double y2, double back, double length, double width, Color fill,
                 Color border);

  // ---- Zoom, scrolling, picking ----
  void SetMagnifications(DoubleArray& factors, std::int64_t defaultIndex);
  void ResetMagnification();
  void SetPickTolerance(double h, double v);
  // A key released on the canvas; controlHeld is read from the event.
  void KeyUp(const std::string& key, bool controlHeld);
  void ScrHValueChanged(std::int64_t value);
  void ScrVValueChanged(std::int64_t value);
  // A click at canvas pixel (x, y), y downwards, on a canvas of the given size.
  bool Pick(double x, double y, double canvasWidth, double canvasHeight);
  void PickReleased();

  // Screen copies leave this strip on the right and at the bottom to the scroll bars.
  static constexpr int kScrollBarStrip = 16;

  // ---- Hooks the widget provides; the defaults serve tests ----
  // Canvas size in screen pixels.
  double CanvasWidth = 0, CanvasHeight = 0;
  virtual void CanvasSize(double& w, double& h) const;
  // Makes the picture; false when it cannot be made.
  virtual bool CreatePicture(std::int64_t w, std::int64_t h);
  // Size of the background image; false while there is none.
  virtual bool BackgroundImageSize(double& w, double& h) const;
  // Number text of a mask.
  virtual std::string FormatNumber(double value, const std::string& mask) const;
  // A message box (a failed copy of a group).
  virtual void ShowMessage(const std::string& text);
  // The advance width and the height (ascent plus descent) of a text in
  // picture pixels, so that texts are placed clear of each other; the
  // defaults estimate them for tests that draw without fonts.
  virtual double TextWidth(const std::string& text, const std::string& font, double sizePx, bool bold) const;
  virtual double TextHeight(const std::string& font, double sizePx, bool bold) const;
  // The scroll bars' state changed (value or visibility).
  virtual void ScrollBarsChanged() {}
  // Ask the canvas to repaint.
  virtual void RequestRepaint() {}

 protected:
  ShapeSink& sink() const;
  void ApplyMagnification(bool fromIndexes);
  void DrawGroups(const std::vector<G2DGroup>& groups);
  // A clipped segment through window 1; false when nothing of it can be drawn.
  bool MapSegment(double x1, double y1, double x2, double y2, double& px1, double& py1, double& px2,
                  double& py2) const;
  void CopyGroup(const G2DGroup& from, G2DGroup& to, bool region);

 private:
  // Where the legend's entries go (picture pixels), and the top of its rows.
  struct LegendEntry {
    double x, bottom, end;  // end: the right end of its name
  };
  std::vector<LegendEntry> LegendLayout(double& top) const;
  // The title's lines and its text size (in: as given) that fit the page's
  // width and the `above` pixels over the title's place.
  std::vector<std::string> TitleLines(double& size, double above) const;
  // The horizontal labels, thinned so that none runs into the next.
  void DrawTickLabelsHAt(const std::vector<std::pair<double, std::string>>& labels);
  void DrawTickLabelsVAt(const std::vector<std::pair<double, std::string>>& labels);
  // Where the horizontal axis title goes (its centre x and its bottom y),
  // below tick labels that end at labelsBottom (NaN: none); false when it is
  // not drawn.
  bool ScaleLabelHPlace(double labelsBottom, double& x, double& y) const;

  ShapeSink* sink_ = nullptr;
  // What the tick labels of this composition took: the bottom of the
  // horizontal ones and the left end of the vertical ones (picture pixels;
  // NaN while none is drawn), so that the axis titles keep clear of them;
  // and the boxes of the horizontal ones, which the vertical ones keep
  // clear of in the corner they share.
  double hLabelsBottom_ = 0, vLabelsLeft_ = 0;
  std::vector<GraphMath::TextBox> hLabelBoxes_;
};
