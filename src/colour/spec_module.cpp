#include "colour/spec_module.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "app/app.h"
#include "colour/ciecam02.h"
#include "colour/rgb_spaces.h"
#include "colour/specimen.h"
#include "colour/spectral_measures.h"
#include "platform/ticks.h"

namespace SpecModule {

// ---- Messages -------------------------------------------------------------

namespace {
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
}  // namespace

void SetMessageSink(std::function<void(const std::string&)> sink) { Sink() = std::move(sink); }

void ShowMessage(const std::string& text) {
  if (Sink()) {
    Sink()(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

// ---- Ticks ----------------------------------------------------------------

void Wait(std::int64_t n) {
  const std::int64_t start = Platform::Ticks();
  // Every pass reads the counter and yields, at least once whatever n is (a
  // wait of 0 still reads and yields once); a pass that is not the last then
  // sleeps until the next tick, so a wait of seconds holds no core.
  while (Platform::Ticks() - start < n) Platform::PauseForTick();
  Platform::BackgroundYield();
}

// ---- Statistics -----------------------------------------------------------

void CalculateStatistics4(double a, double b, double c, double d, double& mean, double& minimum, double& maximum,
                          double& deviation) {
  const double s = ((a + b) + c) + d;
  const double q = ((a * a + b * b) + c * c) + d * d;
  const double m = s / 4.0;
  const double mn = std::min(std::min(std::min(a, b), c), d);
  const double mx = std::max(std::max(std::max(a, b), c), d);
  // q − s²/4 is a difference of nearly equal sums: for four identical
  // readings rounding can leave it a hair below zero, which must read as 0.
  const double var = (q - s * s / 4.0) / 3.0;
  const double dev = std::sqrt(var > 0.0 ? var : 0.0);
  mean = m;
  minimum = mn;
  maximum = mx;
  deviation = dev;
}

void CalculateStatistics(std::int64_t n, const DoubleArray& values, double& mean, double& minimum, double& maximum,
                         double& deviation) {
  try {
    double sum = 0.0;
    double mn = 9999999.9;
    double mx = -99999999.9;
    for (std::int64_t i = 0; i < n; ++i) {
      const double v = values(i);
      sum += v;
      mn = std::min(mn, v);
      mx = std::max(mx, v);
    }
    const double m = sum / static_cast<double>(n);
    const double dev = n >= 2 ? ColorModule::StandardDeviation(values, n) : 0.0;
    mean = m;
    minimum = mn;
    maximum = mx;
    deviation = dev;
  } catch (const OutOfBoundsException&) {
    ShowMessage("Out of bounds error in statistics calculations");
  }
}

DoubleArray sumx(401);
DoubleArray sumx2(401);

void ClearRunningSums() {
  for (std::int64_t j = 0; j <= 400; ++j) {
    sumx(j) = 0.0;
    sumx2(j) = 0.0;
  }
}

void AddToRunningSums(std::int64_t j, double v) {
  sumx(j) += v;
  sumx2(j) += v * v;
}

double RunningStdDev(std::int64_t j, std::int64_t n) {
  if (n < 2) return 0.0;
  const double s = sumx(j);
  const double nn = static_cast<double>(n);
  const double var = (sumx2(j) - s * s / nn) / (nn - 1.0);
  return std::sqrt(var > 0.0 ? var : 0.0);
}

// ---- Small helpers --------------------------------------------------------

std::int64_t FindFileExtension(const std::string& name) {
  std::int64_t position = 0;
  std::int64_t lastDot = 0;
  for (unsigned char ch : name) {
    if ((ch & 0xC0) == 0x80) continue;  // UTF-8 continuation byte: same character
    ++position;
    if (ch == '.') lastDot = position;
  }
  return lastDot;
}

double Log10(double x) { return std::log(x) / std::log(10.0); }

std::string Hex8(std::int64_t v) {
  static const char digits[] = "0123456789ABCDEF";
  const auto byte = static_cast<std::uint64_t>(v) & 0xFFu;
  return std::string{digits[byte >> 4], digits[byte & 0xF]};
}

std::int64_t TruncToInt64(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (x <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(x);
}

// ---- Specimens ------------------------------------------------------------

std::string SpecimenCountCaption(std::int64_t count) {
  return std::to_string(count) + (count == 1 ? " specimen" : " specimens");
}

void CopySpecimen(const Specimen* source, Specimen* destination) {
  if (!destination) throw NilObjectException("CopySpecimen: no destination specimen");
  if (!source) throw NilObjectException("CopySpecimen: no source specimen");
  CopySpecimen(*source, *destination);
}

void CopySpecimen(const Specimen& s, Specimen& d) {
  d.Id1 = s.Id1;
  d.Id2 = s.Id2;
  d.Id3 = s.Id3;
  d.Material = s.Material;
  d.Manufacturer = s.Manufacturer;
  d.Model = s.Model;
  d.SerialNumber = s.SerialNumber;
  d.ProductionDate = s.ProductionDate;
  d.Surface = s.Surface;
  d.Originator = s.Originator;
  d.Note = s.Note;
  d.Instrument = s.Instrument;
  d.InstrSerNum = s.InstrSerNum;
  d.Type = s.Type;
  d.Filter = s.Filter;
  d.Geometry = s.Geometry;
  d.Aperture = s.Aperture;
  d.Reference = s.Reference;
  d.InstrIlluminant = s.InstrIlluminant;
  d.Backing = s.Backing;
  d.NMeasurements = s.NMeasurements;
  d.AcquireDate = s.AcquireDate;
  d.AcquireNote = s.AcquireNote;
  d.DataStart = s.DataStart;
  d.DataEnd = s.DataEnd;
  d.DataInc = s.DataInc;
  d.NumData = s.NumData;

  const std::int64_t n = s.NumData;
  // The copy is a working specimen, even when it was made from (or over) a
  // kept one that holds only its own values.
  d.MakeWorking();
  for (std::int64_t i = 0; i < n; ++i) {
    d.DataOriginal(i) = s.DataOriginal(i);
    d.DataMax.Set(i, s.DataMax(i));
    d.DataMin.Set(i, s.DataMin(i));
    d.DataStdDev.Set(i, s.DataStdDev(i));
  }
  // The grid as a whole: one its collection let go stays so in the copy.
  d.Data1nm = s.Data1nm;

  d.Xt = s.Xt;
  d.Yt = s.Yt;
  d.Zt = s.Zt;
  d.xc = s.xc;
  d.yc = s.yc;
  d.SumSpectrum = s.SumSpectrum;
  d.Lstar = s.Lstar;
  d.astar = s.astar;
  d.bstar = s.bstar;
  d.Cstarab = s.Cstarab;
  d.hab = s.hab;
  d.ustar = s.ustar;
  d.vstar = s.vstar;
  d.Cstaruv = s.Cstaruv;
  d.huv = s.huv;
  d.suv = s.suv;
  d.JCAM02 = s.JCAM02;
  d.CCAM02 = s.CCAM02;
  d.HCAM02 = s.HCAM02;
  d.aCAM02 = s.aCAM02;
  d.bCAM02 = s.bCAM02;
  d.domwave = s.domwave;
  d.pe = s.pe;
  d.Photometric = s.Photometric;
  d.Radiometric = s.Radiometric;
  d.uprime = s.uprime;
  d.vprime = s.vprime;
  d.CCT = s.CCT;

  d.Vdens = s.Vdens;
  d.ISO1dens = s.ISO1dens;
  d.ISO2dens = s.ISO2dens;
  d.AdensR = s.AdensR;
  d.AdensG = s.AdensG;
  d.AdensB = s.AdensB;
  d.EdensR = s.EdensR;
  d.EdensG = s.EdensG;
  d.EdensB = s.EdensB;
  d.IdensR = s.IdensR;
  d.IdensG = s.IdensG;
  d.IdensB = s.IdensB;
  d.MdensR = s.MdensR;
  d.MdensG = s.MdensG;
  d.MdensB = s.MdensB;
  d.TdensR = s.TdensR;
  d.TdensG = s.TdensG;
  d.TdensB = s.TdensB;

  d.observer = s.observer;
  d.Xn = s.Xn;
  d.Yn = s.Yn;
  d.Zn = s.Zn;

  d.SpecColor = s.SpecColor;
  d.SpotColor = s.SpotColor;
}

Picture MakeColorBox(const Specimen& specimen, std::int64_t /*observer*/) { return ColorBoxOf(specimen).Drawn(); }

ColourBox ColorBoxOf(const Specimen& specimen) {
  // Complete adaptation (F 1, both luminances 1000) to the monitor white, then
  // the monitor space on the plain power law, as the colour patches do, so a
  // specimen looks the same in a list and in a patch.
  double X = 0.0, Y = 0.0, Z = 0.0;
  ColorModule::CATCMC2000(specimen.Xt, specimen.Yt, specimen.Zt, specimen.Xn, specimen.Yn, specimen.Zn,
                          App::MonWhite[0], App::MonWhite[1], App::MonWhite[2], 1.0, 1000.0, 1000.0, X, Y, Z);
  std::int64_t R = 0, G = 0, B = 0;
  ColorModule::XYZtoRGB(X, Y, Z, App::MonXYZtoRGB, App::MonInvGamma, 0, R, G, B);
  return ColourBox{20, 11,
                   Picture::Opaque(static_cast<std::uint8_t>(R), static_cast<std::uint8_t>(G), static_cast<std::uint8_t>(B)),
                   Picture::Opaque(0, 0, 0)};
}

}  // namespace SpecModule

namespace RGBChart {

CheckedArray<std::int64_t> RGBChartRed;
CheckedArray<std::int64_t> RGBChartGrn;
CheckedArray<std::int64_t> RGBChartBlu;
CheckedArray<std::string> RGBChartId;

void ResizeRGBChart(std::int64_t n) {
  try {
    RGBChartRed.ResizeTo(n);
    RGBChartGrn.ResizeTo(n);
    RGBChartBlu.ResizeTo(n);
    RGBChartId.ResizeTo(n);
  } catch (...) {
    SpecModule::ShowMessage("** Error ** Unable to allocate RGB chart storage.");
  }
}

}  // namespace RGBChart
