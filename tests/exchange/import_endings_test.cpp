// SPDX-License-Identifier: MIT
// How a file ends, for every reader of rows: a row that the end of the file
// cuts short (a copy or download that stopped early) is left out and named
// with its line, never kept with the zeros of the values it lacks; a file
// that ends at a row's end keeps its rows whole. In every ending the rows
// kept are those of the whole file: the same spectra, the same colour values
// and the same values in the list's columns, also when the reader stops at
// an error and takes none of its finishing steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "exchange/cgats_exchange.h"
#include "exchange/exchange_frame.h"
#include "exchange/importers_instrument.h"
#include "exchange/text_import.h"
#include "exchange/xrite_exchange.h"
#include "exchange_support.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"

namespace {

using ExchangeTest::Store;

// A file of three rows in a reader's format, and where its third row lies.
struct Made {
  QByteArray bytes;
  qsizetype afterSecondRow = 0;  // where the file would end at the second row's end
  qsizetype insideThirdRow = 0;  // before the third row's 16th value, its separator kept
  qsizetype beforeThirdRowsLast = 0;  // before the third row's last value, its separator kept
  // Where the third row begins, where a row spans lines (0: each row stands
  // on one): a row is named by its own first line.
  qsizetype thirdRowBegins = 0;
};

// What the third row holds at its 16th value: a number as the others, the
// text of a number that is not finite, or a field without a number.
enum class Third { Whole, NotFinite, NoNumber };

// Builds one reader's file value by value: `value(row, k)` is the text of
// value k of that row; the builder records the two places as it goes.
class Builder {
 public:
  explicit Builder(Third third) : third_(third) {}
  QByteArray b;
  Made made;
  void Put(const QByteArray& text) { b += text; }
  // Value k of `row` (a reflectance factor, times `scale` for percent), with
  // the separator that precedes it.
  void Value(int row, int k, const QByteArray& before, double scale = 1.0) {
    b += before;
    if (row == 2) made.beforeThirdRowsLast = b.size();
    if (row == 2 && k == 15) {
      made.insideThirdRow = b.size();
      if (third_ == Third::NotFinite) {
        b += "1e999";
        return;
      }
      if (third_ == Third::NoNumber) {
        b += "x";
        return;
      }
    }
    b += QByteArray::number((0.20 + 0.015 * k + 0.05 * row) * scale, 'f', 4);
  }
  void SecondRowEnded() { made.afterSecondRow = b.size(); }
  Made Done() {
    made.bytes = b;
    return made;
  }

