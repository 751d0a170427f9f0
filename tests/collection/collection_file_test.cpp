// The collection file's byte layouts: golden bytes of every written version,
// reader fixtures of every read version (laid out by the test's own byte
// builder), a round trip through the three writers, the bad-input table, and
// the collection the random-input driver starts with.
#include <gtest/gtest.h>

#include <QFile>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "collection/collection_file.h"
#include "collection_support.h"
#include "platform/failing_device.h"

using CollectionTest::Bytes;
namespace CF = CollectionFile;

namespace {

std::string FromHex(const char* hex) {
  std::string out;
  int hi = -1;
  for (const char* p = hex; *p; ++p) {
    int v;
    if (*p >= '0' && *p <= '9')
      v = *p - '0';
    else if (*p >= 'A' && *p <= 'F')
      v = *p - 'A' + 10;
    else
      continue;
    if (hi < 0) {
      hi = v;
    } else {
      out.push_back(static_cast<char>(hi * 16 + v));
      hi = -1;
    }
  }
  return out;
}

// The small specimen of the golden files: two points at 400 and 410 nm,
// stored 400..420 by 10 as the record says.
Specimen GoldenSpecimen() {
  Specimen s;
  s.Id1 = "A";
  s.InstrSerNum = "S";
  s.Model = "M";
  s.Type = 3;
  s.NMeasurements = 2;
  s.DataStart = 400;
  s.DataEnd = 420;
  s.DataInc = 10;
  s.NumData = 2;
  s.DataOriginal(0) = 0.5;
  s.DataOriginal(1) = -2.0;
  s.DataMin(0) = 0.25;
  s.DataMin(1) = -4.0;
  s.DataMax(0) = 1.0;
  s.DataMax(1) = -1.0;
  s.DataStdDev(0) = 0.125;
  s.DataStdDev(1) = 0.0;
  return s;
}

}  // namespace

// Golden bytes, written out by hand from the layouts (little-endian). To
// regenerate after a deliberate format change, lay the record out again
// field by field; never paste the writer's output here.
TEST(CollectionFileGolden, Version50) {
  const Specimen s = GoldenSpecimen();
  const std::string expected = FromHex(
      "3200 01000000 014E"                      // version 50, one record, note "N"
      "0141 00 00 00 00 014D 00 00 00 00 00 00 00"  // Id1 "A", Id2..Manufacturer, Model "M", SerialNumber..Instrument
      "0153 0300"                               // InstrSerNum "S", Type 3
      "00 00 00 00 00 00"                       // Filter, Geometry, Aperture, Reference, InstrIlluminant, Backing
      "0200 00 9001 A401 0A00 0200"             // NMeasurements, AcquireNote, start, end, inc, NumData
      "0000003F 000000C0");                     // 0.5, -2.0
  EXPECT_EQ(CF::EncodeV50("N", {&s}), expected);
}

TEST(CollectionFileGolden, Version32) {
  const Specimen s = GoldenSpecimen();
  const std::string expected = FromHex(
      "2000 01000000 014E"
      "0141 00 00 00 00 014D 00 00 00 00 00 00 00"  // no InstrSerNum in this version
      "0300"
      "00 00 00 00 00 00"
      "0200 00 9001 A401 0A00 0200"
      "0000003F 0000803E 0000803F 0000003E"     // value, min, max, std dev of point 0
      "000000C0 000080C0 000080BF 00000000");   // and of point 1
  EXPECT_EQ(CF::EncodeV32("N", {&s}), expected);
}

