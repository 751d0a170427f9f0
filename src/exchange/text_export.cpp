/*
 * Writes specimens of a collection as tab-delimited Quorvel text, version 5.0 or 3.0. Compose
 * walks the list rows, looks up a block writer and a row writer for each specimen's type, and
 * starts a new keyword block where MetadataChanged finds a difference; the rows follow until
 * END_DATA. Field names come from GroupNames and Block, values from RowValues and Row5 or Row3,
 * and these must agree in order and in conditions because names and values are matched by
 * position. Text is handed on piece by piece: RunTextExport sends the pieces to a file, while
 * ComposeQuorvel5 and ComposeQuorvel3 join them into one string.
 */
#include "exchange/text_export.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include <QString>

#include "app/file_types.h"
#include "collection/collection_store.h"
#include "exchange/exchange_frame.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/number_format.h"
#include "platform/text.h"

namespace TextExchange {

namespace {

// Spelled out so that the composed text has the same line ends on every platform.
constexpr const char* kEnd = "\r\n";

// The numbers are those of Specimen::Type, which WritersFor maps to writers by hand; a new kind
// needs a case there as well as here.
enum class Kind { EmissiveLight = 0, EmissiveMonitor = 1, Observer = 2, Reflective = 3, Transmissive = 4 };

// The word for the SPECTRUM_TYPE line. The switch has no default, so compilers can warn about an
// enumerator without a word; the empty text is reached only by a value outside the enumeration.
const char* TypeWord(Kind k) {
  switch (k) {
    case Kind::EmissiveLight: return "Emissive-light";
    case Kind::EmissiveMonitor: return "Emissive-monitor";
    case Kind::Observer: return "Observer";
    case Kind::Reflective: return "Reflective";
    case Kind::Transmissive: return "Transmissive";
  }
  return "";
}

// Takes a store index, not a list row; callers that start from a row convert it with StoreIndex
// first. An empty place becomes a NilObjectException, which RunTextExport reports as a failed
// export.
const Specimen& SpecimenAt(const CollectionStore& w, std::int64_t index) {
  const std::shared_ptr<Specimen>& s = w.spec(index);
  if (!s) throw NilObjectException("no specimen at store index " + std::to_string(index));
  return *s;
}

// A text field of a tab-delimited row, quoted: TAB, CR, LF and form feed
// inside it would split the record when read back.
std::string QuotedField(const std::string& text) { return Platform::QuotedText(text, "\t\r\n\f"); }

// A quoted keyword value ends at its line, so only line breaks are blanked;
// a TAB stays inside the quotes, where the reader keeps it.
std::string QuotedValue(const std::string& text) { return Platform::QuotedText(text, "\r\n\f"); }

// A mask read once for the number format the rows are written in: an
// export writes millions of numbers with a few dozen masks. Exports run on
// the user-interface thread alone, so one store serves them; a thread_local
// one would make the program call the loader for its thread storage.
const Platform::MaskFormat& MaskOf(const char* mask) {
  // The masks belong to the one number format kept beside them. The transparent comparison
  // std::less<> lets the map be searched with a string_view.
  struct Read {
    Platform::NumberFormat fmt;
    std::map<std::string, Platform::MaskFormat, std::less<>> masks;
  };
  static Read read;
  const Platform::NumberFormat& fmt = Platform::CurrentNumberFormat();
  // When the number format has changed since the last call, masks read under the old one would
  // write numbers its way, so they are dropped and read again as needed.
  if (!(read.fmt == fmt)) {
    read.masks.clear();
    read.fmt = fmt;
  }
  // A hit costs no string allocation; a std::string key is built only when a mask is seen for the
  // first time.
  const std::string_view key(mask);
  auto it = read.masks.find(key);
  if (it == read.masks.end())
    it = read.masks.emplace(std::string(key), Platform::MaskFormat(QString::fromLatin1(mask), fmt)).first;
  // Map entries stay in place when others are added, so a caller may hold several of these
  // references at once, as Row5 does. They end when a changed number format clears the map.
  return it->second;
}

void Num(std::string& out, double v, const char* mask) { MaskOf(mask).AppendUtf8(out, v); }

// Writes the line even for an empty value; lines that should vanish when empty go through
// TextLineIfAny.
void TextLine(std::string& out, const char* keyword, const std::string& value) {
  out += keyword;
  out += '\t';
  out += QuotedValue(value);
  out += kEnd;
}

void TextLineIfAny(std::string& out, const char* keyword, const std::string& value) {
  if (!value.empty()) TextLine(out, keyword, value);
}

// The number is written without quotes and without a mask, so the number format has no effect on
// it.
void IntLine(std::string& out, const char* keyword, std::int64_t value) {
  out += keyword;
  out += '\t';
  out += std::to_string(value);
  out += kEnd;
}

void Bare(std::string& out, const char* keyword) {
  out += keyword;
  out += kEnd;
}

// The power field of the ICCT group follows the collection's light units;
// only 0 and 1 name one.
bool HasPowerField(const CollectionStore& w) { return w.LightUnits == 0 || w.LightUnits == 1; }

// Meant for light units 0 and 1, as its caller checks with HasPowerField. Observer blocks say
// POWER for both; otherwise unit 1 gives WATTS, and unit 0 gives CD for monitors and LUX for
// light.
const char* PowerName(Kind k, const CollectionStore& w) {
  if (k == Kind::Observer) return "POWER";
  if (w.LightUnits == 1) return "WATTS";
  return k == Kind::EmissiveMonitor ? "CD" : "LUX";
}

// ---- Field names ---------------------------------------------------------------

struct Names {
  // Each name is followed by a TAB, the last one too, so the spectral names can be appended
  // directly. Values ends its numbers the same way.
  std::string line;
  // Kept in step with the names by Add; Block adds the spectral fields itself before it writes
  // NUMBER_OF_FIELDS.
  std::int64_t count = 0;
  void Add(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      line += n;
      line += '\t';
      ++count;
    }
  }
};

// The identifier fields and every chosen group before the spectrum.
Names GroupNames(Kind k, const CollectionStore& w, const FieldChoice& c) {
  // The order of these groups is the column order of the file. A group added, moved or made
  // conditional here needs the same change in RowValues, or values end up under the wrong names.
  Names n;
  n.Add({"SAMPLE_ID1", "SAMPLE_ID2", "SAMPLE_ID3"});
  if (c.ChkXYZ) n.Add({"XYZ_X", "XYZ_Y", "XYZ_Z"});
  if (c.ChkxyY) n.Add({"XYY_X", "XYY_Y", "XYY_CAPY"});
  if (c.ChkSpectralSum) n.Add({"SPECTRAL_SUM"});
  if (c.ChkLab) n.Add({"LAB_L", "LAB_A", "LAB_B"});
  // Groups that share a quantity repeat its name: with both ChkLab and ChkLCHab chosen, LAB_L
  // appears twice and RowValues writes the value twice, so the identifiers and the two groups
  // count 3 + 3 + 3 = 9 fields.
  if (c.ChkLCHab) n.Add({"LAB_L", "LAB_C", "LAB_H"});
  if (c.ChkLabCh) n.Add({"LAB_L", "LAB_A", "LAB_B", "LAB_C", "LAB_H"});
  if (c.ChkLuv) n.Add({"LUV_L", "LUV_U", "LUV_V"});
  if (c.ChkLChuv) n.Add({"LUV_L", "LUV_C", "LUV_H"});
  if (c.ChkLuvChs) n.Add({"LUV_L", "LUV_U", "LUV_V", "LUV_C", "LUV_H", "LUV_S"});
  if (c.ChkJCh) n.Add({"JCH_J", "JCH_C", "JCH_H"});
  if (c.ChkJab) n.Add({"JCH_J", "JCH_A", "JCH_B"});
  if (c.ChkJChab) n.Add({"JCH_J", "JCH_C", "JCH_H", "JCH_A", "JCH_B"});
  if (c.Chkuv) n.Add({"UV_U", "UV_V"});
  if (c.Chknmpe) n.Add({"DOM_NM", "PE"});
  if (c.ChkRGB) n.Add({"RGB_R", "RGB_G", "RGB_B", "RGB_OUT_OF_GAMUT"});
  // Choices that do not apply to the kind are passed over without a message: Status M is written
  // for transmissive specimens only, ISO1 and ISO2 for reflective ones only, and the ICCT group
  // for neither.
  switch (k) {
    case Kind::Reflective:
      if (c.ChkStatusV) n.Add({"STATUS_V"});
      if (c.ChkISO1) n.Add({"ISO1"});
      if (c.ChkISO2) n.Add({"ISO2"});
      if (c.ChkStatusA) n.Add({"STATUS_A_R", "STATUS_A_G", "STATUS_A_B"});
      if (c.ChkStatusE) n.Add({"STATUS_E_R", "STATUS_E_G", "STATUS_E_B"});
      if (c.ChkStatusI) n.Add({"STATUS_I_R", "STATUS_I_G", "STATUS_I_B"});
      if (c.ChkStatusT) n.Add({"STATUS_T_R", "STATUS_T_G", "STATUS_T_B"});
      break;
    case Kind::Transmissive:
      if (c.ChkStatusV) n.Add({"STATUS_V"});
      if (c.ChkStatusA) n.Add({"STATUS_A_R", "STATUS_A_G", "STATUS_A_B"});
      if (c.ChkStatusM) n.Add({"STATUS_M_R", "STATUS_M_G", "STATUS_M_B"});
      break;
    default:
      if (c.ChkICCT) {
        // With other light units the group shrinks to CCT alone; RowValues leaves out the power
        // value under the same condition.
        if (HasPowerField(w)) n.Add({PowerName(k, w)});
        n.Add({"CCT"});
      }
      break;
  }
  return n;
}

// Spectral points a block names: the specimen's own when the collection
// shows original data, else the 401 of the grid. More points than a specimen
// can hold is refused before any name is written.
std::int64_t SpectralPoints(const CollectionStore& w, const Specimen& s) {
  // 380 to 780 nm in steps of 1 nm, both ends included, is 401 points.
  if (!w.DrawWithOriginalData) return 401;
  if (s.NumData > s.DataOriginal.Count())
    throw OutOfBoundsException("NumData " + std::to_string(s.NumData) + " beyond the spectrum's " +
                               std::to_string(s.DataOriginal.Count()) + " values");
  // A negative count is treated as no points.
  return s.NumData > 0 ? s.NumData : 0;
}

// ---- Keyword blocks --------------------------------------------------------------

void MetadataLines(std::string& out, Kind k, const CollectionStore& w, const Specimen& s, const FieldChoice& c,
                   bool v5) {
  // These lines come from the specimen that opens the block and stand for all rows below it, which
  // is why MetadataChanged decides when a new block is due.
  TextLine(out, "ORIGINATOR", s.Originator);
  // A specimen without a date gets the present time, so two exports of the same collection can
  // differ in this line.
  TextLine(out, "CREATED", s.AcquireDate.empty() ? Platform::SqlDateTimeNow().toStdString() : s.AcquireDate);
  TextLineIfAny(out, "MANUFACTURER", s.Manufacturer);
  TextLineIfAny(out, "PROD_DATE", s.ProductionDate);
  TextLine(out, "SPECTRUM_TYPE", TypeWord(k));
  TextLineIfAny(out, "MATERIAL", s.Material);
  TextLineIfAny(out, "MODEL", s.Model);
  TextLineIfAny(out, "SERIAL", s.SerialNumber);
  TextLineIfAny(out, "SURFACE", s.Surface);
  TextLineIfAny(out, "NOTE", s.Note);
  TextLine(out, "INSTRUMENTATION", s.Instrument);
  if (v5) TextLine(out, "INSTRUMENT_SERIAL_NUMBER", s.InstrSerNum);
  TextLine(out, "MEASUREMENT_GEOMETRY", s.Geometry);
  const bool emissive = k == Kind::EmissiveLight || k == Kind::EmissiveMonitor;
  // Version 3 writes the source for every kind; version 5 leaves it out for light and monitor
  // specimens.
  if (!v5 || !emissive) TextLine(out, "MEASUREMENT_SOURCE", s.InstrIlluminant);
  TextLine(out, "MEASUREMENT_APERTURE", s.Aperture);
  TextLine(out, "MEASUREMENT_FILTER", s.Filter);
  if (v5 && k == Kind::Reflective) TextLine(out, "SAMPLE_BACKING", s.Backing);
  IntLine(out, "NSAMPLES", s.NMeasurements);
  TextLineIfAny(out, "ACQUIRE_NOTE", s.AcquireNote);
  // Any observer index other than 0 is written as 10 degree.
  TextLine(out, "OBSERVER", w.observerindex == 0 ? "2 degree" : "10 degree");
  TextLine(out, "ILLUMINANT", IlluminantName(w));
  // Observer blocks have no colour space line, light blocks have one only when RGB is chosen, and
  // the remaining kinds have it whether or not RGB is chosen.
  const bool rgbLine = k == Kind::Observer ? false : k == Kind::EmissiveLight ? c.ChkRGB : true;
  if (rgbLine) TextLine(out, "RGB_SPACE", w.RGBspace);
}

// Writes everything from the metadata to BEGIN_DATA. All field names are gathered before the first
// of them is written, because NUMBER_OF_FIELDS stands ahead of them in the file.
void Block(std::string& out, Kind k, const CollectionStore& w, std::int64_t index, const FieldChoice& c, bool v5) {
  const Specimen& s = SpecimenAt(w, index);
  MetadataLines(out, k, w, s, c, v5);
  Names n = GroupNames(k, w, c);
  std::int64_t points = 0;
  if (c.ChkSpectrum) points = SpectralPoints(w, s);
  std::string spectral;
  if (c.ChkSpectrum) {
    if (v5) {
      // Version 5 names a wavelength and a value for each point, with tabs only between pairs,
      // since no field follows the last one.
      for (std::int64_t p = 0; p < points; ++p) {
        spectral += "SPECTRAL_NM\tSPECTRAL_VAL";
        if (p + 1 < points) spectral += '\t';
      }
      // With XYZ chosen and the 401-point grid, version 5 counts 3 + 3 + 802 = 808 fields.
      n.count += 2 * points;
    } else {
      // Version 3 names the range once and then one value per point, so the same choice counts 3 +
      // 3 + 3 + 401 = 410 fields.
      spectral = "SPECTRAL_START\tSPECTRAL_END\tSPECTRAL_INC";
      for (std::int64_t p = 0; p < points; ++p) spectral += "\tSPECTRAL_VAL";
      n.count += 3 + points;
    }
  }
  IntLine(out, "NUMBER_OF_FIELDS", n.count);
  Bare(out, "BEGIN_DATA_FORMAT");
  out += n.line;
  out += spectral;
  out += kEnd;
  Bare(out, "END_DATA_FORMAT");
  // The data section stays open for the rows; Compose writes its END_DATA when the next block
  // starts or the list ends.
  Bare(out, "BEGIN_DATA");
}

// ---- Data rows ----------------------------------------------------------------------

void Values(std::string& out, std::initializer_list<std::pair<double, const char*>> values) {
  // A TAB follows each value, matching the TAB that Names::Add puts after each name.
  for (const auto& [v, mask] : values) {
    Num(out, v, mask);
    out += '\t';
  }
}

// Writes the values under the names from GroupNames, so the tests must run in the same order and
// ask the same conditions as there. The line end is left to Row5 and Row3, which place the
// spectrum differently.
void RowValues(std::string& out, Kind k, const CollectionStore& w, const Specimen& s, const FieldChoice& c,
               bool v5) {
  // The three identifiers are written whatever is chosen, as GroupNames names them
  // unconditionally. They sit in the row and not in the block because they may differ from one
  // specimen to the next.
  for (const std::string* id : {&s.Id1, &s.Id2, &s.Id3}) {
    out += QuotedField(*id);
    out += '\t';
  }
  // CIECAM02 a and b of version-5 rows other than reflective ones carry the
  // mask without "-"; the formatter shows the sign of a negative value either way.
  const char* abMask = (v5 && k != Kind::Reflective) ? "#0.00" : "-#0.00";
  if (c.ChkXYZ) Values(out, {{s.Xt, "#0.00"}, {s.Yt, "#0.00"}, {s.Zt, "#0.00"}});
  if (c.ChkxyY) Values(out, {{s.xc, "0.00000"}, {s.yc, "0.00000"}, {s.Yt, "#0.00"}});
  if (c.ChkSpectralSum) Values(out, {{s.SumSpectrum, "#0.00"}});
  if (c.ChkLab) Values(out, {{s.Lstar, "#0.00"}, {s.astar, "-#0.00"}, {s.bstar, "-#0.00"}});
  if (c.ChkLCHab) Values(out, {{s.Lstar, "#0.00"}, {s.Cstarab, "#0.00"}, {s.hab, "#0.00"}});
  if (c.ChkLabCh)
    Values(out,
           {{s.Lstar, "#0.00"}, {s.astar, "-#0.00"}, {s.bstar, "-#0.00"}, {s.Cstarab, "#0.00"}, {s.hab, "#0.00"}});
  if (c.ChkLuv) Values(out, {{s.Lstar, "#0.00"}, {s.ustar, "-#0.00"}, {s.vstar, "-#0.00"}});
  if (c.ChkLChuv) Values(out, {{s.Lstar, "#0.00"}, {s.Cstaruv, "#0.00"}, {s.huv, "#0.00"}});
  if (c.ChkLuvChs)
    Values(out,
           {{s.Lstar, "#0.00"},
            {s.ustar, "-#0.00"},
            {s.vstar, "-#0.00"},
            {s.Cstaruv, "#0.00"},
            {s.huv, "#0.00"},
            {s.suv, "#0.00"}});
  if (c.ChkJCh) Values(out, {{s.JCAM02, "#0.00"}, {s.CCAM02, "-#0.00"}, {s.HCAM02, "-#0.00"}});
  if (c.ChkJab) Values(out, {{s.JCAM02, "#0.00"}, {s.aCAM02, abMask}, {s.bCAM02, abMask}});
  if (c.ChkJChab)
    Values(out,
           {{s.JCAM02, "#0.00"}, {s.CCAM02, "-#0.00"}, {s.HCAM02, "-#0.00"}, {s.aCAM02, abMask}, {s.bCAM02, abMask}});
  if (c.Chkuv) Values(out, {{s.uprime, "-#0.00000"}, {s.vprime, "-#0.00000"}});
  if (c.Chknmpe) Values(out, {{s.domwave, "-#0.0"}, {s.pe, "#0.00"}});
  if (c.ChkRGB) {
    Values(out, {{s.SpecColor.r, "###"}, {s.SpecColor.g, "###"}, {s.SpecColor.b, "###"}});
    // The value for RGB_OUT_OF_GAMUT, written as a quoted word with its own TAB because Values
    // takes numbers only.
    out += s.RGBClipped ? "\"True\"\t" : "\"False\"\t";
  }
  // Has the same cases as the switch in GroupNames: a density written here without its name there
  // would shift every later column.
  switch (k) {
    case Kind::Reflective:
      if (c.ChkStatusV) Values(out, {{s.Vdens, "-#0.000"}});
      if (c.ChkISO1) Values(out, {{s.ISO1dens, "-#0.000"}});
      if (c.ChkISO2) Values(out, {{s.ISO2dens, "-#0.000"}});
      if (c.ChkStatusA) Values(out, {{s.AdensR, "-#0.000"}, {s.AdensG, "-#0.000"}, {s.AdensB, "-#0.000"}});
      if (c.ChkStatusE) Values(out, {{s.EdensR, "-#0.000"}, {s.EdensG, "-#0.000"}, {s.EdensB, "-#0.000"}});
      if (c.ChkStatusI) Values(out, {{s.IdensR, "-#0.000"}, {s.IdensG, "-#0.000"}, {s.IdensB, "-#0.000"}});
      if (c.ChkStatusT) Values(out, {{s.TdensR, "-#0.000"}, {s.TdensG, "-#0.000"}, {s.TdensB, "-#0.000"}});
      break;
    case Kind::Transmissive:
      if (c.ChkStatusV) Values(out, {{s.Vdens, "-#0.000"}});
      if (c.ChkStatusA) Values(out, {{s.AdensR, "-#0.000"}, {s.AdensG, "-#0.000"}, {s.AdensB, "-#0.000"}});
      if (c.ChkStatusM) Values(out, {{s.MdensR, "-#0.000"}, {s.MdensG, "-#0.000"}, {s.MdensB, "-#0.000"}});
      break;
    default:
      if (c.ChkICCT) {
        // Only units 0 and 1 write a power value, which is the condition HasPowerField sets for
        // the name.
        if (w.LightUnits == 0)
          Values(out, {{s.Photometric, "#0.0"}});
        else if (w.LightUnits == 1)
          Values(out, {{s.Radiometric, "#0.000"}});
        // A colour temperature that is zero, negative or not a number is written as 0, so the
        // column keeps its place.
        if (s.CCT > 0)
          Num(out, s.CCT, "#0");
        else
          out += '0';
        out += '\t';
      }
      break;
  }
}

// The chosen values form one line, and the spectrum follows with one wavelength and value per
// line. Without a spectrum the specimen is that single line.
void Row5(std::string& out, Kind k, const CollectionStore& w, std::int64_t index, const FieldChoice& c) {
  const Specimen& s = SpecimenAt(w, index);
  RowValues(out, k, w, s, c, true);
  out += kEnd;
  if (!c.ChkSpectrum) return;
  // Looked up once per specimen and not per point. Both references stay valid through the loops,
  // as nothing there changes the number format.
  const Platform::MaskFormat& wavelength = MaskOf("###");
  const Platform::MaskFormat& value = MaskOf("0.000000E+");
  if (w.DrawWithOriginalData) {
    const double start = static_cast<double>(s.DataStart);
    const double inc = static_cast<double>(s.DataInc);
    // Each wavelength is worked out from the start and not from the one before: with a start of
    // 360 and a step of 10, point 3 is 360 + 3 x 10 = 390.
    for (std::int64_t p = 0; p < s.NumData; ++p) {
      const double v = s.DataOriginal(p);
      wavelength.AppendUtf8(out, start + static_cast<double>(p) * inc);
      out += '\t';
      value.AppendUtf8(out, v);
      out += kEnd;
    }
  } else {
    DoubleArray scratch;  // a grid the collection let go is made for the row alone
    const DoubleArray& grid = s.Data1nm.Values(scratch);
    // Index 0 is 380 nm and index 400 is 780 nm, the same 401 points that SpectralPoints counts
    // for the names.
    for (std::int64_t p = 0; p <= 400; ++p) {
      wavelength.AppendUtf8(out, static_cast<double>(380 + p));
      out += '\t';
      value.AppendUtf8(out, grid(p));
      out += kEnd;
    }
  }
}

// Unlike Row5 it keeps the whole specimen on one line: the chosen values, then start, end and
// step, then the spectral values.
void Row3(std::string& out, Kind k, const CollectionStore& w, std::int64_t index, const FieldChoice& c) {
  const Specimen& s = SpecimenAt(w, index);
  RowValues(out, k, w, s, c, false);
  if (c.ChkSpectrum) {
    // The range and the values must come from the same source; the grid has a fixed range of 380
    // to 780 by 1.
    const bool original = w.DrawWithOriginalData;
    const double start = original ? static_cast<double>(s.DataStart) : 380.0;
    const double end = original ? static_cast<double>(s.DataEnd) : 780.0;
    const double inc = original ? static_cast<double>(s.DataInc) : 1.0;
    Num(out, start, "###");
    out += '\t';
    Num(out, end, "###");
    out += '\t';
    Num(out, inc, "#0");
    // Gives the index of the last value, not the number of values: 380 to 780 by 10 is 40, and the
    // loop up to and including 40 writes 41 values.
    const double q = (end - start) / inc;
    // A step of zero makes the quotient infinite or not a number, which cannot be truncated to an
    // index; -1 makes the loop write no values.
    const std::int64_t n = std::isfinite(q) ? Platform::TruncToInt64(q) : -1;
    DoubleArray scratch;  // a grid the collection let go is made for the row alone
    const DoubleArray& values = original ? s.DataOriginal : s.Data1nm.Values(scratch);
    const Platform::MaskFormat& mask = MaskOf("0.000000");
    for (std::int64_t p = 0; p <= n; ++p) {
      const double v = values(p);  // beyond the stored values: OutOfBoundsException, the export stops
      // The TAB goes before each value because the step above is written without one; the line
      // therefore ends without a trailing TAB.
      out += '\t';
      mask.AppendUtf8(out, v);
    }
  }
  out += kEnd;
}

using Writer = void (*)(std::string&, const CollectionStore&, std::int64_t, const FieldChoice&);

// Both pointers are set or both are null, so testing block is enough to know that a type can be
// written.
struct TypeWriters {
  Writer block;
  Writer row;
};

// The versions cover the same types, so whether a type can be written does not depend on the
// version; Exported relies on this.
TypeWriters WritersFor(std::int64_t type, Version v) {
  const bool v5 = v == Version::V5;
  switch (type) {
    case 0:
      return v5 ? TypeWriters{Write_Emissive_Light_Metadata5, Write_Emissive_Light_Data5}
                : TypeWriters{Write_Emissive_Light_Metadata, Write_Emissive_Light_Data};
    case 1:
      return v5 ? TypeWriters{Write_Emissive_Monitor_Metadata5, Write_Emissive_Monitor_Data5}
                : TypeWriters{Write_Emissive_Monitor_Metadata, Write_Emissive_Monitor_Data};
    case 2:
      return v5 ? TypeWriters{Write_Observer_Metadata5, Write_Observer_Data5}
                : TypeWriters{Write_Observer_Metadata, Write_Observer_Data};
    case 3:
      return v5 ? TypeWriters{Write_Reflective_Metadata5, Write_Reflective_Data5}
                : TypeWriters{Write_Reflective_Metadata, Write_Reflective_Data};
    case 4:
      return v5 ? TypeWriters{Write_Transmissive_Metadata5, Write_Transmissive_Data5}
                : TypeWriters{Write_Transmissive_Metadata, Write_Transmissive_Data};
    // Specimens of any other type have no writers, and Compose passes over them.
    default:
      return {nullptr, nullptr};
  }
}

// Hands the text over as it is made: after each specimen (`specimen` true)
// and once at the end, each piece ending at a line end.
using Pieces = std::function<void(std::string& piece, bool specimen)>;

// The receiver may read or take the piece but need not empty it, as the text is cleared after each
// call. The first piece also carries the file's opening lines and the first block, and the last
// one is the closing END_DATA.
void Compose(const CollectionStore& w, const ExportOptions& o, Version v, const Pieces& pieces) {
  std::string out = v == Version::V5 ? "Quorvel\t5.0" : "Quorvel\t3.0";
  out += kEnd;
  if (!w.Description.empty()) TextLine(out, "FILE_DESCRIPTOR", w.Description);
  IntLine(out, "NUMBER_OF_SETS", o.RdoAll ? w.gnspec : w.LstId.SelCount());
  // A negative index tells MetadataChanged that there is no specimen before, so the first one
  // opens a block.
  std::int64_t previous = -1;
  bool blockWritten = false;
  for (std::int64_t r = 0; r < w.gnspec; ++r) {
    if (!o.RdoAll && !w.LstId.Selected(r)) continue;
    // List rows and store places are numbered separately; the loop counts rows, while the writers
    // and MetadataChanged take store indexes.
    const std::int64_t index = w.LstId.StoreIndex(r);
    const std::int64_t type = SpecimenAt(w, index).Type;
    const TypeWriters writers = WritersFor(type, v);
    if (writers.block) {
      // A copy for this specimen alone, so that groups dropped for an emissive one are still there
      // for the next. The same copy goes to the block and the row, which keeps names and values
      // matched.
      FieldChoice c = o.fields;
      if ((type == 0 || type == 1) && !w.RelCalculate) c = c.WithoutRelativeGroups();
      if (MetadataChanged(w, previous, index)) {
        // Closes the block before; ahead of the first block there is nothing to close.
        if (blockWritten) Bare(out, "END_DATA");
        writers.block(out, w, index, c);
        blockWritten = true;
      }
      writers.row(out, w, index, c);
      // Handing over each specimen keeps the text in memory down to about one specimen, however
      // long the list is.
      pieces(out, true);
      out.clear();
    }
    // Moves on even past a specimen that was not written. Its type differs from every writable
    // one, so the next written specimen opens a new block and no row is left without one.
    previous = index;
  }
  Bare(out, "END_DATA");
  // Passed with false because this piece holds no specimen; the receiver's progress then adds up
  // to what Exported counted.
  pieces(out, false);
}

// Runs the same composition with a receiver that joins the pieces, so the string and the exported
// file have the same text for the same collection and options.
std::string Compose(const CollectionStore& w, const ExportOptions& o, Version v) {
  std::string whole;
  Compose(w, o, v, [&whole](std::string& piece, bool) { whole += piece; });
  return whole;
}

// The number of specimens an export writes.
std::int64_t Exported(const CollectionStore& w, const ExportOptions& o) {
  // Uses the row and type tests of Compose, so the count equals the number of pieces marked as a
  // specimen. Version 5 stands for both versions here. An empty store place throws, as it does in
  // Compose.
  std::int64_t n = 0;
  for (std::int64_t r = 0; r < w.gnspec; ++r)
    if (o.RdoAll || w.LstId.Selected(r))
      if (WritersFor(SpecimenAt(w, w.LstId.StoreIndex(r)).Type, Version::V5).block) ++n;
  return n;
}

bool SameText(const std::string& a, const std::string& b) {
  // Neighbouring specimens often hold identical texts; only those that differ byte for byte are
  // converted and left to Platform::SameText to judge.
  if (a == b) return true;
  return Platform::SameText(QString::fromStdString(a), QString::fromStdString(b));
}

// The text before the first space. Without a space, find returns npos and substr gives the whole
// text.
std::string DatePart(const std::string& t) { return t.substr(0, t.find(' ')); }

}  // namespace