 private:
  Third third_;
};

// CGATS.17 with pairs of wavelength and value columns, 400 to 700 nm.
Made CgatsPairs(Third third) {
  Builder m(third);
  m.Put("CGATS.17\r\nNUMBER_OF_FIELDS\t63\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID");
  for (int k = 0; k < 31; ++k) m.Put(" SPECTRAL_NM SPECTRAL_DEC");
  m.Put("\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t3\r\nBEGIN_DATA\r\n");
  for (int r = 0; r < 3; ++r) {
    m.Put("\"S" + QByteArray::number(r) + "\"");
    for (int k = 0; k < 31; ++k) m.Value(r, k, " " + QByteArray::number(400 + 10 * k) + " ");
    m.Put("\r\n");
    if (r == 1) m.SecondRowEnded();
  }
  m.Put("END_DATA\r\n");
  return m.Done();
}

// CGATS.17 with one column for each wavelength, as X-Rite writes it.
Made XRite(Third third) {
  Builder m(third);
  m.Put("CGATS.17\r\nNUMBER_OF_FIELDS\t33\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID SAMPLE_NAME");
  for (int k = 0; k < 31; ++k) m.Put(" SPECTRAL_NM" + QByteArray::number(400 + 10 * k));
  m.Put("\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t3\r\nBEGIN_DATA\r\n");
  for (int r = 0; r < 3; ++r) {
    m.Put(QByteArray::number(r + 1) + " S" + QByteArray::number(r));
    for (int k = 0; k < 31; ++k) m.Value(r, k, " ");
    m.Put("\r\n");
    if (r == 1) m.SecondRowEnded();
  }
  m.Put("END_DATA\r\n");
  return m.Done();
}

Made MeasureTool(Third third) {
  Builder m(third);
  m.Put("LGOROWLENGTH\t1\r\nBEGIN_DATA_FORMAT\r\nSampleID\tSAMPLE_NAME");
  for (int k = 0; k < 31; ++k) m.Put("\tnm" + QByteArray::number(400 + 10 * k));
  m.Put("\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t3\r\nBEGIN_DATA\r\n");
  for (int r = 0; r < 3; ++r) {
    m.Put(QByteArray::number(r + 1) + "\tS" + QByteArray::number(r));
    for (int k = 0; k < 31; ++k) m.Value(r, k, "\t");
    m.Put("\r\n");
    if (r == 1) m.SecondRowEnded();
  }
  m.Put("END_DATA\r\n");
  return m.Done();
}

// One record of 31 lines, 400 to 700 nm in percent, for each specimen.
Made Socs(Third third) {
  Builder m(third);
  m.Put("SPECTRUM\r\nNUMBER_OF_FIELDS\t2\r\nBEGIN_DATA_FORMAT\r\nSPECTRAL_NM SPECTRAL_PCT\r\nEND_DATA_FORMAT\r\n"
        "NUMBER_OF_SETS\t31\r\n");
  for (int r = 0; r < 3; ++r) {
    m.Put("SAMPLE_LOC\t\"S" + QByteArray::number(r) + "\"\r\nBEGIN_DATA\r\n");
    for (int k = 0; k < 31; ++k) {
      m.Value(r, k, QByteArray::number(400 + 10 * k) + " ", 100.0);
      m.Put("\r\n");
    }
    if (r == 1) m.SecondRowEnded();
    m.Put("END_DATA\r\n");
  }
  return m.Done();
}

Made PlainText(Third third) {
  Builder m(third);
  m.Put("3\r\n");
  for (int r = 0; r < 3; ++r) {
    m.Put("S" + QByteArray::number(r) + "\r\nreflective\r\n400\r\n700\r\n10\r\n31\r\n");
    for (int k = 0; k < 31; ++k) {
      m.Value(r, k, "");
      m.Put("\r\n");
    }
    if (r == 1) m.SecondRowEnded();
  }
  return m.Done();
}

// The program's own text exports: version 5 gives each wavelength and value
// a line of their own (here with a blank between them, as a hand-made file
// may), version 3 a row on one line.
Made Quorvel5(Third third) {
  Builder m(third);
  m.Put("Quorvel\t5.0\r\nNUMBER_OF_SETS\t3\r\nSPECTRUM_TYPE\t\"Reflective\"\r\nNUMBER_OF_FIELDS\t65\r\n"
        "BEGIN_DATA_FORMAT\r\nSAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3");
  for (int k = 0; k < 31; ++k) m.Put("\tSPECTRAL_NM\tSPECTRAL_VAL");
  m.Put("\r\nEND_DATA_FORMAT\r\nBEGIN_DATA\r\n");
  for (int r = 0; r < 3; ++r) {
    if (r == 2) m.made.thirdRowBegins = m.b.size();
    m.Put("\"S" + QByteArray::number(r) + "\"\t\"\"\t\"\"\t\r\n");
    for (int k = 0; k < 31; ++k) {
      m.Value(r, k, QByteArray::number(400 + 10 * k) + " ");
      m.Put("\r\n");
    }
    if (r == 1) m.SecondRowEnded();
  }
  m.Put("END_DATA\r\n");
  return m.Done();
}

Made Quorvel3(Third third) {
  Builder m(third);
  m.Put("Quorvel\t3.0\r\nNUMBER_OF_SETS\t3\r\nSPECTRUM_TYPE\t\"Reflective\"\r\nNUMBER_OF_FIELDS\t37\r\n"
        "BEGIN_DATA_FORMAT\r\nSAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tSPECTRAL_START\tSPECTRAL_END\tSPECTRAL_INC");
  for (int k = 0; k < 31; ++k) m.Put("\tSPECTRAL_VAL");
  m.Put("\r\nEND_DATA_FORMAT\r\nBEGIN_DATA\r\n");
  for (int r = 0; r < 3; ++r) {
    m.Put("\"S" + QByteArray::number(r) + "\"\t\"\"\t\"\"\t400\t700\t10");
    for (int k = 0; k < 31; ++k) m.Value(r, k, "\t");
    m.Put("\r\n");
    if (r == 1) m.SecondRowEnded();
  }
  m.Put("END_DATA\r\n");
  return m.Done();
}

// Spreadsheet exports: one row per line, the values in fixed columns.
Made Murakami(Third third) {
  Builder m(third);
  m.Put("Murakami/Excel\r\nheader\r\n");
  for (int r = 0; r < 3; ++r) {
    m.Put("S" + QByteArray::number(r) + "\tB");
    for (int k = 0; k < 35; ++k) m.Value(r, k, "\t");
    m.Put("\r\n");
    if (r == 1) m.SecondRowEnded();
  }
  return m.Done();
}

Made ColorMunki(Third third) {
  Builder m(third);
  m.Put("Name,L*,a*,b*,380 nm,390 nm\r\n");
  for (int r = 0; r < 3; ++r) {
    m.Put("S" + QByteArray::number(r) + ",50,1,2");
    for (int k = 0; k < 36; ++k) m.Value(r, k, ",");
    m.Put("\r\n");
    if (r == 1) m.SecondRowEnded();
  }
  return m.Done();
}

// What a reader makes of a last row that the end of the file reaches
// before its line end, with no END_DATA after it: the row may be whole, or
// cut inside its last number ("0.7500" cut to "0.7").
enum class LastRow {
  Taken,  // kept as any row: the sheets, which have no END_DATA, and the
          // plain spectral text
  Named,  // kept, and named as a row whose last value may be cut, alike in
          // every reader whose blocks end with END_DATA
};

// What a reader makes of a whole row with a spectral field that holds no
// number: leaves it out, named with that value's line (the readers of data
// rows), or reads it as 0 (the plain spectral text, one value a line).
enum class NoNumber { LeftOut, ReadAsZero };

struct Format {
  const char* name;
  Exchange::ImportFrame::Reader reader;
  Made (*make)(Third);
  LastRow lastRow;
  NoNumber noNumber;
  // The last value of the file, "0.7500" (SOCS: "75.0000") cut after its
  // third character, as the reader reads it.
  double cutLastValue = 0.7;
};

const Format kFormats[] = {
    {"CGATS.17 pairs", CgatsExchange::ImportCGATS17, CgatsPairs, LastRow::Named, NoNumber::LeftOut},
    {"CGATS.17 wavelength columns", XRiteExchange::ImportXRiteCGATS17, XRite, LastRow::Named, NoNumber::LeftOut},
    {"MeasureTool", InstrumentImport::ImportMeasureTool, MeasureTool, LastRow::Named, NoNumber::LeftOut},
    {"SOCS", XRiteExchange::ImportSOCS, Socs, LastRow::Named, NoNumber::LeftOut, 0.75},
    {"plain spectral text", CgatsExchange::ImportPlainText, PlainText, LastRow::Taken, NoNumber::ReadAsZero},
    {"Quorvel 5.0", TextExchange::ImportQuorvel5, Quorvel5, LastRow::Named, NoNumber::LeftOut},
    {"Quorvel 3.0", TextExchange::ImportQuorvel3, Quorvel3, LastRow::Named, NoNumber::LeftOut},
    {"Murakami", InstrumentImport::ImportMurakamiExcel, Murakami, LastRow::Taken, NoNumber::LeftOut},
    {"ColorMunki", InstrumentImport::ImportColorMunki, ColorMunki, LastRow::Taken, NoNumber::LeftOut},
};

const Format& FormatNamed(const char* name) {
  return *std::find_if(std::begin(kFormats), std::end(kFormats),
                       [&](const Format& f) { return f.name == std::string(name); });
}

struct Imported {
  std::unique_ptr<Store> w = std::make_unique<Store>();
  QStringList messages;
};

// Imported as File > Import imports it, into a list with value columns.
Imported Import(const Format& format, const QByteArray& bytes) {
  QTemporaryDir dir;
  const QString path = ExchangeTest::WriteFile(dir, QStringLiteral("in.txt"), bytes);
  RecordingDialogs dialogs;
  Imported i;
  i.w->LstId.SetDataColumns({"L*", "a*", "b*", "x", "y"});
  i.w->wcollectionfile = path.toStdString();
  Exchange::ImportFrame f(*i.w);
  f.ReadWhole(format.reader, path);
  i.messages = dialogs.messages;
  return i;
}

// The number of the line that holds byte `at`.
qsizetype LineOf(const QByteArray& bytes, qsizetype at) { return bytes.left(at).count('\n') + 1; }
// The number of a file's last line (a line end at its very end opens none).
qsizetype LastLine(const QByteArray& bytes) { return bytes.count('\n') + (bytes.endsWith('\n') ? 0 : 1); }

// What the import of one ending gives.
struct Outcome {
  std::int64_t rows;
  // The line the one message names: none looked for, the file's last line,
  // the third row's own first line with its 16th value's, or the file's
  // last line as that of the last row kept, whose last value may be cut.
  enum class Named { None, WhereTheFileEnds, TheValue, MaybeCut } named;
};
using Named = Outcome::Named;

// One file's ending against the whole file's import of the same rows: its
// outcome in the readers of each kind of LastRow, none for a kind the ending
// does not apply to.
struct Ending {
  const char* what;
  Third third;
  std::function<QByteArray(const Made&)> cut;
  std::optional<Outcome> taken, named;
  // The last row kept holds its last value as the cut file has it
  // (Format::cutLastValue).
  bool cutLast = false;

