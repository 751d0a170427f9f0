#include "lighting/lighting_rules.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/number_format.h"
#include "platform/text.h"

namespace LightingRules {
namespace {

QString F(double v, const char16_t* mask) { return Platform::Format(v, QStringView(mask)); }


}  // namespace

bool DuvOutOfLimit(double duv) { return !(std::fabs(duv) <= 0.0054); }

namespace {

QString Utf8(const std::string& t) { return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())); }

QString WhyUnrated(const Lighting::LightingStore& s, std::int64_t k) {
  const std::shared_ptr<Specimen>& spec = s.cri_spec(k);
  return QStringLiteral("\u201c%1\u201d cannot be rated: %2.")
      .arg(spec ? Utf8(spec->Id1) : QString(), Utf8(s.UnratedReason(k)));
}

void MethodCaptions(std::int64_t method, CriDisplay& d) {
  d.method8 = method == 0 ? QStringLiteral("CRI Ra") : QStringLiteral("ISO 3664 CRI");
  d.method14 = method == 0 ? QStringLiteral("CRI-14") : QStringLiteral("ISO 3664 CRI-14");
}

}  // namespace

CriDisplay CriTexts(const Lighting::LightingStore& s, std::int64_t k) {
  CriDisplay d;
  d.rated = s.Rated(k);
  MethodCaptions(s.cri_method, d);
  if (s.cri_method == 0) {
    const double ref = s.cct_ref(k);
    d.cctRef = (ref < 5000.0 ? QStringLiteral("P") : QStringLiteral("D")) + F(ref, u"#####") + QStringLiteral(" K");
  } else {
    d.cctRef = QStringLiteral("D50");
  }
  d.cri8 = F(s.cri8(k), u"-###");
  d.cri14 = F(s.cri14(k), u"-###");
  d.cct = F(s.cct(k), u"#####") + QStringLiteral(" K");
  d.duvRed = DuvOutOfLimit(s.duv(k));
  d.duv = F(s.duv(k), u"-0.0###");
  const Lighting::CriValues& r = s.cri_r(k);
  const Lighting::CriValues& de = s.CRIdEab(k);
  for (int j = 0; j < Lighting::kCriSamples; ++j) {
    d.Ri[j] = F(r[j], u"-##0");
    d.dE[j] = F(de[j], u"##0.0");
  }
  d.ref = s.cri_rgb_ref(k);
  d.test = s.cri_rgb_test(k);
  if (!d.rated) {
    const QString none = QString::fromUtf16(kNoValue);
    d.cctRef = QStringLiteral("not rated");
    d.cri8 = d.cri14 = d.duv = none;
    d.duvRed = false;
    // A temperature found, however far out, is the reason shown beside it.
    if (!s.CctFound(k)) d.cct = none;
    d.Ri.fill(none);
    d.dE.fill(none);
    d.why = WhyUnrated(s, k);
  }
  return d;
}

QString UnratedMessage(const Lighting::LightingStore& s, const std::vector<std::int64_t>& sources) {
  QStringList lines;
  for (std::int64_t k : sources)
    if (!s.Rated(k)) lines << WhyUnrated(s, k);
  if (lines.isEmpty()) return {};
  return lines.join(u'\n') +
         QStringLiteral("\n\nThe colour rendering index and the colour quality scale rate light sources of 1000 K to "
                        "25000 K only.");
}

CqsDisplay CqsTexts(const Lighting::LightingStore& s, std::int64_t k) {
  CqsDisplay d;
  d.rated = s.Rated(k);
  if (!d.rated) {
    const QString none = QString::fromUtf16(kNoValue);
    d.qa = d.qg = none;
    d.Qi.fill(none);
    d.dE.fill(none);
    return d;
  }
  d.qa = F(s.Qa(k), u"###");
  d.qg = F(s.Qg(k), u"###");
  const Lighting::CqsValues& q = s.Q(k);
  const Lighting::CqsValues& de = s.CQSdEab(k);
  for (int j = 0; j < Lighting::kCqsSamples; ++j) {
    d.Qi[j] = F(q[j], u"##0");
    d.dE[j] = F(de[j], u"##0.0");
  }
  d.ref = s.cqs_rgb_ref(k);
  d.test = s.cqs_rgb_test(k);
  return d;
}

CriDisplay NoCriTexts(std::int64_t method) {
  CriDisplay d;
  d.rated = false;
  MethodCaptions(method, d);
  return d;
}

CqsDisplay NoCqsTexts() {
  CqsDisplay d;
  d.rated = false;
  return d;
}

bool TakesLightSource(std::int64_t type) { return type == 0 || type == 5; }
bool TakesTestSpecimen(std::int64_t type) { return type == 3; }

int CompareInconstancy(const QString& a, const QString& b) {
  // The cells are written in the system's number format; either decimal
  // character reads, so a decimal-comma system sorts 9,5 before 10,0 too.
  const double x = Platform::ReadNumber(a, Platform::NumberReading::DotOrComma);
  const double y = Platform::ReadNumber(b, Platform::NumberReading::DotOrComma);
  if (x < y) return -1;
  if (x > y) return 1;
  return 0;
}

