// SPDX-License-Identifier: MIT
// Every text export of a few hundred specimens of many values, byte for byte
// against files written by the writers as they were before they wrote into
// byte buffers (regression pins): values of every size and sign, values that
// stand right on half of the last place a mask shows, names outside ASCII,
// with a quote, a TAB or bytes that are no UTF-8, and rows of several
// samplings. The numbers are written under a decimal comma, so the files
// show where the system's character goes (MeasureTool, data-only, the
// Quorvel text exports) and where "." stays (CGATS.17, X-Rite).
// Regenerate with `QUORVEL_REGENERATE_GOLDEN=1 ./exchange_tests
// --gtest_filter='ExportRowsGolden*'` and read the diff before committing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include <QDateTime>
#include <QFile>

#include "exchange/cgats_exchange.h"
#include "exchange/text_export.h"
#include "exchange/xrite_exchange.h"
#include "exchange_support.h"
#include "platform/clock.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"

using namespace ExchangeTest;

namespace {

constexpr int kSpecimens = 300;

// A fixed stream of numbers (splitmix64), the same on every machine, unlike
// the standard distributions.
struct Numbers {
  std::uint64_t state = 0x5eed;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  // A value of a spectrum or a colour value: mostly plain reflectances, now
  // and then one on half of the last place of a mask, a negative one, a
  // large one or one that rounds to zero.
  double Value(double scale) {
    switch (Next() % 10) {
      case 0: return (static_cast<double>(Next() % 2000000) + 0.5) * 1e-6;  // half of the sixth place
      case 1: return (static_cast<double>(Next() % 200000) + 0.5) * 1e-4;   // half of the fourth
      case 2: return -Unit() * scale;
      case 3: return Unit() * 1e5;
      case 4: return (Unit() - 0.5) * 1e-6;  // rounds to zero under six places
      case 5: return std::round(Unit() * 100) / 100 + 0.005;  // half of the second place
      default: return Unit() * scale;
    }
  }
};

struct Sampling {
  std::int64_t start, inc, count;
};

// The samplings rows take in turn; the first row is one of 380 to 730 nm by 10.
const Sampling kSamplings[] = {{380, 10, 36}, {380, 1, 401}, {400, 10, 31}, {380, 5, 81}, {380, 20, 21}};

const char* const kNames[] = {"Patch", "Tuile \xC3\xA9maill\xC3\xA9", "\xE8\x89\xB2 sample", "Quote \"q\"",
                              "Tab\there", "Bad \xFF byte"};

class ExportRowsGolden : public ::testing::Test {
 protected:
  Platform::ScopedClock clock{[] { return QDateTime(QDate(2021, 6, 4), QTime(14, 5)); }};
  Platform::ScopedNumberFormat comma{Platform::NumberFormat::Comma()};
  RecordingDialogs dialogs;
  QTemporaryDir dir;
  Store w;
  Exchange::ExportHooks hooks;

  ExportRowsGolden() {
    hooks.title = QStringLiteral("Rows");
    hooks.originator = QStringLiteral("Lab two");
    Numbers n;
    for (int i = 0; i < kSpecimens; ++i) {
      // Mostly reflective, with transmissive and the other types between.
      const std::int64_t type = i % 7 == 3 ? 4 : i % 11 == 5 ? static_cast<std::int64_t>(i % 3) : 3;
      const Sampling& g = kSamplings[(i / 4) % std::size(kSamplings)];
      auto s = std::make_shared<Specimen>();
      s->Id1 = std::string(kNames[i % std::size(kNames)]) + " " + std::to_string(i);
      s->Id2 = i % 5 == 0 ? "second" : "";
      s->Id3 = i % 9 == 0 ? "third \xE2\x80\x94" : "";
      s->Type = type;
      s->DataStart = g.start;
      s->DataInc = g.inc;
      s->NumData = g.count;
      s->DataEnd = g.start + (g.count - 1) * g.inc;
      for (std::int64_t k = 0; k < g.count; ++k) s->DataOriginal(k) = n.Value(1.2);
      s->Instrument = "Spectrolino";
      s->Geometry = "45/0";
      s->InstrIlluminant = "D50";
      s->AcquireDate = i < 150 ? "2021-06-04 10:00:00" : "2021-06-05 11:30:00";
      s->Originator = "Lab two";
      w.AddSpecimen(s);
      for (std::int64_t k = 0; k <= 400; ++k) s->Data1nm(k) = n.Value(1.2);
      DoubleArray rel(401);
      for (std::int64_t k = 0; k <= 400; ++k) rel(k) = n.Value(1.5);
      s->Data1nmRel = rel;
      for (double* v : {&s->Xt, &s->Yt, &s->Zt, &s->xc, &s->yc, &s->Lstar, &s->astar, &s->bstar, &s->Cstarab,
                        &s->hab, &s->ustar, &s->vstar, &s->Cstaruv, &s->huv, &s->suv, &s->JCAM02, &s->CCAM02,
                        &s->HCAM02, &s->aCAM02, &s->bCAM02, &s->uprime, &s->vprime, &s->domwave, &s->pe,
                        &s->SumSpectrum, &s->Vdens, &s->ISO1dens, &s->ISO2dens, &s->AdensR, &s->AdensG, &s->AdensB,
                        &s->EdensR, &s->EdensG, &s->EdensB, &s->IdensR, &s->IdensG, &s->IdensB, &s->TdensR,
                        &s->TdensG, &s->TdensB, &s->MdensR, &s->MdensG, &s->MdensB, &s->Photometric,
                        &s->Radiometric, &s->CCT})
        *v = n.Value(120);
    }
  }

