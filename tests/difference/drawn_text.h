#pragma once
// Where a label draws its text, in its parent: the text's own width and
// height aligned in the label's contents as the label aligns it. And what a
// widget draws as text, recorded by a paint device instead of pixels.
#include <QFontInfo>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QStyle>
#include <QTreeWidget>
#include <QWidget>
#include <vector>

namespace DifferenceTest {

inline QRect DrawnText(const QLabel* l) {
  const QSize text(l->fontMetrics().horizontalAdvance(l->text()), l->fontMetrics().height());
  return QStyle::alignedRect(l->layoutDirection(), l->alignment(), text, l->contentsRect().translated(l->pos()));
}

// One text a widget drew: what it said and the pixel size of its font.
struct DrawnTextItem {
  QString text;
  int pixelSize;
};

// A paint device that draws nothing and keeps every text drawn on it.
class TextRecorder : public QPaintDevice {
 public:
  std::vector<DrawnTextItem> texts;
  QPaintEngine* paintEngine() const override { return &engine_; }

  // The texts `w` and its children draw.
  static std::vector<DrawnTextItem> Of(QWidget* w) {
    TextRecorder r;
    w->render(&r, QPoint(), QRegion(), QWidget::DrawChildren);
    return r.texts;
  }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
      case PdmHeight:
        return 4000;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 1;
    }
  }

 private:
  class Engine : public QPaintEngine {
   public:
    explicit Engine(TextRecorder* owner) : QPaintEngine(AllFeatures), owner_(owner) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    // Everything but text is drawn as nothing (the engine's own fallbacks
    // would call one another for ever).
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override {
      owner_->texts.push_back({item.text(), QFontInfo(item.font()).pixelSize()});
    }
    Type type() const override { return User; }

   private:
    TextRecorder* owner_;
  };
  mutable Engine engine_{this};
};

// The texts one cell of a list draws.
inline QStringList DrawnCell(QTreeWidget* list, QTreeWidgetItem* item, int column) {
  TextRecorder recorder;
  const QRect cell = list->visualItemRect(item).intersected(
      QRect(list->columnViewportPosition(column), 0, list->columnWidth(column), list->viewport()->height()));
  list->viewport()->render(&recorder, QPoint(), QRegion(cell));
  QStringList texts;
  for (const auto& t : recorder.texts) texts << t.text;
  return texts;
}

}  // namespace DifferenceTest
