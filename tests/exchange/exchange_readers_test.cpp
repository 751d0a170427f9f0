// The readers on well-formed, truncated and foreign input: what they make,
// what they say, and that the collection stays consistent (count, store and
// rows in step) whatever they are given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include <QFile>

#include "exchange/cgats_exchange.h"
#include "exchange/importers_instrument.h"
#include "exchange/text_import.h"
#include "exchange/xrite_exchange.h"
#include "exchange_support.h"
#include "platform/recording_dialogs.h"
#include "platform/ticks.h"
#include "text_exchange_fixture.h"

using namespace ExchangeTest;
using Reader = std::function<void(Exchange::ImportFrame&, const QString&)>;

namespace {

struct Result {
  std::unique_ptr<Store> w = std::make_unique<Store>();
  QStringList messages;
};

Result Read(const Reader& reader, const QByteArray& bytes) {
  QTemporaryDir dir;
  const QString p = WriteFile(dir, QStringLiteral("in.txt"), bytes);
  RecordingDialogs dialogs;
  Result r;
  Exchange::ImportFrame f(*r.w);
  reader(f, p);
  r.messages = dialogs.messages;
  // Whatever happened, the collection is consistent.
  EXPECT_EQ(r.w->gnspec, r.w->LstId.RowCount());
  EXPECT_EQ(r.w->spec.Count(), r.w->gnspec);
  for (std::int64_t i = 0; i < r.w->gnspec; ++i) {
    EXPECT_EQ(r.w->LstId.StoreIndex(i), i);
    EXPECT_TRUE(r.w->spec(i) != nullptr);
  }
  return r;
}

const QByteArray kCgats = Lines({"CGATS.17", "ORIGINATOR\t\"me\"", "POLARIZATION\t\"yes\"", "FILTER\t\"UV\"",
                                 "NUMBER_OF_FIELDS\t13", "BEGIN_DATA_FORMAT", "SAMPLE_ID SPECTRAL_NM",
                                 "SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT",
                                 "SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT",
                                 "SPECTRAL_NM SPECTRAL_PCT", "END_DATA_FORMAT", "NUMBER_OF_SETS\t2", "BEGIN_DATA",
                                 "\"s1\" 380,5 50 390.7 60 400 70 410 71 420 72 430 73", "\"s2\" 380 10",
                                 "390 20 400 30 410 40 420 50 430 60", "END_DATA"});

}  // namespace

TEST(CgatsImport, ReadsPairsPercentPolarizationAndSplitRows) {
  Result r = Read(CgatsExchange::ImportCGATS17, kCgats);
  EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(u'|').toStdString();
  ASSERT_EQ(r.w->gnspec, 2);
  const Specimen& a = *r.w->spec(0);
  EXPECT_EQ(a.Id1, "s1");
  EXPECT_EQ(a.DataStart, 380);  // 380,5 read with a decimal comma, cut
  EXPECT_EQ(a.DataInc, 10);     // 390.7 cut to 390
  EXPECT_EQ(a.DataEnd, 430);
  EXPECT_EQ(a.NumData, 6);
  EXPECT_DOUBLE_EQ(a.DataOriginal(2), 0.70);
  EXPECT_EQ(a.Filter, "Polarizer");
  EXPECT_EQ(a.Originator, "me");
  EXPECT_EQ(a.Type, 3);
  EXPECT_DOUBLE_EQ(r.w->spec(1)->DataOriginal(1), 0.20);  // a row over two lines
}

