#include "collection/collection_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <QIODevice>
#include <QString>

#include "platform/text.h"

namespace CollectionFile {

namespace {

// The program's one text comparison (letter case ignored).
bool EqualsNoCase(const std::string& a, const char* b) {
  return Platform::SameText(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())), QString::fromUtf8(b));
}

// Thrown by the cursor when a field would run past the end of the input.
struct Truncated {};
// Thrown when the bytes cannot be read (the system's reason).
struct ReadFailed {
  std::string why;
};
// Thrown when a record declares more points than a specimen can hold.
struct TooManyPoints {
  std::int64_t numData;
};

}  // namespace

// The fields of the file in order, from a few blocks of it at a time: the
// unread end of a block moves to the front before the next one is read, so a
// field (at most 255 bytes) never needs more than one block beyond it.
class RecordReader::Cursor {
 public:
  explicit Cursor(ByteSource source) : source_(std::move(source)) {}

  std::uint64_t Offset() const { return base_ + pos_; }

  std::int16_t I16() {
    const unsigned char* p = Take(2);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  double F32() {
    const std::uint32_t v = U32();
    float f;
    std::memcpy(&f, &v, sizeof f);
    return static_cast<double>(f);
  }
  std::string Str() {
    const std::size_t n = *Take(1);
    const unsigned char* p = Take(n);
    return std::string(reinterpret_cast<const char*>(p), n);
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;

  std::uint32_t U32() {
    const unsigned char* p = Take(4);
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | p[k];
    return v;
  }
  // The next n bytes, read from the source when the block holds fewer.
  const unsigned char* Take(std::size_t n) {
    if (have_ - pos_ < n) Fill(n);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(block_.data()) + pos_;
    pos_ += n;
    return p;
  }
  void Fill(std::size_t n) {
    if (have_ > pos_) std::memmove(block_.data(), block_.data() + pos_, have_ - pos_);
    base_ += pos_;
    have_ -= pos_;
    pos_ = 0;
    if (block_.size() < kBlock) block_.resize(kBlock);
    while (have_ < n) {
      std::string why;
      const std::int64_t got =
          source_(block_.data() + have_, static_cast<std::int64_t>(block_.size() - have_), why);
      if (got < 0) throw ReadFailed{why};
      if (got == 0) throw Truncated{};
      have_ += std::min(static_cast<std::size_t>(got), block_.size() - have_);
    }
  }

  ByteSource source_;
  std::vector<char> block_;
  std::size_t have_ = 0;    // bytes of the block read from the source
  std::size_t pos_ = 0;     // bytes of the block taken
  std::uint64_t base_ = 0;  // the file's bytes before the block
};

namespace {

constexpr std::int64_t kPoints = 401;

void CheckPoints(std::int64_t numData) {
  if (numData > kPoints) throw TooManyPoints{numData};
}

// Files written for single readings hold zeros here: those leave the arrays
// sharing their zeros instead of giving each specimen three arrays of its own.
void SetStatistics(Specimen& s, std::int64_t j, double mn, double mx, double sd) {
  s.DataMin.Set(j, mn);
  s.DataMax.Set(j, mx);
  s.DataStdDev.Set(j, sd);
}

// Version 1: type, filter and geometry are codes; one float per point.
template <class Cursor>
void ReadRecordV1(Cursor& c, Specimen& s) {
  s.Id1 = c.Str();
  s.AcquireDate = c.Str();
  s.Material = c.Str();
  s.Surface = c.Str();
  s.Manufacturer = c.Str();
  s.ProductionDate = c.Str();
  s.SerialNumber = c.Str();
  s.Originator = c.Str();
  s.Note = c.Str();
  s.Instrument = c.Str();
  switch (c.I16()) {
    case 0: s.Type = 0; break;
    case 1: s.Type = 3; break;
    case 2: s.Type = 4; break;
    default: break;
  }
  switch (c.I16()) {
    case 0: s.Filter = "None"; break;
    case 1: s.Filter = "D65"; break;
    case 2: s.Filter = "Polarizer"; break;
    case 3: s.Filter = "UV-Cut"; break;
    default: break;
  }
  switch (c.I16()) {
    case 0: s.Geometry = "45/0"; break;
    case 1: s.Geometry = "0/45"; break;
    case 2: s.Geometry = "d/0"; break;
    case 3: s.Geometry = "0/d"; break;
    default: break;
  }
  s.Reference = c.Str();
  s.InstrIlluminant = c.Str();
  s.Backing = c.Str();
  s.AcquireNote = c.Str();
  s.NMeasurements = c.I16();
  s.DataStart = c.I16();
  s.DataEnd = c.I16();
  s.DataInc = c.I16();
  s.NumData = c.I16();
  CheckPoints(s.NumData);
  // Texts compare without regard to case throughout the program.
  const bool scale = s.Type == 0 && EqualsNoCase(s.Instrument, "Spectrolino");
  double* orig = s.DataOriginal.WritableData();
  for (std::int64_t j = 0; j < s.NumData; ++j) {
    const double v = c.F32();
    orig[j] = scale ? v * 0.001 : v;
  }
}

// Version 2: a reserved text, mapped type codes, four floats per point and
// the emissive scale rule of two instruments.
template <class Cursor>
void ReadRecordV2(Cursor& c, Specimen& s) {
  s.Id1 = c.Str();
  s.Id2 = c.Str();
  s.Id3 = c.Str();
  s.Material = c.Str();
  s.Manufacturer = c.Str();
  s.SerialNumber = c.Str();
  s.ProductionDate = c.Str();
  s.Surface = c.Str();
  s.Originator = c.Str();
  s.AcquireDate = c.Str();
  (void)c.Str();  // reserved
  s.Note = c.Str();
  s.Instrument = c.Str();
  switch (c.I16()) {
    case 0: s.Type = 0; break;
    case 1: s.Type = 2; break;
    case 2: s.Type = 3; break;
    case 3: s.Type = 4; break;
    default: break;
  }
  s.Filter = c.Str();
  s.Geometry = c.Str();
  s.Reference = c.Str();
  s.InstrIlluminant = c.Str();
  s.Backing = c.Str();
  s.NMeasurements = c.I16();
  s.AcquireNote = c.Str();
  s.DataStart = c.I16();
  s.DataEnd = c.I16();
  s.DataInc = c.I16();
  s.NumData = c.I16();
  CheckPoints(s.NumData);
  const bool scale =
      s.Type == 0 && (EqualsNoCase(s.Instrument, "EyeOne") || EqualsNoCase(s.Instrument, "Spectrolino"));
  double* orig = s.DataOriginal.WritableData();
  for (std::int64_t j = 0; j < s.NumData; ++j) {
    double v[4] = {c.F32(), c.F32(), c.F32(), c.F32()};
    if (scale)
      for (double& x : v) x *= 0.001;
    orig[j] = v[0];
    SetStatistics(s, j, v[1], v[2], v[3]);
  }
}

// Versions 3, 31, 32, 5, 50 and 51: optional Model (from 31), Aperture (from
// 32) and InstrSerNum (5x); four floats per point before version 5.
template <class Cursor>
void ReadRecordV3to51(Cursor& c, Specimen& s, std::int64_t version) {
  const bool hasModel = version != 3;
  const bool hasInstrSerNum = version == 5 || version == 50 || version == 51;
  const bool hasAperture = version == 32 || hasInstrSerNum;
  const bool fourValues = !hasInstrSerNum;
  s.Id1 = c.Str();
  s.Id2 = c.Str();
  s.Id3 = c.Str();
  s.Material = c.Str();
  s.Manufacturer = c.Str();
  if (hasModel) s.Model = c.Str();
  s.SerialNumber = c.Str();
  s.ProductionDate = c.Str();
  s.Surface = c.Str();
  s.Originator = c.Str();
  s.AcquireDate = c.Str();
  s.Note = c.Str();
  s.Instrument = c.Str();
  if (hasInstrSerNum) s.InstrSerNum = c.Str();
  s.Type = c.I16();
  s.Filter = c.Str();
  s.Geometry = c.Str();
  if (hasAperture) s.Aperture = c.Str();
  s.Reference = c.Str();
  s.InstrIlluminant = c.Str();
  s.Backing = c.Str();
  s.NMeasurements = c.I16();
  s.AcquireNote = c.Str();
  s.DataStart = c.I16();
  s.DataEnd = c.I16();
  s.DataInc = c.I16();
  s.NumData = c.I16();
  CheckPoints(s.NumData);
  double* orig = s.DataOriginal.WritableData();
  if (fourValues) {
    for (std::int64_t j = 0; j < s.NumData; ++j) {
      orig[j] = c.F32();
      const double mn = c.F32();
      const double mx = c.F32();
      SetStatistics(s, j, mn, mx, c.F32());
    }
  } else {
    for (std::int64_t j = 0; j < s.NumData; ++j) orig[j] = c.F32();
  }
}

// ---- writing ---------------------------------------------------------------

class Writer {
 public:
  explicit Writer(std::vector<ShortenedText>* shortened) : shortened_(shortened) {}
  // The record the texts that follow belong to (-1: the header).
  void Record(std::int64_t record) { record_ = record; }
  void I16(std::int64_t v) {
    const auto u = static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFFu);
    out_.push_back(static_cast<char>(u & 0xFF));
    out_.push_back(static_cast<char>(u >> 8));
  }
  void I32(std::int64_t v) {
    const auto u = static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) & 0xFFFFFFFFu);
    for (int k = 0; k < 4; ++k) out_.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
  }
  void F32(double d) {
    const float f = static_cast<float>(d);
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    for (int k = 0; k < 4; ++k) out_.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
  }
  // `field` names the text for the save's message when it has to be shortened.
  void Str(const std::string& s, const char* field) {
    const std::string t = FitShortString(s);
    if (t.size() < s.size() && shortened_) shortened_->push_back({record_, field, s.size()});
    out_.push_back(static_cast<char>(static_cast<unsigned char>(t.size())));
    out_ += t;
  }
  std::string& Out() { return out_; }