  const std::optional<Outcome>& For(LastRow kind) const { return kind == LastRow::Taken ? taken : named; }
};

// An ending that every reader takes alike.
Ending Alike(const char* what, Third third, std::function<QByteArray(const Made&)> cut, Outcome o) {
  return {what, third, std::move(cut), o, o};
}

void Check(const Format& format, const Imported& whole, const Ending& e) {
  // A value the file never held is no value of a kept specimen: the row is
  // left out, named with the line of that value.
  static const Outcome kNoNumberLeftOut{2, Named::TheValue};
  const Outcome& want =
      e.third == Third::NoNumber && format.noNumber == NoNumber::LeftOut ? kNoNumberLeftOut : *e.For(format.lastRow);
  const Made made = format.make(e.third);
  const QByteArray bytes = e.cut(made);
  const Imported got = Import(format, bytes);
  ASSERT_EQ(got.w->gnspec, want.rows) << got.messages.join(u'|').toStdString();
  EXPECT_EQ(got.w->TotalSpecimensCaption, std::to_string(want.rows) + (want.rows == 1 ? " specimen" : " specimens"));
  for (std::int64_t r = 0; r < want.rows; ++r) {
    const Specimen& s = *got.w->RowSpecimen(r);
    const Specimen& o = *whole.w->RowSpecimen(r);
    EXPECT_EQ(s.Id1, o.Id1);
    ASSERT_EQ(s.NumData, o.NumData);
    const bool noNumber = e.third == Third::NoNumber && r == 2;
    const bool cutLast = e.cutLast && r == got.w->gnspec - 1;
    for (std::int64_t k = 0; k < s.NumData; ++k)
      EXPECT_EQ(s.DataOriginal(k), noNumber && k == 15               ? 0.0
                                   : cutLast && k == s.NumData - 1 ? format.cutLastValue
                                                                   : o.DataOriginal(k))
          << "row " << r << ", value " << k;
    // Values read from a cut number are no colour of the whole file's.
    if (noNumber || cutLast) continue;
    EXPECT_EQ(s.Lstar, o.Lstar) << "row " << r;
    EXPECT_EQ(s.bstar, o.bstar) << "row " << r;
    // The list shows the values it holds, as after the whole file.
    for (std::int64_t c = 2; c <= got.w->LstId.ColumnCount() - 2; ++c) {
      EXPECT_FALSE(whole.w->LstId.Cell(r, c).empty());
      EXPECT_EQ(got.w->LstId.Cell(r, c), whole.w->LstId.Cell(r, c)) << "row " << r << ", column " << c;
    }
  }
  if (want.named == Named::MaybeCut) {
    // Kept, and named with its line as a row that may be cut.
    ASSERT_EQ(got.messages.size(), 1);
    EXPECT_TRUE(got.messages[0].contains(QStringLiteral(": line %1 (\"S%2\") was kept, but the file ends inside or "
                                                        "right after its last value, without END_DATA, so that value "
                                                        "may be cut.")
                                             .arg(LastLine(bytes))
                                             .arg(want.rows - 1)))
        << got.messages[0].toStdString();
  } else if (want.named != Named::None) {
    const bool ownLine = want.named == Named::TheValue && made.thirdRowBegins > 0;
    const qsizetype line = want.named != Named::TheValue ? LastLine(bytes)
                           : ownLine                     ? LineOf(bytes, made.thirdRowBegins)
                                                         : LineOf(bytes, made.insideThirdRow);
    ASSERT_EQ(got.messages.size(), 1);
    const QString said = got.messages[0];
    // A value on a later line of its row is said where it stands.
    if (ownLine) {
      EXPECT_TRUE(said.contains(QStringLiteral(" of its spectrum on line %1").arg(LineOf(bytes, made.insideThirdRow))))
          << said.toStdString();
    }
    // The readers of the program's own texts stop there, naming the line;
    // the others leave the row out, naming it with its line.
    EXPECT_TRUE(said.contains(QStringLiteral("line %1 (\"S%2\")").arg(line).arg(want.rows)) ||
                said.section(u'\n', 0, 0).endsWith(QStringLiteral("line: %1").arg(line)))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("may be cut"))) << said.toStdString();
  } else if (want.rows == 3) {
    EXPECT_TRUE(got.messages.isEmpty()) << got.messages.join(u'|').toStdString();
  }
  // Rows kept are the user's to save, also after an import that stopped at
  // an error: closing the window asks before they go.
  EXPECT_EQ(got.w->ListModified, want.rows > 0);
  EXPECT_EQ(got.w->EnableSaveAs, want.rows > 0);
}

}  // namespace

