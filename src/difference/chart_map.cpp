/*
 * Turns a reflective chart file and a set of colour differences into coloured, labelled patches to
 * draw. ReadChart fills the patch rectangles and names, AddPatches sizes Delta and marks it
 * without values, and LayDifferences then writes one difference per patch or tells why it cannot.
 * Set_Chart must set transformation 0 before ComposePatches, which maps the rectangles through it
 * and colours them by zone. A Delta of -1 means no value throughout. The arrays in Chart may be
 * longer than the current chart, so NPatches, limited by the array lengths, decides what is used.
 */
#include "difference/chart_map.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <new>

#include "difference/difference_store.h"
#include "platform/number_format.h"
#include "platform/text.h"

namespace ChartMap {

using namespace Platform;

namespace {

double Number(const QString& text) { return FileTextToNumber(text); }

// Room for `count` patches in the arrays that follow the patch rows. The
// arrays keep their values and never shrink; a count the program cannot hold
// (negative or absurd) is a storage failure.
bool Grow(Chart& chart, std::int64_t count, bool names, bool deltas, QStringList& messages) {
  // Tested before the cast below, which would turn a negative count into a huge unsigned one.
  if (count < 0 || count > kMaxPatches) {
    messages << QString::fromLatin1(kNoStorage);
    return false;
  }
  const auto n = static_cast<std::size_t>(count);
  try {
    // The arrays grow one after another, so running out of memory at a later one leaves the
    // earlier ones longer. DrawableCount takes the shortest for this reason.
    if (chart.Patches.size() < n) chart.Patches.resize(n, {0, 0, 0, 0});
    if (names && chart.PatchName.size() < n) chart.PatchName.resize(n);
    // The fill value goes to new places alone; differences from an earlier chart stay until
    // AddPatches resets them.
    if (deltas && chart.Delta.size() < n) chart.Delta.resize(n, -1.0);
  } catch (const std::bad_alloc&) {
    messages << QString::fromLatin1(kNoStorage);
    return false;
  }
  return true;
}

}  // namespace

std::int64_t Chart::DrawableCount() const {
  // With NPatches 24, 24 rectangles and names but 20 differences, 20 patches can be drawn. A
  // negative NPatches counts as 0.
  const auto least = std::min({Patches.size(), PatchName.size(), Delta.size()});
  return std::min<std::int64_t>(std::max<std::int64_t>(NPatches, 0), static_cast<std::int64_t>(least));
}

QString ChartLabelName(const QString& path) {
  QString name = path.section(QLatin1Char('/'), -1);
  // Any letter case matches, so "charts/Test.TXT" gives "Test"; a name with another ending is kept
  // whole.
  if (name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) name.chop(4);
  return name;
}

// A file that is refused leaves the chart as it was. A storage failure while growing the arrays
// adds a message but does not change the status, so a caller must look at both.
ReadResult ReadChart(QIODevice& in, Chart& chart, const QString& fileName) {
  ReadResult result;
  using ChartFile::ReadStatus;
  const ChartFile::ReadResult read =
      ChartFile::Read(in, ChartFile::ChartType::Reflective, ChartFile::Reader::Measuring, fileName);
  if (read.status != ReadStatus::Ok) {
    result.status = read.status == ReadStatus::WrongType ? ChartMap::ReadStatus::NotReflective
                                                         : ChartMap::ReadStatus::NotAChart;
    result.messages << read.message;
    return result;
  }
  const ChartFile::Chart& file = read.chart;
  // A value the file does not give stays as the chart before left it.
  if (file.Holds(ChartFile::kWidth)) chart.ChartSizeH = Number(file.Width);
  if (file.Holds(ChartFile::kHeight)) chart.ChartSizeV = Number(file.Height);
  // The patches are the rows read: a count only limits them (the reader
  // refuses a file whose rows fall short of it), so nothing is made for a
  // patch the file does not hold.
  const auto n = static_cast<std::int64_t>(file.Rows.size());
  // Set before the arrays grow, so after a storage failure it can exceed their lengths; code that
  // walks the patches must limit itself as DrawableCount and LayDifferences do.
  chart.NPatches = n;
  if (n > 0 && Grow(chart, n, true, false, result.messages)) {
    for (std::size_t i = 0; i < file.Rows.size(); ++i) {
      chart.PatchName[i] = file.Rows[i][0];
      // Columns 2 to 5 of the row become left, top, width and height in chart units; column 1 is
      // not used here.
      for (int c = 0; c < 4; ++c) chart.Patches[i][c] = Number(file.Rows[i][2 + c]);
    }
  }
  return result;
}

ReadResult ReadChart(const QByteArray& bytes, Chart& chart) {
  QByteArray copy = bytes;  // shares the bytes; QBuffer wants a non-const array
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  return ReadChart(buffer, chart);
}

ReadResult ReadChartFile(const QString& path, Chart& chart) {
  QFile file(path);
  if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
    ReadResult result;
    result.status = ReadStatus::NotAChart;
    result.messages << QString::fromLatin1(kCannotOpen);
    // Tells a path that could not be opened from a file that opened but holds no chart, since both
    // have the status NotAChart.
    result.cannotOpen = true;
    return result;
  }
  return ReadChart(file, chart, QFileInfo(path).fileName());
}

