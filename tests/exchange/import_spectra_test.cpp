// SPDX-License-Identifier: MIT
// What the importers make of the spectral part of a file: columns past what a
// spectrum holds, columns that start above 380 nm, rows without any spectral
// value, and values that are no finite number. Fixtures in fixtures/.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include <QFile>

#include "exchange/cgats_exchange.h"
#include "exchange/import_format.h"
#include "exchange/importers_instrument.h"
#include "exchange/spectral_part.h"
#include "exchange/text_import.h"
#include "exchange/xrite_exchange.h"
#include "exchange_support.h"
#include "platform/recording_dialogs.h"

using namespace ExchangeTest;

namespace {

QString Fixture(const char* name) { return QStringLiteral(QUORVEL_SOURCE_DIR "/tests/exchange/fixtures/") + name; }

struct Imported {
  std::unique_ptr<Store> w = std::make_unique<Store>();
  QStringList messages;
};

using FrameReader = void (*)(Exchange::ImportFrame&, const QString&);

// Runs a reader as File > Import does, on a file of the fixtures or on bytes.
Imported ImportPath(FrameReader reader, const QString& path) {
  RecordingDialogs dialogs;
  Imported r;
  r.w->wcollectionfile = path.toStdString();
  Exchange::ImportFrame f(*r.w);
  f.ReadWhole(reader, path);
  r.messages = dialogs.messages;
  EXPECT_EQ(r.w->gnspec, r.w->LstId.RowCount());
  EXPECT_EQ(r.w->spec.Count(), r.w->gnspec);
  return r;
}

Exchange::ImportFormat DetectFile(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return Exchange::DetectImportFormat(file, nullptr);
}

}  // namespace

