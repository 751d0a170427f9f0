#include "graph/graph_painter.h"

#include <QTransform>

#include <QFontMetricsF>
#include <QImage>
#include <QPolygonF>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;

QPen MakePen(Color c, double width, double opacity) {
  if (!(width > 0)) return QPen(Qt::NoPen);
  QPen pen(PainterSink::ToQColor(c, opacity));
  pen.setWidthF(width);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}
}  // namespace

PainterSink::PainterSink(QPainter& painter, const QImage* background, QImage* target)
    : p_(painter), target_(target), background_(background) {
  // At several hundred pixels per inch, lines need no smoothing (the copy to
  // the screen smooths them), and unsmoothed they draw three times faster.
  p_.setRenderHint(QPainter::Antialiasing, false);
  p_.setRenderHint(QPainter::TextAntialiasing, true);
  p_.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

PainterSink::~PainterSink() {
  // Drawing what is held must not throw out of a destructor.
  try {
    Flush();
  } catch (...) {
  }
}

QColor PainterSink::ToQColor(Color c, double opacityPercent) {
  double a = opacityPercent;
  if (!(a >= 0)) a = 0;  // NaN and negatives: transparent
  if (a > 100) a = 100;
  return QColor(c.r, c.g, c.b, static_cast<int>(std::lround(a * 2.55)));
}

QFont PainterSink::MakeFont(const std::string& family, double sizePx, bool bold) {
  QFont f;
  if (!family.empty() && family != "System") f.setFamily(QString::fromStdString(family));
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(std::isfinite(sizePx) ? std::min(sizePx, 1e5) : 1))));
  f.setBold(bold);
  return f;
}

void PainterSink::Flush() {
  // At most one of the two holds anything: each flushes the other before it takes a shape.
  FlushMarkers();
  FlushLines();
}

void PainterSink::FlushLines() {
  if (lines_.empty()) return;
  if (FillLines()) {
    lines_.clear();
    return;
  }
  p_.setPen(linePen_);
  p_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
  lines_.clear();
}

bool PainterSink::CanWritePixels() const {
  return target_ && target_->format() == QImage::Format_ARGB32_Premultiplied && p_.worldTransform().isIdentity() &&
         !p_.hasClipping() && !p_.testRenderHint(QPainter::Antialiasing);
}

