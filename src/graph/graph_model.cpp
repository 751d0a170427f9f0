/*
 * Lays out and draws a two-dimensional point graph on a page, and handles zooming, scrolling and
 * picking of points. Initialize works out the page and the size of its picture, which must exist
 * before any drawing; the setters store scales, limits and copied groups. Compose then derives two
 * mappings, page units to picture and world values to data rectangle, and sends the shapes to the
 * sink it was given, which is held only for that call. Zoom and scroll change the world range and
 * request a repaint, while Pick runs the world mapping backwards. Tick labels record how far they
 * reach, so the order of the drawing steps matters.
 */
#include "graph/graph_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "colour/spec_module.h"
#include "graph/graph_math.h"
#include "platform/errors.h"

namespace {
const Color kWhite{255, 255, 255};
const Color kBlack{0, 0, 0};

// One NaN or infinity among the four makes this false. It guards the segments and the image
// rectangle before they are handed to the sink.
bool Finite4(double a, double b, double c, double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// Restores the sink pointer however the composition ends.
struct SinkScope {
  // A reference to the model's own pointer, so the destructor clears the member itself, also when
  // a drawing step throws. It is set to null rather than to its earlier value, so compositions of
  // one model must not be nested.
  ShapeSink*& slot;
  SinkScope(ShapeSink*& s, ShapeSink* v) : slot(s) { slot = v; }
  ~SinkScope() { slot = nullptr; }
};
}  // namespace

// Two mappings share these arrays: entry 0 takes page units to the whole picture, entry 1 takes
// world values to the data rectangle. The zeros are placeholders until BindGraphAttributes fills
// them; an empty window maps nothing.
Graph2DModel::Graph2DModel()
    : WindowMinH(2, 0.0),
      WindowMaxH(2, 0.0),
      WindowMinV(2, 0.0),
      WindowMaxV(2, 0.0),
      ViewportMinH(2, 0.0),
      ViewportMaxH(2, 0.0),
      ViewportMinV(2, 0.0),
      ViewportMaxV(2, 0.0) {}

// ---------------------------------------------------------------- hooks

void Graph2DModel::CanvasSize(double& w, double& h) const {
  w = CanvasWidth;
  h = CanvasHeight;
}

// Makes nothing but reports success, so MakeOffscreen records the picture size and coordinates can
// be computed without any real image behind them.
bool Graph2DModel::CreatePicture(std::int64_t, std::int64_t) { return true; }

// With false, DrawBackgroundImage draws nothing, even when ShowBackgroundImage is set.
bool Graph2DModel::BackgroundImageSize(double&, double&) const { return false; }

std::string Graph2DModel::FormatNumber(double value, const std::string& mask) const {
  return GraphFormatNumber(value, mask);
}

void Graph2DModel::ShowMessage(const std::string& text) { SpecModule::ShowMessage(text); }

// An estimate that needs no font: each character counts as 0.6 of the size, so ten characters at
// 20 pixels measure 120. The font name and the bold flag make no difference here.
double Graph2DModel::TextWidth(const std::string& text, const std::string&, double sizePx, bool) const {
  return 0.6 * sizePx * static_cast<double>(GraphMath::CharCount(text));
}

double Graph2DModel::TextHeight(const std::string&, double sizePx, bool) const { return 1.2 * sizePx; }

// The pointer is set only while Compose runs, so a drawing step called on its own ends in this
// exception instead of a null dereference.
ShapeSink& Graph2DModel::sink() const {
  if (!sink_) throw NilObjectException("graph drawn outside a composition");
  return *sink_;
}

// ---------------------------------------------------------------- page model

void Graph2DModel::Initialize() {
  // The order counts: BindPageAttributes has to set PageWidth and PageHeight before MakeOffscreen
  // multiplies them into pixels.
  PointsToInches = 1.0 / 72.0;
  PointsToCentimeters = 2.54 / 72.0;
  MagH = 1;
  MagV = 1;
  GraphNotEmpty = false;
  BindPageAttributes();
  MakeOffscreen();
}

void Graph2DModel::BindPageAttributes() {
  // Orientation 1 is landscape and swaps the two paper sides; other values give portrait. Size 1
  // is A4 in centimetres, and any other size is Letter in inches. PageUnits records which of the
  // two applies, for later conversions from points.
  const bool landscape = PageOrientation == 1;
  if (PageSize == 1) {
    PageMaxWidth = landscape ? 29.7 : 21.0;
    PageMaxHeight = landscape ? 21.0 : 29.7;
    PageUnits = 1;
  } else {
    PageMaxWidth = landscape ? 11.0 : 8.5;
    PageMaxHeight = landscape ? 8.5 : 11.0;
    PageUnits = 0;
  }
  double width = PageMaxWidth - PageMarginLeft - PageMarginRight;
  double height = PageMaxHeight - PageMarginTop - PageMarginBottom;
  double w = 0, h = 0;
  CanvasSize(w, h);
  // A canvas with no area, or margins that leave no paper, give no page: the
  // previous page stays.
  if (!(w > 0) || !(h > 0) || !(width > 0) || !(height > 0)) return;
  // The longer canvas side gets ratio 1 and the other a fraction, so the page takes the canvas's
  // shape. A canvas of 800 by 600 gives ratios 1 and 0.75; with 19 units of paper width left
  // between the margins, the height becomes 0.75 * 19 = 14.25.
  const double m = std::max(w, h);
  OffscreenAspectRatioH = w / m;
  OffscreenAspectRatioV = h / m;
  if (OffscreenAspectRatioH >= OffscreenAspectRatioV)
    height = OffscreenAspectRatioV * width;
  else
    width = OffscreenAspectRatioH * height;
  PageWidth = width;
  PageHeight = height;
}

void Graph2DModel::MakeOffscreen() {
  // PageResolution is in pixels per page unit, so 19 units at 40 give 760, with fractions cut off.
  // These two fields follow the page at each call, while PictureWidth and PictureHeight, which the
  // drawing uses, keep the first size that was made.
  OffscreenWidth = SpecModule::TruncToInt64(PageResolution * PageWidth);
  OffscreenHeight = SpecModule::TruncToInt64(PageResolution * PageHeight);
  if (PictureWidth > 0) return;  // made once, kept for the life of the control
  if (OffscreenWidth < 1 || OffscreenHeight < 1) return;
  if (CreatePicture(OffscreenWidth, OffscreenHeight)) {
    PictureWidth = OffscreenWidth;
    PictureHeight = OffscreenHeight;
  }
}

void Graph2DModel::SetPageMargins(double left, double right, double top, double bottom) {
  // Negative margins count as zero. The page itself changes only when BindPageAttributes next
  // runs.
  PageMarginLeft = std::max(left, 0.0);
  PageMarginRight = std::max(right, 0.0);
  PageMarginTop = std::max(top, 0.0);
  PageMarginBottom = std::max(bottom, 0.0);
}

void Graph2DModel::SelectPageSize(std::int64_t size, std::int64_t orientation) {
  // Stored only: the paper size, units and page area follow when BindPageAttributes next runs.
  PageSize = size;
  PageOrientation = orientation;
}

void Graph2DModel::SetPageResolution(double resolution) {
  // At least one pixel per page unit. OnePoint is the length of a typographic point in pixels,
  // used for line widths, markers and arrows; in centimetres at a resolution of 40 it is 40 * 2.54
  // / 72, about 1.41. It uses the PageUnits in force at the time of the call.
  PageResolution = std::max(resolution, 1.0);
  OnePoint = PageResolution * (PageUnits != 0 ? PointsToCentimeters : PointsToInches);
}

void Graph2DModel::SetDataRectangle(double x, double y, double width, double height) {
  // In page units, with y measured upwards from the bottom of the page. BindGraphAttributes turns
  // this into the pixel viewport of the data at the next composition.
  DataRectX = x;
  DataRectY = y;
  DataRectWidth = width;
  DataRectHeight = height;
}

void Graph2DModel::SetTitleFontSize(double v) { TitleFontSize = std::max(v, 0.0); }
void Graph2DModel::SetTitleSpacing(double v) { TitleSpacing = std::max(v, 0.0); }
void Graph2DModel::SetDataRectSpacing(double v) { DataRectSpacing = std::max(v, 0.0); }
void Graph2DModel::SetScaleLabelFontSize(double v) { ScaleLabelFontSize = std::max(v, 0.0); }
void Graph2DModel::SetScaleLabelSpacingH(double v) { ScaleLabelSpacingH = std::max(v, 0.0); }
void Graph2DModel::SetScaleLabelSpacingV(double v) {
  // The spacing is never less than the label's font size converted to page units, so the font size
  // has to be set first. A 12 point font on an inch page needs at least 12 / 72, about 0.17.
  ScaleLabelSpacingV = std::max(v, ScaleLabelFontSize * (PageUnits != 0 ? PointsToCentimeters : PointsToInches));
}
void Graph2DModel::SetTickMarkSizeMajor(double v) { TickMarkSizeMajor = std::max(v, 0.0); }
void Graph2DModel::SetTickMarkSizeMinor(double v) { TickMarkSizeMinor = std::max(v, 0.0); }
void Graph2DModel::SetTickMarkLabelFontSize(double v) { TickMarkLabelFontSize = std::max(v, 0.0); }

// ---------------------------------------------------------------- windows and scales

void Graph2DModel::DefineWindow(std::int64_t i, double minH, double maxH, double minV, double maxV) {
  WindowMinH(i) = minH;
  WindowMaxH(i) = maxH;
  WindowMinV(i) = minV;
  WindowMaxV(i) = maxV;
}

void Graph2DModel::DefineViewport(std::int64_t i, double minH, double maxH, double minV, double maxV) {
  ViewportMinH(i) = minH;
  ViewportMaxH(i) = maxH;
  ViewportMinV(i) = minV;
  ViewportMaxV(i) = maxV;
}

// Maps through window and viewport i, then turns y over, because viewports count upwards and the
// picture downwards: in a picture 600 high, v = 0 becomes row 599 and v = 599 becomes row 0. For
// an empty window u and v keep their 0, which gives the bottom left pixel.
void Graph2DModel::TransformCoordinates(std::int64_t i, double x, double y, double& px, double& py) const {
  if (PictureWidth <= 0) throw NilObjectException("graph picture not made (Initialize first)");
  double u = 0, v = 0;
  GraphMath::WindowToViewport2D(x, y, WindowMinH(i), WindowMaxH(i), WindowMinV(i), WindowMaxV(i), ViewportMinH(i),
                                ViewportMaxH(i), ViewportMinV(i), ViewportMaxV(i), u, v);
  px = u;
  py = static_cast<double>(PictureHeight - 1) - v;
}

void Graph2DModel::WindowToViewport2D(double x, double y, double wMinH, double wMaxH, double wMinV, double wMaxV,
                                      double vMinH, double vMaxH, double vMinV, double vMaxV, double& u, double& v) {
  GraphMath::WindowToViewport2D(x, y, wMinH, wMaxH, wMinV, wMaxV, vMinH, vMaxH, vMinV, vMaxV, u, v);
}

void Graph2DModel::ViewportToWindow2D(double u, double v, double wMinH, double wMaxH, double wMinV, double wMaxV,
                                      double vMinH, double vMaxH, double vMinV, double vMaxV, double& x, double& y) {
  GraphMath::ViewportToWindow2D(u, v, wMinH, wMaxH, wMinV, wMaxV, vMinH, vMaxH, vMinV, vMaxV, x, y);
}

// When wMax equals wMin, r keeps the value the caller put in, so callers load it with a sensible
// value first.
void Graph2DModel::MapWnToVp1D(double x, double wMin, double wMax, double vMin, double vMax, double& r) {
  GraphMath::MapWnToVp1D(x, wMin, wMax, vMin, vMax, r);
}

bool Graph2DModel::ClipPoint2D(double x, double y, double minH, double maxH, double minV, double maxV) {
  return GraphMath::ClipPoint2D(x, y, minH, maxH, minV, maxV);
}

bool Graph2DModel::ClipLine2D(double x1, double y1, double x2, double y2, double minH, double maxH, double minV,
                              double maxV, double& cx1, double& cy1, double& cx2, double& cy2) {
  return GraphMath::ClipLine2D(x1, y1, x2, y2, minH, maxH, minV, maxV, cx1, cy1, cx2, cy2);
}

namespace {
// Changes the ASCII letters A to Z only and so does not depend on the locale. It works on its own
// copy of the string.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
// Expects lower case, which is why the setters pass the type through Lower first. An unknown type
// makes them return with the previous scale intact.
bool KnownScale(const std::string& t) { return t == "linear" || t == "log" || t == "dot"; }
}  // namespace

// Sets the scale shown at magnification 1 and makes it current. The ends are cut to the limits, so
// SetScaleLimitsH has to come first: with limits of 0 to 100, a request for -10 to 120 gives 0 to
// 100. On a log scale the ends are exponents, so 0 to 3 spans 1 to 1000.
void Graph2DModel::SetScaleH(const std::string& type, double min, double max, double divMajor, double divMinor) {
  const std::string t = Lower(type);
  // A step of zero would yield no ticks at all, so the major division stands in for it.
  if (divMinor == 0) divMinor = divMajor;
  if (!KnownScale(t)) return;
  DefaultScaleTypeH = t;
  DefaultScaleMinH = std::max(min, ScaleLimitMinH);
  DefaultScaleMaxH = std::min(max, ScaleLimitMaxH);
  DefaultScaleRangeH = DefaultScaleMaxH - DefaultScaleMinH;
  DefaultScaleDivMajorH = divMajor;
  DefaultScaleDivMinorH = divMinor;
  ScaleTypeH = t;
  ScaleMinH = DefaultScaleMinH;
  ScaleMaxH = DefaultScaleMaxH;
  // Here the range is already divided by the magnification while the ends are not.
  // BindGraphAttributes replaces it with the distance between the ends.
  ScaleRangeH = (ScaleMaxH - ScaleMinH) / MagH;
  ScaleDivMajorH = divMajor;
  ScaleDivMinorH = divMinor;
}

// The vertical twin of SetScaleH, with the same clamping, fallback and silent return for an
// unknown type. A change to one belongs in the other.
void Graph2DModel::SetScaleV(const std::string& type, double min, double max, double divMajor, double divMinor) {
  const std::string t = Lower(type);
  if (divMinor == 0) divMinor = divMajor;
  if (!KnownScale(t)) return;
  DefaultScaleTypeV = t;
  DefaultScaleMinV = std::max(min, ScaleLimitMinV);
  DefaultScaleMaxV = std::min(max, ScaleLimitMaxV);
  DefaultScaleRangeV = DefaultScaleMaxV - DefaultScaleMinV;
  DefaultScaleDivMajorV = divMajor;
  DefaultScaleDivMinorV = divMinor;
  ScaleTypeV = t;
  ScaleMinV = DefaultScaleMinV;
  ScaleMaxV = DefaultScaleMaxV;
  ScaleRangeV = (ScaleMaxV - ScaleMinV) / MagV;
  ScaleDivMajorV = divMajor;
  ScaleDivMinorV = divMinor;
}

void Graph2DModel::SetScaleLimitsH(double min, double max) {
  // World values, exponents on a log scale. Besides bounding the scale they set how far scrolling
  // goes, how long the axes run and what area the background image covers. A scale that is already
  // set is not cut again here.
  ScaleLimitMinH = min;
  ScaleLimitMaxH = max;
}

void Graph2DModel::SetScaleLimitsV(double min, double max) {
  ScaleLimitMinV = min;
  ScaleLimitMaxV = max;
}

// Derives the values the drawing steps read from the page, the data rectangle and the current
// scale. Compose calls it before the first shape, so changes made through the setters show up at
// the next composition.
void Graph2DModel::BindGraphAttributes() {
  if (PictureWidth <= 0) throw NilObjectException("graph picture not made (Initialize first)");
  // Mapping 0 covers the whole page. The viewport ends at the size less one, because pixels are
  // numbered from 0.
  DefineWindow(0, 0, PageWidth, 0, PageHeight);
  DefineViewport(0, 0, static_cast<double>(PictureWidth - 1), 0, static_cast<double>(PictureHeight - 1));
  DefineWindow(1, ScaleMinH, ScaleMaxH, ScaleMinV, ScaleMaxV);
  ScaleRangeH = WindowMaxH(1) - WindowMinH(1);
  ScaleRangeV = WindowMaxV(1) - WindowMinV(1);
  ScaleRangeH2 = ScaleRangeH / 2;
  ScaleRangeV2 = ScaleRangeV / 2;
  // The frame lies DataRectSpacing outside the data rectangle on all four sides, hence twice the
  // spacing in its width and height. The middles are those of the data rectangle, as the widening
  // is symmetrical.
  ScaleLineRectMidH = DataRectX + 0.5 * DataRectWidth;
  ScaleLineRectMidV = DataRectY + 0.5 * DataRectHeight;
  ScaleLineRectH = DataRectX - DataRectSpacing;
  ScaleLineRectV = DataRectY - DataRectSpacing;
  ScaleLineRectWidth = DataRectWidth + 2 * DataRectSpacing;
  ScaleLineRectHeight = DataRectHeight + 2 * DataRectSpacing;
  // The data rectangle in pixels, counted from the page's bottom left: at 40 pixels per unit, a
  // rectangle starting at 2 and 10 wide covers 80 to 480.
  DefineViewport(1, DataRectX * PageResolution, (DataRectX + DataRectWidth) * PageResolution,
                 DataRectY * PageResolution, (DataRectY + DataRectHeight) * PageResolution);
  // A scroll position is the centre of the view, so it stays half a view inside the limits. With
  // limits of 0 to 100 and a view 20 wide, it runs from 10 to 90.
  ScrollMinH = ScaleLimitMinH + ScaleRangeH2;
  ScrollMaxH = ScaleLimitMaxH - ScaleRangeH2;
  ScrollMinV = ScaleLimitMinV + ScaleRangeV2;
  ScrollMaxV = ScaleLimitMaxV - ScaleRangeV2;
  ScrollPosH = WindowMinH(1) + ScaleRangeH2;
  ScrollPosV = WindowMinV(1) + ScaleRangeV2;
  // Loaded with the bar's present value, because the mapping writes nothing when the view is as
  // wide as the limits and the scroll range is a single value.
  double r = static_cast<double>(ScrHBar.Value);
  MapWnToVp1D(ScrollPosH, ScrollMinH, ScrollMaxH, static_cast<double>(ScrHBar.Minimum),
              static_cast<double>(ScrHBar.Maximum), r);
  ScrHBar.Value = SpecModule::TruncToInt64(r);
  // Maximum and Minimum change places here: world values grow upwards, but a vertical bar counts
  // downwards. For a bar of 0 to 100 and positions of 10 to 90, the top position 90 gives 0.
  r = static_cast<double>(ScrVBar.Value);
  MapWnToVp1D(ScrollPosV, ScrollMinV, ScrollMaxV, static_cast<double>(ScrVBar.Maximum),
              static_cast<double>(ScrVBar.Minimum), r);
  ScrVBar.Value = SpecModule::TruncToInt64(r);
  // A bar pans a zoomed-in view only: at a magnification of 1 or less the
  // graph shows its whole default range, wherever its limits lie, and a
  // redraw keeps the bar hidden as applying the magnification left it.
  ScrHBar.Visible = MagH > 1 && WorldRangeH > ScaleRangeH;
  ScrVBar.Visible = MagV > 1 && WorldRangeV > ScaleRangeV;
  ScrollBarsChanged();
}

// ---------------------------------------------------------------- groups

void Graph2DModel::CopyGroup(const G2DGroup& from, G2DGroup& to, bool region) {
  // Copies field by field, so a field added to G2DGroup has to be added here too or it is lost on
  // the way into the model. A region skips the legend marker size, as the legend is built from
  // data groups alone.
  to.Visible = from.Visible;
  to.Name = from.Name;
  to.LineColor = from.LineColor;
  to.LineWidth = from.LineWidth;
  to.LineOpacity = from.LineOpacity;
  to.FillColor = from.FillColor;
  to.FillOpacity = from.FillOpacity;
  to.DrawWithGroupAttributes = from.DrawWithGroupAttributes;
  to.Connect = from.Connect;
  to.JoinEnds = from.JoinEnds;
  to.Pair = from.Pair;
  to.PairGroup = from.PairGroup;
  to.PairLineWidth = from.PairLineWidth;
  to.PairLineColor = from.PairLineColor;
  to.PairLineOpacity = from.PairLineOpacity;
  to.Arrows = from.Arrows;
  to.ArrowLength = from.ArrowLength;
  to.ArrowWidth = from.ArrowWidth;
  to.OutlineColor = from.OutlineColor;
  to.OutlineWidth = from.OutlineWidth;
  to.OutlineOpacity = from.OutlineOpacity;
  to.Size = from.Size;
  if (!region) to.LegendMarkerSize = from.LegendMarkerSize;
  // Points of a data group are stored as exponents for a log axis, so 1000 is kept as 3. The scale
  // type at the time of copying decides, so the scale must be set before groups are added; a later
  // change of type does not convert stored points. Regions keep their coordinates as given.
  const bool logH = !region && ScaleTypeH == "log";
  const bool logV = !region && ScaleTypeV == "log";
  to.Group.reserve(from.Group.size());
  for (const G2DPoint& p : from.Group) {
    G2DPoint q = p;
    if (logH) q.X = SpecModule::Log10(p.X);
    if (logV) q.Y = SpecModule::Log10(p.Y);
    to.AddPoint(q);
  }
}

void Graph2DModel::AddGroup(const G2DGroup& group) {
  // The group is filled in place at the end of the list, so existing groups keep their indexes and
  // the new one is drawn after them. Running out of memory becomes a message instead of an
  // exception.
  try {
    DataGroups.emplace_back();
    CopyGroup(group, DataGroups.back(), false);
  } catch (const std::bad_alloc&) {
    ShowMessage("Unable to allocate storage for group " + group.Name);
  }
}

void Graph2DModel::AddRegion(const G2DGroup& group) {
  // On a log scale the caller has to supply region coordinates as exponents, since they are copied
  // unconverted.
  try {
    Regions.emplace_back();
    CopyGroup(group, Regions.back(), true);
  } catch (const std::bad_alloc&) {
    ShowMessage("Unable to allocate storage for region " + group.Name);
  }
}

void Graph2DModel::DeleteAllGroups() { DataGroups.clear(); }
void Graph2DModel::DeleteAllRegions() { Regions.clear(); }

void Graph2DModel::DeleteGroup(std::int64_t index) {
  // A negative index names no group: nothing is removed.
  if (index < 0 || index >= static_cast<std::int64_t>(DataGroups.size())) return;
  // The groups behind it move down one place, so any index kept elsewhere, including the PairGroup
  // of another group, then names a different group.
  DataGroups.erase(DataGroups.begin() + index);
}

void Graph2DModel::DeleteRegion(std::int64_t index) {
  if (index < 0 || index >= static_cast<std::int64_t>(Regions.size())) return;
  Regions.erase(Regions.begin() + index);
}

// ---------------------------------------------------------------- composition

void Graph2DModel::Compose(ShapeSink& s) {
  // Lets the drawing steps reach the sink through sink() for the length of this call.
  SinkScope scope(sink_, &s);
  // NaN stands for "no label drawn yet". The steps that place the axis titles test for it with
  // isfinite, and the label steps compare in a negated form that lets the first label replace it.
  hLabelsBottom_ = vLabelsLeft_ = std::numeric_limits<double>::quiet_NaN();
  hLabelBoxes_.clear();
  // Has to come first: it sets the mappings and frame measures the steps below work with.
  BindGraphAttributes();
  EraseGraph();
  DrawScaleLineRect();
  DrawBackgroundImage();
  DrawTitle();
  DrawTicksH();
  DrawTicksV();
  DrawGridH();
  DrawGridV();
  DrawAxes();
  // The horizontal labels go first because their boxes make vertical labels in the shared corner
  // give way. Both sets come before the scale labels, which are placed clear of the reach recorded
  // here.
  DrawTickLabelsH();
  DrawTickLabelsV();
  DrawScaleLabelH();
  DrawScaleLabelV();
  DrawLegend();
  // Later shapes cover earlier ones, so regions go in before the data points that should stay
  // visible on top of them.
  DrawRegions();
  DrawData();
}

void Graph2DModel::EraseGraph() {
  sink().Fill(kWhite);
  // While this is false, changes of magnification and scroll position update the ranges but
  // request no repaint.
  GraphNotEmpty = false;
}

void Graph2DModel::DrawScaleLineRect() {
  // The rectangle is handed over by its centre and its rounded pixel size, not by a corner.
  double cx = 0, cy = 0;
  TransformCoordinates(0, ScaleLineRectMidH, ScaleLineRectMidV, cx, cy);
  sink().Rect(cx, cy, GraphMath::Round(ScaleLineRectWidth * PageResolution),
              GraphMath::Round(ScaleLineRectHeight * PageResolution), ScaleLineRectColor, ScaleLineRectLineSize, 100,
              ScaleLineRectFillColor, 100);
}

void Graph2DModel::DrawBackgroundImage() {
  double bw = 0, bh = 0;
  if (!ShowBackgroundImage || !BackgroundImageSize(bw, bh)) return;
  // The image spans the limit box; without a box there is nothing to place it by.
  if (ScaleLimitMaxH - ScaleLimitMinH == 0 || ScaleLimitMaxV - ScaleLimitMinV == 0) return;
  // Finds the part of the image that belongs to the visible range. With limits of 0 to 100 both
  // ways, a view of 25 to 75 and an image of 400 by 200, L is 100, R is 300, T is 150 and B is 50,
  // counted from the image's lower left.
  double L = 0, T = 0, R = 0, dummy = 0, B = 0;
  WindowToViewport2D(ScaleMinH, ScaleMaxV, ScaleLimitMinH, ScaleLimitMaxH, ScaleLimitMinV, ScaleLimitMaxV, 0, bw, 0,
                     bh, L, T);
  WindowToViewport2D(ScaleMaxH, ScaleMaxV, ScaleLimitMinH, ScaleLimitMaxH, ScaleLimitMinV, ScaleLimitMaxV, 0, bw, 0,
                     bh, R, dummy);
  WindowToViewport2D(ScaleMinH, ScaleMinV, ScaleLimitMinH, ScaleLimitMaxH, ScaleLimitMinV, ScaleLimitMaxV, 0, bw, 0,
                     bh, dummy, B);
  // The edges are rounded first and the sizes taken from them, so the sizes agree with the rounded
  // edges. Taking T from the height turns the upward count into a row from the top: in the same
  // example the source starts at (100, 50) and measures 200 by 100.
  const double sx = GraphMath::Round(L);
  const double sy = bh - GraphMath::Round(T);
  const double sw = GraphMath::Round(R) - sx;
  const double sh = GraphMath::Round(T) - GraphMath::Round(B);
  // The destination is the whole data rectangle, placed by its top left corner, so the image part
  // is stretched to fill it at any zoom.
  double dx = 0, dy = 0;
  TransformCoordinates(0, DataRectX, DataRectY + DataRectHeight, dx, dy);
  // Limits that are infinite or NaN end up here as non-finite numbers, and then no image is drawn.
  if (!Finite4(sx, sy, sw, sh)) return;
  sink().Image(sx, sy, sw, sh, GraphMath::Round(dx), GraphMath::Round(dy),
               GraphMath::Round(DataRectWidth * PageResolution), GraphMath::Round(DataRectHeight * PageResolution));
}

// Returns the title's lines and changes size to the one they have to be drawn at, so callers must
// measure afterwards. It tries the full size, then a smaller single line, then several lines at
// the smallest size. The argument above is the height in pixels available over the title's bottom
// edge.
std::vector<std::string> Graph2DModel::TitleLines(double& size, double above) const {
  // One text gap stays free at each side: a third of the size, so a 30 pixel title on a page 800
  // wide has 780 to fill.
  const double room = static_cast<double>(PictureWidth) - 2 * GraphMath::TextGap(size, size);
  auto width = [&](const std::string& text, double px) { return TextWidth(text, TitleFont, px, TitleFontBold); };
  std::vector<std::string> lines{TitleText};
  if (width(TitleText, size) <= room || room <= 0) return lines;
  // Smaller, down to two thirds of its size, but not below what stays legible.
  const double floor = std::max(size * 2 / 3, MinTextPixels);
  // The largest size up to `size` at which the title fits the room (the
  // font's widths follow its size only roughly: whole pixels, hinting).
  double px = size * room / width(TitleText, size);
  // The first guess scales the size by room over width: 1200 pixels of text at size 30 in a room
  // of 1000 gives 25. Where the measured width is still too large, it shrinks by 3 percent a turn;
  // the cap on turns ends the loop even if the width never responds to the size.
  for (int i = 0; i < 100 && px >= floor && width(TitleText, px) > room; ++i) px *= 0.97;
  if (px >= floor) {
    size = px;
    return lines;
  }
  // Else at that legible size, broken between words, on no more lines than
  // the page has above the title's place (one at least). A word wider than
  // the page, and the last line of a title that needs more lines than that,
  // are shortened with "…": drawn smaller still, a long name would leave no
  // title to read at all.
  size = floor;
  const auto fits = [&](const std::string& text) { return width(text, floor) <= room; };
  const double lineHeight = TextHeight(TitleFont, floor, TitleFontBold);
  // Whole lines that fit above the title's place: 100 pixels over lines of 24 give 4. A line
  // height of zero or too little space gives 1, and the cap at a million keeps the conversion to
  // an integer in range.
  const std::size_t most =
      lineHeight > 0 && above / lineHeight >= 1 ? static_cast<std::size_t>(std::min(above / lineHeight, 1e6)) : 1;
  // Each line with where it begins in the title; one line more than there
  // is room for says that the rest is shortened.
  std::vector<std::pair<std::string, std::size_t>> broken;
  // Fills lines greedily, adding words while the line still fits. A word that alone is too wide
  // still opens a line and is shortened later. The loop also stops once there is one line more
  // than allowed, because that is enough to know the rest must be cut.
  std::string line;
  std::size_t from = 0, lineFrom = 0;
  while (from <= TitleText.size() && broken.size() <= most) {
    std::size_t to = TitleText.find(' ', from);
    if (to == std::string::npos) to = TitleText.size();
    const std::string word = TitleText.substr(from, to - from);
    if (line.empty()) {
      line = word;
      lineFrom = from;
    } else if (fits(line + " " + word)) {
      line += " " + word;
    } else {
      broken.emplace_back(line, lineFrom);
      line = word;
      lineFrom = from;
    }
    // Steps over the blank. After the last word this goes beyond the end of the title and ends the
    // loop.
    from = to + 1;
  }
  // The last line is still open when the words run out, so it is added here unless the surplus
  // line has already been recorded.
  if (!line.empty() && broken.size() <= most) broken.emplace_back(line, lineFrom);
  lines.clear();
  for (std::size_t i = 0; i < broken.size() && i < most; ++i)
    lines.push_back(GraphMath::ShortenedToFit(
        // The last line that has room takes as much of the rest as fits.
        i + 1 == most && broken.size() > most ? TitleText.substr(broken[i].second) : broken[i].first, fits));
  return lines;
}

void Graph2DModel::DrawTitle() {
  double x = 0, y = 0;
  // y is the bottom edge of the title, TitleSpacing above the frame; the boxes below are built
  // upwards from it.
  TransformCoordinates(0, ScaleLineRectMidH, ScaleLineRectV + ScaleLineRectHeight + TitleSpacing, x, y);
  if (TitleText.empty()) return;
  // A title wider than the page is drawn smaller, or on several lines, so
  // that every word of it reaches the screen, the saved picture and the
  // paper; one too long for that at a legible size is shortened.
  double size = TextPx(TitleFontSize);
  // May reduce size, so the line height and widths have to be measured after this call.
  const std::vector<std::string> lines = TitleLines(size, y);
  const double lineHeight = TextHeight(TitleFont, size, TitleFontBold);
  const double height = lineHeight * static_cast<double>(lines.size());
  double width = 0;
  for (const std::string& l : lines) width = std::max(width, TextWidth(l, TitleFont, size, TitleFontBold));
  TextHAlign align = TextHAlign::Center;
  if (ShowLegend && !DataGroups.empty()) {
    // Clear of the legend: centred where it misses every entry; else above
    // the legend where the page has room; else at the frame's right end
    // beside the legend's row, where that clears it.
    double top = 0;
    const std::vector<LegendEntry> entries = LegendLayout(top);
    const double legendSize = TextPx(TickMarkLabelFontSize);
    const double legendHeight = TextHeight(std::string(), legendSize, false);
    const double gap = GraphMath::TextGap(size, legendSize);
    // Tests a title spanning l to r with its bottom at b against each legend entry's box, from its
    // marker to the end of its name. One entry closer than the gap is enough to fail.
    auto clear = [&](double l, double r, double b) {
      for (const LegendEntry& e : entries)
        if (!GraphMath::Apart({l, b - height, r, b}, {e.x, e.bottom - legendHeight, e.end, e.bottom}, gap))
          return false;
      return true;
    };
    if (!clear(x - width / 2, x + width / 2, y)) {
      double frameRight = 0, unused = 0;
      TransformCoordinates(0, ScaleLineRectH + ScaleLineRectWidth, 0, frameRight, unused);
      // The lowest bottom edge a title above the legend may have. It is used if the whole title
      // height still fits under the top of the page.
      const double above = top - gap;
      if (above - height >= 0) {
        y = above;
      } else {
        // Rows are stacked upwards and y grows downwards, so the smallest bottom is that of the
        // highest row.
        double rowBottom = entries.front().bottom;
        for (const LegendEntry& e : entries) rowBottom = std::min(rowBottom, e.bottom);
        if (clear(frameRight - width, frameRight, rowBottom)) {
          x = frameRight;
          y = rowBottom;
          align = TextHAlign::Right;
        } else {
          y = above;
        }
      }
    }
  }
  // Never past the top of the page, nor past its sides.
  y = std::max(y, height);
  const double margin = GraphMath::TextGap(size, size), pageRight = static_cast<double>(PictureWidth);
  const double left = align == TextHAlign::Right ? x - width : x - width / 2;
  // Moves the title back inside the side margins. On a page 800 wide with a margin of 10, a title
  // from 700 to 850 shifts by 790 - 850 = -60. A title no wider than the space between the margins
  // can overrun one side only, so at most one of the two terms differs from zero.
  const double shift = std::min(0.0, pageRight - margin - (left + width)) + std::max(0.0, margin - left);
  x += shift;
  for (std::size_t i = 0; i < lines.size(); ++i)
    sink().Text(x, y - lineHeight * static_cast<double>(lines.size() - 1 - i), lines[i], TitleFont, size,
                TitleFontBold, TitleColor, 0, align, TextVAlign::Bottom);
}

// Gives the centre and bottom edge of the horizontal axis title, or false when there is none to
// show. DrawTickLabelsHAt asks for it beforehand to keep labels out of that place, and
// DrawScaleLabelH draws there, so both have to go through this one calculation. With a NaN
// labelsBottom the configured spacing alone decides.
bool Graph2DModel::ScaleLabelHPlace(double labelsBottom, double& x, double& y) const {
  if (!ShowScaleLabelH || ScaleLabelH.empty()) return false;
  TransformCoordinates(0, ScaleLineRectMidH, ScaleLineRectV - ScaleLabelSpacingH, x, y);
  const double size = TextPx(ScaleLabelFontSize);
  // Below the tick labels, however large they were drawn, but never past the
  // bottom of the page (the labels under it then make way).
  if (std::isfinite(labelsBottom))
    y = std::max(y, labelsBottom + GraphMath::TextGap(size, TextPx(TickMarkLabelFontSize)) +
                        TextHeight(ScaleLabelFont, size, ScaleLabelBold));
  y = std::min(y, static_cast<double>(PictureHeight));
  return true;
}

void Graph2DModel::DrawScaleLabelH() {
  double x = 0, y = 0;
  if (!ScaleLabelHPlace(hLabelsBottom_, x, y)) return;
  sink().Text(x, y, ScaleLabelH, ScaleLabelFont, TextPx(ScaleLabelFontSize), ScaleLabelBold, kBlack, 0,
              TextHAlign::Center, TextVAlign::Bottom);
}

void Graph2DModel::DrawScaleLabelV() {
  if (!ShowScaleLabelV) return;
  double x = 0, y = 0;
  TransformCoordinates(0, ScaleLineRectH - ScaleLabelSpacingV, ScaleLineRectMidV, x, y);
  if (ScaleLabelV.empty()) return;
  const double size = TextPx(ScaleLabelFontSize);
  // The text is turned a quarter, so its height runs across the page, half of it on either side of
  // x.
  const double half = TextHeight(ScaleLabelFont, size, ScaleLabelBold) / 2;
  // Left of the widest tick label ("5.00e-1" reaches further than the
  // spacing allows for) ...
  if (std::isfinite(vLabelsLeft_))
    x = std::min(x, vLabelsLeft_ - GraphMath::TextGap(size, TextPx(TickMarkLabelFontSize)) - half);
  // ... but never past the page's left edge: the whole of its (rotated)
  // height shows.
  x = std::max(x, half);
  // atan(1) is a quarter of pi, so the angle is 1.5 pi, or 270 degrees.
  sink().Text(x, y, ScaleLabelV, ScaleLabelFont, size, ScaleLabelBold, kBlack,
              6 * std::atan(1.0), TextHAlign::Center, TextVAlign::Center);
}

bool Graph2DModel::MapSegment(double x1, double y1, double x2, double y2, double& px1, double& py1, double& px2,
                              double& py2) const {
  // Clips in world values against window 1 and converts what remains to picture pixels. False
  // means there is nothing to draw, and the outputs must then not be used.
  double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
  if (!ClipLine2D(x1, y1, x2, y2, WindowMinH(1), WindowMaxH(1), WindowMinV(1), WindowMaxV(1), cx1, cy1, cx2, cy2))
    return false;
  // A logarithm of zero or of a negative value leaves the clipper with NaN:
  // such a segment has no place in the picture.
  if (!Finite4(cx1, cy1, cx2, cy2)) return false;
  TransformCoordinates(1, cx1, cy1, px1, py1);
  TransformCoordinates(1, cx2, cy2, px2, py2);
  return Finite4(px1, py1, px2, py2);
}

void Graph2DModel::DrawAxes() {
  if (!ShowAxes) return;
  // The axes are the lines where a world value is 0, running from limit to limit and cut to the
  // visible range. An axis whose zero lies outside the view is left out. On a log scale 0 is the
  // exponent of the value 1.
  const double w = OnePoint;
  double a = 0, b = 0, c = 0, d = 0;
  if (MapSegment(ScaleLimitMinH, 0, ScaleLimitMaxH, 0, a, b, c, d)) sink().Line(a, b, c, d, AxesColor, w, 100);
  if (MapSegment(0, ScaleLimitMinV, 0, ScaleLimitMaxV, a, b, c, d)) sink().Line(a, b, c, d, AxesColor, w, 100);
}

// ---------------------------------------------------------------- ticks and grid

void Graph2DModel::DrawTicksH() {
  if (ScaleTypeH == "linear" || ScaleTypeH == "dot")
    DrawTicksHLinear();
  else if (ScaleTypeH == "log")
    DrawTicksHLog();
}

void Graph2DModel::DrawTicksV() {
  if (ScaleTypeV == "linear" || ScaleTypeV == "dot")
    DrawTicksVLinear();
  else if (ScaleTypeV == "log")
    DrawTicksVLog();
}

namespace {
// Horizontal-scale ticks at the given world positions, bottom then top.
template <class Model>
void TicksH(const Model& m, ShapeSink& s, const std::vector<GraphMath::Tick>& ticks) {
  // The frame's two edges are the same for all ticks and are converted once. Each tick mixes both
  // mappings: x comes from its world value, the ends from page units, and the marks point outwards
  // from the frame.
  double unused = 0, yb = 0, yt = 0;
  m.TransformCoordinates(0, 0, m.ScaleLineRectV, unused, yb);
  m.TransformCoordinates(0, 0, m.ScaleLineRectV + m.ScaleLineRectHeight, unused, yt);
  for (const GraphMath::Tick& t : ticks) {
    const double len = t.Major ? m.TickMarkSizeMajor : m.TickMarkSizeMinor;
    double x = 0, y = 0, yb2 = 0, yt2 = 0;
    m.TransformCoordinates(1, t.Value, m.ScaleMinV, x, y);
    m.TransformCoordinates(0, 0, m.ScaleLineRectV - len, unused, yb2);
    m.TransformCoordinates(0, 0, m.ScaleLineRectV + m.ScaleLineRectHeight + len, unused, yt2);
    s.Line(x, yb, x, yb2, m.ScaleLineRectColor, m.OnePoint, 100);
    s.Line(x, yt, x, yt2, m.ScaleLineRectColor, m.OnePoint, 100);
  }
}

// The counterpart for the vertical scale: the tick's world value gives y, and the marks run
// outwards from the frame's left and right edges.
template <class Model>
void TicksV(const Model& m, ShapeSink& s, const std::vector<GraphMath::Tick>& ticks) {
  double unused = 0, xl = 0, xr = 0;
  m.TransformCoordinates(0, m.ScaleLineRectH, 0, xl, unused);
  m.TransformCoordinates(0, m.ScaleLineRectH + m.ScaleLineRectWidth, 0, xr, unused);
  for (const GraphMath::Tick& t : ticks) {
    const double len = t.Major ? m.TickMarkSizeMajor : m.TickMarkSizeMinor;
    double x = 0, y = 0, xl2 = 0, xr2 = 0;
    m.TransformCoordinates(1, m.ScaleMinH, t.Value, x, y);
    m.TransformCoordinates(0, m.ScaleLineRectH - len, 0, xl2, unused);
    m.TransformCoordinates(0, m.ScaleLineRectH + m.ScaleLineRectWidth + len, 0, xr2, unused);
    s.Line(xl, y, xl2, y, m.ScaleLineRectColor, m.OnePoint, 100);
    s.Line(xr, y, xr2, y, m.ScaleLineRectColor, m.OnePoint, 100);
  }
}
}  // namespace

void Graph2DModel::DrawTicksHLinear() {
  TicksH(*this, sink(), GraphMath::LinearTicks(ScaleMinH, ScaleMaxH, ScaleDivMinorH, ScaleDivMajorH));
}
void Graph2DModel::DrawTicksVLinear() {
  TicksV(*this, sink(), GraphMath::LinearTicks(ScaleMinV, ScaleMaxV, ScaleDivMinorV, ScaleDivMajorV));
}
void Graph2DModel::DrawTicksHLog() {
  TicksH(*this, sink(), GraphMath::LogTicks(ScaleMinH, ScaleMaxH, ScaleDivMajorH));
}
void Graph2DModel::DrawTicksVLog() {
  TicksV(*this, sink(), GraphMath::LogTicks(ScaleMinV, ScaleMaxV, ScaleDivMajorV));
}

// Grid positions of the horizontal scale become vertical lines across the visible height. A dot
// scale leaves the list empty and gets no lines.
void Graph2DModel::DrawGridH() {
  if (!ShowGridH) return;
  std::vector<double> at;
  if (ScaleTypeH == "linear")
    at = GraphMath::LinearGrid(ScaleMinH, ScaleMaxH, ScaleDivMajorH);
  else if (ScaleTypeH == "log")
    at = GraphMath::LogGrid(ScaleMinH, ScaleMaxH);
  for (double t : at) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    TransformCoordinates(1, t, ScaleMinV, x1, y1);
    TransformCoordinates(1, t, ScaleMaxV, x2, y2);
    sink().Line(x1, y1, x2, y2, GridLineColor, OnePoint, 100);
  }
}