 private:
  std::string out_;
  std::vector<ShortenedText>* shortened_;
  std::int64_t record_ = -1;
};

// The names of the texts as the collection window shows them.
constexpr const char* kNote = "the collection's note";

// The points a specimen can actually supply: NumData, but never beyond what
// its arrays hold. A negative count is written as it stands (it reads back as
// "no points").
std::int64_t WritablePoints(const Specimen& s, std::int64_t arrayCount) {
  return s.NumData > arrayCount ? arrayCount : s.NumData;
}

}  // namespace

bool IsKnownVersion(std::int64_t v) { return v == 1 || v == 2 || v == 3 || v == 31 || v == 32 || v == 5 || v == 50 || v == 51; }

RecordReader::RecordReader(ByteSource source) : in_(std::make_unique<Cursor>(std::move(source))) {}

RecordReader::~RecordReader() = default;

bool RecordReader::ReadHeader() {
  ReadResult& r = result_;
  Cursor& c = *in_;
  try {
    r.version = c.I16();
    r.headerCount = c.I32();
    if (!IsKnownVersion(r.version)) {
      r.failed = true;
      r.failedOffset = 0;
      r.problem = "unknown file version " + std::to_string(r.version);
      return false;
    }
    r.hasNote = r.version != 1 && r.version != 2;
    if (r.hasNote) r.note = c.Str();
    // A count larger than the file holds is not checked here: the records
    // are read one by one, so such a file is one cut short, and every whole
    // record in it is read before the reader says where it ends.
    if (r.headerCount < 0) {
      r.failed = true;
      r.failedOffset = 2;
      r.problem = "the header announces a negative number of specimens (" + std::to_string(r.headerCount) + ")";
      return false;
    }
    return true;
  } catch (const Truncated&) {
    r.problem = "the file ends inside its header";
  } catch (const ReadFailed& e) {
    r.problem = e.why;
    r.unreadable = true;
  }
  r.failed = true;
  r.failedRecord = -1;
  r.failedOffset = static_cast<std::int64_t>(c.Offset());
  return false;
}

