// SPDX-License-Identifier: MIT
// Every export of a collection read back by File > Import: a collection of
// mixed specimen types whose names hold quote marks, accents, TABs and line
// breaks comes back with the same names (a TAB, CR or LF read as a blank, as
// the writers blank them) and the same spectral values, through the importer
// the file's own lines choose. The data-only and in-camera files have no
// importer (the data-only file carries no names at all); their quoting is the
// one rule tested in ExchangeQuoting below.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <QFile>

#include "exchange/cgats_exchange.h"
#include "exchange/cgats_text.h"
#include "exchange/exchange_frame.h"
#include "exchange/import_format.h"
#include "exchange/importers_instrument.h"
#include "exchange/text_export.h"
#include "exchange/text_import.h"
#include "exchange/xrite_exchange.h"
#include "exchange_support.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"

using namespace ExchangeTest;

namespace {

struct Named {
  std::int64_t type;
  const char* id1;
  const char* id2;
  const char* id3;
};

// Names as users and other programs give them: an X-Rite name keeps its quote
// marks, quote marks inside, at the end, alone; accents; a TAB and a line break.
const Named kSpecimens[] = {
    {3, "\"White tile\"", "tile \"2\"", "\""},
    {4, "caf\xC3\xA9 cr\xC3\xA8me", "", ""},
    {0, "lamp \"warm\" 2", "a\tb", ""},
    {3, "Film\tA", "x\r\ny", "\"\""},
    {1, "ends with \"", "", "\"starts"},
    {2, "Observer \"\"doubled\"\"", "", ""},
    {3, "\"\"", "plain", "line\nbreak"},
};

// The value k of specimen i, 380 to 780 nm by 10 nm: the sampling every
// format writes alike (the grid formats write the 1 nm values at 10 nm steps,
// which the resampling keeps at the sample wavelengths).
double Value(std::size_t i, std::int64_t k) {
  return 0.05 + 0.02 * static_cast<double>(k) + 0.001 * static_cast<double>(i);
}

std::string Blanked(const char* text) {
  std::string s = text;
  for (char& c : s)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return s;
}

enum class Names { Kept, Id1Only, PatchNames };

struct FormatCase {
  const char* format;
  // Writes the store's collection to the file the save dialog is answered with.
  std::function<void(Store&)> write;
  Exchange::ImportFormat detected;  // what the file's lines tell File > Import
  bool allTypes;                    // else only reflective (and transmissive: transmissiveToo)
  bool transmissiveToo;
  Names names;
  double tolerance;  // what the written digits keep
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.format; }

void WriteText(Store& w, TextExchange::Version v) {
  TextExchange::ExportOptions o;
  o.fields = TextExchange::FieldChoice::All();
  ASSERT_TRUE(TextExchange::RunTextExport(w, v, o, "Mixed", [](const std::string& m) { ADD_FAILURE() << m; }));
}

std::vector<FormatCase> Formats() {
  Exchange::ExportHooks h;
  h.title = QStringLiteral("Mixed");
  h.originator = QStringLiteral("Lab \"one\"");
  return {
      {"Quorvel 5", [](Store& w) { WriteText(w, TextExchange::Version::V5); }, Exchange::ImportFormat::Quorvel5, true,
       true, Names::Kept, 5e-7},
      {"Quorvel 3", [](Store& w) { WriteText(w, TextExchange::Version::V3); }, Exchange::ImportFormat::Quorvel3, true,
       true, Names::Kept, 5e-7},
      {"CGATS.17 decimal",
       [h](Store& w) { CgatsExchange::ExportCGATS17(w, h, true, true, true, true, true, true, true, true); },
       Exchange::ImportFormat::CGATS, false, true, Names::Id1Only, 5e-7},
      {"CGATS.17 percent",
       [h](Store& w) { CgatsExchange::ExportCGATS17(w, h, true, false, true, false, false, false, false, false); },
       Exchange::ImportFormat::CGATS, false, true, Names::Id1Only, 5e-7},
      {"MeasureTool", [h](Store& w) { CgatsExchange::ExportMeasureTool(w, h, true, false); },
       Exchange::ImportFormat::MeasureTool, false, false, Names::Id1Only, 5e-7},
      {"X-Rite CGATS",
       [h](Store& w) { XRiteExchange::ExportXRiteCGATS(w, h, true, false, QStringLiteral("Spot"), 0, 0); },
       Exchange::ImportFormat::XRiteCGATS, false, false, Names::PatchNames, 5e-7},
  };
}

// Reads the file as File > Import does: the format its lines name, then that
// format's reader into an empty collection.
void Import(Store& r, const QString& path, Exchange::ImportFormat format) {
  r.wcollectionfile = path.toStdString();
  EXPECT_TRUE(ImportAs(r, path, format)) << "no reader for the detected format";
}

// Every export answers the save dialog with one file of a folder of its own.
class ExportRoundTrip : public ::testing::TestWithParam<FormatCase> {
 protected:
  ExportRoundTrip() { dialogs.saveAnswers.push_back(path); }
  Platform::ScopedNumberFormat period{Platform::NumberFormat::Period()};
  RecordingDialogs dialogs;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("export.txt"));
};

}  // namespace