bool PainterSink::FillLines() {
  // Opaque lines only: overlapping pieces of translucent lines would have to
  // blend as the painter's stroker merges them.
  if (linePen_.style() != Qt::SolidLine || linePen_.color().alpha() != 255 || !CanWritePixels()) return false;
  const double half = linePen_.widthF() / 2;
  if (!(half > 0) || half > 4096) return false;
  for (const QLineF& l : lines_)
    if (!(std::abs(l.x1()) < 1e6 && std::abs(l.y1()) < 1e6 && std::abs(l.x2()) < 1e6 && std::abs(l.y2()) < 1e6))
      return false;  // NaN or far off: the painter clips those
  const QRgb colour = linePen_.color().rgba();  // opaque, so already premultiplied
  const int W = target_->width(), H = target_->height();
  uchar* bits = target_->bits();
  const qsizetype bpl = target_->bytesPerLine();
  for (const QLineF& l : lines_) {
    // A flat-capped line is the rectangle of its width along it. As the
    // painter fills it unsmoothed: corners cut to 1/64 pixel toward zero, and
    // a pixel belongs to it when its centre lies inside or on the right or
    // bottom edge.
    const double dx = l.x2() - l.x1(), dy = l.y2() - l.y1();
    const double len = std::hypot(dx, dy);
    if (!(len > 0)) continue;  // no direction, no rectangle
    const double nx = -dy / len * half, ny = dx / len * half;
    const auto fixed = [](double v) { return std::trunc(v * 64) / 64; };
    const double px[4] = {fixed(l.x1() + nx), fixed(l.x2() + nx), fixed(l.x2() - nx), fixed(l.x1() - nx)};
    const double py[4] = {fixed(l.y1() + ny), fixed(l.y2() + ny), fixed(l.y2() - ny), fixed(l.y1() - ny)};
    const double top = std::min({py[0], py[1], py[2], py[3]}), bottom = std::max({py[0], py[1], py[2], py[3]});
    const int y0 = std::max(0, static_cast<int>(std::floor(top - 0.5)) + 1);
    const int y1 = std::min(H, static_cast<int>(std::floor(bottom - 0.5)) + 1);
    for (int y = y0; y < y1; ++y) {
      const double yc = y + 0.5;
      double left = HUGE_VAL, right = -HUGE_VAL;
      for (int e = 0; e < 4; ++e) {
        const int f = (e + 1) & 3;
        const double ya = py[e], yb = py[f];
        if ((ya < yc && yc <= yb) || (yb < yc && yc <= ya)) {
          const double x = px[e] + (yc - ya) * (px[f] - px[e]) / (yb - ya);
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
      if (!(left < right)) continue;
      const int xa = std::max(0, static_cast<int>(std::floor(left - 0.5)) + 1);
      const int xb = std::min(W, static_cast<int>(std::floor(right - 0.5)) + 1);
      if (xa >= xb) continue;
      QRgb* row = reinterpret_cast<QRgb*>(bits + y * bpl);
      std::fill(row + xa, row + xb, colour);
    }
  }
  return true;
}

void PainterSink::Fill(Color c) {
  Flush();
  const QPainter::CompositionMode mode = p_.compositionMode();
  p_.setCompositionMode(QPainter::CompositionMode_Source);
  p_.fillRect(QRect(0, 0, p_.device()->width(), p_.device()->height()), ToQColor(c));
  p_.setCompositionMode(mode);
  uniform_ = true;
  uniformColour_ = c;
}

void PainterSink::Rect(double cx, double cy, double w, double h, Color border, double borderWidth,
                       double borderOpacity, Color fill, double fillOpacity) {
  Flush();
  p_.setPen(MakePen(border, borderWidth, borderOpacity));
  // An opaque fill of the colour the whole picture has just been filled with
  // changes no pixel: the frame's white box on the white page is most of a
  // page, and costs as much again as the page.
  const QColor brush = ToQColor(fill, fillOpacity);
  const bool unchanged = uniform_ && brush.alpha() == 255 && fill.r == uniformColour_.r &&
                         fill.g == uniformColour_.g && fill.b == uniformColour_.b;
  uniform_ = false;
  if (unchanged)
    p_.setBrush(Qt::NoBrush);
  else
    p_.setBrush(brush);
  p_.drawRect(QRectF(cx - w / 2, cy - h / 2, w, h));
}

void PainterSink::Line(double x1, double y1, double x2, double y2, Color c, double width, double opacity) {
  if (!(width > 0)) return;
  uniform_ = false;
  FlushMarkers();
  const QColor colour = ToQColor(c, opacity);
  if (!lines_.empty() && (linePen_.color() != colour || linePen_.widthF() != width)) FlushLines();
  if (lines_.empty()) linePen_ = MakePen(c, width, opacity);
  lines_.emplace_back(x1, y1, x2, y2);
}

void PainterSink::Oval(double cx, double cy, double w, double h, Color fill, double fillOpacity, Color border,
                       double borderOpacity, double borderWidth) {
  uniform_ = false;
  FlushLines();
  if (w == h && Stamp(cx, cy, w, fill, fillOpacity, border, borderOpacity, borderWidth)) return;
  FlushMarkers();
  p_.setPen(MakePen(border, borderWidth, borderOpacity));
  p_.setBrush(ToQColor(fill, fillOpacity));
  p_.drawEllipse(QPointF(cx, cy), w / 2, h / 2);
}

namespace {
// Source-over of an opaque colour with coverage alpha a (0..256) onto a
// premultiplied pixel, channel by channel (c * a + d * (256 - a)) >> 8: two
// channels at a time, 16 bits apart, which never carry into each other
// because a + (256 - a) = 256.
inline QRgb SourceOver(QRgb dst, QRgb colour, int a) {
  const quint32 ua = static_cast<quint32>(a), ia = 256 - ua;
  const quint32 rb = (((colour & 0xff00ff) * ua + (dst & 0xff00ff) * ia) >> 8) & 0xff00ff;
  const quint32 ag = (((colour >> 8) & 0xff00ff) * ua + ((dst >> 8) & 0xff00ff) * ia) & 0xff00ff00;
  return ag | rb;
}

// Marker centres are placed to a quarter pixel.
constexpr int kSubpixelBits = 2;
constexpr int kSubpixels = 1 << kSubpixelBits;

inline double Coverage(double radius, double distance) {
  const double c = radius - distance + 0.5;
  return c <= 0 ? 0 : c >= 1 ? 1 : c;
}

int Alpha256(double opacityPercent) {
  double a = opacityPercent;
  if (!(a >= 0)) a = 0;
  if (a > 100) a = 100;
  return static_cast<int>(std::lround(a * 2.56));
}
}  // namespace

size_t PainterSink::MaskKeyHash::operator()(const MaskKey& k) const {
  const size_t a = std::hash<double>()(k.d), b = std::hash<double>()(k.bw);
  return a ^ (b * 0x9e3779b97f4a7c15ULL) ^ ((static_cast<size_t>(k.qx) << 20 | static_cast<size_t>(k.qy)) << 7);
}

const PainterSink::MarkerMask& PainterSink::Mask(double d, double bw, int qx, int qy) {
  const MaskKey key{d, bw, qx, qy};
  auto it = masks_.find(key);
  if (it != masks_.end()) return it->second;
  // As the painter draws it: the brush fills the circle, the pen is centred on its edge.
  const double rFill = d / 2, rOut = d / 2 + bw / 2, rIn = std::max(0.0, d / 2 - bw / 2);
  const double reach = std::max(rFill, rOut) + 1;
  const double fx = qx / double(kSubpixels), fy = qy / double(kSubpixels);  // the centre within its pixel
  MarkerMask m;
  m.left = static_cast<int>(std::floor(fx - reach));
  m.top = static_cast<int>(std::floor(fy - reach));
  m.width = static_cast<int>(std::ceil(fx + reach)) - m.left + 1;
  m.height = static_cast<int>(std::ceil(fy + reach)) - m.top + 1;
  const size_t cells = static_cast<size_t>(m.width) * static_cast<size_t>(m.height);
  m.fill.assign(cells, 0);
  m.border.assign(cells, 0);
  m.spanBegin.assign(static_cast<size_t>(m.height), 0);
  m.spanEnd.assign(static_cast<size_t>(m.height), 0);
  m.solidBegin.assign(static_cast<size_t>(m.height), 0);
  m.solidEnd.assign(static_cast<size_t>(m.height), 0);
  const auto fixed = [](double c) { return static_cast<std::uint16_t>(std::lround(c * 256)); };
  for (int j = 0; j < m.height; ++j) {
    const double dy = m.top + j + 0.5 - fy;
    int first = m.width, last = -1, solidFirst = m.width, solidLast = -1;
    for (int i = 0; i < m.width; ++i) {
      const double dx = m.left + i + 0.5 - fx;
      const double r = std::sqrt(dx * dx + dy * dy);
      const size_t k = static_cast<size_t>(j) * m.width + i;
      m.fill[k] = fixed(Coverage(rFill, r));
      if (bw > 0) m.border[k] = fixed(Coverage(rOut, r) - (rIn > 0 ? Coverage(rIn, r) : 0));
      if (m.fill[k] || m.border[k]) {
        first = std::min(first, i);
        last = i;
      }
      if (m.fill[k] == 256 && m.border[k] == 0) {
        solidFirst = std::min(solidFirst, i);
        solidLast = i;
      }
    }
    const size_t row = static_cast<size_t>(j);
    m.spanBegin[row] = static_cast<std::int16_t>(last < 0 ? 0 : first);
    m.spanEnd[row] = static_cast<std::int16_t>(last + 1);
    // A circle's rows are convex: the solid run is one piece, or empty at the span's end.
    m.solidBegin[row] = static_cast<std::int16_t>(solidLast < 0 ? m.spanEnd[row] : solidFirst);
    m.solidEnd[row] = static_cast<std::int16_t>(solidLast < 0 ? m.spanEnd[row] : solidLast + 1);
  }
  // A plot of markers in a hundred sizes must not hold on to memory without end.
  if (masks_.size() >= 512) {
    FlushMarkers();  // they point into the masks
    masks_.clear();
  }
  return masks_.emplace(key, std::move(m)).first->second;
}

bool PainterSink::Stamp(double cx, double cy, double d, Color fill, double fillOpacity, Color border,
                        double borderOpacity, double borderWidth) {
  if (!target_ || target_->format() != QImage::Format_ARGB32_Premultiplied) return false;
  if (!p_.worldTransform().isIdentity() || p_.hasClipping()) return false;
  if (!std::isfinite(cx) || !std::isfinite(cy) || !(d >= 0) || d > 256) return false;
  const double bw = borderWidth > 0 ? borderWidth : 0;
  if (!(bw <= 256)) return false;
  const int W = target_->width(), H = target_->height();
  // Wholly off the picture: nothing to draw (and no coordinate too large for an int).
  const double reach = std::max(d / 2, d / 2 + bw / 2) + 2;
  if (cx < -reach || cy < -reach || cx > W + reach || cy > H + reach) return true;
  const int fa = Alpha256(fillOpacity), ba = bw > 0 ? Alpha256(borderOpacity) : 0;
  if (fa <= 0 && ba <= 0) return true;
  // The centre is placed to a quarter pixel: at picture resolution nobody sees
  // the difference, and it lets every marker of one size share 16 masks.
  const int qcx = static_cast<int>(std::lround(cx * kSubpixels));
  const int qcy = static_cast<int>(std::lround(cy * kSubpixels));
  const int ix = qcx >> kSubpixelBits, iy = qcy >> kSubpixelBits;  // floor for negatives too
  const MarkerMask& m = Mask(d, bw, qcx & (kSubpixels - 1), qcy & (kSubpixels - 1));
  markers_.push_back(PendingMarker{&m, ix + m.left, iy + m.top, fill, border, fa, ba});
  return true;
}

void PainterSink::DrawMarkerRows(const PendingMarker& pm, int yBegin, int yEnd) {
  const MarkerMask& m = *pm.mask;
  const int W = target_->width();
  const int j0 = std::max(0, yBegin - pm.y0), j1 = std::min(m.height, yEnd - pm.y0);
  const int fa = pm.fillAlpha, ba = pm.borderAlpha;
  const QRgb fill = qRgba(pm.fill.r, pm.fill.g, pm.fill.b, 255);
  const QRgb border = qRgba(pm.border.r, pm.border.g, pm.border.b, 255);
  uchar* bits = target_->bits();
  const qsizetype bpl = target_->bytesPerLine();
  const int iMin = -pm.x0, iMax = W - pm.x0;  // the picture's columns in mask cells
  for (int j = j0; j < j1; ++j) {
    const size_t r = static_cast<size_t>(j);
    const int spanBegin = std::max<int>(m.spanBegin[r], iMin), spanEnd = std::min<int>(m.spanEnd[r], iMax);
    if (spanBegin >= spanEnd) continue;
    const int solidBegin = std::clamp<int>(m.solidBegin[r], spanBegin, spanEnd);
    const int solidEnd = std::clamp<int>(m.solidEnd[r], solidBegin, spanEnd);
    QRgb* row = reinterpret_cast<QRgb*>(bits + (pm.y0 + j) * bpl) + (pm.x0 + spanBegin);
    const std::uint16_t* cf = m.fill.data() + r * static_cast<size_t>(m.width) + spanBegin;
    const std::uint16_t* cb = m.border.data() + r * static_cast<size_t>(m.width) + spanBegin;
    const auto rim = [&](int from, int to) {
      for (int i = from; i < to; ++i) {
        QRgb& px = row[i];
        if (ba >= 256 && cb[i] == 256) {  // the outline hides all beneath it
          px = border;
          continue;
        }
        if (fa > 0 && cf[i]) px = SourceOver(px, fill, (fa * cf[i]) >> 8);
        if (ba > 0 && cb[i]) px = SourceOver(px, border, (ba * cb[i]) >> 8);
      }
    };
    rim(0, solidBegin - spanBegin);
    if (fa >= 256)
      std::fill(row + (solidBegin - spanBegin), row + (solidEnd - spanBegin), fill);
    else if (fa > 0)
      for (int i = solidBegin - spanBegin; i < solidEnd - spanBegin; ++i) row[i] = SourceOver(row[i], fill, fa);
    rim(solidEnd - spanBegin, spanEnd - spanBegin);
  }
}

void PainterSink::FlushMarkers() {
  if (markers_.empty()) return;
  const int H = target_->height();
  // Scattered markers touch a new stretch of a large picture on every row.
  // Drawn band by band, in their order within each band, every pixel sees the
  // same sequence of markers while the band stays in the cache.
  constexpr int kBand = 32;
  const int bands = (H + kBand - 1) / kBand;
  if (markers_.size() < 256 || bands <= 1) {
    for (const PendingMarker& pm : markers_) DrawMarkerRows(pm, 0, H);
    markers_.clear();
    return;
  }
  const auto bandRange = [&](const PendingMarker& pm, int& b0, int& b1) {
    const int y0 = std::max(0, pm.y0), y1 = std::min(H, pm.y0 + pm.mask->height);
    b0 = y0 / kBand;
    b1 = y1 > y0 ? (y1 - 1) / kBand + 1 : b0;
  };
  bandStart_.assign(static_cast<size_t>(bands) + 1, 0);
  for (const PendingMarker& pm : markers_) {
    int b0 = 0, b1 = 0;
    bandRange(pm, b0, b1);
    for (int b = b0; b < b1; ++b) ++bandStart_[static_cast<size_t>(b) + 1];
  }
  for (int b = 0; b < bands; ++b) bandStart_[static_cast<size_t>(b) + 1] += bandStart_[static_cast<size_t>(b)];
  bandList_.resize(static_cast<size_t>(bandStart_.back()));
  std::vector<int> next(bandStart_.begin(), bandStart_.end() - 1);
  for (size_t k = 0; k < markers_.size(); ++k) {
    int b0 = 0, b1 = 0;
    bandRange(markers_[k], b0, b1);
    for (int b = b0; b < b1; ++b) bandList_[static_cast<size_t>(next[static_cast<size_t>(b)]++)] = static_cast<int>(k);
  }
  for (int b = 0; b < bands; ++b) {
    const int yBegin = b * kBand, yEnd = std::min(H, yBegin + kBand);
    for (int i = bandStart_[static_cast<size_t>(b)]; i < bandStart_[static_cast<size_t>(b) + 1]; ++i)
      DrawMarkerRows(markers_[static_cast<size_t>(bandList_[static_cast<size_t>(i)])], yBegin, yEnd);
  }
  markers_.clear();
}

void PainterSink::Triangle(double x1, double y1, double x2, double y2, double x3, double y3, Color fill,
                           Color border) {
  Flush();
  uniform_ = false;
  p_.setPen(MakePen(border, 1, 100));
  p_.setBrush(ToQColor(fill));
  const QPointF pts[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
  p_.drawPolygon(pts, 3);
}

void PainterSink::Text(double x, double y, const std::string& text, const std::string& font, double sizePx,
                       bool bold, Color c, double rotation, TextHAlign h, TextVAlign v) {
  Flush();
  uniform_ = false;
  if (text.empty() || !(sizePx > 0)) return;
  const QString s = QString::fromStdString(text);
  const QFont f = MakeFont(font, sizePx, bold);
  const QFontMetricsF fm(f, p_.device());
  const double w = fm.horizontalAdvance(s);
  const double dx = h == TextHAlign::Left ? 0 : h == TextHAlign::Center ? -w / 2 : -w;
  const double baseline = v == TextVAlign::Top      ? fm.ascent()
                          : v == TextVAlign::Center ? (fm.ascent() - fm.descent()) / 2
                                                    : -fm.descent();
  p_.save();
  p_.setFont(f);
  p_.setPen(ToQColor(c));
  p_.translate(x, y);
  if (rotation != 0) p_.rotate(rotation * 180 / kPi);
  p_.drawText(QPointF(dx, baseline), s);
  p_.restore();
  if (drawnTexts) {
    QTransform t;
    t.translate(x, y);
    if (rotation != 0) t.rotate(rotation * 180 / kPi);
    const QRectF box(dx, baseline - fm.ascent(), w, fm.ascent() + fm.descent());
    drawnTexts->push_back({s, t.mapRect(box), static_cast<double>(f.pixelSize())});
  }
}

void PainterSink::Image(double sx, double sy, double sw, double sh, double dx, double dy, double dw, double dh) {
  Flush();
  uniform_ = false;
  if (!background_ || background_->isNull()) return;
  p_.drawImage(QRectF(dx, dy, dw, dh), *background_, QRectF(sx, sy, sw, sh));
}