void Graph2DModel::DrawGridV() {
  if (!ShowGridV) return;
  std::vector<double> at;
  if (ScaleTypeV == "linear")
    at = GraphMath::LinearGrid(ScaleMinV, ScaleMaxV, ScaleDivMajorV);
  else if (ScaleTypeV == "log")
    at = GraphMath::LogGrid(ScaleMinV, ScaleMaxV);
  for (double t : at) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    TransformCoordinates(1, ScaleMinH, t, x1, y1);
    TransformCoordinates(1, ScaleMaxH, t, x2, y2);
    sink().Line(x1, y1, x2, y2, GridLineColor, OnePoint, 100);
  }
}

// ---------------------------------------------------------------- tick labels

void Graph2DModel::DrawTickLabelsH() {
  if (ScaleTypeH == "linear")
    DrawTickLabelsHLinear();
  else if (ScaleTypeH == "log")
    DrawTickLabelsHLog();
  else if (ScaleTypeH == "dot")
    DrawTickLabelsHDot();
}

void Graph2DModel::DrawTickLabelsV() {
  if (ScaleTypeV == "linear")
    DrawTickLabelsVLinear();
  else if (ScaleTypeV == "log")
    DrawTickLabelsVLog();
  else if (ScaleTypeV == "dot")
    DrawTickLabelsVDot();
}

