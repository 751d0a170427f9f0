// The collection window's colour values, differences and averages panels
// and its spectrum graph. The rules and the drawing live in
// colour_values_panel.* and spectrum_graph.*; this file gathers what they
// read from the window and shows what they make.
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>

#include "app/color_patch.h"
#include "app/pictures.h"
#include "collection/color_values_canvas.h"
#include "collection/colour_values_panel.h"
#include "collection/spectrum_graph.h"
#include "collection/win_collection.h"
#include "graph/graph2d.h"
#include "graph/graph_painter.h"
#include "platform/errors.h"

namespace {

// Holds the window's selection flag for the reading of a selection and
// clears it however the reading ends, so the metadata fields never stay
// deaf after a failure.
class SelectionScope {
 public:
  explicit SelectionScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~SelectionScope() { flag_ = false; }
  SelectionScope(const SelectionScope&) = delete;
  SelectionScope& operator=(const SelectionScope&) = delete;

 private:
  bool& flag_;
};

Color ToColor(const QColor& c) {
  return Color{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
               static_cast<std::uint8_t>(c.blue())};
}

}  // namespace

void WinCollection::CopyDisplayItemsIntoList(std::int64_t type, std::string (&list)[16], std::int64_t& count) const {
  ColourPanels::KeyList keys;
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = list[i];
  ColourPanels::CopyDisplayItemsIntoList(type, keys, count);
  for (std::size_t i = 0; i < keys.size(); ++i) list[i] = keys[i];
}

void WinCollection::DrawPanel(const std::function<void(ShapeSink&)>& draw) {
  if (PicColor.isNull()) throw NilObjectException("the colour values picture has not been made");
  {
    QPainter painter(&PicColor);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PainterSink sink(painter, nullptr, &PicColor);
    draw(sink);
    sink.Flush();
  }
  if (PanelShapeRecorder) draw(*PanelShapeRecorder);
  if (CanColorimetry) CanColorimetry->update();
}

namespace {

ColourPanels::PanelSettings SettingsOf(const WinCollection& w) {
  ColourPanels::PanelSettings ps;
  ps.width = w.PicColor.width();
  ps.height = w.PicColor.height();
  // The panels sit on the content area, whose colour is the window's (204 grey);
  // the window object's own palette is the framework's default.
  const QWidget* area = w.centralWidget() ? w.centralWidget() : &w;
  ps.background = ToColor(area->palette().color(QPalette::Window));
  ps.obsIllum = w.ObsIllum;
  ps.relCalculate = w.RelCalculate;
  ps.rgbSpace = w.RGBspace;
  ps.lightUnits = w.LightUnits;
  ps.monitorUnits = w.MonitorUnits;
  ps.drawWithOriginalData = w.DrawWithOriginalData;
  ps.textWidth = [](const std::string& text, double sizePx, bool bold) {
    return QFontMetricsF(PainterSink::MakeFont(std::string(), sizePx, bold)).horizontalAdvance(QString::fromStdString(text));
  };
  return ps;
}

}  // namespace

void WinCollection::ShowColorValues(std::int64_t index) {
  if (gnspec < 1 || LstId.SelCount() >= 2) return;
  if (GrpDifferences) GrpDifferences->setVisible(false);
  const Specimen& s = ColourPanels::SpecimenAt(spec, index);
  const ColourPanels::PanelSettings ps = SettingsOf(*this);
  DrawPanel([&](ShapeSink& sink) { ColourPanels::DrawColorValues(sink, ps, s); });
}

void WinCollection::ShowTwoColors() {
  bool metFirst = false;
  for (std::int64_t row = 0; row < LstId.RowCount(); ++row) {
    if (!LstId.Selected(row)) continue;
    if (FldIdentifier1) FldIdentifier1->setVisible(false);
    const std::int64_t n = LstId.StoreIndex(row);
    if (!ColorPatch1) continue;
    if (!metFirst) {
      ColorPatch1->RefSpecimen = spec(n);
      ColorPatch1->NumColorsToShow = 1;
      metFirst = true;
    } else {
      ColorPatch1->TestSpecimen = spec(n);
      ColorPatch1->NumColorsToShow = 2;
    }
    ColorPatch1->repaint();
  }
}

void WinCollection::ShowDifferences() {
  ColourPanels::PairDifferences d;
  ColourPanels::DifferenceMeasures m;
  const Specimen* first = nullptr;
  {
    SelectionScope reading(Selection_In_Progress);
    const auto [i1, i2] = ColourPanels::SelectedPair(LstId);
    const Specimen& a = ColourPanels::SpecimenAt(spec, i1);
    const Specimen& b = ColourPanels::SpecimenAt(spec, i2);
    d = ColourPanels::ComputeDifferences(a, b);
    if (d.comparable) {
      ColourPanels::DifferenceWeights w;
      w.CMCl = CMCl;
      w.CMCc = CMCc;
      w.kL94 = kL94;
      w.kC94 = kC94;
      w.kH94 = kH94;
      w.kL2000 = kL2000;
      w.kC2000 = kC2000;
      w.kH2000 = kH2000;
      m = ColourPanels::ComputeMeasures(a, b, w);
    }
    first = &a;
  }
  const std::array<std::string, 5> texts = ColourPanels::MeasureTexts(m, d.comparable);
  if (GrpDifferences) GrpDifferences->setVisible(true);
  QLabel* labels[5] = {LbldEab, LbldE2000, LbldE94, LbldECMC, LblRMSE};
  for (int i = 0; i < 5; ++i)
    if (labels[i]) labels[i]->setText(QString::fromStdString(texts[static_cast<std::size_t>(i)]));
  const ColourPanels::PanelSettings ps = SettingsOf(*this);
  DrawPanel([&](ShapeSink& sink) { ColourPanels::DrawDifferences(sink, ps, *first, d); });
}

