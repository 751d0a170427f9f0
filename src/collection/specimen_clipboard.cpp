#include "collection/specimen_clipboard.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <span>
#include <string_view>
#include <stdexcept>
#include <vector>

#include "app/app.h"
#include "collection/collection_inspector_rules.h"
#include "colour/illuminant_table.h"
#include "colour/spec_module.h"
#include "platform/number_format.h"
#include "platform/share_out.h"
#include "platform/text.h"

namespace SpecimenClipboard {
namespace {

const char kFF = '\f';
const char kTab = '\t';
// The fields of every record before its spectral values.
constexpr std::size_t kFixedFields = 33;

bool SameNoCase(const std::string& a, const char* b) {
  return Platform::SameText(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())), QString::fromUtf8(b));
}

// The two masks of the record's numbers, read once for a whole text.
struct NumberMasks {
  Platform::MaskFormat whole{u"#"};
  Platform::MaskFormat real{u"0.000000E-00"};
};

// A record's fields, each followed by a TAB, are counted by one pass and
// written by the next, both through the one layout of PutRecord, so that a
// text is made in one buffer of its exact size, each record in its place.
class CountBytes {
 public:
  void Text(const std::string& text) { size_ += text.size() + 1; }
  void Number(const Platform::MaskFormat& mask, double v) { size_ += mask.Utf8Size(v) + 1; }
  void EndRecord() {}
  std::size_t size() const { return size_; }

 private:
  std::size_t size_ = 0;
};

// Writes into the measured room of a stretch of records and never past it:
// a number longer than measured stops the text with an error instead of
// writing into the next stretch, which another thread may be writing.
class PutBytes {
 public:
  PutBytes(char* at, char* end) : at_(at), end_(end) {}
  void Text(const std::string& text) {
    Room(text.size() + 1);
    if (!text.empty()) {  // most fields of most specimens
      std::memcpy(at_, text.data(), text.size());
      // Records split at form feed and fields at TAB only, so a multi-line
      // note keeps its line breaks; most texts hold neither and keep their bytes.
      if (std::any_of(text.begin(), text.end(), [](char c) { return c == kTab || c == kFF; }))
        Platform::BlankOut(std::span<char>(at_, text.size()), "\t\f");
      at_ += text.size();
    }
    *at_++ = kTab;
  }
  void Number(const Platform::MaskFormat& mask, double v) {
    if (end_ - at_ > kMostNumberBytes) {
      at_ = mask.WriteUtf8(at_, v);
    } else {
      char number[kMostNumberBytes];
      const std::size_t size = static_cast<std::size_t>(mask.WriteUtf8(number, v) - number);
      Room(size + 1);
      std::memcpy(at_, number, size);
      at_ += size;
    }
    Room(1);
    *at_++ = kTab;
  }
  void EndRecord() { at_[-1] = kFF; }  // in place of the TAB after the last field
  const char* at() const { return at_; }

 private:
  // More than any number of the record's two masks takes (a whole number of
  // 64 bits, or a value in 0.000000E-00, with a decimal character of several
  // bytes).
  static constexpr std::ptrdiff_t kMostNumberBytes = 64;
  void Room(std::size_t bytes) const {
    if (static_cast<std::size_t>(end_ - at_) < bytes)
      throw std::logic_error("a clipboard record was longer than measured");
  }
  char* at_;
  char* const end_;
};

double Number(const std::string& field) {
  if (field.empty()) return 0.0;
  // Our own writer uses the system's decimal character; a copy of the program
  // on a system with the other one must still be read, and no grouping is
  // ever written, so either character is taken as the decimal point.
  return Platform::ReadNumber(QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size())),
                              Platform::NumberReading::DotOrComma);
}

std::int64_t Whole(const std::string& field) { return Platform::TruncToInt64(Number(field)); }

// A spectral value, or false where the field holds no number ("abc", "nan",
// an empty field): unlike the other numbers of a record, a spectral value
// read as 0 would be a colour the text never held. The decimal character is
// read as Number reads it.
bool SpectralValue(const std::string& field, double& value) {
  return Platform::ReadLeadingNumber(QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size())),
                                     Platform::NumberReading::DotOrComma, value);
}

// Where the record after a form feed begins. A text editor leaves a line
// end after each form feed; line breaks mean nothing between records, and
// taken into the next record they would begin its name with line breaks
// the user never wrote. A line break inside a field stays.
std::size_t RecordBegins(std::string_view text, std::size_t afterFormFeed) {
  const std::size_t at = text.find_first_not_of("\r\n", afterFormFeed);
  return at == std::string_view::npos ? text.size() : at;
}

