#pragma once
// SpecModule: helpers shared by many windows and the instrument drivers:
// copying one specimen into another, the colour swatch of a specimen,
// statistics and running sums of repeated readings, a tick delay and small
// numeric and text helpers. RGBChart: the copy buffer of the monitor chart
// definition window.
//
// The colour core shows no windows: its messages go to a replaceable sink
// that the windowing layer connects to its message box.
#include <cstdint>
#include <functional>
#include <string>

#include "colour/picture.h"
#include "platform/checked_array.h"

class Specimen;

namespace SpecModule {

// ---- Messages -------------------------------------------------------------
// Receives the fixed texts that the helpers would show in a modal message
// box. An empty function restores the default, which writes to stderr.
void SetMessageSink(std::function<void(const std::string&)> sink);
void ShowMessage(const std::string& text);

// ---- Ticks ----------------------------------------------------------------
// Wait on the platform tick counter (platform/ticks.h, 60 ticks a second,
// replaceable by tests) until a reading is at least n ticks after the first;
// reads at least once and yields at least once, sleeping between readings,
// and processes no pending events.
void Wait(std::int64_t n);

// ---- Statistics -----------------------------------------------------------
// Mean, minimum, maximum and sample standard deviation (divisor 3) of four
// readings.
void CalculateStatistics4(double a, double b, double c, double d, double& mean, double& minimum, double& maximum,
                          double& deviation);

// Mean, minimum, maximum and population standard deviation (divisor n, 0 below
// two values) of values(0..n−1). n beyond the array: says so through the
// message sink and leaves the four results unchanged.
void CalculateStatistics(std::int64_t n, const DoubleArray& values, double& mean, double& minimum, double& maximum,
                         double& deviation);

// Per-wavelength running sums of the readings of one series and of their
// squares, indices 0 to 400, shared by every measurement window.
extern DoubleArray sumx;
extern DoubleArray sumx2;
// Starts a new series: both sums back to 0 at every index.
void ClearRunningSums();
// Counts one reading of value v at spectral index j.
void AddToRunningSums(std::int64_t j, double v);
// Sample standard deviation at index j of the n readings summed so far:
// √((sumx2 − sumx²/n)/(n − 1)), never NaN: 0 for fewer than two readings, and
// a radicand that rounding pushed below 0 (identical readings) counts as 0.
double RunningStdDev(std::int64_t j, std::int64_t n);

// ---- Small helpers --------------------------------------------------------
// 1-based character position (UTF-8 characters, not bytes) of the last "."
// in name, 0 when there is none.
std::int64_t FindFileExtension(const std::string& name);

// ln x / ln 10 (so Log10(1000) is 2.9999999999999996, as the graph scales
// have always computed it).
double Log10(double x);

// The two lowest hexadecimal digits of v, upper case, with a leading zero.
std::string Hex8(std::int64_t v);

// Truncation toward zero that is defined for every double: NaN gives 0,
// values beyond the int64 range saturate.
std::int64_t TruncToInt64(double x);

// ---- Specimens ------------------------------------------------------------
// "1 specimen", "0 specimens", "100000 specimens": a count of specimens as
// every list and every long piece of work says it.
std::string SpecimenCountCaption(std::int64_t count);

// Makes destination take over 84 of source's properties (metadata, sampling,
// the four original-sampling arrays up to NumData, all 401 grid values, the
// colour values, densities, white, observer and both display colours). The
// other 21 keep the destination's values; notably Data1nmAvailable, so the
// first colour computation of a fresh copy resamples. Arrays are copied
// element by element into the destination's own arrays. A failure (index
// beyond an array) stops the copy at once and passes to the caller.
void CopySpecimen(const Specimen& source, Specimen& destination);
// As above; a null destination, then a null source, throws NilObjectException
// before anything is written.
void CopySpecimen(const Specimen* source, Specimen* destination);

// The 20 × 11 swatch of the specimen's colour as the monitor shows it: X, Y,
// Z adapted from the specimen's white to App::MonWhite (CMCCAT2000, F 1, La
// 1000 and 1000), converted with App::MonXYZtoRGB and App::MonInvGamma on the
// plain power law, with a black one-pixel frame. observer is not read.
Picture MakeColorBox(const Specimen& specimen, std::int64_t observer);
// That swatch undrawn: its size and its two colours.
ColourBox ColorBoxOf(const Specimen& specimen);

}  // namespace SpecModule

namespace RGBChart {

// The patches last copied out of the monitor chart definition window.
extern CheckedArray<std::int64_t> RGBChartRed;
extern CheckedArray<std::int64_t> RGBChartGrn;
extern CheckedArray<std::int64_t> RGBChartBlu;
extern CheckedArray<std::string> RGBChartId;

// Sets the upper bound of the four arrays to n (−1 empties them), keeping the
// elements within it. A failure is reported through the message sink.
void ResizeRGBChart(std::int64_t n);

}  // namespace RGBChart