std::vector<std::int64_t> SortOrder(const std::vector<QStringList>& rows, int column, bool ascending) {
  std::vector<std::int64_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  auto cell = [&](std::int64_t r) -> QString {
    const QStringList& row = rows[static_cast<std::size_t>(r)];
    return column >= 0 && column < row.size() ? row[column] : QString();
  };
  std::stable_sort(order.begin(), order.end(), [&](std::int64_t a, std::int64_t b) {
    const int c = column == 1 ? CompareInconstancy(cell(a), cell(b)) : Platform::CompareText(cell(a), cell(b));
    return ascending ? c < 0 : c > 0;
  });
  return order;
}

std::int64_t StoreIndexOf(const QString& text) {
  const QString t = text.trimmed();
  if (!Platform::IsNumeric(t, Platform::NumberReading::Period)) return -1;
  const double v = Platform::ReadNumber(t, Platform::NumberReading::Period);
  if (!(v >= 0.0)) return -1;
  return Platform::TruncToInt64(v);
}

std::vector<std::int64_t> UnsortOrder(const std::vector<QString>& storeIndexes) {
  std::vector<std::int64_t> order(storeIndexes.size());
  std::iota(order.begin(), order.end(), 0);
  // Compared as numbers: as text, "10" would come before "2" and the button
  // would not give back the order of addition beyond ten rows.
  std::stable_sort(order.begin(), order.end(), [&](std::int64_t a, std::int64_t b) {
    return StoreIndexOf(storeIndexes[static_cast<std::size_t>(a)]) <
           StoreIndexOf(storeIndexes[static_cast<std::size_t>(b)]);
  });
  return order;
}

QString InconstancyText(double index) { return std::isnan(index) ? QString::fromUtf16(kNoValue) : F(index, u"##0.0"); }

namespace {

G2DGroup Styled(G2DGroup g, const char* name, Color line, double size, Color fill) {
  g.Name = name;
  g.LineColor = line;
  g.LineWidth = 3;
  g.Connect = true;
  g.JoinEnds = true;
  g.Size = size;
  g.LegendMarkerSize = size;
  g.FillColor = fill;
  return g;
}

constexpr Color kBlack{0, 0, 0}, kRed{255, 0, 0}, kWhite{255, 255, 255};

}  // namespace

std::pair<G2DGroup, G2DGroup> GraphabGroups(const Lighting::LightingStore& s, std::int64_t k) {
  G2DGroup ref, test;
  // A source that cannot be rated has no gamut to draw.
  if (k >= 0 && s.Rated(k)) {
    G2DPoint pr, pt;
    pr.Size = 10;
    pt.Size = 15;
    for (int j = 0; j < Lighting::kCqsSamples; ++j) {
      const std::string n = std::to_string(j + 1);
      pr.X = s.asref(k)[j];
      pr.Y = s.bsref(k)[j];
      pr.FillColor = s.cqs_rgb_ref(k)[j];
      pr.Name = "Ref. VS" + n;
      ref.AddPoint(pr);
      pt.X = s.astest(k)[j];
      pt.Y = s.bstest(k)[j];
      pt.FillColor = s.cqs_rgb_test(k)[j];
      pt.Name = "Test VS" + n;
      test.AddPoint(pt);
    }
  }
  return {Styled(std::move(ref), "Reference", kBlack, 10, kWhite), Styled(std::move(test), "Test", kRed, 15, kWhite)};
}

std::pair<G2DGroup, G2DGroup> GraphTestGroups(const Lighting::LightingStore& s, std::int64_t i) {
  const std::shared_ptr<Specimen>& spec = s.test_spec(i);
  const std::string id = spec ? spec->Id1 : std::string();
  G2DPoint pr, pt;
  pr.Size = 10;
  pr.X = s.test_as_ref(i);
  pr.Y = s.test_bs_ref(i);
  pr.FillColor = s.test_rgb_ref(i);
  pr.Name = "Ref. " + id;
  pt.Size = 15;
  pt.X = s.test_as_test(i);
  pt.Y = s.test_bs_test(i);
  pt.FillColor = s.test_rgb_test(i);
  pt.Name = "Test " + id;
  G2DGroup ref, test;
  ref.AddPoint(pr);
  test.AddPoint(pt);
  return {Styled(std::move(ref), "Reference", kBlack, 10, s.test_rgb_ref(i)),
          Styled(std::move(test), "Test", kRed, 15, s.test_rgb_test(i))};
}

double PickTolerance(int screenWidth) { return screenWidth < 2000 ? 3.0 : 6.0; }

QRect BackdropRect(const QRect& graph) { return QRect(graph.x() - 8, graph.y() - 8, graph.width(), graph.height()); }

}  // namespace LightingRules