namespace {
// The line every horizontal label hangs from, and the x every vertical label ends at.
template <class Model>
double LabelLineH(const Model& m) {
  // Labels start where a major tick mark ends; minor marks do not change the line.
  double x = 0, y = 0;
  m.TransformCoordinates(0, m.ScaleLineRectH, m.ScaleLineRectV - m.TickMarkSizeMajor, x, y);
  return y;
}
// Labels end 1.5 points beyond the major tick marks, converted to page units because mapping 0
// expects them. The argument w only fills the vertical coordinate, whose result is dropped.
template <class Model>
double LabelEndV(const Model& m, double w) {
  const double onePointFive = 1.5 * (m.PageUnits != 0 ? m.PointsToCentimeters : m.PointsToInches);
  double x = 0, y = 0;
  m.TransformCoordinates(0, m.ScaleLineRectH - m.TickMarkSizeMajor - onePointFive, w, x, y);
  return x;
}
}  // namespace

// Measures all the labels first, because the thinning needs every width before it can choose a
// step, then draws the chosen ones that keep clear of the axis title.
void Graph2DModel::DrawTickLabelsHAt(const std::vector<std::pair<double, std::string>>& labels) {
  const double y = LabelLineH(*this);
  const double size = TextPx(TickMarkLabelFontSize);
  std::vector<double> xs, widths;
  for (const auto& [position, text] : labels) {
    double x = 0, unused = 0;
    TransformCoordinates(1, position, ScaleLineRectV, x, unused);
    xs.push_back(x);
    widths.push_back(TextWidth(text, TickMarkLabelFont, size, false));
  }
  // Labels 60 wide at centres 50 apart overlap; with size 20 the gap wanted is 8, so every second
  // one is drawn, leaving 100 - 60 = 40 between them. The stride is 1 even for an empty list, so
  // the loop below is well defined.
  const size_t stride = static_cast<size_t>(GraphMath::LabelStride(xs, widths, 0.4 * size));
  const double bottom = y + TextHeight(TickMarkLabelFont, size, false);
  // A label the axis title has to sit on or against (no room below them)
  // makes way.
  double tx = 0, ty = 0;
  GraphMath::TextBox titleBox{};
  double titleGap = 0;
  // Asks where the axis title would go if labels were drawn down to bottom. Where the page has
  // room the title moves below them; at the page's lower edge it cannot, and the overlapping
  // labels are the ones left out.
  const bool title = !labels.empty() && ScaleLabelHPlace(bottom, tx, ty);
  if (title) {
    const double ts = TextPx(ScaleLabelFontSize);
    const double tw = TextWidth(ScaleLabelH, ScaleLabelFont, ts, ScaleLabelBold);
    titleBox = {tx - tw / 2, ty - TextHeight(ScaleLabelFont, ts, ScaleLabelBold), tx + tw / 2, ty};
    titleGap = GraphMath::TextGap(size, ts);
  }
  for (size_t i = 0; i < labels.size(); i += stride) {
    const GraphMath::TextBox box{xs[i] - widths[i] / 2, y, xs[i] + widths[i] / 2, bottom};
    if (title && !GraphMath::Apart(box, titleBox, titleGap)) continue;
    sink().Text(xs[i], y, labels[i].second, TickMarkLabelFont, size, false, TickMarkLabelColor, 0, TextHAlign::Center,
                TextVAlign::Top);
    // Recorded only for labels really drawn, so the axis title and the vertical labels do not
    // avoid empty space.
    hLabelsBottom_ = bottom;
    hLabelBoxes_.push_back(box);
  }
}