// ---- Options -------------------------------------------------------------------------

FieldChoice FieldChoice::All() {
  FieldChoice c;
  // A choice added to FieldChoice has to be added to this list as well, or it stays at its default
  // here.
  for (bool* b : {&c.ChkSpectrum, &c.ChkXYZ, &c.ChkxyY, &c.ChkSpectralSum, &c.ChkLab, &c.ChkLCHab, &c.ChkLabCh,
                  &c.ChkLuv, &c.ChkLChuv, &c.ChkLuvChs, &c.ChkJCh, &c.ChkJab, &c.ChkJChab, &c.Chkuv, &c.Chknmpe,
                  &c.ChkRGB, &c.ChkICCT, &c.ChkStatusV, &c.ChkISO1, &c.ChkISO2, &c.ChkStatusA, &c.ChkStatusE,
                  &c.ChkStatusI, &c.ChkStatusM, &c.ChkStatusT})
    *b = true;
  return c;
}

// Returns a changed copy with the L*a*b*, L*u*v* and CIECAM02 groups off, combined forms included.
// XYZ, xyY, u'v', dominant wavelength and RGB keep their setting, since light and monitor
// specimens are still written with them.
FieldChoice FieldChoice::WithoutRelativeGroups() const {
  FieldChoice c = *this;
  c.ChkLab = c.ChkLCHab = c.ChkLabCh = c.ChkLuv = c.ChkLChuv = c.ChkLuvChs = c.ChkJCh = c.ChkJab = c.ChkJChab = false;
  return c;
}

