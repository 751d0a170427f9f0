// The white reference reader of the preferences window: any bytes as a
// collection file. An accepted reference must hold a usable sampling and its
// 1 nm data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "preferences/white_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const WhiteReference::Result r = WhiteReference::Read(reinterpret_cast<const char*>(data), size);
  if (r.outcome == WhiteReference::Outcome::Accepted) {
    if (!r.specimen || !r.specimen->Data1nmAvailable || r.specimen->Type != 3 ||
        !WhiteReference::UsableSampling(*r.specimen))
      std::abort();
  } else if (r.specimen) {
    std::abort();
  }
  return 0;
}