void Graph2DModel::DrawTickLabelsVAt(const std::vector<std::pair<double, std::string>>& labels) {
  // Same approach as for the horizontal labels, but the extent along the axis is the text height,
  // equal for all of them. The axis title is not considered here: DrawScaleLabelV moves itself
  // left of the labels.
  const double size = TextPx(TickMarkLabelFontSize);
  const double height = TextHeight(TickMarkLabelFont, size, false);
  std::vector<double> ys, heights(labels.size(), height);
  for (const auto& l : labels) {
    double unused = 0, y = 0;
    TransformCoordinates(1, ScaleLineRectH, l.first, unused, y);
    ys.push_back(y);
  }
  // The gap the labels along the bottom keep: labels stacked edge to edge
  // read as one column of digits.
  const size_t stride = static_cast<size_t>(GraphMath::LabelStride(ys, heights, 0.4 * size));
  for (size_t i = 0; i < labels.size(); i += stride) {
    const double end = LabelEndV(*this, labels[i].first);
    const double left = end - TextWidth(labels[i].second, TickMarkLabelFont, size, false);
    // In the corner the axes share, the horizontal labels keep their place.
    const GraphMath::TextBox box{left, ys[i] - height / 2, end, ys[i] + height / 2};
    if (std::any_of(hLabelBoxes_.begin(), hLabelBoxes_.end(), [&](const GraphMath::TextBox& h) {
          return !GraphMath::Apart(box, h, GraphMath::TextGap(size, size));
        }))
      continue;
    sink().Text(end, ys[i], labels[i].second, TickMarkLabelFont, size, false, TickMarkLabelColor, 0, TextHAlign::Right,
                TextVAlign::Center);
    // Keeps the leftmost start of any label drawn. The negated test is also true while the stored
    // value is NaN, so the first label is taken; a plain "less than" would never replace it.
    if (!(left >= vLabelsLeft_)) vLabelsLeft_ = left;
  }
}

