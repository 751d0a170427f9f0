// SPDX-License-Identifier: MIT
// A file that cannot be read to its end (a failing disk, a network share that
// goes away) is never imported as the shorter file it would seem to be: every
// importer keeps nothing of it, leaves the collection as it was, and says in
// one message that the file could not be read and after which line.
#include <gtest/gtest.h>

#include <functional>

#include <QTemporaryDir>

#include "exchange/cgats_exchange.h"
#include "exchange/exchange_frame.h"
#include "exchange/importers_instrument.h"
#include "exchange/text_import.h"
#include "exchange/xrite_exchange.h"
#include "exchange_support.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"
#include "text_exchange_fixture.h"

namespace {

using ExchangeTest::Store;
using Import = std::function<void(Store&, const QString& path)>;

// An importer run as the collection window runs every one.
Import Framed(Exchange::ImportFrame::Reader reader) {
  // The reader is captured by value, so the returned function stays usable after Framed has
  // returned. Each call builds its own frame, so no frame is shared between the short run and the
  // failing run of a case.
  return [reader](Store& w, const QString& path) {
    w.wcollectionfile = path.toStdString();
    Exchange::ImportFrame f(w);
    f.ReadWhole(reader, path);
  };
}

// The last line gets its line end too, so the generators below can append rows directly to what
// this returns.
QByteArray Join(const QList<QByteArray>& lines) {
  QByteArray b;
  for (const QByteArray& l : lines) b += l + "\r\n";
  return b;
}

// Twenty specimens (or one long spectrum) in each importer's own format.
QByteArray Cgats() {
  // Thirteen fields are the ID and six pairs of wavelength and value, as in each row below. The
  // test swaps the count line by its exact text, tab included: written otherwise here, the
  // replacement would find nothing and the case with rows past the count would only repeat the
  // plain one.
  QByteArray b = Join({"CGATS.17", "FILE_DESCRIPTOR\t\"from the file\"", "NUMBER_OF_FIELDS\t13", "BEGIN_DATA_FORMAT",
                       "SAMPLE_ID SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT "
                       "SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT",
                       "END_DATA_FORMAT", "NUMBER_OF_SETS\t20", "BEGIN_DATA"});
  // With these lengths the cut falls after the eighth row. That leaves data to import, and when
  // the count is changed to 5 the failure still comes three rows past it.
  for (int i = 0; i < 20; ++i) b += "\"S" + QByteArray::number(i) + "\" 400 50 410 51 420 52 430 53 440 54 450 55\r\n";
  return b + "END_DATA\r\n";
}

QByteArray PlainText() {
  QByteArray b = "20\r\n";
  // Twelve lines make one specimen: name, kind, first and last wavelength, step, number of values,
  // then the values. From 400 to 450 by 10 gives the 6 announced.
  for (int i = 0; i < 20; ++i)
    b += Join({"S" + QByteArray::number(i), "reflective", "400", "450", "10", "6", "0.5", "0.5", "0.5", "0.5", "0.5",
               "0.5"});
  return b;
}

QByteArray XRite() {
  QByteArray b = Join({"CGATS.17", "NUMBER_OF_FIELDS\t8", "BEGIN_DATA_FORMAT",
                       "SAMPLE_ID SAMPLE_NAME SPECTRAL_NM400 SPECTRAL_NM410 SPECTRAL_NM420 SPECTRAL_NM430 "
                       "SPECTRAL_NM440 SPECTRAL_NM450",
                       "END_DATA_FORMAT", "NUMBER_OF_SETS\t20", "BEGIN_DATA"});
  // Eight columns, matching NUMBER_OF_FIELDS: number, name, and one value for each of the six
  // wavelengths named in the format line.
  for (int i = 0; i < 20; ++i) b += QByteArray::number(i) + " A" + QByteArray::number(i) + " 0.5 0.5 0.5 0.5 0.5 0.5\r\n";
  return b + "END_DATA\r\n";
}

QByteArray Socs() {
  QByteArray b;
  // Each spectrum is a complete block of 15 lines with its own header and END_DATA, so whole
  // spectra stand before the cut.
  for (int i = 0; i < 20; ++i) {
    b += Join({"SPECTRUM", "SAMPLE_LOC\t\"forearm\"", "NUMBER_OF_FIELDS\t2", "BEGIN_DATA_FORMAT",
               "SPECTRAL_NM SPECTRAL_PCT", "END_DATA_FORMAT", "NUMBER_OF_SETS\t6", "BEGIN_DATA"});
    for (int k = 0; k < 6; ++k) b += QByteArray::number(400 + 10 * k) + " 30.5\r\n";
    b += "END_DATA\r\n";
  }
  return b;
}

QByteArray MeasureTool() {
  QByteArray format = "SampleID\tSAMPLE_NAME", row;
  // The format line and the row are built in one loop so that their columns cannot drift apart:
  // 400 to 700 by 10 gives 31 of each. Every value starts with its tab, so the row can follow the
  // name directly.
  for (int wl = 400; wl <= 700; wl += 10) {
    format += "\tnm" + QByteArray::number(wl);
    row += "\t0.5";
  }
  QByteArray b = Join({"LGOROWLENGTH\t1", "BEGIN_DATA_FORMAT", format, "END_DATA_FORMAT", "NUMBER_OF_SETS\t20",
                       "BEGIN_DATA"});
  for (int i = 0; i < 20; ++i) b += QByteArray::number(i) + "\tP" + QByteArray::number(i) + row + "\r\n";
  return b + "END_DATA\r\n";
}

QByteArray StellarNet() {
  QByteArray b = "\" File: x\r\nAvg:10 Int:100\r\n";
  // One line per nanometre, 451 in all, the first being 350 with 700.5.
  for (int wl = 350; wl <= 800; ++wl) b += QByteArray::number(wl) + "  " + QByteArray::number(wl * 2) + ".5\r\n";
  return b;
}

QByteArray SolarLaser() {
  QByteArray b = "Channel Wavelength Value\r\n";
  // The wavelengths run from 380.0 to 891.5 in 1024 channels. This is the one format whose half
  // file is not expected to give a specimen.
  for (int l = 0; l < 1024; ++l) b += QByteArray::number(l) + " " + QByteArray::number(380.0 + 0.5 * l, 'f', 1) + " 16383\r\n";
  return b;
}

QByteArray RadInst() {
  QByteArray b = "header\r\n  Lamp 7 \r\n";
  // A step of 0.5 is exact in binary, so the loop does reach 800 and writes 901 rows.
  for (double wl = 350; wl <= 800; wl += 0.5) b += QByteArray::number(wl) + "\t" + QByteArray::number(wl) + "\r\n";
  return b;
}

QByteArray Murakami() {
  QByteArray b = "Murakami/Excel\r\nheader\r\n";
  for (int i = 0; i < 20; ++i) {
    b += "A" + QByteArray::number(i) + "\tB";
    // The 35 values follow two name columns, 37 columns in all.
    for (int k = 0; k < 35; ++k) b += "\t0.5";
    b += "\r\n";
  }
  return b;
}

QByteArray ColorMunki() {
  QByteArray b = "Name,L*,a*,b*,380 nm,390 nm\r\n";
  for (int i = 0; i < 20; ++i) {
    b += "n" + QByteArray::number(i) + ",1,2,3";
    // The 36 values come after the name and the three numbers under L*, a* and b*.
    for (int k = 0; k < 36; ++k) b += ",0.5";
    b += "\r\n";
  }
  return b;
}

}  // namespace