std::string NoNumberProblem(std::int64_t valueNumber, const std::string& field) {
  return Platform::NoNumberReason(QStringLiteral("value %1 of its spectrum").arg(valueNumber),
                                  QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size())))
      .toStdString();
}

}  // namespace

std::string TypeWord(std::int64_t type) {
  switch (type) {
    case 0: return "Emissive-light";
    case 1: return "Emissive-monitor";
    case 2: return "Observer";
    case 3: return "Reflective";
    case 4: return "Transmissive";
    default: return "Unknown";
  }
}

std::int64_t TypeFromWord(const std::string& w) {
  if (SameNoCase(w, "emissive-light")) return 0;
  if (SameNoCase(w, "emissive-monitor")) return 1;
  if (SameNoCase(w, "observer")) return 2;
  if (SameNoCase(w, "reflective")) return 3;
  if (SameNoCase(w, "transmissive")) return 4;
  if (SameNoCase(w, "unknown")) return -1;
  return 0;
}

ComputedWith OwnSettings(const Specimen& s) {
  return {s.observer, s.IlluminantIndex, s.CIECAM02La, s.CIECAM02ccoef, s.CIECAM02Nc, s.CIECAM02F};
}

std::shared_ptr<Specimen> CopyWithSettings(const Specimen& s) {
  auto copy = std::make_shared<Specimen>();
  SpecModule::CopySpecimen(s, *copy);
  copy->observer = s.observer;
  copy->IlluminantIndex = s.IlluminantIndex;
  copy->CIECAM02La = s.CIECAM02La;
  copy->CIECAM02ccoef = s.CIECAM02ccoef;
  copy->CIECAM02Nc = s.CIECAM02Nc;
  copy->CIECAM02F = s.CIECAM02F;
  return copy;
}

std::string WriteRecord(const Specimen& s) { return WriteRecord(s, OwnSettings(s)); }

namespace {

template <class Bytes>
void PutRecord(Bytes& out, const Specimen& s, const ComputedWith& with, const NumberMasks& m) {
  const auto whole = [&out, &m](std::int64_t v) { out.Number(m.whole, static_cast<double>(v)); };
  const auto real = [&out, &m](double v) { out.Number(m.real, v); };
  out.Text(s.Id1);
  out.Text(s.Id2);
  out.Text(s.Id3);
  out.Text(TypeWord(s.Type));
  // Only observers 0 and 1 have a word; any other value would otherwise drop
  // the field and shift every later one, so it is written as the 1931 word
  // that a reader takes for an unknown one anyway.
  static const std::string k1964 = "1964 10-degree", k1931 = "1931 2-degree";
  out.Text(with.observer == 1 ? k1964 : k1931);
  whole(with.illuminantIndex);
  real(with.La);
  real(with.ccoef);
  real(with.Nc);
  real(with.F);
  out.Text(s.Material);
  out.Text(s.Manufacturer);
  out.Text(s.Model);
  out.Text(s.SerialNumber);
  out.Text(s.ProductionDate);
  out.Text(s.Surface);
  out.Text(s.Originator);
  out.Text(s.AcquireDate);
  out.Text(s.Note);
  out.Text(s.Instrument);
  out.Text(s.InstrSerNum);
  out.Text(s.Filter);
  out.Text(s.Geometry);
  out.Text(s.Aperture);
  out.Text(s.Reference);
  out.Text(s.InstrIlluminant);
  out.Text(s.Backing);
  whole(s.NMeasurements);
  out.Text(s.AcquireNote);
  whole(s.DataStart);
  whole(s.DataEnd);
  whole(s.DataInc);
  // Never more values than the specimen holds, and the count says so.
  const std::int64_t n = s.NumData > s.DataOriginal.Count() ? s.DataOriginal.Count() : s.NumData;
  whole(n);
  for (std::int64_t j = 0; j < n; ++j) real(s.DataOriginal(j));
  out.EndRecord();
}

// Specimens a text is worth sharing among threads for, the most threads, and
// the records a thread takes at a time.
constexpr std::size_t kShareFrom = 4096;
constexpr unsigned kMostThreads = 8;
constexpr std::size_t kStretch = 256;

char* BytesOf(std::string& text) { return text.data(); }
char* BytesOf(QByteArray& text) { return text.data(); }

// The text in one buffer of its exact size. Every record is measured first,
// then written straight into its place: no text per record or number, no
// parts joined at the end, no cleared buffer. A long text is measured and
// written by several threads at once, a stretch of records at a time (100,000
// records hold four million numbers).
template <class Text, class SettingsOf>
Text WriteAll(const std::vector<const Specimen*>& specimens, SettingsOf settingsOf, Text (*make)(std::size_t)) {
  const NumberMasks masks;
  const std::size_t n = specimens.size();
  const std::size_t stretches = (n + kStretch - 1) / kStretch;
  const unsigned threads = n < kShareFrom ? 1u : Platform::ShareThreads(kMostThreads);
  const auto each = [&](std::size_t k, auto& out) {
    const std::size_t end = std::min(n, (k + 1) * kStretch);
    for (std::size_t i = k * kStretch; i < end; ++i) PutRecord(out, *specimens[i], settingsOf(*specimens[i]), masks);
  };
  // at[k] is where stretch k begins; at[stretches] is the text's length.
  std::vector<std::size_t> at(stretches + 1, 0);
  Platform::ShareOut(stretches, threads, [&](std::size_t k) {
    CountBytes count;
    each(k, count);
    at[k + 1] = count.size();
  });
  std::partial_sum(at.begin(), at.end(), at.begin());
  Text text = make(at.back());
  char* const base = BytesOf(text);
  Platform::ShareOut(stretches, threads, [&](std::size_t k) {
    PutBytes put(base + at[k], base + at[k + 1]);
    each(k, put);
    if (put.at() != base + at[k + 1]) throw std::logic_error("a clipboard record was shorter than measured");
  });
  return text;
}

std::string ClearedString(std::size_t size) { return std::string(size, '\0'); }

// Left as it is allocated: every byte is written next.
QByteArray UnclearedBytes(std::size_t size) { return QByteArray(static_cast<qsizetype>(size), Qt::Uninitialized); }

const auto kOwnSettings = [](const Specimen& s) { return OwnSettings(s); };

}  // namespace