void Graph2DModel::DrawTickLabelsHLinear() {
  if (!ShowTickMarkLabelsH) return;
  std::vector<std::pair<double, std::string>> labels;
  for (const GraphMath::LabelValue& l : GraphMath::LinearLabels(ScaleMinH, ScaleMaxH, ScaleDivMajorH))
    labels.emplace_back(l.Position, FormatNumber(l.Value, TickMarkLabelFormatH));
  DrawTickLabelsHAt(labels);
}

void Graph2DModel::DrawTickLabelsVLinear() {
  if (!ShowTickMarkLabelsV) return;
  std::vector<std::pair<double, std::string>> labels;
  for (const GraphMath::LabelValue& l : GraphMath::LinearLabels(ScaleMinV, ScaleMaxV, ScaleDivMajorV))
    labels.emplace_back(l.Position, FormatNumber(l.Value, TickMarkLabelFormatV));
  DrawTickLabelsVAt(labels);
}

void Graph2DModel::DrawTickLabelsHLog() {
  // Position and shown number differ on a log scale: the label at position 2 reads as 100 before
  // the mask is applied.
  if (!ShowTickMarkLabelsH) return;
  std::vector<std::pair<double, std::string>> labels;
  for (const GraphMath::LabelValue& l : GraphMath::LogLabels(ScaleMinH, ScaleMaxH))
    labels.emplace_back(l.Position, FormatNumber(l.Value, TickMarkLabelFormatH));
  DrawTickLabelsHAt(labels);
}

