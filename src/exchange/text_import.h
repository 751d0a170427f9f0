#pragma once
// Readers of the version-5 and version-3 text exports: every data row of the
// file becomes a specimen of the (new, empty) collection, with its spectrum
// in its own sampling, the metadata of the keyword lines above it and colour
// values computed under the collection's settings. Widget-free; they run as
// every importer runs (Exchange::ImportFrame::ReadWhole, which the collection
// window's ImportQuorvel5 / ImportQuorvel3 call with its hooks): each
// specimen joins the collection through the frame, which computes it, leaves
// out one it cannot keep (naming its line), lets go of its grid and shows the
// import's progress, and the rows join the list once the file is read.
//
// Differences from a literal reading of the format's first reader, each for
// a reason: the specimen count is always the number of specimens made (a
// NUMBER_OF_SETS larger than the rows that follow leaves no blank specimens
// behind and allocates nothing up front); gathering a row or a format
// section stops at the end of the file; and when the file names one of the
// standard illuminants the collection's illuminant table follows the index,
// so the values shown are computed under the illuminant the window names. A
// file that cannot be read to its end leaves the collection as it was, and
// one that gives no specimen says so. Data rows and format sections are
// gathered from their lines as every reader of rows gathers them
// (Exchange::DataRows): a line without fields is no part of a row, a line
// beginning with a quoted identifier begins the next row unless it is the
// rest of a row split after one of its identifiers, a line short of a row
// without a quoted identifier is no row, and a row short of its fields, one
// whose lines may be its neighbour's, a spectral field that holds no number
// or a version-5 wavelength off the step of the row's first two is left out
// and named with its line, never read as 0; the rows after it are read as
// their own.
#include <QString>
#include <QStringList>

#include "exchange/exchange_frame.h"

namespace TextExchange {

inline constexpr const char* kNoSpectralData =
    "Unable to process the file because it does not contain spectral data.";
inline constexpr const char* kFieldCountMismatch =
    "Unable to process the file because the NUMBER_OF_FIELDS does not equal the quantity in the format definition.";
inline constexpr const char* kNilObjectOnLine = "NilObjectException in the file on line: ";
inline constexpr const char* kOutOfBoundsOnLine = "OutOfBoundsException in the file on line: ";
inline constexpr const char* kUnknownErrorOnLine = "Unknown error encountered processing in the file on line: ";
inline constexpr const char* kEndsInsideRow = "The file ends inside a data row on line: ";
inline constexpr const char* kEndsBeforeEndData = "The file ends before END_DATA on line: ";

// Read the file at `path` into the frame's collection.
void ImportQuorvel5(Exchange::ImportFrame& f, const QString& path);
void ImportQuorvel3(Exchange::ImportFrame& f, const QString& path);

// The same on lines already read and decoded (line ends removed).
void ImportQuorvel5Lines(Exchange::ImportFrame& f, const QStringList& lines);
void ImportQuorvel3Lines(Exchange::ImportFrame& f, const QStringList& lines);

}  // namespace TextExchange