std::string WriteRecord(const Specimen& s, const ComputedWith& with) {
  return WriteAll({&s}, [&with](const Specimen&) { return with; }, &ClearedString);
}

std::string Write(const std::vector<const Specimen*>& specimens) {
  return WriteAll(specimens, kOwnSettings, &ClearedString);
}

std::string Write(const std::vector<const Specimen*>& specimens, const ComputedWith& with) {
  return WriteAll(specimens, [&with](const Specimen&) { return with; }, &ClearedString);
}

std::string Write(const std::vector<const Specimen*>& specimens,
                  const std::function<ComputedWith(const Specimen&)>& settingsOf) {
  return WriteAll(specimens, settingsOf, &ClearedString);
}

QByteArray WriteBytes(const std::vector<const Specimen*>& specimens, const ComputedWith& with) {
  return WriteAll(specimens, [&with](const Specimen&) { return with; }, &UnclearedBytes);
}

std::vector<ReadRecord> Read(const std::string& text) {
  std::vector<ReadRecord> result;
  ReadEach(text, [&result](ReadRecord& r) { result.push_back(std::move(r)); });
  return result;
}

void ReadEach(const std::string& text, const std::function<void(ReadRecord&)>& take) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t ff = text.find(kFF, start);
    if (ff == std::string::npos) break;  // the piece after the last form feed is no record
    // Fields of this record.
    std::vector<std::string> f;
    std::size_t a = start;
    for (;;) {
      const std::size_t t = text.find(kTab, a);
      if (t == std::string::npos || t > ff) {
        f.emplace_back(text, a, ff - a);
        break;
      }
      f.emplace_back(text, a, t - a);
      a = t + 1;
    }
    start = RecordBegins(text, ff + 1);
    static const std::string kEmpty;
    auto field = [&f](std::size_t k) -> const std::string& { return k - 1 < f.size() ? f[k - 1] : kEmpty; };

    ReadRecord rec;
    rec.id = field(1);
    // A record cut before its values (an edit in a text editor) has lost
    // fields that every record has, its sampling and count among them: read
    // as empty it would be a specimen the text does not hold.
    if (f.size() < kFixedFields) {
      rec.problem = "it holds " + std::to_string(f.size()) + " of the " + std::to_string(kFixedFields) +
                    " fields that every record has before its spectral values";
      take(rec);
      continue;
    }
    // The numbers that decide whether the record can be a specimen at all are
    // checked first: a refused record builds no specimen. A record with
    // neither step nor values is one with no spectrum and stays a specimen;
    // values without a step that places them are refused like any sampling
    // that gives no grid values.
    const std::int64_t start = Whole(field(30)), end = Whole(field(31)), inc = Whole(field(32)),
                       count = Whole(field(33));
    if (count > Specimen::kMaxValues) {
      rec.problem = "it holds " + std::to_string(count) + " values, more than the " +
                    std::to_string(Specimen::kMaxValues) + " a spectrum can hold";
      take(rec);
      continue;
    }
    if (inc != 0 || count > 0) rec.problem = Specimen::SamplingProblem(start, end, inc, count);
    // The values a record announces are all in it, or the missing ones
    // would read as 0, a colour the text never held (a record cut short in
    // an editor).
    if (rec.problem.empty() && count > 0 && f.size() < kFixedFields + static_cast<std::size_t>(count))
      rec.problem = "it announces " + std::to_string(count) + " spectral values but holds " +
                    std::to_string(f.size() - kFixedFields);
    // Viewing conditions that overflowed (La written 1e999) would make every
    // CIECAM02 value of a window that computes with them NaN, and a copy of
    // the record would write them as a text that reads back as 0.
    const double viewing[4] = {Number(field(7)), Number(field(8)), Number(field(9)), Number(field(10))};
    static const char* const kViewing[4] = {"adapting luminance La", "surround factor c",
                                            "chromatic induction factor Nc", "degree of adaptation factor F"};
    for (int k = 0; k < 4 && rec.problem.empty(); ++k)
      if (!std::isfinite(viewing[k]))
        rec.problem = std::string("its CIECAM02 ") + kViewing[k] + " is not a finite number";
    if (!rec.problem.empty()) {
      take(rec);
      continue;
    }
    auto s = std::make_shared<Specimen>();
    s->Id1 = field(1);
    s->Id2 = field(2);
    s->Id3 = field(3);
    s->Type = TypeFromWord(field(4));
    if (SameNoCase(field(5), "1931 2-degree"))
      s->observer = 0;
    else if (SameNoCase(field(5), "1964 10-degree"))
      s->observer = 1;
    s->IlluminantIndex = Whole(field(6));
    s->CIECAM02La = viewing[0];
    s->CIECAM02ccoef = viewing[1];
    s->CIECAM02Nc = viewing[2];
    s->CIECAM02F = viewing[3];
    s->Material = field(11);
    s->Manufacturer = field(12);
    s->Model = field(13);
    s->SerialNumber = field(14);
    s->ProductionDate = field(15);
    s->Surface = field(16);
    s->Originator = field(17);
    s->AcquireDate = field(18);
    s->Note = field(19);
    s->Instrument = field(20);
    s->InstrSerNum = field(21);
    s->Filter = field(22);
    s->Geometry = field(23);
    s->Aperture = field(24);
    s->Reference = field(25);
    s->InstrIlluminant = field(26);
    s->Backing = field(27);
    s->NMeasurements = Whole(field(28));
    s->AcquireNote = field(29);
    s->DataStart = start;
    s->DataEnd = end;
    s->DataInc = inc;
    s->NumData = count;
    (void)s->DataOriginal(Specimen::kMaxValues - 1);  // the count is checked against it above
    double* orig = s->DataOriginal.WritableData();
    for (std::int64_t j = 0; j < count && rec.problem.empty(); ++j) {
      const std::string& text = field(static_cast<std::size_t>(34 + j));
      if (!SpectralValue(text, orig[j])) {
        rec.problem = NoNumberProblem(j + 1, text);
        break;
      }
      // An overflowing number reads as infinite: every colour value computed
      // from it would be NaN, so the record is left out instead.
      if (!std::isfinite(orig[j]))
        rec.problem = Specimen::NotFiniteProblem(j + 1);
    }
    if (rec.problem.empty()) rec.specimen = std::move(s);
    take(rec);
  }
}