TEST(CollectionFileGolden, Version2NativeAndResampled) {
  const Specimen s = GoldenSpecimen();
  const std::string native = FromHex(
      "0200 01000000"                           // no note
      "0141 00 00 00 00 00 00 00 00 00"         // Id1 .. AcquireDate (no Model)
      "00 00 00"                                // reserved, Note, Instrument
      "0200"                                    // reflective: code 2
      "00 00 00 00 00"                          // Filter, Geometry, Reference, InstrIlluminant, Backing
      "0200 00 9001 A401 0A00 0200"
      "0000003F 0000803E 0000803F 0000003E"
      "000000C0 000080C0 000080BF 00000000");
  EXPECT_EQ(CF::EncodeV2({&s}), native);

  // An emissive monitor specimen at 5 nm: code 0, scaled by 1000, resampled
  // to 41 points of its 1 nm data with minimum = maximum = value, deviation 0.
  Specimen e;
  e.Type = 1;
  e.DataInc = 5;
  e.NMeasurements = 7;
  e.AcquireNote = "x";
  for (int k = 0; k <= 40; ++k) e.Data1nm(10 * k) = k / 1000.0;
  Bytes b;
  b.I16(2).I32(1);
  for (int i = 0; i < 13; ++i) b.Str("");
  b.I16(0);
  for (int i = 0; i < 5; ++i) b.Str("");
  b.I16(1).Str("x").I16(380).I16(780).I16(10).I16(41);
  for (int k = 0; k <= 40; ++k) b.F32(k).F32(k).F32(k).F32(0);
  EXPECT_EQ(CF::EncodeV2({&e}), b.b);
}

TEST(CollectionFileGolden, EmptyCollectionsAreTheHeaderAlone) {
  EXPECT_EQ(CF::EncodeV50("", {}), FromHex("3200 00000000 00"));
  EXPECT_EQ(CF::EncodeV32("", {}), FromHex("2000 00000000 00"));
  EXPECT_EQ(CF::EncodeV2({}), FromHex("0200 00000000"));
}

TEST(CollectionFileWriter, LongTextsAreCutAtACharacterBoundary) {
  const auto repeat = [](const char* lead, const char* character, int times) {
    std::string t = lead;
    for (int i = 0; i < times; ++i) t += character;
    return t;
  };
  const std::string e = repeat("", "\xC3\xA9", 150);  // é, two bytes each
  // The longest start of the text, at most 255 bytes, that ends where a
  // character ends.
  const struct {
    const char* what;
    std::string text;
    std::size_t kept;
  } cases[] = {
      {"255 bytes", std::string(255, 'a'), 255},
      {"256 bytes", std::string(256, 'a'), 255},
      {"two-byte characters", e, 254},
      {"three-byte characters", repeat("", "\xE2\x82\xAC", 100), 255},  // €
      {"four-byte characters", repeat("", "\xF0\x9F\x98\x80", 70), 252},  // 😀
      {"four-byte characters, one byte before", repeat("a", "\xF0\x9F\x98\x80", 70), 253},
      {"four-byte characters, two bytes before", repeat("ab", "\xF0\x9F\x98\x80", 70), 254},
      {"four-byte characters, three bytes before", repeat("abc", "\xF0\x9F\x98\x80", 70), 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CF::FitShortString(c.text), c.text.substr(0, c.kept));
  }
  // Every later field stays in place: the record reads back.
  Specimen s = GoldenSpecimen();
  s.Id1 = std::string(400, 'x');
  s.Note = e;
  const std::string file = CF::EncodeV50("", {&s});
  const auto r = CF::Decode(file.data(), file.size());
  ASSERT_FALSE(r.failed) << r.problem;
  EXPECT_EQ(r.specimens[0]->Id1, std::string(255, 'x'));
  EXPECT_EQ(r.specimens[0]->Note, e.substr(0, 254));
  EXPECT_EQ(r.specimens[0]->InstrSerNum, "S");
  EXPECT_EQ(r.specimens[0]->DataOriginal(1), -2.0);
}

// ---- Reader fixtures ---------------------------------------------------------------