std::shared_ptr<Specimen> RecordReader::Next() {
  ReadResult& r = result_;
  if (r.failed || next_ >= r.headerCount) return nullptr;
  Cursor& c = *in_;
  const std::uint64_t start = c.Offset();
  try {
    auto s = std::make_shared<Specimen>();
    if (r.version == 1)
      ReadRecordV1(c, *s);
    else if (r.version == 2)
      ReadRecordV2(c, *s);
    else
      ReadRecordV3to51(c, *s, r.version);
    ++next_;
    return s;
  } catch (const Truncated&) {
    // A field that cannot be read leaves the cursor where it begins.
    r.problem = c.Offset() == start ? "the file ends before the record" : "the file ends inside the record";
  } catch (const ReadFailed& e) {
    r.problem = e.why;
    r.unreadable = true;
  } catch (const TooManyPoints& t) {
    r.problem = "the record declares " + std::to_string(t.numData) + " points, more than 401";
  }
  r.failed = true;
  r.failedRecord = next_;
  r.failedOffset = static_cast<std::int64_t>(c.Offset());
  return nullptr;
}

ByteSource MemorySource(const char* data, std::size_t size) {
  return [data, size, at = std::size_t{0}](char* into, std::int64_t n, std::string&) mutable {
    const std::size_t k = std::min(static_cast<std::size_t>(n), size - at);
    if (k > 0) std::memcpy(into, data + at, k);
    at += k;
    return static_cast<std::int64_t>(k);
  };
}

