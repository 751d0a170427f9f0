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

class QIODevice;

namespace CollectionFile {

// Versions the reader accepts, and the three the writers produce.
bool IsKnownVersion(std::int64_t version);
constexpr std::int16_t kVersion50 = 50;
constexpr std::int16_t kVersion32 = 32;
constexpr std::int16_t kVersion2 = 2;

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
  bool unreadable = false;         // the bytes could not be read (a failing disk): problem is the system's reason
};

// Where a reader takes a file's bytes from, in order: puts up to `n` bytes at
// `into` and returns how many (0 only at the end of the file), or -1 when
// they cannot be read, with the system's reason in `why`.
using ByteSource = std::function<std::int64_t(char* into, std::int64_t n, std::string& why)>;

// Reads a file one record at a time, holding a few blocks of its bytes, never
// the whole file: a caller finishes each specimen as it comes. Never throws
// on bad input. Nothing is made or kept from the header's count: a count
// larger than the file holds is a file cut short, read to its last whole
// record.
class RecordReader {
 public:
  explicit RecordReader(ByteSource source);
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // Reads the header; false when the file is refused for it (Result() says
  // why), true when its records follow.
  bool ReadHeader();
  // The next record's specimen; null once the header's count is read, or
  // when a record cannot be read (Result().failed, with where and why; no
  // later call reads on).
  std::shared_ptr<Specimen> Next();
  // Version, count, note and what stopped the reading; `specimens` stays
  // empty (the caller keeps them).
  const ReadResult& Result() const { return result_; }

 private:
  class Cursor;
  std::unique_ptr<Cursor> in_;
  ReadResult result_;
  std::int64_t next_ = 0;  // index of the record Next reads
};

// The bytes of a file held in memory, as a reader takes them (`data` stays
// valid while it reads).
ByteSource MemorySource(const char* data, std::size_t size);
// The bytes of an open device from where it stands; a read that fails gives
// the device's reason.
ByteSource DeviceSource(QIODevice& device);

// Decodes a whole file held in memory (through RecordReader).
ReadResult Decode(const char* data, std::size_t size);

// The longest header a file has: version, count and a note of 255 bytes.
constexpr std::size_t kLongestHeader = 2 + 4 + 1 + 255;
// Whether Decode would refuse a file for its header alone (an unknown
// version, a negative count), judged from its first bytes `head` (up to
// kLongestHeader of them). Decoding `head` alone then gives the same
// refusal, with no more of the file read.
bool HeaderRefuses(const char* head, std::size_t headSize);

// A text longer than the 255 bytes a field of the file keeps, which a writer
// shortened (FitShortString), so that the save can say which.
struct ShortenedText {
  std::int64_t record = -1;  // the specimen's place among those given, from 0; -1: the collection's note
  const char* field = "";    // the field as the collection window names it ("Comments")
  std::size_t bytes = 0;     // the text's length before it was shortened
};

// Writers. Each returns the complete file content for the specimens in the
// order given (the list's display order). Texts longer than 255 bytes are cut
// at a UTF-8 character boundary at or below 255 bytes, each one listed in
// *shortened when given; 16-bit fields take the low 16 bits of the value; a
// specimen never writes more points than its arrays hold.
std::string EncodeV50(const std::string& note, const std::vector<const Specimen*>& specimens,
                      std::vector<ShortenedText>* shortened = nullptr);
std::string EncodeV32(const std::string& note, const std::vector<const Specimen*>& specimens,
                      std::vector<ShortenedText>* shortened = nullptr);
std::string EncodeV2(const std::vector<const Specimen*>& specimens, std::vector<ShortenedText>* shortened = nullptr);

// The text as a length-prefixed field would store it (at most 255 bytes,
// never ending inside a UTF-8 character).
std::string FitShortString(const std::string& text);

}  // namespace CollectionFile