TEST(CollectionFileReader, Version1CodesAndScale) {
  Bytes b;
  b.I16(1).I32(3);
  // Record 0: type code 1 (reflective), filter 2, geometry 0, no points: 30 bytes.
  const std::size_t before = b.b.size();
  for (int i = 0; i < 10; ++i) b.Str("");
  b.I16(1).I16(2).I16(0);
  for (int i = 0; i < 4; ++i) b.Str("");
  b.I16(0).I16(0).I16(0).I16(0).I16(0);
  EXPECT_EQ(b.b.size() - before, 30u);
  // Record 1: emissive Spectrolino, unknown filter and geometry: scaled by 0.001.
  b.Str("one").Str("2020").Str("mat").Str("surf").Str("man").Str("prod").Str("ser").Str("orig").Str("note");
  b.Str("Spectrolino").I16(0).I16(4).I16(-1).Str("ref").Str("ill").Str("back").Str("an");
  b.I16(5).I16(380).I16(780).I16(10).I16(2).F32(1000.0).F32(500.0);
  // Record 2: type code 7 stays emissive light; other instrument: unscaled.
  for (int i = 0; i < 9; ++i) b.Str("");
  b.Str("i1").I16(7).I16(3).I16(3);
  for (int i = 0; i < 4; ++i) b.Str("");
  b.I16(1).I16(380).I16(780).I16(10).I16(1).F32(1000.0);

  const auto r = CF::Decode(b.b.data(), b.b.size());
  ASSERT_FALSE(r.failed) << r.problem;
  ASSERT_EQ(r.specimens.size(), 3u);
  EXPECT_FALSE(r.hasNote);
  const Specimen& s0 = *r.specimens[0];
  EXPECT_EQ(s0.Type, 3);
  EXPECT_EQ(s0.Filter, "Polarizer");
  EXPECT_EQ(s0.Geometry, "45/0");
  const Specimen& s1 = *r.specimens[1];
  EXPECT_EQ(s1.Id1, "one");
  EXPECT_EQ(s1.AcquireDate, "2020");
  EXPECT_EQ(s1.Surface, "surf");
  EXPECT_EQ(s1.ProductionDate, "prod");
  EXPECT_EQ(s1.Note, "note");
  EXPECT_EQ(s1.Type, 0);
  EXPECT_EQ(s1.Filter, "");
  EXPECT_EQ(s1.Geometry, "");
  EXPECT_EQ(s1.AcquireNote, "an");
  EXPECT_EQ(s1.NMeasurements, 5);
  EXPECT_EQ(s1.Id2, "");
  EXPECT_DOUBLE_EQ(s1.DataOriginal(0), 1.0);
  EXPECT_DOUBLE_EQ(s1.DataOriginal(1), 0.5);
  const Specimen& s2 = *r.specimens[2];
  EXPECT_EQ(s2.Type, 0);
  EXPECT_EQ(s2.Filter, "UV-Cut");
  EXPECT_EQ(s2.Geometry, "0/d");
  EXPECT_EQ(s2.DataOriginal(0), 1000.0);
}