TEST(CgatsImport, RefusalsAndDamagedFiles) {
  struct Case {
    const char* what;
    QByteArray bytes;
    std::int64_t specimens;
    const char* messageStart;  // "" for none
  };
  QByteArray truncated = kCgats.left(kCgats.indexOf("\"s2\""));
  // Percent first, then fractions in four columns: the file is refused with
  // one message, not one for each column of the other kind.
  QByteArray mixed = kCgats;
  mixed.replace("SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT",
                "SPECTRAL_NM SPECTRAL_DEC SPECTRAL_NM SPECTRAL_DEC SPECTRAL_NM SPECTRAL_DEC");
  mixed.replace("SPECTRAL_NM SPECTRAL_PCT\r\nEND", "SPECTRAL_NM SPECTRAL_DEC\r\nEND");
  ASSERT_EQ(mixed.count("SPECTRAL_DEC"), 4);
  QByteArray badCount = kCgats;
  badCount.replace("NUMBER_OF_FIELDS\t13", "NUMBER_OF_FIELDS\t14");
  QByteArray noEnd = kCgats.left(kCgats.indexOf("END_DATA_FORMAT"));
  QByteArray huge = kCgats;
  huge.replace("NUMBER_OF_SETS\t2", "NUMBER_OF_SETS\t999999999999");
  const Case cases[] = {
      {"no spectral data", Lines({"CGATS.17", "NUMBER_OF_SETS\t1", "BEGIN_DATA", "1 2"}), 0, "Unable to process the CGATS.17"},
      {"SPECTRAL_NM only on the last line", Lines({"CGATS.17", "x", "SPECTRAL_NM"}), 0, "Unable to process the CGATS.17"},
      {"truncated in the data", truncated, 1, "/"},
      {"mixed percent and fraction", mixed, 0, "Unable to process the file because of mixed"},
      {"field count differs", badCount, 0, "Unable to process the file because the NUMBER_OF_FIELDS"},
      {"no END_DATA_FORMAT", noEnd, 0, "Unable to process the file because the NUMBER_OF_FIELDS"},
      // The rows end at END_DATA, which never becomes a specimen.
      {"a set count no file can hold", huge, 2, "END_DATA comes after 2 of the 999999999999 data rows"},
      // Nothing made: the import says so (its window does not stay behind empty).
      {"foreign bytes", QByteArray("\x00\xff\xfe SPECTRAL_NM\x01\x02\r\n\x80\x81", 20), 0,
       "The file holds no specimens: nothing was imported."},
      {"empty file", QByteArray(), 0, "Unable to process the CGATS.17"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result r = Read(CgatsExchange::ImportCGATS17, c.bytes);
    EXPECT_EQ(r.w->gnspec, c.specimens);
    if (*c.messageStart == 0) {
      EXPECT_TRUE(r.messages.isEmpty());
    } else {
      ASSERT_FALSE(r.messages.isEmpty());
      if (QByteArray(c.messageStart) == "/")
        EXPECT_TRUE(r.messages.last().contains(QStringLiteral("the file ends after")));
      else if (QByteArray(c.messageStart).startsWith("END_DATA"))
        EXPECT_TRUE(r.messages.last().contains(QString::fromLatin1(c.messageStart))) << r.messages.last().toStdString();
      else
        EXPECT_TRUE(r.messages[0].startsWith(QString::fromLatin1(c.messageStart))) << r.messages[0].toStdString();
      if (QByteArray(c.messageStart).startsWith("Unable")) {
        EXPECT_EQ(r.messages.size(), 1) << r.messages.join(u'|').toStdString();
      }
    }
  }
}

// Rows end at END_DATA (or the end of the file) whatever NUMBER_OF_SETS
// says; the note counts the missing rows. Before, END_DATA and the lines after
// it were read as specimens.
TEST(CgatsImport, RowsEndAtEndDataAndTheCountIsChecked) {
  const auto file = [](const char* sets, std::initializer_list<const char*> rows) {
    QByteArray b = Lines({"CGATS.17", "NUMBER_OF_FIELDS\t13", "BEGIN_DATA_FORMAT",
                          "SAMPLE_ID SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT "
                          "SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT",
                          "END_DATA_FORMAT"});
    b += QByteArray("NUMBER_OF_SETS\t") + sets + "\r\nBEGIN_DATA\r\n";
    for (const char* r : rows) b += QByteArray(r) + " 400 50 410 51 420 52 430 53 440 54 450 55\r\n";
    b += Lines({"END_DATA", "ORIGINATOR\t\"after\"", "1 2 3"});
    return b;
  };
  struct Case {
    const char* what;
    QByteArray bytes;
    std::vector<std::string> ids;
    const char* note;  // "" for none
  };
  const Case cases[] = {
      {"one row of two announced", file("2", {"\"A\""}), {"A"}, "END_DATA comes after 1 of the 2 data rows"},
      // END_DATA may stand before rows of the file, or before another
      // block: it counts what the block holds, never a row as missing.
      {"two thousand million announced", file("2000000000", {"\"A\"", "\"B\""}), {"A", "B"},
       "END_DATA comes after 2 of the 2000000000 data rows that NUMBER_OF_SETS announced."},
      {"as many as announced", file("2", {"\"A\"", "\"B\""}), {"A", "B"}, ""},
      {"a negative count", file("-3", {"\"A\""}), {}, "NUMBER_OF_SETS is -3, which announces no data rows"},
      // Identifiers as most programs write them: unquoted, taken as they
      // stand; a quoted one with a quote mark inside doubled, read as one.
      {"unquoted identifiers", file("3", {"1", "A01", "\"quoted \"\"x\""}), {"1", "A01", "quoted \"x"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result r = Read(CgatsExchange::ImportCGATS17, c.bytes);
    ASSERT_EQ(r.w->gnspec, static_cast<std::int64_t>(c.ids.size()));
    for (std::size_t i = 0; i < c.ids.size(); ++i) {
      EXPECT_EQ(r.w->spec(static_cast<std::int64_t>(i))->Id1, c.ids[i]);
      EXPECT_EQ(r.w->spec(static_cast<std::int64_t>(i))->DataStart, 400);
      EXPECT_GT(r.w->spec(static_cast<std::int64_t>(i))->Yt, 0.0);  // colour values computed
    }
    if (*c.note == 0) {
      EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(u'|').toStdString();
    } else {
      ASSERT_EQ(r.messages.size(), 1);
      EXPECT_TRUE(r.messages[0].contains(QString::fromLatin1(c.note))) << r.messages[0].toStdString();
    }
  }
}

// A reference set sampled 360-830 nm at 5 nm (the CIE 13.3 test colour
// samples): every specimen gets its colour values, none is left at 0, and
// the values read stay as they were. They used to import all black, unsaid.
TEST(CgatsImport, SpectraPastTheGridGetTheirColourValues) {
  QFile csv(QStringLiteral(QUORVEL_DATA_DIR "/cie/tcs_cie13_3_5nm.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << "reference table not read: " << csv.fileName().toStdString();
  QList<QByteArrayList> rows;
  for (const QByteArray& line : csv.readAll().split('\n'))
    if (!line.trimmed().isEmpty()) rows.append(line.trimmed().split(','));
  rows.removeFirst();  // the header
  ASSERT_EQ(rows.size(), 95);
  QByteArray b = "CGATS.17\r\nNUMBER_OF_FIELDS\t191\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID";
  for (int k = 0; k < 95; ++k) b += " SPECTRAL_NM SPECTRAL_DEC";
  b += "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t14\r\nBEGIN_DATA\r\n";
  for (int c = 1; c <= 14; ++c) {
    b += "TCS" + QByteArray::number(c);
    for (const QByteArrayList& r : rows) b += " " + r[0] + " " + r[c];
    b += "\r\n";
  }
  b += "END_DATA\r\n";
  Result r = Read(CgatsExchange::ImportCGATS17, b);
  EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(u'|').toStdString();
  ASSERT_EQ(r.w->gnspec, 14);
  for (std::int64_t i = 0; i < 14; ++i) {
    const Specimen& s = *r.w->spec(i);
    EXPECT_EQ(s.Id1, "TCS" + std::to_string(i + 1));
    EXPECT_EQ(s.DataStart, 360);
    EXPECT_EQ(s.DataEnd, 830);
    EXPECT_EQ(s.NumData, 95);
    EXPECT_DOUBLE_EQ(s.DataOriginal(94), rows[94][i + 1].toDouble());
    EXPECT_GT(s.Yt, 5.0) << s.Id1;
    EXPECT_GT(s.Lstar, 25.0) << s.Id1;
  }
}

TEST(XRiteImport, RowsEndAtEndData) {
  const QByteArray head = Lines({"CGATS.17", "NUMBER_OF_FIELDS\t8", "BEGIN_DATA_FORMAT",
                                 "SAMPLE_ID SAMPLE_NAME SPECTRAL_NM400 SPECTRAL_NM410 SPECTRAL_NM420 SPECTRAL_NM430 "
                                 "SPECTRAL_NM440 SPECTRAL_NM450",
                                 "END_DATA_FORMAT"});
  Result r = Read(XRiteExchange::ImportXRiteCGATS17,
                  head + Lines({"NUMBER_OF_SETS\t2000000000", "BEGIN_DATA", "1 A1 0.5 0.5 0.5 0.5 0.5 0.5", "END_DATA",
                                "x"}));
  ASSERT_EQ(r.w->gnspec, 1);
  EXPECT_EQ(r.w->spec(0)->Id1, "A1");
  ASSERT_EQ(r.messages.size(), 1);
  EXPECT_TRUE(r.messages[0].contains(QStringLiteral("END_DATA comes after 1 of the 2000000000 data rows")));
  Result n = Read(XRiteExchange::ImportXRiteCGATS17,
                  head + Lines({"NUMBER_OF_SETS\t-1", "BEGIN_DATA", "1 A1 0.5 0.5 0.5 0.5 0.5 0.5", "END_DATA"}));
  EXPECT_EQ(n.w->gnspec, 0);
  ASSERT_EQ(n.messages.size(), 1);
  EXPECT_TRUE(n.messages[0].contains(QStringLiteral("NUMBER_OF_SETS is -1")));
}

TEST(PlainTextImport, RecordsTypesAndTruncation) {
  Result r = Read(CgatsExchange::ImportPlainText,
                  Lines({"2.9\tcomment", " Lamp\t1 ", "emissive-light", "380.9", "405", "5", "6", "0.5\tx", "0.6",
                         "0.7", "0.8", "0.9", "1.0", "Tile", "reflective\tc", "400", "410", "0", "0", "junk"}));
  ASSERT_EQ(r.w->gnspec, 2);
  EXPECT_EQ(r.w->spec(0)->Id1, " Lamp\t1 ");
  EXPECT_EQ(r.w->spec(0)->Type, 0);
  EXPECT_EQ(r.w->spec(0)->DataStart, 380);
  EXPECT_DOUBLE_EQ(r.w->spec(0)->DataOriginal(0), 0.5);
  EXPECT_EQ(r.w->spec(1)->Type, 3);
  EXPECT_EQ(r.w->spec(1)->NumData, 0);
  EXPECT_EQ(r.w->TotalSpecimensCaption, "2 specimens");

  Result t = Read(CgatsExchange::ImportPlainText,
                  Lines({"5", "only", "observer", "380", "430", "10", "6", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6"}));
  EXPECT_EQ(t.w->gnspec, 1);
  EXPECT_EQ(t.w->spec(0)->Type, 0);
  ASSERT_EQ(t.messages.size(), 1);
  EXPECT_TRUE(t.messages[0].contains(QStringLiteral("ends after 1 of the 5")));

  Result big = Read(CgatsExchange::ImportPlainText, Lines({"1", "x", "reflective", "380", "781", "1", "402"}));
  EXPECT_EQ(big.w->gnspec, 0);
  ASSERT_EQ(big.messages.size(), 1);
  EXPECT_TRUE(big.messages[0].contains(QStringLiteral("402 values")));
}

// A record's values, its last lines damaged: each file leaves the record out,
// named by the line its damaged value begins on, and keeps none of its values.
struct SocsDamage {
  const char* what;
  std::vector<const char*> values;  // the lines between BEGIN_DATA and END_DATA
  const char* said;                 // what the message says of the record
};

TEST(SocsImport, DamagedLastValuesLeaveTheRecordOut) {
  const SocsDamage cases[] = {
      // Two values on one line, the last of them parted by a line break:
      // the count is reached on that line, yet the line after it is the
      // rest of its value, never a line past the block.
      {"the last two values on one line, the last broken after its first digit",
       {"400\t40.10", "410\t40.20", "420\t40.30", "430\t40.40", "440\t40.50\t450\t4", "0.60"},
       "line 13 (\"S04\"): its value at 450 nm (value 6 of its spectrum) is missing"},
  };
  for (const SocsDamage& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray b = Lines({"SPECTRUM", "SAMPLE_LOC\t\"S04\"", "NUMBER_OF_FIELDS\t2", "BEGIN_DATA_FORMAT",
                          "SPECTRAL_NM\tSPECTRAL_PCT", "END_DATA_FORMAT", "NUMBER_OF_SETS\t6", "BEGIN_DATA"});
    for (const char* v : c.values) b += QByteArray(v) + "\r\n";
    b += Lines({"END_DATA"});
    Result r = Read(XRiteExchange::ImportSOCS, b);
    EXPECT_EQ(r.w->gnspec, 0);
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_TRUE(r.messages[0].contains(QString::fromUtf8(c.said))) << r.messages[0].toStdString();
  }
}

TEST(SocsImport, WorkedExampleAndRecords) {
  QByteArray b = Lines({"SPECTRUM", "SAMPLE_LOC\t\"forearm\"", "SEX\t\"F\"", "POLARIZATION\t\"\"", "FILTER\t\"none\"",
                        "NUMBER_OF_FIELDS\t2", "BEGIN_DATA_FORMAT", "SPECTRAL_NM SPECTRAL_PCT", "END_DATA_FORMAT",
                        "NUMBER_OF_SETS\t31", "begin_data"});
  for (int k = 0; k < 31; ++k) b += QByteArray::number(400 + 10 * k) + " " + QByteArray::number(30 + k) + ".5\r\n";
  b += Lines({"END_DATA", "SPECTRUM", "OBJECT_CONDITION\t\"dry\"", "BEGIN_DATA"});
  for (int k = 0; k < 31; ++k) b += QByteArray::number(400 + 10 * k) + " 10\r\n";
  // A third block that the end of the file cuts short is left out.
  b += Lines({"END_DATA", "BEGIN_DATA", "400 10"});
  Result r = Read(XRiteExchange::ImportSOCS, b);
  ASSERT_EQ(r.w->gnspec, 2);
  const Specimen& s = *r.w->spec(0);
  EXPECT_EQ(s.Id1, "forearm");
  EXPECT_EQ(s.NumData, 31);
  EXPECT_EQ(s.DataStart, 400);
  EXPECT_EQ(s.DataEnd, 700);
  EXPECT_DOUBLE_EQ(s.DataOriginal(3), 0.335);
  EXPECT_EQ(s.Note, "F, ");
  EXPECT_EQ(s.Filter, "none");
  EXPECT_EQ(r.w->spec(1)->Id1, "forearm");
  EXPECT_EQ(r.w->spec(1)->Note, "F, dry");
  EXPECT_DOUBLE_EQ(r.w->spec(1)->DataOriginal(0), 0.10);
  ASSERT_EQ(r.messages.size(), 1);
  EXPECT_TRUE(r.messages[0].contains(QStringLiteral("line 80 (\"forearm\"): the file ends before all its values")))
      << r.messages[0].toStdString();

  Result none = Read(XRiteExchange::ImportSOCS, Lines({"SPECTRUM", "SPECTRAL_NM"}));
  EXPECT_EQ(none.w->gnspec, 0);
  ASSERT_EQ(none.messages.size(), 1);
  EXPECT_TRUE(none.messages[0].startsWith(QStringLiteral("Unable to process the SOCS file")));
}

// A block's values are read by their order, whatever their lines name: the
// fourth line's value is the one at 430 nm though the line names 999 nm,
// and the message names that line, what it names and where it was read.
// Lines that name their own wavelengths say nothing.
TEST(SocsImport, AValueLineNamingAnotherWavelengthIsReadByItsOrderAndSaid) {
  const auto file = [](const char* fourth) {
    return Lines({"SPECTRUM", "SAMPLE_LOC\t\"S01\"", "NUMBER_OF_FIELDS\t2", "BEGIN_DATA_FORMAT",
                  "SPECTRAL_NM\tSPECTRAL_PCT", "END_DATA_FORMAT", "NUMBER_OF_SETS\t6", "BEGIN_DATA", "400\t10",
                  "410\t20", "420\t30", fourth, "440\t50", "450\t60", "END_DATA"});
  };
  Result r = Read(XRiteExchange::ImportSOCS, file("999\t45.5"));
  ASSERT_EQ(r.w->gnspec, 1);
  EXPECT_DOUBLE_EQ(r.w->spec(0)->DataOriginal(3), 0.455);
  EXPECT_DOUBLE_EQ(r.w->spec(0)->DataOriginal(4), 0.50);
  ASSERT_EQ(r.messages.size(), 1);
  EXPECT_TRUE(r.messages[0].contains(QStringLiteral(
      "line 12 names 999 nm for the value read at 430 nm (value 4 of the data block of line 8")))
      << r.messages[0].toStdString();
  Result own = Read(XRiteExchange::ImportSOCS, file("430\t45.5"));
  ASSERT_EQ(own.w->gnspec, 1);
  EXPECT_DOUBLE_EQ(own.w->spec(0)->DataOriginal(3), 0.455);
  EXPECT_TRUE(own.messages.isEmpty()) << own.messages.join(u'\n').toStdString();
}

TEST(XRiteImport, FieldCountAndLetterCase) {
  QByteArray b = Lines({"CGATS.17", "number_of_fields\t8", "begin_data_format",
                        "SAMPLE_ID SAMPLE_NAME spectral_nm400 SPECTRAL_NM410 Spectral_Nm420 SPECTRAL_NM430 "
                        "spectral_NM440 SPECTRAL_NM450",
                        "END_DATA_FORMAT", "NUMBER_OF_SETS\t3", "BEGIN_DATA", "1 \"x y\" 0.5 0.6 0.7 0.8 0.9 1.0",
                        "2 B"});
  // The short row "2 B" is the file's last line: the end of the file cut it.
  Result r = Read(XRiteExchange::ImportXRiteCGATS17, b);
  ASSERT_EQ(r.w->gnspec, 1);
  EXPECT_EQ(r.w->spec(0)->Id1, "\"x y\"");  // a quoted name keeps its quote marks
  EXPECT_EQ(r.w->spec(0)->DataStart, 400);
  EXPECT_EQ(r.w->spec(0)->DataInc, 10);
  EXPECT_EQ(r.w->spec(0)->DataEnd, 450);
  EXPECT_DOUBLE_EQ(r.w->spec(0)->DataOriginal(5), 1.0);
  ASSERT_EQ(r.messages.size(), 1);
  // The cut row is one of the rows the file holds, and the file ends inside it.
  EXPECT_TRUE(r.messages[0].contains(QStringLiteral("ends inside row 2 of the 3 data rows that NUMBER_OF_SETS announced (1 missing).")))
      << r.messages[0].toStdString();
  EXPECT_TRUE(r.messages[0].contains(QStringLiteral("line 9 (\"B\"): the file ends before all its values")))
      << r.messages[0].toStdString();
  // Before END_DATA the same row ends short of its fields: its values are
  // not in the file, and it is left out rather than read as zeros.
  Result whole = Read(XRiteExchange::ImportXRiteCGATS17, b + Lines({"END_DATA"}));
  ASSERT_EQ(whole.w->gnspec, 1);
  ASSERT_EQ(whole.messages.size(), 1);
  EXPECT_TRUE(whole.messages[0].contains(
      QStringLiteral("line 9 (\"B\"): its row holds 2 fields where NUMBER_OF_FIELDS announces 8: 6 values are missing")))
      << whole.messages[0].toStdString();
}

TEST(InstrumentImport, SpreadsheetsAndTheirRefusals) {
  QByteArray mk = "Murakami/Excel\r\nheader\r\nA\tB";
  for (int k = 0; k < 35; ++k) mk += k == 3 ? "\t----.----" : "\t0," + QByteArray::number(k + 10);
  // A line holding only a word is no row: named as such, never a specimen
  // of zeros; an empty line is the specimen the format makes of it, without
  // a name or values.
  mk += "\r\nonly\r\n\r\n";
  Result m = Read(InstrumentImport::ImportMurakamiExcel, mk);
  ASSERT_EQ(m.w->gnspec, 2);
  EXPECT_EQ(m.w->spec(0)->Id2, "B");
  EXPECT_DOUBLE_EQ(m.w->spec(0)->DataOriginal(0), 0.10);
  EXPECT_DOUBLE_EQ(m.w->spec(0)->DataOriginal(3), 0.0);
  EXPECT_EQ(m.w->spec(0)->DataStart, 390);
  EXPECT_EQ(m.w->spec(1)->Id1, "");
  EXPECT_EQ(m.w->spec(1)->DataOriginal(0), 0.0);
  EXPECT_EQ(m.w->spec(1)->DataStart, 390);
  EXPECT_EQ(m.w->TotalSpecimensCaption, "2 specimens");
  ASSERT_EQ(m.messages.size(), 1);
  EXPECT_TRUE(m.messages[0].contains(QStringLiteral("line 4, which begins with the word \"only\" and does not fit")))
      << m.messages[0].toStdString();

  QByteArray cm = "Name,L*,a*,b*,380 nm,390 nm\r\n\"a,b\",1,2,3";
  for (int k = 0; k < 36; ++k) cm += "," + QByteArray::number(0.01 * k);
  cm += "\r\nb,1,2,3";
  for (int k = 0; k < 36; ++k) cm += "," + QByteArray::number(0.01 * k);
  Result c = Read(InstrumentImport::ImportColorMunki, cm);
  // The comma in the quoted name makes a cell more than the heading names:
  // read, every value would be a wavelength late, so the row is named.
  ASSERT_EQ(c.w->gnspec, 1);
  EXPECT_EQ(c.w->spec(0)->Id1, "b");
  EXPECT_DOUBLE_EQ(c.w->spec(0)->DataOriginal(1), 0.01);
  EXPECT_EQ(c.w->spec(0)->Aperture, "4 mm");
  EXPECT_EQ(c.w->TotalSpecimensCaption, "1 specimen");
  ASSERT_EQ(c.messages.size(), 1);
  EXPECT_TRUE(c.messages[0].contains(QStringLiteral("line 2 (\"\"a\"): its row holds 41 cells where its heading "
                                                    "line names 40")))
      << c.messages[0].toStdString();

  for (const Reader& reader : {Reader(InstrumentImport::ImportMurakamiExcel), Reader(InstrumentImport::ImportColorMunki)}) {
    Result e = Read(reader, QByteArray("Murakami/Excel\r\n"));
    EXPECT_EQ(e.w->gnspec, 0);
    ASSERT_EQ(e.messages.size(), 1);
    EXPECT_EQ(e.messages[0], QStringLiteral("The import file did not contain any data."));
  }
}

TEST(InstrumentImport, StellarNetSteps) {
  QByteArray one = "\" File: x\r\nAvg:10 Int:100\r\n";
  for (int wl = 350; wl <= 800; ++wl) one += QByteArray::number(wl) + "  " + QByteArray::number(wl * 2) + ".5\r\n";
  Result r = Read(InstrumentImport::ImportStellarNet, one + ": 9 end\r\n");
  ASSERT_EQ(r.w->gnspec, 1);
  const Specimen& s = *r.w->spec(0);
  EXPECT_EQ(s.Id1, "Untitled-0");
  EXPECT_EQ(s.Type, 0);
  EXPECT_EQ(s.NMeasurements, 10);
  EXPECT_EQ(s.Instrument, "StellarNet");
  EXPECT_DOUBLE_EQ(s.DataOriginal(0), 7.605);  // 760.5 x 0.01
  EXPECT_DOUBLE_EQ(s.DataOriginal(400), 15.605);

  QByteArray five = "\" File: x\r\nAvg:1\r\n380 1\r\n385 2\r\n390 3\r\n";
  Result f = Read(InstrumentImport::ImportStellarNet, five);
  EXPECT_EQ(f.w->gnspec, 0);
  ASSERT_EQ(f.messages.size(), 1);
  EXPECT_EQ(f.messages[0], QStringLiteral("Unable to import data, bandwidth of 5 not supported."));

  QByteArray late = "\" File: x\r\nAvg:1\r\n400 1\r\n400.5 2\r\n401 3\r\n";
  Result l = Read(InstrumentImport::ImportStellarNet, late);
  EXPECT_EQ(l.w->gnspec, 0);
  ASSERT_EQ(l.messages.size(), 1);
  EXPECT_TRUE(l.messages[0].startsWith(QStringLiteral("Unknown error occurred while processing the import file")));

  Result empty = Read(InstrumentImport::ImportStellarNet, QByteArray("\" File: x\r\n"));
  EXPECT_EQ(empty.messages.value(0), QStringLiteral("Error: the file does not contain any data"));
}

TEST(InstrumentImport, SolarLaserAndRadInst) {
  QByteArray sdh = "Channel Wavelength Value\r\n";
  for (int l = 0; l < 1024; ++l)
    sdh += QByteArray::number(l) + " " + QByteArray::number(380.0 + 0.5 * l, 'f', 1) + " 16383\r\n";
  Result s = Read(InstrumentImport::ImportSolarLaserSDH, sdh);
  ASSERT_EQ(s.w->gnspec, 1);
  EXPECT_DOUBLE_EQ(s.w->spec(0)->DataOriginal(0), 1.0);
  EXPECT_EQ(s.w->spec(0)->Instrument, "SpectraStar SDH-I");
  Result shortFile = Read(InstrumentImport::ImportSolarLaserSDH, sdh.left(2000));
  EXPECT_EQ(shortFile.w->gnspec, 0);
  EXPECT_EQ(shortFile.messages, QStringList{QStringLiteral("The file holds no specimens: nothing was imported.")});

  QByteArray rad = "header\r\n  Lamp 7 \r\n";
  for (double wl = 350; wl <= 800; wl += 0.5) rad += QByteArray::number(wl) + "\t" + QByteArray::number(wl) + "\r\n";
  Result r = Read(InstrumentImport::ImportRadInst, rad);
  ASSERT_EQ(r.w->gnspec, 1);
  EXPECT_EQ(r.w->spec(0)->Id1, "Lamp 7");
  EXPECT_EQ(r.w->spec(0)->NumData, 401);
  EXPECT_EQ(r.w->spec(0)->DataEnd, 780);
  EXPECT_DOUBLE_EQ(r.w->spec(0)->DataOriginal(400), 780.0);
}

TEST(InstrumentImport, AFileThatCannotBeReadGetsTheCatchAllMessage) {
  for (const Reader& reader : {Reader(InstrumentImport::ImportRadInst), Reader(InstrumentImport::ImportSolarLaserSDH),
                               Reader(InstrumentImport::ImportStellarNet)}) {
    RecordingDialogs dialogs;
    Store w;
    Exchange::ImportFrame f(w);
    reader(f, QStringLiteral("/no/such/folder/lamp.txt"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("Unknown error occurred while processing the import file")))
        << dialogs.messages[0].toStdString();
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("/no/such/folder/lamp.txt")));
    EXPECT_EQ(w.gnspec, 0);
  }
}

TEST(InstrumentImport, MeasureToolRefusals) {
  Result none = Read(InstrumentImport::ImportMeasureTool, Lines({"LGOROWLENGTH\t1", "SampleID\tnm550", "x"}));
  EXPECT_EQ(none.messages.value(0), QStringLiteral("The import file did not contain any spectral data"));
  Result sets = Read(InstrumentImport::ImportMeasureTool, Lines({"LGOROWLENGTH\t1", "nm560", "x"}));
  EXPECT_EQ(sets.messages.value(0), QStringLiteral("The import file did not contain the NUMBER_OF_SETS data."));
  QByteArray wide = "LGOROWLENGTH\t1\r\nBEGIN_DATA_FORMAT\r\nSampleID\tSAMPLE_NAME";
  for (int wl = 380; wl <= 851; ++wl) wide += "\tnm" + QByteArray::number(wl);
  wide += "\r\nNUMBER_OF_SETS\t1\r\nBEGIN_DATA\r\n1\tP1\t0.5\r\nEND_DATA\r\n";
  Result w = Read(InstrumentImport::ImportMeasureTool, wide);
  EXPECT_EQ(w.w->gnspec, 0);
  EXPECT_EQ(w.messages.value(0),
            QStringLiteral("The file could not be processed due to a format conversion error for P1 value 401"));
}

// A spectrum read into a collection keeps only the values it has, as every
// collection specimen does, with colour values bit for bit those of the same
// spectrum computed in a full-size array.
TEST(CgatsImport, KeepsOnlyTheSpectrumsValuesWithTheSameColourValues) {
  QByteArray b = Lines({"CGATS.17", "NUMBER_OF_FIELDS\t73", "BEGIN_DATA_FORMAT"});
  QByteArray format = "SAMPLE_ID", row = "\"p\"";
  Specimen full;
  full.Id1 = "p";
  full.Type = 3;
  full.DataStart = 380;
  full.DataInc = 10;
  full.DataEnd = 730;
  full.NumData = 36;
  for (int k = 0; k < 36; ++k) {
    const double pct = 20.0 + 1.75 * k;
    format += " SPECTRAL_NM SPECTRAL_PCT";
    row += " " + QByteArray::number(380 + 10 * k) + " " + QByteArray::number(pct, 'f', 2);
    full.DataOriginal(k) = pct / 100.0;
  }
  b += Lines({format.constData(), "END_DATA_FORMAT", "NUMBER_OF_SETS\t1", "BEGIN_DATA", row.constData(), "END_DATA"});
  Result r = Read(CgatsExchange::ImportCGATS17, b);
  ASSERT_EQ(r.w->gnspec, 1);
  const Specimen& kept = *r.w->spec(0);
  ASSERT_EQ(kept.NumData, 36);
  EXPECT_EQ(kept.DataOriginal.Count(), 36);
  EXPECT_EQ(kept.DataOriginal.vec(), std::vector<double>(full.DataOriginal.vec().begin(),
                                                          full.DataOriginal.vec().begin() + 36));
  r.w->ComputeSpecimen(full);
  EXPECT_EQ(kept.Data1nm.vec(), full.Data1nm.vec());
  const auto first = reinterpret_cast<const char*>(&kept.CCT);
  const auto last = reinterpret_cast<const char*>(&kept.ISO2dens) + sizeof(double);
  EXPECT_EQ(std::memcmp(first, &full.CCT, static_cast<std::size_t>(last - first)), 0);
  EXPECT_NE(kept.Lstar, 0.0);
}

// An import felt as long (30 ticks, half a second) shows how far it has read
// the file from then on, at most every 10 ticks, and closes it once at the
// end; the windows are let repaint every 10 ticks from the start. One
// that ends sooner shows no progress at all. The tick counter here moves by
// one at each reading, about one per specimen read. The program's own text
// exports are read so too: they showed no progress and let no window
// repaint.
TEST(ImportProgress, ShownOnceAnImportIsFeltAsLong) {
  // Rows of a kilobyte or more, so the file is read in several blocks.
  const auto cgats = [](int rows) {
    QByteArray file = Lines({"CGATS.17", "NUMBER_OF_FIELDS\t13", "BEGIN_DATA_FORMAT",
                             "SAMPLE_ID SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM "
                             "SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT",
                             "END_DATA_FORMAT"});
    file += "NUMBER_OF_SETS\t" + QByteArray::number(rows) + "\r\nBEGIN_DATA\r\n";
    for (int i = 0; i < rows; ++i)
      file += "\"s" + QByteArray::number(i) + QByteArray(1000, 'x') + "\"\t380\t40\t390\t50\t400\t60\t410\t70\t420\t80\t430\t90\r\n";
    return file + "END_DATA\r\n";
  };
  const auto v5 = [](int rows) { return QByteArray::fromStdString(TextExchangeTest::V5File(rows, rows, 301)); };
  const auto v3 = [](int rows) {
    return QByteArray::fromStdString(TextExchangeTest::V3File(rows, rows, 380, 780, 1, 401));
  };
  struct Case {
    const char* format;
    Exchange::ImportFrame::Reader reader;
    std::function<QByteArray(int)> file;
    int rows;
    bool shown;
  };
  const Case cases[] = {
      {"CGATS.17", CgatsExchange::ImportCGATS17, cgats, 200, true},
      {"CGATS.17", CgatsExchange::ImportCGATS17, cgats, 12, false},
      {"Quorvel 5", TextExchange::ImportQuorvel5, v5, 200, true},
      {"Quorvel 5", TextExchange::ImportQuorvel5, v5, 12, false},
      {"Quorvel 3", TextExchange::ImportQuorvel3, v3, 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + ", " + std::to_string(c.rows) + " rows");
    QTemporaryDir dir;
    const QString path = WriteFile(dir, QStringLiteral("long.txt"), c.file(c.rows));
    std::int64_t now = 0;
    Platform::ScopedTickSource ticks([&now] { return ++now; });
    std::vector<std::int64_t> progress;
    std::vector<std::int64_t> drawnAt;
    int ends = 0;
    Exchange::ImportHooks hooks;
    hooks.progress.keepDrawn = [&] { drawnAt.push_back(now); };
    hooks.progress.progress = [&](std::int64_t perMille) {
      EXPECT_EQ(ends, 0);
      progress.push_back(perMille);
    };
    hooks.progress.progressEnd = [&] { ++ends; };
    RecordingDialogs dialogs;
    Store w;
    w.wcollectionfile = path.toStdString();
    Exchange::ImportFrame f(w, hooks);
    f.ReadWhole(c.reader, path);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).toStdString();
    EXPECT_EQ(w.gnspec, c.rows);
    EXPECT_EQ(ends, c.shown ? 1 : 0);
    for (std::size_t k = 1; k < drawnAt.size(); ++k) {
      EXPECT_GE(drawnAt[k] - drawnAt[k - 1], Platform::FeltProgress::kEveryTicks);
    }
    if (c.shown) {
      EXPECT_GE(drawnAt.size(), 10u);
      ASSERT_GE(progress.size(), 3u);
      EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
      EXPECT_LT(progress.front(), progress.back());
    } else {
      EXPECT_TRUE(progress.empty());
    }
  }
}

// A spectrum at a step with no printed interpolation table (20 nm here) comes
// onto the 1 nm grid and has its colour; one at a step the grid cannot take
// (25 nm) is left out and named with its line in the import's message, never
// kept with the colour of a spectrum of zeros.
TEST(CgatsImport, Every20nmSpectrumHasItsColourAndA25nmOneIsNamed) {
  const QByteArray fixture =
      ReadBytes(QStringLiteral(QUORVEL_SOURCE_DIR "/tests/exchange/fixtures/cgats17_pairs_20nm_25nm.txt"));
  ASSERT_FALSE(fixture.isEmpty());
  Result r = Read(CgatsExchange::ImportCGATS17, fixture);
  ASSERT_EQ(r.w->gnspec, 1);
  const Specimen& grey = *r.w->spec(0);
  EXPECT_EQ(grey.DataInc, 20);
  // The interpolation keeps a constant: the colour of the same grey sampled
  // every 10 nm over the same range.
  Specimen twin;
  twin.DataStart = 400;
  twin.DataEnd = 700;
  twin.DataInc = 10;
  twin.NumData = 31;
  twin.Type = 3;
  for (int k = 0; k < 31; ++k) twin.DataOriginal(k) = 0.5;
  r.w->ComputeSpecimenAbsolute(twin);
  EXPECT_GT(twin.Yt, 10.0);
  EXPECT_DOUBLE_EQ(grey.Xt, twin.Xt);
  EXPECT_DOUBLE_EQ(grey.Yt, twin.Yt);
  EXPECT_DOUBLE_EQ(grey.Zt, twin.Zt);
  EXPECT_DOUBLE_EQ(grey.Lstar, twin.Lstar);
  ASSERT_EQ(r.messages.size(), 1);
  EXPECT_TRUE(r.messages[0].contains(QStringLiteral(
      "line 10 (\"coarse 25 nm\"): its step of 25 nm cannot be resampled onto the 1 nm grid")))
      << r.messages[0].toStdString();
  EXPECT_FALSE(r.messages[0].contains(QStringLiteral("grey 20 nm")));
}

// The columns before a MeasureTool spectrum, found by their names in any case
// on any line but the last, however far into the file they stand.
TEST(InstrumentImport, MeasureToolFindsTheColourColumnsBeforeItsSpectrum) {
  struct Case {
    const char* name;
    const char* columns;  // before the spectrum, after SampleID and SAMPLE_NAME
    const char* after;    // a line after END_DATA
  };
  const Case cases[] = {
      {"none", "", nullptr},
      {"RGB", "\tRGB_R\tRGB_G\tRGB_B", nullptr},
      {"rgb in lower case", "\trgb_r\trgb_g\trgb_b", nullptr},
      {"CMYK", "\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K", nullptr},
      {"RGB named only on the last line", "", "RGB_R"},
      {"CMYK, named again on the last line", "\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K", "cmyk_c\tnote"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int colours = static_cast<int>(QByteArray(c.columns).count('\t'));
    QByteArray format = QByteArray("SampleID\tSAMPLE_NAME") + c.columns, row = "1\t\"P1\"";
    for (int k = 0; k < colours; ++k) row += "\t9";
    for (int k = 0; k < 36; ++k) {
      format += "\tnm" + QByteArray::number(380 + 10 * k);
      row += "\t" + QByteArray::number(0.25 + 0.01 * k, 'f', 2);
    }
    QByteArray file = Lines({"LGOROWLENGTH\t1", "NUMBER_OF_FIELDS", "BEGIN_DATA_FORMAT", format.constData(),
                             "END_DATA_FORMAT", "NUMBER_OF_SETS\t1", "BEGIN_DATA", row.constData(), "END_DATA"});
    if (c.after) file += Lines({c.after});
    Result r = Read(InstrumentImport::ImportMeasureTool, file);
    ASSERT_EQ(r.w->gnspec, 1) << r.messages.join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(r.w->spec(0)->DataOriginal(0), 0.25);
    EXPECT_DOUBLE_EQ(r.w->spec(0)->DataOriginal(35), 0.60);
  }
}

// Lines of a spreadsheet that hold no whole row, beside rows a line break
// parted: each row left out is named once, by its own first line, with its
// lines, and no line is named as a row it is no part of. Before, the rest of
// a heading line a line break left among the rows ("730 nm", "390"), and a
// word in a row's place, were read as the head of the next row's name,
// which was then named by them. A ColorMunki heading's rest is the
// heading's, and named as no row either.
TEST(InstrumentImport, SpreadsheetLinesThatHoldNoWholeRow) {
  // A sheet's row `r` (from 1) as its own layout writes it.
  const auto munki = [](int r) {
    QByteArray row = "S0" + QByteArray::number(r) + ",50,-1.5,2.5";
    for (int k = 0; k < 36; ++k) row += "," + QByteArray::number(0.1 * r + 0.001 * k, 'f', 4);
    return row;
  };
  const auto murakami = [](int r) {
    QByteArray row = "S0" + QByteArray::number(r) + "\tB0" + QByteArray::number(r);
    for (int k = 0; k < 35; ++k) row += "\t" + QByteArray::number(0.1 * r + 0.001 * k, 'f', 4);
    return row;
  };
  QByteArray munkiHeading = "Name,L*,a*,b*";
  for (int k = 0; k < 36; ++k) munkiHeading += "," + QByteArray::number(380 + 10 * k) + " nm";
  // Line `line` (from 0) broken before its byte `at` (right after a
  // separator: its pieces hold a row's cells and one more, empty).
  const auto broken = [](QByteArray sheet, int line, int at) {
    qsizetype from = 0;
    for (int i = 0; i < line; ++i) from = sheet.indexOf('\n', from) + 1;
    return sheet.insert(from + at, "\r\n");
  };
  const auto sheetOf = [](std::initializer_list<QByteArray> lines) {
    QByteArray b;
    for (const QByteArray& l : lines) b += l + "\r\n";
    return b;
  };
  struct Case {
    const char* what;
    Reader reader;
    QByteArray bytes;
    const char* kept;                 // the names kept, in order
    std::vector<const char*> said;    // parts of the message
    const char* notSaid = nullptr;
  };
  const Case cases[] = {
      {"ColorMunki: the heading's last cell on a line of its own, then the first row broken in its values",
       InstrumentImport::ImportColorMunki,
       broken(sheetOf({munkiHeading.left(munkiHeading.lastIndexOf(',')), "730 nm", munki(1), munki(2)}), 2, 37),
       "S02", {"line 3 (\"S01\"): its row is split over lines 3 and 4"}, "730 nm"},
      {"Murakami: the heading's wavelength on a line of its own, then the first row broken in its values",
       InstrumentImport::ImportMurakamiExcel,
       broken(sheetOf({"Murakami/Excel", "Sample\tNote", "390", murakami(1), murakami(2)}), 3, 36), "S02",
       {"line 4 (\"S01\"): its row is split over lines 4 and 5",
        "line 3 (\"390\"): its row holds 1 field where the file's layout has 37: 36 values are missing"},
       "390S01"},
      // The first row's line the heading's place (the two header lines
      // joined), the rest of that row on two lines that a number leads,
      // which begin no row where rows begin with names: one row, named once
      // by its first line, never a row of each line named by a value.
      {"Murakami: the header lines joined, the first row over three lines", InstrumentImport::ImportMurakamiExcel,
       [&] {
         const QList<QByteArray> f = murakami(1).split('\t');
         return sheetOf({"Murakami/Excel\tSample\tNote\t390", f.mid(0, 12).join('\t'), f.mid(12, 12).join('\t'),
                         f.mid(24).join('\t'), murakami(2), murakami(3)});
       }(),
       "S02 S03", {"line 3 (\"0.1100\"): its row is split over lines 3 and 4, each short of a row's fields"},
       "line 4 ("},
      // The heading line lost and row 1 broken inside its name: the piece
      // before the break stands where the heading does and is read as it,
      // the rest begins with a number where names are words (the rows after
      // it tell): named, never kept under the name "1". A sound sheet whose
      // first name is a number keeps it.
      {"Murakami: the heading lost, row 1 broken inside its name", InstrumentImport::ImportMurakamiExcel,
       sheetOf({"Murakami/Excel", "S0", murakami(1).mid(2), murakami(2), murakami(3)}), "S02 S03",
       {"line 3 (\"1\"): it begins with a number where this sheet's rows begin with a name"}, "kept"},
      {"Murakami: a sound sheet whose first name is a number", InstrumentImport::ImportMurakamiExcel,
       sheetOf({"Murakami/Excel", "Sample\tNote\t390", "2024" + murakami(1).mid(3), murakami(2)}), "2024 S02", {},
       "left out"},
      // A row's line end lost right after its last value, the next row's
      // name run into that cell, the rest of that row on the lines after:
      // the row before is kept with its own last value, the next row is left
      // out, named once by the line its name stands on, with its lines.
      {"Murakami: the next row's name in a row's last cell, the rest of that row on two lines",
       InstrumentImport::ImportMurakamiExcel,
       [&] {
         const QList<QByteArray> f = murakami(3).split('\t');
         return sheetOf({"Murakami/Excel", "Sample\tNote\t390", murakami(1), murakami(2) + f[0], f[1],
                         f.mid(2).join('\t'), murakami(4)});
       }(),
       "S01 S02 S04", {"line 4 (\"S03\"): its row is split over lines 4 to 6"}, "line 5 ("},
      // A word, or "#", in a row's place, then a row broken right after a
      // separator: read as a name's head before that row's name, or as a
      // line of its own before the row, the lines fit alike. Both rows are
      // left out, each named by its own first line, the word never as the
      // head of the next row's name.
      {"Murakami: \"#\" in a row's place, then a row broken after a separator", InstrumentImport::ImportMurakamiExcel,
       broken(sheetOf({"Murakami/Excel", "Sample\tNote\t390", murakami(1), "#", murakami(3), murakami(4)}), 4, 36),
       "S01 S04",
       {"line 4 (\"#\"): lines 4 to 6 hold pieces of rows", "line 5 (\"S03\"): lines 4 to 6 hold pieces of rows"},
       "#S03"},
      {"ColorMunki: a word in a row's place, then a row broken after a separator", InstrumentImport::ImportColorMunki,
       broken(sheetOf({munkiHeading, munki(1), "abc", munki(3), munki(4)}), 3, 37), "S01 S04",
       {"line 3 (\"abc\"): lines 3 to 5 hold pieces of rows", "line 4 (\"S03\"): lines 3 to 5 hold pieces of rows"},
       "abcS03"},
      // Two rows on one line (the line end between them lost), that line
      // broken right before a separator among the second row's values: the
      // piece after the break, which begins with the separator, is the rest
      // of that line's last cells, never a row without a name.
      {"ColorMunki: two rows on one line, broken right before a separator", InstrumentImport::ImportColorMunki,
       [&] {
         const QByteArray joined = munki(2) + munki(3);
         return broken(sheetOf({munkiHeading, munki(1), joined, munki(4)}), 2, static_cast<int>(joined.lastIndexOf(',')));
       }(),
       "S01 S04",
       {"line 3 (\"S02\"): its row is split over lines 3 and 4, its first holding more than a row's fields by itself"},
       "line 4 ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + "\n" + c.bytes.toStdString());
    Result r = Read(c.reader, c.bytes);
    QStringList kept;
    for (std::int64_t i = 0; i < r.w->gnspec; ++i) kept << QString::fromStdString(r.w->spec(i)->Id1);
    EXPECT_EQ(kept.join(u' ').toStdString(), c.kept);
    const QString said = r.messages.join(u'\n');
    for (const char* part : c.said) EXPECT_TRUE(said.contains(QString::fromUtf8(part))) << said.toStdString();
    if (c.notSaid) {
      EXPECT_FALSE(said.contains(QString::fromUtf8(c.notSaid))) << said.toStdString();
    }
  }
}
