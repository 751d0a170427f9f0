#include "instruments/pr655_import.h"

#include <algorithm>

#include "colour/specimen.h"
#include "instruments/pr655.h"
#include "instruments/reply_parsing.h"

namespace PR655Import {

using InstrumentReplies::Field;
using InstrumentReplies::LeadingInteger;
using InstrumentReplies::Trim;

std::string WindowTitle(const std::string& name) {
  const std::size_t at = name.find(".mea");
  return at == std::string::npos ? name : name.substr(0, at);
}

std::optional<std::vector<std::string>> FileRecords(std::string_view reply) {
  if (!reply.empty() && reply.back() == '>') reply.remove_suffix(1);
  const std::size_t echoEnd = reply.find('\n');
  if (echoEnd == std::string_view::npos) return std::nullopt;
  reply.remove_prefix(echoEnd + 1);
  const std::size_t statusEnd = reply.find('\n');
  if (Trim(reply.substr(0, statusEnd)) != "00000") return std::nullopt;
  std::vector<std::string> lines;
  if (statusEnd == std::string_view::npos) return lines;
  reply.remove_prefix(statusEnd + 1);
  std::size_t start = 0;
  while (true) {
    const std::size_t end = reply.find('\n', start);
    lines.emplace_back(reply.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string RecordId(std::string_view line) { return std::string(line.substr(0, line.find(','))); }

std::string RecordDateText(std::string_view line) {
  const std::size_t comma = line.find(',');
  return comma == std::string_view::npos ? std::string() : Trim(line.substr(comma + 1));
}

std::string AcquireDate(std::string_view t) {
  // A date without a time still gives its date.
  const std::size_t b = std::min(t.find(' '), t.size());
  auto pad = [](std::string s) { return s.size() < 2 ? "0" + s : s; };
  const std::string month = pad(Field(t, 1, "-"));
  const std::string day = pad(Field(t, 2, "-"));
  const std::string year(t.substr(b >= 4 ? b - 4 : 0, b >= 4 ? 4 : b));
  const std::string time(b < t.size() ? t.substr(b + 1) : std::string_view());
  return year + "-" + month + "-" + day + " " + time;
}

std::optional<Record> ParseRecord(std::string_view reply) {
  if (reply.find(" 380,") == std::string_view::npos) return std::nullopt;
  Record r;
  const bool twoNm = InstrumentReplies::PRSecondWavelength(reply) == 382;
  r.step = twoNm ? 2 : 4;
  r.points = twoNm ? 201 : 101;
  r.accessory = InstrumentReplies::PRAccessoryNumber(reply);
  r.values = InstrumentReplies::PRData(reply, r.points);
  return r;
}

bool NeedsTypeChoice(const std::string& accessoryName) { return accessoryName == "MS-75"; }

std::shared_ptr<Specimen> MakeSpecimen(const std::string& id, const std::string& dateText, const Record& record,
                                       std::int64_t type, const Specimen* reference) {
  auto s = std::make_shared<Specimen>();
  s->Id1 = id;
  s->DataStart = 380;
  s->DataEnd = 780;
  s->DataInc = record.step;
  s->NumData = record.points;
  s->NMeasurements = 1;
  s->Instrument = record.step == 2 ? "PR-670" : "PR-655";
  s->AcquireDate = AcquireDate(dateText);
  s->Type = type;
  for (std::int64_t k = 0; k < record.points && k < static_cast<std::int64_t>(record.values.size()); ++k) {
    const double v = record.values[static_cast<std::size_t>(k)];
    s->DataOriginal(k) = reference ? v / reference->Data1nm(k * record.step) : v;
  }
  return s;
}

std::string SpecimensKept(std::int64_t count, const std::string& from, const std::string& title) {
  return count == 1 ? "The 1 specimen " + from + " stays in the window " + title
                    : "The " + std::to_string(count) + " specimens " + from + " stay in the window " + title;
}

std::string CutMessage(const std::vector<FileKept>& read, const std::optional<FileKept>& cut,
                       const std::vector<std::string>& unread) {
  std::string m = "The import stopped as its window was closed.";
  for (const FileKept& f : read)
    if (f.specimens > 0) m += " " + SpecimensKept(f.specimens, "of " + f.name, WindowTitle(f.name)) + ".";
  if (cut && cut->specimens > 0)
    m += " " + SpecimensKept(cut->specimens, "read from " + cut->name, WindowTitle(cut->name)) +
         "; the rest of it was not read.";
  else if (cut)
    m += " Nothing of " + cut->name + " was kept.";
  for (std::size_t i = 0; i < unread.size(); ++i) {
    m += i == 0 ? " " : i + 1 == unread.size() ? " and " : ", ";
    m += unread[i];
  }
  if (!unread.empty()) m += unread.size() == 1 ? " was not read." : " were not read.";
  return m;
}

std::string RequestFile(const std::string& name) { return PR655::PR655_Query("D412," + name); }

std::string RequestRecord(const std::string& id, const std::string& name) {
  return PR655::PR655_Query("R5," + id + "," + name);
}

}  // namespace PR655Import