  // Selects every `step`-th row (from the first) for an export of the
  // selected rows.
  void SelectEvery(int step) {
    for (int r = 0; r < kSpecimens; ++r) w.LstId.SetSelected(r, r % step == 0);
  }

  QByteArray Written(const std::function<void()>& exportIt) {
    const QString p = dir.filePath(QStringLiteral("out%1.txt").arg(dialogs.calls.size()));
    dialogs.saveAnswers.push_back(p);
    exportIt();
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  static void ExpectGolden(const char* name, const QByteArray& actual) {
    const QString path = QStringLiteral(QUORVEL_SOURCE_DIR "/tests/exchange/golden/") + QLatin1String(name);
    if (qEnvironmentVariableIsSet("QUORVEL_REGENERATE_GOLDEN")) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(actual);
      return;
    }
    const QByteArray golden = ReadBytes(path);
    ASSERT_FALSE(golden.isEmpty()) << "golden file " << name;
    // The first differing line, rather than a megabyte of both.
    if (golden != actual) {
      const QList<QByteArray> a = golden.split('\n'), b = actual.split('\n');
      qsizetype line = 0;
      while (line < a.size() && line < b.size() && a[line] == b[line]) ++line;
      ADD_FAILURE() << "golden file " << name << " differs from line " << line + 1 << ":\n  golden:  "
                    << (line < a.size() ? a[line].left(300).toStdString() : std::string("(end)"))
                    << "\n  written: " << (line < b.size() ? b[line].left(300).toStdString() : std::string("(end)"));
    }
  }
};

}  // namespace

TEST_F(ExportRowsGolden, Cgats17DecimalAndPercent) {
  ExpectGolden("rows_cgats17_decimal.txt", Written([&] {
                 CgatsExchange::ExportCGATS17(w, hooks, true, true, true, true, true, true, true, true);
               }));
  // A first row of 380 to 780 nm by 20: every row at those 21 wavelengths.
  SelectEvery(3);
  w.LstId.SetSelected(0, false);
  w.LstId.SetSelected(16, true);
  ExpectGolden("rows_cgats17_percent.txt", Written([&] {
                 CgatsExchange::ExportCGATS17(w, hooks, false, false, true, true, false, true, false, true);
               }));
}

TEST_F(ExportRowsGolden, XRiteAbsoluteAndRelative) {
  w.illuminantindex = 2;
  ExpectGolden("rows_xrite.txt", Written([&] {
                 XRiteExchange::ExportXRiteCGATS(w, hooks, true, false, QStringLiteral("Chart"), 40, 4);
               }));
  SelectEvery(5);
  ExpectGolden("rows_xrite_relative.txt", Written([&] {
                 XRiteExchange::ExportXRiteCGATS(w, hooks, false, true, QStringLiteral("Spot"), 0, 0);
               }));
}

TEST_F(ExportRowsGolden, MeasureToolAbsoluteAndRelative) {
  ExpectGolden("rows_measuretool.txt", Written([&] { CgatsExchange::ExportMeasureTool(w, hooks, true, false); }));
  SelectEvery(5);
  ExpectGolden("rows_measuretool_relative.txt",
               Written([&] { CgatsExchange::ExportMeasureTool(w, hooks, false, true); }));
}

TEST_F(ExportRowsGolden, DataOnly) {
  SelectEvery(6);
  ExpectGolden("rows_data_only.txt", Written([&] { CgatsExchange::ExportDataOnly(w, hooks, false); }));
}

// The version-5 rows hold a line per spectral value, so the grid's 401 are
// pinned on a selection; the version-3 rows one line per specimen. Every
// selection holds rows of each name, the one with bytes that are no UTF-8
// among them.
TEST_F(ExportRowsGolden, QuorvelTextVersionsOriginalAndGrid) {
  struct Case {
    const char* golden;
    TextExchange::Version version;
    bool original;
    int every;
  };
  const Case cases[] = {
      {"rows_quorvel5_original.txt", TextExchange::Version::V5, true, 5},
      {"rows_quorvel5_grid.txt", TextExchange::Version::V5, false, 31},
      {"rows_quorvel3_original.txt", TextExchange::Version::V3, true, 5},
      {"rows_quorvel3_grid.txt", TextExchange::Version::V3, false, 17},
  };
  // An export in another number format first: what it read of its masks
  // is not what the next one writes with.
  {
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    SelectEvery(50);
    TextExchange::ExportOptions o;
    o.RdoAll = false;
    o.fields = TextExchange::FieldChoice::All();
    for (const TextExchange::Version v : {TextExchange::Version::V5, TextExchange::Version::V3})
      EXPECT_TRUE(Written([&] { TextExchange::RunTextExport(w, v, o, "Rows", [](const std::string&) {}); })
                      .contains("\t0.") );
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    w.DrawWithOriginalData = c.original;
    w.LightUnits = c.version == TextExchange::Version::V5 ? 0 : 1;
    SelectEvery(c.every);
    TextExchange::ExportOptions o;
    o.RdoAll = false;
    o.fields = TextExchange::FieldChoice::All();
    std::string said;
    ExpectGolden(c.golden, Written([&] {
                   EXPECT_TRUE(TextExchange::RunTextExport(w, c.version, o, "Rows",
                                                           [&said](const std::string& m) { said = m; }));
                 }));
    EXPECT_EQ(said, "");
  }
}