void Graph2DModel::DrawTickLabelsVLog() {
  if (!ShowTickMarkLabelsV) return;
  std::vector<std::pair<double, std::string>> labels;
  for (const GraphMath::LabelValue& l : GraphMath::LogLabels(ScaleMinV, ScaleMaxV))
    labels.emplace_back(l.Position, FormatNumber(l.Value, TickMarkLabelFormatV));
  DrawTickLabelsVAt(labels);
}

// A dot scale is labelled with the point names of the first data group, whatever the other groups
// hold. These names are not thinned, and their boxes are not recorded for the vertical labels to
// avoid.
void Graph2DModel::DrawTickLabelsHDot() {
  if (!ShowTickMarkLabelsH || DataGroups.empty()) return;
  const std::vector<G2DPoint>& pts = DataGroups[0].Group;
  const double y = LabelLineH(*this);
  for (const GraphMath::DotLabel& l :
       GraphMath::DotLabels(ScaleMinH, ScaleMaxH, ScaleDivMajorH, static_cast<std::int64_t>(pts.size()))) {
    double x = 0, unused = 0;
    TransformCoordinates(1, l.Position, ScaleLineRectV, x, unused);
    // Names over 20 characters show their first 17 and three dots.
    const std::string name = GraphMath::ShortenName(pts[static_cast<size_t>(l.Index)].Name, 20);
    const double size = TextPx(TickMarkLabelFontSize);
    // atan(1) * 4 is pi, so the angle is minus a sixth of pi, 30 degrees. With right alignment the
    // end of the name is what sits at the tick.
    sink().Text(x, y, name, TickMarkLabelFont, size, false, TickMarkLabelColor, -std::atan(1.0) * 4 / 6,
                TextHAlign::Right, TextVAlign::Top);
    // Turned by 30 degrees, a name reaches down by half its width and most of its height.
    const double reach = y + 0.5 * TextWidth(name, TickMarkLabelFont, size, false) +
                         0.87 * TextHeight(TickMarkLabelFont, size, false);
    // Keeps the lowest reach for DrawScaleLabelH. With y downwards that is the largest value, and
    // the negated test again accepts the first one over NaN.
    if (!(reach <= hLabelsBottom_)) hLabelsBottom_ = reach;
  }
}

void Graph2DModel::DrawTickLabelsVDot() {
  if (!ShowTickMarkLabelsV || DataGroups.empty()) return;
  const std::vector<G2DPoint>& pts = DataGroups[0].Group;
  for (const GraphMath::DotLabel& l :
       GraphMath::DotLabels(ScaleMinV, ScaleMaxV, ScaleDivMajorV, static_cast<std::int64_t>(pts.size()))) {
    double unused = 0, y = 0;
    TransformCoordinates(1, ScaleLineRectH, l.Position, unused, y);
    // The limit is shorter than along the bottom, since these names lie flat and use up width
    // beside the frame: 8 characters and three dots when cut.
    const std::string name = GraphMath::ShortenName(pts[static_cast<size_t>(l.Index)].Name, 11);
    const double size = TextPx(TickMarkLabelFontSize), end = LabelEndV(*this, l.Position);
    sink().Text(end, y, name, TickMarkLabelFont, size, false, TickMarkLabelColor, 0, TextHAlign::Right,
                TextVAlign::Center);
    const double left = end - TextWidth(name, TickMarkLabelFont, size, false);
    if (!(left >= vLabelsLeft_)) vLabelsLeft_ = left;
  }
}

// ---------------------------------------------------------------- legend