ByteSource DeviceSource(QIODevice& device) {
  return [&device](char* into, std::int64_t n, std::string& why) {
    const qint64 got = device.read(into, n);
    if (got < 0) why = device.errorString().toStdString();
    return static_cast<std::int64_t>(got);
  };
}

ReadResult Decode(const char* data, std::size_t size) {
  RecordReader in(MemorySource(data, size));
  std::vector<std::shared_ptr<Specimen>> specimens;
  if (in.ReadHeader())
    while (std::shared_ptr<Specimen> s = in.Next()) specimens.push_back(std::move(s));
  ReadResult r = in.Result();
  r.specimens = std::move(specimens);
  return r;
}

std::string FitShortString(const std::string& text) {
  if (text.size() <= 255) return text;
  std::size_t cut = 255;
  // Step back over continuation bytes so no character is split; at most three
  // of them can precede a lead byte in UTF-8.
  for (int k = 0; k < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++k) --cut;
  return text.substr(0, cut);
}

namespace {

// Versions 32 and 50, the mirror of ReadRecordV3to51: version 50 adds the
// instrument's serial number and keeps one value per point; version 32 keeps
// the four of the repeated readings (mean, minimum, maximum, deviation).
std::string EncodeV3x(std::int64_t version, const std::string& note, const std::vector<const Specimen*>& specimens,
                      std::vector<ShortenedText>* shortened) {
  const bool hasInstrSerNum = version == kVersion50;
  const bool fourValues = !hasInstrSerNum;
  Writer w(shortened);
  w.I16(version);
  w.I32(static_cast<std::int64_t>(specimens.size()));
  w.Str(note, kNote);
  std::int64_t record = 0;
  for (const Specimen* p : specimens) {
    const Specimen& s = *p;
    w.Record(record++);
    w.Str(s.Id1, "Identifier 1");
    w.Str(s.Id2, "Identifier 2");
    w.Str(s.Id3, "Identifier 3");
    w.Str(s.Material, "Material");
    w.Str(s.Manufacturer, "Manufacturer");
    w.Str(s.Model, "Model");
    w.Str(s.SerialNumber, "Serial Number");
    w.Str(s.ProductionDate, "Production Date");
    w.Str(s.Surface, "Surface");
    w.Str(s.Originator, "Originator");
    w.Str(s.AcquireDate, "Creation Date");
    w.Str(s.Note, "Comments");
    w.Str(s.Instrument, "Instrument");
    if (hasInstrSerNum) w.Str(s.InstrSerNum, "Instrument Serial Number");
    w.I16(s.Type);
    w.Str(s.Filter, "Filter");
    w.Str(s.Geometry, "Geometry");
    w.Str(s.Aperture, "Aperture");
    w.Str(s.Reference, "Reference");
    w.Str(s.InstrIlluminant, "Illuminant");
    w.Str(s.Backing, "Backing");
    w.I16(s.NMeasurements);
    w.Str(s.AcquireNote, "Notes");
    w.I16(s.DataStart);
    w.I16(s.DataEnd);
    w.I16(s.DataInc);
    if (fourValues) {
      const std::int64_t held =
          std::min({s.DataOriginal.Count(), s.DataMin.Count(), s.DataMax.Count(), s.DataStdDev.Count()});
      const std::int64_t n = WritablePoints(s, held);
      w.I16(n);
      for (std::int64_t j = 0; j < n; ++j) {
        w.F32(s.DataOriginal(j));
        w.F32(s.DataMin(j));
        w.F32(s.DataMax(j));
        w.F32(s.DataStdDev(j));
      }
    } else {
      const std::int64_t n = WritablePoints(s, s.DataOriginal.Count());
      w.I16(n);
      for (std::int64_t j = 0; j < n; ++j) w.F32(s.DataOriginal(j));
    }
  }
  return std::move(w.Out());
}

}  // namespace

