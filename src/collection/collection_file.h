#pragma once
// The binary collection file: a header (version, record count, and from
// version 3 on the collection's note) followed by one record per specimen.
// Every number is little-endian, as the files of the original platform were
// written. Texts are kept as the bytes they are: nothing is converted or
// validated on the way in or out, so a file read and written again keeps
// every text unchanged.
//
// This file holds only the byte layouts. Finishing the specimens (colour
// values, list rows) is the collection store's business.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colour/specimen.h"

namespace CollectionFile {

// Versions the reader accepts, and the three the writers produce.
bool IsKnownVersion(std::int64_t version);
constexpr std::int16_t kVersion50 = 50;
constexpr std::int16_t kVersion32 = 32;
constexpr std::int16_t kVersion2 = 2;

// Smallest record of a version (every text empty, no points); 0 for an
// unknown version.
std::int64_t MinRecordSize(std::int64_t version);

// What a decode produced. `specimens` holds only records that were read
// whole; a record that ends early or declares more points than a specimen
// holds is not among them.
struct ReadResult {
  std::int64_t version = 0;
  std::int64_t headerCount = 0;  // the count as the header states it
  bool hasNote = false;
  std::string note;
  std::vector<std::shared_ptr<Specimen>> specimens;

  bool failed = false;
  std::int64_t failedRecord = -1;  // index of the record that could not be read, -1 for the header
  std::int64_t failedOffset = 0;   // byte offset at which the problem was found
  std::string problem;             // what was wrong, in words
};

// Decodes a whole file. onRecord, when given, is called with each record's
// index before it is read (the progress display). Never throws on bad input;
// the count is checked against what the remaining bytes can hold before any
// specimen is made.
ReadResult Decode(const char* data, std::size_t size, const std::function<void(std::int64_t)>& onRecord = {});

// The longest header a file has: version, count and a note of 255 bytes.
constexpr std::size_t kLongestHeader = 2 + 4 + 1 + 255;
// Whether Decode would refuse a file of `fileSize` bytes for its header alone
// (an unknown version, a count the file cannot hold), judged from its first
// bytes `head` (up to kLongestHeader of them). Decoding `head` alone then
// gives the same refusal, with no more of the file read.
bool HeaderRefuses(const char* head, std::size_t headSize, std::uint64_t fileSize);

// Writers. Each returns the complete file content for the specimens in the
// order given (the list's display order). Texts longer than 255 bytes are cut
// at a UTF-8 character boundary at or below 255 bytes; 16-bit fields take the
// low 16 bits of the value; a specimen never writes more points than its
// arrays hold.
std::string EncodeV50(const std::string& note, const std::vector<const Specimen*>& specimens);
std::string EncodeV32(const std::string& note, const std::vector<const Specimen*>& specimens);
std::string EncodeV2(const std::vector<const Specimen*>& specimens);

// The text as a length-prefixed field would store it (at most 255 bytes,
// never ending inside a UTF-8 character).
std::string FitShortString(const std::string& text);

}  // namespace CollectionFile