ExportOptions ExportOptions::FromFlags(bool RdoAll, bool ChkSpectrum, bool ChkXYZ, bool ChkxyY, bool ChkSpectralSum,
                                       bool ChkLab, bool ChkLCHab, bool ChkLabCh, bool ChkLuv, bool ChkLChuv,
                                       bool ChkLuvChs, bool ChkJCh, bool ChkJab, bool ChkJChab, bool Chkuv,
                                       bool Chknmpe, bool ChkRGB, bool ChkICCT, bool ChkStatusV, bool ChkISO1,
                                       bool ChkISO2, bool ChkStatusA, bool ChkStatusE, bool ChkStatusI,
                                       bool ChkStatusM, bool ChkStatusT) {
  ExportOptions o;
  o.RdoAll = RdoAll;
  // Filled by position, so the order must be that of the members of FieldChoice. All of them are
  // bool, so the compiler accepts two that are swapped.
  o.fields = FieldChoice{ChkSpectrum, ChkXYZ,  ChkxyY,     ChkSpectralSum, ChkLab,     ChkLCHab,   ChkLabCh,
                         ChkLuv,      ChkLChuv, ChkLuvChs, ChkJCh,         ChkJab,     ChkJChab,   Chkuv,
                         Chknmpe,     ChkRGB,  ChkICCT,    ChkStatusV,     ChkISO1,    ChkISO2,    ChkStatusA,
                         ChkStatusE,  ChkStatusI, ChkStatusM, ChkStatusT};
  return o;
}

