/*
 * Builds paths to reference files and parses comma-separated tables whose first cell is a
 * wavelength, keeping rows from 380 to 780 nm. Spectrum draws on Grid, while EveryStep parses for
 * itself to allow coarser steps. Both parsers drop the first line and return an empty result when
 * the count of accepted entries is wrong.
 */
#include "cie_data_support.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace cie_data {

std::string DataFile(const std::string& name) {
  return (std::filesystem::path(QUORVEL_DATA_DIR) / "cie" / name).string();
}

std::string SourceFile(const std::string& relative) {
  return (std::filesystem::path(QUORVEL_SOURCE_DIR) / relative).string();
}

std::vector<std::vector<double>> Grid(const std::string& path, int ncols) {
  std::ifstream in(path);
  if (!in) return {};
  // Prefilled with NaN, so a cell absent from a short row doesn't pass for a zero.
  std::vector<std::vector<double>> cols(ncols, std::vector<double>(401, std::numeric_limits<double>::quiet_NaN()));
  std::string line;
  std::getline(in, line);  // header
  int seen = 0;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string cell;
    if (!std::getline(ss, cell, ',')) continue;
    const long nm = std::strtol(cell.c_str(), nullptr, 10);
    // A first cell that isn't a number reads as 0 and is dropped here too.
    if (nm < 380 || nm > 780) continue;
    for (int k = 0; k < ncols && std::getline(ss, cell, ','); ++k) cols[k][nm - 380] = std::strtod(cell.c_str(), nullptr);
    ++seen;
  }
  if (seen != 401) return {};
  return cols;
}

DoubleArray Spectrum(const std::string& path, int column) {
  // Reading stops at the wanted column, which is therefore the last one, at index column - 1.
  const auto g = Grid(path, column);
  DoubleArray a(401);
  if (g.empty()) return DoubleArray();
  for (int i = 0; i < 401; ++i) a(i) = g[column - 1][i];
  return a;
}

std::vector<double> EveryStep(const std::string& path, int column, int inc) {
  std::ifstream in(path);
  if (!in || inc <= 0) return {};
  // With inc 5 this holds 81 values, and 390 nm lands at index 2.
  std::vector<double> values(400 / inc + 1, std::numeric_limits<double>::quiet_NaN());
  std::string line;
  std::getline(in, line);  // header
  std::size_t seen = 0;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string cell;
    if (!std::getline(ss, cell, ',')) continue;
    const long nm = std::strtol(cell.c_str(), nullptr, 10);
    if (nm < 380 || nm > 780 || (nm - 380) % inc != 0) continue;
    for (int k = 0; k < column && std::getline(ss, cell, ','); ++k)
      if (k == column - 1) {
        values[static_cast<std::size_t>((nm - 380) / inc)] = std::strtod(cell.c_str(), nullptr);
        // Counted only when the wanted cell exists, so a short row, unlike in Grid, empties the
        // result.
        ++seen;
      }
  }
  if (seen != values.size()) return {};
  return values;
}

}  // namespace cie_data