TEST(ReadErrors, EveryImporterKeepsNothingOfAFileThatCannotBeReadToItsEnd) {
  // The generated files write decimals with a period, so that format is held for the whole test.
  const Platform::ScopedNumberFormat period{Platform::NumberFormat::Period()};
  struct Case {
    const char* what;
    Import import;
    QByteArray bytes;
    bool shortFileGivesSpecimens;  // the file cut where reading fails still imports some
  } cases[] = {
      {"CGATS.17", Framed(CgatsExchange::ImportCGATS17), Cgats(), true},
      {"plain spectral text", Framed(CgatsExchange::ImportPlainText), PlainText(), true},
      {"X-Rite CGATS.17", Framed(XRiteExchange::ImportXRiteCGATS17), XRite(), true},
      {"SOCS", Framed(XRiteExchange::ImportSOCS), Socs(), true},
      {"MeasureTool", Framed(InstrumentImport::ImportMeasureTool), MeasureTool(), true},
      {"StellarNet", Framed(InstrumentImport::ImportStellarNet), StellarNet(), true},
      {"Solar Laser SDH", Framed(InstrumentImport::ImportSolarLaserSDH), SolarLaser(), false},
      {"radiometer text", Framed(InstrumentImport::ImportRadInst), RadInst(), true},
      {"Murakami/Excel", Framed(InstrumentImport::ImportMurakamiExcel), Murakami(), true},
      {"ColorMunki", Framed(InstrumentImport::ImportColorMunki), ColorMunki(), true},
      {"Quorvel 5.0 text", Framed(TextExchange::ImportQuorvel5), QByteArray::fromStdString(TextExchangeTest::V5File(20, 20, 31)), true},
      {"Quorvel 3.0 text", Framed(TextExchange::ImportQuorvel3), QByteArray::fromStdString(TextExchangeTest::V3File(20, 20, 400, 700, 10, 31)),
       true},
      // The rows past NUMBER_OF_SETS are counted for the message, and read:
      // a read error among them is no end of the file either.
      {"CGATS.17, rows past NUMBER_OF_SETS", Framed(CgatsExchange::ImportCGATS17),
       Cgats().replace("NUMBER_OF_SETS\t20", "NUMBER_OF_SETS\t5"), true},
      {"Quorvel 5.0 text, rows past NUMBER_OF_SETS", Framed(TextExchange::ImportQuorvel5),
       QByteArray::fromStdString(TextExchangeTest::V5File(5, 20, 31)), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reading fails at the start of a line half way through the file.
    const qint64 good = c.bytes.indexOf("\r\n", c.bytes.size() / 2) + 2;
    // The cut lies just behind a line end, so counting line feeds gives the number of whole lines
    // before the failure, which the message must name. For SOCS, twenty equal blocks of 15 lines
    // put the middle at the start of the eleventh; the next line end closes its SPECTRUM line, so
    // the number is 10 * 15 + 1 = 151.
    const qsizetype lines = c.bytes.left(good).count('\n');

    // Taken for the end of the file, the read error would have imported this.
    {
      QTemporaryDir dir;
      RecordingDialogs dialogs;
      Store cut;
      c.import(cut, ExchangeTest::WriteFile(dir, QStringLiteral("cut.txt"), c.bytes.left(good)));
      // Without this check the test would prove little: an importer that finds nothing in the
      // first half would also leave the store empty when reading fails.
      if (c.shortFileGivesSpecimens) {
        EXPECT_GT(cut.gnspec, 0);
      }
    }

    // Nothing is written to the path used below; the bytes and the point of failure are given
    // here, so this object must live until the import has run. It is made after the short run,
    // which reads a real file.
    const ExchangeTest::FailingFiles failing(c.bytes, good);
    RecordingDialogs dialogs;
    Store w;
    // A note that is not empty shows both clearing and overwriting. The CGATS.17 file carries a
    // descriptor of its own that could take its place.
    w.Description = "the collection's own note";
    // Copied before the import, so the check holds whatever caption a new store starts with.
    const std::string caption = w.TotalSpecimensCaption;
    const QString path = QStringLiteral("/data/failing.txt");
    c.import(w, path);
    // The count, the list rows and the spectra are checked separately, since resetting the count
    // alone would leave rows or spectra behind.
    EXPECT_EQ(w.gnspec, 0);
    EXPECT_EQ(w.LstId.RowCount(), 0);
    EXPECT_EQ(w.spec.Count(), 0);
    EXPECT_EQ(w.Description, "the collection's own note");
    EXPECT_EQ(w.TotalSpecimensCaption, caption);
    // The note was assigned directly above, so the flag must still be false here: a refused import
    // may not mark the collection as changed.
    EXPECT_FALSE(w.ListModified);
    // The path is spelled out in this text and must change together with the one passed to the
    // import.
    const QString expected = QStringLiteral(
                                 "The import file could not be read.\n\n/data/failing.txt: the file could not be read "
                                 "after line %1 (Input/output error). Nothing of it was imported.")
                                 .arg(lines);
    // Joining all messages checks their number as well: a second one would add a bar and its text,
    // and none would give an empty string.
    EXPECT_EQ(dialogs.messages.join(QStringLiteral("|")).toStdString(), expected.toStdString());
  }
}
