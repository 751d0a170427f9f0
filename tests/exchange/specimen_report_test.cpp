// The specimen reports' bytes without a window: the PostScript prologue and
// pages (sizes from the documented layout, the six-digit samples, the whole
// graph scaled onto the page, ghostscript's reading of the file) and the RTF
// document (header, page breaks, the blocks' rows by type, masks in both
// decimal characters, the escaping of the specimens' texts and unrtf's
// reading of them).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include "colour/specimen.h"
#include "exchange/specimen_report.h"
#include "platform/number_format.h"
#include "platform/text.h"

namespace {

using namespace SpecimenReport;

QImage Filled(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(c);
  return img;
}

// Runs a tool on a file; its exit code (-1 when it could not start) and output.
int RunTool(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForStarted() || !p.waitForFinished(-1)) return -1;
  if (out) *out = p.readAllStandardOutput();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString Save(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  EXPECT_TRUE(Platform::WriteFileBytes(path, bytes));
  return path;
}

int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

TEST(SpecimenReportPS, SizesPagesAndSamples) {
  const QImage picture = Filled(2520, 1679, QColor(0, 5, 16));
  EXPECT_EQ(PSReport(picture, 0).size(), 277);
  EXPECT_EQ(PSReport(QImage(), 0), PSPrologue());
  for (int n : {1, 3}) {
    const QByteArray r = PSReport(picture, n);
    EXPECT_EQ(r.size(), 277 + 600311LL * n) << n;
    EXPECT_EQ(r.count('\n'), 10 + 208 * n) << n;
    const QByteArray first = r.mid(277, 600311);
    for (int p = 1; p < n; ++p) EXPECT_EQ(r.mid(277 + 600311 * p, 600311), first) << "page " << p;
  }
  const QList<QByteArray> lines = PSReport(picture, 1).split('\n');
  EXPECT_EQ(lines[10], "gsave");
  EXPECT_EQ(lines[12], "288 144 scale");
  EXPECT_EQ(lines[13], "500 200 8 [500 0 0 -200 0 200]");
  for (int y = 0; y < 200; ++y) {
    ASSERT_EQ(lines[15 + y].size(), 3000) << y;
    ASSERT_EQ(lines[15 + y], QByteArray("000510").repeated(500)) << y;  // leading zeros kept
  }
  EXPECT_EQ(lines[215], ">} false 3 colorimage");
  EXPECT_EQ(lines[217], "showpage");
}

// Regression pin of the mended sampling: the whole graph, scaled, lands on
// the page, each quadrant of the picture in the same quadrant of the samples.
TEST(SpecimenReportPS, TheWholePictureIsScaledOntoThePage) {
  QImage picture = Filled(2520, 1679, Qt::white);
  {
    QPainter p(&picture);
    p.fillRect(0, 0, 1260, 840, Qt::red);
    p.fillRect(1260, 0, 1260, 840, Qt::green);
    p.fillRect(0, 840, 1260, 839, Qt::blue);
  }
  const QImage s = PSSamples(picture);
  ASSERT_EQ(s.size(), QSize(500, 200));
  struct Probe {
    int x, y;
    QRgb rgb;
  };
  for (const Probe& k : {Probe{10, 10, qRgb(255, 0, 0)}, Probe{240, 90, qRgb(255, 0, 0)}, Probe{260, 10, qRgb(0, 255, 0)},
                         Probe{490, 90, qRgb(0, 255, 0)}, Probe{10, 110, qRgb(0, 0, 255)},
                         Probe{240, 190, qRgb(0, 0, 255)}, Probe{260, 110, qRgb(255, 255, 255)},
                         Probe{499, 199, qRgb(255, 255, 255)}})
    EXPECT_EQ(s.pixel(k.x, k.y) & 0xFFFFFF, k.rgb & 0xFFFFFF) << k.x << "," << k.y;
  // The page's first data line is the picture's top row, its last the bottom one.
  const QList<QByteArray> lines = PSPage(s).split('\n');
  EXPECT_TRUE(lines[5].startsWith("FF0000"));
  EXPECT_TRUE(lines[5].endsWith("00FF00"));
  EXPECT_TRUE(lines[204].startsWith("0000FF"));
  EXPECT_TRUE(lines[204].endsWith("FFFFFF"));
}

TEST(SpecimenReportPS, ASmallPictureIsReadOnlyInsideItself) {
  // Under the sanitizers a read outside the 100 x 40 pixels would stop the test.
  const QImage small = Filled(100, 40, QColor(1, 2, 3));
  const QByteArray r = PSReport(small, 1);
  EXPECT_EQ(r.size(), 277 + 600311);
  EXPECT_EQ(r.mid(277).split('\n')[5], QByteArray("010203").repeated(500));
}

TEST(SpecimenReportPS, GhostscriptReadsZeroOneAndThreePages) {
  QTemporaryDir dir;
  QImage picture = Filled(720, 480, Qt::white);
  {
    QPainter p(&picture);
    p.setPen(QPen(Qt::black, 6));
    p.drawLine(0, 479, 719, 0);
  }
  for (int n : {0, 1, 3}) {
    const QString path = Save(dir, QStringLiteral("r%1.ps").arg(n), PSReport(picture, n));
    EXPECT_EQ(RunTool(QStringLiteral("gs"), {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage", path}), 0) << n;
  }
}

// ---- RTF ----

Specimen Values(std::int64_t type) {
  Specimen s;
  s.Type = type;
  s.Id1 = "R1";
  s.NMeasurements = 3;
  s.Xt = 41.2345, s.Yt = 35.1049, s.Zt = 30.0182, s.xc = 0.312713, s.yc = 0.329016;
  s.Lstar = 65.7, s.astar = -3.456, s.bstar = 12.0, s.Cstarab = 12.49, s.hab = 106.1;
  s.ustar = -1.5, s.vstar = 4.25, s.Cstaruv = 4.5, s.huv = 109.4, s.suv = 0.07;
  s.JCAM02 = 60.1, s.CCAM02 = 10.2, s.HCAM02 = 99.9, s.aCAM02 = -2.004, s.bCAM02 = 9.996;
  s.uprime = 0.19783, s.vprime = 0.468319, s.domwave = -575.04, s.pe = 0.1234;
  s.SpecColor = Color{200, 7, 0};
  s.Photometric = 512.34, s.Radiometric = -1.25;
  s.Vdens = 0.41237, s.ISO1dens = 12.3456, s.ISO2dens = -0.0051;
  s.AdensR = 0.1, s.AdensG = 0.2, s.AdensB = 0.3, s.MdensR = -0.012, s.MdensG = 0, s.MdensB = 1;
  return s;
}

TEST(SpecimenReportRTF, EmptyReportAndPageBreaks) {
  const std::string empty = RtfReport({}, {});
  EXPECT_EQ(empty.size(), 133u);
  EXPECT_EQ(empty, RtfHeader() + "}");
  const Specimen a = Values(3), b = Values(0), c = Values(2);
  for (std::size_t n = 1; n <= 3; ++n) {
    std::vector<const Specimen*> pages{&a, &b, &c};
    pages.resize(n);
    const std::string r = RtfReport(pages, {});
    std::size_t breaks = 0;
    for (std::size_t at = r.find("\\page \n"); at != std::string::npos; at = r.find("\\page \n", at + 1)) ++breaks;
    EXPECT_EQ(breaks, n - 1);
    EXPECT_EQ(r.back(), '}');
    EXPECT_EQ(r[r.size() - 2], '\n');
  }
}

TEST(SpecimenReportRTF, BlockLinesByType) {
  struct Case {
    std::int64_t type;
    bool rel;
    std::int64_t light, monitor;
    int colour, density;
  };
  const Case cases[] = {
      {3, false, 0, 0, 12, 8}, {3, true, 0, 0, 12, 8}, {4, false, 0, 0, 12, 4}, {0, false, 0, 1, 6, 0},
      {0, true, 1, 0, 13, 0},  {0, false, 2, 0, 5, 0}, {1, false, 2, 1, 6, 0},  {1, true, 0, 7, 12, 0},
      {2, true, 0, 0, 5, 0},
  };
  for (const Case& k : cases) {
    const Specimen s = Values(k.type);
    std::string meta, colour, density;
    WriteMetadataBlock(meta, s);
    WriteColourValueBlock(colour, s, {k.rel, k.light, k.monitor});
    WriteDensityBlock(density, s);
    EXPECT_EQ(Lines(meta), 22) << k.type;  // the paragraph line and 21 labelled lines
    EXPECT_EQ(Lines(colour), k.colour) << k.type << " rel " << k.rel;
    EXPECT_EQ(Lines(density), k.density) << k.type;
  }
  // An empty specimen still gets every labelled line; its count is 0.
  std::string meta;
  WriteMetadataBlock(meta, Specimen());
  EXPECT_NE(meta.find("\\cf0 Identifier 1\t\\\nIdentifier 2\t\\\n"), std::string::npos);
  EXPECT_NE(meta.find("Measurements/Sample\t0\\\n"), std::string::npos);
}

TEST(SpecimenReportRTF, RowsAndMasks) {
  Platform::ScopedNumberFormat fmt(Platform::NumberFormat::Period());
  const Specimen s = Values(0);
  std::string colour;
  WriteColourValueBlock(colour, s, {true, 0, 0});
  EXPECT_NE(colour.find("\n\\cf0 \tX\t41.23\tY\t35.10\tZ\t30.02\\\n\tx\t0.31271\ty\t0.32902\tY\t35.10\\\n"),
            std::string::npos);
  EXPECT_NE(colour.find("\tL*\t65.70\ta*\t-3.46\tb*\t12.00\\\n"), std::string::npos);
  EXPECT_NE(colour.find("\tJ\t60.10\tac\t-2.00\tbc\t10.00\\\n"), std::string::npos);
  EXPECT_NE(colour.find("\tu'\t0.19783\tv'\t0.46832\\\n"), std::string::npos);
  EXPECT_NE(colour.find("\tDom. wl.\t-575.0\tpe\t0.12\\\n\tR\t200\tG\t7\tB\t0\\\n"), std::string::npos);
  EXPECT_TRUE(colour.ends_with("\tPower\t512.3 lux\\\n"));
  colour.clear();
  WriteColourValueBlock(colour, s, {false, 1, 0});
  EXPECT_TRUE(colour.ends_with("\tPower\t-1.3 W/(m^2)\\\n"));
  colour.clear();
  WriteColourValueBlock(colour, Values(1), {false, 0, 1});
  EXPECT_TRUE(colour.ends_with("\tPower\t-1.3 W/(m^2 sr)\\\n"));

  std::string density;
  WriteDensityBlock(density, Values(3));
  EXPECT_NE(density.find("\n\\cf0 \tStatus V\t0.412\\\n\tISO1\t12.346\\\n\tISO2\t-0.005\\\n"), std::string::npos);
  EXPECT_NE(density.find("\tStatus A\tR/C\t0.100\tG/M\t0.200\tB/Y\t0.300\\\n"), std::string::npos);
  density.clear();
  WriteDensityBlock(density, Values(4));
  EXPECT_TRUE(density.ends_with("\tStatus M\tR/C\t-0.012\tG/M\t0.000\tB/Y\t1.000\\\n"));

  Platform::ScopedNumberFormat comma(Platform::NumberFormat::Comma());
  colour.clear();
  WriteColourValueBlock(colour, Values(3), {});
  EXPECT_NE(colour.find("\tX\t41,23\tY\t35,10\tZ\t30,02\\\n"), std::string::npos);
  EXPECT_NE(colour.find("\ta*\t-3,46"), std::string::npos);
}

TEST(SpecimenReportRTF, SpecimenTextsAreEscaped) {
  struct Case {
    const char* text;
    const char* rtf;
  };
  const Case cases[] = {
      {"plain ASCII: 1-2 (x) [y] ~", "plain ASCII: 1-2 (x) [y] ~"},
      {"a\\b", "a\\\\b"},
      {"{x}", "\\{x\\}"},
      {"caf\xC3\xA9", "caf\\u233?"},
      {"\xE2\x82\xAC 5", "\\u8364? 5"},
      {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},  // U+1F600 as its UTF-16 pair
      {"caf\xE9", "caf\\u233?"},                      // not UTF-8: read as Windows-1252
  };
  for (const Case& k : cases) EXPECT_EQ(RtfText(k.text), k.rtf) << k.text;
}

// unrtf's text output writes ASCII only (every other character as "?"), so
// the characters beyond ASCII are read back from its HTML output.
TEST(SpecimenReportRTF, UnrtfReadsTheTextsBack) {
  Specimen a = Values(3);
  a.Id1 = "Caf\xC3\xA9 {blue}";
  a.Note = "back\\slash \xE2\x82\xAC \xF0\x9F\x98\x80";
  const Specimen b = Values(0);
  const std::string r = RtfReport({&a, &b}, {});
  QTemporaryDir dir;
  const QString path = Save(dir, QStringLiteral("r.rtf"), QByteArray(r.data(), static_cast<qsizetype>(r.size())));
  QByteArray text, html;
  ASSERT_EQ(RunTool(QStringLiteral("unrtf"), {"--text", path}, &text), 0);
  EXPECT_TRUE(text.contains("Identifier 1 Caf? {blue}\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("Comments back\\slash ? ??\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("Status V 0.412"));
  EXPECT_TRUE(text.contains("Power 512.3 lux"));
  ASSERT_EQ(RunTool(QStringLiteral("unrtf"), {"--html", path}, &html), 0);
  EXPECT_TRUE(html.contains("Caf&eacute; {blue}")) << html.toStdString();
  EXPECT_TRUE(html.contains("back\\slash &euro; &#55357;&#56832;")) << html.toStdString();
}

}  // namespace
