// SPDX-License-Identifier: MIT
#include "exchange/import_format.h"

#include <QStringList>
#include <algorithm>

#include "platform/line_reader.h"
#include "platform/text.h"

namespace Exchange {

namespace {
// Letter case does not count in a format's words.
bool StartsWithText(const QString& line, const QString& prefix) {
  return line.size() >= prefix.size() && Platform::SameText(line.left(prefix.size()), prefix);
}

// Whether a line's bytes hold "_NM" and three digits in any letter case. No
// other character folds to those letters or digits, and they are the same
// bytes in UTF-8 and Windows-1252, so only such a line can name a spectral
// column by its wavelength: the others, nearly every line of a large file,
// are passed over undecoded.
bool MayNameSpectralColumn(const QByteArray& raw) {
  auto digit = [&](qsizetype i) { return raw[i] >= '0' && raw[i] <= '9'; };
  for (qsizetype at = raw.indexOf('_'); at >= 0 && at + 5 < raw.size(); at = raw.indexOf('_', at + 1))
    if ((raw[at + 1] | 0x20) == 'n' && (raw[at + 2] | 0x20) == 'm' && digit(at + 3) && digit(at + 4) && digit(at + 5))
      return true;
  return false;
}

// Whether a line names a spectral column by its wavelength ("SPECTRAL_NM380",
// "SPECTRAL_NM400", any case), as the X-Rite flavour does from whatever
// wavelength its columns start at; the CGATS.17 pairs name their columns
// "SPECTRAL_NM" alone.
bool NamesSpectralColumn(const QByteArray& raw) {
  if (!MayNameSpectralColumn(raw)) return false;
  const QString line = Platform::DecodeText(raw);
  const QString name = QStringLiteral("SPECTRAL_NM");
  for (qsizetype at = line.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
       at = line.indexOf(name, at + 1, Qt::CaseInsensitive)) {
    const qsizetype d = at + name.size();
    auto digit = [&](qsizetype i) { return line[i] >= QLatin1Char('0') && line[i] <= QLatin1Char('9'); };
    if (d + 3 <= line.size() && digit(d) && digit(d + 1) && digit(d + 2)) return true;
  }
  return false;
}

// How a first line names its format, in the order the prefixes are tried, and
// the format's name in messages.
struct FirstLineRule {
  const char16_t* prefix;
  ImportFormat format;
  const char* name;
};
constexpr FirstLineRule kFirstLineRules[] = {
    {u"CGATS.17", ImportFormat::CGATS, "CGATS.17 (X-Rite's among them)"},
    {u"Quorvel 1.0", ImportFormat::Quorvel1, "Quorvel 1.0 text"},
    {u"Quorvel 2.0", ImportFormat::Quorvel2, "Quorvel 2.0 text"},
    {u"Quorvel 3.0", ImportFormat::Quorvel3, "Quorvel 3.0 text"},
    {u"Quorvel 5.0", ImportFormat::Quorvel5, "Quorvel 5.0 text"},
    {u"LGOR", ImportFormat::MeasureTool, "MeasureTool"},
    {u"LOGO", ImportFormat::MeasureTool, "MeasureTool"},
    {u"Murakami/Excel", ImportFormat::MurakamiExcel, "Murakami/Excel"},
    {u"Name,L*,a*,b*,380 nm,390 nm", ImportFormat::ColorMunki, "ColorMunki"},
    {u"\" File:", ImportFormat::StellarNet, "StellarNet"},
    {u"Channel", ImportFormat::SolarLaserSDH, "Solar Laser SDH"},
    {u"SPECTRUM", ImportFormat::SOCS, "SOCS"},
};
}  // namespace

QString NormaliseFirstLine(const QString& line) {
  QString s = line.trimmed();
  s.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return s;
}

ImportFormat ClassifyFirstLine(const QString& line) {
  for (const FirstLineRule& r : kFirstLineRules)
    if (StartsWithText(line, QString::fromUtf16(r.prefix))) return r.format;
  return ImportFormat::Unknown;
}

bool ImportReads(ImportFormat format) {
  return format != ImportFormat::Unknown && format != ImportFormat::Quorvel1 && format != ImportFormat::Quorvel2;
}

namespace {
// The files File > Import reads, in words, for its refusals.
QString ImportedFormatsText() {
  QStringList names;
  for (const FirstLineRule& r : kFirstLineRules) {
    const QString name = QString::fromUtf8(r.name);
    if (ImportReads(r.format) && !names.contains(name)) names << name;
  }
  const QString last = names.takeLast();
  return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last + QStringLiteral(" files");
}
}  // namespace

QString ImportRefusedMessage(const QString& displayName, ImportFormat format) {
  const QString reads = QStringLiteral("File > Import reads %1.").arg(ImportedFormatsText());
  for (const FirstLineRule& r : kFirstLineRules)
    if (r.format == format && !ImportReads(format))
      return QStringLiteral("%1 could not be imported: it is a %2 file, which File > Import does not read.\n\n%3")
          .arg(displayName, QString::fromUtf8(r.name), reads);
  return QStringLiteral("Unknown import file format\n\n%1: its first line names none of the files File > Import "
                        "reads.\n\n%2")
      .arg(displayName, reads);
}

QString OpenedTextMessage(const QString& displayName, ImportFormat format) {
  const QString notOne = QStringLiteral("%1 is not a Quorvel collection.\n\n").arg(displayName);
  if (ImportReads(format))
    return notOne + QStringLiteral("It is a text file that File > Import reads: choose File > Import to read its "
                                   "specimens into a new collection.");
  for (const FirstLineRule& r : kFirstLineRules)
    if (r.format == format)
      return notOne + QStringLiteral("It is a %1 file, which File > Import does not read either.")
                          .arg(QString::fromUtf8(r.name));
  return notOne + QStringLiteral("It is a text file, and its first line names none of the files File > Import "
                                 "reads.");
}

ImportFormat DetectImportFormat(QIODevice& in, QString* readError, qint64 maxLineBytes) {
  if (readError) readError->clear();
  // Read in blocks, a line at a time: a file without line ends (a disk image)
  // costs one line's limit, and is read through at the speed of the disk.
  Platform::LineReader lines(in, static_cast<qsizetype>(std::max<qint64>(maxLineBytes, 1)));
  // A line the device broke off is no line of the file, and what follows it
  // is not known: the file could not be read, whatever its first line says.
  auto failed = [&] {
    if (lines.Good()) return false;
    if (readError) *readError = lines.FailureText();
    return true;
  };
  QByteArray raw;
  const bool any = lines.NextBytes(raw);
  if (failed() || !any) return ImportFormat::Unknown;
  // The reader skipped the file's byte-order mark; decoding the line with a
  // mark before it reads it exactly as the line with the file's own mark.
  const ImportFormat format =
      ClassifyFirstLine(NormaliseFirstLine(Platform::DecodeText(QByteArray("\xEF\xBB\xBF") + raw)));
  if (format != ImportFormat::CGATS) return format;
  // The X-Rite flavour names its spectral columns; the search starts on the
  // second line.
  while (lines.NextBytes(raw)) {
    if (failed()) return ImportFormat::Unknown;
    if (NamesSpectralColumn(raw)) return ImportFormat::XRiteCGATS;
  }
  return failed() ? ImportFormat::Unknown : ImportFormat::CGATS;
}

}  // namespace Exchange