std::string EncodeV50(const std::string& note, const std::vector<const Specimen*>& specimens,
                      std::vector<ShortenedText>* shortened) {
  return EncodeV3x(kVersion50, note, specimens, shortened);
}

std::string EncodeV32(const std::string& note, const std::vector<const Specimen*>& specimens,
                      std::vector<ShortenedText>* shortened) {
  return EncodeV3x(kVersion32, note, specimens, shortened);
}

std::string EncodeV2(const std::vector<const Specimen*>& specimens, std::vector<ShortenedText>* shortened) {
  Writer w(shortened);
  w.I16(kVersion2);
  w.I32(static_cast<std::int64_t>(specimens.size()));
  std::int64_t record = 0;
  for (const Specimen* p : specimens) {
    const Specimen& s = *p;
    w.Record(record++);
    w.Str(s.Id1, "Identifier 1");
    w.Str(s.Id2, "Identifier 2");
    w.Str(s.Id3, "Identifier 3");
    w.Str(s.Material, "Material");
    w.Str(s.Manufacturer, "Manufacturer");
    w.Str(s.SerialNumber, "Serial Number");
    w.Str(s.ProductionDate, "Production Date");
    w.Str(s.Surface, "Surface");
    w.Str(s.Originator, "Originator");
    w.Str(s.AcquireDate, "Creation Date");
    w.Str("", "");  // reserved
    w.Str(s.Note, "Comments");
    w.Str(s.Instrument, "Instrument");
    // Version 2 has no monitor code: both emissive types are code 0 and are
    // stored in thousandths, as files of this version always were. A type the
    // program does not know gets a code the reader maps to nothing, unscaled.
    std::int64_t code = -1;
    double scale = 1.0;
    switch (s.Type) {
      case 0:
      case 1: code = 0; scale = 1000.0; break;
      case 2: code = 1; break;
      case 3: code = 2; break;
      case 4: code = 3; break;
      default: break;
    }
    w.I16(code);
    w.Str(s.Filter, "Filter");
    w.Str(s.Geometry, "Geometry");
    w.Str(s.Reference, "Reference");
    w.Str(s.InstrIlluminant, "Illuminant");
    w.Str(s.Backing, "Backing");
    if (s.DataInc == 10) {
      w.I16(s.NMeasurements);
      w.Str(s.AcquireNote, "Notes");
      w.I16(s.DataStart);
      w.I16(s.DataEnd);
      w.I16(10);
      const std::int64_t held =
          std::min({s.DataOriginal.Count(), s.DataMin.Count(), s.DataMax.Count(), s.DataStdDev.Count()});
      const std::int64_t n = WritablePoints(s, held);
      w.I16(n);
      for (std::int64_t j = 0; j < n; ++j) {
        w.F32(s.DataOriginal(j) * scale);
        w.F32(s.DataMin(j) * scale);
        w.F32(s.DataMax(j) * scale);
        w.F32(s.DataStdDev(j) * scale);
      }
    } else {
      w.I16(1);
      w.Str(s.AcquireNote, "Notes");
      w.I16(380);
      w.I16(780);
      w.I16(10);
      w.I16(41);
      DoubleArray scratch;  // a grid the collection let go is made for the save alone
      const DoubleArray& grid = s.Data1nm.Values(scratch);
      for (std::int64_t k = 0; k <= 40; ++k) {
        const double v = grid(10 * k) * scale;
        w.F32(v);
        w.F32(v);
        w.F32(v);
        w.F32(0.0);
      }
    }
  }
  return std::move(w.Out());
}

// The header alone, as Decode judges it, so a file that is not a collection
// is refused before the rest of it is read.
bool HeaderRefuses(const char* head, std::size_t headSize) {
  if (headSize < 6) return false;  // Decode reports where the file ends
  const auto byte = [head](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(head[i])); };
  const auto version = static_cast<std::int16_t>(static_cast<std::uint16_t>(byte(0) | (byte(1) << 8)));
  if (!IsKnownVersion(version)) return true;
  const auto count = static_cast<std::int32_t>(byte(2) | (byte(3) << 8) | (byte(4) << 16) | (byte(5) << 24));
  return count < 0;
}

}  // namespace CollectionFile