namespace {
std::string UnusableSpectrum(const Specimen& s, const char* why) {
  return "its spectrum from " + std::to_string(s.DataStart) + " to " + std::to_string(s.DataEnd) + " nm by " +
         std::to_string(s.DataInc) + " nm cannot be used (" + why + ")";
}
}  // namespace

std::string PreparePasted(Specimen& s) {
  if (s.NumData > s.DataOriginal.Count())
    return "it holds " + std::to_string(s.NumData) + " values, more than the " +
           std::to_string(s.DataOriginal.Count()) + " a spectrum can hold";
  // A collection computing under its custom illuminant writes that row's
  // number; the text carries no spectrum for it.
  if (s.IlluminantIndex == InspectorRules::kCustomIlluminantIndex)
    return "its illuminant index " + std::to_string(s.IlluminantIndex) +
           " is a collection's custom illuminant, whose spectrum a copied specimen does not carry";
  if (!ColorModule::IsValidIlluminantIndex(s.IlluminantIndex))
    return "its illuminant index " + std::to_string(s.IlluminantIndex) + " names no CIE illuminant (0 to 18)";
  try {
    s.Init1nmData();
    DoubleArray illuminant(401);
    for (std::int64_t w = 0; w <= 400; ++w) illuminant(w) = ColorModule::gcillum(s.IlluminantIndex, w);
    s.ComputeColorimetry(s.observer, illuminant, false, nullptr, false, nullptr, s.CIECAM02La, s.CIECAM02ccoef,
                         s.CIECAM02Nc, s.CIECAM02F, App::MonXYZtoRGB, App::MonInvGamma, App::MonCompand);
  } catch (const std::exception& e) {
    return UnusableSpectrum(s, e.what());
  }
  return {};
}

