#pragma once
// A small collection for the text exchange tests, built field by field so the
// expected texts follow from the format's rules alone: colour values are set
// by hand, never computed.
#include <cstdint>
#include <memory>
#include <string>

#include "../collection/colour_setup.h"
#include "collection/collection_store.h"

namespace TextExchangeTest {

using CollectionTest::InitColour;

// A specimen of the given type measured 400..700 nm by 10 nm (31 values).
inline std::shared_ptr<Specimen> MakeSpecimen(std::int64_t type, const std::string& id) {
  auto s = std::make_shared<Specimen>();
  s->Type = type;
  s->Id1 = id;
  s->Id2 = id + " b";
  s->Id3 = "";
  s->Originator = "Lab";
  s->AcquireDate = "2021-03-04 10:00:00";
  s->Manufacturer = "Maker";
  s->Material = "Paper";
  s->Instrument = "i1Pro";
  s->InstrSerNum = "IS9";
  s->Geometry = "45/0";
  s->InstrIlluminant = "D50";
  s->Aperture = "4 mm";
  s->Filter = "UV cut";
  s->Backing = "White";
  s->NMeasurements = 3;
  s->DataStart = 400;
  s->DataEnd = 700;
  s->DataInc = 10;
  s->NumData = 31;
  for (std::int64_t k = 0; k < 31; ++k) s->DataOriginal(k) = 0.05 + 0.025 * static_cast<double>(k);
  for (std::int64_t k = 0; k <= 400; ++k) s->Data1nm(k) = 0.001 * static_cast<double>(k);
  s->Xt = 41.2;
  s->Yt = 21.3;
  s->Zt = 1.93;
  s->xc = 0.64;
  s->yc = 0.33;
  s->Lstar = 53.24;
  s->astar = -3.25;
  s->bstar = 67.2;
  s->SpecColor = Color{128, 255, 32};
  s->RGBClipped = true;
  s->Vdens = 0.5;
  s->AdensR = 0.1;
  s->AdensG = -0.2;
  s->AdensB = 0.3;
  s->MdensR = 1.1;
  s->MdensG = 1.2;
  s->MdensB = 1.3;
  s->Photometric = 512.34;
  s->Radiometric = 2.5;
  s->CCT = type <= 1 ? 6504.4 : 0.0;
  return s;
}

// Appends a specimen to the store with its list row.
inline void Add(CollectionStore& w, std::shared_ptr<Specimen> s) {
  w.spec.Append(std::move(s));
  const std::int64_t k = w.spec.LastIndex();
  const std::int64_t r = w.LstId.AddRow("");
  w.LstId.SetCell(r, 1, w.spec(k)->Id1);
  w.LstId.SetCell(r, w.LstId.ColumnCount() - 1, std::to_string(k));
  w.gnspec = w.LstId.RowCount();
}

// Collection settings as a new window has them, fixed for the tests.
inline void Settle(CollectionStore& w) {
  w.observerindex = 0;
  w.illuminantindex = 4;
  w.RGBspace = "sRGB";
  w.DrawWithOriginalData = true;
  w.LightUnits = 0;
  w.RelCalculate = false;
}

// A version-5 file of `rows` rows with `points` points each from 400 nm by 10.
inline std::string V5File(int sets, int rows, int points, long declaredFields = -1) {
  std::string t = "Quorvel\t5.0\r\nNUMBER_OF_SETS\t" + std::to_string(sets) + "\r\n";
  t += "SPECTRUM_TYPE\t\"Reflective\"\r\n";
  t += "NUMBER_OF_FIELDS\t" + std::to_string(declaredFields >= 0 ? declaredFields : 3 + 2 * points) + "\r\n";
  t += "BEGIN_DATA_FORMAT\r\nSAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3";
  for (int p = 0; p < points; ++p) t += "\tSPECTRAL_NM\tSPECTRAL_VAL";
  t += "\r\nEND_DATA_FORMAT\r\nBEGIN_DATA\r\n";
  for (int r = 0; r < rows; ++r) {
    t += "\"S" + std::to_string(r) + "\"\t\"\"\t\"\"\t\r\n";
    for (int p = 0; p < points; ++p) t += std::to_string(400 + 10 * p) + "\t0.5\r\n";
  }
  return t + "END_DATA\r\n";
}

inline std::string V3File(int sets, int rows, int start, int end, int inc, int values) {
  std::string t = "Quorvel\t3.0\r\nNUMBER_OF_SETS\t" + std::to_string(sets) + "\r\n";
  t += "SPECTRUM_TYPE\t\"Transmissive\"\r\nNUMBER_OF_FIELDS\t" + std::to_string(6 + values) + "\r\n";
  t += "BEGIN_DATA_FORMAT\r\nSAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tSPECTRAL_START\tSPECTRAL_END\tSPECTRAL_INC";
  for (int v = 0; v < values; ++v) t += "\tSPECTRAL_VAL";
  t += "\r\nEND_DATA_FORMAT\r\nBEGIN_DATA\r\n";
  for (int r = 0; r < rows; ++r) {
    t += "\"S" + std::to_string(r) + "\"\t\"\"\t\"\"\t" + std::to_string(start) + "\t" + std::to_string(end) + "\t" +
         std::to_string(inc);
    for (int v = 0; v < values; ++v) t += "\t0,25";  // a decimal comma reads as well
    t += "\r\n";
  }
  return t + "END_DATA\r\n";
}

}  // namespace TextExchangeTest