TEST(CollectionFileReader, Version2TypeCodesReservedFieldAndScaleRule) {
  struct Case {
    int code;
    const char* instrument;
    std::int64_t type;
    double value;
  } cases[] = {
      {0, "EyeOne", 0, 1.0},       {0, "Spectrolino", 0, 1.0}, {0, "i1Pro", 0, 1000.0},
      {0, "EyeOne 2", 0, 1000.0},  {1, "EyeOne", 2, 1000.0},   {2, "Spectrolino", 3, 1000.0},
      {3, "EyeOne", 4, 1000.0},    {-1, "Spectrolino", 0, 1.0}, {5, "x", 0, 1000.0},
  };
  Bytes b;
  b.I16(2).I32(static_cast<std::int64_t>(std::size(cases)));
  for (const Case& c : cases) {
    b.Str("id1").Str("id2").Str("id3").Str("mat").Str("man").Str("ser").Str("prod").Str("surf").Str("orig");
    b.Str("acq").Str(std::string(255, 'r')).Str("note").Str(c.instrument).I16(c.code);
    b.Str("filt").Str("geo").Str("ref").Str("ill").Str("back").I16(4).Str("an");
    b.I16(400).I16(410).I16(10).I16(2);
    b.F32(1000.0).F32(1000.0).F32(1000.0).F32(1000.0).F32(1000.0).F32(1000.0).F32(1000.0).F32(1000.0);
  }
  const auto r = CF::Decode(b.b.data(), b.b.size());
  ASSERT_FALSE(r.failed) << r.problem;
  ASSERT_EQ(r.specimens.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Specimen& s = *r.specimens[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(s.Type, cases[i].type);
    EXPECT_EQ(s.AcquireDate, "acq");
    EXPECT_EQ(s.Note, "note");  // the reserved text is skipped
    EXPECT_EQ(s.Id3, "id3");
    EXPECT_EQ(s.AcquireNote, "an");
    EXPECT_EQ(s.NMeasurements, 4);
    for (int j = 0; j < 2; ++j) {
      EXPECT_DOUBLE_EQ(s.DataOriginal(j), cases[i].value);
      EXPECT_DOUBLE_EQ(s.DataMin(j), cases[i].value);
      EXPECT_DOUBLE_EQ(s.DataMax(j), cases[i].value);
      EXPECT_DOUBLE_EQ(s.DataStdDev(j), cases[i].value);
    }
    EXPECT_EQ(s.DataOriginal(2), 0.0);
    EXPECT_EQ(s.Model, "");
  }
}

namespace {

// One record of versions 3..51 with the optional fields that version has.
void RecordV3to51(Bytes& b, int version, const std::string& id) {
  const bool model = version != 3, aperture = version == 32 || version >= 50 || version == 5,
             isn = version == 5 || version >= 50;
  b.Str(id).Str("i2").Str("i3").Str("mat").Str("man");
  if (model) b.Str("model");
  b.Str("ser").Str("prod").Str("surf").Str("orig").Str("acq").Str("note").Str("instr");
  if (isn) b.Str("isn");
  b.I16(7).Str("filt").Str("geo");
  if (aperture) b.Str("ap");
  b.Str("ref").Str("ill").Str("back").I16(-1).Str("an").I16(380).I16(780).I16(10).I16(2);
  for (int j = 0; j < 2; ++j) {
    b.F32(0.1 * (j + 1));
    if (!isn) b.F32(0.2).F32(0.3).F32(0.4);
  }
}

}  // namespace

TEST(CollectionFileReader, Versions3To51) {
  for (int version : {3, 31, 32, 5, 50, 51}) {
    SCOPED_TRACE(version);
    Bytes b;
    b.I16(version).I32(2).Str("the note");
    RecordV3to51(b, version, "a");
    RecordV3to51(b, version, "b");
    const auto r = CF::Decode(b.b.data(), b.b.size());
    ASSERT_FALSE(r.failed) << r.problem;
    EXPECT_EQ(r.note, "the note");
    ASSERT_EQ(r.specimens.size(), 2u);
    const Specimen& s = *r.specimens[1];
    EXPECT_EQ(s.Id1, "b");
    EXPECT_EQ(s.Model, version == 3 ? "" : "model");
    EXPECT_EQ(s.Aperture, version == 3 || version == 31 ? "" : "ap");
    EXPECT_EQ(s.InstrSerNum, version == 5 || version >= 50 ? "isn" : "");
    EXPECT_EQ(s.Type, 7);  // stored as read
    EXPECT_EQ(s.NMeasurements, -1);
    EXPECT_EQ(s.Backing, "back");
    EXPECT_EQ(s.AcquireNote, "an");
    EXPECT_EQ(s.DataOriginal(1), static_cast<double>(0.2f));
    EXPECT_EQ(s.DataMin(1), version >= 5 && version != 31 && version != 32 ? 0.0 : static_cast<double>(0.2f));
    EXPECT_EQ(s.DataStdDev(0), version >= 5 && version != 31 && version != 32 ? 0.0 : static_cast<double>(0.4f));
  }
}

TEST(CollectionFileReader, TextsKeepTheirBytes) {
  const std::string odd = "\xFF\xFE bad \xC3";
  Bytes b;
  b.I16(50).I32(1).Str(odd);
  Specimen s = GoldenSpecimen();
  s.Id1 = odd;
  const std::string rec = CF::EncodeV50("", {&s}).substr(7);
  b.Raw(rec);
  const auto r = CF::Decode(b.b.data(), b.b.size());
  ASSERT_FALSE(r.failed);
  EXPECT_EQ(r.note, odd);
  EXPECT_EQ(r.specimens[0]->Id1, odd);
  EXPECT_EQ(CF::EncodeV50(r.note, {r.specimens[0].get()}), b.b);
}

// ---- Round trip --------------------------------------------------------------------

TEST(CollectionFileRoundTrip, LossesOfEachVersion) {
  CollectionTest::InitColour();
  Specimen refl = CollectionTest::MakeReflective36("R");
  Specimen mon = CollectionTest::MakeReflective36("M");
  mon.Type = 1;
  mon.Instrument = "EyeOne";
  Specimen five = CollectionTest::MakeReflective36("F");
  five.DataInc = 5;
  five.DataEnd = 780;
  five.NumData = 81;
  for (int w = 0; w <= 400; ++w) five.Data1nm(w) = 0.5 + w / 1000.0;

  struct Row {
    int version;
    bool note, model, aperture, instrSerNum, stats, monitorType, monitorUnscaled, keepsFiveNm;
  } rows[] = {
      {50, true, true, true, true, false, true, true, true},
      {32, true, true, true, false, true, true, true, true},
      // Version 2: monitor becomes emissive light; EyeOne values come back
      // unscaled (1000 / 1000); a 5 nm spectrum comes back as 41 points at 10 nm.
      {2, false, false, false, false, true, false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.version);
    std::vector<const Specimen*> list{&refl, &mon, &five};
    const std::string bytes = row.version == 50   ? CF::EncodeV50("note", list)
                              : row.version == 32 ? CF::EncodeV32("note", list)
                                                  : CF::EncodeV2(list);
    const auto r = CF::Decode(bytes.data(), bytes.size());
    ASSERT_FALSE(r.failed) << r.problem;
    ASSERT_EQ(r.specimens.size(), 3u);
    EXPECT_EQ(r.note, row.note ? "note" : "");
    const Specimen& a = *r.specimens[0];
    EXPECT_EQ(a.Id1, "R");
    EXPECT_EQ(a.Id3, "R-3");
    EXPECT_EQ(a.AcquireDate, refl.AcquireDate);
    EXPECT_EQ(a.Backing, "White");
    EXPECT_EQ(a.Model, row.model ? "model" : "");
    EXPECT_EQ(a.Aperture, row.aperture ? "4mm" : "");
    EXPECT_EQ(a.InstrSerNum, row.instrSerNum ? "IS9" : "");
    EXPECT_EQ(a.Type, 3);
    EXPECT_EQ(a.NMeasurements, 3);
    EXPECT_EQ(a.NumData, 36);
    for (int j = 0; j < 36; ++j) {
      EXPECT_EQ(a.DataOriginal(j), static_cast<double>(static_cast<float>(refl.DataOriginal(j))));
      EXPECT_EQ(a.DataMax(j), row.stats ? static_cast<double>(static_cast<float>(refl.DataMax(j))) : 0.0);
    }
    const Specimen& m = *r.specimens[1];
    EXPECT_EQ(m.Type, row.monitorType ? 1 : 0);
    EXPECT_NEAR(m.DataOriginal(5), refl.DataOriginal(5), 1e-6);
    const Specimen& f = *r.specimens[2];
    if (row.keepsFiveNm) {
      EXPECT_EQ(f.DataInc, 5);
      EXPECT_EQ(f.NumData, 81);
    } else {
      EXPECT_EQ(f.DataInc, 10);
      EXPECT_EQ(f.NumData, 41);
      EXPECT_EQ(f.DataStart, 380);
      EXPECT_EQ(f.NMeasurements, 1);
      EXPECT_EQ(f.DataOriginal(3), static_cast<double>(static_cast<float>(five.Data1nm(30))));
      EXPECT_EQ(f.DataMin(3), f.DataOriginal(3));
      EXPECT_EQ(f.DataStdDev(3), 0.0);
    }
  }
}

// A flat reflectance is a grey: it has the white's chromaticity, so no
// dominant wavelength and a purity of 0 (CIE 15), both as made and
// after its values come back from the file as floats.
TEST(CollectionFileRoundTrip, AGreyHasNoDominantWavelengthAsMadeOrReopened) {
  const struct {
    std::int64_t row;
    const char* name;
  } illuminants[] = {{4, "D65"}, {0, "A"}, {8, "F2"}};
  for (const auto& il : illuminants) {
    for (const double level : {0.1842, 0.0731, 0.5, 1.0}) {
      SCOPED_TRACE(std::string(il.name) + " at " + std::to_string(level));
      App::CollIlluminant = il.row;
      CollectionTest::Store made;
      made.AddSpecimen(std::make_shared<Specimen>(
          CollectionTest::Reflective10nm("grey", [level](int) { return level; })));
      EXPECT_EQ(made.spec(0)->domwave, 0.0);
      EXPECT_EQ(made.spec(0)->pe, 0.0);
      const std::string file = CF::EncodeV50("", {made.spec(0).get()});
      CollectionTest::Store reopened;
      ASSERT_TRUE(reopened.OpenCollectionData(file.data(), file.size(), "grey.quorvel"));
      EXPECT_EQ(reopened.spec(0)->domwave, 0.0);
      EXPECT_EQ(reopened.spec(0)->pe, 0.0);
    }
  }
  App::CollIlluminant = 4;
}

TEST(CollectionFileRoundTrip, Version2KeepsEmissiveValuesOfOtherInstrumentsInThousandths) {
  // The scale rule files rely on: written x 1000 for every emissive specimen,
  // read back / 1000 only for EyeOne and Spectrolino.
  Specimen e = GoldenSpecimen();
  e.Type = 0;
  e.Instrument = "PR-655";
  const std::string bytes = CF::EncodeV2({&e});
  const auto r = CF::Decode(bytes.data(), bytes.size());
  ASSERT_FALSE(r.failed);
  EXPECT_EQ(r.specimens[0]->DataOriginal(0), 500.0);
}

// ---- Bad input -----------------------------------------------------------------------

TEST(CollectionFileReader, ErrorTable) {
  Specimen s = CollectionTest::MakeReflective36("x");
  const std::string good = CF::EncodeV50("n", {&s, &s, &s});
  auto withCount = [&good](std::int32_t n) {
    std::string f = good;
    Bytes c;
    c.I32(n);
    f.replace(2, 4, c.b);
    return f;
  };
  Bytes v4;
  v4.I16(4).I32(5).Str("n");
  Bytes count0;
  count0.I16(50).I32(0).Str("note only");
  Bytes nd402;
  nd402.I16(50).I32(1).Str("");
  for (int i = 0; i < 14; ++i) nd402.Str("");
  nd402.I16(3);
  for (int i = 0; i < 6; ++i) nd402.Str("");
  nd402.I16(1).Str("").I16(380).I16(780).I16(1).I16(402);
  for (int j = 0; j < 402; ++j) nd402.F32(1.0);

  // A count larger than the file holds is a file cut short: its whole
  // records are read, and the reading stops where the next one should be.
  const std::string cutInFourth = withCount(1000) + "\x05" "abc";
  struct Case {
    const char* name;
    std::string bytes;
    bool failed;
    std::size_t specimens;
    std::int64_t failedRecord;
    std::string problem;  // empty: any words
  } cases[] = {
      {"empty file", "", true, 0, -1, "the file ends inside its header"},
      {"half a header", std::string("\x32\x00\x01", 3), true, 0, -1, "the file ends inside its header"},
      {"unknown version", v4.b, true, 0, -1, "unknown file version 4"},
      {"count 0", count0.b, false, 0, -1, ""},
      {"NumData 402", nd402.b, true, 0, 0, "the record declares 402 points, more than 401"},
      {"huge count", withCount(0x7FFFFFFF), true, 3, 3, "the file ends before the record"},
      {"count beyond the bytes", withCount(1000), true, 3, 3, "the file ends before the record"},
      {"count beyond the bytes, cut inside a record", cutInFourth, true, 3, 3, "the file ends inside the record"},
      {"negative count", withCount(-1), true, 0, -1, "the header announces a negative number of specimens (-1)"},
      {"most negative count", withCount(INT32_MIN), true, 0, -1,
       "the header announces a negative number of specimens (-2147483648)"},
      {"whole file", good, false, 3, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = CF::Decode(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(r.failed, c.failed) << r.problem;
    EXPECT_EQ(r.specimens.size(), c.specimens);
    EXPECT_EQ(r.failedRecord, c.failedRecord);
    if (c.failed) { EXPECT_EQ(r.problem, c.problem); }
    // The header alone refuses what Decode refuses for its header.
    EXPECT_EQ(CF::HeaderRefuses(c.bytes.data(), std::min(c.bytes.size(), CF::kLongestHeader)),
              c.failed && c.specimens == 0 && c.failedRecord < 0 && c.bytes.size() >= 7);
  }
  const auto r0 = CF::Decode(count0.b.data(), count0.b.size());
  EXPECT_EQ(r0.note, "note only");
}

TEST(CollectionFileReader, TruncationAtEveryRecordBoundary) {
  Specimen s = CollectionTest::MakeReflective36("x");
  const std::string one = CF::EncodeV50("", {&s});
  const std::size_t header = 7, record = one.size() - header;
  const std::string file = CF::EncodeV50("", {&s, &s, &s});
  ASSERT_EQ(file.size(), header + 3 * record);
  for (std::size_t k = 0; k < 3; ++k) {
    for (std::size_t extra : {std::size_t{0}, std::size_t{1}, record / 2, record - 1}) {
      const std::size_t cut = header + k * record + extra;
      SCOPED_TRACE(cut);
      const auto r = CF::Decode(file.data(), cut);
      EXPECT_TRUE(r.failed);
      EXPECT_EQ(r.specimens.size(), k);  // only whole records, never a half-read one
      // The record cut is named, the first one too, when nothing was kept:
      // its number, the words of a cut before or inside it, and a byte
      // within it (where it starts, or where its field that was cut starts).
      const std::int64_t starts = static_cast<std::int64_t>(header + k * record);
      EXPECT_EQ(r.failedRecord, static_cast<std::int64_t>(k));
      EXPECT_EQ(r.problem, extra == 0 ? "the file ends before the record" : "the file ends inside the record");
      EXPECT_GE(r.failedOffset, starts);
      EXPECT_LE(r.failedOffset, static_cast<std::int64_t>(cut));
      if (extra == 0) { EXPECT_EQ(r.failedOffset, starts); }
    }
  }
}

// A reader takes the file a few blocks at a time. Whatever pieces its source
// gives (a byte, a few, a block and one more), it reads every record as the
// file in one piece gives it, and a file cut short stops at the same record
// and byte with the same words. The file's notes are long, so its records
// cross several blocks.
TEST(CollectionFileReader, ReadsTheSameFromPiecesOfAnySize) {
  std::vector<Specimen> made;
  for (int i = 0; i < 300; ++i) {
    made.push_back(CollectionTest::MakeReflective36("r" + std::to_string(i)));
    made.back().Note = std::string(200 + i % 50, static_cast<char>('a' + i % 26));
  }
  std::vector<const Specimen*> all;
  for (const Specimen& m : made) all.push_back(&m);
  const std::string file = CF::EncodeV50("pieces", all);
  ASSERT_GT(file.size(), std::size_t{2 * 65536});
  for (const std::size_t cut : {file.size(), file.size() - 3, std::size_t{65536 + 100}, std::size_t{5}}) {
    const CF::ReadResult whole = CF::Decode(file.data(), cut);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{65536 + 1}}) {
      SCOPED_TRACE(std::to_string(cut) + " bytes in pieces of " + std::to_string(piece));
      std::size_t at = 0;
      CF::RecordReader in(
          [&](char* into, std::int64_t n, std::string&) {
            const std::size_t k = std::min({static_cast<std::size_t>(n), piece, cut - at});
            std::memcpy(into, file.data() + at, k);
            at += k;
            return static_cast<std::int64_t>(k);
          });
      std::vector<std::shared_ptr<Specimen>> read;
      if (in.ReadHeader())
        while (std::shared_ptr<Specimen> s = in.Next()) read.push_back(s);
      const CF::ReadResult& r = in.Result();
      EXPECT_EQ(r.failed, whole.failed);
      EXPECT_EQ(r.failedRecord, whole.failedRecord);
      EXPECT_EQ(r.failedOffset, whole.failedOffset);
      EXPECT_EQ(r.problem, whole.problem);
      EXPECT_EQ(r.note, whole.note);
      ASSERT_EQ(read.size(), whole.specimens.size());
      for (std::size_t k = 0; k < read.size(); ++k) {
        EXPECT_EQ(read[k]->Id1, made[k].Id1);
        EXPECT_EQ(read[k]->Note, made[k].Note);
        EXPECT_EQ(read[k]->DataOriginal.vec(), whole.specimens[k]->DataOriginal.vec());
      }
    }
  }
  EXPECT_EQ(CF::Decode(file.data(), file.size()).specimens.size(), made.size());
}

// A file that cannot be read to its end stops the reading where its bytes
// fail, with the system's reason, and keeps the records read whole before
// it; a file that fails inside its header gives none.
TEST(CollectionFileReader, AReadErrorStopsWithTheSystemsReason) {
  Specimen a = CollectionTest::MakeReflective36("a");
  const std::string file = CF::EncodeV50("note", {&a, &a, &a});
  const std::size_t header = 2 + 4 + 1 + 4, record = (file.size() - header) / 3;
  struct Case {
    std::size_t good;  // bytes read before the failure
    std::int64_t record;
    std::size_t specimens;
  } cases[] = {{3, -1, 0}, {header + record + 10, 1, 1}, {header + 2 * record, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.good);
    Platform::FailingDevice device(QByteArray(file.data(), static_cast<qsizetype>(file.size())),
                                   static_cast<qint64>(c.good));
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    CF::RecordReader in(CF::DeviceSource(device));
    std::size_t read = 0;
    if (in.ReadHeader())
      while (in.Next()) ++read;
    const CF::ReadResult& r = in.Result();
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.problem, "Input/output error");
    EXPECT_EQ(r.failedRecord, c.record);
    EXPECT_EQ(read, c.specimens);
    // The field that needed the bytes past the failure.
    EXPECT_LE(r.failedOffset, static_cast<std::int64_t>(c.good));
    EXPECT_GT(r.failedOffset + 256, static_cast<std::int64_t>(c.good));
    EXPECT_EQ(in.Next(), nullptr);  // nothing is read past a failure
  }
}