// ---- Block break ---------------------------------------------------------------------

bool MetadataChanged(const CollectionStore& w, std::int64_t previous, std::int64_t current) {
  // No specimen came before, so a block is needed; this also keeps the negative index away from
  // SpecimenAt.
  if (previous < 0) return true;
  const Specimen& p = SpecimenAt(w, previous);
  const Specimen& c = SpecimenAt(w, current);
  // Type and spectral range settle which fields a block names and how many spectral values it
  // announces, so rows that differ in them cannot share one.
  if (p.Type != c.Type || p.DataStart != c.DataStart || p.DataEnd != c.DataEnd || p.DataInc != c.DataInc)
    return true;
  // One loop over pointers to members compares each text in both specimens. The three identifiers
  // are not in the list, because each row carries its own.
  for (std::string Specimen::*field :
       {&Specimen::Originator, &Specimen::ProductionDate, &Specimen::Manufacturer, &Specimen::Material,
        &Specimen::Model, &Specimen::SerialNumber, &Specimen::Surface, &Specimen::Note, &Specimen::Instrument,
        &Specimen::InstrSerNum, &Specimen::InstrIlluminant, &Specimen::Geometry, &Specimen::Aperture,
        &Specimen::Filter, &Specimen::Backing, &Specimen::AcquireNote, &Specimen::Reference})
    if (!SameText(p.*field, c.*field)) return true;
  // Only the day counts: specimens measured at different times of one day stay in one block, under
  // the CREATED line of the first.
  return !SameText(DatePart(p.AcquireDate), DatePart(c.AcquireDate));
}