std::string RecordLabel(std::int64_t record, const ReadRecord& rec) {
  return "record " + std::to_string(record) + (rec.specimen || !rec.id.empty() ? " (\"" + rec.id + "\")" : std::string());
}

void PasteProblems::Add(std::string text) {
  if (shown_.size() < kShown) shown_.push_back(std::move(text));
  ++count_;
}

std::string ProblemMessage(const PasteProblems& problems) {
  if (problems.empty()) return {};
  std::string msg = std::to_string(problems.size()) +
                    (problems.size() == 1 ? " pasted specimen was" : " pasted specimens were") + " left out:";
  for (const std::string& p : problems.shown_) msg += "\n" + p;
  if (problems.size() > problems.shown_.size())
    msg += "\nand " + std::to_string(problems.size() - problems.shown_.size()) + " more.";
  return msg;
}

Pasted Paste(const std::string& text, const TakePasted& take, bool prepare) {
  Pasted out;
  std::int64_t record = 0;
  ReadEach(text, [&](ReadRecord& rec) {
    ++record;
    std::string problem = rec.problem;
    if (rec.specimen) {
      const Specimen& s = *rec.specimen;
      if (prepare) problem = PreparePasted(*rec.specimen);
      if (problem.empty()) {
        try {
          problem = take(rec.specimen);
        } catch (const std::exception& e) {
          // What was taken before stays; this record is named and the paste goes on.
          problem = UnusableSpectrum(s, e.what());
        }
      }
    }
    if (problem.empty())
      ++out.taken;
    else
      out.problems.Add(RecordLabel(record, rec) + ": " + problem);
  });
  // What follows the last form feed is no record and is not pasted; where it
  // looks like one whose form feed was lost, the paste names it rather than
  // look complete.
  if (const std::string_view rest = UnendedRecord(text); !rest.empty()) {
    ReadRecord piece;
    piece.id = Platform::Excerpt(QString::fromStdString(std::string(rest.substr(0, rest.find(kTab))))).toStdString();
    out.problems.Add(RecordLabel(record + 1, piece) + ": " + kNoClosingFormFeed);
  }
  return out;
}

namespace {
// Whether a text holds a record's fields: the 33 that every record has, the
// fourth of them a type word, as a copied specimen always writes it.
bool HoldsRecordFields(std::string_view text) {
  if (static_cast<std::size_t>(std::count(text.begin(), text.end(), kTab)) + 1 < kFixedFields) return false;
  std::size_t from = 0;
  for (int f = 1; f < 4; ++f) from = text.find(kTab, from) + 1;
  const std::string type(text.substr(from, text.find(kTab, from) - from));
  // The words of the types 0 to 4 and of a type unknown (-1).
  for (std::int64_t t = -1; t <= 4; ++t)
    if (SameNoCase(type, TypeWord(t).c_str())) return true;
  return false;
}
}  // namespace

std::string_view UnendedRecord(std::string_view text) {
  const std::size_t last = text.rfind(kFF);
  // A text without a form feed holds no record; one that holds a record's
  // fields is most likely one copied specimen whose form feed was lost (an
  // editor drops it), not text of another kind.
  if (last == std::string_view::npos) return HoldsRecordFields(text) ? text : std::string_view();
  const std::string_view rest = text.substr(RecordBegins(text, last + 1));
  return rest.find_first_not_of(" \t\r\n") == std::string_view::npos ? std::string_view() : rest;
}

std::string PasteMessage(std::size_t taken, const PasteProblems& problems) {
  if (!problems.empty()) return ProblemMessage(problems);
  return taken == 0 ? std::string(kNothingToPaste) : std::string();
}

}  // namespace SpecimenClipboard