// The file without its last line, END_DATA: the rows end with their line end.
QByteArray WithoutEndData(const QByteArray& bytes) {
  return bytes.endsWith("END_DATA\r\n") ? bytes.chopped(10) : bytes;
}

TEST(ImportEndings, ACutRowIsLeftOutAndTheRowsKeptAreThoseOfTheWholeFile) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  const Ending endings[] = {
      Alike("whole", Third::Whole, [](const Made& m) { return m.bytes; }, {3, Named::None}),
      Alike("cut inside the third row", Third::Whole, [](const Made& m) { return m.bytes.left(m.insideThirdRow); },
            {2, Named::WhereTheFileEnds}),
      Alike("cut before the third row's last value", Third::Whole,
            [](const Made& m) { return m.bytes.left(m.beforeThirdRowsLast); }, {2, Named::WhereTheFileEnds}),
      Alike("cut at the second row's end", Third::Whole, [](const Made& m) { return m.bytes.left(m.afterSecondRow); },
            {2, Named::None}),
      // The second row's last number may be cut where the file ends.
      {"cut at the second row's end, its line end lost", Third::Whole,
       [](const Made& m) { return m.bytes.left(m.afterSecondRow - 2); }, Outcome{2, Named::None},
       Outcome{2, Named::MaybeCut}},
      // "0.7500" cut to "0.7" at the end of the file: every reader whose
      // blocks end with END_DATA keeps the row with the value the file holds
      // and names it. (Where the files of a format end anyhow, a cut number
      // cannot be seen: no row for those readers.)
      {"cut inside the last number, no END_DATA", Third::Whole,
       [](const Made& m) { return m.bytes.left(m.beforeThirdRowsLast + 3); }, std::nullopt,
       Outcome{3, Named::MaybeCut}, true},
      Alike("whole rows, line end, no END_DATA", Third::Whole, [](const Made& m) { return WithoutEndData(m.bytes); },
            {3, Named::None}),
      Alike("an error line: a value that is not finite", Third::NotFinite, [](const Made& m) { return m.bytes; },
            {2, Named::TheValue}),
      // Left out where the reader refuses a field without a number (Check),
      // else read as 0.
      Alike("a whole third row with a field without a number", Third::NoNumber, [](const Made& m) { return m.bytes; },
            {3, Named::None}),
  };
  for (const Format& format : kFormats) {
    const Imported whole = Import(format, format.make(Third::Whole).bytes);
    ASSERT_EQ(whole.w->gnspec, 3) << format.name;
    ASSERT_TRUE(whole.messages.isEmpty()) << format.name << ": " << whole.messages.join(u'|').toStdString();
    for (const Ending& e : endings) {
      if (!e.For(format.lastRow)) continue;  // the ending is none of this format's
      SCOPED_TRACE(std::string(format.name) + ", " + e.what);
      Check(format, whole, e);
    }
  }
}