// Index 4, for example, gives D65. Index 19 takes the name from the first identifier of the custom
// illuminant, and an index outside 0 to 19 gives an empty name.
std::string IlluminantName(const CollectionStore& w) {
  static const char* const kNames[] = {"A",  "C",  "D50", "D55", "D65", "D75", "E",   "F1",  "F2", "F3",
                                       "F4", "F5", "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12"};
  if (w.illuminantindex >= 0 && w.illuminantindex <= 18) return kNames[w.illuminantindex];
  if (w.illuminantindex == 19) {
    // The exception reaches RunTextExport through MetadataLines and ends the export with its
    // failure message.
    if (!w.CustomIlluminant) throw NilObjectException("the collection has no custom illuminant");
    return w.CustomIlluminant->Id1;
  }
  return {};
}

// ---- Named writers -------------------------------------------------------------------

#define QUORVEL_TEXT_WRITER(name, kind, body, v5)                                                        \
  void name(std::string& out, const CollectionStore& w, std::int64_t index, const FieldChoice& c) {     \
    body(out, Kind::kind, w, index, c, v5);                                                              \
  }

namespace {
// Has the same parameters as RowBody, so the macro can call either one in the same way.
void BlockBody(std::string& out, Kind k, const CollectionStore& w, std::int64_t i, const FieldChoice& c, bool v5) {
  Block(out, k, w, i, c, v5);
}
// The version alone decides the layout: pairs on lines of their own, or the whole specimen on one
// line.
void RowBody(std::string& out, Kind k, const CollectionStore& w, std::int64_t i, const FieldChoice& c, bool v5) {
  if (v5)
    Row5(out, k, w, i, c);
  else
    Row3(out, k, w, i, c);
}
}  // namespace

