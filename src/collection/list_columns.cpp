/*
 * Turns a column heading of the specimen list into an index, and a heading plus a specimen into
 * the text of the cell. One table of names feeds the heading list, its comma-separated form and
 * the index lookup, while the cell text comes from a separate chain of comparisons, so a new
 * column needs an entry in both. Headings match without regard to letter case, except that
 * lowercase x and y are kept apart from X and Y. An empty cell text means the value does not apply
 * to this specimen; no value at all means the heading or a code it depends on is not recognised.
 */
#include "collection/list_columns.h"

#include <QString>

#include "colour/specimen.h"
#include "platform/number_format.h"
#include "platform/text_compare.h"

namespace ListColumns {

namespace {

// A name's position is its choice index, so inserting or moving one shifts the index of those
// after it. X and Y (15 and 16) must stay ahead of x and y (18 and 19), because a lookup of "X"
// ignores case and stops at the first hit. The size has to equal the number of names: a surplus
// slot would be a null pointer, from which no std::string can be built.
const char* const kNames[64] = {
    "ID2",    "ID3",    "Material", "Manuf.", "Model",  "Prod. Date", "Ser. Num.", "Orig.",      "Creat. Date",
    "Surface", "Instr.", "Type",    "Geom.",  "Aper.",  "Filter",     "X",         "Y",          "Z",
    "x",      "y",      "\u2211",   "L*",     "a*",     "b*",         "C*(ab)",    "h(ab)",      "u*",
    "v*",     "C*(uv)", "h(uv)",    "s",      "CIECAM02 J", "CIECAM02 C", "CIECAM02 h", "CIECAM02 a", "CIECAM02 b",
    "nm",     "pe",     "u'",       "v'",     "R",      "G",          "B",         "SNI",        "Photo.",
    "CCT",    "V",      "ISO1",     "ISO2",   "A:R/C",  "A:G/M",      "A:B/Y",     "E:R/C",      "E:G/M",
    "E:B/Y",  "I:R/C",  "I:G/M",    "I:B/Y",  "M:R/C",  "M:G/M",      "M:B/Y",     "T:R/C",      "T:G/M",
    "T:B/Y"};

// Masks are UTF-16 literals, so no mask text is built per cell.
std::string Num(double v, QStringView mask) { return Platform::Format(v, mask).toStdString(); }

// Light and monitor specimens only relative to a reference; reflective and
// transmissive always; observers never.
std::string ByType(const Specimen& s, bool rel, double v, QStringView mask) {
  // With rel false, a monitor specimen (type 1) gives an empty cell, not a zero.
  if (s.Type == 0 || s.Type == 1) return rel ? Num(v, mask) : std::string();
  if (s.Type == 3 || s.Type == 4) return Num(v, mask);
  return {};
}

// refl and trans tell for which of the two specimen types the density is defined; other types get
// an empty text.
std::string Dens(const Specimen& s, bool refl, bool trans, double v) {
  return ((refl && s.Type == 3) || (trans && s.Type == 4)) ? Num(v, u"-#0.000") : std::string();
}

// Packs the colour as 0xRRGGBB and picks one byte by shift: 16 red, 8 green, 0 blue. For r=200,
// g=100, b=50 the packed value is 0xC86432, and shift 8 gives 0x64, shown as 100. A triangle after
// the number marks a colour whose RGB was clipped.
std::string Channel(const Specimen& s, int shift) {
  const std::uint32_t rgb = (std::uint32_t{s.SpecColor.r} << 16) | (std::uint32_t{s.SpecColor.g} << 8) | s.SpecColor.b;
  std::string t = Num(static_cast<double>((rgb >> shift) & 0xFFu), u"###");
  if (s.RGBClipped) t += "\u25B2";
  return t;
}

}  // namespace

const std::vector<std::string>& ColumnNames() {
  // Built once on the first call, so the returned reference stays valid for later callers.
  static const std::vector<std::string> names(std::begin(kNames), std::end(kNames));
  return names;
}

const std::string& ColumnNameList() {
  static const std::string list = [] {
    std::string s;
    // The separator is left out only while s is still empty, which gives "ID2,ID3,Material" and so
    // on. A heading must therefore contain no comma itself.
    for (const std::string& n : ColumnNames()) s += (s.empty() ? "" : ",") + n;
    return s;
  }();
  return list;
}

// Returns the position in ColumnNames(), or -1 for an unknown heading.
int ColumnChoiceIndex(const std::string& heading) {
  const auto& names = ColumnNames();
  const bool lowerXY = heading == "x" || heading == "y";
  for (std::size_t k = 0; k < names.size(); ++k) {
    // Lowercase x and y need an exact match, otherwise "x" would stop at "X" and return 15 instead
    // of 18.
    if (lowerXY ? heading == names[k] : Platform::SameTextAscii(heading, names[k])) return static_cast<int>(k);
  }
  return -1;
}

bool ShowsTexts(const std::string& heading) {
  const int item = ColumnChoiceIndex(heading);
  // The test for -1 comes first, so an unknown heading counts as not showing texts and never
  // reaches IsNumericChoice.
  return item >= 0 && !IsNumericChoice(item);
}

std::optional<std::string> CellText(const std::string& headingIn, const Specimen& s, bool rel, std::int64_t lightUnits) {
  // "x" and "y" stand for the chromaticity coordinates; "X" and "Y" for the
  // tristimulus values. Every other comparison ignores letter case.
  std::string heading = headingIn;
  // Renamed before any comparison, since the case-blind test for "X" further down would otherwise
  // catch "x" and show the tristimulus value.
  if (heading == "x") heading = "xc";
  else if (heading == "y") heading = "yc";
  auto is = [&heading](const char* name) { return Platform::SameTextAscii(heading, name); };

  if (is("ID2")) return s.Id2;
  if (is("ID3")) return s.Id3;
  if (is("Material")) return s.Material;
  if (is("Manuf.")) return s.Manufacturer;
  if (is("Model")) return s.Model;
  if (is("Prod. Date")) return s.ProductionDate;
  if (is("Ser. Num.")) return s.SerialNumber;
  if (is("Orig.")) return s.Originator;
  if (is("Creat. Date")) return s.AcquireDate;
  if (is("Surface")) return s.Surface;
  if (is("Instr.")) return s.Instrument;
  if (is("Type")) {
    static const char* const words[5] = {"Light", "Monitor", "Observer", "Reflective", "Transmissive"};
    // The range check guards the index into words; a type outside 0 to 4 yields no value.
    if (s.Type >= 0 && s.Type <= 4) return std::string(words[s.Type]);
    return std::nullopt;
  }
  if (is("Geom.")) return s.Geometry;
  if (is("Aper.")) return s.Aperture;
  if (is("Filter")) return s.Filter;
  // Tristimulus values, chromaticities and the sum are written for every specimen type, unlike the
  // ByType columns below.
  if (is("X")) return Num(s.Xt, u"#0.00");
  if (is("Y")) return Num(s.Yt, u"#0.00");
  if (is("Z")) return Num(s.Zt, u"#0.00");
  if (is("xc")) return Num(s.xc, u"#0.00000");
  if (is("yc")) return Num(s.yc, u"#0.00000");
  if (is("\u2211")) return Num(s.SumSpectrum, u"#0.00");
  if (is("L*")) return ByType(s, rel, s.Lstar, u"#0.00");
  if (is("a*")) return ByType(s, rel, s.astar, u"-#0.00");
  if (is("b*")) return ByType(s, rel, s.bstar, u"-#0.00");
  if (is("C*(ab)")) return ByType(s, rel, s.Cstarab, u"#0.00");
  if (is("h(ab)")) return ByType(s, rel, s.hab, u"#0.00");
  if (is("u*")) return ByType(s, rel, s.ustar, u"-#0.00");
  if (is("v*")) return ByType(s, rel, s.vstar, u"-#0.00");
  if (is("C*(uv)")) return ByType(s, rel, s.Cstaruv, u"#0.00");
  if (is("h(uv)")) return ByType(s, rel, s.huv, u"#0.00");
  if (is("s")) return ByType(s, rel, s.suv, u"#0.00");
  if (is("CIECAM02 J")) return ByType(s, rel, s.JCAM02, u"#0.00");
  if (is("CIECAM02 C")) return ByType(s, rel, s.CCAM02, u"#0.00");
  // Matches the table's "CIECAM02 h" because case is ignored.
  if (is("CIECAM02 H")) return ByType(s, rel, s.HCAM02, u"#0.00");
  if (is("CIECAM02 a")) return ByType(s, rel, s.aCAM02, u"-#0.00");
  if (is("CIECAM02 b")) return ByType(s, rel, s.bCAM02, u"-#0.00");
  if (is("nm")) return Num(s.domwave, u"-#0.0");
  if (is("pe")) return Num(s.pe, u"#0.0");
  if (is("u'")) return ByType(s, rel, s.uprime, u"-#0.00000");
  if (is("v'")) return ByType(s, rel, s.vprime, u"-#0.00000");
  if (is("R")) return Channel(s, 16);
  if (is("G")) return Channel(s, 8);
  if (is("B")) return Channel(s, 0);
  if (is("SNI")) return Num(s.SNI, u"-#0.00");
  // The unit setting chooses both the quantity and its precision: 0 the photometric value with one
  // decimal, 1 the radiometric one with three.
  if (is("Photo.")) {
    if (lightUnits == 0) return Num(s.Photometric, u"#0.0");
    if (lightUnits == 1) return Num(s.Radiometric, u"#0.000");
    return std::nullopt;
  }
  if (is("CCT")) return Num(s.CCT, u"#0");
  if (is("V")) return Dens(s, true, true, s.Vdens);
  if (is("ISO1")) return Dens(s, true, false, s.ISO1dens);
  if (is("ISO2")) return Dens(s, true, false, s.ISO2dens);
  if (is("A:R/C")) return Dens(s, true, true, s.AdensR);
  if (is("A:G/M")) return Dens(s, true, true, s.AdensG);
  if (is("A:B/Y")) return Dens(s, true, true, s.AdensB);
  if (is("E:R/C")) return Dens(s, true, false, s.EdensR);
  if (is("E:G/M")) return Dens(s, true, false, s.EdensG);
  if (is("E:B/Y")) return Dens(s, true, false, s.EdensB);
  if (is("I:R/C")) return Dens(s, true, false, s.IdensR);
  if (is("I:G/M")) return Dens(s, true, false, s.IdensG);
  if (is("I:B/Y")) return Dens(s, true, false, s.IdensB);
  if (is("M:R/C")) return Dens(s, false, true, s.MdensR);
  if (is("M:G/M")) return Dens(s, false, true, s.MdensG);
  if (is("M:B/Y")) return Dens(s, false, true, s.MdensB);
  if (is("T:R/C")) return Dens(s, true, false, s.TdensR);
  if (is("T:G/M")) return Dens(s, true, false, s.TdensG);
  if (is("T:B/Y")) return Dens(s, true, false, s.TdensB);
  return std::nullopt;
}

}  // namespace ListColumns