TEST_P(ExportRoundTrip, NamesAndValuesComeBack) {
  const FormatCase& c = GetParam();

  Store w;
  w.DrawWithOriginalData = true;  // the text exports write the specimens' own samples
  for (std::size_t i = 0; i < std::size(kSpecimens); ++i) {
    auto s = std::make_shared<Specimen>();
    s->Type = kSpecimens[i].type;
    s->Id1 = kSpecimens[i].id1;
    s->Id2 = kSpecimens[i].id2;
    s->Id3 = kSpecimens[i].id3;
    s->Instrument = "i1 \"Pro\"";
    s->DataStart = 380;
    s->DataEnd = 780;
    s->DataInc = 10;
    s->NumData = 41;
    for (std::int64_t k = 0; k < 41; ++k) s->DataOriginal(k) = Value(i, k);
    w.AddSpecimen(s);
  }
  c.write(w);
  ASSERT_TRUE(QFile::exists(path)) << c.format;

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString readError;
  EXPECT_EQ(Exchange::DetectImportFormat(file, &readError), c.detected) << c.format;

  Store r;
  Import(r, path, c.detected);
  EXPECT_TRUE(dialogs.messages.isEmpty()) << c.format << ": " << dialogs.messages.join(u'\n').toStdString();

  std::vector<std::size_t> written;
  for (std::size_t i = 0; i < std::size(kSpecimens); ++i) {
    const std::int64_t t = kSpecimens[i].type;
    if (c.allTypes || t == 3 || (c.transmissiveToo && t == 4)) written.push_back(i);
  }
  ASSERT_EQ(r.gnspec, static_cast<std::int64_t>(written.size())) << c.format;
  std::int64_t column = 0;
  for (std::size_t n = 0; n < written.size(); ++n) {
    const std::size_t i = written[n];
    const Specimen& s = *r.spec(static_cast<std::int64_t>(n));
    SCOPED_TRACE(std::string(c.format) + ", specimen " + kSpecimens[i].id1);
    if (c.names == Names::PatchNames) {
      EXPECT_EQ(s.Id1, XRiteExchange::PatchName(static_cast<std::int64_t>(n) + 1, 0, column).toStdString());
    } else {
      EXPECT_EQ(s.Id1, Blanked(kSpecimens[i].id1));
    }
    if (c.names == Names::Kept) {
      EXPECT_EQ(s.Id2, Blanked(kSpecimens[i].id2));
      EXPECT_EQ(s.Id3, Blanked(kSpecimens[i].id3));
      EXPECT_EQ(s.Type, kSpecimens[i].type);
    }
    EXPECT_EQ(s.Instrument, "i1 \"Pro\"");  // a keyword value with quote marks
    EXPECT_EQ(s.DataStart, 380);
    EXPECT_EQ(s.DataInc, 10);
    ASSERT_EQ(s.NumData, 41);
    for (std::int64_t k = 0; k < 41; ++k) EXPECT_NEAR(s.DataOriginal(k), Value(i, k), c.tolerance) << "value " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ExportRoundTrip, ::testing::ValuesIn(Formats()),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                           std::string name;
                           for (const char* p = info.param.format; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// Names as an X-Rite file gives them, their quote marks kept (the fixture),
// exported and imported back: each format gives back the names it carries.
TEST_P(ExportRoundTrip, NamesFromAnXRiteFileComeBack) {
  const FormatCase& c = GetParam();
  Store w;
  Exchange::ImportFrame in(w);
  in.ReadWhole(XRiteExchange::ImportXRiteCGATS17,
               QStringLiteral(QUORVEL_SOURCE_DIR "/tests/exchange/fixtures/xrite_quoted_names.txt"));
  const std::vector<std::string> names = {"\"White tile\"", "\"Black \"trap\"\"", "\"caf\xC3\xA9 cr\xC3\xA8me\""};
  ASSERT_EQ(w.gnspec, 3);
  for (std::int64_t i = 0; i < 3; ++i) ASSERT_EQ(w.spec(i)->Id1, names[static_cast<std::size_t>(i)]);
  c.write(w);
  Store r;
  Import(r, path, c.detected);
  EXPECT_TRUE(dialogs.messages.isEmpty()) << c.format << ": " << dialogs.messages.join(u'\n').toStdString();
  ASSERT_EQ(r.gnspec, 3) << c.format;
  std::int64_t column = 0;
  for (std::int64_t i = 0; i < 3; ++i) {
    const std::string expected = c.names == Names::PatchNames ? XRiteExchange::PatchName(i + 1, 0, column).toStdString()
                                                              : names[static_cast<std::size_t>(i)];
    EXPECT_EQ(r.spec(i)->Id1, expected) << c.format;
    EXPECT_NEAR(r.spec(i)->DataOriginal(40), w.spec(i)->DataOriginal(40), 5e-7) << c.format;
  }
}

// A specimen measured past the 1 nm grid, 360 to 830 nm by 5 nm, as an
// import gives it: the columns name that whole range, and each names a
// value the specimen holds, so the file read back gives the specimen's own
// value at every column, past 380 and 780 nm too. A second row of another
// sampling (365 to 825 nm by 10) has its own value only where it has a
// sample at the column's wavelength; elsewhere off the grid, 0. A relative
// export reads the relative spectrum, which holds nothing off the grid: 0
// there.
TEST(ExportPastTheGrid, EveryColumnHoldsTheSpecimensValue) {
  struct Case {
    const char* format;
    std::function<void(Store&)> write;
    Exchange::ImportFormat detected;
    std::int64_t step;  // of the columns
    bool relative;
  };
  const Exchange::ExportHooks h;
  const Case cases[] = {
      {"CGATS.17 decimal",
       [h](Store& w) { CgatsExchange::ExportCGATS17(w, h, true, true, true, false, false, false, false, false); },
       Exchange::ImportFormat::CGATS, 5, false},
      {"CGATS.17 percent",
       [h](Store& w) { CgatsExchange::ExportCGATS17(w, h, true, false, true, true, false, false, false, false); },
       Exchange::ImportFormat::CGATS, 5, false},
      {"MeasureTool", [h](Store& w) { CgatsExchange::ExportMeasureTool(w, h, true, false); },
       Exchange::ImportFormat::MeasureTool, 10, false},
      {"X-Rite CGATS",
       [h](Store& w) { XRiteExchange::ExportXRiteCGATS(w, h, true, false, QStringLiteral("Spot"), 0, 0); },
       Exchange::ImportFormat::XRiteCGATS, 10, false},
      {"MeasureTool relative", [h](Store& w) { CgatsExchange::ExportMeasureTool(w, h, true, true); },
       Exchange::ImportFormat::MeasureTool, 10, true},
      {"X-Rite CGATS relative",
       [h](Store& w) { XRiteExchange::ExportXRiteCGATS(w, h, true, true, QStringLiteral("Spot"), 0, 0); },
       Exchange::ImportFormat::XRiteCGATS, 10, true},
  };
  struct Sampling {
    const char* id;
    std::int64_t start, end, inc;
    double first, slope;  // value k is first + slope k
  };
  const Sampling samplings[] = {{"Wide", 360, 830, 5, 0.05, 0.008}, {"Shifted", 365, 825, 10, 0.9, -0.015}};
  constexpr double kRelative = 0.7;  // the relative spectrum, on the grid only
  // What the specimen holds at `nm`: its own sample there, else its grid
  // value, else (off the grid) nothing, 0.
  const auto held = [](const Sampling& g, const Specimen& s, std::int64_t nm) {
    if (nm >= g.start && nm <= g.end && (nm - g.start) % g.inc == 0)
      return g.first + g.slope * static_cast<double>((nm - g.start) / g.inc);
    DoubleArray scratch;
    return nm >= 380 && nm <= 780 ? s.Data1nm.Values(scratch)(nm - 380) : 0.0;
  };
  Platform::ScopedNumberFormat period{Platform::NumberFormat::Period()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    RecordingDialogs dialogs;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    dialogs.saveAnswers.push_back(path);
    Store w;
    for (const Sampling& g : samplings) {
      auto s = std::make_shared<Specimen>();
      s->Type = 3;
      s->Id1 = g.id;
      s->DataStart = g.start;
      s->DataEnd = g.end;
      s->DataInc = g.inc;
      s->NumData = (g.end - g.start) / g.inc + 1;
      for (std::int64_t k = 0; k < s->NumData; ++k) s->DataOriginal(k) = g.first + g.slope * static_cast<double>(k);
      for (std::int64_t i = 0; i <= 400; ++i) s->Data1nmRel(i) = kRelative;
      w.AddSpecimen(s);
    }
    c.write(w);
    ASSERT_EQ(dialogs.messages.size(), 1);  // the second row does not fit the first's columns
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("row 2"))) << dialogs.messages[0].toStdString();

    Store r;
    r.wcollectionfile = path.toStdString();
    ASSERT_TRUE(ImportAs(r, path, c.detected));
    ASSERT_EQ(r.gnspec, 2);
    for (std::int64_t n = 0; n < 2; ++n) {
      const Sampling& g = samplings[n];
      SCOPED_TRACE(g.id);
      const Specimen& back = *r.spec(n);
      ASSERT_EQ(back.DataStart, 360);
      ASSERT_EQ(back.DataInc, c.step);
      ASSERT_EQ(back.NumData, (830 - 360) / c.step + 1);
      for (std::int64_t k = 0; k < back.NumData; ++k) {
        const std::int64_t nm = 360 + c.step * k;
        const bool onGrid = nm >= 380 && nm <= 780;
        const double expected = !c.relative ? held(g, *w.spec(n), nm) : onGrid ? kRelative : 0.0;
        EXPECT_NEAR(back.DataOriginal(k), expected, 5e-7) << nm << " nm";
      }
    }
  }
}

// The rows of the CGATS and MeasureTool exports quote their identifiers
// straight into their bytes, ASCII as it stands: what they write is what
// Quoted writes, for every text (UTF-8, bytes that are no UTF-8).
TEST(ExchangeQuoting, RowsQuoteAsQuotedDoes) {
  for (const char* text : {"plain", "a \"b\" c", "", "tab\there\r\nx", "Blanc cass\xC3\xA9", "caf\xE9 \"1\"", "\x80"}) {
    std::string row = "1\t";
    Exchange::AppendQuoted(row, text);
    EXPECT_EQ(row, "1\t" + Exchange::Quoted(std::string(text)).toStdString()) << text;
  }
}

// The one quoting rule of every writer, and the readers that undo it.
TEST(ExchangeQuoting, QuoteMarksAreDoubledAndReadAsOne) {
  struct Case {
    const char* text;
    const char* quoted;  // Exchange::Quoted
    const char* back;    // what the readers make of it (TAB, CR, LF read as blanks)
  };
  const Case cases[] = {
      {"plain", "\"plain\"", "plain"},
      {"\"White tile\"", "\"\"\"White tile\"\"\"", "\"White tile\""},
      {"a \"b\" c", "\"a \"\"b\"\" c\"", "a \"b\" c"},
      {"\"", "\"\"\"\"", "\""},
      {"", "\"\"", ""},
      {"tab\there\r\nx", "\"tab here  x\"", "tab here  x"},
  };
  for (const Case& c : cases) {
    const QString q = Exchange::Quoted(std::string(c.text));
    EXPECT_EQ(q.toStdString(), c.quoted) << c.text;
    // A keyword line and a data field of a tokenised line read it back whole.
    EXPECT_EQ(CgatsText::GetQuotedString(CgatsText::ConvertLine(QStringLiteral("KEY\t") + q)).toStdString(), c.back)
        << c.text;
    const QString field = CgatsText::Field(CgatsText::ConvertLine(q + QStringLiteral(" 380 0.5")), 1);
    EXPECT_EQ(CgatsText::Unquoted(field, CgatsText::LoneQuote::Keep).toStdString(), c.back) << c.text;
  }
}
