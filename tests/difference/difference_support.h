#pragma once
// Helpers of the difference tests.
#include <cstdint>
#include <string>

#include "colour/specimen.h"

namespace DifferenceTest {

// A spectrum of one type, 380..780 nm at 10 nm: `level` at 380 nm, rising by
// `step` a sample (flat with no step).
Specimen Flat(const std::string& id, std::int64_t type, double level, double step = 0.0);

// A reflective chart definition of six patches of 2 x 2 in three columns and
// two rows of a 6 x 4 chart.
inline constexpr char kSixPatchChart[] =
    "Quorvel 5 Chart\r\nCHART_TYPE\t\"Reflective\"\r\nCHART_UNITS\t\"CM\"\r\nCHART_WIDTH\t6\r\nCHART_HEIGHT\t4\r\n"
    "NUMBER_OF_SETS\t6\r\nBEGIN_DATA\r\n"
    "\"A1\"\t\"Matte\"\t0\t0\t2\t2\r\n\"A2\"\t\"Matte\"\t2\t0\t2\t2\r\n\"A3\"\t\"Matte\"\t4\t0\t2\t2\r\n"
    "\"B1\"\t\"Matte\"\t0\t2\t2\t2\r\n\"B2\"\t\"Matte\"\t2\t2\t2\t2\r\n\"B3\"\t\"Matte\"\t4\t2\t2\t2\r\n"
    "END_DATA\r\n";

}  // namespace DifferenceTest
