// SPDX-License-Identifier: MIT
#include "colour/spectrum_grid.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <utility>

#include "colour/resample.h"

namespace {

// One lock for every grid made again from a const read: two threads reading
// one released grid must not both write its values. It is taken only on the
// way from released to held, which each grid goes once per release.
std::mutex& RemakeGuard() {
  static std::mutex guard;
  return guard;
}

bool SameBits(const DoubleArray& a, const DoubleArray& b) {
  return a.Count() == b.Count() &&
         (a.Count() == 0 || std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.Count()) * sizeof(double)) == 0);
}

}  // namespace

// A copy holds what the original holds: its values, or its samples while it
// is released (blocks shared as DoubleArray copies share them).
SpectrumGrid::SpectrumGrid(const SpectrumGrid& o)
    : samples_(o.samples_), start_(o.start_), end_(o.end_), step_(o.step_) {
  if (o.Released()) {
    released_.store(true, std::memory_order_relaxed);
  } else {
    values_ = o.values_;
  }
}

SpectrumGrid::SpectrumGrid(SpectrumGrid&& o) noexcept
    : values_(std::move(o.values_)),
      samples_(std::move(o.samples_)),
      start_(o.start_),
      end_(o.end_),
      step_(o.step_),
      released_(o.released_.load(std::memory_order_acquire)) {
  o.values_ = DoubleArray::SharedZeros(kValues);
  o.released_.store(false, std::memory_order_relaxed);
}

SpectrumGrid& SpectrumGrid::operator=(const SpectrumGrid& o) {
  if (this == &o) return *this;
  SpectrumGrid copy(o);
  return *this = std::move(copy);
}

SpectrumGrid& SpectrumGrid::operator=(SpectrumGrid&& o) noexcept {
  if (this == &o) return *this;
  values_ = std::move(o.values_);
  samples_ = std::move(o.samples_);
  start_ = o.start_;
  end_ = o.end_;
  step_ = o.step_;
  released_.store(o.released_.load(std::memory_order_acquire), std::memory_order_release);
  o.values_ = DoubleArray::SharedZeros(kValues);
  o.released_.store(false, std::memory_order_relaxed);
  return *this;
}

SpectrumGrid& SpectrumGrid::operator=(const DoubleArray& values) {
  Own() = values;
  return *this;
}

SpectrumGrid& SpectrumGrid::operator=(DoubleArray&& values) {
  Own() = std::move(values);
  return *this;
}

const DoubleArray& SpectrumGrid::Values(DoubleArray& scratch) const {
  if (!Released()) return values_;
  if (scratch.Count() != kValues || scratch.IsShared()) scratch = DoubleArray(kValues, 0.0);
  Make(scratch);
  return scratch;
}

void SpectrumGrid::Make(DoubleArray& grid) const {
  grid.Fill(0.0);
  ColorModule::ResampleOntoGrid(samples_, start_, end_, step_, samples_.Count(), grid);
}

void SpectrumGrid::Remake() const {
  const std::lock_guard<std::mutex> lock(RemakeGuard());
  if (!released_.load(std::memory_order_relaxed)) return;
  DoubleArray made(kValues, 0.0);
  Make(made);
  values_ = std::move(made);
  released_.store(false, std::memory_order_release);
}

void SpectrumGrid::Resample(const DoubleArray& samples, std::int64_t start, std::int64_t end, std::int64_t step,
                            std::int64_t count) {
  DoubleArray& grid = Own();  // forgets the samples of the last resampling
  ColorModule::ResampleOntoGrid(samples, start, end, step, count, grid);
  // Resampled again by Make, the copy reads from an array of its own, as the
  // same member of the resampler and with the same grid length.
  if (step == 1 || count < 1 || count > samples.Count() || &samples == &grid || grid.Count() != kValues) return;
  DoubleArray from(count);
  std::copy_n(samples.data(), count, from.WritableData());
  samples_ = std::move(from);
  start_ = start;
  end_ = end;
  step_ = step;
}

bool SpectrumGrid::Release(DoubleArray& samples, std::int64_t start, std::int64_t end, std::int64_t step,
                           std::int64_t count) {
  if (Released()) return true;
  // A grid reading a shared block costs nothing to keep; one of another
  // length was never made from samples.
  if (values_.IsShared() || values_.Count() != kValues) return false;
  if (count < 1 || count != samples.Count() || !ColorModule::GoesOntoGrid(step)) return false;
  const bool madeFromThese = samples_.Count() > 0 && start_ == start && end_ == end && step_ == step &&
                             SameBits(samples_, samples);
  if (!madeFromThese) {
    DoubleArray made(kValues, 0.0);
    try {
      ColorModule::ResampleOntoGrid(samples, start, end, step, count, made);
    } catch (const std::exception&) {
      return false;
    }
    if (!SameBits(made, values_)) return false;
  }
  samples_.ShareWith(samples);
  start_ = start;
  end_ = end;
  step_ = step;
  values_ = DoubleArray();
  released_.store(true, std::memory_order_release);
  return true;
}