namespace {

// The collection the random-input driver (tools/random_input) starts the
// program with: 36 reflective specimens of 36 points each, every one of
// another colour, in a file written by the program's own writer.
std::vector<Specimen> ThirtySixSpecimens() {
  std::vector<Specimen> out;
  for (int i = 0; i < 36; ++i) {
    Specimen s = CollectionTest::MakeReflective36("Patch " + std::to_string(i + 1));
    s.Id2 = "Row " + std::to_string(i / 6 + 1);
    s.Id3 = "Column " + std::to_string(i % 6 + 1);
    // Steps of 1/32 stay exact in both the float file and the double values.
    for (int j = 0; j < 36; ++j) {
      const double v = ((i * 7 + j * (i % 5 + 1)) % 30 + 1) / 32.0;
      s.DataOriginal(j) = v;
      s.DataMin(j) = v - 1 / 64.0;
      s.DataMax(j) = v + 1 / 64.0;
      s.DataStdDev(j) = 1 / 128.0;
    }
    out.push_back(s);
  }
  return out;
}

}  // namespace

// The driver's collection opens whole: every specimen and value comes back.
// QUORVEL_REGENERATE_GOLDEN=1 writes it again (after a format change).
TEST(CollectionFileFixture, TheRandomInputCollectionReadsBackWhole) {
  const std::vector<Specimen> made = ThirtySixSpecimens();
  const std::string path = QUORVEL_SOURCE_DIR "/tests/collection/fixtures/thirty_six_specimens.quorvel";
  if (qEnvironmentVariableIsSet("QUORVEL_REGENERATE_GOLDEN")) {
    std::vector<const Specimen*> list;
    for (const Specimen& s : made) list.push_back(&s);
    const std::string bytes = CF::EncodeV50("36 specimens for the random-input driver", list);
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
    return;
  }
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path;
  const QByteArray bytes = f.readAll();
  const auto r = CF::Decode(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  ASSERT_FALSE(r.failed) << r.problem;
  EXPECT_EQ(r.version, 50);
  ASSERT_EQ(r.specimens.size(), made.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(made[i].Id1);
    const Specimen& got = *r.specimens[i];
    EXPECT_EQ(got.Id1, made[i].Id1);
    EXPECT_EQ(got.Id3, made[i].Id3);
    EXPECT_EQ(got.Type, 3);
    ASSERT_EQ(got.NumData, 36);
    for (int j = 0; j < 36; ++j) EXPECT_EQ(got.DataOriginal(j), made[i].DataOriginal(j)) << j;
  }
}
