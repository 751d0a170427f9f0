// SPDX-License-Identifier: MIT
#pragma once
// Which importer reads a text file, told by its first line (and for CGATS.17
// the lines after it), without widgets: File > Import chooses its importer
// with it, and File > Open sends a text file it recognises to File > Import.
#include <QIODevice>
#include <QString>

namespace Exchange {

enum class ImportFormat {
  XRiteCGATS,
  CGATS,
  Quorvel1,
  Quorvel2,
  Quorvel3,
  Quorvel5,
  MeasureTool,
  MurakamiExcel,
  ColorMunki,
  StellarNet,
  SolarLaserSDH,
  SOCS,
  Unknown,
};

// Leading and trailing white space removed, then every TAB made a space.
QString NormaliseFirstLine(const QString& line);
// The format a normalised first line names. A CGATS.17 line gives CGATS; only
// the following lines tell the X-Rite flavour apart (DetectImportFormat).
ImportFormat ClassifyFirstLine(const QString& firstLine);
// Reads the first line of `in` (and for CGATS.17 the following lines until one
// names a spectral column by its wavelength, "SPECTRAL_NM380" or
// "SPECTRAL_NM400" say: the X-Rite flavour) and names the importer. An empty input is Unknown.
// At most `maxLineBytes` are read per line, so a file without line ends
// cannot make it hold more than that. A read error is no end of the file:
// the result is then Unknown and `readError` (when given) says where reading
// stopped and why; it is left empty otherwise.
ImportFormat DetectImportFormat(QIODevice& in, QString* readError, qint64 maxLineBytes = 1 << 20);
// Whether File > Import has a reader for the format: the text files of the
// program's first two versions are recognised but not read.
bool ImportReads(ImportFormat format);
// The message of an import refused before anything is read: the file's
// display name, why, and what File > Import reads.
QString ImportRefusedMessage(const QString& displayName, ImportFormat format);
// What File > Open says of a text file, which no collection file is, or of
// another file whose first line names a format File > Import reads: that
// File > Import reads it, or what it is and that File > Import does not read
// it either.
QString OpenedTextMessage(const QString& displayName, ImportFormat format);

}  // namespace Exchange
