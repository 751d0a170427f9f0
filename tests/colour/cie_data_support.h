#pragma once
// Reading the published CIE tables of the project's reference data
// (tests/data/cie) in tests.
#include <string>
#include <vector>

#include "platform/checked_array.h"

namespace cie_data {

// Full path of a table in the CIE reference data folder. A missing table is
// not skipped over: reading it gives an empty result, which its test reports.
std::string DataFile(const std::string& name);
// Full path of a file in the repository.
std::string SourceFile(const std::string& relative);
// The given columns (1 = first after the wavelength) of a CSV table at each
// whole nm from 380 to 780; "NaN" cells read as NaN. Empty when unreadable.
std::vector<std::vector<double>> Grid(const std::string& path, int ncols);
// One column on the 380..780 grid as a spectrum argument.
DoubleArray Spectrum(const std::string& path, int column);
// One column's values from 380 to 780 nm every `inc` nm, as a table of that
// step holds them; empty when the table is unreadable or misses one of them.
std::vector<double> EveryStep(const std::string& path, int column, int inc);

}  // namespace cie_data