// On failure NPatches keeps its old value. Names are not grown here, so patches added without
// names stay outside DrawableCount.
bool AddPatches(Chart& chart, std::int64_t count, QStringList& messages) {
  if (!Grow(chart, count, false, true, messages)) return false;
  chart.NPatches = count;
  // Needed because Grow keeps old values: going from 10 patches to 6 would otherwise show six
  // differences of the earlier chart.
  for (std::int64_t i = 0; i < count; ++i) chart.Delta[static_cast<std::size_t>(i)] = -1.0;
  return true;
}

DifferenceSource SourceOf(const DifferenceStore& d) {
  DifferenceSource source;
  source.EnableDiffExport = d.EnableDiffExport;
  source.ReferenceRows = d.LstReference.RowCount();
  source.TestRows = d.LstTest.RowCount();
  source.PassFail = d.PassFail;
  // The function holds a reference to the store, which must outlive the source. It reads
  // differences at the time of the call, while the row counts and metric name above are those of
  // the moment SourceOf ran.
  source.Value = [&d](const std::string& metric, std::int64_t row) {
    const DoubleArray& a = metric == "dE(ab)"    ? d.dEab
                           : metric == "dE(CMC)" ? d.dECMC
                           : metric == "dE94"    ? d.dE94
                                                 : d.dE2000;
    // A row beyond the computed differences reads as no value, so a metric array shorter than the
    // row counts does no harm.
    return row >= 0 && row < a.Count() ? a(row) : -1.0;
  };
  return source;
}

// Outcomes other than LaidOn leave Delta untouched. References are tested before tests, so a chart
// short of both reports FewReferences. Surplus rows are ignored: 24 patches with 30 references and
// 30 tests use rows 0 to 23.
LayOutcome LayDifferences(Chart& chart, const DifferenceSource& source) {
  if (!source.EnableDiffExport || !source.Value) return LayOutcome::NoDifferences;
  if (source.ReferenceRows < chart.NPatches) return LayOutcome::FewReferences;
  if (source.TestRows < chart.NPatches) return LayOutcome::FewTests;
  // The function made by SourceOf reads dE2000 for a name it does not know, so without this test
  // another metric would be shown with dE2000 values.
  if (source.PassFail != "dE(ab)" && source.PassFail != "dE(CMC)" && source.PassFail != "dE94" &&
      source.PassFail != "dE2000")
    return LayOutcome::MetricNotShown;
  // Never past the values that exist, even after a storage failure.
  const std::int64_t n = std::min<std::int64_t>(chart.NPatches, static_cast<std::int64_t>(chart.Delta.size()));
  for (std::int64_t j = 0; j < n; ++j) chart.Delta[static_cast<std::size_t>(j)] = source.Value(source.PassFail, j);
  return LayOutcome::LaidOn;
}

QString NoValuesText(LayOutcome outcome, std::int64_t patches, const DifferenceSource& source) {
  auto count = [](std::int64_t n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
  };
  // Shared by the two cases about too few rows, which add their reason, as in "the chart has 24
  // patches; the difference window has 1 reference and 30 tests, fewer references than patches."
  const QString rows = QStringLiteral("No values: the chart has %1; the difference window has %2 and %3")
                           .arg(count(patches, "patch", "patches"), count(source.ReferenceRows, "reference", "references"),
                                count(source.TestRows, "test", "tests"));
  switch (outcome) {
    case LayOutcome::LaidOn:
      return {};
    case LayOutcome::NoDifferences:
      return QStringLiteral("No values: the difference window has no differences computed.");
    case LayOutcome::FewReferences:
      return rows + QStringLiteral(", fewer references than patches.");
    case LayOutcome::FewTests:
      return rows + QStringLiteral(", fewer tests than patches.");
    case LayOutcome::MetricNotShown:
      return QStringLiteral("No values: the pass/fail metric is %1; the map shows dE(ab), dE(CMC), dE94 or dE2000.")
          .arg(QString::fromStdString(source.PassFail));
  }
  return {};
}

// ---- zones ------------------------------------------------------------------------