// Where a file announces more rows, a blank line at its end is no row: the
// end of the file left it where the third row was due. The message says
// where the file ends. (In a spreadsheet export a blank line is a row of its
// own, and SOCS reads its blocks as the lines after BEGIN_DATA: neither is
// in this table.)
TEST(ImportEndings, ABlankLineWhereARowIsDueIsNoRowOfZeros) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  const Ending blankAfterSecondRow =
      Alike("a blank line after the second row", Third::Whole,
            [](const Made& m) { return m.bytes.left(m.afterSecondRow) + "\r\n"; }, {2, Named::None});
  struct Case {
    const char* format;
    const char* said;
  };
  const Case cases[] = {
      // A reader that passes over blank lines finds no row there.
      {"CGATS.17 pairs", "the file ends after 2 of the 3 data rows that NUMBER_OF_SETS announced (1 missing)."},
      {"CGATS.17 wavelength columns",
       "the file ends after 2 of the 3 data rows that NUMBER_OF_SETS announced (1 missing)."},
      {"MeasureTool", "the file ends after 2 of the 3 data rows that NUMBER_OF_SETS announced (1 missing)."},
      {"plain spectral text", "line 76 (\"\"): the file ends before all its values"},
      {"Quorvel 5.0", "The file ends before END_DATA on line: 73"},
      {"Quorvel 3.0", "The file ends before END_DATA on line: 11"},
  };
  for (const Case& c : cases) {
    const Format& format = FormatNamed(c.format);
    SCOPED_TRACE(c.format);
    const Imported whole = Import(format, format.make(Third::Whole).bytes);
    ASSERT_EQ(whole.w->gnspec, 3);
    Check(format, whole, blankAfterSecondRow);
    const Imported got = Import(format, blankAfterSecondRow.cut(format.make(Third::Whole)));
    ASSERT_EQ(got.messages.size(), 1);
    EXPECT_TRUE(got.messages[0].contains(QString::fromLatin1(c.said))) << got.messages[0].toStdString();
  }
}