// 471 values from 360 to 830 nm at 1 nm, as spectral columns or as spectral
// pairs: the part from 380 to 780 nm is kept, so range, count and values
// agree and the colour values are those of the data; what was left out is
// said once. The fixtures' values are wavelength / 1000 x (row + 1) / 2.
TEST(SpectralColumns, MoreThanASpectrumHoldsKeeps380To780) {
  const struct {
    const char* fixture;
    FrameReader reader;
    Exchange::ImportFormat format;
    const char* id;
    const char* note;  // after the file's path
  } cases[] = {
      {"xrite_360_830_1nm.txt", XRiteExchange::ImportXRiteCGATS17, Exchange::ImportFormat::XRiteCGATS, "\"Tile\"",
       ": rows of 471 spectral columns from 360 to 830 nm hold more than the 401 values a spectrum holds: 380 to 780 "
       "nm was kept, 360 to 379 nm and 781 to 830 nm left out."},
      {"cgats17_pairs_360_830_1nm.txt", CgatsExchange::ImportCGATS17, Exchange::ImportFormat::CGATS, "Tile",
       ", line 9: rows of 471 spectral pairs from 360 to 830 nm hold more than the 401 values a spectrum holds: 380 "
       "to 780 nm was kept, 360 to 379 nm and 781 to 830 nm left out."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const QString path = Fixture(c.fixture);
    ASSERT_EQ(DetectFile(path), c.format);
    const Imported r = ImportPath(c.reader, path);
    ASSERT_EQ(r.w->gnspec, 2);
    for (std::int64_t i = 0; i < 2; ++i) {
      const Specimen& s = *r.w->spec(i);
      const double scale = static_cast<double>(i + 1) / 2;
      EXPECT_EQ(s.DataStart, 380);
      EXPECT_EQ(s.DataEnd, 780);
      EXPECT_EQ(s.DataInc, 1);
      ASSERT_EQ(s.NumData, 401);
      EXPECT_NEAR(s.DataOriginal(0), 0.380 * scale, 1e-3);
      EXPECT_NEAR(s.DataOriginal(200), 0.580 * scale, 1e-3);
      EXPECT_NEAR(s.DataOriginal(400), 0.780 * scale, 1e-3);
      EXPECT_GT(s.Yt, 0.0);  // colour values computed from the data
    }
    EXPECT_EQ(r.w->spec(0)->Id1, c.id);
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_EQ(r.messages[0].count(QStringLiteral("left out")), 1) << r.messages[0].toStdString();
    EXPECT_TRUE(r.messages[0].contains(path + QLatin1String(c.note))) << r.messages[0].toStdString();
    EXPECT_FALSE(r.messages[0].contains(QStringLiteral("needs more values"))) << r.messages[0].toStdString();
  }
}

// The part a row keeps of more values than a spectrum holds: 380 to 780 nm
// where its wavelengths rise, else the first 401; range and count agree, and
// wavelengths of a damaged file (any number) give a part, never overflow.
TEST(SpectralColumns, ThePartThatFits) {
  constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
  const struct {
    const char* what;
    std::int64_t first, last, inc, values;
    std::int64_t skip, count, start, end;
  } cases[] = {
      {"360 to 830 nm by 1", 360, 830, 1, 471, 20, 401, 380, 780},
      {"fits", 300, 1000, 2, 351, 0, 351, 300, 1000},
      {"from 380 nm", 380, 1200, 1, 821, 0, 401, 380, 780},
      {"a step that misses 380", 361, 1858, 3, 500, 7, 133, 382, 778},
      {"running down", 830, 360, -1, 471, 0, 401, 830, 430},
      {"no step", 500, 500, 0, 450, 0, 401, 500, 500},
      {"all past 780 nm", 800, 1299, 1, 500, 0, 401, 800, 1200},
      {"a damaged first wavelength", kLowest, kLowest, 1, 500, 0, 401, kLowest, kLowest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Exchange::SpectralPart p = Exchange::PartThatFits(c.first, c.last, c.inc, c.values);
    EXPECT_EQ(p.skip, c.skip);
    EXPECT_EQ(p.count, c.count);
    EXPECT_EQ(p.start, c.start);
    EXPECT_EQ(p.end, c.end);
  }
  EXPECT_EQ(Exchange::PartThatFits(500, 500, 0, 450)
                .CutNote(QStringLiteral("f.txt"), QStringLiteral("rows of 450 spectral pairs"), 500, 500, 0),
            QStringLiteral("f.txt: rows of 450 spectral pairs from 500 to 500 nm hold more than the 401 values a "
                           "spectrum holds: the first 401 were kept, the rest left out."));
}

// Columns from 400 to 700 nm go to the column reader, as those from 380 nm
// do, and come with their values (and, without a name column, named by their
// identifiers).
TEST(SpectralColumns, ColumnsStartingAbove380AreReadAsColumns) {
  const QString path = Fixture("cgats_columns_400_700.txt");
  ASSERT_EQ(DetectFile(path), Exchange::ImportFormat::XRiteCGATS);
  const Imported r = ImportPath(XRiteExchange::ImportXRiteCGATS17, path);
  EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(u'\n').toStdString();
  ASSERT_EQ(r.w->gnspec, 2);
  const Specimen& s = *r.w->spec(1);
  EXPECT_EQ(s.Id1, "A02");
  EXPECT_EQ(s.DataStart, 400);
  EXPECT_EQ(s.DataEnd, 700);
  EXPECT_EQ(s.DataInc, 10);
  ASSERT_EQ(s.NumData, 31);
  EXPECT_DOUBLE_EQ(s.DataOriginal(0), 0.30);
  EXPECT_DOUBLE_EQ(s.DataOriginal(30), 0.60);
  EXPECT_GT(s.Yt, 0.0);
}

// A file whose rows hold no spectral value makes no specimens of nothing:
// it is refused, and the message says why, whichever reader it reaches.
TEST(SpectralColumns, RowsWithoutSpectralValuesAreRefused) {
  const struct {
    const char* what;
    FrameReader reader;
    QByteArray bytes;  // empty: the fixture
  } cases[] = {
      {"CGATS.17 pairs (the fixture)", CgatsExchange::ImportCGATS17, {}},
      {"X-Rite columns", XRiteExchange::ImportXRiteCGATS17,
       Lines({"CGATS.17", "KEYWORD\t\"SPECTRAL_NM380\"", "NUMBER_OF_FIELDS\t2", "BEGIN_DATA_FORMAT",
              "SAMPLE_ID\tSAMPLE_NAME", "END_DATA_FORMAT", "NUMBER_OF_SETS\t2", "BEGIN_DATA", "1\t\"a\"", "2\t\"b\"",
              "END_DATA"})},
      {"Quorvel 5", TextExchange::ImportQuorvel5,
       Lines({"Quorvel\t5.0", "NUMBER_OF_SETS\t1", "NOTE\t\"SPECTRAL_NM\"", "NUMBER_OF_FIELDS\t3",
              "BEGIN_DATA_FORMAT", "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3", "END_DATA_FORMAT", "BEGIN_DATA",
              "\"a\"\t\"\"\t\"\"", "END_DATA"})},
      {"plain text", CgatsExchange::ImportPlainText, Lines({"1", "x", "reflective", "380", "780", "10", "0"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = c.bytes.isEmpty() ? Fixture("cgats_no_spectral_values.txt")
                                           : WriteFile(dir, QStringLiteral("in.txt"), c.bytes);
    const Imported r = ImportPath(c.reader, path);
    EXPECT_EQ(r.w->gnspec, 0);
    EXPECT_EQ(r.messages, QStringList{Exchange::NoSpectralValuesMessage(path)});
  }
}

// A CGATS.17 file whose spectra stand in columns named by their wavelengths
// in a layout File > Import does not read imports nothing, as before, but the
// refusal names the columns it found and the layouts that are read, instead
// of saying that the file holds no spectral data; whether the pre-scan or the
// reader's end refuses it. Where the format names no such column (a number
// outside 300 to 830 nm, a name that is not one), the refusal stays as it
// was, and so does a SOCS file's.
TEST(SpectralColumns, ColumnsNamedInAnotherLayoutAreNamedInTheRefusal) {
  // Rows A and B, spectral columns `prefix` + wavelength from `first` to
  // `last` by 10 nm after SAMPLE_ID, SAMPLE_NAME and LAB_L, the names over two
  // lines; `head` before the format.
  auto file = [](const char* prefix, int first, int last, const char* head = "ORIGINATOR\t\"lab\"") {
    QByteArray names, a, b;
    int n = 0;
    for (int nm = first; nm <= last; nm += 10, ++n) {
      names += QByteArray(n == 4 ? "\r\n" : " ") + prefix + QByteArray::number(nm);
      a += " 0." + QByteArray::number(20 + n);
      b += " 0." + QByteArray::number(40 + n);
    }
    return Lines({"CGATS.17", head}) + "NUMBER_OF_FIELDS\t" + QByteArray::number(3 + n) +
           "\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID SAMPLE_NAME LAB_L" + names +
           "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t2\r\nBEGIN_DATA\r\n1 \"A\" 50.0" + a + "\r\n2 \"B\" 60.0" + b +
           "\r\nEND_DATA\r\n";
  };
  const QString layouts = QStringLiteral(
      "\n\nFile > Import reads the spectra of a CGATS.17 file as pairs of columns, SPECTRAL_NM (the wavelength) "
      "followed by SPECTRAL_DEC or SPECTRAL_PCT (its value), or as one column for each wavelength, named SPECTRAL_NM "
      "and the wavelength (SPECTRAL_NM380, SPECTRAL_NM390 and so on), as X-Rite's programs write them.");
  auto found = [&](const char* columns) {
    return QStringLiteral("in.txt holds no spectral values in a layout File > Import reads, so nothing was imported: "
                          "its data format names %1.")
               .arg(QLatin1String(columns)) +
           layouts;
  };
  const QString noData = QStringLiteral("Unable to process the CGATS.17 file because it does not contain spectral data.");
  const struct {
    const char* what;
    QByteArray bytes;
    Exchange::ImportFormat format;
    FrameReader reader;
    QString message;
  } cases[] = {
      {"SPECTRAL_380", file("SPECTRAL_", 380, 730), Exchange::ImportFormat::CGATS, CgatsExchange::ImportCGATS17,
       found("36 columns by their wavelengths, from SPECTRAL_380 to SPECTRAL_730")},
      {"nm380", file("nm", 380, 780), Exchange::ImportFormat::CGATS, CgatsExchange::ImportCGATS17,
       found("41 columns by their wavelengths, from nm380 to nm780")},
      {"SPEC_300 to SPEC_830", file("SPEC_", 300, 830), Exchange::ImportFormat::CGATS, CgatsExchange::ImportCGATS17,
       found("54 columns by their wavelengths, from SPEC_300 to SPEC_830")},
      {"one column", file("Spectral_", 550, 550), Exchange::ImportFormat::CGATS, CgatsExchange::ImportCGATS17,
       found("1 column by its wavelength, Spectral_550")},
      // Holds "SPECTRAL_NM": past the pre-scan, the reader finds no pair.
      {"SPECTRAL_NM_380", file("SPECTRAL_NM_", 380, 780), Exchange::ImportFormat::CGATS,
       CgatsExchange::ImportCGATS17, found("41 columns by their wavelengths, from SPECTRAL_NM_380 to SPECTRAL_NM_780")},
      // A column name of the X-Rite layout elsewhere sends it to that reader.
      {"X-Rite reader", file("SPECTRAL_", 400, 700, "KEYWORD\t\"SPECTRAL_NM380\""), Exchange::ImportFormat::XRiteCGATS,
       XRiteExchange::ImportXRiteCGATS17, found("31 columns by their wavelengths, from SPECTRAL_400 to SPECTRAL_700")},
      {"below 300 nm", file("SPECTRAL_", 290, 290), Exchange::ImportFormat::CGATS, CgatsExchange::ImportCGATS17,
       noData},
      {"above 830 nm", file("nm", 840, 900), Exchange::ImportFormat::CGATS, CgatsExchange::ImportCGATS17, noData},
      {"no number after the prefix", file("SPEC_X", 400, 700), Exchange::ImportFormat::CGATS,
       CgatsExchange::ImportCGATS17, noData},
      {"SOCS", Lines({"SPECTRUM", "NUMBER_OF_FIELDS\t2", "BEGIN_DATA_FORMAT", "SPEC_400 SPEC_410", "END_DATA_FORMAT",
                      "BEGIN_DATA", "400 0.2", "410 0.3", "END_DATA"}),
       Exchange::ImportFormat::SOCS, XRiteExchange::ImportSOCS,
       QStringLiteral("Unable to process the SOCS file because it does not contain spectral data.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = WriteFile(dir, QStringLiteral("in.txt"), c.bytes);
    ASSERT_EQ(DetectFile(path), c.format);
    const Imported r = ImportPath(c.reader, path);
    EXPECT_EQ(r.w->gnspec, 0);
    EXPECT_FALSE(r.w->ListModified);
    EXPECT_EQ(r.messages, QStringList{c.message}) << r.messages.join(u'\n').toStdString();
  }
}

// A value too large for a double reads as infinite: every importer leaves
// that specimen out, as paste does, and names its line; in the plain
// spectral text, one value a line, a field without a number still reads as
// 0. Spectra from 380 to 780 nm by 10 nm (41 values, value 3 the one that is
// not finite where a row has one).
TEST(SpectralValues, AValueThatIsNotFiniteLeavesItsSpecimenOut) {
  // Value 6 of the plain text holds no number: it reads as 0. (The readers
  // of rows leave such a row out: DataRows.*.)
  enum Layout { kRow, kPairPerLine, kValuePerLine };
  auto values = [](Layout layout, bool bad) {
    QByteArray b;
    for (int k = 0; k < 41; ++k) {
      if (layout == kPairPerLine) b += QByteArray::number(380 + 10 * k) + " ";
      b += k == 2 && bad                         ? QByteArray("1e999")
           : k == 5 && layout == kValuePerLine ? QByteArray("x")
                                                 : QByteArray::number(0.3 + 0.01 * k);
      b += layout != kRow ? QByteArray("\r\n") : QByteArray(k < 40 ? "\t" : "");
    }
    return b;
  };
  QByteArray pairs = Lines({"CGATS.17", "NUMBER_OF_FIELDS\t83", "BEGIN_DATA_FORMAT", "SAMPLE_ID"});
  for (int k = 0; k < 41; ++k) pairs += "SPECTRAL_NM SPECTRAL_DEC\r\n";
  pairs += Lines({"END_DATA_FORMAT", "NUMBER_OF_SETS\t2", "BEGIN_DATA"});
  for (const bool bad : {true, false}) {
    pairs += bad ? "\"x\"" : "\"y\"";
    for (int k = 0; k < 41; ++k)
      pairs += " " + QByteArray::number(380 + 10 * k) + " " + (k == 2 && bad ? QByteArray("1e999") : QByteArray("0.4"));
    pairs += "\r\n";
  }
  pairs += Lines({"END_DATA"});

  QByteArray v3 = Lines({"Quorvel\t3.0", "NUMBER_OF_SETS\t2", "NUMBER_OF_FIELDS\t47", "BEGIN_DATA_FORMAT"});
  v3 += "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tSPECTRAL_START\tSPECTRAL_END\tSPECTRAL_INC" +
        QByteArray("\tSPECTRAL_VAL").repeated(41) + "\r\n";
  v3 += Lines({"END_DATA_FORMAT", "BEGIN_DATA"});
  v3 += "\"good\"\t\"\"\t\"\"\t380\t780\t10\t" + values(kRow, false) + "\r\n";
  v3 += "\"bad\"\t\"\"\t\"\"\t380\t780\t10\t" + values(kRow, true) + "\r\n";
  v3 += Lines({"END_DATA"});

  QByteArray v5 = Lines({"Quorvel\t5.0", "NUMBER_OF_SETS\t2", "NUMBER_OF_FIELDS\t85", "BEGIN_DATA_FORMAT"});
  v5 += "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3" + QByteArray("\tSPECTRAL_NM\tSPECTRAL_VAL").repeated(41) + "\r\n";
  v5 += Lines({"END_DATA_FORMAT", "BEGIN_DATA"});
  v5 += "\"bad\"\t\"\"\t\"\"\r\n" + values(kPairPerLine, true) + "\"good\"\t\"\"\t\"\"\r\n" + values(kPairPerLine, false);
  v5 += Lines({"END_DATA"});

  QByteArray socs = Lines({"SPECTRUM", "SAMPLE_LOC\t\"arm\"", "NUMBER_OF_FIELDS\t2", "BEGIN_DATA_FORMAT",
                           "SPECTRAL_NM SPECTRAL_PCT", "END_DATA_FORMAT", "NUMBER_OF_SETS\t31", "BEGIN_DATA"});
  for (int k = 0; k < 31; ++k) socs += QByteArray::number(400 + 10 * k) + (k == 4 ? " -1e999\r\n" : " 30\r\n");
  socs += Lines({"END_DATA"});

  QByteArray plain = Lines({"2", "x", "reflective", "380", "780", "10", "41"}) + values(kValuePerLine, true);
  plain += Lines({"y", "reflective", "380", "780", "10", "41"}) + values(kValuePerLine, false);

  QByteArray mt = Lines({"LGOROWLENGTH\t1", "NUMBER_OF_SETS\t2", "NUMBER_OF_FIELDS\t43", "BEGIN_DATA_FORMAT"});
  mt += "SampleID\tSAMPLE_NAME";
  for (int k = 0; k < 41; ++k) mt += "\tnm" + QByteArray::number(380 + 10 * k);
  mt += "\r\n" + Lines({"END_DATA_FORMAT", "BEGIN_DATA"});
  mt += "1\t\"m\"\t" + values(kRow, true) + "\r\n2\t\"n\"\t" + values(kRow, false) + "\r\n";
  mt += Lines({"END_DATA"});

  const struct {
    const char* what;
    FrameReader reader;
    QByteArray bytes;  // empty: the fixture
    std::int64_t kept;
    const char* leftOut;
  } cases[] = {
      {"X-Rite columns (the fixture)", XRiteExchange::ImportXRiteCGATS17, {}, 2,
       "line 10 (\"second\"): value 3 of its spectrum is not a finite number"},
      {"CGATS.17 pairs", CgatsExchange::ImportCGATS17, pairs, 1,
       "line 49 (\"x\"): value 3 of its spectrum is not a finite number"},
      {"Quorvel 3", TextExchange::ImportQuorvel3, v3, 1,
       "line 9 (\"bad\"): value 3 of its spectrum is not a finite number"},
      {"Quorvel 5", TextExchange::ImportQuorvel5, v5, 1,
       "line 8 (\"bad\"): value 3 of its spectrum on line 11 is not a finite number"},
      {"SOCS", XRiteExchange::ImportSOCS, socs, 0, "line 13 (\"arm\"): value 5 of its spectrum is not a finite number"},
      {"plain text", CgatsExchange::ImportPlainText, plain, 1,
       "line 10 (\"x\"): value 3 of its spectrum is not a finite number"},
      {"MeasureTool", InstrumentImport::ImportMeasureTool, mt, 1,
       "line 8 (\"m\"): value 3 of its spectrum is not a finite number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path =
        c.bytes.isEmpty() ? Fixture("xrite_not_finite.txt") : WriteFile(dir, QStringLiteral("in.txt"), c.bytes);
    const Imported r = ImportPath(c.reader, path);
    EXPECT_EQ(r.w->gnspec, c.kept);
    for (std::int64_t i = 0; i < r.w->gnspec; ++i) EXPECT_GT(r.w->spec(i)->Yt, 0.0);
    if (c.reader == CgatsExchange::ImportPlainText && r.w->gnspec > 0) {
      EXPECT_EQ(r.w->spec(0)->DataOriginal(5), 0.0);  // "x" holds no number
    }
    EXPECT_EQ(r.messages.size(), 1);
    const QString said = r.messages.join(u'\n');
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.leftOut))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("left out"))) << said.toStdString();
  }
}

// A spectrum at a step the 1 nm grid cannot take (25 nm) and one of too few
// values to interpolate (3) are left out by every importer, as paste leaves
// them out, and named with their line and why, while a good spectrum of the
// same file is kept with its colour values. They used to be kept with the
// colour values of a spectrum of zeros (a black swatch), or to stop the read.
TEST(SpectralValues, ASamplingTheGridCannotTakeLeavesItsSpecimenOut) {
  struct Sampling {
    const char* name;
    int start, inc, count;
  };
  // In this order in every file: the good one between the two left out.
  const Sampling kSpectra[] = {{"coarse", 400, 25, 16}, {"good", 380, 10, 41}, {"short", 380, 10, 3}};
  const auto nm = [](const Sampling& s, int k) { return QByteArray::number(s.start + k * s.inc); };
  const auto block = [](const char* head, const QByteArray& names, int fields) {
    return "NUMBER_OF_FIELDS\t" + QByteArray::number(fields) + "\r\n" + head + "\r\n" + names + "\r\n" +
           Lines({"END_DATA_FORMAT", "NUMBER_OF_SETS\t1", "BEGIN_DATA"});
  };
  // One format block for each spectrum (each holds its own columns).
  QByteArray pairs = Lines({"CGATS.17"}), xrite = Lines({"CGATS.17"}), v5 = Lines({"Quorvel\t5.0"});
  QByteArray plain = Lines({"3"});
  QByteArray v3 = Lines({"Quorvel\t3.0", "NUMBER_OF_SETS\t3", "NUMBER_OF_FIELDS\t47", "BEGIN_DATA_FORMAT"});
  v3 += "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tSPECTRAL_START\tSPECTRAL_END\tSPECTRAL_INC" +
        QByteArray("\tSPECTRAL_VAL").repeated(41) + "\r\n" + Lines({"END_DATA_FORMAT", "BEGIN_DATA"});
  for (const Sampling& s : kSpectra) {
    QByteArray pairNames = "SAMPLE_ID", pairRow = QByteArray("\"") + s.name + "\"";
    QByteArray columnNames = "SAMPLE_ID SAMPLE_NAME", columnRow = QByteArray("1 ") + s.name;
    QByteArray perLine, v5Names = "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3";
    for (int k = 0; k < s.count; ++k) {
      pairNames += " SPECTRAL_NM SPECTRAL_DEC";
      pairRow += " " + nm(s, k) + " 0.5";
      columnNames += " SPECTRAL_NM" + nm(s, k);
      columnRow += " 0.5";
      v5Names += "\tSPECTRAL_NM\tSPECTRAL_VAL";
      perLine += nm(s, k) + " 0.5\r\n";
    }
    pairs += block("BEGIN_DATA_FORMAT", pairNames, 1 + 2 * s.count) + pairRow + "\r\n" + Lines({"END_DATA"});
    xrite += block("BEGIN_DATA_FORMAT", columnNames, 2 + s.count) + columnRow + "\r\n" + Lines({"END_DATA"});
    v5 += "NUMBER_OF_SETS\t1\r\nNUMBER_OF_FIELDS\t" + QByteArray::number(3 + 2 * s.count) + "\r\n" +
          Lines({"BEGIN_DATA_FORMAT"}) + v5Names + "\r\n" + Lines({"END_DATA_FORMAT", "BEGIN_DATA"}) + "\"" + s.name +
          "\"\t\"\"\t\"\"\r\n" + perLine + Lines({"END_DATA"});
    const QByteArray end = nm(s, s.count - 1), inc = QByteArray::number(s.inc);
    v3 += "\"" + QByteArray(s.name) + "\"\t\"\"\t\"\"\t" + nm(s, 0) + "\t" + end + "\t" + inc +
          QByteArray("\t0.5").repeated(41) + "\r\n";
    plain += QByteArray(s.name) + "\r\nreflective\r\n" + nm(s, 0) + "\r\n" + end + "\r\n" + inc + "\r\n" +
             QByteArray::number(s.count) + "\r\n" + QByteArray("0.5\r\n").repeated(s.count);
  }
  v3 += Lines({"END_DATA"});

  const char* const kCoarse = "its step of 25 nm cannot be resampled onto the 1 nm grid (steps of 1 to 20 nm can)";
  const char* const kShort =
      "its spectrum from 380 to 400 nm by 10 nm has 3 values, too few to interpolate (at least 6)";
  // The line of a row on one line; of a version-5 row, its first line; of a
  // record of one value a line, the line of its count.
  const struct {
    const char* what;
    FrameReader reader;
    QByteArray bytes;
    int coarseLine, shortLine;
  } cases[] = {
      {"CGATS.17 pairs", CgatsExchange::ImportCGATS17, pairs, 8, 24},
      {"X-Rite columns", XRiteExchange::ImportXRiteCGATS17, xrite, 8, 24},
      {"Quorvel 5", TextExchange::ImportQuorvel5, v5, 8, 81},
      {"Quorvel 3", TextExchange::ImportQuorvel3, v3, 8, 10},
      {"plain text", CgatsExchange::ImportPlainText, plain, 7, 76},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const Imported r = ImportPath(c.reader, WriteFile(dir, QStringLiteral("in.txt"), c.bytes));
    EXPECT_EQ(r.w->gnspec, 1);
    if (r.w->gnspec > 0) {
      EXPECT_EQ(r.w->spec(0)->Id1, "good");
      EXPECT_EQ(r.w->spec(0)->NumData, 41);
      EXPECT_GT(r.w->spec(0)->Yt, 10.0);
    }
    EXPECT_EQ(r.messages.size(), 1);
    const QString said = r.messages.join(u'\n');
    EXPECT_TRUE(said.contains(QStringLiteral("These specimens were left out:"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("line %1 (\"coarse\"): %2").arg(c.coarseLine).arg(kCoarse)))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("line %1 (\"short\"): %2").arg(c.shortLine).arg(kShort)))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("\"good\""))) << said.toStdString();
  }
}

// X-Rite names its spectral columns by wavelength and the reader takes the
// step from the first two: 5 nm names with SPECTRAL_NM385 dropped read as
// 80 values by 10 nm, which reach past the grid. Each row is left out,
// saying so, not with the resampler's own words.
TEST(SpectralValues, XRiteNamesThatDoNotRunEvenlyLeaveTheRowsOut) {
  QByteArray names = "SAMPLE_ID\tSAMPLE_NAME", row1 = "1\tS01", row2 = "2\tS02";
  int columns = 0;
  for (int nm = 380; nm <= 780; nm += 5) {
    if (nm == 385) continue;
    names += "\tSPECTRAL_NM" + QByteArray::number(nm);
    row1 += "\t0.25";
    row2 += "\t0.5";
    ++columns;
  }
  const QByteArray bytes = Lines({"CGATS.17", "NUMBER_OF_FIELDS\t" + QByteArray::number(2 + columns), "BEGIN_DATA_FORMAT",
                                  names, "END_DATA_FORMAT", "NUMBER_OF_SETS\t2", "BEGIN_DATA", row1, row2, "END_DATA"});
  QTemporaryDir dir;
  const Imported r = ImportPath(XRiteExchange::ImportXRiteCGATS17, WriteFile(dir, QStringLiteral("in.txt"), bytes));
  EXPECT_EQ(r.w->gnspec, 0);
  const QString said = r.messages.join(u'\n');
  for (const char* row : {"line 8 (\"S01\")", "line 9 (\"S02\")"})
    EXPECT_TRUE(said.contains(QString::fromLatin1(row) +
                              QStringLiteral(": its spectrum from 380 to 780 nm by 10 nm has 80 values, more than "
                                             "the 41 of that range")))
        << said.toStdString();
}