int ZoneOf(double d, const std::array<double, 4>& limits) {
  if (!(d > 0)) return 0;  // no value, no difference (and a NaN)
  // The first limit not below d wins, so the limits must ascend. A limit belongs to the zone it
  // closes: with 1, 2, 3, 4, a difference of 2 is in zone 2, 2.01 in zone 3 and 4.5 in zone 5.
  for (int k = 0; k < 4; ++k)
    if (d <= limits[k]) return k + 1;
  return 5;
}

Rgb ZoneColor(int zone) {
  static constexpr Rgb kColours[6] = {
      {255, 255, 255}, {116, 255, 128}, {192, 255, 116}, {255, 255, 144}, {255, 196, 144}, {255, 152, 160}};
  return kColours[std::clamp(zone, 0, 5)];
}

ZoneEdit EditZoneLimit(const std::array<double, 4>& Z, int k, double v) {
  ZoneEdit e;
  e.limits = Z;
  for (int i = 0; i < 4; ++i) e.texts[i] = Format(Z[i], u"#0.00");
  if (k < 0 || k > 3) return e;
  // The new value need only exceed the limit before it; limits after it give way below.
  const double lower = k == 0 ? 0.0 : Z[k - 1];
  // An infinity is no limit either.
  if (!(v > lower) || !std::isfinite(v)) {
    e.message = k == 0 ? QStringLiteral("The difference zone value must be greater than 0.")
                       : QStringLiteral("The difference zone value must be greater than ") + Format(lower, u"#0.00");
    e.changed[k] = true;  // the field shows the last accepted value again
    return e;
  }
  e.accepted = true;
  std::array<double, 4> N = Z;
  N[k] = v;
  for (int j = k + 1; j < 4; ++j) {
    // Later limits move only when the one before reaches them, and then keep their old distance
    // from it. With 1, 2, 3, 4, setting the second to 3.5 gives 1, 3.5, 4.5, 5.5; setting it to
    // 2.5 moves nothing else. The distance comes from Z, as N already holds moved values.
    if (!(N[j - 1] >= Z[j])) break;
    N[j] = Z[j] - Z[j - 1] + N[j - 1];
    e.changed[j] = true;
  }
  e.changed[k] = true;
  e.limits = N;
  for (int i = 0; i < 4; ++i)
    if (e.changed[i]) e.texts[i] = Format(N[i], u"#0.00");
  return e;
}

// ---- transformations ------------------------------------------------------------

int Transforms::Set_Window(int index, double xmin, double xmax, double ymin, double ymax) {
  if (index < 0 || index >= kTransformCount) return 1;
  // Written as negated comparisons so that a NaN is refused along with an empty or reversed range.
  // A refused rectangle leaves the stored one in place.
  if (!(xmin < xmax) || !(ymin < ymax)) return 2;
  SL_Window[index] = {xmin, xmax, ymin, ymax};
  return 0;
}

int Transforms::Set_Viewport(int index, double umin, double umax, double vmin, double vmax) {
  if (index < 0 || index >= kTransformCount) return 1;
  if (!(umin < umax) || !(vmin < vmax)) return 2;
  if (umin < 0 || umax > 1 || vmin < 0 || vmax > 1) return 3;
  SL_Viewport[index] = {umin, umax, vmin, vmax};
  return 0;
}

void Transforms::Transform(int index, double x, double y, double& px, double& py, int picW, int picH) const {
  const auto& w = SL_Window[static_cast<std::size_t>(std::clamp(index, 0, kTransformCount - 1))];
  const auto& vp = SL_Viewport[static_cast<std::size_t>(std::clamp(index, 0, kTransformCount - 1))];
  double u = 0, v = 0;
  // Window to viewport, then to pixels from 0 to picW - 1: x = 50 in a window of 0 to 200 with
  // viewport 0 to 1 gives u = 0.25, and 249.75 for a picture 1000 wide. An empty window leaves 0
  // instead of dividing by zero. Points outside the window are not clipped.
  if (w[1] != w[0]) u = vp[0] + (vp[1] - vp[0]) * (x - w[0]) / (w[1] - w[0]);
  if (w[3] != w[2]) v = vp[2] + (vp[3] - vp[2]) * (y - w[2]) / (w[3] - w[2]);
  px = (picW - 1) * u;
  py = (picH - 1) * v;
}

QString TransformErrorText(int code) {
  switch (code) {
    case 1: return QStringLiteral("Invalid transformation index");
    case 2: return QStringLiteral("Invalid rectangle definition");
    case 3: return QStringLiteral("Viewport not within the NDC unit square");
    default: return {};
  }
}