// Each use makes one function with the Writer signature, its kind and version fixed, so WritersFor
// can put it in its table. The name must match the one listed there.
QUORVEL_TEXT_WRITER(Write_Reflective_Metadata5, Reflective, BlockBody, true)
QUORVEL_TEXT_WRITER(Write_Transmissive_Metadata5, Transmissive, BlockBody, true)
QUORVEL_TEXT_WRITER(Write_Observer_Metadata5, Observer, BlockBody, true)
QUORVEL_TEXT_WRITER(Write_Emissive_Monitor_Metadata5, EmissiveMonitor, BlockBody, true)
QUORVEL_TEXT_WRITER(Write_Emissive_Light_Metadata5, EmissiveLight, BlockBody, true)
QUORVEL_TEXT_WRITER(Write_Reflective_Data5, Reflective, RowBody, true)
QUORVEL_TEXT_WRITER(Write_Transmissive_Data5, Transmissive, RowBody, true)
QUORVEL_TEXT_WRITER(Write_Observer_Data5, Observer, RowBody, true)
QUORVEL_TEXT_WRITER(Write_Emissive_Monitor_Data5, EmissiveMonitor, RowBody, true)
QUORVEL_TEXT_WRITER(Write_Emissive_Light_Data5, EmissiveLight, RowBody, true)
QUORVEL_TEXT_WRITER(Write_Reflective_Metadata, Reflective, BlockBody, false)
QUORVEL_TEXT_WRITER(Write_Transmissive_Metadata, Transmissive, BlockBody, false)
QUORVEL_TEXT_WRITER(Write_Observer_Metadata, Observer, BlockBody, false)
QUORVEL_TEXT_WRITER(Write_Emissive_Monitor_Metadata, EmissiveMonitor, BlockBody, false)
QUORVEL_TEXT_WRITER(Write_Emissive_Light_Metadata, EmissiveLight, BlockBody, false)
QUORVEL_TEXT_WRITER(Write_Reflective_Data, Reflective, RowBody, false)
QUORVEL_TEXT_WRITER(Write_Transmissive_Data, Transmissive, RowBody, false)
QUORVEL_TEXT_WRITER(Write_Observer_Data, Observer, RowBody, false)
QUORVEL_TEXT_WRITER(Write_Emissive_Monitor_Data, Observer, RowBody, false)
QUORVEL_TEXT_WRITER(Write_Emissive_Light_Data, Observer, RowBody, false)

