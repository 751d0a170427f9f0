#include "preferences/white_reference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

#include "collection/collection_file.h"
#include "colour/resample.h"

namespace WhiteReference {

bool UsableSampling(const Specimen& s) {
  const std::int64_t start = s.DataStart, end = s.DataEnd, inc = s.DataInc, n = s.NumData;
  if (!(380 <= start && start <= end && end <= 780)) return false;
  // Every step the resampling serves, and 1 nm, which needs none.
  if (inc != 1 && !ColorModule::ResamplerFor(inc)) return false;
  if ((end - start) % inc != 0) return false;
  if (n != (end - start) / inc + 1 || n > 401) return false;
  return inc == 1 || n >= 6;
}

bool FiniteValues(const Specimen& s) {
  const std::int64_t n = std::clamp<std::int64_t>(s.NumData, 0, s.DataOriginal.Count());
  for (std::int64_t i = 0; i < n; ++i)
    if (!std::isfinite(s.DataOriginal(i))) return false;
  if (s.Data1nmAvailable)
    for (std::int64_t i = 0; i < s.Data1nm.Count(); ++i)
      if (!std::isfinite(s.Data1nm(i))) return false;
  return true;
}

Result Read(const char* data, std::size_t size) {
  Result r;
  if (size < 6) {
    r.problem = "the file ends inside its header";
    return r;
  }
  const auto version = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned char>(data[0])) |
                                                 static_cast<std::uint16_t>(static_cast<unsigned char>(data[1])) << 8);
  if (version != 1 && version != 2 && version != 3 && version != 31 && version != 32) {
    r.outcome = Outcome::NotReflective;
    return r;
  }
  // Only the first record counts, whatever the header's count says: the count
  // is read as one, so neither a count of 0 nor damage behind the first record
  // keeps the reference from being read.
  std::string bytes(data, size);
  bytes[2] = 1;
  bytes[3] = bytes[4] = bytes[5] = 0;
  const CollectionFile::ReadResult file = CollectionFile::Decode(bytes.data(), bytes.size());
  if (file.specimens.empty()) {
    r.problem = file.problem.empty() ? "the file holds no specimen" : file.problem;
    return r;
  }
  std::shared_ptr<Specimen> s = file.specimens.front();
  if (s->Type != 3) {
    r.outcome = Outcome::NotReflective;
    return r;
  }
  if (!UsableSampling(*s)) {
    r.outcome = Outcome::UnusableData;
    return r;
  }
  try {
    s->Init1nmData();
  } catch (const std::exception&) {
    s->Data1nmAvailable = false;
  }
  if (!s->Data1nmAvailable || !FiniteValues(*s)) {
    r.outcome = Outcome::UnusableData;
    return r;
  }
  r.outcome = Outcome::Accepted;
  r.specimen = std::move(s);
  return r;
}

}  // namespace WhiteReference