SetChartResult Set_Chart(Transforms& t, double w, double h, int W, int H) {
  SetChartResult r;
  // Comes first because a window that passes has w and h above 0, which the divisions below rely
  // on.
  r.error = t.Set_Window(0, 0, w, 0, h);
  if (r.error != 0) return r;
  ChartPlacement& p = r.placement;
  p.windowWidth = W;
  p.windowHeight = H;
  // The longer side, or the width of a square chart, fills the viewport and the other shrinks in
  // proportion: 200 by 100 in an 800 by 800 window gives ratios 1 and 0.5 and a window height of
  // 400.
  if (w == std::max(w, h)) {
    p.Aspect_Ratio_W = 1;
    p.Aspect_Ratio_H = h / w;
    p.windowHeight = static_cast<int>(std::lround(H * p.Aspect_Ratio_H));
    p.Pic_Viewport_Xmax = kPicSize - 1;
    p.Pic_Viewport_Ymax = std::llround(kPicSize * p.Aspect_Ratio_H) - 1;
  } else {
    p.Aspect_Ratio_W = w / h;
    p.Aspect_Ratio_H = 1;
    p.windowWidth = static_cast<int>(std::lround(W * p.Aspect_Ratio_W));
    p.Pic_Viewport_Xmax = std::llround(kPicSize * p.Aspect_Ratio_W) - 1;
    p.Pic_Viewport_Ymax = kPicSize - 1;
  }
  // A chart far thinner than a pixel still keeps a chart area of one pixel.
  p.Pic_Viewport_Xmax = std::max<std::int64_t>(p.Pic_Viewport_Xmax, 0);
  p.Pic_Viewport_Ymax = std::max<std::int64_t>(p.Pic_Viewport_Ymax, 0);
  r.error = t.Set_Viewport(0, 0, p.Aspect_Ratio_W, 0, p.Aspect_Ratio_H);
  return r;
}

// Changes the side that follows and keeps the other, given ratios as Set_Chart makes them, the
// larger being 1. With ratios 1 and 0.5, W = 301 gives H = 150, cut rather than rounded.
void ResizeKeepingAspect(double arW, double arH, int& W, int& H) {
  if (arH < arW)
    H = static_cast<int>(std::trunc(W * arH));
  else
    W = static_cast<int>(std::trunc(H * arW));
}

DestRect Destination(std::int64_t xmax, std::int64_t ymax, double gw, double gh, bool printing) {
  DestRect d;
  if (!printing) {
    d.w = gw;
    d.h = gh;
  } else if (ymax <= xmax) {
    d.w = gw;
    // A chart area one pixel across has xmax 0 and would divide by zero, so it prints as a square.
    // In the branch below ymax exceeds xmax, which Set_Chart keeps at 0 or more.
    d.h = xmax > 0 ? gw * static_cast<double>(ymax) / static_cast<double>(xmax) : gw;
  } else {
    d.w = gh * static_cast<double>(xmax) / static_cast<double>(ymax);
    d.h = gh;
  }
  return d;
}

// ---- shapes ----------------------------------------------------------------------

std::vector<Shape> ComposePatches(const Chart& chart, const Transforms& t, const std::array<double, 4>& limits,
                                  double onePoint, double minTextPx) {
  std::vector<Shape> fills, values, names;
  if (chart.Delta.empty()) return fills;
  const std::int64_t n = chart.DrawableCount();
  const double valueSize = std::max(12 * onePoint, minTextPx), nameSize = std::max(9 * onePoint, minTextPx);
  for (std::int64_t i = 0; i < n; ++i) {
    const auto& p = chart.Patches[static_cast<std::size_t>(i)];
    double left, top, width, height;
    t.Transform(0, p[0], p[1], left, top);
    // Width and height go through the point mapping, which is right only because Set_Chart starts
    // both window and viewport at 0; any offset would be added to the sizes.
    t.Transform(0, p[2], p[3], width, height);
    const double d = chart.Delta[static_cast<std::size_t>(i)];
    fills.push_back(Shape{Shape::Fill, left, top, width, height, ZoneColor(ZoneOf(d, limits)), {}, 0, false});
    // A patch without a value gets a white fill and its name but no number, while a difference of
    // 0 is white too and is labelled.
    if (d >= 0)
      values.push_back(Shape{Shape::ValueLabel, left + width / 2, top + height / 2, 0, 0, {0, 0, 0},
                             Format(d, u"##0.00"), valueSize, true});
    names.push_back(Shape{Shape::NameLabel, left + 2 * onePoint, top + 2 * onePoint, 0, 0, {0, 0, 0},
                          chart.PatchName[static_cast<std::size_t>(i)], nameSize, false});
  }
  // Fills precede the labels so that, drawn in this order, a patch does not cover the text of its
  // neighbour.
  fills.insert(fills.end(), values.begin(), values.end());
  fills.insert(fills.end(), names.begin(), names.end());
  return fills;
}

}  // namespace ChartMap