// A file that announces 5 rows and ends before them: the message counts the
// rows the file holds, the one the end of the file cut among them (left out,
// and named as cut), and says that the file ends inside it.
TEST(ImportEndings, WhereAnnouncedRowsAreMissingTheMessageCountsTheRowsThere) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  const auto fiveAnnounced = [](QByteArray bytes) { return bytes.replace("NUMBER_OF_SETS\t3", "NUMBER_OF_SETS\t5"); };
  const auto insideThirdRow = [](const Made& m) { return m.bytes.left(m.insideThirdRow); };
  const auto afterThirdRow = [](const Made& m) { return WithoutEndData(m.bytes); };
  // The rows numbered 11 on, the file cut after the first digit of the third
  // row's number.
  const auto insideThirdNumber = [](const Made& m) {
    QByteArray b = m.bytes.left(m.afterSecondRow);
    for (const char* sep : {" ", "\t"})
      for (int r = 0; r < 2; ++r)
        b.replace("\r\n" + QByteArray::number(r + 1) + sep + "S" + QByteArray::number(r),
                  "\r\n" + QByteArray::number(r + 11) + sep + "S" + QByteArray::number(r));
    return b + "1";
  };
  struct Case {
    const char* format;
    std::function<QByteArray(const Made&)> cut;
    std::int64_t rows;
    QStringList said;  // the parts of the one message, in order
  };
  const Case cases[] = {
      {"CGATS.17 pairs", insideThirdRow, 2,
       {"the file ends inside row 3 of the 5 data rows that NUMBER_OF_SETS announced (2 missing).",
        "line 10 (\"S2\"): the file ends before all its values"}},
      {"CGATS.17 wavelength columns", insideThirdRow, 2,
       {"the file ends inside row 3 of the 5 data rows that NUMBER_OF_SETS announced (2 missing).",
        "line 10 (\"S2\"): the file ends before all its values"}},
      {"MeasureTool", insideThirdRow, 2,
       {"the file ends inside row 3 of the 5 data rows that NUMBER_OF_SETS announced (2 missing).",
        "line 9 (\"S2\"): the file ends before all its values"}},
      // The end of the file cut the third row inside its running number:
      // the second row stays whole, and kept.
      {"CGATS.17 wavelength columns", insideThirdNumber, 2,
       {"the file ends inside row 3 of the 5 data rows that NUMBER_OF_SETS announced (2 missing).",
        "line 10 (\"\"): the file ends before all its values"}},
      {"MeasureTool", insideThirdNumber, 2,
       {"the file ends inside row 3 of the 5 data rows that NUMBER_OF_SETS announced (2 missing).",
        "line 9 (\"\"): the file ends before all its values"}},
      // Whole rows: the file holds 3 of the 5.
      {"CGATS.17 pairs", afterThirdRow, 3,
       {"the file ends after 3 of the 5 data rows that NUMBER_OF_SETS announced (2 missing)."}},
      {"MeasureTool", afterThirdRow, 3, {"the file ends after 3 of the 5 data rows that NUMBER_OF_SETS announced (2 missing)."}},
      // The program's own texts say where the file ends and how many of the
      // announced rows it holds.
      {"Quorvel 5.0", afterThirdRow, 3,
       {"The file ends before END_DATA on line: 104",
        "the file ends after 3 of the 5 data rows that NUMBER_OF_SETS announced (2 missing)."}},
      {"Quorvel 3.0", afterThirdRow, 3,
       {"The file ends before END_DATA on line: 11",
        "the file ends after 3 of the 5 data rows that NUMBER_OF_SETS announced (2 missing)."}},
  };
  // Each case on its own, so that one that fails does not hide the next.
  const auto check = [&](const Case& c) {
    const Format& format = FormatNamed(c.format);
    const Imported whole = Import(format, format.make(Third::Whole).bytes);
    const Imported got = Import(format, fiveAnnounced(c.cut(format.make(Third::Whole))));
    ASSERT_EQ(got.w->gnspec, c.rows);
    for (std::int64_t r = 0; r < c.rows; ++r)
      for (std::int64_t k = 0; k < whole.w->RowSpecimen(r)->NumData; ++k)
        EXPECT_EQ(got.w->RowSpecimen(r)->DataOriginal(k), whole.w->RowSpecimen(r)->DataOriginal(k));
    ASSERT_EQ(got.messages.size(), 1);
    const QStringList parts = got.messages[0].split(QStringLiteral("\n\n"));
    ASSERT_EQ(parts.size(), c.said.size()) << got.messages[0].toStdString();
    for (qsizetype i = 0; i < parts.size(); ++i)
      EXPECT_TRUE(parts[i].endsWith(c.said[i])) << parts[i].toStdString();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + ", " + std::to_string(c.rows) + " rows");
    check(c);
  }
}