#undef QUORVEL_TEXT_WRITER

// ---- Drivers -------------------------------------------------------------------------

std::string ComposeQuorvel5(const CollectionStore& w, const ExportOptions& options) {
  return Compose(w, options, Version::V5);
}

std::string ComposeQuorvel3(const CollectionStore& w, const ExportOptions& options) {
  return Compose(w, options, Version::V3);
}

// Returns true only when the file was committed. An empty collection and a cancelled dialog return
// false without a message; a failure returns false with one.
bool RunTextExport(CollectionStore& w, Version version, const ExportOptions& options, const std::string& title,
                   const std::function<void(const std::string&)>& message) {
  if (w.gnspec <= 0) return false;
  FileRequest request;
  request.title = QStringLiteral("Export");
  request.filter = FileTypes::TextSaveFilter();
  request.name = QString::fromStdString(title) + QStringLiteral(".txt");
  const QString path = Dialogs::instance().SaveFile(request);
  // Stored before the test for an empty path, so cancelling the dialog leaves an empty export path
  // in the collection.
  w.wexportfile = path.toStdString();
  if (path.isEmpty()) return false;
  QString error;
  bool written = false;
  // The counting is inside the try as well, because Exported looks at each chosen specimen and can
  // meet an empty store place before anything is composed.
  try {
    Exchange::ExportOut file(w, path, Exported(w, options));
    // Every piece goes to the file, but only those that end a specimen are reported as written, in
    // step with the total given to the file above.
    Compose(w, options, version, [&file](std::string& piece, bool specimen) {
      file.Put(piece);
      if (specimen) file.Written();
    });
    // Reached only when the whole text was composed; an exception on the way skips the commit.
    written = file.Commit(&error);
  } catch (const NilObjectException&) {
    // A missing specimen and an index beyond the stored values give the same message. Other
    // exception types are not caught here and go on to the caller.
    message(kExportFailed);
    return false;
  } catch (const OutOfBoundsException&) {
    message(kExportFailed);
    return false;
  }
  if (!written) {
    // Here the text was complete but the commit failed, so the message also carries the error the
    // commit returned.
    message(Platform::SaveFailedMessage(QString::fromUtf8(kExportFailed), error).toStdString());
    return false;
  }
  return true;
}

}  // namespace TextExchange
