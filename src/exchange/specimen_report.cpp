/*
 * Builds the specimen reports in memory as PostScript and RTF text. On the PostScript side
 * PSReport makes the prologue, has PSSamples scale the picture and PSPage encode it once, then
 * repeats that page. On the RTF side RtfReport opens the document with RtfHeader, appends the
 * metadata, colour value and density blocks of each specimen to one growing string, and closes the
 * group at the end. The blocks start with their own paragraph settings and tab stops, so they
 * depend on the order of tabs that Labelled, Row and Channels write. A null specimen, or a picture
 * without samples, ends the report with an exception.
 */
#include "exchange/specimen_report.h"

#include "colour/spec_module.h"
#include "colour/specimen.h"
#include "platform/errors.h"
#include "platform/number_format.h"
#include "platform/text.h"

namespace SpecimenReport {

namespace {
// PSPage checks its input against these two, while its PostScript text spells 500 and 200 out
// again; a change here has to be made there too.
constexpr int kSamplesWide = 500;
constexpr int kSamplesHigh = 200;
}  // namespace

// The arcto operator leaves four tangent coordinates on the stack, so each one in roundedbox is
// followed by fourpops, which drops them.
QByteArray PSPrologue() {
  return QByteArrayLiteral(
      "/Helvetica findfont\n"
      "10 scalefont setfont\n"
      "/inch {72 mul} def\n"
      "/cm {28.3465 mul} def\n"
      "/fourpops { 4 {pop} repeat } def\n"
      "/roundedbox { newpath 0 9 moveto\n"
      "0 72 72 72 9 arcto fourpops\n"
      "72 72 72 0 9 arcto fourpops\n"
      "72 0 0 0 9 arcto fourpops\n"
      "0 0 0 72 9 arcto fourpops closepath fill } def\n");
}

// Gives pixels in a 32-bit format, which PSPage relies on when it reads rows as QRgb. A null
// picture gives an empty image, which PSPage then refuses.
QImage PSSamples(const QImage& picture) {
  if (picture.isNull()) return {};
  // Scaled whole: the page shows the graph, not a corner of it, and a small
  // picture is never read outside its pixels.
  return picture.convertToFormat(QImage::Format_RGB32)
      .scaled(kSamplesWide, kSamplesHigh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Encodes the samples row by row, top row first. The size is checked here but the pixel format is
// not: the caller must pass 32-bit pixels, as PSSamples does.
QByteArray PSPage(const QImage& samples) {
  if (samples.width() != kSamplesWide || samples.height() != kSamplesHigh)
    throw OutOfBoundsException("the page image must be 500 by 200 samples");
  QByteArray page;
  // The exact length of a page: 500 x 200 samples of 6 digits are 600000, the 200 line ends make
  // 600200, and the text before and after the samples adds 71 and 40.
  page.reserve(600311);
  // The unit square is moved 1 inch right and 3 inches up and stretched to 4 by 2 inches (288 by
  // 144 points). The negative height in the image matrix makes the first row land at the top.
  page += "gsave\n72 216 translate\n288 144 scale\n500 200 8 [500 0 0 -200 0 200]\n{<\n";
  for (int y = 0; y < kSamplesHigh; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(samples.constScanLine(y));
    for (int x = 0; x < kSamplesWide; ++x) {
      page += SpecModule::Hex8(qRed(row[x])).c_str();
      page += SpecModule::Hex8(qGreen(row[x])).c_str();
      page += SpecModule::Hex8(qBlue(row[x])).c_str();
    }
    page += '\n';
  }
  page += ">} false 3 colorimage\ngrestore\nshowpage\n";
  return page;
}

QByteArray PSReport(const QImage& picture, std::int64_t pages) {
  QByteArray out = PSPrologue();
  // With no pages the picture is not looked at, so a null picture is accepted here; with one page
  // or more it makes PSPage throw.
  if (pages <= 0) return out;
  // The samples are encoded once and the finished text is appended for each page, since the pages
  // do not differ.
  const QByteArray page = PSPage(PSSamples(picture));
  out.reserve(out.size() + page.size() * pages);
  for (std::int64_t i = 0; i < pages; ++i) out += page;
  return out;
}

// ---- RTF ----

std::string RtfText(const std::string& text) {
  const QString t = Platform::DecodeText(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  std::string out;
  out.reserve(text.size());
  for (const QChar c : t) {
    const char16_t u = c.unicode();
    // These three carry RTF syntax; a lone brace from a specimen's text would open or close a
    // group and upset the nesting of the whole document.
    if (u == u'\\' || u == u'{' || u == u'}') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u < 0x80) {
      out += static_cast<char>(u);
    } else {
      // One "\u" per UTF-16 unit, so characters beyond U+FFFF go as their pair.
      out += "\\u" + std::to_string(static_cast<std::int16_t>(u)) + "?";
    }
  }
  return out;
}

// The first brace opens the group of the whole document; RtfReport writes the brace that closes
// it.
std::string RtfHeader() {
  return "{\\rtf1\\ansi\\ansicpg1252\\cocoartf1404\\cocoasubrtf470\n"
         "{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}\n"
         "{\\colortbl;\\red255\\green255\\blue255;}\n";
}

namespace {

std::string F(double v, const char16_t* mask) { return Platform::Format(v, mask).toStdString(); }

// The value goes out as it is, so texts must have passed through RtfText first. The backslash
// before the line end is RTF for a new paragraph; a bare line end would be ignored by readers.
void Labelled(std::string& out, const char* label, const std::string& value) {
  out += label;
  out += '\t';
  out += value;
  out += "\\\n";
}

struct Pair {
  const char* label;
  std::string value;
};

// One tab before each label and each value, so a row of n pairs uses the first 2n tab stops of the
// paragraph.
void Row(std::string& out, std::initializer_list<Pair> pairs) {
  for (const Pair& p : pairs) {
    out += '\t';
    out += p.label;
    out += '\t';
    out += p.value;
  }
  out += "\\\n";
}

// Takes seven tab stops: one for the label, then two for each of the three channels.
void Channels(std::string& out, const char* label, double r, double g, double b) {
  const char16_t* m = u"-#0.000";
  out += '\t';
  out += label;
  out += "\tR/C\t" + F(r, m) + "\tG/M\t" + F(g, m) + "\tB/Y\t" + F(b, m) + "\\\n";
}

}  // namespace

void WriteMetadataBlock(std::string& out, const Specimen& s) {
  // \pard drops the tab stops of the block before, which on later pages is the previous
  // specimen's. Positions are in twips, 1440 to the inch, so values start at 2880, 2 inches in.
  out += "\\pard\\tx2880\\tx3600\\pardirnatural\\partightenfactor0\n\\cf0 ";
  Labelled(out, "Identifier 1", RtfText(s.Id1));
  Labelled(out, "Identifier 2", RtfText(s.Id2));
  Labelled(out, "Identifier 3", RtfText(s.Id3));
  Labelled(out, "Material", RtfText(s.Material));
  Labelled(out, "Manufacturer", RtfText(s.Manufacturer));
  Labelled(out, "Model", RtfText(s.Model));
  Labelled(out, "Production Date", RtfText(s.ProductionDate));
  Labelled(out, "Serial Number", RtfText(s.SerialNumber));
  Labelled(out, "Originator", RtfText(s.Originator));
  Labelled(out, "Creation Date", RtfText(s.AcquireDate));
  Labelled(out, "Surface", RtfText(s.Surface));
  Labelled(out, "Comments", RtfText(s.Note));
  Labelled(out, "Instrument", RtfText(s.Instrument));
  Labelled(out, "Instrument Serial Number", RtfText(s.InstrSerNum));
  Labelled(out, "Measurement Geometry", RtfText(s.Geometry));
  Labelled(out, "Measurement Source", RtfText(s.InstrIlluminant));
  Labelled(out, "Measurement Aperture", RtfText(s.Aperture));
  Labelled(out, "Measurement Filter", RtfText(s.Filter));
  Labelled(out, "Measurement Backing", RtfText(s.Backing));
  Labelled(out, "Measurements/Sample", std::to_string(s.NMeasurements));
  Labelled(out, "Acquisition Note", RtfText(s.AcquireNote));
}

void WriteColourValueBlock(std::string& out, const Specimen& s, const RtfSettings& settings) {
  // Eight stops make four pairs: a right-aligned one for the label, then a left-aligned one for
  // the value. The widest row, L* C* h s, uses them all.
  out += "\\pard\\tqr\\tx1080\\tx1295\\tqr\\tx2525\\tx2730\\tqr\\tx3962\\tx4178\\tqr\\tx5393\\tx5608"
         "\\pardirnatural\\partightenfactor0\n\\cf0 ";
  const char16_t *two = u"#0.00", *signedTwo = u"-#0.00", *five = u"#0.00000";
  Row(out, {{"X", F(s.Xt, two)}, {"Y", F(s.Yt, two)}, {"Z", F(s.Zt, two)}});
  Row(out, {{"x", F(s.xc, five)}, {"y", F(s.yc, five)}, {"Y", F(s.Yt, two)}});
  const bool emissive = s.Type == 0 || s.Type == 1;
  // Light and monitor specimens have these values written only when relative calculation is on;
  // types 3 and 4 have them in any case, and type 2 does not.
  if ((emissive && settings.relCalculate) || s.Type == 3 || s.Type == 4) {
    Row(out, {{"L*", F(s.Lstar, two)}, {"a*", F(s.astar, signedTwo)}, {"b*", F(s.bstar, signedTwo)}});
    Row(out, {{"L*", F(s.Lstar, two)}, {"C*", F(s.Cstarab, two)}, {"h", F(s.hab, two)}});
    Row(out, {{"L*", F(s.Lstar, two)}, {"u*", F(s.ustar, signedTwo)}, {"v*", F(s.vstar, signedTwo)}});
    Row(out, {{"L*", F(s.Lstar, two)}, {"C*", F(s.Cstaruv, two)}, {"h", F(s.huv, two)}, {"s", F(s.suv, two)}});
    Row(out, {{"J", F(s.JCAM02, two)}, {"C*", F(s.CCAM02, two)}, {"H", F(s.HCAM02, two)}});
    Row(out, {{"J", F(s.JCAM02, two)}, {"ac", F(s.aCAM02, signedTwo)}, {"bc", F(s.bCAM02, signedTwo)}});
    Row(out, {{"u'", F(s.uprime, five)}, {"v'", F(s.vprime, five)}});
  }
  Row(out, {{"Dom. wl.", F(s.domwave, u"-#0.0")}, {"pe", F(s.pe, two)}});
  Row(out, {{"R", F(s.SpecColor.r, u"###")}, {"G", F(s.SpecColor.g, u"###")}, {"B", F(s.SpecColor.b, u"###")}});
  // Each emissive type follows its own unit setting. The other types get -1, which the test below
  // turns into no power row.
  const std::int64_t units = s.Type == 0 ? settings.lightUnits : s.Type == 1 ? settings.monitorUnits : -1;
  if (units == 0 || units == 1) {
    // Indexed by type, then unit. The type can only be 0 or 1 here, because the others have units
    // -1. A monitor (1) with unit 0 shows its photometric value in cd/m^2.
    static const char* const kUnit[2][2] = {{" lux", " W/(m^2)"}, {" cd/m^2", " W/(m^2 sr)"}};
    const double power = units == 0 ? s.Photometric : s.Radiometric;
    Row(out, {{"Power", F(power, u"-#0.0") + kUnit[s.Type][units]}});
  }
}

void WriteDensityBlock(std::string& out, const Specimen& s) {
  // Other types leave without even the paragraph settings, so the string stays unchanged.
  if (s.Type != 3 && s.Type != 4) return;
  out += "\\pard\\tqr\\tx1074\\tqr\\tx1797\\tx2009\\tqr\\tx3378\\tx3597\\tqr\\tx5034\\tx5256"
         "\\pardirnatural\\partightenfactor0\n\\cf0 ";
  const char16_t* m = u"-#0.000";
  Row(out, {{"Status V", F(s.Vdens, m)}});
  if (s.Type == 3) {
    Row(out, {{"ISO1", F(s.ISO1dens, m)}});
    Row(out, {{"ISO2", F(s.ISO2dens, m)}});
    Channels(out, "Status A", s.AdensR, s.AdensG, s.AdensB);
    Channels(out, "Status E", s.EdensR, s.EdensG, s.EdensB);
    Channels(out, "Status I", s.IdensR, s.IdensG, s.IdensB);
    Channels(out, "Status T", s.TdensR, s.TdensG, s.TdensB);
  } else {
    Channels(out, "Status A", s.AdensR, s.AdensG, s.AdensB);
    Channels(out, "Status M", s.MdensR, s.MdensG, s.MdensB);
  }
}

std::string RtfReport(const std::vector<const Specimen*>& specimens, const RtfSettings& settings) {
  std::string out = RtfHeader();
  for (std::size_t page = 0; page < specimens.size(); ++page) {
    const Specimen* s = specimens[page];
    // The text built so far is local, so the caller gets no partial document.
    if (!s) throw NilObjectException("no specimen for a selected row");
    WriteMetadataBlock(out, *s);
    WriteColourValueBlock(out, *s, settings);
    WriteDensityBlock(out, *s);
    // Breaks go between specimens only: three specimens have two breaks, and the last page is
    // followed by none.
    if (page + 1 < specimens.size()) out += "\\page \n";
  }
  // Closes the group RtfHeader opened; an empty list still gives a complete document of header and
  // brace.
  out += '}';
  return out;
}

}  // namespace SpecimenReport