std::vector<Graph2DModel::LegendEntry> Graph2DModel::LegendLayout(double& top) const {
  // Four entries to a row of the data rectangle's width, as long as each
  // name fits its quarter; a longer one takes the room it needs and the
  // entries after it move along or up a row.
  const double size = TextPx(TickMarkLabelFontSize);
  // At most the first eight groups get an entry. Hidden groups are counted as well, so entry k
  // belongs to group k, which DrawLegend relies on.
  const size_t n = std::min<size_t>(DataGroups.size(), 8);
  double left = 0, bottom = 0, right = 0, above = 0;
  // The lowest row stands two major tick lengths above the frame. The second point, at four
  // lengths, yields the right end of the rows and a row height of two tick lengths, raised below
  // to at least 1.1 text heights.
  TransformCoordinates(0, DataRectX, ScaleLineRectV + ScaleLineRectHeight + 2 * TickMarkSizeMajor, left, bottom);
  TransformCoordinates(0, DataRectX + DataRectWidth, ScaleLineRectV + ScaleLineRectHeight + 4 * TickMarkSizeMajor,
                       right, above);
  const double quarter = (right - left) / 4;
  double nameAt = 0, unused = 0;
  // Names begin 0.25 page units after the start of an entry. DrawLegend uses the same offset and
  // has to stay in step, or names would run past the widths reserved here.
  TransformCoordinates(0, DataRectX + 0.25, 0, nameAt, unused);
  const double textHeight = TextHeight(std::string(), size, false);
  const double rowHeight = std::max(bottom - above, 1.1 * textHeight);
  std::vector<double> widths;
  for (size_t k = 0; k < n; ++k) {
    const double name = TextWidth(GraphMath::FirstChars(DataGroups[k].Name, 15), std::string(), size, false);
    // The next entry's marker reaches back half its size.
    const double marker = k + 1 < n ? DataGroups[k + 1].LegendMarkerSize * OnePoint / 2 : 0;
    // The entry takes the larger of a quarter row and its real need. With a quarter of 120, a name
    // offset of 10, a name of 130 at size 20 and no following marker, that is 10 + 130 + 10 = 150.
    widths.push_back(std::max(quarter, nameAt - left + name + 0.5 * size + marker));
  }
  std::vector<LegendEntry> out;
  // Starts at the row's bottom, so without any entries the legend reports no height of its own.
  top = bottom;
  const std::vector<GraphMath::LegendSlot> slots = GraphMath::LegendFlow(widths, left, right, bottom, rowHeight);
  for (size_t k = 0; k < slots.size(); ++k) {
    const double name = TextWidth(GraphMath::FirstChars(DataGroups[k].Name, 15), std::string(), size, false);
    out.push_back({slots[k].X, slots[k].Bottom, slots[k].X + (nameAt - left) + name});
    top = std::min(top, slots[k].Bottom - textHeight);
  }
  // Rows that would rise past the top of the page come down until they show whole.
  if (top < 0) {
    // Since top is negative, subtracting it moves all rows down by the same amount: a top of -15
    // adds 15 to each bottom.
    for (LegendEntry& e : out) e.bottom -= top;
    top = 0;
  }
  return out;
}

void Graph2DModel::DrawLegend() {
  if (!ShowLegend) return;
  const double size = TextPx(TickMarkLabelFontSize);
  // Line sample and marker are centred half a text size above the row's bottom, roughly level with
  // the name.
  const double d = 0.5 * size;
  double top = 0;
  const std::vector<LegendEntry> entries = LegendLayout(top);
  double left = 0, nameAt = 0, unused = 0;
  TransformCoordinates(0, DataRectX, 0, left, unused);
  TransformCoordinates(0, DataRectX + 0.25, 0, nameAt, unused);
  for (size_t k = 0; k < entries.size(); ++k) {
    const G2DGroup& g = DataGroups[k];
    const double ax = entries[k].x, ay = entries[k].bottom;
    // The sample runs from 0.05 to 0.2 page units into the entry, ending before the name at 0.25.
    sink().Line(ax + 0.05 * PageResolution, ay - d, ax + 0.2 * PageResolution, ay - d, g.LineColor,
                g.LineWidth * OnePoint, 100);
    const double m = g.LegendMarkerSize * OnePoint;
    sink().Oval(ax, ay - d, m, m, g.FillColor, 100, g.OutlineColor, 100, g.OutlineWidth * OnePoint);
    const std::string name = GraphMath::FirstChars(g.Name, 15);
    if (!name.empty())
      sink().Text(ax + (nameAt - left), ay, name, std::string(), size, false, TitleColor, 0, TextHAlign::Left,
                  TextVAlign::Bottom);
  }
}

// ---------------------------------------------------------------- groups

void Graph2DModel::DrawRegions() { DrawGroups(Regions); }
// The list passed in is also the one PairGroup is looked up in, so data groups pair with data
// groups and regions with regions.
void Graph2DModel::DrawData() { DrawGroups(DataGroups); }

namespace {
// Index of the next visible point behind the given one, or -1 when there is none. Passing -1
// starts the search at the first point.
std::int64_t NextVisible(const std::vector<G2DPoint>& pts, std::int64_t after) {
  for (std::int64_t k = after + 1; k < static_cast<std::int64_t>(pts.size()); ++k)
    if (pts[static_cast<size_t>(k)].Visible) return k;
  return -1;
}
}  // namespace

// Within a group the connecting line comes first, then pair lines and arrows, then the markers on
// top. Groups follow list order, so later ones cover earlier ones.
void Graph2DModel::DrawGroups(const std::vector<G2DGroup>& groups) {
  ShapeSink& s = sink();
  const double minH = WindowMinH(1), maxH = WindowMaxH(1), minV = WindowMinV(1), maxV = WindowMaxV(1);
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const G2DGroup& g = groups[gi];
    if (!g.Visible) continue;
    const std::vector<G2DPoint>& pts = g.Group;
    double a = 0, b = 0, c = 0, d = 0;

    if (g.Connect) {
      const double width = g.LineWidth * OnePoint;
      const std::int64_t F = NextVisible(pts, -1);
      if (F >= 0) {
        // The line runs from one visible point to the next, bridging hidden ones. prev moves on
        // even when a segment has no place in the picture, so the following segment still starts
        // at the right point.
        const G2DPoint* prev = &pts[static_cast<size_t>(F)];
        for (size_t j = static_cast<size_t>(F) + 1; j < pts.size(); ++j) {
          if (!pts[j].Visible) continue;
          if (MapSegment(prev->X, prev->Y, pts[j].X, pts[j].Y, a, b, c, d))
            s.Line(a, b, c, d, g.LineColor, width, g.LineOpacity);
          prev = &pts[j];
        }
        if (g.JoinEnds) {
          const G2DPoint& first = pts[static_cast<size_t>(F)];
          if (MapSegment(prev->X, prev->Y, first.X, first.Y, a, b, c, d))
            s.Line(a, b, c, d, g.LineColor, width, g.LineOpacity);
        }
      }
    }

    // A partner index beyond the array names no group: no pair lines.
    if (g.Pair && g.PairGroup >= 0 && g.PairGroup < static_cast<std::int64_t>(groups.size())) {
      const std::vector<G2DPoint>& other = groups[static_cast<size_t>(g.PairGroup)].Group;
      const double width = g.PairLineWidth * OnePoint;
      // Partners are matched by their rank among the visible points, not by index: if the first
      // point here is hidden, the second pairs with the partner's first visible one. Points left
      // over in the longer list get no line. The partner group's own Visible flag is not
      // consulted.
      std::int64_t i = NextVisible(pts, -1), j = NextVisible(other, -1);
      while (i >= 0 && j >= 0) {
        const G2DPoint& p = pts[static_cast<size_t>(i)];
        const G2DPoint& q = other[static_cast<size_t>(j)];
        if (MapSegment(p.X, p.Y, q.X, q.Y, a, b, c, d)) {
          s.Line(a, b, c, d, g.PairLineColor, width, g.PairLineOpacity);
          // The arrow points at the partner's end of the line. Its tip is held back by half a
          // marker size in pixels so that the marker does not cover it.
          if (g.Arrows)
            DrawArrow(a, b, c, d, p.Size * OnePoint / 2, g.ArrowLength, g.ArrowWidth, g.PairLineColor,
                      g.PairLineColor);
        }
        i = NextVisible(pts, i);
        j = NextVisible(other, j);
      }
    }

    const bool byGroup = g.DrawWithGroupAttributes;
    for (const G2DPoint& p : pts) {
      if (!p.Visible) continue;
      // The centre decides: a marker whose centre is inside the range is drawn whole, even where
      // it reaches over the edge.
      if (!ClipPoint2D(p.X, p.Y, minH, maxH, minV, maxV)) continue;
      double h = 0, v = 0;
      TransformCoordinates(1, p.X, p.Y, h, v);
      if (byGroup)
        s.Oval(h, v, g.Size * OnePoint, g.Size * OnePoint, g.FillColor, g.FillOpacity, g.OutlineColor,
               g.OutlineOpacity, g.OutlineWidth * OnePoint);
      else
        s.Oval(h, v, p.Size * OnePoint, p.Size * OnePoint, p.FillColor, p.FillOpacity, p.OutlineColor,
               p.OutlineOpacity, p.OutlineWidth * OnePoint);
    }
  }
}

