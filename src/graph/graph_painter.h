#pragma once
// Draws the graph's vector shapes with a QPainter (the off-screen picture).
// Consecutive lines of one pen are drawn in one call, and consecutive stamped
// markers together, so both are held back until another shape or Flush();
// opacity is the alpha of pen and brush, and a width of 0 draws no outline.
#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "graph/graph_shapes.h"

class PainterSink : public ShapeSink {
 public:
  // background: the picture the Image shape takes its source from (may be
  // null). target: the picture the painter draws on, when it is one; small
  // markers are then stamped straight into its pixels (ten thousand circles
  // through the path stroker cost a quarter of a second).
  PainterSink(QPainter& painter, const QImage* background, QImage* target = nullptr);
  ~PainterSink() override;

  void Fill(Color c) override;
  void Rect(double cx, double cy, double w, double h, Color border, double borderWidth, double borderOpacity,
            Color fill, double fillOpacity) override;
  void Line(double x1, double y1, double x2, double y2, Color c, double width, double opacity) override;
  void Oval(double cx, double cy, double w, double h, Color fill, double fillOpacity, Color border,
            double borderOpacity, double borderWidth) override;
  void Triangle(double x1, double y1, double x2, double y2, double x3, double y3, Color fill, Color border) override;
  void Text(double x, double y, const std::string& text, const std::string& font, double sizePx, bool bold, Color c,
            double rotation, TextHAlign h, TextVAlign v) override;
  void Image(double sx, double sy, double sw, double sh, double dx, double dy, double dw, double dh) override;

  // Draws the lines and markers held back so far (called before any other
  // shape and at the end).
  void Flush();

  // A text as drawn: the box it takes on the target (its advance by its
  // ascent plus descent, turned with it) and its font's pixel size.
  struct DrawnText {
    QString text;
    QRectF box;
    double pixelSize = 0;
  };
  // When set, every text drawn is added here.
  std::vector<DrawnText>* drawnTexts = nullptr;

  static QColor ToQColor(Color c, double opacityPercent = 100);
  // "System" and the empty name are the application's default font.
  static QFont MakeFont(const std::string& family, double sizePx, bool bold);

 private:
  // The coverage of one round marker, made once for each size, outline width
  // and centre position within its pixel (in quarter pixels): thousands of
  // markers of a plot share a handful of shapes.
  struct MarkerMask {
    int left = 0, top = 0;  // first column and row, relative to the pixel holding the centre
    int width = 0, height = 0;
    // Per row the first and one-past-last column with any coverage, and the
    // run between them that the fill covers wholly and the outline not at all.
    std::vector<std::int16_t> spanBegin, spanEnd, solidBegin, solidEnd;
    // Coverage of the fill and of the outline, 0..256 each.
    std::vector<std::uint16_t> fill, border;
  };
  struct MaskKey {
    double d, bw;
    int qx, qy;
    bool operator==(const MaskKey& o) const { return d == o.d && bw == o.bw && qx == o.qx && qy == o.qy; }
  };
  struct MaskKeyHash {
    size_t operator()(const MaskKey& k) const;
  };

  // A stamped marker waiting to be drawn.
  struct PendingMarker {
    const MarkerMask* mask;
    int x0, y0;  // picture position of the mask's top-left cell
    Color fill, border;
    int fillAlpha, borderAlpha;  // 0..256
  };

  bool Stamp(double cx, double cy, double d, Color fill, double fillOpacity, Color border, double borderOpacity,
             double borderWidth);
  const MarkerMask& Mask(double d, double bw, int qx, int qy);
  void FlushLines();
  // Whether shapes may be written straight into the target's pixels.
  bool CanWritePixels() const;
  // Draws the held lines into the pixels when that gives what the painter
  // would draw; false leaves them to the painter.
  bool FillLines();
  void FlushMarkers();
  // Rows yBegin..yEnd-1 of the picture of one marker.
  void DrawMarkerRows(const PendingMarker& pm, int yBegin, int yEnd);

  QPainter& p_;
  QImage* target_;
  const QImage* background_;
  std::vector<QLineF> lines_;
  QPen linePen_;
  // The whole picture is still uniformColour_, as Fill left it.
  bool uniform_ = false;
  Color uniformColour_;
  std::unordered_map<MaskKey, MarkerMask, MaskKeyHash> masks_;
  std::vector<PendingMarker> markers_;
  std::vector<int> bandStart_, bandList_;
};
