// SPDX-License-Identifier: MIT
#pragma once
// A specimen's spectrum on the 1 nm grid (380 to 780 nm, 401 values) that can
// let its values go while they can be made again, exactly, from the samples
// they were resampled from.
//
// A collection keeps one grid per specimen, and a grid resampled from a few
// dozen samples is ten times their size: 100,000 specimens measured at 10 nm
// hold 320 MB of grids that are read only now and then. Release keeps the
// samples instead (the specimen's own, shared) once it has checked, bit for
// bit, that resampling them gives the very values held. Any read of a released
// grid makes its values again and keeps them; a reader that walks many grids
// reads each through Values(scratch), which keeps nothing.
//
// Reads behave as those of a DoubleArray of the grid's values (a grid passes
// where a const DoubleArray& is asked for); writes give the grid its values
// first and then write them as a DoubleArray's writes do.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/checked_array.h"

class SpectrumGrid {
 public:
  static constexpr std::int64_t kValues = 401;

  // 401 zeros, held as the shared block of zeros.
  SpectrumGrid() : values_(DoubleArray::SharedZeros(kValues)) {}
  SpectrumGrid(const SpectrumGrid& o);
  SpectrumGrid(SpectrumGrid&& o) noexcept;
  SpectrumGrid& operator=(const SpectrumGrid& o);
  SpectrumGrid& operator=(SpectrumGrid&& o) noexcept;
  // Values of any count, as they are.
  SpectrumGrid& operator=(const DoubleArray& values);
  SpectrumGrid& operator=(DoubleArray&& values);

  // ---- Reading -------------------------------------------------------------
  // The values, made again (and kept) if the grid had let them go. Safe from
  // several threads at once, as reads are.
  const DoubleArray& Values() const {
    if (released_.load(std::memory_order_acquire)) [[unlikely]]
      Remake();
    return values_;
  }
  // The values without keeping them: the grid's own while it holds them,
  // else made into `scratch` (whose storage is reused from call to call).
  const DoubleArray& Values(DoubleArray& scratch) const;
  operator const DoubleArray&() const { return Values(); }

  const double& operator()(std::int64_t i) const { return Values()(i); }
  const double& operator[](std::int64_t i) const { return Values()[i]; }
  std::int64_t Count() const { return Released() ? kValues : values_.Count(); }
  std::int64_t LastIndex() const { return Count() - 1; }
  const double* data() const { return Values().data(); }
  const std::vector<double>& vec() const { return Values().vec(); }
  auto begin() const { return Values().begin(); }
  auto end() const { return Values().end(); }
  // Where the values a read through Values(scratch) starts from lie (the
  // grid's own, or the samples of a released one), and how many bytes they
  // take, to ask memory for them ahead of the read; never null.
  const void* Storage() const {
    const DoubleArray& from = Released() ? samples_ : values_;
    return from.Count() > 0 ? static_cast<const void*>(from.data()) : static_cast<const void*>(this);
  }
  std::size_t StorageBytes() const {
    return static_cast<std::size_t>((Released() ? samples_ : values_).Count()) * sizeof(double);
  }
  bool IsShared() const { return !Released() && values_.IsShared(); }
  bool SharesWith(const DoubleArray& o) const { return !Released() && values_.SharesWith(o); }
  bool operator==(const SpectrumGrid& o) const { return Values() == o.Values(); }
  bool operator==(const DoubleArray& o) const { return Values() == o; }

  // ---- Writing -------------------------------------------------------------
  DoubleArray::Access operator()(std::int64_t i) { return Own()(i); }
  DoubleArray::Access operator[](std::int64_t i) { return Own()[i]; }
  double* WritableData() { return Own().WritableData(); }
  std::vector<double>& WritableVec() { return Own().WritableVec(); }
  void Set(std::int64_t i, double x) { Own().Set(i, x); }
  void Fill(double x) { Own().Fill(x); }
  void ResizeTo(std::int64_t lastIndex) { Own().ResizeTo(lastIndex); }
  // Reads o's values without a copy, as DoubleArray::ShareWith does.
  void ShareWith(DoubleArray& o) { Own().ShareWith(o); }
  // The values as a DoubleArray to write, for routines that fill one.
  DoubleArray& Writable() { return Own(); }
  // Resamples `count` samples (from start nm by step nm) onto the grid, as
  // ColorModule::ResampleOntoGrid does into Writable(), with the same
  // preconditions and failures. While nothing writes the grid again, it
  // remembers a copy of the samples it made every one of its values from
  // (every step but 1, which leaves the grid beyond the samples as it was),
  // so that a Release of the same samples knows, from the samples alone,
  // that resampling them would give the values held. A pointer or reference
  // taken for writing before the call is not one to write the grid through
  // after it.
  void Resample(const DoubleArray& samples, std::int64_t start, std::int64_t end, std::int64_t step,
                std::int64_t count);

  // ---- Letting the values go -----------------------------------------------
  // Lets the values go when resampling `samples` (all `count` of them, from
  // start nm by step nm, as Specimen::Init1nmData resamples them) gives
  // exactly the values held: the grid then keeps `samples` instead, sharing
  // their block (they become shared storage too, copied on their next write).
  // A grid whose values came from anywhere else, or that reads a shared
  // block, keeps them. Returns whether the grid is released. Samples the
  // grid was last made from by Resample, bit for bit with the same sampling,
  // are known to give its values without resampling them again.
  bool Release(DoubleArray& samples, std::int64_t start, std::int64_t end, std::int64_t step, std::int64_t count);
  bool Released() const { return released_.load(std::memory_order_acquire); }

 private:
  // Gives the grid its values back for a writer, who owns the grid alone:
  // the samples it was made from are no longer its concern.
  DoubleArray& Own() {
    if (Released()) [[unlikely]]
      Remake();
    if (samples_.Count() != 0) [[unlikely]]
      samples_ = DoubleArray();
    return values_;
  }
  void Remake() const;
  // Resamples the kept samples into `grid` (401 places, all set).
  void Make(DoubleArray& grid) const;

  mutable DoubleArray values_;  // empty while released
  // What a released grid is made from; while the grid holds its values,
  // those Resample made them from (until the next write), or empty.
  DoubleArray samples_;
  std::int64_t start_ = 0, end_ = 0, step_ = 0;
  mutable std::atomic<bool> released_{false};
};