void Graph2DModel::DrawArrow(double x1, double y1, double x2, double y2, double back, double length, double width,
                             Color fill, Color border) {
  // Length and width come in points and are converted here, while back is already in pixels.
  const auto a = GraphMath::ArrowGeometry(x1, y1, x2, y2, back, length * OnePoint, width * OnePoint);
  if (!a) return;  // a zero-length line has no direction to point in
  sink().Triangle(a->TipX, a->TipY, a->B1X, a->B1Y, a->B2X, a->B2Y, fill, border);
}

// ---------------------------------------------------------------- zoom, scrolling, picking

void Graph2DModel::SetMagnifications(DoubleArray& factors, std::int64_t defaultIndex) {
  // Cleans the caller's array as well, since it is passed by reference. The negated test replaces
  // zero, negative and NaN factors by 1, as ApplyMagnification divides by them.
  for (double& f : factors.WritableVec())
    if (!(f > 0)) f = 1;
  Magnifications = factors;
  // Brings the default into the list: with four factors, 7 becomes 3 and -2 becomes 0. The new
  // factors take effect when ApplyMagnification next runs.
  const std::int64_t d = std::max<std::int64_t>(std::min(defaultIndex, Magnifications.LastIndex()), 0);
  MagDefaultIndex = d;
  MagnificationIndex = d;
}

// Recomputes the visible range from the default range, the factors and the scroll position. With
// fromIndexes the common index goes to both axes; otherwise the per-axis indexes are used as they
// stand. The list of factors must not be empty, which KeyUp and ResetMagnification check before
// calling.
void Graph2DModel::ApplyMagnification(bool fromIndexes) {
  if (fromIndexes) {
    // An axis with zooming switched off stays at the default factor while the other one follows
    // the common index.
    MagIndexH = MagEnabledH ? MagnificationIndex : MagDefaultIndex;
    MagIndexV = MagEnabledV ? MagnificationIndex : MagDefaultIndex;
  }
  MagH = Magnifications(MagIndexH);
  MagV = Magnifications(MagIndexV);
  // Starts from the default range each time, so repeated zooming does not build up errors or
  // factors.
  ScaleRangeH = (DefaultScaleMaxH - DefaultScaleMinH) / MagH;
  ScaleRangeV = (DefaultScaleMaxV - DefaultScaleMinV) / MagV;
  ScaleRangeH2 = ScaleRangeH / 2;
  ScaleRangeV2 = ScaleRangeV / 2;
  // The view is centred on the scroll position and cut at the limits. With a default and limits of
  // 0 to 100 and a factor of 4, position 50 shows 37.5 to 62.5, and position 5 shows 0 to 17.5.
  ScaleMinH = std::max(ScrollPosH - ScaleRangeH2, ScaleLimitMinH);
  ScaleMaxH = std::min(ScrollPosH + ScaleRangeH2, ScaleLimitMaxH);
  ScaleMinV = std::max(ScrollPosV - ScaleRangeV2, ScaleLimitMinV);
  ScaleMaxV = std::min(ScrollPosV + ScaleRangeV2, ScaleLimitMaxV);
  DefineWindow(1, ScaleMinH, ScaleMaxH, ScaleMinV, ScaleMaxV);
  ScrollMinH = ScaleLimitMinH + ScaleRangeH2;
  ScrollMaxH = ScaleLimitMaxH - ScaleRangeH2;
  ScrollMinV = ScaleLimitMinV + ScaleRangeV2;
  ScrollMaxV = ScaleLimitMaxV - ScaleRangeV2;
  WorldRangeH = ScaleLimitMaxH - ScaleLimitMinH;
  WorldRangeV = ScaleLimitMaxV - ScaleLimitMinV;
  ScrHBar.Visible = MagH > 1;
  ScrVBar.Visible = MagV > 1;
  ScrollBarsChanged();
  if (GraphNotEmpty) {
    // The canvas keeps no picture of its own: the new range must be recomposed.
    NeedsRedrawing = true;
    RequestRepaint();
  }
}

void Graph2DModel::ResetMagnification() {
  if (Magnifications.Count() == 0 || !GraphHasFocus) return;
  // All three indexes are set here, and false keeps ApplyMagnification from deriving the axis
  // indexes again.
  MagnificationIndex = MagDefaultIndex;
  MagIndexH = MagDefaultIndex;
  MagIndexV = MagDefaultIndex;
  ApplyMagnification(false);
}

void Graph2DModel::SetPickTolerance(double h, double v) {
  // In world units, as Pick compares them with stored point coordinates; on a log scale they are
  // differences of exponents.
  PickToleranceH = h;
  PickToleranceV = v;
}

void Graph2DModel::KeyUp(const std::string& key, bool controlHeld) {
  if (Magnifications.Count() == 0 || !GraphHasFocus) return;
  if (controlHeld) {
    // "=" counts as plus, so zooming in works without Shift on layouts where both share a key. The
    // index stops at either end of the list.
    if (key == "+" || key == "=")
      MagnificationIndex = std::min(MagnificationIndex + 1, Magnifications.LastIndex());
    else if (key == "-")
      MagnificationIndex = std::max<std::int64_t>(MagnificationIndex - 1, 0);
    else if (key == "0")
      MagnificationIndex = MagDefaultIndex;
  }
  // Reached by any key, with or without Control: keys that change no index simply apply the
  // current magnification again.
  ApplyMagnification(true);
}

void Graph2DModel::ScrHValueChanged(std::int64_t value) {
  ScrHBar.Value = value;
  // The reverse of the mapping in BindGraphAttributes. For a bar of 0 to 100 and positions of 10
  // to 90, the value 25 gives 30, and a view 20 wide then shows 20 to 40.
  MapWnToVp1D(static_cast<double>(value), static_cast<double>(ScrHBar.Minimum), static_cast<double>(ScrHBar.Maximum),
              ScrollMinH, ScrollMaxH, ScrollPosH);
  ScaleMinH = ScrollPosH - ScaleRangeH2;
  ScaleMaxH = ScrollPosH + ScaleRangeH2;
  WindowMinH(1) = ScaleMinH;
  WindowMaxH(1) = ScaleMaxH;
  if (GraphNotEmpty) {
    NeedsRedrawing = true;
    RequestRepaint();
  }
}

void Graph2DModel::ScrVValueChanged(std::int64_t value) {
  ScrVBar.Value = value;
  // Counted from the far end because the bar grows downwards: on a bar of 0 to 100 the value 0
  // gives the highest scroll position.
  MapWnToVp1D(static_cast<double>(ScrVBar.Maximum - value), static_cast<double>(ScrVBar.Minimum),
              static_cast<double>(ScrVBar.Maximum), ScrollMinV, ScrollMaxV, ScrollPosV);
  ScaleMinV = ScrollPosV - ScaleRangeV2;
  ScaleMaxV = ScrollPosV + ScaleRangeV2;
  WindowMinV(1) = ScaleMinV;
  WindowMaxV(1) = ScaleMaxV;
  if (GraphNotEmpty) {
    NeedsRedrawing = true;
    RequestRepaint();
  }
}

// Finds the data point under a click given in canvas pixels with y downwards, and prepares its
// label. Returns false when there are no groups, no drawn area, a click outside the data rectangle
// or no point within the tolerance.
bool Graph2DModel::Pick(double x, double y, double canvasWidth, double canvasHeight) {
  if (DataGroups.empty()) return false;
  // The picture is shown in the canvas less the scroll-bar strip; a click is
  // scaled by that drawn size so that it lands on the point drawn under it.
  const double drawnW = canvasWidth - kScrollBarStrip, drawnH = canvasHeight - kScrollBarStrip;
  if (drawnW <= 0 || drawnH <= 0) return false;
  // Scales the click from the drawn size to picture pixels and counts y from the bottom, as the
  // viewports do. With a drawn width of 400 and a picture 800 wide, x = 200 becomes 200 * 799 /
  // 400 = 399.5.
  const double px = x * ViewportMaxH(0) / drawnW;
  const double py = (drawnH - y - 1) * ViewportMaxV(0) / drawnH;
  if (!(ViewportMinH(1) <= px && px <= ViewportMaxH(1) && ViewportMinV(1) <= py && py <= ViewportMaxV(1)))
    return false;
  double wx = 0, wy = 0;
  ViewportToWindow2D(px, py, WindowMinH(1), WindowMaxH(1), WindowMinV(1), WindowMaxV(1), ViewportMinH(1),
                     ViewportMaxH(1), ViewportMinV(1), ViewportMaxV(1), wx, wy);
  // Runs backwards through groups and points, against the drawing order, so that of several
  // markers on top of each other the uppermost is picked.
  for (size_t gi = DataGroups.size(); gi-- > 0;) {
    const std::vector<G2DPoint>& pts = DataGroups[gi].Group;
    for (size_t k = pts.size(); k-- > 0;) {
      const G2DPoint& p = pts[k];
      if (p.X - PickToleranceH <= wx && wx <= p.X + PickToleranceH && p.Y - PickToleranceV <= wy &&
          wy <= p.Y + PickToleranceV) {
        LabelX = x;
        LabelY = canvasHeight - y - 2;
        LabelText = p.Name + ": " + FormatNumber(p.X, TickMarkLabelFormatH) + "; " +
                    FormatNumber(p.Y, TickMarkLabelFormatV);
        DisplayLabel = true;
        RequestRepaint();
        return true;
      }
      DisplayLabel = false;
    }
  }
  return false;
}

void Graph2DModel::PickReleased() {
  // The repaint is requested whether or not a label was showing.
  DisplayLabel = false;
  RequestRepaint();
}