void WinCollection::ShowAverages() {
  ColourPanels::SelectionMeans sel;
  {
    SelectionScope reading(Selection_In_Progress);
    if (LstId.SelCount() > 0 && FldIdentifier1) FldIdentifier1->setVisible(false);
    sel = ColourPanels::AverageSelection(LstId, spec);
  }
  // With nothing selected there is nothing to average (its dispatcher never
  // asks for that).
  if (sel.lastIndex < 0) return;
  const Specimen& last = ColourPanels::SpecimenAt(spec, sel.lastIndex);
  if (GrpDifferences) GrpDifferences->setVisible(false);
  const ColourPanels::PanelSettings ps = SettingsOf(*this);
  DrawPanel([&](ShapeSink& sink) { ColourPanels::DrawAverages(sink, ps, last, sel.means); });
}

void WinCollection::ShowNothingSelected() {
  UpdateSpectrumGraph();
  UpdateChromaticityGraph();
  if (BtnAppendAverage) BtnAppendAverage->setVisible(false);
  if (GrpDifferences) GrpDifferences->setVisible(false);
  if (ColorPatch1) {
    ColorPatch1->NumColorsToShow = 0;
    ColorPatch1->RefSpecimen.reset();
    ColorPatch1->TestSpecimen.reset();
    ColorPatch1->update();
  }
  if (!PicColor.isNull()) {
    // As a new window shows it: the window's own background.
    PicColor.fill((content_ ? content_->palette() : palette()).color(QPalette::Window));
    if (CanColorimetry) CanColorimetry->update();
  }
}

namespace {

SpectrumGraphing::GraphSettings GraphSettingsOf(const WinCollection& w) {
  SpectrumGraphing::GraphSettings g;
  g.DrawWithOriginalData = w.DrawWithOriginalData;
  g.YAxisScaling = w.YAxisScaling;
  g.ScaleEmissiveLight = w.ScaleEmissiveLight;
  g.DrawWithSpectralBackground = w.DrawWithSpectralBackground;
  g.SpectrumLineWidth = w.SpectrumLineWidth;
  g.SpectrumBackgroundColor = w.SpectrumBackgroundColor;
  return g;
}

}  // namespace

void WinCollection::SetSpectrumGraphVAxis() {
  if (!SpectrumGraph) return;
  const SpectrumGraphing::AxisLimits limits =
      SpectrumGraphing::SetSpectrumGraphVAxis(*SpectrumGraph, YAxisScaling, SpectrumGraphing::AxisPrefs::FromApp());
  SpectrumVLimitMin = limits.min;
  SpectrumVLimitMax = limits.max;
}

double WinCollection::SetSpectrumGraphVAxisForSpecimen(const Specimen& s, bool mixed, double maxMeasured,
                                                       double max1nm, std::int64_t selectedCount) {
  if (!SpectrumGraph) return 1;
  SpectrumGraphing::SelectionSummary sel;
  sel.firstType = s.Type;
  sel.mixed = mixed;
  sel.maxMeasured = maxMeasured;
  sel.max1nm = max1nm;
  sel.count = selectedCount;
  return SpectrumGraphing::SetSpectrumGraphVAxisForSpecimen(*SpectrumGraph, s, sel, GraphSettingsOf(*this),
                                                            SpectrumGraphing::AxisPrefs::FromApp(),
                                                            {SpectrumVLimitMin, SpectrumVLimitMax});
}

void WinCollection::UpdateSpectrumGraph() {
  if (!SpectrumGraph) return;
  std::vector<const Specimen*> selected;
  for (std::int64_t row = 0; row < LstId.RowCount(); ++row)
    if (LstId.Selected(row)) selected.push_back(&ColourPanels::SpecimenAt(spec, LstId.StoreIndex(row)));
  const SpectrumGraphing::GraphSettings settings = GraphSettingsOf(*this);
  SpectrumGraphing::PlotSpectra(*SpectrumGraph, selected, settings, SpectrumGraphing::AxisPrefs::FromApp(),
                                {SpectrumVLimitMin, SpectrumVLimitMax});
  if (settings.DrawWithSpectralBackground && !selected.empty())
    SpectrumGraph->BackgroundImage = Pictures::spectrum_background();
  SpectrumGraph->RequestRepaint();
}
