#pragma once
// Reading the measurements stored in a PR-655 or PR-670: the stored-file reply
// ("D412,name") lists a file's records, each record reply ("R5,id,name") holds
// one spectrum in the layout of a reading. Plain functions on the reply texts,
// so the rules are tested with tables and fuzzed without a port.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Specimen;

namespace PR655Import {

// The collection window's title for a stored file: the name before its first
// ".mea", or the whole name when it has none.
std::string WindowTitle(const std::string& name);

// The record lines of a stored-file reply (echo and status dropped, the
// closing ">" removed, split at LF, a trailing CR kept); nullopt when the
// status line is not "00000".
std::optional<std::vector<std::string>> FileRecords(std::string_view reply);

// The record identifier (before the first comma, untrimmed) and the date text
// (after it, trimmed) of a record line.
std::string RecordId(std::string_view line);
std::string RecordDateText(std::string_view line);

// "month-day-year time" as "year-month-day time", month and day padded to two
// digits ("3-7-2012 14:05:09" gives "2012-03-07 14:05:09").
std::string AcquireDate(std::string_view dateText);

struct Record {
  std::int64_t step = 4;     // nm: 2 for a PR-670, 4 for a PR-655
  std::int64_t points = 101; // from 380 to 780 nm
  std::int64_t accessory = 0;
  std::vector<double> values;  // one per point
};
// The spectrum of a record reply; nullopt when the reply holds no data lines
// (an error answer or bytes of no protocol), so nothing made up is imported.
std::optional<Record> ParseRecord(std::string_view reply);

// The specimen type of a record by the accessory's name: the dialog's answer
// for the MS-75 lens, emissive light (0) for the cosine receptors and for
// anything else.
bool NeedsTypeChoice(const std::string& accessoryName);

// A new specimen for a record. `reference`, when given, is a 1 nm spectrum
// (entry 0 at 380 nm) the values are divided by point for point.
std::shared_ptr<Specimen> MakeSpecimen(const std::string& id, const std::string& dateText, const Record& record,
                                       std::int64_t type, const Specimen* reference);

// "The 2 specimens <from> stay in the window <title>" ("The 1 specimen ...
// stays ..."): what of a stored file its collection window keeps.
std::string SpecimensKept(std::int64_t count, const std::string& from, const std::string& title);

// What an import cut short by its window's close leaves, in one message: the
// specimens each stored file read before keeps in its collection window (a
// file that keeps none is not named), the file under way (`cut`, when one
// was) with what of it was kept, and the files not read.
struct FileKept {
  std::string name;
  std::int64_t specimens = 0;
};
std::string CutMessage(const std::vector<FileKept>& read, const std::optional<FileKept>& cut,
                       const std::vector<std::string>& unread);

// The two requests, sent through the driver's connection; each returns the
// whole reply up to its ">" (InstrumentError when it does not come in time or
// no instrument is connected).
std::string RequestFile(const std::string& name);
std::string RequestRecord(const std::string& id, const std::string& name);

}  // namespace PR655Import
