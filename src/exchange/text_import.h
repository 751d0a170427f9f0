#pragma once
// Readers of the version-5 and version-3 text exports: every data row of the
// file becomes a specimen of the (new, empty) collection, with its spectrum
// in its own sampling, the metadata of the keyword lines above it and colour
// values computed under the collection's settings. Widget-free; the
// collection window's ImportQuorvel5 / ImportQuorvel3 run these with hooks
// into its controls.
//
// Differences from a literal reading of the format's first reader, each for
// a reason: the specimen count is always the number of specimens made (a
// NUMBER_OF_SETS larger than the rows that follow leaves no blank specimens
// behind and allocates nothing up front); gathering a row or a format
// section stops at the end of the file; and when the file names one of the
// standard illuminants the collection's illuminant table follows the index,
// so the values shown are computed under the illuminant the window names. A
// file that cannot be read to its end leaves the collection as it was, and
// one that gives no specimen says so.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QStringList>

class CollectionStore;

namespace TextExchange {

// What the reader needs of a window beyond the model.
struct ImportHooks {
  std::function<void(const std::string&)> message;  // a modal message box
  std::function<void()> countChanged;               // TotalSpecimensCaption was set
  std::function<void()> focusList;
  std::function<void()> redraw;
};

inline constexpr const char* kNoSpectralData =
    "Unable to process the file because it does not contain spectral data.";
inline constexpr const char* kFieldCountMismatch =
    "Unable to process the file because the NUMBER_OF_FIELDS does not equal the quantity in the format definition.";
inline constexpr const char* kNilObjectOnLine = "NilObjectException in the file on line: ";
inline constexpr const char* kOutOfBoundsOnLine = "OutOfBoundsException in the file on line: ";
inline constexpr const char* kUnknownErrorOnLine = "Unknown error encountered processing in the file on line: ";
inline constexpr const char* kEndsInsideRow = "The file ends inside a data row on line: ";

// Read the collection's wcollectionfile into it.
void ImportQuorvel5(CollectionStore& w, const ImportHooks& hooks);
void ImportQuorvel3(CollectionStore& w, const ImportHooks& hooks);

// The same on lines already read and decoded (line ends removed).
void ImportQuorvel5Lines(CollectionStore& w, const QStringList& lines, const ImportHooks& hooks);
void ImportQuorvel3Lines(CollectionStore& w, const QStringList& lines, const ImportHooks& hooks);

}  // namespace TextExchange
