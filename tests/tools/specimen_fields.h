// SPDX-License-Identifier: MIT
#pragma once
// Every field of a specimen as one string of bytes, the doubles by their bits, so two
// specimens give the same text exactly when every field is the same value
// (a grid let go is read as the values it gives). The acquisition date is
// left out on request: two runs of the same calculation differ only there.
#include <cstdint>
#include <cstring>
#include <string>

#include "colour/specimen.h"

namespace SpecimenFields {

inline void Bits(std::string& out, double v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }

inline void Number(std::string& out, std::int64_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }

inline void Text(std::string& out, const std::string& v) {
  Number(out, static_cast<std::int64_t>(v.size()));
  out += v;
}

inline void Values(std::string& out, const DoubleArray& a) {
  Number(out, a.Count());
  if (a.Count() > 0) out.append(reinterpret_cast<const char*>(a.data()), static_cast<std::size_t>(a.Count()) * sizeof(double));
}

inline std::string All(const Specimen& s, bool withDate = true) {
  std::string o;
  for (double v : {s.CCT,      s.Cstarab, s.astar,    s.bstar,    s.Xt,       s.Yt,       s.Zt,      s.xc,
                   s.yc,       s.Lstar,   s.ustar,    s.vstar,    s.uprime,   s.vprime,   s.suv,     s.Cstaruv,
                   s.domwave,  s.hab,     s.huv,      s.pe,       s.AdensR,   s.AdensG,   s.AdensB,  s.EdensR,
                   s.EdensG,   s.EdensB,  s.IdensB,   s.IdensG,   s.IdensR,   s.MdensB,   s.MdensG,  s.MdensR,
                   s.TdensB,   s.TdensG,  s.TdensR,   s.Vdens,    s.ISO1dens, s.ISO2dens, s.CIECAM02La,
                   s.CIECAM02ccoef, s.CIECAM02Nc, s.CIECAM02F, s.JCAM02, s.CCAM02, s.HCAM02, s.MaxVal,
                   s.Photometric, s.Radiometric, s.SumSpectrum, s.aCAM02, s.bCAM02, s.NmMax, s.SNI, s.MinVal,
                   s.SDev,     s.CRI8,    s.CRI14,    s.CQS,      s.Xn,       s.Yn,       s.Zn,      s.MaxVal1nm,
                   s.NmMax1nm})
    Bits(o, v);
  for (const std::string* t : {&s.AcquireNote, &s.Backing, &s.Filter, &s.Geometry, &s.Id1, &s.Id2, &s.Id3,
                               &s.Instrument, &s.Manufacturer, &s.Material, &s.Note, &s.Originator, &s.Reference,
                               &s.SerialNumber, &s.Surface, &s.ProductionDate, &s.InstrIlluminant, &s.Model,
                               &s.Aperture, &s.InstrSerNum})
    Text(o, *t);
  if (withDate) Text(o, s.AcquireDate);
  for (std::int64_t v : {s.IlluminantIndex, s.NMeasurements, s.DataEnd, s.DataStart, s.DataInc, s.Type, s.NumData,
                         s.observer})
    Number(o, v);
  for (const Color& c : {s.SpecColor, s.SpotColor}) Number(o, (c.r << 16) | (c.g << 8) | c.b);
  for (bool b : {s.DrawWithSpecColor, s.Data1nmAvailable, s.RGBClipped, s.CustDefined}) o += b ? '1' : '0';
  Values(o, s.DataOriginal);
  DoubleArray scratch;
  Values(o, s.Data1nm.Values(scratch));
  for (const DoubleArray* a : {&s.DataMax, &s.DataMin, &s.DataStdDev, &s.Data1nmRel, &s.Data1nmRef}) Values(o, *a);
  return o;
}

// All but the acquisition date.
inline std::string AllButDate(const Specimen& s) { return All(s, false); }

}  // namespace SpecimenFields
