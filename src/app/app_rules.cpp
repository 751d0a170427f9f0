#include "app/app_rules.h"

#include <algorithm>

#include "platform/line_reader.h"
#include "platform/text.h"

namespace AppRules {

bool SameText(const QString& a, const QString& b) { return Platform::SameText(a, b); }

bool StartsWithText(const QString& line, const QString& prefix) {
  return line.size() >= prefix.size() && Platform::SameText(line.left(prefix.size()), prefix);
}

bool ContainsText(const QString& line, const QString& part) { return line.contains(part, Qt::CaseInsensitive); }

QString RemoveExtension(const QString& displayName) {
  QString name = displayName;
  for (const char* ext : {".quorvel", ".qv3", ".qvc", ".qvl"}) {
    const qsizetype at = name.indexOf(QLatin1String(ext), 0, Qt::CaseInsensitive);
    if (at >= 0) name.remove(at, qsizetype(qstrlen(ext)));
  }
  return name;
}

QString UntitledTitle(std::int64_t winId) { return QStringLiteral("Untitled ") + QString::number(winId); }

QPoint CascadePosition(std::int64_t winId) {
  return QPoint(static_cast<int>(10 * winId), static_cast<int>(22 * winId + 44));
}

namespace {
// One coordinate of the cascade: from `first` by `step` while the window
// stays inside the free room, then from 0 again, as often as it takes.
int CascadeCoordinate(std::int64_t n, int first, int step, int freeRoom) {
  if (freeRoom <= 0) return 0;
  const std::int64_t firstRun = first > freeRoom ? 0 : (freeRoom - first) / step + 1;
  if (n < firstRun) return static_cast<int>(first + step * n);
  const std::int64_t run = freeRoom / step + 1;
  return static_cast<int>(step * ((n - firstRun) % run));
}
}  // namespace

QPoint CascadePosition(std::int64_t winId, const QRect& area, QSize frameSize) {
  if (winId < 0) winId = 0;
  // Each coordinate wraps on its own, when it alone would leave the area:
  // the other goes on stepping, so a new window never lands on the last one.
  const QPoint designed = CascadePosition(0), next = CascadePosition(1) - designed;
  return area.topLeft() + QPoint(CascadeCoordinate(winId, designed.x(), next.x(), area.width() - frameSize.width()),
                                 CascadeCoordinate(winId, designed.y(), next.y(), area.height() - frameSize.height()));
}

bool TitleInUse(const QString& title, const QStringList& openTitles) {
  for (const QString& t : openTitles)
    if (SameText(t, title)) return true;
  return false;
}

QString TitleForOpen(const QString& name, const QStringList& openTitles) {
  return TitleInUse(name, openTitles) ? name + QStringLiteral(" copy") : name;
}

QString NormaliseFirstLine(const QString& line) {
  QString s = line.trimmed();
  s.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return s;
}

namespace {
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
    if (ContainsText(Platform::DecodeText(raw), QStringLiteral("SPECTRAL_NM380"))) return ImportFormat::XRiteCGATS;
  }
  return failed() ? ImportFormat::Unknown : ImportFormat::CGATS;
}

QStringList ParseRecents(QByteArrayView content, qsizetype maxBytes) {
  if (content.size() > maxBytes) content = content.first(maxBytes);
  QStringList out;
  for (QString line : Platform::SplitLines(Platform::DecodeText(content.toByteArray()))) {
    // A byte-order mark left at the start of a line by an editor is no part of the path.
    while (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
    // An empty line names no file; a NUL cannot stand in a path.
    if (!line.trimmed().isEmpty() && !line.contains(QChar(0))) out.append(line);
  }
  return out;
}

QByteArray FormatRecents(const QStringList& paths) {
  QByteArray out;
  for (const QString& p : paths) {
    // A path that holds a line end or NUL would not read back as one entry.
    if (p.isEmpty() || p.contains(QLatin1Char('\n')) || p.contains(QLatin1Char('\r')) || p.contains(QChar(0)))
      continue;
    out += p.toUtf8();
    out += "\r\n";
  }
  return out;
}

QString OtherMeasurementWaitingMessage(bool chart) {
  return chart ? QStringLiteral(
                     "The instrument window is set up for measuring specimens. To measure a chart, close the "
                     "instrument window, then choose Measure Chart again.")
               : QStringLiteral(
                     "The instrument window is set up for measuring a chart. To measure specimens, close the "
                     "instrument window, then choose Measure Specimens again.");
}

}  // namespace AppRules
